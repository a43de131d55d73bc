// The phased-array engine against a driver of the test that keeps what each setting wrote and
// answers it to the paired read: the order of the I/O controls, their blocks written out by hand,
// what a refused setting sends, and what the records receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Application/Hostserver/CPaEngine.h"
#include "Application/Hostserver/FamilyEngines.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

using testing::Bytes;
using testing::FakeGeneralIo;
using testing::Le32;
using testing::PutLe32;
using testing::ScriptedDriver;

// Setting writes and the reads that answer them.
constexpr std::pair<DWORD, DWORD> kPairs[] = {
    {0x80020868, 0x80020869}, {0x80020886, 0x80020887}, {0x8002088D, 0x8002088E}, {0x80020862, 0x80020863},
    {0x80020872, 0x80020873}, {0x8002087D, 0x8002087E}, {0x80020876, 0x80020877}, {0x80020860, 0x80020861},
    {0x80020A01, 0x80020A02}, {0x8002088A, 0x8002088C},
};

struct StoringDriver : ScriptedDriver {
  std::map<std::pair<DWORD, uint16_t>, Bytes> stored;
  uint16_t count = 4;
  uint32_t perPulse = 0;
  // A setting kept by its context, answered as written, and answered to its read.
  void Pair(DWORD set, DWORD get) {
    handlers[set] = [this, set](const Bytes& in, uint8_t* answer) {
      stored[{set, static_cast<uint16_t>(in[0] | in[1] << 8)}] = in;
      std::memcpy(answer, in.data(), in.size());
      return true;
    };
    handlers[get] = [this, set](const Bytes& in, uint8_t* answer) {
      const Bytes& block = stored[{set, static_cast<uint16_t>(in[0] | in[1] << 8)}];
      std::memcpy(answer, block.data(), block.size());
      return true;
    };
  }
  StoringDriver() {
    for (auto [set, get] : kPairs) Pair(set, get);
    handlers[0x800E0802] = [this](const Bytes&, uint8_t* answer) {
      answer[0] = static_cast<uint8_t>(count);
      answer[1] = static_cast<uint8_t>(count >> 8);
      return true;
    };
    handlers[0x800E0801] = [this](const Bytes& in, uint8_t*) {
      count = static_cast<uint16_t>(in[0] | in[1] << 8);
      return true;
    };
    handlers[0x80020848] = [](const Bytes&, uint8_t*) { return true; };
    handlers[0x80020889] = [this](const Bytes&, uint8_t* answer) {
      PutLe32(answer + 4, perPulse);  // offset 8 with the status word
      return true;
    };
    handlers[0x80020894] = [](const Bytes& in, uint8_t* answer) {
      std::memcpy(answer, in.data(), 4);
      return true;
    };
    handlers[0x8002087C] = [](const Bytes&, uint8_t*) { return true; };
  }
  Bytes Input(DWORD code) {
    for (const auto& [c, in] : calls)
      if (c == code) return in;
    return {};
  }
};

struct FakeDsp : CServerDsp {
  std::vector<std::pair<char, uint16_t>> calls;
  bool answers = true;
  void SetCScanProcessing(uint16_t context, const ContextBody&) override { calls.emplace_back('S', context); }
  bool RequestCScanProcessing(uint16_t context) override {
    calls.emplace_back('R', context);
    return answers;
  }
  void DefineAlarms(uint16_t context, const ContextBody&) override { calls.emplace_back('A', context); }
  bool RequestAlarmDefine(uint16_t context) override {
    calls.emplace_back('Q', context);
    return answers;
  }
};

// A family whose contexts pace on their data.
struct DataPacedEngine : CPaEngine {
  using CPaEngine::CPaEngine;
  uint8_t RateBlockFlag(uint16_t) override { return 1; }
};

Context SampleContext(uint16_t number) {
  Context context;
  context.number = number;
  context.grow = 1;
  context.enabled = 1;
  ContextBody& body = context.body;
  body.word = 0x01020304;
  body.delay = -5;
  body.range = 1200;
  body.bytesA = {1, 2, 3, 4};
  body.gain = 0x0456;
  body.bytesB = {5, 6, 7, 8, 9, 10, 11, 12};
  body.offset = 77;
  body.bytesC = {13, 14, 15, 16};
  for (uint8_t g = 0; g < 9; ++g)
    body.gates[g] = {g, static_cast<uint8_t>(g + 1), 2, 3, 100u * g, 50u + g, static_cast<uint8_t>(60 + g), 1};
  body.filter = 3;
  body.rectifier = 2;
  body.curveValue = 0x0321;
  body.bytesD = {9, 0, 0, 0, 0};
  Curve256 curve;
  curve.count = 3;
  curve.points[0] = 10;
  curve.points[1] = -4;
  curve.points[2] = 30;
  context.curve.items = {curve};
  return context;
}

