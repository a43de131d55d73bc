// A main view of the ultrasound application as the instrument runs it: the acquisition's footing
// on the device host (16x128 phased-array or conventional UT module) with the keyboard driver,
// the default setup document held by an ultrasound instrument container, the acquisition engine
// over the container's processors, and the test driver's manual clock for everything the view's
// own thread does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Application/MainApp/View/Menuframe/tests/ScreenGolden.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/CUltrasoundDoc.h"
#include "Application/Plotcore/tests/LinkedPlotLibraries.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"
#include "System/Videochip/Videochip.h"

namespace sonoviewstest {

enum class Module { PhasedArray, Conventional };

class CTestApp : public appframe_test::CRecordingApp<CVQDUTAppClass> {
 public:
  void SetAcquisition(CUTAcquisition* acquisition) { m_acquisition = acquisition; }
};

class CTestInstrument : public CInstrumentContainerUltrasound {
 public:
  CTestInstrument() {
    m_limits.alarmOutputQuantity = 4;
    m_limits.analogOutputQuantity = 2;
  }
};

// A main view whose reports are kept instead of shown.
template <class View>
class CReportingView : public View {
 public:
  std::vector<CString> reports;
  // The questions asked, answered with `answer`, and the messages shown.
  std::vector<UINT> questions;
  bool answer = true;
  std::vector<CString> messages;
  using View::m_menuList;
  CGViewScans* GetScans() { return this->m_scans; }

 protected:
  void ReportProblem(const WCHAR*, unsigned long, const CString& text) override { reports.push_back(text); }
  bool AskYesNo(UINT textId) override {
    questions.push_back(textId);
    return answer;
  }
  bool AskYesNoText(const CString& text) override {
    asked.push_back(std::u16string(static_cast<LPCTSTR>(text)));
    return answer;
  }

 public:
  std::vector<std::u16string> asked;
  void ShowOkMessage(const CString& text) override { messages.push_back(text); }
  // The pages the modal viewer was asked to show, closed at once.
  std::vector<CString> pagesShown;
  int ShowPageviewerDialog(const CString& page, bool, bool, bool) override {
    pagesShown.push_back(page);
    return 1;
  }
};

// The caption a parameter or submenu control shows, empty for an empty one.
inline std::u16string ControlCaption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

template <class View, Module kModule>
class MainViewOnHost : public acq_test::UltrasoundOnHost {
 protected:
  // `board` adds lines to the board profile.
  explicit MainViewOnHost(const char* board = "")
      : UltrasoundOnHost(board, kModule == sonoviewstest::Module::PhasedArray
                                 ? UltrasoundOnHost::Module::PhasedArray16x128
                                 : UltrasoundOnHost::Module::ConventionalUt) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UltrasoundOnHost::SetUp());
    ASSERT_NO_FATAL_FAILURE(plotcoretest::UseLinkedPlotLibraries(root.path()));
    ASSERT_TRUE(installer.InitKeyboardDriver(u"\\Windows"));
    run = Acquisition();
    ASSERT_TRUE(run) << "the engine refused the setup";
    app.SetAcquisition(&run->engine);
    app.FrontalKeyboard()->SetKeyboardHandle(installer.GetKeyboardDriverIOControlHandle());
    instrument = std::make_unique<CTestInstrument>();
    instrument->CreateObjects();
    instrument->SetInspectionFile(document);
    GXVideoInit();
    video = true;
    InitVideo();
    InitVIP();
    SetRGBConversion(0);
    SetFatalErrorSink(
        [](void* context, const WCHAR* tag, unsigned long line, const CException*) {
          static_cast<std::vector<std::u16string>*>(context)->push_back(std::u16string(tag) + u":" +
                                                                       platform::FromUtf8(std::to_string(line)));
        },
        &fatal);
    // The screen is the board's graphics memory with the DSP's video composed over it.
    display = platform::Display::Open(platform::DisplayMode::Headless);
    ASSERT_TRUE(display);
    driver = std::make_unique<platform::WindowTestDriver>();
    // The engine's thread polls the DSP between sleeps of a millisecond while the view's thread
    // waits for the engine; on a busy machine the DSP answers late.
    driver->PaceStalledPolls();
    view = new CReportingView<View>();
    ASSERT_TRUE(view->CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    view->SetInstrumentContainer(instrument.get());
    view->SetDocument(&documentObject);
    view->SetDataProcessors(&run->ascans, &run->cscans);
    view->SetDrvLink(link.get());
    ASSERT_NO_FATAL_FAILURE(DescribeSetup());
    view->Init();
    initialised = true;
    driver->PumpUntilIdle();
  }

  void TearDown() override {
    if (view) {
      if (initialised) view->Uninit();
      view->DestroyWindow();
      view = nullptr;
    }
    driver.reset();
    display.reset();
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
    CWnd::DeleteTempMap();
    UltrasoundOnHost::TearDown();
  }

  // What a fixture changes in the default setup before the view starts on it.
  virtual void DescribeSetup() {}

  // What the screen shows once the DSP has drawn its last cycles and the capture has taken a
  // field: the capture takes one when its port is next touched after a field has passed.
  platform::SurfacePtr Screen() {
    driver->PumpUntilIdle();
    for (int field = 0; field < 3; ++field) {
      driver->Advance(40);
      EnableVideoCapture(1);
      driver->PumpUntilIdle();
    }
    // One file a process: the suite runs several view programs at once.
    const std::string path = ::testing::TempDir() + "sonoviews-screen-" + std::to_string(::getpid()) + ".png";
    if (!display->Snapshot(path)) return nullptr;
    platform::SurfacePtr shown = platform::LoadPng(path);
    std::remove(path.c_str());
    return shown;
  }

  // The part of the screen, pixel for pixel against the golden picture of that name.
  void ExpectGolden(const RECT& part, const std::string& name) {
    platform::SurfacePtr shown = Screen();
    ASSERT_TRUE(shown);
    menuframetest::ExpectScreenPartMatchesGolden(*shown, part, SONOVIEWS_GOLDEN_DIR, "SONOVIEWS_UPDATE_GOLDEN", name);
  }

  // A gate as the module holds it for a hardware context, read back through its own read code.
  TUtAnswer ModuleGateAnswer(WORD context, BYTE gate) {
    BYTE in[8] = {};
    std::memcpy(in, &context, 2);
    in[4] = gate;
    TUtAnswer answer{};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(acq_test::UltrasoundOnHost::driver, kAcqIoGetGate, in, sizeof in, &answer,
                                sizeof answer, &returned, nullptr));
    return answer;
  }

  std::unique_ptr<Acquiring> run;
  CTestApp app;
  std::unique_ptr<CTestInstrument> instrument;
  bool video = false;
  std::unique_ptr<platform::Display> display;
  std::unique_ptr<platform::WindowTestDriver> driver;
  CReportingView<View>* view = nullptr;
  bool initialised = false;
  CUltrasoundDoc documentObject;
  std::vector<std::u16string> fatal;
};

}  // namespace sonoviewstest
