#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Platform/Devices/DspPixelWords.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspAcquisition.h"
#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "Simulator/Mainboard/IdentificationImages.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Scene/AcousticScene.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kBridgeRegisters = 0xD0000000;
constexpr uint32_t kBridgeLocal0 = 0xD0400000;
constexpr uint32_t kBridgeLocal1 = 0xD0800000;
constexpr uint32_t kModuleRegisters = 0xD1000000;
constexpr uint32_t kPaceFpga = 0xD0D00000;  // general I/O of board 2000
constexpr uint32_t kCommonBufferBytes = 0x80000;
constexpr uint32_t kHalfBudget = 0x3FFF0;

// What a context asks of the module, written into its registers as the driver writes them.
struct ContextSpec {
  bool ascan = true;
  bool wide = false;
  bool rectified = true;
  uint32_t compression = 2;  // the factor itself (word 10 bit 12 set)
  uint32_t range = 1024;     // 10 ns units
};

struct Listener : sim::BoardListener {
  void OnInterrupt(unsigned line) override {
    if (line == sim::DspAcquisition::kInterruptLine) ++interrupts;
  }
  void OnPowerOn() override {}
  void OnPoweringOff() override {}
  std::atomic<unsigned> interrupts{0};
};

// The engine's side: the common buffer laid out as its preparation lays it out, and a reference
// parser of what the program writes there.
struct Layout {
  uint32_t contexts = 0;
  std::vector<uint32_t> ascanBytes;  // per context, from the registers
  uint32_t ascanPerCycle = 0, cscanPerCycle = 0, positionPerCycle = 0;
  uint32_t capacity = 0;
  uint32_t cscan = 0, ascan = 0, position = 0;  // offsets of the half-A regions
};

// The driver's point count of a context: range r and compression c (10 ns units), whether the
// compression is a factor or limited, rectified, two bytes a point.
uint32_t DriverPoints(uint32_t r, uint32_t c, bool factor, bool rectified, bool wide) {
  uint32_t n;
  if (c <= 1) n = r;
  else if (factor || rectified) n = static_cast<uint32_t>(static_cast<double>(r) / c + 0.5);
  else n = static_cast<uint32_t>(2.0 * r / c + 0.5);
  return wide ? n & ~1u : n & ~3u;
}

class DspAcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override { PowerOn(kPhasedArray); }

  // The modules the program reads: where their driver keeps the contexts, and the echo the
  // fixed back wall gives at the gain the contexts are written with (the conventional module's
  // receiver is at 0 dB while its driver has not set its gain scale).
  struct ModuleKind {
    const char* model;
    uint32_t contextBlockBytes;
    unsigned sampleSizeBit;
    double echo;  // of full scale
  };
  static constexpr ModuleKind kPhasedArray{"PhasedArray16x128", 64, 27, 0.8};
  static constexpr ModuleKind kConventionalUt{"ConventionalUt", 128, 22, 0.08};
  // Context records of its own: at 0x880000, the context quantity in general register 0x08.
  static constexpr ModuleKind kArray32{"PhasedArray32", 128, 22, 0.8};
  bool Records32() const { return module.model == kArray32.model; }
  uint32_t ContextOffset(uint32_t c, uint32_t word) const {
    return (Records32() ? 0x880000 : 0x4000) + module.contextBlockBytes * c + 4 * word;
  }
  uint32_t CountOffset() const { return Records32() ? 0x840008 : 0x2000 + 16; }
  unsigned CountShift() const { return Records32() ? 12 : 24; }

  void PowerOn(const ModuleKind& kind) {
    if (board) {
      TearDown();
      dma = {};
      listener.interrupts = 0;
    }
    module = kind;
    board = sim::testing::MainboardFromProfile(root, std::string("mainboard.board = 2000\nmodule = ") + kind.model + "\n");
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    board->SetListener(&listener);
    mainboard = board->FindModel<sim::Mainboard>();
    ASSERT_NE(mainboard, nullptr);
    // The layout is measured on the fixed back-wall echo, not on the board's acoustic scene.
    Acquisition().SetEchoSource(nullptr);
    dma = board->AllocateDmaBuffer(kCommonBufferBytes);
    ASSERT_TRUE(dma);
  }
  void TearDown() override {
    board->SetListener(nullptr);
    board->PowerOff();
  }

  sim::DspAcquisition& Acquisition() { return mainboard->Dsp().Acquisition(); }
  void Module(uint32_t offset, uint32_t value) { board->WriteMemory(kModuleRegisters + offset, 4, value); }
  uint32_t ModuleWord(uint32_t offset) { return board->ReadMemory(kModuleRegisters + offset, 4); }
  void Fpga(uint32_t offset, uint32_t value) { board->WriteMemory(kPaceFpga + offset, 4, value); }

  // Contexts as the driver leaves them: a gate A around the back wall at 50 %, 20 dB of gain.
  void WriteContexts(const std::vector<ContextSpec>& specs) {
    Module(CountOffset(), static_cast<uint32_t>(specs.size() - 1) << CountShift());
    auto word = [&](uint32_t c, uint32_t w, uint32_t value) { Module(ContextOffset(c, w), value); };
    for (uint32_t c = 0; c < specs.size(); ++c) {
      const ContextSpec& s = specs[c];
      // Five eighths of the echo: the level register counts twice as much in 8 bits.
      uint32_t level = static_cast<uint32_t>(module.echo * 5 / 8 * (s.wide ? 511 : 255));
      if (Records32()) {
        // Levels to 2047 in the 16-bit mode, to 511 otherwise, of full scale.
        level = static_cast<uint32_t>(module.echo * 5 / 8 * (s.wide ? 2047 : 511));
        word(c, 2, 800 | level << 20);
        word(c, 3, 100);
        word(c, 10, 0);
        word(c, 11, s.ascan ? s.range : 0);
        word(c, 12, 1100 | (s.wide ? 1u << 22 : 0) | (s.ascan ? 1u << 26 : 0) | 1u << 28);
        word(c, 14, s.compression | 1u << 12);
        word(c, 15, s.rectified ? 2u << 14 : 0);
        word(c, 16, 400u << 16);  // 20 dB, twice in tenths
        continue;
      }
      word(c, 2, 800 | level << 20);  // gate A from 8000 ns
      word(c, 3, 100);                 // for 1000 ns
      word(c, 6, 0);
      word(c, 7, s.ascan ? s.range : 0);
      word(c, 8, 1100 | (s.wide ? 1u << module.sampleSizeBit : 0) | (s.ascan ? 1u << 28 : 0) | 1u << 30);
      word(c, 10, s.compression | 1u << 12);
      word(c, 11, s.rectified ? 2u << 14 : 0);
      word(c, 12, (185 + 200) << 16);
    }
  }

  // The engine's preparation: counts in two 16-byte slots, then C-scan, A-scan and position
  // halves, sized from what the registers say.
  Layout Prepare(bool ascans, uint32_t positionBytes) {
    Layout layout;
    layout.contexts = ((ModuleWord(CountOffset()) >> CountShift()) & 0xFF) + 1;
    auto word = [&](uint32_t c, uint32_t w) { return ModuleWord(ContextOffset(c, w)); };
    for (uint32_t c = 0; c < layout.contexts; ++c) {
      bool records32 = Records32();
      uint32_t flags = word(c, records32 ? 12 : 8);
      bool ascan = flags & (1u << (records32 ? 26 : 28));
      bool wide = flags & (1u << module.sampleSizeBit);
      uint32_t compression = word(c, records32 ? 14 : 10);
      bool rectified = (word(c, records32 ? 15 : 11) >> 14) & 3;
      uint32_t points = ascan ? DriverPoints(word(c, records32 ? 11 : 7) & 0xFFFFF, compression & 0x7FF,
                                             compression & (3u << 11), rectified, wide)
                              : 0;
      uint32_t bytes = points * (wide ? 2 : 1);
      layout.ascanBytes.push_back(bytes);
      layout.ascanPerCycle += bytes;
    }
    if (!ascans) layout.ascanPerCycle = 0;
    layout.cscanPerCycle = 36 * layout.contexts;
    layout.positionPerCycle = positionBytes;
    layout.capacity = kHalfBudget / (layout.ascanPerCycle + layout.cscanPerCycle + positionBytes);
    layout.cscan = 32;
    layout.ascan = layout.cscan + 2 * layout.capacity * layout.cscanPerCycle;
    layout.position = layout.ascan + 2 * layout.capacity * layout.ascanPerCycle;
    return layout;
  }

  // The storage declaration exactly as the DSP link builds it.
  std::vector<uint32_t> Storage(const Layout& layout) {
    uint32_t p = dma.physical;
    auto half = [&](uint32_t offset, uint32_t perCycle, unsigned h) {
      return perCycle ? p + offset + h * layout.capacity * perCycle : 0;
    };
    std::vector<uint32_t> words(60, 0);
    uint32_t entries[4][3] = {{1, layout.capacity, 50}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    uint32_t starts[4] = {p, half(layout.ascan, layout.ascanPerCycle, 0), half(layout.cscan, layout.cscanPerCycle, 0),
                          half(layout.position, layout.positionPerCycle, 0)};
    uint32_t ends[4] = {p + 16, half(layout.ascan, layout.ascanPerCycle, 1),
                        half(layout.cscan, layout.cscanPerCycle, 1), half(layout.position, layout.positionPerCycle, 1)};
    for (unsigned e = 0; e < 4; ++e) {
      if (e > 0 && (!starts[e] || !ends[e])) continue;
      uint32_t* w = words.data() + 5 * e;
      w[0] = entries[e][0];
      w[1] = entries[e][1];
      w[2] = entries[e][2];
      w[3] = starts[e];
      w[4] = ends[e];
    }
    return words;
  }

  // Pace at `hz` on the 40 MHz reference; the producers as given (bit 0 encoder 1, bit 1 encoder 2).
  void Pace(uint32_t hz, uint32_t producers = 0) {
    Fpga(0x28, 40000000 / (32 * hz) - 2);
    Fpga(0x2C, 0);
    Fpga(0x1C, 0x89 | (producers & 1) << 17 | (producers & 2) << 17);
  }
  void StopPace() { Fpga(0x1C, 0); }

  bool Start(const std::vector<uint32_t>& storage, sim::DspUtState state = {}) {
    state.storage = storage;
    std::lock_guard bus(board->Bus());
    return Acquisition().Start(state);
  }
  void Stop() {
    std::lock_guard bus(board->Bus());
    Acquisition().Stop();
  }

  uint8_t* Buffer() { return dma.region->Data(); }
  uint16_t Count(unsigned half) {
    uint16_t v;
    std::memcpy(&v, Buffer() + 16 * half, 2);
    return v;
  }
  void ClearCount(unsigned half) { std::memset(Buffer() + 16 * half, 0, 2); }
  uint32_t Word(uint32_t offset) {
    uint32_t v;
    std::memcpy(&v, Buffer() + offset, 4);
    return v;
  }
  // Simulated time goes on; the program's worker may serve the pace before the test does, so
  // the test waits until every half posted has also reached the interrupt line.
  void Step(uint64_t milliseconds) {
    for (uint64_t i = 0; i < milliseconds; ++i) {
      clock.Advance(1);
      Acquisition().CatchUp();
      for (int spin = 0; spin < 5000 && listener.interrupts != Acquisition().Counters().halves; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  platform::ManualClock clock{1000};
  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
  Listener listener;
  sim::Mainboard* mainboard = nullptr;
  sim::DmaBuffer dma;
  ModuleKind module = kPhasedArray;
};

// The program as the host reaches it: booted through the bridge, commands through the mailbox.
TEST_F(DspAcquisitionTest, TheMailboxStartsAndStopsTheCycles) {
  auto bridge = [&](uint32_t offset, uint32_t value) { board->WriteMemory(kBridgeRegisters + offset, 4, value); };
  bridge(0x04, sim::DspBridge::kSelectControl);
  board->WriteMemory(kBridgeLocal0, 4, 0x8C06);
  board->WriteMemory(kBridgeLocal0, 4, 0x8C0E);
  for (uint16_t word : sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 8)) {
    bridge(0x04, sim::DspBridge::kSelectBootPort);
    board->WriteMemory(kBridgeLocal0, 2, word);
  }
  auto send = [&](uint32_t code, const std::vector<uint32_t>& payload = {}) {
    std::vector<uint32_t> message = {static_cast<uint32_t>(8 + 4 * payload.size()), code};
    message.insert(message.end(), payload.begin(), payload.end());
    bridge(0x48, 1);
    std::memcpy(board->FindRam(kBridgeLocal1 + sim::DspProgram::kMailboxBuffer, 4).Data(), message.data(), 4 * message.size());
    uint32_t length = static_cast<uint32_t>(4 * message.size());
    std::memcpy(board->FindRam(kBridgeLocal1 + sim::DspProgram::kMailboxStatus, 4).Data(), &length, 4);
    bridge(0x48, 0);
  };
  WriteContexts(std::vector<ContextSpec>(3, ContextSpec{}));
  Layout layout = Prepare(true, 4);
  send(0x11, Storage(layout));
  Pace(10000);
  send(0x5);
  EXPECT_TRUE(Acquisition().Running()) << Acquisition().LastError();
  Step(layout.capacity / 10 + 1);
  EXPECT_EQ(Count(0), layout.capacity);
  EXPECT_EQ(board->Controls().Get("dsp.acquisition").value_or("").rfind("running=1 cycles=", 0), 0u);
  send(0x9);
  EXPECT_FALSE(Acquisition().Running());
  Step(10);
  EXPECT_EQ(Count(1), 0);
}

TEST_F(DspAcquisitionTest, CyclesParseBackAtTheOffsetsTheRegistersGive) {
  struct Setup {
    const char* name;
    const ModuleKind* kind;
    uint32_t contexts;
    bool wide, ascans, rectified;
    uint32_t positionBytes;
    uint32_t range;
  } setups[] = {
      {"one context, 8-bit", &kPhasedArray, 1, false, true, true, 0, 1024},
      {"16 contexts, 16-bit", &kPhasedArray, 16, true, true, true, 4, 1024},
      {"16 contexts, 8-bit bipolar", &kPhasedArray, 16, false, true, false, 12, 1024},
      {"256 contexts, C-scan only", &kPhasedArray, 256, false, false, true, 8, 1024},
      {"256 contexts, 16-bit", &kPhasedArray, 256, true, true, true, 12, 1024},
      {"conventional, one context, 8-bit", &kConventionalUt, 1, false, true, true, 4, 1024},
      {"conventional, 16 contexts, 16-bit bipolar", &kConventionalUt, 16, true, true, false, 12, 1024},
      {"conventional, 16 contexts, C-scan only", &kConventionalUt, 16, false, false, true, 8, 1024},
      {"32-channel, one context, 8-bit", &kArray32, 1, false, true, true, 0, 1024},
      {"32-channel, 16 contexts, 8-bit bipolar", &kArray32, 16, false, true, false, 4, 1024},
      {"32-channel, 256 contexts, 16-bit", &kArray32, 256, true, true, true, 12, 1024},
  };
  for (const Setup& s : setups) {
    SCOPED_TRACE(s.name);
    if (s.kind->model != module.model) PowerOn(*s.kind);
    // Contexts differ in compression, so that each A-scan has its own length.
    std::vector<ContextSpec> specs(s.contexts);
    for (uint32_t c = 0; c < s.contexts; ++c)
      specs[c] = {true, s.wide, s.rectified, s.contexts == 256 && s.wide ? 8u : 1u << (c % 3), s.range};
    WriteContexts(specs);
    Layout layout = Prepare(s.ascans, s.positionBytes);
    ASSERT_GT(layout.capacity, 0u);
    mainboard->MoveEncoder(0, 1234);
    mainboard->MoveEncoder(1, -77);
    std::memset(Buffer(), 0, kCommonBufferBytes);
    Pace(20000, 3);  // fast enough to fill half A well within the latency
    ASSERT_TRUE(Start(Storage(layout))) << Acquisition().LastError();
    Step(layout.capacity / 20 + 1);
    Stop();
    StopPace();
    ASSERT_EQ(Count(0), layout.capacity);

    uint32_t last = layout.capacity - 1;
    const uint8_t* ascan = Buffer() + layout.ascan + last * layout.ascanPerCycle;
    for (uint32_t j = 0; j < layout.contexts; ++j) {
      SCOPED_TRACE(j);
      uint32_t record = layout.cscan + last * layout.cscanPerCycle + 36 * j;
      EXPECT_EQ(Word(record) >> 24, j & 0xFF) << "hardware context index";
      EXPECT_EQ(Word(record + 8) & (1u << 24), 0u) << "gate I is not produced";
      uint32_t gateA = Word(record + 20);
      ASSERT_EQ(gateA & (1u << 24 | 1u << 30), 1u << 24 | 1u << 30) << "gate A measured and detected";
      EXPECT_NEAR(static_cast<double>(Word(record + 16) & 0xFFFFF), 845, 1) << "peak at the back wall";
      int32_t amplitude = static_cast<int32_t>((gateA & 0x3FF) << 22) >> 22;
      EXPECT_NEAR(amplitude, module.echo * 511, 12) << "the back wall's echo at the context's gain";
      if (!s.ascans) continue;
      // Each A-scan holds the back wall at the point its own compression puts it.
      uint32_t bytes = layout.ascanBytes[j], width = s.wide ? 2 : 1, points = bytes / width;
      uint32_t peakPoint = 0, peak = 0;
      for (uint32_t p = 0; p < points; ++p) {
        uint32_t v = s.wide ? static_cast<uint32_t>(ascan[2 * p] | ascan[2 * p + 1] << 8) : ascan[p];
        if (!s.rectified) v = s.wide ? 2 * static_cast<uint32_t>(std::abs(static_cast<int16_t>(v))) : (v < 128 ? 2 * v : 2 * (255 - v));
        if (v > peak) peak = v, peakPoint = p;
      }
      EXPECT_NEAR(peakPoint, 845.0 * points / s.range, 1.5);
      EXPECT_GT(peak, (s.wide ? 65535u : 255u) * module.echo * 7 / 8);
      ascan += bytes;
    }
    if (s.positionBytes) {
      uint32_t position = layout.position + last * s.positionBytes;
      EXPECT_EQ(Word(position), 0u) << "status";
      if (s.positionBytes >= 8) {
        EXPECT_EQ(Word(position + 4), 1234u);
      }
      if (s.positionBytes == 12) {
        EXPECT_EQ(static_cast<int32_t>(Word(position + 8)), -77);
      }
    }
    mainboard->MoveEncoder(0, -1234);
    mainboard->MoveEncoder(1, 77);
  }
}

TEST_F(DspAcquisitionTest, AThousandCyclesASecondWithOneInterruptPerHalf) {
  WriteContexts(std::vector<ContextSpec>(16, ContextSpec{true, false, true, 1, 512}));
  Layout layout = Prepare(true, 8);
  Pace(1000, 1);
  ASSERT_TRUE(Start(Storage(layout)));
  uint64_t taken = 0, halves = 0;
  unsigned due = 0, seen = 0;
  // The engine: one half per interrupt, in turn, its count cleared once taken.
  auto engine = [&] {
    while (seen < listener.interrupts) {
      ++seen;
      uint16_t count = Count(due);
      EXPECT_GT(count, 0u) << "an interrupt announces a half";
      EXPECT_LE(count, layout.capacity);
      taken += count;
      ++halves;
      ClearCount(due);
      due ^= 1;
    }
  };
  for (int ms = 0; ms < 1000; ++ms) {
    Step(1);
    engine();
  }
  StopPace();
  Step(sim::DspAcquisition::kLatencyMilliseconds);
  engine();
  EXPECT_EQ(taken, 1000u);
  EXPECT_EQ(listener.interrupts, halves);
  EXPECT_EQ(Count(0) + Count(1), 0) << "nothing posted without an interrupt";
  sim::DspAcquisitionCounters counters = Acquisition().Counters();
  EXPECT_EQ(counters.lost, 0u);
  EXPECT_FALSE(counters.overrun);
}

TEST_F(DspAcquisitionTest, AFullHalfIsNeverOverwrittenAndTheLossIsReported) {
  WriteContexts(std::vector<ContextSpec>(16, ContextSpec{true, true, true, 1, 1024}));
  Layout layout = Prepare(true, 4);
  Pace(1000);
  ASSERT_TRUE(Start(Storage(layout)));
  Step(3 * layout.capacity);
  EXPECT_EQ(Count(0), layout.capacity);
  EXPECT_EQ(Count(1), layout.capacity);
  EXPECT_EQ(listener.interrupts, 2u);
  std::vector<uint8_t> halfA(Buffer() + layout.cscan, Buffer() + layout.cscan + layout.capacity * layout.cscanPerCycle);
  Step(50);
  EXPECT_TRUE(std::equal(halfA.begin(), halfA.end(), Buffer() + layout.cscan));
  sim::DspAcquisitionCounters counters = Acquisition().Counters();
  EXPECT_TRUE(counters.overrun);
  EXPECT_GE(counters.lost, layout.capacity + 50);
  EXPECT_EQ(listener.interrupts, 2u);

  // Once the host takes half A, the program writes there again; the flag stays until reset.
  ClearCount(0);
  Step(layout.capacity);
  EXPECT_EQ(listener.interrupts, 3u);
  EXPECT_TRUE(Acquisition().Counters().overrun);
  {
    std::lock_guard bus(board->Bus());
    Acquisition().ResetOverrun();
  }
  EXPECT_FALSE(Acquisition().Counters().overrun);
}

TEST_F(DspAcquisitionTest, PartialHalvesAndHalfAFirstAfterARestart) {
  WriteContexts({ContextSpec{}});
  Layout layout = Prepare(true, 0);
  Pace(100);  // far slower than a half fills
  ASSERT_TRUE(Start(Storage(layout)));
  Step(sim::DspAcquisition::kLatencyMilliseconds + 25);
  EXPECT_EQ(listener.interrupts, 1u) << "the latency posts what there is";
  EXPECT_GE(Count(0), 2u);
  EXPECT_LT(Count(0), layout.capacity);
  Step(sim::DspAcquisition::kLatencyMilliseconds + 25);
  EXPECT_GT(Count(1), 0u);
  ClearCount(0);
  ClearCount(1);
  Stop();
  ASSERT_TRUE(Start(Storage(layout)));
  Step(sim::DspAcquisition::kLatencyMilliseconds + 25);
  EXPECT_GT(Count(0), 0u);
  EXPECT_EQ(Count(1), 0u);
}

TEST_F(DspAcquisitionTest, AStorageThatDoesNotFitTheModuleIsRefused) {
  WriteContexts(std::vector<ContextSpec>(4, ContextSpec{}));
  Layout good = Prepare(true, 8);
  struct Case {
    const char* name;
    std::function<void(std::vector<uint32_t>&)> spoil;
  } cases[] = {
      {"no capacity", [](auto& w) { w[1] = 0; }},
      {"no count slots", [](auto& w) { w[3] = w[4] = 0; }},
      {"A-scan halves of another size", [](auto& w) { w[9] += 4 * w[1]; }},
      {"C-scan for fewer contexts", [](auto& w) { w[14] -= 36 * w[1]; }},
      {"half B before half A", [](auto& w) { std::swap(w[13], w[14]); }},
      {"a position record of 6 bytes", [](auto& w) { w[19] = w[18] + 6 * w[1]; }},
      {"outside host memory", [](auto& w) { w[3] = 0xE0000000; }},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> words = Storage(good);
    c.spoil(words);
    EXPECT_FALSE(Start(words)) << c.name;
    EXPECT_FALSE(Acquisition().LastError().empty()) << c.name;
    EXPECT_FALSE(Acquisition().Running()) << c.name;
  }
  EXPECT_TRUE(Start(Storage(good))) << Acquisition().LastError();
}

TEST_F(DspAcquisitionTest, AlarmOutputsFollowTheDefinitions) {
  WriteContexts(std::vector<ContextSpec>(2, ContextSpec{}));
  Layout layout = Prepare(true, 0);
  struct Case {
    const char* name;
    uint32_t condition, first, last, negated;
    uint32_t output;
    bool onInContext0, onInContext1;
  } cases[] = {
      {"gate A on context 0", 2, 0, 0, 0, 9, true, false},
      {"gate A on both", 2, 0, 1, 0, 1, true, true},
      {"not gate A", 2, 0, 1, 1, 4, false, false},
      {"gate I, not produced", 4, 0, 1, 0, 15, false, false},
      {"not gate B, not produced", 3, 1, 1, 1, 0, false, true},
  };
  // Where output n lies in the first gate block: word and bit.
  auto bit = [](uint32_t n) -> std::pair<uint32_t, uint32_t> {
    if (n < 3) return {2, 26 + n};
    if (n < 8) return {2, 16 + n};
    return {1, 16 + n};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::DspUtState state;
    state.alarms[0] = {0, 1, c.first, c.last, c.negated, c.condition, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    state.alarmBindings[{0, c.output}] = {0, c.output, 1, 0};
    std::memset(Buffer(), 0, kCommonBufferBytes);
    Pace(1000);
    ASSERT_TRUE(Start(Storage(layout), state));
    Step(layout.capacity);
    Stop();
    StopPace();
    ASSERT_GT(Count(0), 0u);
    auto [word, shift] = bit(c.output);
    EXPECT_EQ((Word(layout.cscan + 4 * word) >> shift) & 1, c.onInContext0 ? 1u : 0u);
    EXPECT_EQ((Word(layout.cscan + 36 + 4 * word) >> shift) & 1, c.onInContext1 ? 1u : 0u);
    for (uint32_t other = 0; other < 16; ++other) {
      if (other == c.output) continue;
      auto [w, b] = bit(other);
      EXPECT_EQ((Word(layout.cscan + 4 * w) >> b) & 1, 0u) << "output " << other;
    }
  }
}

TEST_F(DspAcquisitionTest, RaisedOutputsLatchOnTheGeneralIoUntilReset) {
  WriteContexts({ContextSpec{}});
  Layout layout = Prepare(true, 0);
  sim::DspUtState state;
  state.alarms[0] = {0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // gate A
  state.alarmBindings[{0, 9}] = {0, 9, 1, 0};
  auto& dsp = Acquisition();
  {
    std::lock_guard bus(board->Bus());
    // Output 9 drives TTL output 1, output 3 TTL output 2.
    dsp.SetAlarmHardware({{9, {9, 0, 0x2, 0, 0, 0, 0, 0, 0}}, {3, {3, 0, 0x4, 0, 0, 0, 0, 0, 0}}});
  }
  EXPECT_EQ(mainboard->DigitalOutputs() & 0x6, 0);
  Pace(1000);
  ASSERT_TRUE(Start(Storage(layout), state));
  Step(5);
  Stop();
  EXPECT_EQ(dsp.AlarmOutputs(), 1u << 9);
  EXPECT_EQ(mainboard->DigitalOutputs() & 0x6, 0x2);
  {
    std::lock_guard bus(board->Bus());
    dsp.TriggerAlarmOutput(3);
    dsp.ResetAlarmOutput(9);
  }
  EXPECT_EQ(dsp.AlarmOutputs(), 1u << 3);
  EXPECT_EQ(mainboard->DigitalOutputs() & 0x6, 0x4);
  {
    std::lock_guard bus(board->Bus());
    dsp.Halt();
  }
  EXPECT_EQ(mainboard->DigitalOutputs() & 0x6, 0);
}

TEST_F(DspAcquisitionTest, SettingsChangedWhileRunningAreFollowedUnlessTheCycleGrows) {
  WriteContexts({ContextSpec{}});
  Layout layout = Prepare(true, 0);
  Pace(1000);
  ASSERT_TRUE(Start(Storage(layout)));
  auto amplitude = [&](unsigned half, uint32_t cycle) {
    return static_cast<int32_t>((Word(layout.cscan + half * layout.capacity * 36 + cycle * 36 + 20) & 0x3FF) << 22) >> 22;
  };
  Step(5);
  Module(0x4000 + 4 * 12, (185 + 140) << 16);  // 14 dB: half the echo
  Step(sim::DspAcquisition::kLatencyMilliseconds);
  ASSERT_GT(Count(0), 10u);
  EXPECT_NEAR(amplitude(0, 1), 0.8 * 511, 12);
  EXPECT_NEAR(amplitude(0, Count(0) - 1), 0.4 * 511, 8);
  Module(0x4000 + 4 * 7, 2048);  // twice the points: the buffers were laid out for fewer
  Step(sim::DspAcquisition::kLatencyMilliseconds);
  EXPECT_GT(Count(1), 0u);
  EXPECT_NEAR(amplitude(1, Count(1) - 1), 0.4 * 511, 8);
  EXPECT_FALSE(Acquisition().LastError().empty());
}

// The conventional module acquires at the gain its driver wrote, a coarse stage of 17 dB and a
// fine register of P steps a dB over the receiver's offset for its channels and filter, and
// with the TCG curve the driver laid in the curve memory (entries in steps of the fine register).
TEST_F(DspAcquisitionTest, TheConventionalModuleAcquiresWithItsGainAndTcg) {
  PowerOn(kConventionalUt);
  constexpr uint32_t kScale = 50;  // fine steps a dB from hardware revision 66 on
  Module(0x2000 + 4 * 6, kScale * 69);
  // The driver's gain word: the stage below 17.0, 34.0 dB and above, the rest in fine steps.
  auto gainWord = [&](uint32_t tenths, unsigned channel, unsigned filter) {
    uint32_t stage = tenths >= 340 ? 2 : tenths >= 170 ? 1 : 0;
    uint32_t fine = sim::UtGainConstant(channel < 4 ? 0 : 1, filter, false) + (tenths - 170 * stage) * kScale / 10;
    return fine | stage << 13;
  };
  struct Case {
    const char* name;
    uint32_t gainTenths;
    unsigned channel, filter;
    double tcgDb;       // the curve's rise, from `tcgFromNs`
    uint32_t tcgFromNs;
    double expectedDb;  // over the first case
    uint32_t linearSlope = 0;  // linear TCG: thousandths of a dB a microsecond, from linearFromNs
    uint32_t linearFromNs = 0;
  } cases[] = {
      {"6 dB", 60, 0, 0, 0, 0, 0},
      {"12 dB", 120, 0, 0, 0, 0, 6},
      {"18 dB, on the first coarse stage", 180, 0, 0, 0, 0, 12},
      {"6 dB on receiver channel 5 through filter 3", 60, 5, 3, 0, 0, 0},
      {"6 dB with a curve of 6 dB from the pulse", 60, 0, 0, 6, 0, 6},
      {"6 dB with a curve that rises after the echo", 60, 0, 0, 6, 9500, 0},
      // 1 dB a microsecond from 2 us: at the back wall's 8.446 us, 6.446 dB more.
      {"6 dB with a linear TCG of 1 dB/us from 2 us", 60, 0, 0, 0, 0, 6.446, 1000, 2000},
      // 0.5 dB a microsecond from 5 us: 1.723 dB more.
      {"6 dB with a linear TCG of 0.5 dB/us from 5 us", 60, 0, 0, 0, 0, 1.723, 500, 5000},
      {"6 dB with a linear TCG that starts after the echo", 60, 0, 0, 0, 0, 0, 1000, 9000},
  };
  constexpr uint32_t kEntryNs = 80;
  double reference = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteContexts({ContextSpec{}});
    Module(ContextOffset(0, 6), c.filter << 25);
    Module(ContextOffset(0, 11), 2u << 14 | 1u << (24 + c.channel));
    Module(ContextOffset(0, 12), gainWord(c.gainTenths, c.channel, c.filter) | (c.tcgDb ? 1u << 30 : 0) |
                                     (c.linearSlope ? 2u << 30 : 0));
    Module(ContextOffset(0, 13), c.tcgDb ? (kEntryNs / 10) << 20 : 0);
    Module(ContextOffset(0, 16), 0);
    if (c.linearSlope) {
      // As the UT driver writes a linear TCG: with T = 128 P and s the slope / 100000, a rise of
      // trunc(T s n + 0.5) 128ths of a fine step every n = trunc(4096 / (2 T s + 0.5)) samples.
      const double t = 128.0 * kScale, s = c.linearSlope / 100000.0;
      const uint32_t samples = static_cast<uint32_t>(4096 / (2 * t * s + 0.5));
      const uint32_t rise = static_cast<uint32_t>(t * s * samples + 0.5);
      Module(ContextOffset(0, 13), samples << 20);
      Module(ContextOffset(0, 16), (c.linearFromNs / 10) | rise << 20);
    }
    for (uint32_t w = 0; w < 512; ++w) {
      auto entry = [&](uint32_t i) { return i * kEntryNs >= c.tcgFromNs ? static_cast<uint32_t>(c.tcgDb * kScale) : 0u; };
      Module(0x100000 + 4 * w, entry(2 * w) | entry(2 * w + 1) << 16);
    }
    Layout layout = Prepare(true, 0);
    std::memset(Buffer(), 0, kCommonBufferBytes);
    Pace(1000);
    ASSERT_TRUE(Start(Storage(layout))) << Acquisition().LastError();
    Step(sim::DspAcquisition::kLatencyMilliseconds + 5);
    Stop();
    StopPace();
    ASSERT_GT(Count(0), 0u);
    uint32_t gateA = Word(layout.cscan + (Count(0) - 1) * 36 + 20);
    double amplitude = static_cast<int32_t>((gateA & 0x3FF) << 22) >> 22;
    ASSERT_GT(amplitude, 0);
    if (reference == 0) reference = amplitude;
    EXPECT_NEAR(20 * std::log10(amplitude / reference), c.expectedDb, 0.3);
  }
}

TEST_F(DspAcquisitionTest, TheStatusWordMarksTheCycleAfterATopTurn) {
  WriteContexts({ContextSpec{true, false, true, 1, 64}});
  Layout layout = Prepare(true, 8);
  Pace(1000, 2);  // encoder 2 alone: the one encoder word is encoder 2's
  ASSERT_TRUE(Start(Storage(layout)));
  mainboard->MoveEncoder(1, 40);
  Step(3);
  mainboard->TopTurn(1);  // loads encoder 2's preset (0)
  Step(3);
  Stop();
  Step(1);
  ASSERT_GE(layout.capacity, 6u);
  std::vector<uint32_t> status, encoder;
  for (uint32_t cycle = 0; cycle < 6; ++cycle) {
    status.push_back(Word(layout.position + 8 * cycle));
    encoder.push_back(Word(layout.position + 8 * cycle + 4));
  }
  EXPECT_EQ(status, (std::vector<uint32_t>{0, 0, 0, 1u << 25, 0, 0}));
  EXPECT_EQ(encoder, (std::vector<uint32_t>{40, 40, 40, 0, 0, 0}));
}

TEST_F(DspAcquisitionTest, PlaybackTakesTheOneCycleTheHostLeft) {
  WriteContexts(std::vector<ContextSpec>(2, ContextSpec{}));
  Layout layout = Prepare(true, 8);
  Pace(1000, 1);
  ASSERT_TRUE(Start(Storage(layout)));
  Stop();
  StopPace();
  for (uint32_t i = 0; i < layout.ascanPerCycle; ++i) Buffer()[layout.ascan + i] = static_cast<uint8_t>(i);
  for (uint32_t i = 0; i < layout.cscanPerCycle; ++i) Buffer()[layout.cscan + i] = static_cast<uint8_t>(i * 3);
  for (uint32_t i = 0; i < 8; ++i) Buffer()[layout.position + i] = static_cast<uint8_t>(0xA0 + i);
  Buffer()[0] = 1;
  uint32_t p = dma.physical;
  {
    std::lock_guard bus(board->Bus());
    Acquisition().Playback({1, p, p + layout.ascan, p + layout.cscan, p + layout.position, 0, 3});
  }
  sim::DspPlayedCycle played = Acquisition().LastPlayed();
  EXPECT_EQ(played.ascan, std::vector<uint8_t>(Buffer() + layout.ascan, Buffer() + layout.ascan + layout.ascanPerCycle));
  EXPECT_EQ(played.cscan, std::vector<uint8_t>(Buffer() + layout.cscan, Buffer() + layout.cscan + layout.cscanPerCycle));
  EXPECT_EQ(played.position, std::vector<uint8_t>(Buffer() + layout.position, Buffer() + layout.position + 8));
  EXPECT_EQ(Count(0), 0u);
  EXPECT_EQ(Acquisition().Counters().playbacks, 1u);
}

// A source in front of a scene that, once armed, holds the first echo it draws until another
// thread says it has done what it had to while the cycle was being drawn.
struct HeldSource : sim::EchoSource {
  explicit HeldSource(sim::EchoSource& scene) : scene(scene) {}
  void Fill(const sim::EchoRequest& request, std::span<float> out) override {
    scene.Fill(request, out);
    std::unique_lock lock(mutex);
    if (!armed) return;
    armed = false;
    held = true;
    changed.notify_all();
    answered = changed.wait_for(lock, std::chrono::seconds(10), [&] { return read; });
  }
  // On another thread: waits until an echo is held, runs `meanwhile` and lets the echo go.
  std::thread WhileHeld(std::function<void()> meanwhile) {
    return std::thread([this, meanwhile = std::move(meanwhile)] {
      std::unique_lock lock(mutex);
      if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; })) return;
      lock.unlock();
      meanwhile();
      lock.lock();
      read = true;
      changed.notify_all();
    });
  }
  sim::EchoSource& scene;
  std::mutex mutex;
  std::condition_variable changed;
  bool armed = false, held = false, read = false, answered = false;
};

