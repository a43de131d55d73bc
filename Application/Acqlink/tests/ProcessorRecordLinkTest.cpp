/*
 * Joins a fake DSP engine to the real C-scan and A-scan processors through the two link objects,
 * and checks that both sides agree on how a record is read and where its data lies. The fixture
 * builds records mainly with the processor's own setters, sends them through Transfer, confirms
 * the count with Taken and then reads the stored cell back. The layout test instead leaves the
 * sizing to Setup and Start and compares storage addresses. The gate reference test needs no
 * engine, being a table over one function.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Signalworks/Hdata.h"
#include "Platform/Mfc/Array.h"

namespace {

using Processor = CCScanDataProcessorUltrasound;
using Record = std::array<BYTE, 36>;

// The engine on a one-cell patch keeping the largest amplitude of gate A, its records read and
// judged by a real C-scan processor.
class ProcessorRecordLink : public testing::Test {
 protected:
  // The processor is sized by hand to match Record: 12 bytes for each of 3 gates make the 36
  // bytes. The compression type has to be in the settings before Setup reads them.
  ProcessorRecordLink() {
    cscans.SetDataPercentLimit(100);
    cscans.SetCScanRAWDataGateDataSize(12);
    cscans.SetCScanRAWDataGateQuantity(3);
    cscans.SetDataArrayDimensions(1, 1);
    CDWordArray contexts;
    contexts.Add(1);
    cscans.SetContextQuantities(contexts);
    UTSettings settings = acq_test::OneContextGroups(1, 1, 1);
    settings.groups[0].compressionType = acq::eCompressionAmplitude;
    engine->Setup(settings);
  }
  ~ProcessorRecordLink() override { engine.reset(); }

  // A record is nine words, three to a gate, and a gate's third word lies at gate * 3 + 2: a gate
  // numbered 1 uses word 5. Detection is set alike on the three gates, the amplitude on gate A
  // alone.
  Record Made(LONG amplitude, bool detection, bool alarm0) {
    Record record{};
    auto* words = reinterpret_cast<DWORD*>(record.data());
    for (auto gate : {Processor::eGateI, Processor::eGateA, Processor::eGateB}) {
      // Plain assignment wipes the word, so it must come before the setters that add to the
      // record.
      words[gate * 3 + 2] = 1u << 24;  // data present
      cscans.SetThresholdPresent(words, gate, detection);
    }
    cscans.SetAmplitudeToDataPointer(words, Processor::eGateA, amplitude);
    // Alarm output 0 is read from bit 26 of word 2; it is ORed in so that the word's other bits
    // survive.
    if (alarm0) words[2] |= 1u << 26;
    return record;
  }

  LONG StoredAmplitude(Processor::ECScanDataState& state) {
    HDATA handle{};
    cscans.SetCurrentPosition(0, 0, 0, 0, handle);
    LONG amplitude = 0;
    cscans.GetAmplitude(handle, Processor::eGateA, state, amplitude);
    cscans.CloseHDATA(handle);
    return amplitude;
  }

  // Declared in order of use: the links refer to the processors and the engine to the links.
  // Destruction runs the other way, so the engine goes before what it points to.
  Processor cscans;
  CAScanDataProcessorUltrasound ascans;
  CProcessorDataLink data{cscans};
  CProcessorRecordLink records{cscans, &ascans};
  std::unique_ptr<acq_test::FakeDspEngine> engine = std::make_unique<acq_test::FakeDspEngine>(&data, &records);
};

// The steps share one cell, so each expected value rests on the steps before it. The 9000 record
// exceeds the stored 6000 and is still declined, which shows that amplitude alone does not decide.
TEST_F(ProcessorRecordLink, AmplitudeCompressionJudgesTheProcessorsRecords) {
  ASSERT_EQ(engine->Start(true), 1);
  struct Step {
    const char* name;
    LONG amplitude;
    bool detection;
    LONG stored;
  };
  const Step steps[] = {
      {"a first detection replaces the empty cell", 6000, true, 6000},
      {"a lower detection is declined", 4000, true, 6000},
      {"a record without detection is declined", 9000, false, 6000},
      {"a higher detection replaces it", 7000, true, 7000},
  };
  unsigned long quantity = 0;
  for (const Step& step : steps) {
    const Record record = Made(step.amplitude, step.detection, false);
    acq_test::ContextData cycle;
    cycle.record = record.data();
    engine->Transfer({{cycle}});
    ASSERT_TRUE(engine->Taken(++quantity)) << step.name;
    // Starts as eNoData, so eDetection has to come from the stored cell. The tolerance of 20 is
    // about one storage step: 10000 / 511 is 19.6.
    Processor::ECScanDataState state = Processor::eNoData;
    // Amplitudes are hundredths of a percent, stored on 9 bits.
    EXPECT_NEAR(StoredAmplitude(state), step.stored, 20) << step.name;
    EXPECT_EQ(state, Processor::eDetection) << step.name;
  }
}

TEST_F(ProcessorRecordLink, AlarmOutputsAndThicknessAreReadFromTheRecord) {
  const Record on = Made(5000, true, true), off = Made(5000, true, false);
  bool state = false;
  ASSERT_TRUE(records.AlarmOutputState(on.data(), 0, state));
  EXPECT_TRUE(state);
  ASSERT_TRUE(records.AlarmOutputState(off.data(), 0, state));
  EXPECT_FALSE(state);
  EXPECT_FALSE(records.AlarmOutputState(on.data(), 16, state)) << "only 16 outputs";
  int dataState = 0;
  long amplitude = 0;
  records.Amplitude(Made(5000, false, false).data(), 0, dataState, amplitude);
  EXPECT_EQ(dataState, Processor::eDataWithoutDetection);
  long thickness = 0;
  records.Thickness(on.data(), 0, acq::ThicknessSpec{7, 9, 7, 9}, dataState, thickness);
  EXPECT_NE(dataState, Processor::eDetection) << "gates outside the record give no thickness";
}

// The engine sizes both processors from its setup when it lays out storage: the A-scan processor
// then reads the bytes the engine stored, or, for a group whose beams differ in size, nothing.
TEST(ProcessorLayout, TheEngineSizesTheProcessorsFromItsSetup) {
  struct Case {
    const char* name;
    unsigned long secondPoints;
    bool secondSixteenBit;
    bool oneGroup;  // both beams in group 0
    bool addressed;
  };
  const Case cases[] = {
      {"one 8-bit and one 16-bit group", 2, true, false, true},
      {"a group of two beams of different sizes", 6, false, true, false},
      {"a group without A-scan points", 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Processor cscans;
    CAScanDataProcessorUltrasound ascans;
    CProcessorDataLink data{cscans};
    CProcessorRecordLink records{cscans, &ascans};
    acq_test::FakeDspEngine engine(&data, &records);
    UTSettings settings = acq_test::OneContextGroups(2, 2, 1, 4);
    if (c.oneGroup) {
      settings.groupCount = 1;
      settings.groups[0].contextCount = 2;
    }
    settings.contexts[1].pointQty = c.secondPoints;
    settings.contexts[1].sixteenBit = c.secondSixteenBit;
    ASSERT_TRUE(engine.Setup(settings));
    ASSERT_EQ(engine.Start(true), 1);
    EXPECT_EQ(records.AScansAddressed(), c.addressed);
    EXPECT_TRUE(records.CScansAddressed());
    EXPECT_TRUE(cscans.IsInitialized());
    EXPECT_EQ(ascans.IsInitialized(), c.addressed);
    // Two cycles of two contexts. The last number of each entry marks its A-scan, so 0x44 belongs
    // to the second context of the second cycle, the one read below.
    engine.Transfer({{{50, 3, 0, 0x11}, {50, 3, 0, 0x22}}, {{50, 3, 0, 0x33}, {50, 3, 0, 0x44}}});
    ASSERT_TRUE(engine.Taken(2));
    if (c.addressed) {
      EXPECT_EQ(ascans.GetSampleSize(1), 2u);
      EXPECT_EQ(ascans.GetDataQuantities(1), 2u);
      HDATA handle{};
      ascans.SetCurrentPosition(1, 0, 1, 0, handle);
      BYTE* samples = nullptr;
      short shift = 0;
      ascans.GetAScanRAWData(handle, &samples, &shift);
      ascans.CloseHDATA(handle);
      ASSERT_NE(samples, nullptr);
      // Equal addresses show that the processor reads the engine's own storage, not a copy.
      EXPECT_EQ(samples, engine.AScan(1, 1));
      EXPECT_EQ(samples[0], 0x44);
    }
    EXPECT_EQ(engine.Stop(), 1);
  }
}

// Every context's gate references reach the C-scan processor as the setup synchronises its gates.
TEST(GateReferences, FollowTheGatesSynchronisation) {
  struct Case {
    const char* name;
    int synchronisation[3];
    int modes[3];
    unsigned long gate;
    acq::GateReference expected;
  };
  // A gate with -1 follows the pulse and gives {0, 3, 2}, as does one whose reference or own
  // number is past the three gates. Otherwise the result names the followed gate and that gate's
  // mode: gate 2 follows gate 1, whose mode is 1, so {1, 1, 1}.
  const Case cases[] = {
      {"on the pulse", {-1, -1, -1}, {0, 0, 0}, 1, {0, 3, 2}},
      {"on gate A measured by edge", {-1, -1, 1}, {0, 1, 0}, 2, {1, 1, 1}},
      {"on gate I measured by peak", {-1, 0, -1}, {0, 0, 0}, 1, {1, 0, 0}},
      {"on a gate that does not exist", {-1, 7, -1}, {0, 0, 0}, 1, {0, 3, 2}},
      {"a gate past the three", {-1, -1, -1}, {0, 0, 0}, 3, {0, 3, 2}},
  };
  for (const Case& c : cases) {
    const acq::GateReference r = acq::GateReferenceOf(c.synchronisation, c.modes, c.gate);
    EXPECT_EQ(r.synchronized, c.expected.synchronized) << c.name;
    EXPECT_EQ(r.gate, c.expected.gate) << c.name;
    EXPECT_EQ(r.measurement, c.expected.measurement) << c.name;
  }
}

}  // namespace
