// The boot stream of the simulated DSP's programs, and its text forms.
//
// A program reaches the DSP as 16-bit words on its boot port:
//   0xB007 0xD5A1            marks a boot stream
//   kind                     1 the ultrasound program (UT and phased array), 2 eddy current
//   version high, low        the 32-bit version the program reports
//   count n                  program words that follow
//   n words                  the program
//   check                    makes the 16-bit sum of every word of the stream 0
// The text forms are what the host loads from a file: Intel hexadecimal records (an extended
// address record, then data records of up to 32 bytes, an end record) or Motorola S-records (a
// header, type 2 data records, an end record), each record ended by CR LF, each data word high
// byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class DspProgramKind : uint16_t { Ultrasound = 1, EddyCurrent = 2 };

constexpr uint32_t kUltrasoundProgramVersion = 0xC1030700;
constexpr uint32_t kEddyCurrentProgramVersion = 0xA1010007;

struct DspProgramIdentity {
  DspProgramKind kind = DspProgramKind::Ultrasound;
  uint32_t version = 0;
};

// A complete boot stream with `programWords` words of program (at most 0xFFFF).
std::vector<uint16_t> BuildDspBootWords(const DspProgramIdentity& program, size_t programWords);

// Takes boot words one at a time and recognises a program once its stream is complete.
class DspBootStream {
 public:
  enum class State { Collecting, Complete, Rejected };
  void Restart();
  State Add(uint16_t word);
  State Current() const { return m_state; }
  // The program of a complete stream.
  std::optional<DspProgramIdentity> Program() const;

 private:
  State m_state = State::Collecting;
  std::vector<uint16_t> m_header;
  size_t m_received = 0;
  size_t m_expected = 0;
  uint16_t m_sum = 0;
};

// Text images of a word stream; `bytesPerRecord` even, 2 to 40.
std::string FormatIntelHex(const std::vector<uint16_t>& words, size_t bytesPerRecord = 32);
std::string FormatSRecords(const std::vector<uint16_t>& words, size_t bytesPerRecord = 32);

}  // namespace sim