// The echoes are drawn with the bus free. A scene whose probe rides encoder 1, behind a source
// that holds the first echo of a cycle until another thread has read a module register: drawn
// under the bus, the read could not be answered and the source would give up waiting.
TEST_F(DspAcquisitionTest, RegistersAnswerWhileANewProbePositionIsDrawn) {
  sim::SceneDescription description = sim::SceneDescription::Default();
  description.encoder = 1;
  sim::AcousticScene scene(description);
  HeldSource source(scene);
  Acquisition().SetEchoSource(&source);

  WriteContexts(std::vector<ContextSpec>(256, ContextSpec{true, false, true, 2, 1024}));
  Layout layout = Prepare(true, 8);
  Pace(1000, 1);
  ASSERT_TRUE(Start(Storage(layout)));
  Step(1);
  mainboard->MoveEncoder(0, 3);
  {
    std::lock_guard lock(source.mutex);
    source.armed = true;
  }
  uint32_t count = 0;
  std::thread reader = source.WhileHeld([&] { count = ModuleWord(CountOffset()); });
  Step(1);
  reader.join();
  EXPECT_TRUE(source.held) << "a new probe position draws the echoes again";
  EXPECT_TRUE(source.answered) << "the register read waited for the cycle";
  EXPECT_EQ((count >> CountShift()) & 0xFF, 255u);
  Step(sim::DspAcquisition::kLatencyMilliseconds);
  EXPECT_GT(Acquisition().Counters().cycles, 0u);

  // Nothing draws from the source once it is gone: the stop, then a catch-up that waits for
  // the worker's.
  Stop();
  Acquisition().SetEchoSource(nullptr);
  Acquisition().CatchUp();
}

