// A main view of the view base as the instrument runs it: the board in the device host with the
// module's driver and the keyboard driver, the default setup document held by an ultrasound
// instrument container, the acquisition engine made over the container's processors, the
// ultrasound scan container on the view, and the test driver's manual clock for everything the
// view's own thread does. What the view tells its derived view is logged by name.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Application/MainApp/Docframe/CVQDDocClass.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/MainApp/View/Menuframe/tests/TestMainView.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Devices/Control.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Videochip/Videochip.h"

namespace menuframetest {

// The application of the test: its acquisition is the fixture's engine.
class CTestApp : public appframe_test::CRecordingApp<CVQDUTAppClass> {
 public:
  void SetAcquisition(CUTAcquisition* acquisition) { m_acquisition = acquisition; }
};

class CTestDocument : public CVQDDocClass {};

// The container with the platform's output quantities, as the instrument's start gives them.
class CTestInstrument : public CInstrumentContainerUltrasound {
 public:
  CTestInstrument() {
    m_limits.alarmOutputQuantity = 4;
    m_limits.analogOutputQuantity = 2;
  }
};

class ViewOnHost : public acq_test::UltrasoundOnHost {
 public:
  using acq_test::UltrasoundOnHost::UltrasoundOnHost;

  // One message of a control that reached the view: which, its argument, the sender's id.
  struct SHeard {
    UINT message;
    WPARAM wParam;
    LPARAM from;
    bool operator==(const SHeard& other) const {
      return message == other.message && wParam == other.wParam && from == other.from;
    }
  };

 protected:
  static constexpr uint64_t kSettle = 400;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UltrasoundOnHost::SetUp());
    UseLinkedSonoplot();
    ASSERT_TRUE(installer.InitKeyboardDriver(u"\\Windows"));
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
    run = Acquisition();
    ASSERT_TRUE(run) << "the engine refused the setup";
    app.SetAcquisition(&run->engine);
    app.FrontalKeyboard()->SetKeyboardHandle(installer.GetKeyboardDriverIOControlHandle());
    instrument = std::make_unique<CTestInstrument>();
    instrument->CreateObjects();
    instrument->SetInspectionFile(document);
    // The captured video under the desktop, as at the application's start; the scans' overlay
    // window lives in it.
    GXVideoInit();
    video = true;
    InitVideo();
    InitVIP();
    SetRGBConversion(0);

    // What another library would report as fatal is kept, so that the test can say none was.
    SetFatalErrorSink(
        [](void* context, const WCHAR* tag, unsigned long line, const CException*) {
          static_cast<std::vector<std::u16string>*>(context)->push_back(std::u16string(tag) + u":" +
                                                                       platform::FromUtf8(std::to_string(line)));
        },
        &fatal);
    // From here the view's thread runs on the manual clock.
    screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(screen);
    driver = std::make_unique<platform::WindowTestDriver>();
    // The engine's thread polls the DSP between sleeps of a millisecond while the view's thread
    // waits for the engine; on a busy machine the DSP answers late.
    driver->PaceStalledPolls();
    view = new CTestMainView(&run->ascans, &run->cscans);
    ASSERT_TRUE(view->CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    log = driver->Record(view->m_hWnd);
    view->SetInstrumentContainer(instrument.get());
    view->SetDocument(&documentObject);
    view->Init();
    initialised = true;
    driver->PumpUntilIdle();
  }
  // The ultrasound application's storage locations (UT mode), bound to the view until the end.
  void AttachUltrasoundStorage() {
    storage = std::make_unique<CStorageInformationUltrasound>(CString(u"\\"));
    storage->SetApplicationMode(eUltrasoundApplicationMode_UT);
    view->m_storageInformation = storage.get();
  }
  void TearDown() override {
    if (view && storage) view->m_storageInformation = nullptr;
    if (view) {
      if (initialised) view->Uninit();
      view->DestroyWindow();  // the framework frees the view
      view = nullptr;
    }
    driver.reset();
    platform::SetScreenSurface(nullptr);
    SetFatalErrorSink(nullptr, nullptr);
    if (video) GXVideoRelease();
    if (instrument) {
      instrument->Uninitialize();
      instrument->ReleaseObjects();
      instrument.reset();
    }
    app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
    installer.UnInitKeyboardDriver(false);
    run.reset();
    control.reset();
    CWnd::DeleteTempMap();
    UltrasoundOnHost::TearDown();
    storage.reset();
  }

