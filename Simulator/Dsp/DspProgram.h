// The program running on the module's DSP, as far as the host sees it (model of the ultrasound
// and eddy-current programs). After a reset it collects the words of its boot port; a boot
// stream it recognises (DspProgramImage.h) starts that program, anything else leaves the DSP
// silent. A running program serves the mailbox in its RAM each time the host ends an access:
//
//   0x1FBE04  status: 0 free, n a message of n bytes for the DSP, 0x80000000 + n a reply
//   0x1FBE08  the message: u32 length, u32 code, payload
//
// It answers the version request 0x1003, takes every command of the ultrasound set and keeps
// what it was told (UtState), and answers the requests 0x1001..0x100B from that. While started it
// writes acquisition cycles into the host's buffers (DspAcquisition.h) and draws the view ports
// from them into its video (DisplayDsp.h), which the video input port captures. The
// eddy-current program takes the commands 0x1..0x1D (EcState) and answers 0x1004 (playback
// cycles) and 0x1005 (processing times, settable); started, it writes its cycles into the
// host's halves (DspEcAcquisition.h).
//
// Profile settings: dsp.silent_boots = n   the first n programs booted stay silent (a DSP
// that needs reloading); dsp.later_version = own | none | XXXXXXXX   what a program answers to
// its version requests once it has answered its own dsp.own_version_answers times (default 1)
// since it booted: its own version (the default), nothing, or that version (a program that
// breaks down, or answers the link's check otherwise).
// Controls: "dsp.program" (read: none, or kind and version), "dsp.silent_boots",
// "dsp.later_version" and "dsp.own_version_answers" (read and set), "dsp.running" (read:
// acquisition running 0 or 1),
// "dsp.state" (read: how much of each kind of definition the program holds).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Devices/DspCommands.h"
#include "Simulator/Dsp/DspBridge.h"
#include "Simulator/Dsp/DspProgramImage.h"

namespace sim {

class AcousticScene;
class DspAcquisition;
class DspEcAcquisition;
class DisplayDsp;
class EddyCurrentModule;
class LocalBoard;

// What the ultrasound program was told; payload words from message offset 8 on.
struct DspUtState {
  using Words = std::vector<uint32_t>;
  static constexpr size_t kLogLimit = 256;
  struct ViewPort {
    uint32_t left = 0, top = 0, width = 0, height = 0, flag = 0;
  };
  struct Law {
    int32_t angle = 0;  // tan(angle) x 2048
    int32_t time = 0;
    int32_t delay = 0;
  };

  bool running = false;
  bool playback = false;
  uint32_t defineCompletes = 0;
  Words init;                                  // 0x602 then 0x1
  Words analogSpan;                            // 0x602
  Words dataFormat;                            // 0x2
  std::map<std::pair<uint32_t, uint32_t>, Words> contextFormats;  // 0x3 by sub-unit, context
  Words storage;                               // 0x11
  std::map<uint32_t, Words> pipes;             // 0x12 by pipe (0 A-scans, 1 C-scans)
  std::map<uint32_t, Words> cscanProcessing;   // 0x13 by context (the set-up words)
  uint32_t cgatePeakShift = 0;                 // 0x14
  std::map<uint32_t, ViewPort> viewPorts;      // 0x101 by view port
  std::map<uint32_t, Words> palettes;          // 0x103 by palette (background, count, 256 colours)
  std::map<uint32_t, Words> scans;             // 0x201, 0x202, 0x206 by view port (code first)
  std::map<std::pair<uint32_t, uint32_t>, Words> zooms;  // 0x208, 0x20A..0x20D by code, view port
  std::map<uint32_t, Words> references;        // 0x207, 0x209 by view port (code first)
  std::map<uint32_t, Law> laws;                // 0x204 by law
  std::map<std::pair<uint32_t, uint32_t>, Words> formations;  // 0x4, 0xC by code, formation
  std::map<uint32_t, Words> alarms;            // 0x401 by alarm (both forms)
  std::map<uint32_t, Words> alarmOutputs;      // 0x402 by output
  std::map<std::pair<uint32_t, uint32_t>, Words> alarmBindings;  // 0x403 by alarm, output
  std::vector<uint32_t> alarmResets;           // 0x404: outputs reset, in order
  std::vector<uint32_t> alarmTriggers;         // 0x405
  Words encoders;                              // 0x501
  std::map<uint32_t, Words> analogOutputs;     // 0x601 by output
  std::map<uint32_t, Words> other;             // last message of any other code
  uint32_t vipHeight = 0;
  std::vector<std::pair<uint32_t, Words>> log;  // every message, requests too, in order (the latest kLogLimit)
};

// What the eddy-current program was told: each message's payload words from offset 8 on.
struct DspEcState {
  using Words = std::vector<uint32_t>;
  static constexpr size_t kLogLimit = 256;