// The host stops the acquisition and clears its scans while a cycle is being drawn (the probe
// has just moved a step): the cycle belongs to the stopped run and never shows in the scans.
TEST_F(DspAcquisitionTest, ACycleDrawnAcrossAStopNeverReachesTheScans) {
  constexpr uint32_t kPort = 0, kWidth = 16, kHeight = 8;
  sim::SceneDescription description = sim::SceneDescription::Default();
  description.encoder = 1;
  sim::AcousticScene scene(description);
  HeldSource source(scene);
  Acquisition().SetEchoSource(&source);
  WriteContexts({ContextSpec{true, false, true, 1, 64}});
  Layout layout = Prepare(true, 8);
  sim::DisplayDsp& display = mainboard->Dsp().Display();
  {
    // A B-scan on the scan axis's encoder (encoder 1, a step a millimetre), its levels black and
    // red where a row holds no line.
    std::lock_guard bus(board->Bus());
    display.Take(0x101, std::vector<uint32_t>{kPort, 0, 0, kWidth, kHeight, 0});
    std::vector<uint32_t> palette = {kPort, 0x00F8, 256};
    palette.resize(3 + 256, 0);
    display.Take(0x103, palette);
    display.Take(0x206, std::vector<uint32_t>{kPort, kPort, 0, 3, 2, 0});
    display.Take(0x501, std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 1, 1000, 1, 1000, 100, 0, 0, 0, 0, 1, 1});
  }
  auto linesShown = [&] {
    std::lock_guard bus(board->Bus());
    display.Refresh(0);
    uint32_t lines = 0;
    for (uint32_t y = 0; y < kHeight; ++y) lines += display.Pixel(kWidth / 2, y) != DspColorWordToPixel(0x00F8);
    return lines;
  };
  Pace(1000, 1);
  ASSERT_TRUE(Start(Storage(layout)));
  Step(3);
  ASSERT_EQ(linesShown(), 1u) << "the first cycle gives a line";

  {
    std::lock_guard lock(source.mutex);
    source.armed = true;
  }
  mainboard->MoveEncoder(0, 1);
  std::thread host = source.WhileHeld([&] {
    std::lock_guard bus(board->Bus());
    Acquisition().Stop();
    display.Take(0x303, std::vector<uint32_t>{});
  });
  Step(1);
  host.join();
  ASSERT_TRUE(source.held) << "the step draws the echoes again";
  EXPECT_TRUE(source.answered);
  EXPECT_EQ(linesShown(), 0u) << "a line of the stopped run";
  Acquisition().SetEchoSource(nullptr);
  Acquisition().CatchUp();
}

}  // namespace

