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

  Record Made(LONG amplitude, bool detection, bool alarm0) {
    Record record{};
    auto* words = reinterpret_cast<DWORD*>(record.data());
    for (auto gate : {Processor::eGateI, Processor::eGateA, Processor::eGateB}) {
      words[gate * 3 + 2] = 1u << 24;  // data present
      cscans.SetThresholdPresent(words, gate, detection);
    }
    cscans.SetAmplitudeToDataPointer(words, Processor::eGateA, amplitude);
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

  Processor cscans;
  CAScanDataProcessorUltrasound ascans;
  CProcessorDataLink data{cscans};
  CProcessorRecordLink records{cscans, &ascans};
  std::unique_ptr<acq_test::FakeDspEngine> engine = std::make_unique<acq_test::FakeDspEngine>(&data, &records);
};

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

}  // namespace
