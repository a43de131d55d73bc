// The eddy-current program's cycles: the common buffer's halves and counts, one interrupt per
// half, the module's pace, the playback halves, and what the cycles hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DspEcAcquisition.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Modules/EddyCurrentModule.h"
#include "Simulator/Scene/EddyCurrentScene.h"
#include "Simulator/TestSupport/MainboardProfile.h"

namespace {

constexpr uint32_t kEcCommonBufferBytes = 0x80000;
// Two parsings of four inputs, both encoders in the header: 12 + (2 + 8) x 4 raw bytes, then the
// eight channels.
constexpr uint32_t kRawBytes = 52;
constexpr uint32_t kCycleBytes = 84;

struct EcListener : sim::BoardListener {
  void OnInterrupt(unsigned line) override {
    if (line == sim::DspEcAcquisition::kInterruptLine) ++interrupts;
  }
  void OnPowerOn() override {}
  void OnPoweringOff() override {}
  std::atomic<unsigned> interrupts{0};
};

int16_t I16(const uint8_t* at) {
  int16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

uint32_t U32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

class DspEcAcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    board->SetListener(&listener);
    dsp = &board->FindModel<sim::Mainboard>()->Dsp();
    dma = board->AllocateDmaBuffer(kEcCommonBufferBytes);
    ASSERT_TRUE(dma);
    sim::EddyCurrentSettings settings;
    settings.contextQuantity = 2;
    settings.entryMask = 0xF;
    settings.contexts[0].frequency = settings.contexts[1].frequency = 100000;
    for (double& gain : settings.entryGain) gain = 20;
    Module().Apply(settings);
    // Lift-off alone unless a test says otherwise.
    sim::EddyCurrentScene scene;
    scene.defect = 0;
    scene.noise = 0;
    Acquisition().SetScene(scene);
  }
  void TearDown() override {
    board->SetListener(nullptr);
    board->PowerOff();
  }

  sim::DspEcAcquisition& Acquisition() { return dsp->EcAcquisition(); }
  sim::EddyCurrentModule& Module() { return *dsp->EcModule(); }
  void Pace(bool on) {
    sim::EddyCurrentSettings settings = Module().Settings();
    settings.paceOn = on;
    Module().Apply(settings);
  }

  // The program's definitions, as the DSP link would have sent them, with the common buffer cut
  // for `capacity` acquisition cycles of `cycleBytes` and 16 playback cycles per half.
  sim::DspEcState State(uint32_t capacity, uint32_t cycleBytes = kCycleBytes) {
    sim::DspEcState state;
    state.last[dspcode::ec::kDataFormat] = {2, 4};
    state.last[dspcode::ec::kDataProducers] = {0x3};
    H = capacity * cycleBytes;
    P = 16 * kRawBytes;
    uint32_t base = dma.physical;
    state.last[dspcode::ec::kDataStorage] = {capacity,         base,           base + 32,          base + 16,         base + 32 + H,
                       base + 2 * H + 32, base + 2 * H + 64, base + 2 * H + 48, base + 2 * H + 64 + P};
    return state;
  }
  bool Start(const sim::DspEcState& state, bool playback = false) {
    std::lock_guard bus(board->Bus());
    return Acquisition().Start(state, playback, 16);
  }
  void Advance(uint64_t milliseconds) {
    clock.Advance(milliseconds);
    Acquisition().CatchUp();
  }

