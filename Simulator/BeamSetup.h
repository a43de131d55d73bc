// What one context of the phased-array module asks of the probe and the receiver, decoded from
// the module's registers as the driver left them: which elements fire and listen with which
// delays, the receiver's gain and summed gain, the time-corrected gain table, and the window of
// the A-scan in 10 ns samples counted from the pulse.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sim {

struct BeamSetup {
  struct Element {
    uint16_t element = 0;
    uint32_t delay = 0;  // tenths of a ns
    bool operator==(const Element&) const = default;
  };
  static constexpr unsigned kTcgEntries = 1024;
  // The table starts this long after its start register (the module's table latency).
  static constexpr uint32_t kTcgLatencyNs = 150;
  static constexpr uint32_t kTcgLatencyFollowNs = 400;

  std::vector<Element> transmit;
  std::vector<Element> receive;
  double gainDb = 0;
  double summedGain = 1;  // linear factor applied to the sum over the aperture
  int64_t startNs = 0;    // time of the first sample after the pulse
  uint32_t samples = 0;   // at 10 ns
  bool tcg = false;
  uint32_t tcgStartNs = 0;
  uint32_t tcgStepNs = 10;
  std::array<uint16_t, kTcgEntries> tcgTable{};  // 10-bit two's complement, tenths of a dB

  bool operator==(const BeamSetup&) const = default;

  // The extra gain of the time-corrected gain at `ns` after the pulse, in dB.
  double TcgDb(double ns) const;

  // Decodes a context: `context` is its 16-word block (at 0x4000 + 64n), `focalLaw` its 22-word
  // phased-array block (at 0x8000 + 88n) of the one phased-array board, `tcgTable` the 1024
  // entries last streamed for it through the gain port (null when none).
  static BeamSetup FromRegisters(const uint32_t (&context)[16], const uint32_t (&focalLaw)[22],
                                 const std::array<uint16_t, kTcgEntries>* tcgTable);
};

}  // namespace sim
