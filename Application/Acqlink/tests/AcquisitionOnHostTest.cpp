// The ultrasound acquisition as the instrument runs it: the board in the device host, the module's
// driver on "PHA1:", a default setup pushed by the setup link, the engine acquiring what the DSP
// model produces, the processors reading it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Acqlink/CStoredAScanReader.h"
#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/Cscanbuilder/Cscanbuilder.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/GateTiming.h"

namespace {

constexpr ULONG kVersion = 0x01080004;
constexpr char16_t kDataFile[] = u"\\User\\Line.hxt";

// What the instrument sends the DSP program for the setup's alarms: each alarm's two conditions
// on the context ranges of their groups, then every output bound to the alarms of its mask.
void ProgramAlarms(ISetup* setup) {
  struct DspCondition {
    WORD code;
    int enabled, negated;
  };
  // By eAlarmCondition: none, gates A, B, I, their negations, maximum and minimum thickness.
  constexpr DspCondition kConditions[] = {{0, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {2, 1, 1},
                                          {3, 1, 1}, {4, 1, 1}, {0, 1, 0}, {1, 1, 0}};
  const ULONG alarms = setup->GetAlarmQtyValue();
  for (ULONG a = 0; a < alarms; ++a) {
    IAlarmPtr alarm = setup->GetAlarmValue(a);
    IGroupUTPtr groupA = setup->GetGroupUTValue(static_cast<ULONG>(alarm->GetGroupA_IDValue()));
    IGroupUTPtr groupB = setup->GetGroupUTValue(static_cast<ULONG>(alarm->GetGroupB_IDValue()));
    const DspCondition& a1 = kConditions[alarm->GetGroupAConditionValue()];
    const DspCondition& b1 = kConditions[alarm->GetGroupBConditionValue()];
    DspUtAlarmDefine(static_cast<WORD>(a), a1.enabled, a1.code, groupA->GetFirstContextValue(),
                     groupA->GetLastContextValue(), a1.negated, b1.enabled, b1.code, groupB->GetFirstContextValue(),
                     groupB->GetLastContextValue(), b1.negated, alarm->GetOperatorValue() == eAlarmOperatorAND ? 1 : 0);
  }
  for (ULONG o = 0; o < setup->GetAlarmOutputQtyValue(); ++o) {
    IAlarmOutputPtr output = setup->GetAlarmOutputValue(o);
    const ULONG mask = output->GetAlarmAssociatedBitMaskValue();
    for (ULONG a = 0; a < alarms; ++a)
      DspUtAlarmBind(static_cast<WORD>(a), static_cast<WORD>(o), (mask >> a) & 1, output->GetCountValue());
  }
}

// The alarm-output switches the engine casts, as they come.
class AlarmSwitches : public IEventHandler<SAlarmOutputParam, long> {
 public:
  void Invoke(SAlarmOutputParam value, long) override {
    {
      std::lock_guard lock(m_lock);
      m_seen.push_back(value);
    }
    m_arrived.notify_all();
  }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }
  // At least `count` switches within five seconds.
  bool Await(size_t count) {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return m_seen.size() >= count; });
  }
  std::vector<SAlarmOutputParam> Seen() {
    std::lock_guard lock(m_lock);
    return m_seen;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_arrived;
  std::vector<SAlarmOutputParam> m_seen;
};

class AcquisitionOnHost : public acq_test::UltrasoundOnHost {
 protected:
  explicit AcquisitionOnHost(const char* board = "") : UltrasoundOnHost(board) {}
  IPatchPtr Patch() { return document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0); }
};