  uint8_t* Buffer() { return dma.region->Data(); }
  // The count words are handed between the host and the model's worker as the drivers do: by
  // atomic stores and loads, which order the data written before them.
  uint16_t Count(uint32_t offset) {
    return std::atomic_ref<uint16_t>(*reinterpret_cast<uint16_t*>(Buffer() + offset)).load(std::memory_order_acquire);
  }
  void Clear(uint32_t offset) {
    std::atomic_ref<uint16_t>(*reinterpret_cast<uint16_t*>(Buffer() + offset)).store(0, std::memory_order_release);
  }
  uint32_t PlayCount(uint32_t offset) {
    return std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(Buffer() + offset)).load(std::memory_order_acquire);
  }
  void HandPlayCount(uint32_t offset, uint32_t count) {
    std::atomic_ref<uint32_t>(*reinterpret_cast<uint32_t*>(Buffer() + offset)).store(count, std::memory_order_release);
  }

  platform::ManualClock clock{1000};
  platform::TemporaryRoot root;
  std::unique_ptr<sim::LocalBoard> board;
  EcListener listener;
  sim::DspProgram* dsp = nullptr;
  sim::DmaBuffer dma;
  uint32_t H = 0, P = 0;
};

TEST_F(DspEcAcquisitionTest, FillsTheHalvesAtThePaceWithOneInterruptEach) {
  ASSERT_TRUE(Start(State(5))) << Acquisition().LastError();
  sim::DspEcLayout layout = Acquisition().Layout();
  EXPECT_EQ(layout.positionBytes, 12u);
  EXPECT_EQ(layout.RawBytes(), kRawBytes);
  EXPECT_EQ(layout.CycleBytes(), kCycleBytes);

  Advance(100);
  EXPECT_EQ(Count(0), 0) << "no pace, no cycle";

  Pace(true);
  Acquisition().CatchUp();
  Advance(10);  // 500 cycles a second
  EXPECT_EQ(Count(0), 5);
  EXPECT_EQ(listener.interrupts, 1u);
  Advance(10);
  EXPECT_EQ(Count(16), 5);
  EXPECT_EQ(listener.interrupts, 2u);
  for (uint32_t offset : {2u, 18u}) EXPECT_EQ(Count(offset), 0) << "counts are 16-bit";

  Advance(2);
  EXPECT_EQ(Acquisition().Counters().lost, 1u) << "both halves are the host's";
  EXPECT_TRUE(Acquisition().Counters().overrun);

  Clear(0);
  Advance(4);
  EXPECT_EQ(Count(0), 0) << "a half in progress is not posted";
  Pace(false);
  Advance(sim::DspEcAcquisition::kLatencyMilliseconds);
  EXPECT_EQ(Count(0), 2) << "its oldest cycle waited long enough";
  EXPECT_EQ(listener.interrupts, 3u);
  Advance(100);
  EXPECT_EQ(listener.interrupts, 3u);
  EXPECT_EQ(Acquisition().Counters().cycles, 12u);
}

