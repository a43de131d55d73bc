// The instrument's alarms as the instrument runs them: the board in the device host with the
// module's driver, a default setup pushed by the setup link, alarms and outputs programmed by a
// client through the automation objects, the acquisition engine acquiring the DSP model's echoes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/AlarmObjects.h"
#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/CProbeDetection.h"
#include "Application/Instrument/COutputsObject.h"
#include "Application/Instrument/tests/AlarmSink.h"
#include "Application/Instrument/tests/InstrumentFixture.h"
#include "Hxtiff.h"
#include "Platform/Com/SafeArray.h"
#include "Platform/Devices/Control.h"
#include "Platform/Gdi.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Boardio/Boardio.h"
#include "System/tests/Eventually.h"

namespace {

using namespace instrument_test;
namespace iu = InstrumentUltrasound;

constexpr unsigned kDout1 = 1;

class InstrumentOnHost : public acq_test::UltrasoundOnHost {
 protected:
  void SetUp() override {
    UltrasoundOnHost::SetUp();
    control = std::make_unique<sim::Control>();  // once the host runs
  }
  void TearDown() override {
    control.reset();
    UltrasoundOnHost::TearDown();
  }
  unsigned long Dout() {
    const std::optional<std::string> value = control->Get("io.dout");
    return value ? std::stoul(*value) : 0xFFFFFFFF;
  }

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

  WritePlateScenes(root.path());
  ASSERT_TRUE(control->Connected()) << control->Error();
  ASSERT_TRUE(control->Set("scene.file", "\\Flash Disk\\echo.txt")) << control->Error();
  EXPECT_EQ(Dout() & kDout1, 0u);

  auto run = Acquisition();
  ASSERT_TRUE(run) << "the engine refused the setup";
  CUTAcquisition& engine = run->engine;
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

// The detection's enable is a posted register write of this program, and the probe is plugged
// through another connection of the host right after: the detection must be armed by the time
// Enable returns, each time, or the plug raises no interrupt and the probe goes unseen.
TEST_F(InstrumentOnHost, AProbePluggedAsSoonAsTheDetectionIsEnabledIsSeen) {
  constexpr UINT kConnected = WM_APP + 1;
  constexpr UINT kDisconnected = WM_APP + 2;
  platform::WindowTestDriver driver;
  platform::SurfacePtr screen = platform::Surface::Create(320, 240, platform::PixelFormat::Rgb888);
  platform::SetScreenSurface(screen);
  CWinApp app{u"probe"};
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
  app.m_pMainWnd = &main;
  // The next probe message within a few seconds, or 0.
  auto next = [&] {
    MSG msg{};
    for (int i = 0; i < 1000; ++i) {
      if (::PeekMessage(&msg, main.GetSafeHwnd(), kConnected, kDisconnected, PM_REMOVE)) return msg.message;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return UINT{0};
  };
  {
    CInterruptHandler interrupts;
    CProbeDetection probe(&interrupts);
    for (int round = 0; round < 10; ++round) {
      probe.Enable(kConnected, kDisconnected, false);
      ASSERT_TRUE(control->Set("onewire.probe", "1")) << control->Error();
      ASSERT_EQ(next(), kConnected) << "round " << round;
      ASSERT_TRUE(control->Set("onewire.probe", "0")) << control->Error();
      ASSERT_EQ(next(), kDisconnected) << "round " << round;
      probe.Disable();
    }
  }
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
  CWnd::DeleteTempMap();
}

}  // namespace