TEST_F(AcquisitionOnHost, ADefaultSetupPushedToPha1IsAcquiredReadAndReloaded) {
  {
    ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);

    auto run = Acquisition();
    ASSERT_TRUE(run) << "the engine refused the setup";
    CUTAcquisition* engine = &run->engine;
    ASSERT_EQ(engine->Start(true), 1);
    // The default setup scans one line on time: the pace the link programmed drives the DSP model.
    ASSERT_EQ(engine->GetScanMode(), acq::eTimeOff);
    const unsigned long columns = engine->GetColumnQty();
    ASSERT_EQ(engine->GetRowQty(), 1u);
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= 20; }, 10000))
        << "cycles: " << engine->GetAcquisitionQuantity();
    ASSERT_EQ(engine->Pause(), 1);
    const unsigned long taken = engine->GetAcquisitionQuantity();
    ASSERT_LT(taken, columns) << "the line has not wrapped";

    // Cycle k sits in column k: the newest in the last one, every earlier column holds a record.
    const unsigned long cBytes = engine->GetCScanCycleByteQty();
    const unsigned long aBytes = engine->GetAScanCycleByteQty();
    const BYTE* cStorage = engine->GetCScanDataPointer();
    ASSERT_NE(cStorage, nullptr);
    EXPECT_EQ(std::memcmp(cStorage + (taken - 1) * cBytes, engine->GetLastCScanCycle(), cBytes), 0);
    auto filled = [&](unsigned long column) {
      const BYTE* record = cStorage + column * cBytes;
      return std::any_of(record, record + cBytes, [](BYTE b) { return b != 0; });
    };
    for (unsigned long column = 0; column < taken; ++column) EXPECT_TRUE(filled(column)) << "column " << column;
    EXPECT_FALSE(filled(taken)) << "nothing past the newest cycle";

    // The processors read the stored cells by handle: the A-scan where the engine stored it.
    HDATA handle{};
    run->ascans.SetCurrentPosition(taken - 1, 0, 0, 0, handle);
    BYTE* samples = nullptr;
    short shift = 0;
    run->ascans.GetAScanRAWData(handle, &samples, &shift);
    run->ascans.CloseHDATA(handle);
    const BYTE* aStorage = cStorage + columns * cBytes;
    EXPECT_EQ(samples, aStorage + (taken - 1) * aBytes);
    run->cscans.SetCurrentPosition(taken - 1, 0, 0, 0, handle);
    CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
    LONG amplitude = 0;
    run->cscans.GetAmplitude(handle, CCScanDataProcessorUltrasound::eGateA, state, amplitude);
    run->cscans.CloseHDATA(handle);
    EXPECT_NE(state, CCScanDataProcessorUltrasound::eNoData);

    // The data section goes into a data file of the setup and comes back into the same cells.
    const unsigned long used = engine->GetDataPartSize();
    const std::vector<BYTE> before(cStorage, cStorage + used);
    hxtiff::SaveRequest request;
    request.fileName = kDataFile;
    request.version = kVersion;
    request.dataSize = used;
    request.writeData = [](IHXTIFF50* saved, void* raw) { return static_cast<CUTAcquisition*>(raw)->ExportRawData(saved, 0); };
    request.context = engine;
    ASSERT_EQ(hxtiff::SaveDocument(document, request), S_OK);
    ASSERT_EQ(engine->Stop(), 1);
    std::memset(const_cast<BYTE*>(cStorage), 0xCD, used);
    IHXTIFF50Ptr opened;
    ASSERT_EQ(opened.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(opened->InitHXTIFF(kVersion, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(opened->OpenFile(_bstr_t(kDataFile)), S_OK);
    ASSERT_EQ(engine->Reload(opened, kDataFile, true, used), S_OK);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), cStorage)) << "reloaded byte for byte";
    EXPECT_EQ(engine->GetAcquisitionQuantity(), taken);
    opened = nullptr;

    // Gate A moved onto the echo the DSP model found in it, a microsecond wide around its peak:
    // the software C-scan rebuilds gate A of every acquired cell from the stored A-scans, which
    // it reads through the engine, and finds the DSP's peak again; gate I stays as the DSP gave it.
    constexpr unsigned long kRecordBytes = 36, kGateBytes = 12;
    struct GateA {
      DWORD peak;       // 10 ns from the pulse
      DWORD amplitude;  // 511 full scale
    };
    auto gateA = [&](const BYTE* cells, unsigned long column, unsigned long context) {
      DWORD words[3];
      std::memcpy(words, cells + column * cBytes + context * kRecordBytes + kGateBytes, sizeof(words));
      return GateA{words[1] & 0xFFFFF, words[2] & 0x3FF};
    };
    ISetupPtr setup = document->GetSetupGroupValue();
    IGroupUTPtr group = setup->GetGroupUTValue(0);
    const ULONG contexts = group->GetContextQtyValue();
    ASSERT_EQ(contexts * kRecordBytes, cBytes);
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_ContextPtr context = group->GetContextValue(c);
      IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
      const double factor =
          setuplinks::SoundPathFactor(group->GetSoundPathValue() == eTrueDepth, beam->GetRefractedAngleValue());
      const double wedge = group->GetWedgeDelayValue() + beam->GetDelayInWedgeValue();
      const GateA found = gateA(before.data(), 0, c);
      ASSERT_GT(found.peak, 0u) << "the DSP model found an echo in gate A of context " << c;
      IVqdUT_GatePtr gate = context->GetGateValue(1);
      ASSERT_EQ(gate->GetSynchronisationValue(), eGate_Invalid) << "gate A follows the pulse";
      ASSERT_EQ(gate->SetStart(setuplinks::AScanTimeToGateStart(found.peak / 1e8 - 0.5e-6, factor, wedge)), S_OK);
      ASSERT_EQ(gate->SetRange(setuplinks::AScanTimeToGateRange(1e-6, factor)), S_OK);
    }
    CStoredAScanReader reader(*engine);
    // The gate change as the views hand it over, its progress box up without a display.
    CCScanDataProcessorUltrasound::eGate gate = CCScanDataProcessorUltrasound::eGateA;
    unsigned long groupIndex = 0;
    // The first cell's gate A wiped to "present, nothing found": the rebuild must write it again.
    const DWORD wiped[3] = {0, 0, 1u << 24};
    std::memcpy(const_cast<BYTE*>(cStorage) + kGateBytes, wiped, sizeof(wiped));
    ASSERT_TRUE(cscanbuilder_GateChanged(gate, setup, group, groupIndex, &reader, &run->ascans, &run->cscans));
    for (unsigned long column = 0; column < taken; ++column) {
      for (ULONG c = 0; c < contexts; ++c) {
        SCOPED_TRACE(testing::Message() << "column " << column << " context " << c);
        const unsigned long scale = group->GetContextValue(c)->GetScaleFactorValue();
        const GateA dsp = gateA(before.data(), column, c);
        const GateA rebuilt = gateA(cStorage, column, c);
        EXPECT_LE(std::max(dsp.peak, rebuilt.peak) - std::min(dsp.peak, rebuilt.peak), scale) << "within a sample";
        // 8-bit samples against the DSP's 10-bit amplitude: two of its steps apart at most.
        EXPECT_LE(std::max(dsp.amplitude, rebuilt.amplitude) - std::min(dsp.amplitude, rebuilt.amplitude), 2u)
            << dsp.amplitude << " " << rebuilt.amplitude;
        EXPECT_EQ(std::memcmp(cStorage + column * cBytes + c * kRecordBytes, before.data() + column * cBytes + c * kRecordBytes,
                              kGateBytes),
                  0)
            << "gate I";
      }
    }
  }
}