TEST_F(DspEcAcquisitionTest, CyclesCarryTheModulesPointsAndTheProgramsChannels) {
  // Entry 1 at 26 dB, slot 0 balanced away by an offset vector on channel 0, channel 1 turned
  // by 90 degrees (1.0 as mantissa 16384, shift 14).
  sim::EddyCurrentSettings settings = Module().Settings();
  settings.entryGain[1] = 26;
  Module().Apply(settings);
  sim::EddyCurrentPair unbalance = sim::EddyCurrentModule::Offset(0, false);
  sim::DspEcState state = State(4);
  std::vector<uint32_t> vector(136, 0);
  vector[0] = 1;
  vector[3] = 1;
  vector[4] = 1;  // raw channel 0
  vector[5] = 0;
  vector[134] = static_cast<uint32_t>(int32_t{unbalance.real});
  vector[135] = static_cast<uint32_t>(int32_t{unbalance.imaginary});
  state.offsets[1] = vector;
  state.rotations[{1, 2}] = {1, 2, 1, 0, 0, 16384, 0, 16384, 14, 14, 14, 14};
  // Encoder 2 and the turn marker: the same 12 header bytes, in the order of the producers.
  state.last[dspcode::ec::kDataProducers] = {0x6};
  ASSERT_TRUE(board->Controls().Set("io.encoder1", "-25"));
  int32_t encoder = board->FindModel<sim::Mainboard>()->EncoderPosition(1);
  ASSERT_TRUE(Start(state));
  Pace(true);
  Acquisition().CatchUp();
  Advance(8);
  ASSERT_EQ(Count(0), 4);

  sim::EddyCurrentScene scene = Acquisition().Scene();
  for (uint32_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    const uint8_t* cycle = Buffer() + 32 + c * kCycleBytes;
    EXPECT_EQ(U32(cycle), 0u) << "status word";
    EXPECT_EQ(static_cast<int32_t>(U32(cycle + 4)), encoder);
    EXPECT_NE(encoder, 0);
    EXPECT_EQ(U32(cycle + 8), 0u) << "the first turn";
    const uint8_t* raw = cycle + 12 + 8;
    const uint8_t* channels = cycle + kRawBytes;
    sim::EddyCurrentPoint lift = scene.LiftOff(c);
    // Raw channel 0: lift-off at 20 dB on the slot's unbalance; its channel has the unbalance
    // taken away.
    EXPECT_NEAR(I16(raw), lift.x + unbalance.real, 1);
    EXPECT_NEAR(I16(raw + 2), lift.y + unbalance.imaginary, 1);
    EXPECT_NEAR(I16(channels), lift.x, 1);
    EXPECT_NEAR(I16(channels + 2), lift.y, 1);
    // Raw channel 1: entry 1, 6 dB more; its channel turned a quarter.
    sim::EddyCurrentPair offset = sim::EddyCurrentModule::Offset(1, false);
    double gain = std::pow(10.0, 6.0 / 20);
    EXPECT_NEAR(I16(raw + 4), lift.x * gain + offset.real, 1);
    EXPECT_NEAR(I16(raw + 6), lift.y * gain + offset.imaginary, 1);
    EXPECT_EQ(I16(channels + 4), -I16(raw + 6));
    EXPECT_EQ(I16(channels + 6), I16(raw + 4));
  }
  // The raw channel's points lie on the lift-off line.
  const uint8_t* last = Buffer() + 32 + 3 * kCycleBytes + kRawBytes;
  EXPECT_NEAR(std::atan2(I16(last + 2), I16(last)) * 180 / M_PI, scene.liftoffPhase, 0.5);
}

TEST_F(DspEcAcquisitionTest, PlaysBackTheHalvesTheHostHandsOver) {
  sim::DspEcState state = State(20);
  state.rotations[{1, 1}] = {1, 1, 1, 0, 0, 16384, 0, 16384, 14, 14, 14, 14};
  ASSERT_TRUE(Start(state, true)) << Acquisition().LastError();
  const uint32_t playCountA = 2 * H + 32, playCountB = 2 * H + 48;
  const uint32_t playA = 2 * H + 64, playB = playA + P;
  // 30 stored cycles: halves of 16 and 14, raw channel 0 numbered by the cycle.
  auto write = [&](uint32_t half, uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t* raw = Buffer() + half + i * kRawBytes;
      std::memset(raw, 0, kRawBytes);
      int16_t xy[2] = {static_cast<int16_t>(100 + first + i), static_cast<int16_t>(-7)};
      std::memcpy(raw + 12 + 8, xy, 4);
    }
  };
  auto hand = [&](uint32_t offset, uint32_t count) { HandPlayCount(offset, count); };

  write(playA, 0, 16);
  hand(playCountA, 16);
  Acquisition().CatchUp();
  EXPECT_EQ(PlayCount(playCountA), 0u) << "given back";
  EXPECT_EQ(Count(0), 16);
  EXPECT_EQ(listener.interrupts, 1u);

  write(playB, 16, 14);
  hand(playCountB, 14);
  Acquisition().CatchUp();
  EXPECT_EQ(PlayCount(playCountB), 0u);
  EXPECT_EQ(Count(16), 14);
  EXPECT_EQ(listener.interrupts, 2u);

  // Each played cycle is its raw part as sent, and its channels computed again.
  for (uint32_t i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* cycle = Buffer() + 32 + (i < 16 ? i * kCycleBytes : H + (i - 16) * kCycleBytes);
    EXPECT_EQ(I16(cycle + 20), static_cast<int16_t>(100 + i));
    EXPECT_EQ(I16(cycle + kRawBytes), 7) << "turned a quarter";
    EXPECT_EQ(I16(cycle + kRawBytes + 2), static_cast<int16_t>(100 + i));
  }

  // A half the host still holds: the playback half waits for it.
  write(playA, 30, 3);
  hand(playCountA, 3);
  Acquisition().CatchUp();
  EXPECT_EQ(PlayCount(playCountA), 3u);
  Clear(0);
  Acquisition().CatchUp();
  EXPECT_EQ(PlayCount(playCountA), 0u);
  EXPECT_EQ(Count(0), 3);
  sim::DspEcCounters counters = Acquisition().Counters();
  EXPECT_EQ(counters.playedHalves, 3u);
  EXPECT_EQ(counters.playedCycles, 33u);

  // More cycles than a playback half holds are refused and the half given back.
  hand(playCountB, 17);
  Clear(16);
  Acquisition().CatchUp();
  EXPECT_EQ(PlayCount(playCountB), 0u);
  EXPECT_EQ(Count(16), 0);
  EXPECT_NE(Acquisition().LastError(), "");
}