// The B-scan the display draws from the board's own cycles: a line per cycle on time, a line per
// new position of the scan encoder on the encoder, whatever the pace.
TEST_F(DspAcquisitionTest, TheBScanTakes120LinesASecondOnTimeAndALinePerStepOnTheEncoder) {
  constexpr uint32_t kPort = 0, kWidth = 64, kHeight = 32;
  WriteContexts({ContextSpec{true, false, true, 1, 64}});
  Layout layout = Prepare(true, 8);
  sim::DisplayDsp& display = mainboard->Dsp().Display();
  // The palette's levels black to white, red where a column holds no line.
  std::vector<uint32_t> palette = {kPort, 0x00F8, 256};
  for (uint32_t i = 0; i < 256; ++i) palette.push_back(0);
  auto define = [&](uint32_t synchro) {
    std::lock_guard bus(board->Bus());
    display.Take(0x101, std::vector<uint32_t>{kPort, 0, 0, kWidth, kHeight, 0});
    display.Take(0x103, palette);
    display.Take(0x206, std::vector<uint32_t>{kPort, kPort, 0, 3, synchro, 0});
  };
  auto position = [&] {
    std::lock_guard bus(board->Bus());
    return static_cast<int32_t>(display.Answer(0x1005, std::vector<uint32_t>{kPort}).value().at(0));
  };
  // Rows that show a line, from the bottom up.
  auto linesShown = [&] {
    std::lock_guard bus(board->Bus());
    display.Refresh(0);
    const uint16_t none = DspColorWordToPixel(0x00F8);
    uint32_t lines = 0;
    for (uint32_t y = 0; y < kHeight; ++y) lines += display.Pixel(kWidth / 2, y) != none;
    return lines;
  };

  define(1);  // time
  Pace(1000);
  ASSERT_TRUE(Start(Storage(layout)));
  Step(100);
  // A hundred cycles in 100 ms: the B-scan takes 120 lines a second of them.
  EXPECT_NEAR(position() / 1000000, 12, 1);
  EXPECT_EQ(linesShown(), static_cast<uint32_t>(position() / 1000000));
  Stop();
  // The host has taken what was posted.
  ClearCount(0);
  ClearCount(1);

  define(2);  // the scan axis on an encoder
  {
    std::lock_guard bus(board->Bus());
    display.Take(0x303, std::vector<uint32_t>{});
    // The encoder information: the scan axis on encoder 1, 2 steps a millimetre.
    display.Take(0x501, std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 2, 1000, 2, 1000, 100, 0, 0, 0, 0, 1, 1});
  }
  ASSERT_TRUE(Start(Storage(layout)));
  Step(5);  // the first cycle gives a line, the still probe no more
  EXPECT_EQ(linesShown(), 1u);
  for (int step = 0; step < 7; ++step) {
    mainboard->MoveEncoder(0, 1);
    Step(3);
  }
  Step(5);
  EXPECT_EQ(linesShown(), 8u) << "one line for each of the seven steps";
  EXPECT_EQ(position(), 3500) << "7 steps at 2 a millimetre: 3.5 mm, in micrometres";
  Stop();
}