// A line scanned on encoder 1: each scripted move of the encoder by one cell paces one cycle into
// the cell under the probe.
TEST_F(AcquisitionOnHost, EncoderMovesPlaceCyclesInTheirColumns) {
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  while (mechanical->GetEncoderQtyValue() < 1) mechanical->AddEncoderValue();
  constexpr double kStepsPerMm = 10;
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(kStepsPerMm), S_OK);
  ASSERT_EQ(Patch()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder1), S_OK);
  ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off), S_OK);
  ASSERT_EQ(Patch()->SetScanStart(0), S_OK);
  ASSERT_EQ(Patch()->SetScanEnd(20), S_OK);
  ASSERT_EQ(Patch()->SetScanIncrement(1), S_OK);
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  bool accepted = false;
  ASSERT_EQ(link->SetEncoder(mechanical, accepted), S_OK);
  EXPECT_TRUE(accepted);

  auto run = Acquisition();
  ASSERT_TRUE(run) << "the engine refused the setup";
  CUTAcquisition* engine = &run->engine;
  ASSERT_EQ(engine->GetScanMode(), acq::eEnc1Off);
  ASSERT_EQ(engine->Start(true), 1);
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  for (long column = 1; column <= 5; ++column) {
    const unsigned long before = engine->GetAcquisitionQuantity();
    ASSERT_TRUE(control.Set("io.encoder0", std::to_string(static_cast<int>(kStepsPerMm)))) << control.Error();
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() > before; }, 5000)) << column;
    EXPECT_EQ(engine->GetAcquisitionQuantity(), static_cast<unsigned long>(column)) << "one pace a cell";
    EXPECT_EQ(run->data.GetPatchLastPointInBuffer().x, column);
    EXPECT_EQ(run->data.GetPatchLastPointInBuffer().y, 0);
  }
  EXPECT_EQ(engine->Stop(), 1);
}