TEST_F(DspEcAcquisitionTest, FiltersAndOverridesShapeTheirChannels) {
  sim::DspEcState state = State(20);
  // {action, output channel, source kind 1 (raw), source channel, type, its fields}
  state.filters[2] = {1, 2, 1, 0, 2, 0, 4};  // mean of 4, low pass
  state.filters[3] = {1, 3, 1, 1, 2, 1, 4};  // mean of 4, high pass
  state.filters[4] = {1, 4, 1, 2, 4, 2};     // delay of 2
  std::vector<uint32_t> fir(209, 0);
  fir = {1, 5, 1, 3, 1, 1, 2, 16384, 16384};  // two taps of 16384 / 32768 x 1 / 1
  fir.resize(209, 0);
  fir[207] = fir[208] = 1;
  state.filters[5] = fir;
  state.filters[6] = {1, 6, 1, 0, 4, 3};     // a second filter of channel 0 shapes another output
  state.overrides[4] = -5;
  ASSERT_TRUE(Start(state, true)) << Acquisition().LastError();
  // Channels 0 to 4 see X = 10 i on cycle i.
  for (uint32_t i = 0; i < 8; ++i) {
    uint8_t* raw = Buffer() + 2 * H + 64 + i * kRawBytes;
    std::memset(raw, 0, kRawBytes);
    for (uint32_t k = 0; k < 5; ++k) {
      int16_t x = static_cast<int16_t>(10 * i);
      std::memcpy(raw + 20 + 4 * k, &x, 2);
    }
  }
  HandPlayCount(2 * H + 32, 8);
  Acquisition().CatchUp();
  ASSERT_EQ(Count(0), 8);

  struct Case {
    const char* name;
    uint32_t channel;
    int (*x)(int i);
  };
  const Case cases[] = {
      {"mean, low pass", 0, [](int i) { return i < 3 ? 5 * i : 10 * i - 15; }},
      {"mean, high pass", 1, [](int i) { return i < 3 ? 5 * i : 15; }},
      {"delay", 2, [](int i) { return i < 2 ? 0 : 10 * (i - 2); }},
      {"FIR", 3, [](int i) { return i < 1 ? 0 : 10 * i - 5; }},
      {"override", 4, [](int) { return -5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 8; ++i) {
      const uint8_t* entry = Buffer() + 32 + i * kCycleBytes + kRawBytes + 4 * c.channel;
      EXPECT_EQ(I16(entry), c.x(i)) << i;
      EXPECT_EQ(I16(entry + 2), c.channel == 4 ? -5 : 0) << i;
    }
  }
}

TEST_F(DspEcAcquisitionTest, LaysOutTheBlocksTheProgramWasGiven) {
  sim::DspEcState state = State(4, kCycleBytes + 32);
  state.mixes[1] = {1, 1, 1, 1, 1, 0, 1};
  state.mixes[2] = {1, 2, 1, 1, 1, 2, 3};
  state.blocks[1] = {1, 1, 1, 3, 1, 0, 1, 1, 1, 2};
  state.blocks[4] = {1, 1, 4, 1, 1, 5};
  state.areas[{1, 1}] = {1, 1, 1, 1, 1, 6};
  state.alarms[1] = {1, 1, 1};
  sim::DspEcLayout layout = sim::DspEcLayout::From(state);
  EXPECT_EQ(layout.BlockOffset(sim::DspEcLayout::kMix), kCycleBytes);
  EXPECT_EQ(layout.BlockOffset(sim::DspEcLayout::kBlock1), kCycleBytes + 8);
  EXPECT_EQ(layout.BlockOffset(sim::DspEcLayout::kArea), kCycleBytes + 8 + 12);
  EXPECT_EQ(layout.BlockOffset(sim::DspEcLayout::kBlock4), kCycleBytes + 8 + 12 + 4);
  EXPECT_EQ(layout.CycleBytes(), kCycleBytes + 8 + 12 + 4 + 4 + 4);

  // Too many raw channels for the program, or halves outside host memory: nothing starts.
  sim::DspEcState wide = State(4);
  wide.last[dspcode::ec::kDataFormat] = {17, 4};
  EXPECT_FALSE(Start(wide));
  sim::DspEcState nowhere = State(4);
  nowhere.last[dspcode::ec::kDataStorage][2] = 0x00001000;
  EXPECT_FALSE(Start(nowhere));
  EXPECT_FALSE(Acquisition().Running());

  // Block entries repeat the channels they name.
  ASSERT_TRUE(Start(state));
  Pace(true);
  Acquisition().CatchUp();
  Advance(8);
  ASSERT_EQ(Count(0), 4);
  const uint8_t* cycle = Buffer() + 32 + 2 * layout.CycleBytes();
  const uint8_t* channels = cycle + layout.BlockOffset(sim::DspEcLayout::kChannels);
  const uint8_t* block1 = cycle + layout.BlockOffset(sim::DspEcLayout::kBlock1);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(U32(block1 + 4 * i), U32(channels + 4 * i));
  EXPECT_EQ(U32(cycle + layout.BlockOffset(sim::DspEcLayout::kArea)), U32(channels + 4 * 6));
  // Mix 1 takes channel 1 from channel 0, both at the gains it was given: none.
  EXPECT_EQ(U32(cycle + layout.BlockOffset(sim::DspEcLayout::kMix)), 0u);
}

TEST(EddyCurrentScene, LiftOffIsALineAtItsPhase) {
  sim::EddyCurrentScene scene;
  scene.liftoffPhase = 25;
  for (uint64_t cycle = 1; cycle < scene.liftoffPeriod; cycle += 7) {
    SCOPED_TRACE(cycle);
    sim::EddyCurrentPoint p = scene.LiftOff(cycle);
    ASSERT_GT(std::hypot(p.x, p.y), 1);
    double phase = std::atan2(p.y, p.x) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(phase - 25, 180), 0, 1e-9);
    EXPECT_LE(std::hypot(p.x, p.y), scene.liftoff + 1e-9);
  }
}

