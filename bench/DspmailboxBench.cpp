// A DSP command round trip through shared DSP RAM, with the DSP program model answering at
// once: the link's request (mailbox mutex, RAM handshakes, status polls) beside the bare
// traffic of the same message (copy in, status, doorbell, copy out). The kernel clock is a
// manual one that a pump moves on whenever a thread sleeps, so a 1 ms poll would cost no real
// time; the "sleeps" counter shows how much kernel time a round trip took (none, when the model
// answers before the first poll).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DspBridge.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Dspmailbox/EctFirDesign.h"

namespace {

constexpr uint32_t kBridgeRegisters = 0xD0000000;
constexpr uint32_t kDspRam = 0xD0800000;

// A main board with the link open and the ultrasound program running.
class BootedDsp {
 public:
  BootedDsp() {
    std::string profile = m_root.path() + "/profile.txt";
    std::ofstream(profile) << "platform = Mainboard\n";
    m_board = std::make_shared<sim::LocalBoard>(profile);
    m_board->PowerOn();
    platform::SetCurrentBoard(m_board);
    std::filesystem::create_directories(m_root.path() + "/Storage Card");
    std::ofstream(m_root.path() + "/Storage Card/dsp.rec", std::ios::binary)
        << sim::FormatIntelHex(sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 64));
    DspmailboxInit(nullptr);
    m_booted = InitDSP(u"\\Storage Card\\dsp.rec") != 0;
  }
  ~BootedDsp() {
    DspmailboxDeInit();
    platform::SetCurrentBoard(nullptr);
    m_board->PowerOff();
  }
  bool Booted() const { return m_booted; }

 private:
  platform::TemporaryRoot m_root;
  std::shared_ptr<sim::LocalBoard> m_board;
  bool m_booted = false;
};

// Moves the manual clock on by 1 ms whenever a thread sleeps.
class NonSleepingClock {
 public:
  NonSleepingClock()
      : m_pump([this] {
          while (!m_stop) {
            if (m_clock.WaitForSleepers(1, 5)) m_clock.Advance(1);
          }
        }) {}
  ~NonSleepingClock() {
    m_stop = true;
    m_pump.join();
  }
  uint64_t Now() const { return m_clock.Now(); }

 private:
  platform::ManualClock m_clock;
  std::atomic<bool> m_stop{false};
  std::thread m_pump;
};

void Report(benchmark::State& state, const NonSleepingClock& clock, uint64_t start) {
  state.counters["sleeps"] = benchmark::Counter(static_cast<double>(clock.Now() - start),
                                                benchmark::Counter::kAvgIterations);
}

}  // namespace

static void BM_DspVersionRequest(benchmark::State& state) {
  NonSleepingClock clock;
  BootedDsp dsp;
  if (!dsp.Booted()) return state.SkipWithError("the DSP did not boot");
  uint64_t start = clock.Now();
  DWORD version = 0;
  for (auto _ : state) {
    if (!DspGetDspVersion(&version)) return state.SkipWithError("no answer");
  }
  Report(state, clock, start);
}
BENCHMARK(BM_DspVersionRequest);

static void BM_DspLawCommand(benchmark::State& state) {
  NonSleepingClock clock;
  BootedDsp dsp;
  if (!dsp.Booted()) return state.SkipWithError("the DSP did not boot");
  uint64_t start = clock.Now();
  WORD law = 0;
  for (auto _ : state) DspUtLawDefine(law++ & 255, 0.5, 1000.0, 20.0);
  Report(state, clock, start);
}
BENCHMARK(BM_DspLawCommand);

// The floor: the same request's bytes moved by hand, with one doorbell and no mutex, flags or
// polls.
static void BM_BareMailboxRoundTrip(benchmark::State& state) {
  NonSleepingClock clock;
  BootedDsp dsp;
  if (!dsp.Booted()) return state.SkipWithError("the DSP did not boot");
  auto registers = platform::MapPhysicalWindow(kBridgeRegisters, 0x100);
  auto ram = platform::MapPhysicalWindow(kDspRam, 0x400000);
  BYTE* memory = ram->Pointer();
  const DWORD request[2] = {8, dspcode::kRequestVersion};
  DWORD reply[3];
  for (auto _ : state) {
    std::memcpy(memory + kDspMailboxBuffer, request, sizeof request);
    DWORD length = sizeof request;
    std::memcpy(memory + kDspMailboxStatus, &length, 4);
    registers->Write32(0x48, 1);
    registers->Write32(0x48, 0);
    DWORD status;
    std::memcpy(&status, memory + kDspMailboxStatus, 4);
    std::memcpy(reply, memory + kDspMailboxBuffer, (status & 0xFFFF) < sizeof reply ? (status & 0xFFFF) : sizeof reply);
    DWORD clear = 0;
    std::memcpy(memory + kDspMailboxStatus, &clear, 4);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_BareMailboxRoundTrip);

// The eddy-current filter design that setting a FIR filter runs on the caller's thread: two
// equiripple designs and the response measurements, by tap count. Sending the settings of a
// sector waits on it, so it should stay well below the time a user notices (tens of ms).
static void BM_EctFirDesign(benchmark::State& state) {
  TEctFirFilter filter{0.1, 0.25, 0.1, 0.01, 40};
  WORD taps = static_cast<WORD>(state.range(0));
  for (auto _ : state) {
    EctFirDesign design = EctDesignFirFilter(eEctFirBandPass, taps, filter);
    if (design.status != 0) return state.SkipWithError("design failed");
    benchmark::DoNotOptimize(design);
  }
}
BENCHMARK(BM_EctFirDesign)->Arg(35)->Arg(101)->Arg(199)->Unit(benchmark::kMillisecond);