// Board 2001, whose general I/O paces on both encoders at once.
class AcquisitionOnHost2001 : public AcquisitionOnHost {
 protected:
  AcquisitionOnHost2001() : AcquisitionOnHost("mainboard.board = 2001\n") {}
};

// A raster scan: the scan axis on encoder 1, the index axis on encoder 2, one cell a millimetre
// of either. The scripted probe goes along row 0, a row on, back along row 1, a row on: each
// move of one cell paces one cycle into the cell both encoders give.
TEST_F(AcquisitionOnHost2001, ARasterScanOnTwoEncodersPlacesCyclesByBoth) {
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  while (mechanical->GetEncoderQtyValue() < 2) mechanical->AddEncoderValue();
  constexpr int kStepsPerMm = 10;
  for (long e = 0; e < 2; ++e) ASSERT_EQ(mechanical->GetEncoderValue(e)->SetResolution(kStepsPerMm), S_OK);
  ASSERT_EQ(Patch()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder1), S_OK);
  ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(eAxisPositioning_Encoder2), S_OK);
  ASSERT_EQ(Patch()->SetScanStart(0), S_OK);
  ASSERT_EQ(Patch()->SetScanEnd(4), S_OK);
  ASSERT_EQ(Patch()->SetScanIncrement(1), S_OK);
  ASSERT_EQ(Patch()->SetIndexStart(0), S_OK);
  ASSERT_EQ(Patch()->SetIndexEnd(3), S_OK);
  ASSERT_EQ(Patch()->SetIndexIncrement(1), S_OK);
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  bool accepted = false;
  ASSERT_EQ(link->SetEncoder(mechanical, accepted), S_OK);
  EXPECT_TRUE(accepted) << "board 2001 takes the pace from both encoders";

  auto run = Acquisition();
  ASSERT_TRUE(run) << "the engine refused the setup";
  CUTAcquisition* engine = &run->engine;
  ASSERT_EQ(engine->GetScanMode(), acq::eEnc1Enc2);
  ASSERT_EQ(engine->GetColumnQty(), 4u);
  ASSERT_EQ(engine->GetRowQty(), 3u);
  ASSERT_EQ(engine->Start(true), 1);
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  const struct Move {
    const char* encoder;
    int steps;
    LONG column, row;
  } moves[] = {{"io.encoder0", kStepsPerMm, 1, 0},  {"io.encoder0", kStepsPerMm, 2, 0},
               {"io.encoder0", kStepsPerMm, 3, 0},  {"io.encoder1", kStepsPerMm, 3, 1},
               {"io.encoder0", -kStepsPerMm, 2, 1}, {"io.encoder0", -kStepsPerMm, 1, 1},
               {"io.encoder0", -kStepsPerMm, 0, 1}, {"io.encoder1", kStepsPerMm, 0, 2}};
  unsigned long cycles = 0;
  for (const Move& move : moves) {
    SCOPED_TRACE(testing::Message() << "move to " << move.column << "," << move.row);
    ASSERT_TRUE(control.Set(move.encoder, std::to_string(move.steps))) << control.Error();
    ++cycles;
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= cycles; }, 5000));
    EXPECT_EQ(engine->GetAcquisitionQuantity(), cycles) << "one pace a cell of either encoder";
    EXPECT_EQ(run->data.GetPatchLastPointInBuffer().x, move.column);
    EXPECT_EQ(run->data.GetPatchLastPointInBuffer().y, move.row);
  }
  EXPECT_EQ(engine->Stop(), 1);
}