TEST(EddyCurrentScene, ADefectIsAFigureEightWhosePhaseTurnsWithDepth) {
  struct Case {
    double depth;
    uint32_t frequency;
    double phase;  // degrees
  };
  const Case cases[] = {{0, 100000, 40}, {0.1, 100000, 52}, {0.6, 100000, 112}, {0.6, 400000, 184}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    SCOPED_TRACE(c.frequency);
    sim::EddyCurrentScene scene;
    scene.depth = c.depth;
    EXPECT_NEAR(scene.DefectPhase(c.frequency), c.phase, 1e-9);
    // Along the defect's axis and across it, over its passage under channel 2.
    double axis = c.phase * M_PI / 180;
    uint64_t start = 2 * scene.elementDelay;
    std::vector<double> along, across;
    for (uint32_t i = 0; i < scene.defectLength; ++i) {
      sim::EddyCurrentPoint p = scene.Defect(start + i, 2, c.frequency);
      along.push_back(p.x * std::cos(axis) + p.y * std::sin(axis));
      across.push_back(-p.x * std::sin(axis) + p.y * std::cos(axis));
    }
    size_t half = along.size() / 2, quarter = half / 2;
    // One lobe each way along the axis; each lobe crosses the axis half-way.
    for (size_t i = 0; i < half; ++i) EXPECT_GT(along[i], 0) << i;
    for (size_t i = half; i < along.size(); ++i) EXPECT_LT(along[i], 0) << i;
    EXPECT_GT(across[quarter / 2], 0);
    EXPECT_LT(across[half - quarter / 2 - 1], 0);
    EXPECT_GT(across[half + quarter / 2], 0);
    double peak = *std::max_element(along.begin(), along.end());
    EXPECT_NEAR(peak, scene.defect * (1 - 0.5 * c.depth), scene.defect * 0.01);
    // Nothing before it reaches the channel nor after it has passed.
    EXPECT_EQ(scene.Defect(start - 1, 2, c.frequency).x, 0);
    EXPECT_EQ(scene.Defect(start + scene.defectLength, 2, c.frequency).y, 0);
  }
}