// The C-scan processing set-up and the rate check after it, when the rate stands.
const std::vector<DWORD> kCScanSetup = {0x80020887, 0x80020A01, 0x80020A02, 0x80020861, 0x80020860,
                                        0x80020861, 0x800E0802, 0x80020848, 0x80020889};

std::vector<DWORD> WriteSequence() {
  std::vector<DWORD> codes = {0x800E0802, 0x80020868};
  codes.insert(codes.end(), kCScanSetup.begin(), kCScanSetup.end());
  for (DWORD c : {0x80020886, 0x8002088D, 0x80020848, 0x80020862, 0x80020872, 0x8002087D, 0x8002087E})
    codes.push_back(c);
  codes.insert(codes.end(), kCScanSetup.begin(), kCScanSetup.end());
  for (DWORD c : {0x80020848, 0x80020887, 0x80020876, 0x8002088A, 0x800E0802, 0x80020848, 0x80020889})
    codes.push_back(c);
  return codes;
}

struct PaEngine : ::testing::Test {
  StoringDriver driver;
  FakeGeneralIo io;
  FakeDsp dsp;
  CPaEngine engine{driver, io, dsp, 0};
};

TEST_F(PaEngine, InitializeReadsTheModuleAndEnablesIt) {
  driver.handlers[0x8002085D] = [](const Bytes& in, uint8_t* answer) {
    answer[0] = 0x5A;
    answer[336 + 1120 + 467] = 0xA5;
    answer[336 + 1120 + 468] = 0xEE;  // past the three blocks
    return in.empty();
  };
  driver.handlers[0x80020902] = [](const Bytes&, uint8_t*) { return true; };
  EXPECT_EQ(engine.Initialize(nullptr), 0);
  EXPECT_EQ(driver.Codes(), (std::vector<DWORD>{0x8002085D, 0x80020902}));
  EXPECT_EQ(driver.Input(0x80020902), (Bytes{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<uint8_t>& information = engine.GetModuleInformation();
  ASSERT_EQ(information.size(), 1924u);
  EXPECT_EQ(information.front(), 0x5A);
  EXPECT_EQ(information.back(), 0xA5);
  // Without the driver's answer the information is all zero.
  driver.handlers.erase(0x8002085D);
  EXPECT_EQ(engine.Initialize(nullptr), 1);
  EXPECT_EQ(engine.GetModuleInformation(), std::vector<uint8_t>(1924, 0));
  // No controller: nothing to start or stop.
  EXPECT_EQ(engine.StartAcquisition(), 1);
  EXPECT_EQ(engine.StopAcquisition(), 1);
}

TEST_F(PaEngine, ConnectCountsAndSetsOneContext) {
  driver.count = 7;
  EXPECT_EQ(engine.Connect(), 0);
  EXPECT_EQ(engine.GetConfigurationCounter(), 1u);
  EXPECT_EQ(driver.Codes(), std::vector<DWORD>{0x800E0801});
  EXPECT_EQ(driver.Input(0x800E0801), (Bytes{1, 0}));
  driver.handlers.erase(0x800E0801);
  EXPECT_EQ(engine.Connect(), 1);
}

TEST_F(PaEngine, ContextCountCheck) {
  struct Case {
    uint16_t count, number;
    uint8_t grow;
    int setTo;  // -1: nothing sent
  } cases[] = {
      {4, 4, 1, 5}, {4, 9, 1, 10}, {4, 3, 1, -1}, {4, 2, 0, 2}, {4, 4, 0, -1}, {4, 6, 0, -1}, {0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    StoringDriver d;
    d.count = c.count;
    CPaEngine e(d, io, dsp, 0);
    OneContext record;
    record.context.number = c.number;
    record.context.grow = c.grow;
    record.context.enabled = 0;  // the write ends after the check
    EXPECT_EQ(e.ApplyContext(record), 0) << c.count << " " << c.number;
    std::vector<DWORD> expected = {0x800E0802};
    if (c.setTo >= 0) expected.push_back(0x800E0801);
    expected.push_back(0x800E0802);  // the version block's context count
    EXPECT_EQ(d.Codes(), expected) << c.count << " " << c.number;
    if (c.setTo >= 0) {
      EXPECT_EQ(d.Input(0x800E0801), (Bytes{static_cast<uint8_t>(c.setTo), 0}));
    }
  }
}

TEST_F(PaEngine, WriteSequenceAndItsBlocks) {
  OneContext record;
  record.context = SampleContext(2);
  EXPECT_EQ(engine.ApplyContext(record), 0);
  EXPECT_FALSE(record.error);
  std::vector<DWORD> expected = WriteSequence();
  expected.push_back(0x800E0802);  // version block
  EXPECT_EQ(driver.Codes(), expected);
  EXPECT_EQ(dsp.calls, (std::vector<std::pair<char, uint16_t>>{{'S', 2}, {'R', 2}, {'S', 2}, {'R', 2}, {'A', 2}}));
  EXPECT_EQ(driver.Input(0x80020868), (Bytes{2, 0, 2, 0, 2, 0}));
  EXPECT_EQ(driver.Input(0x80020886),
            (Bytes{2, 0, 2, 0, 0xFB, 0xFF, 0xB0, 0x04, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 77, 0, 13, 14, 15, 16, 0,
                   0}));
  EXPECT_EQ(driver.Input(0x8002088D), (Bytes{2, 0, 2, 0, 0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(driver.Input(0x80020862), (Bytes{2, 0, 2, 0, 9, 0}));
  EXPECT_EQ(driver.Input(0x80020872), (Bytes{2, 0, 2, 0, 0x21, 0x03}));
  EXPECT_EQ(driver.Input(0x8002087D), (Bytes{2, 0, 2, 0, 3, 0}));
  EXPECT_EQ(driver.Input(0x8002087E), (Bytes{2, 0}));
  EXPECT_EQ(driver.Input(0x80020876), (Bytes{2, 0, 2, 0, 4, 3, 2, 1, 0x56, 0x04, 0, 0}));
  // Gate 3 of the gate block and of the gate-mode block.
  const Bytes gate = driver.Input(0x80020860);
  ASSERT_EQ(gate.size(), 4u + 9 * 12);
  EXPECT_EQ(Bytes(gate.begin() + 40, gate.begin() + 52), (Bytes{44, 1, 0, 0, 53, 0, 0, 0, 63, 1, 0, 0}));
  const Bytes modes = driver.Input(0x80020A01);
  ASSERT_EQ(modes.size(), 4u + 9 * 4);
  EXPECT_EQ(Bytes(modes.begin() + 16, modes.begin() + 20), (Bytes{3, 4, 2, 3}));
  // The curve: the negative point is written as 0, in the block and in the record.
  const Bytes curve = driver.Input(0x8002088A);
  ASSERT_EQ(curve.size(), 528u);
  EXPECT_EQ(Bytes(curve.begin(), curve.begin() + 18), (Bytes{2, 0, 2, 0, 1, 0, 0, 1, 3, 0, 10, 0, 0, 0, 30, 0, 0, 0}));
  EXPECT_EQ(record.context.curve.items[0].points[1], 0);
  EXPECT_TRUE(engine.CurvePending());
  EXPECT_EQ(record.version.word, 1u);
  EXPECT_EQ(record.version.first, 4u);
}

TEST_F(PaEngine, RefusedSettingSendsItsReadAndGoesOn) {
  struct Case {
    DWORD refused, read;
    size_t readInput;  // bytes of the read's input
  } cases[] = {
      {0x80020868, 0x80020869, 2}, {0x80020886, 0x80020887, 2}, {0x80020862, 0x80020863, 2},
      {0x80020876, 0x80020877, 2}, {0x8002088D, 0x8002088E, 16}, {0x8002088A, 0x8002088C, 2},
  };
  for (const Case& c : cases) {
    StoringDriver d;
    const ScriptedDriver::Handler original = d.handlers[c.refused];
    d.handlers[c.refused] = [](const Bytes&, uint8_t*) { return false; };
    CPaEngine e(d, io, dsp, 0);
    OneContext record;
    record.context = SampleContext(1);
    EXPECT_EQ(e.ApplyContext(record), 1) << std::hex << c.refused;
    EXPECT_TRUE(record.error) << std::hex << c.refused;
    EXPECT_TRUE(e.Failed());
    const std::vector<DWORD> codes = d.Codes();
    bool followed = false;
    for (size_t i = 0; i + 1 < codes.size(); ++i)
      if (codes[i] == c.refused) followed = codes[i + 1] == c.read && d.calls[i + 1].second.size() == c.readInput;
    EXPECT_TRUE(followed) << std::hex << c.refused;
    // The sequence went on to its final rate check.
    EXPECT_EQ(codes[codes.size() - 2], 0x80020889u) << std::hex << c.refused;
    // The flag stays for later writes that work.
    d.handlers[c.refused] = original;
    OneContext again;
    again.context = SampleContext(1);
    e.ApplyContext(again);
    EXPECT_TRUE(again.error);
  }
}

TEST_F(PaEngine, CurveSettingFallsBackToItsRead) {
  // Refused write: the read's value comes back; refused read too: 0.
  driver.stored[{0x80020872, 1}] = {1, 0, 1, 0, 0x40, 0x00};
  driver.handlers[0x80020872] = [](const Bytes&, uint8_t*) { return false; };
  OneContext record;
  record.context = SampleContext(1);
  EXPECT_EQ(engine.ApplyContext(record), 1);
  EXPECT_EQ(record.context.body.curveValue, 0x40);
  driver.handlers.erase(0x80020873);
  record.context = SampleContext(1);
  EXPECT_EQ(engine.ApplyContext(record), 1);
  EXPECT_EQ(record.context.body.curveValue, 0);
}

TEST_F(PaEngine, DataPacedRateBlock) {
  // b = 200000 bytes a pulse: 1,500,000 / b = 7.5 (75 tenths); on platform class 1, 10.5 (105);
  // with b = 50000 the data allows 30 pulses a second and the block keeps 200.
  struct Case {
    int platformClass;
    uint32_t perPulse;
    uint32_t tenths;
  } cases[] = {{0, 200000, 75}, {1, 200000, 105}, {0, 50000, 200}, {1, 2100000, 10}};
  for (const Case& c : cases) {
    StoringDriver d;
    d.perPulse = c.perPulse;
    DataPacedEngine e(d, io, dsp, c.platformClass);
    OneContext record;
    record.context = SampleContext(0);
    e.ApplyContext(record);
    const Bytes block = d.Input(0x8002088D);
    ASSERT_EQ(block.size(), 16u);
    EXPECT_EQ(Le32(&block[8]), c.tenths) << c.perPulse;
    EXPECT_EQ(block[12], 1);
    EXPECT_EQ(block[13], 0);
  }
}

TEST_F(PaEngine, ReadSequenceAnswersWhatWasWritten) {
  ContextArray written;
  written.contexts.items = {SampleContext(0), SampleContext(3)};
  EXPECT_EQ(engine.ApplyContexts(written), 0);
  EXPECT_EQ(engine.GetConfigurationCounter(), 1u);
  driver.calls.clear();
  dsp.calls.clear();
  ContextArray read;
  read.read = true;
  read.contexts.items.resize(2);
  read.contexts.items[0].number = 0;
  read.contexts.items[1].number = 3;
  EXPECT_EQ(engine.ApplyContexts(read), 0);
  EXPECT_EQ(engine.GetConfigurationCounter(), 1u);  // a read changes nothing
  const std::vector<DWORD> one = {0x80020887, 0x80020869, 0x8002088E, 0x80020848, 0x80020863, 0x80020877,
                                  0x80020873, 0x8002087E, 0x80020861, 0x80020A02, 0x8002088C, 0x800E0802};
  std::vector<DWORD> expected = one;
  expected.insert(expected.end(), one.begin(), one.end());
  expected.push_back(0x800E0802);
  EXPECT_EQ(driver.Codes(), expected);
  EXPECT_EQ(dsp.calls, (std::vector<std::pair<char, uint16_t>>{{'R', 0}, {'Q', 0}, {'R', 3}, {'Q', 3}}));
  for (size_t i = 0; i < 2; ++i) {
    Context wrote = written.contexts.items[i];
    const Context& got = read.contexts.items[i];
    EXPECT_EQ(got.body, wrote.body) << i;
    ASSERT_EQ(got.curve.items.size(), 1u);
    EXPECT_EQ(got.curve.items[0], wrote.curve.items[0]) << i;
  }
  // A DSP that does not answer fails the read.
  dsp.answers = false;
  EXPECT_EQ(engine.ApplyContexts(read), 1);
}

TEST_F(PaEngine, General) {
  io.pace = 0.4;
  GeneralConfig record;
  record.general.rate = 250;
  record.general.hookValue = 6;
  record.general.flag = true;
  record.general.bytes = {1, 2, 3, 4, 5, 6, 7};
  record.moreBytes = {1, 1, 1, 1};
  record.shortA = 9;
  record.shortB = 8;
  EXPECT_EQ(engine.ApplyGeneral(record), 0);
  EXPECT_EQ(driver.Input(0x80020894), (Bytes{0x90, 0xD0, 0x03, 0}));  // 250,000 millihertz
  GeneralConfig expected = record;
  expected.general.counter = 1;
  expected.general.rate = 1;  // 0.4 Hz in force
  expected.general.boardKind = 2;
  expected.general.version = 4;
  expected.general.flag = false;
  expected.general.bytes = {};
  expected.moreBytes = {};
  expected.shortA = 0;
  expected.general.status = record.general.status;
  EXPECT_EQ(record, expected);
  EXPECT_EQ(record.general.status.configCounter, 1u);
  EXPECT_EQ(record.general.status.rate, 1);

  // A read sets no rate and counts nothing; a refused rate fails the write.
  driver.calls.clear();
  io.pace = 812.9;
  record.general.read = true;
  EXPECT_EQ(engine.ApplyGeneral(record), 0);
  EXPECT_TRUE(driver.Input(0x80020894).empty());
  EXPECT_EQ(record.general.counter, 1u);
  EXPECT_EQ(record.general.rate, 812);
  driver.handlers.erase(0x80020894);
  record.general.read = false;
  EXPECT_EQ(engine.ApplyGeneral(record), 1);
  EXPECT_EQ(record.general.counter, 2u);
}

TEST_F(PaEngine, DigitalOutputs) {
  // Four outputs; output 5, beyond them, is on and stays so.
  Bytes state(104, 0);
  state[0] = 1;
  state[20] = 1;
  driver.handlers[0x800E089B] = [&](const Bytes& in, uint8_t* answer) {
    std::memcpy(answer, state.data(), state.size());
    return in.empty();
  };
  driver.handlers[0x800E089C] = [&](const Bytes& in, uint8_t* answer) {
    state = in;
    std::memcpy(answer, in.data(), in.size());
    return true;
  };
  uint32_t mask = 0x6;
  EXPECT_EQ(engine.SetDigitalOutputs(mask), 0);
  Bytes expected(104, 0);
  expected[4] = expected[8] = expected[20] = 1;
  EXPECT_EQ(driver.Input(0x800E089C), expected);
  EXPECT_EQ(mask, 0x26u);
  // A refused write answers the state that stands.
  driver.handlers[0x800E089C] = [](const Bytes&, uint8_t*) { return false; };
  mask = 0x1;
  EXPECT_EQ(engine.SetDigitalOutputs(mask), 1);
  EXPECT_EQ(mask, 0x26u);
  driver.handlers.erase(0x800E089B);
  EXPECT_EQ(engine.SetDigitalOutputs(mask), 1);
}

TEST_F(PaEngine, ResetEncodersResetsTheFlaggedOfTheFirstTwo) {
  struct Case {
    std::array<bool, 6> flags;
    std::vector<std::pair<int, int>> resets;
  } cases[] = {
      {{true, false, true, true, false, false}, {{0, 0}}},
      {{false, true, false, false, false, false}, {{1, 0}}},
      {{true, true, false, false, false, false}, {{0, 0}, {1, 0}}},
      {{false, false, true, true, true, true}, {}},
  };
  for (const Case& c : cases) {
    io.resets.clear();
    EncoderResetFlags record;
    record.flags = c.flags;
    EXPECT_EQ(engine.ResetEncoders(record), 0);
    EXPECT_EQ(io.resets, c.resets);
  }
}

TEST_F(PaEngine, GatesOfOneContext) {
  ChannelBlock record;
  record.context = 3;
  const Context sample = SampleContext(3);
  record.gates.items.assign(sample.body.gates.begin(), sample.body.gates.begin() + 2);
  EXPECT_EQ(engine.ApplyGates(record), 0);
  std::vector<DWORD> expected = kCScanSetup;
  for (DWORD c : {0x80020887, 0x80020861, 0x80020A02, 0x800E0802}) expected.push_back(c);
  EXPECT_EQ(driver.Codes(), expected);
  EXPECT_EQ(dsp.calls, (std::vector<std::pair<char, uint16_t>>{{'S', 3}, {'R', 3}, {'R', 3}}));
  // Gate 1 as written and as read back.
  const Bytes gate = driver.Input(0x80020860);
  EXPECT_EQ(Bytes(gate.begin() + 16, gate.begin() + 28), (Bytes{100, 0, 0, 0, 51, 0, 0, 0, 61, 1, 0, 0}));
  ASSERT_EQ(record.gates.items.size(), 2u);
  EXPECT_EQ(record.gates.items[1], sample.body.gates[1]);
  driver.handlers.erase(0x80020861);
  EXPECT_EQ(engine.ApplyGates(record), 1);
}

TEST_F(PaEngine, CurvesPointsThenSetting) {
  CurveList list;
  for (uint8_t c : {1, 5}) {
    CurveSetting curve;
    curve.context = c;
    curve.value = static_cast<u16>(0x100 + c);
    curve.curve.count = 2;
    curve.curve.points[0] = static_cast<i16>(-c);
    curve.curve.points[1] = 700;
    list.curves.items.push_back(curve);
  }
  EXPECT_EQ(engine.ApplyCurveList(list), 0);
  EXPECT_EQ(driver.Codes(), (std::vector<DWORD>{0x8002088A, 0x80020872, 0x8002088A, 0x80020872, 0x800E0802}));
  const Bytes points = driver.stored[{0x8002088A, 5}];
  EXPECT_EQ(Bytes(points.begin(), points.begin() + 14), (Bytes{5, 0, 5, 0, 1, 0, 0, 1, 2, 0, 0, 0, 0xBC, 0x02}));
  const Bytes setting = driver.stored[{0x80020872, 5}];
  EXPECT_EQ(setting, (Bytes{5, 0, 5, 0, 0x05, 0x01}));
  EXPECT_EQ(list.curves.items[1].curve.points[0], 0);
  EXPECT_TRUE(engine.CurvePending());
  // A refused curve fails the list; the setting is still sent.
  driver.handlers[0x8002088A] = [](const Bytes&, uint8_t*) { return false; };
  driver.calls.clear();
  CurveSetting one = list.curves.items[0];
  EXPECT_EQ(engine.ApplyCurve(one), 1);
  EXPECT_EQ(driver.Codes(), (std::vector<DWORD>{0x8002088A, 0x8002088C, 0x80020872}));
  EXPECT_TRUE(engine.Failed());
}

// The version record of the server's description, field by field; built once, while the state,
// the context count and the temperature follow each call.
TEST_F(PaEngine, VersionRecordBuiltOnceThenRefreshed) {
  driver.handlers[0x8002085D] = [](const Bytes&, uint8_t* answer) {
    answer[16] = 0x02;  // the module record's board count
    answer[17] = 0x01;
    return true;
  };
  driver.handlers[0x80020902] = [](const Bytes&, uint8_t*) { return true; };
  ASSERT_EQ(engine.Initialize(nullptr), 0);
  uint16_t tenths = 312;
  engine.SetIdentity({{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xE5}, 2, 4, 117, [&] { return tenths; }});
  driver.count = 6;
  VersionInfo version;
  EXPECT_EQ(engine.GetVersion(version), 0);

  VersionInfo expected;
  expected.kind = 2;  // the phased-array board kind, as in the general set-up
  std::memcpy(expected.name.data(), "v1 B3.8 PA", 10);
  expected.state = 1;  // no acquisition running
  expected.second = 1;
  expected.contexts = 6;
  expected.moduleField = 0x0102;
  expected.byteA = 1;
  expected.flagB = true;
  expected.memory = 0x40000;
  std::memcpy(expected.address.data(), "001A2B3C4DE5", 12);
  expected.memoryB = 0x400000;
  std::memcpy(expected.cpu.data(), "GEODE", 5);
  std::memcpy(expected.system.data(), "CE", 2);
  expected.version = {2, 4, 'B', 17};
  std::memcpy(expected.buildDate.data(), "Mar  1 2007 13:58:00", 20);
  expected.bytes = {2, 7, 5};
  expected.wordD = 0x1FF4;
  expected.wordE = 0x27FFEC;
  expected.wordF = 0x1F;
  expected.temperature = 312;
  EXPECT_EQ(version, expected);

  // Later calls copy the first build; only the state, the count and the temperature are new.
  engine.SetIdentity({{1, 2, 3, 4, 5, 6}, 9, 9, 9, [&] { return tenths; }});
  driver.count = 2;
  tenths = 287;
  EXPECT_EQ(engine.GetVersion(version), 0);
  expected.contexts = 2;
  expected.temperature = 287;
  EXPECT_EQ(version, expected);
  driver.handlers.erase(0x800E0802);
  EXPECT_EQ(engine.GetVersion(version), 1);
}

// The release letter and number from the program version's third number.
TEST(PaEngineVersion, ReleaseFromTheThirdNumber) {
  const struct {
    uint16_t build;
    char letter;
    uint8_t number;
  } cases[] = {{0, 'D', 0}, {99, 'D', 99}, {100, 'B', 0}, {199, 'B', 99}, {200, 'R', 0}, {260, 'R', 60}, {500, 'R', 44}};
  for (const auto& c : cases) {
    StoringDriver driver;
    FakeGeneralIo io;
    FakeDsp dsp;
    CPaEngine engine(driver, io, dsp, 0);
    engine.SetIdentity({{}, 1, 0, c.build, nullptr});
    VersionInfo version;
    engine.GetVersion(version);
    EXPECT_EQ(version.version[2], static_cast<uint8_t>(c.letter)) << c.build;
    EXPECT_EQ(version.version[3], c.number) << c.build;
    EXPECT_EQ(version.temperature, 0) << "no temperature source";
    EXPECT_EQ(std::string(version.address.data()), "000000000000");
  }
}

// Each family's details of the version record: the board kind its general set-up answers, and its
// tag after the name; the 32-channel family has the other phased-array family's.
TEST(PaEngineVersion, EachFamilyAddsItsBoardKindAndTag) {
  StoringDriver driver;
  FakeGeneralIo io;
  FakeDsp dsp;
  CPaEngine pa(driver, io, dsp, 0);
  CPa32Engine pa32(driver, io, dsp, 0);
  CUtEngine conventional(driver, io, dsp, 0);
  const struct {
    CPaEngine* engine;
    int kind;
    const char* name;
  } cases[] = {{&pa, 2, "v1 B3.8 PA"}, {&pa32, 2, "v1 B3.8 PA"}, {&conventional, 1, "v1 B3.8 UT"}};
  for (const auto& c : cases) {
    VersionInfo version;
    c.engine->GetVersion(version);
    EXPECT_EQ(version.kind, c.kind) << c.name;
    EXPECT_STREQ(version.name.data(), c.name);
    // The details come with the first build only.
    c.engine->GetVersion(version);
    EXPECT_STREQ(version.name.data(), c.name);
  }
}

// Through the request handler's view of an engine: the law selection and the error level.
TEST_F(PaEngine, LawSelectionAndErrorLevel) {
  CAcquisitionEngine& base = engine;
  driver.handlers[0x800A08A7] = [](const Bytes&, uint8_t*) { return true; };
  LawIndex law;
  law.law = 0x0123;
  EXPECT_EQ(base.SelectLaw(law), 0);
  EXPECT_EQ(driver.Codes(), std::vector<DWORD>{0x800A08A7});
  EXPECT_EQ(driver.Input(0x800A08A7), (Bytes{0x23, 0x01}));
  driver.handlers.erase(0x800A08A7);
  EXPECT_EQ(base.SelectLaw(law), 1);
  EXPECT_EQ(base.GetErrorLevel(), 0);
  driver.errorLevel = 2;
  EXPECT_EQ(base.GetErrorLevel(), 2);
}

// The conventional family's driver: its pulser and receiver settings besides the common ones.
struct UtDriver : StoringDriver {
  Bytes receiverModes = Bytes(8, 0);
  uint8_t voltage = 0;
  UtDriver() {
    Pair(0x8002085A, 0x80020A00);  // filter
    Pair(0x80020878, 0x80020879);  // pulser and receiver connectors
    Pair(0x80020864, 0x80020865);  // pulse width
    handlers[0x80020849] = [this](const Bytes& in, uint8_t* answer) {
      receiverModes = in;
      std::memcpy(answer, in.data(), in.size());
      return in.size() == 8;
    };
    handlers[0x8002084A] = [this](const Bytes&, uint8_t* answer) {
      std::memcpy(answer, receiverModes.data(), receiverModes.size());
      return true;
    };
    handlers[0x80020845] = [this](const Bytes& in, uint8_t* answer) {
      if (in.size() != 1 || (in[0] != 0 && in[0] != 1 && in[0] != 3 && in[0] != 7)) return false;
      voltage = answer[0] = in[0];
      return true;
    };
    handlers[0x80020846] = [this](const Bytes&, uint8_t* answer) {
      answer[0] = voltage;
      return true;
    };
  }
};

struct UtEngine : ::testing::Test {
  UtDriver driver;
  FakeGeneralIo io;
  FakeDsp dsp;
  CUtEngine engine{driver, io, dsp, 0};
  static Context UtContext(uint16_t number) {
    Context context = SampleContext(number);
    // Pulser on connector 1, receiver on 3; 150 ns; filter kind 1, type 4; receiver modes 5-12.
    context.body.channels = {ChannelWord{0x0301, 5, 6}, ChannelWord{150, 7, 8}, ChannelWord{1, 9, 10},
                             ChannelWord{4, 11, 12}};
    return context;
  }
};

TEST_F(UtEngine, ContextWriteAddsThePulserAndReceiverSettings) {
  OneContext record;
  record.context = UtContext(2);
  EXPECT_EQ(engine.ApplyContext(record), 0);
  std::vector<DWORD> expected = WriteSequence();
  auto after = [&expected](DWORD code, std::initializer_list<DWORD> added) {
    const auto at = std::find(expected.begin(), expected.end(), code);
    ASSERT_NE(at, expected.end()) << std::hex << code;
    expected.insert(at + 1, added);
  };
  after(0x80020862, {0x80020849});              // averaging, then the receiver modes
  after(0x80020872, {0x8002085A});              // the curve setting, then the filter
  after(0x8002087E, {0x80020878, 0x80020864});  // smoothing, then the connectors and the pulse width
  expected.push_back(0x800E0802);
  EXPECT_EQ(driver.Codes(), expected);
  EXPECT_EQ(driver.Input(0x80020849), (Bytes{5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(driver.Input(0x8002085A), (Bytes{2, 0, 2, 0, 1, 0, 4, 0}));
  EXPECT_EQ(driver.Input(0x80020878), (Bytes{2, 0, 2, 0, 1, 3}));
  EXPECT_EQ(driver.Input(0x80020864), (Bytes{2, 0, 2, 0, 150, 0}));
  EXPECT_FALSE(record.error);

  // Read back: the common reads, then the filter, connectors, width and receiver modes.
  driver.calls.clear();
  OneContext read;
  read.read = true;
  read.context.number = 2;
  EXPECT_EQ(engine.ApplyContext(read), 0);
  const std::vector<DWORD> codes = driver.Codes();
  const auto gain = std::find(codes.begin(), codes.end(), 0x80020873);
  ASSERT_LE(gain + 5, codes.end());
  EXPECT_EQ(std::vector<DWORD>(gain + 1, gain + 5), (std::vector<DWORD>{0x80020A00, 0x80020879, 0x80020865, 0x8002084A}));
  EXPECT_EQ(read.context.body.channels, record.context.body.channels);

  // A refused pulse width sets the failure flag and sends its read.
  driver.handlers[0x80020864] = [](const Bytes&, uint8_t*) { return false; };
  driver.calls.clear();
  EXPECT_EQ(engine.ApplyContext(record), 1);
  EXPECT_TRUE(record.error);
  const std::vector<DWORD> refused = driver.Codes();
  const auto width = std::find(refused.begin(), refused.end(), 0x80020864);
  ASSERT_NE(width, refused.end());
  EXPECT_EQ(*(width + 1), 0x80020865u);
}

TEST_F(UtEngine, GeneralSetUpCarriesThePulserVoltage) {
  GeneralConfig record;
  record.general.rate = 100;
  record.general.hookValue = 3;
  EXPECT_EQ(engine.ApplyGeneral(record), 0);
  EXPECT_EQ(driver.Input(0x80020845), (Bytes{3}));
  EXPECT_EQ(record.general.hookValue, 3);
  EXPECT_EQ(record.general.boardKind, 1);
  // The voltage is sent before the rate.
  const std::vector<DWORD> codes = driver.Codes();
  EXPECT_LT(std::find(codes.begin(), codes.end(), 0x80020845), std::find(codes.begin(), codes.end(), 0x80020894));

  // A read answers the voltage in force.
  GeneralConfig read;
  read.general.read = true;
  read.general.hookValue = 0;
  EXPECT_EQ(engine.ApplyGeneral(read), 0);
  EXPECT_EQ(read.general.hookValue, 3);

  // A voltage the module does not have ends the write before the rate.
  driver.calls.clear();
  record.general.hookValue = 2;
  EXPECT_EQ(engine.ApplyGeneral(record), 1);
  EXPECT_EQ(driver.Codes(), std::vector<DWORD>{0x80020845});
}

}  // namespace
}  // namespace hostserver
