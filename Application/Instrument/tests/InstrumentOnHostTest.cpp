// The instrument's alarms as the instrument runs them: the board in the device host with the
// module's driver, a default setup pushed by the setup link, alarms and outputs programmed by a
// client through the automation objects, the acquisition engine acquiring the DSP model's echoes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqlink/CProcessorDataLink.h"
#include "Application/Acqlink/CProcessorRecordLink.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/AlarmObjects.h"
#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/COutputsObject.h"
#include "Application/Instrument/tests/AlarmSink.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Interface/Setuplinks/CModuleLimitsSource.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

constexpr ULONG kVersion = 0x01080004;
constexpr unsigned kDout1 = 1;

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW464Driver;
};

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class InstrumentOnHost : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(), "platform = Mainboard\nmodule = PhasedArray16x128\n",
                                          DEVICE_HOST, &error))
        << error;
    hosted = true;
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
    StartStop(1);
    ASSERT_TRUE(installer.InitKBRW464Driver(u"\\Windows\\"));
    driver = installer.GetAcquisitionDriverIOControlHandle();
    ASSERT_NE(driver, nullptr);
    std::filesystem::create_directories(root.path() + "/Storage Card");
    std::ofstream(root.path() + "/Storage Card/dsp.rec", std::ios::binary) << sim::FormatSRecords(
        sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 500));
    ASSERT_EQ(DspmailboxInit(nullptr), 1);
    ASSERT_EQ(InitDSP(u"\\Storage Card\\dsp.rec"), 1);
    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(kVersion, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
    CUTDrvLink::ForgetModuleInformation();
    limits = std::make_unique<CModuleLimitsSource>(driver);
    link = std::make_unique<CUTDrvLink>(driver, limits.get(), document.GetInterfacePtr(), kAcqIoSetPaVoltage);
    control = std::make_unique<sim::Control>();  // once the host runs
  }
  void TearDown() override {
    control.reset();
    link.reset();
    limits.reset();
    document = nullptr;
    if (!hosted) return;
    DspmailboxDeInit();
    DrvGeneralIoDeInit();
    platform::ThisModule().RevokeClassObjects();
    host_test::ReleaseHostedBoard();
  }
  unsigned long Dout() {
    const std::optional<std::string> value = control->Get("io.dout");
    return value ? std::stoul(*value) : 0xFFFFFFFF;
  }

  platform::TemporaryRoot root;
  bool hosted = false;
  Installer installer;
  HANDLE driver = nullptr;
  IHXTIFF50Ptr document;
  std::unique_ptr<CModuleLimitsSource> limits;
  std::unique_ptr<CUTDrvLink> link;
  std::unique_ptr<sim::Control> control;
};