TEST(EddyCurrentScene, NoiseComesFromItsSeed) {
  sim::EddyCurrentScene one, two;
  one.liftoff = one.defect = two.liftoff = two.defect = 0;
  bool differs = false;
  for (uint64_t cycle = 0; cycle < 50; ++cycle) {
    sim::EddyCurrentPoint a = one.Signal(cycle, 3, 100000), b = two.Signal(cycle, 3, 100000);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_LE(std::fabs(a.x), one.noise);
    two.seed = 2;
    differs |= two.Signal(cycle, 3, 100000).x != a.x;
    two.seed = 1;
  }
  EXPECT_TRUE(differs);
}

TEST(EddyCurrentScene, TakesItsSettingsWholeOrNotAtAll) {
  sim::EddyCurrentScene scene;
  std::string error;
  ASSERT_TRUE(scene.Parse("depth=0.5 liftoff_phase=30 seed=7 rate=1000", &error)) << error;
  EXPECT_EQ(scene.depth, 0.5);
  EXPECT_EQ(scene.liftoffPhase, 30);
  EXPECT_EQ(scene.seed, 7u);
  EXPECT_EQ(scene.rate, 1000);
  sim::EddyCurrentScene again;
  ASSERT_TRUE(again.Parse(scene.Text(), &error)) << error;
  EXPECT_EQ(again.Text(), scene.Text());
  for (const char* bad : {"depth=2", "depth=0.1 colour=3", "seed=-1", "seed=1.5", "noise", "rate=abc", "depth=nan"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(scene.Parse(bad, &error));
    EXPECT_EQ(scene.Text(), again.Text());
  }
}

TEST_F(DspEcAcquisitionTest, SceneIsABoardControl) {
  EXPECT_TRUE(board->Controls().Set("ec.scene", "depth=0.3 rate=250"));
  EXPECT_EQ(Acquisition().Scene().depth, 0.3);
  EXPECT_FALSE(board->Controls().Set("ec.scene", "depth=3"));
  EXPECT_NE(board->Controls().Get("ec.scene").value_or("").find("rate=250"), std::string::npos);
  EXPECT_EQ(board->Controls().Get("ec.acquisition").value_or("").rfind("running=0", 0), 0u);
}

}  // namespace