  // The container's library is the very file the test runs with: a copy in the image would be a
  // second instance of it.
  void UseLinkedSonoplot() {
    const std::filesystem::path target = std::filesystem::path(root.path()) / "Windows" / "Sonoplot.dll";
    std::error_code error;
    std::filesystem::remove(target, error);
    std::filesystem::create_hard_link(SONOPLOT_MODULE, target, error);
    ASSERT_FALSE(error) << error.message();
  }
  // Every window of the view's thread, recorded from now on.
  std::vector<std::shared_ptr<platform::MessageLog>> RecordAll() { return driver->RecordThreadWindows(); }
  // A key of the front panel through the keyboard driver: the host posts its press and release
  // from its own thread, so the test waits, in real time and bounded, until some window of the
  // view's thread has had the release of that key, then pumps everything it caused.
  void Key(const char* name, UINT code) {
    // A window already recorded keeps its log: only what comes after this call counts.
    auto logs = RecordAll();
    std::vector<size_t> seen;
    for (const auto& one : logs) seen.push_back(one->Entries().size());
    auto released = [&] {
      bool down = false, up = false;
      for (size_t i = 0; i < logs.size(); ++i) {
        const std::vector<platform::RecordedMessage> entries = logs[i]->Entries();
        for (size_t e = seen[i]; e < entries.size(); ++e) {
          down = down || (entries[e].message == WM_KEYDOWN && entries[e].wParam == code);
          up = up || (entries[e].message == WM_KEYUP && entries[e].wParam == code);
        }
      }
      return down && up;
    };
    ASSERT_TRUE(control->Set("keyboard.key", name)) << control->Error();
    for (int i = 0; i < 1000 && !released(); ++i) {
      driver->PumpUntilIdle();
      if (!released()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(released()) << "the key " << name << " did not arrive";
    // A control decides what a press was once the long-press time has passed.
    driver->Advance(kSettle);
  }
  void Wheel(int notches) {
    auto logs = RecordAll();
    std::vector<size_t> seen;
    for (const auto& one : logs) seen.push_back(one->Count(WM_MOUSEWHEEL));
    auto turned = [&] {
      for (size_t i = 0; i < logs.size(); ++i)
        if (logs[i]->Count(WM_MOUSEWHEEL) > seen[i]) return true;
      return false;
    };
    ASSERT_TRUE(control->Set("keyboard.wheel", std::to_string(notches))) << control->Error();
    for (int i = 0; i < 1000 && !turned(); ++i) {
      driver->PumpUntilIdle();
      if (!turned()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(turned()) << "the wheel step did not arrive";
    driver->Advance(kSettle);
  }
  unsigned long Dout() {
    const std::optional<std::string> value = control->Get("io.dout");
    return value ? std::stoul(*value) : 0xFFFFFFFF;
  }
  std::optional<std::string> Leds() { return control->Get("keyboard.leds"); }
  // The private messages of the controls that reached the view since the last call.
  std::vector<SHeard> Heard() {
    driver->PumpUntilIdle();
    std::vector<SHeard> heard;
    for (const platform::RecordedMessage& entry : log->Entries())
      if (entry.message >= 1074 && entry.message <= 1096) heard.push_back({entry.message, entry.wParam, entry.lParam});
    log->Clear();
    return heard;
  }
  // The control id of the focused window, 0 for another window.
  int FocusId() { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; }
  // The control that has the focus, or whose open list has it.
  int FocusOwnerId() {
    CWnd* focused = CWnd::GetFocus();
    if (auto* list = dynamic_cast<CVQDListWnd*>(focused)) focused = list->GetCreator();
    return focused ? focused->GetDlgCtrlID() : 0;
  }
  std::u16string Caption(CVQDControl* control) {
    return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
  }

  CTestApp app;
  std::unique_ptr<sim::Control> control;
  std::unique_ptr<Acquiring> run;
  std::unique_ptr<CTestInstrument> instrument;
  bool video = false;
  platform::SurfacePtr screen;
  std::unique_ptr<platform::WindowTestDriver> driver;
  std::shared_ptr<platform::MessageLog> log;
  CTestMainView* view = nullptr;
  std::unique_ptr<CStorageInformationUltrasound> storage;
  bool initialised = false;
  CTestDocument documentObject;
  std::vector<std::u16string> fatal;
};

}  // namespace menuframetest