  bool running = false;
  bool playback = false;
  bool simulation = false;
  uint32_t applies = 0;          // 0xA
  uint32_t overrunResets = 0;    // 0xB
  uint32_t saturationResets = 0; // 0x18
  std::map<uint32_t, Words> last;                  // the last message of each code
  std::vector<std::pair<uint32_t, Words>> log;     // every message in order (the latest kLogLimit)
  // The definitions in force, as their actions (0 to 2 define, 3 remove one, 4 remove all)
  // left them.
  using Key = std::pair<uint32_t, uint32_t>;
  std::map<Key, Words> rotations;      // 0x9 by signal kind, channel number
  std::map<uint32_t, Words> filters;   // 0xC by output channel number
  std::map<uint32_t, Words> mixes;     // 0x11 by mix number
  std::map<uint32_t, Words> offsets;   // 0x12 by vector number
  std::map<uint32_t, Words> alarms;    // 0x13 by alarm
  std::map<uint32_t, Words> blocks;    // 0x17 by block index
  std::map<Key, Words> areas;          // 0x19 by kind, area number
  std::map<uint32_t, int32_t> overrides;  // 0xE: raw channel -> the value it is held at
};

class DspProgram final : public DspCore {
 public:
  static constexpr uint32_t kMailboxStatus = kDspMailboxStatus;
  static constexpr uint32_t kMailboxBuffer = kDspMailboxBuffer;
  static constexpr uint32_t kMailboxCapacity = DspBridge::kDspRamSize - kMailboxBuffer;

  DspProgram(LocalBoard& board, DspBridge& bridge);
  ~DspProgram();
  DspProgram(const DspProgram&) = delete;
  DspProgram& operator=(const DspProgram&) = delete;

  // The running program; empty while in reset, booting or silent.
  std::optional<DspProgramIdentity> Running() const;
  // Programs booted since power-on, silent ones included.
  unsigned Boots() const;
  // Messages taken from the mailbox since power-on.
  unsigned MessagesTaken() const;
  DspUtState UtState() const;
  DspEcState EcState() const;
  // What the eddy-current program answers to 0x1004 and 0x1005 (six times in 20 ns ticks).
  void SetEcPlayBackCycles(uint32_t cycles);
  void SetEcProcessingTicks(const std::vector<uint32_t>& ticks);
  // The next `count` programs that boot stay silent.
  void SetSilentBoots(unsigned count);
  // The acquisition cycles the program produces while started.
  DspAcquisition& Acquisition() { return *m_acquisition; }
  // What the program draws. Tests take the bus around it.
  DisplayDsp& Display() { return *m_display; }
  // The video the input port captures: brings the drawing up to the kernel's clock and copies
  // it; false while no ultrasound program runs. Called with the bus held.
  bool CaptureField(uint8_t* out, unsigned lines, unsigned lineBytes);
  // The eddy-current module plugged beside the DSP, as its driver programs it, and the
  // eddy-current program's cycles.
  const std::shared_ptr<EddyCurrentModule>& EcModule() const { return m_ecModule; }
  DspEcAcquisition& EcAcquisition() { return *m_ecAcquisition; }

  void OnReset(bool held) override;
  void OnBootWord(uint16_t word) override;
  void OnHostAccessDone() override;

 private:
  uint32_t Word(uint32_t offset) const;
  void PutWord(uint32_t offset, uint32_t value);
  void Take(uint32_t code, const std::vector<uint32_t>& payload);
  void TakeEc(uint32_t code, const std::vector<uint32_t>& payload);
  // The reply's payload from offset 8, or nothing for a code that is not a request.
  std::optional<std::vector<uint32_t>> Answer(uint32_t code, const std::vector<uint32_t>& payload);
  void RegisterControls();
  void FollowScene();

  LocalBoard& m_board;
  DspBridge& m_bridge;
  DspBootStream m_boot;
  bool m_collecting = false;
  std::optional<DspProgramIdentity> m_running;
  unsigned m_boots = 0;
  unsigned m_silentBoots = 0;
  // dsp.later_version: empty for the program's own, an empty answer for none.
  std::optional<std::optional<uint32_t>> m_laterVersion;
  unsigned m_versionAnswers = 0;
  unsigned m_ownVersionAnswers = 1;
  unsigned m_taken = 0;
  DspUtState m_ut;
  DspEcState m_ec;
  // Raw cycles a playback half may hold, as the program reports them.
  uint32_t m_ecPlayBackCycles = 16;
  std::vector<uint32_t> m_ecTicks;
  // The probe's scene; it outlives the acquisition that draws echoes from it.
  std::unique_ptr<AcousticScene> m_scene;
  std::unique_ptr<DspAcquisition> m_acquisition;
  std::unique_ptr<DisplayDsp> m_display;
  std::shared_ptr<EddyCurrentModule> m_ecModule;
  std::unique_ptr<DspEcAcquisition> m_ecAcquisition;
};

}  // namespace sim