// An alarm on gate A of group 0 drives output 0: the DSP model raises it in the cycles whose echo
// crosses gate A's threshold, and the engine casts the output's switch on, then off when a scene
// without that echo comes in front of the probe.
TEST_F(AcquisitionOnHost, AnEchoInTheAlarmGateSwitchesItsOutputOnAndItsAbsenceOff) {
  ISetupPtr setup = document->GetSetupGroupValue();
  IAlarmPtr alarm = setup->AddAlarmValue();
  ASSERT_EQ(alarm->SetGroupA_ID(0), S_OK);
  ASSERT_EQ(alarm->SetGroupACondition(eAlarmCondition1), S_OK);
  ASSERT_EQ(alarm->SetGroupB_ID(0), S_OK);
  ASSERT_EQ(alarm->SetGroupBCondition(eAlarmConditionNone), S_OK);
  ASSERT_EQ(alarm->SetOperator(eAlarmOperatorOR), S_OK);
  IAlarmOutputPtr output = setup->AddAlarmOutputValue();
  ASSERT_EQ(output->SetAlarmAssociatedBitMask(1), S_OK);
  ASSERT_EQ(output->SetCount(1), S_OK);
  // 30 dB more than the default: the back wall in gate A then crosses the gate's threshold.
  IGroupUTPtr group = setup->GetGroupUTValue(0);
  ASSERT_EQ(group->SetGain(group->GetGainValue() + 30), S_OK);
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  ProgramAlarms(setup);

  // The same plate, once with its holes and back wall and once without a reflector.
  std::filesystem::create_directories(root.path() + "/Flash Disk");
  const std::string plate =
      "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
      "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n";
  std::ofstream(root.path() + "/Flash Disk/echo.txt")
      << plate << "sdh x=8 depth=10 diameter=1.5\nsdh x=12 depth=18 diameter=1.5\nbackwall\n";
  std::ofstream(root.path() + "/Flash Disk/quiet.txt") << plate;
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  ASSERT_TRUE(control.Set("scene.file", "\\Flash Disk\\echo.txt")) << control.Error();

  auto run = Acquisition();
  ASSERT_TRUE(run) << "the engine refused the setup";
  CUTAcquisition* engine = &run->engine;
  // The engine owns its handlers.
  auto* on = new AlarmSwitches;
  auto* off = new AlarmSwitches;
  engine->RegisterToAlarmOutputOnEvent(on);
  engine->RegisterToAlarmOutputOffEvent(off);
  ASSERT_EQ(engine->Start(true), 1);

  ASSERT_TRUE(on->Await(1)) << "cycles: " << engine->GetAcquisitionQuantity();
  EXPECT_EQ(on->Seen()[0].output, 0);
  EXPECT_EQ(on->Seen()[0].scanCell, 0) << "the first cycle already holds the echo";
  EXPECT_EQ(on->Seen()[0].indexCell, 0);
  EXPECT_TRUE(off->Seen().empty());

  ASSERT_TRUE(control.Set("scene.file", "\\Flash Disk\\quiet.txt")) << control.Error();
  ASSERT_TRUE(off->Await(1)) << "cycles: " << engine->GetAcquisitionQuantity();
  EXPECT_EQ(off->Seen()[0].output, 0);
  EXPECT_EQ(off->Seen()[0].indexCell, 0);
  EXPECT_EQ(engine->Pause(), 1);
  EXPECT_EQ(on->Seen().size(), 1u) << "on once while the echo lasted";
  EXPECT_EQ(off->Seen().size(), 1u);
  EXPECT_EQ(engine->Stop(), 1);
}

}  // namespace