// The remote server's pipes: bank n's word counts at 0 (A-scans) and 4 (C-scans), its A-scan area
// at 64, its C-scan area after it, bank 1 after a guard word.
TEST_F(DspAcquisitionTest, PipesFillTheBankBothOfWhoseCountsTheHostCleared) {
  WriteContexts(std::vector<ContextSpec>(3, ContextSpec{}));
  Layout layout = Prepare(true, 0);
  ASSERT_EQ(layout.ascanPerCycle % 4, 0u);
  constexpr uint32_t kAScanCycles = 5, kCScanCycles = 7;  // the A-scan area holds fewer
  const uint32_t ascanArea = kAScanCycles * layout.ascanPerCycle, cscanArea = kCScanCycles * layout.cscanPerCycle;
  const uint32_t bankBytes = 64 + ascanArea + cscanArea + 4;  // the last word is a guard
  auto at = [&](unsigned bank, uint32_t offset) { return bank * bankBytes + offset; };
  const uint32_t p = dma.physical;
  auto pipe = [&](uint32_t n, uint32_t latency) {
    const uint32_t area = n == 0 ? 64 : 64 + ascanArea;
    return std::vector<uint32_t>{1, n, (n == 0 ? ascanArea : cscanArea) / 4, latency, p + at(0, 4 * n),
                                 p + at(0, area), p + at(1, 4 * n), p + at(1, area)};
  };
  sim::DspUtState state;
  state.pipes[0] = pipe(0, 50);
  state.pipes[1] = pipe(1, 50);
  {
    std::lock_guard bus(board->Bus());
    ASSERT_TRUE(Acquisition().Start(state)) << Acquisition().LastError();
  }
  Pace(1000);
  Step(kAScanCycles);
  EXPECT_EQ(listener.interrupts, 1u);
  EXPECT_EQ(Word(at(0, 0)), kAScanCycles * layout.ascanPerCycle / 4);
  EXPECT_EQ(Word(at(0, 4)), kAScanCycles * layout.cscanPerCycle / 4);
  EXPECT_EQ(Word(at(1, 0)), 0u);
  // What was acquired: gate A catches the back wall in every context of every cycle.
  for (uint32_t record = 0; record < kAScanCycles * layout.contexts; ++record) {
    uint32_t gateA = Word(at(0, 64 + ascanArea + 36 * record + 20));
    EXPECT_GT(static_cast<int32_t>((gateA & 0x3FF) << 22) >> 22, 0) << "record " << record;
  }
  Step(kAScanCycles);
  EXPECT_EQ(listener.interrupts, 2u);
  EXPECT_EQ(Word(at(1, 4)), kAScanCycles * layout.cscanPerCycle / 4);

  // Both banks held: nothing is written; one count cleared is not enough.
  std::vector<uint8_t> bank0(Buffer(), Buffer() + bankBytes);
  std::memset(Buffer() + at(0, 0), 0, 4);
  Step(kAScanCycles);
  EXPECT_EQ(listener.interrupts, 2u);
  EXPECT_TRUE(std::equal(bank0.begin() + 4, bank0.end(), Buffer() + 4));
  EXPECT_GE(Acquisition().Counters().lost, kAScanCycles);
  std::memset(Buffer() + at(0, 4), 0, 4);
  Step(kAScanCycles);
  EXPECT_EQ(listener.interrupts, 3u);
  EXPECT_EQ(Word(at(0, 0)), kAScanCycles * layout.ascanPerCycle / 4);
  for (unsigned bank = 0; bank < 2; ++bank) EXPECT_EQ(Word(at(bank, bankBytes - 4)), 0u) << "guard of bank " << bank;

  // A slow pace: the pipe's own latency posts what there is.
  Stop();
  std::memset(Buffer(), 0, 2 * bankBytes);
  state.pipes[0] = pipe(0, 20);
  state.pipes[1] = pipe(1, 20);
  {
    std::lock_guard bus(board->Bus());
    ASSERT_TRUE(Acquisition().Start(state)) << Acquisition().LastError();
  }
  Pace(100);
  Step(45);
  EXPECT_EQ(listener.interrupts, 4u);
  EXPECT_GT(Word(at(0, 4)), 0u);
  EXPECT_LT(Word(at(0, 4)), kAScanCycles * layout.cscanPerCycle / 4);
  EXPECT_EQ(Word(at(0, 4)) * 4 % layout.cscanPerCycle, 0u) << "whole cycles only";
  Stop();

  // Without room for C-scans the A-scans still go; the C-scan counts stay 0.
  std::memset(Buffer(), 0, 2 * bankBytes);
  state.pipes[1][2] = layout.cscanPerCycle / 4 - 1;
  {
    std::lock_guard bus(board->Bus());
    ASSERT_TRUE(Acquisition().Start(state)) << Acquisition().LastError();
  }
  Step(45);
  EXPECT_EQ(listener.interrupts, 5u);
  EXPECT_GT(Word(at(0, 0)), 0u);
  EXPECT_EQ(Word(at(0, 4)), 0u);
  EXPECT_EQ(Word(at(0, 64 + ascanArea + 20)), 0u);
  Stop();

  struct Case {
    const char* name;
    std::function<void(sim::DspUtState&)> spoil;
  } refused[] = {
      {"no pipe", [](sim::DspUtState& s) { s.pipes.clear(); }},
      {"both pipes disabled", [](sim::DspUtState& s) { s.pipes[0][0] = s.pipes[1][0] = 0; }},
      {"no area that holds a cycle", [](sim::DspUtState& s) { s.pipes[0][2] = s.pipes[1][2] = 1; }},
      {"a bank outside host memory", [](sim::DspUtState& s) { s.pipes[0][7] = 0xE0000000; }},
      {"a count slot off its word", [](sim::DspUtState& s) { s.pipes[1][4] += 2; }},
  };
  state.pipes[1] = pipe(1, 20);
  for (const Case& c : refused) {
    sim::DspUtState spoilt = state;
    c.spoil(spoilt);
    std::lock_guard bus(board->Bus());
    EXPECT_FALSE(Acquisition().Start(spoilt)) << c.name;
    EXPECT_FALSE(Acquisition().LastError().empty()) << c.name;
  }
}