// A client binds alarm 1 (gate A of group 1) to output 1: the back wall in gate A switches the
// board's DOUT1 on and the engine's switch reaches the client's sink; the output's switch off
// follows once the echo has gone, and resetting the alarm releases DOUT1.
TEST_F(InstrumentOnHost, AnAlarmBoundToAnOutputSwitchesTheBoardsOutputWhenTheBackWallCrossesGateA) {
  ISetupPtr setup = document->GetSetupGroupValue();
  setup->AddAlarmValue();
  setup->AddAlarmOutputValue();
  // 30 dB more than the default: the back wall in gate A then crosses the gate's threshold.
  IGroupUTPtr group = setup->GetGroupUTValue(0);
  ASSERT_EQ(group->SetGain(group->GetGainValue() + 30), S_OK);
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);

  CAlarmUltrasound alarm;
  alarm.Initialize(document);
  CAlarmOutputUltrasound outputs;
  outputs.Initialize(GetAlarmsOutQty(), document, &alarm);
  CMultiCastEvent<unsigned int, long> refresh;

  platform::ComObject<CAlarms>* alarmsObject = nullptr;
  ASSERT_EQ(platform::CreateComObject(&alarmsObject), S_OK);
  iu::IAlarmsPtr alarms;
  alarms.Attach(alarmsObject);
  alarmsObject->Initialize(&alarm, &refresh);
  ASSERT_EQ(alarms->Clear(), S_OK);  // the setup holds one alarm: the client describes that one
  iu::IAlarmPtr described;
  ASSERT_EQ(alarms->Add(&described), S_OK);
  iu::IAlarmConditionsPtr conditions;
  ASSERT_EQ(described->get_AlarmConditions(&conditions), S_OK);
  iu::IAlarmConditionPtr gateA;
  ASSERT_EQ(conditions->Add(&gateA), S_OK);  // group 1, gate A, alone
  ASSERT_EQ(alarms->ProgramAlarms(), S_OK);

  platform::ComObject<COutputsObject>* outputsObject = nullptr;
  ASSERT_EQ(platform::CreateComObject(&outputsObject), S_OK);
  iu::IOutputsPtr clientOutputs;
  clientOutputs.Attach(outputsObject);
  outputsObject->Initialize(&outputs, &refresh);
  ASSERT_EQ(clientOutputs->Clear(), S_OK);
  iu::IOutputPtr output;
  ASSERT_EQ(clientOutputs->Add(&output), S_OK);
  SAFEARRAY* bound = SafeArrayCreateVector(VT_I4, 0, 1);
  LONG first = 0, alarmNumber = 1;
  SafeArrayPutElement(bound, &first, &alarmNumber);
  ASSERT_EQ(output->SetAlarms(&bound), S_OK);
  SafeArrayDestroy(bound);
  ASSERT_EQ(clientOutputs->ProgramOutputs(), S_OK);
  EXPECT_EQ(setup->GetAlarmOutputValue(0)->GetAlarmAssociatedBitMaskValue(), 1u);

  std::filesystem::create_directories(root.path() + "/Flash Disk");
  const std::string plate =
      "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
      "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n";
  std::ofstream(root.path() + "/Flash Disk/echo.txt") << plate << "backwall\n";
  std::ofstream(root.path() + "/Flash Disk/quiet.txt") << plate;
  ASSERT_TRUE(control->Connected()) << control->Error();
  ASSERT_TRUE(control->Set("scene.file", "\\Flash Disk\\echo.txt")) << control->Error();
  EXPECT_EQ(Dout() & kDout1, 0u);

  CCScanDataProcessorUltrasound cscans;
  CAScanDataProcessorUltrasound ascans;
  cscans.SetDataPercentLimit(100);
  ascans.SetDataPercentLimit(100);
  CProcessorDataLink data{cscans};
  CProcessorRecordLink records{cscans, &ascans};
  CUTAcquisition engine{&data, &records};
  ASSERT_TRUE(engine.SetSetupDocument(document)) << "the engine refused the setup";
  engine.InitACQMgr(driver, u"\\Temp", nullptr);
  alarmsObject->SetAcquisition(&engine);
  AlarmSink sink;
  {
    IConnectionPointContainerPtr container = alarms;
    IConnectionPointPtr point;
    ASSERT_EQ(container->FindConnectionPoint(iu::IID_IAlarmsEvents, &point), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  }
  ASSERT_EQ(alarms->put_AlarmOnEvents(VARIANT_TRUE), S_OK);
  ASSERT_EQ(alarms->put_AlarmOffEvents(VARIANT_TRUE), S_OK);
  ASSERT_EQ(engine.Start(true), 1);

  ASSERT_TRUE(sink.Await(1)) << "cycles: " << engine.GetAcquisitionQuantity();
  EXPECT_EQ(sink.Events()[0], (AlarmEvent{true, 1, 0, 0})) << "output 1, from the first cycle";
  EXPECT_TRUE(Eventually([&] { return (Dout() & kDout1) != 0; })) << "DOUT1: " << Dout();

  ASSERT_TRUE(control->Set("scene.file", "\\Flash Disk\\quiet.txt")) << control->Error();
  ASSERT_TRUE(sink.Await(2)) << "cycles: " << engine.GetAcquisitionQuantity();
  EXPECT_FALSE(sink.Events()[1].on);
  EXPECT_EQ(sink.Events()[1].output, 1);
  // The DSP holds an alarm's output until the alarm is reset.
  EXPECT_TRUE(alarm.Reset(0));
  EXPECT_TRUE(Eventually([&] { return (Dout() & kDout1) == 0; })) << "DOUT1: " << Dout();
  EXPECT_EQ(engine.Pause(), 1);
  EXPECT_EQ(engine.Stop(), 1);
  alarmsObject->ClearAcquisition();
  EXPECT_EQ(sink.Events().size(), 2u) << "on once while the echo lasted, off once";
}

}  // namespace
