// The application object on the board in the device host, as the program runs it: the module's
// driver that the hardware start would have opened, the keyboard driver of the image, the video
// chip, a headless screen on the manual clock, and the boxes the application shows kept. DEVICE_HOST
// names the host program.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Application/Plotcore/tests/LinkedPlotLibraries.h"
#include "Application/Ultrasound/CWinAppUltrasound.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Devices/Services.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "System/Videochip/Videochip.h"

namespace ultrasound_test {

// The application as the program runs it, on the driver that the hardware start would have
// opened.
class CTestApp : public appframe_test::CRecordingApp<CWinAppUltrasound> {
 public:
  void Start(eUltrasoundApplicationMode mode, HANDLE driver) {
    m_applicationMode = mode;
    m_acquisitionControl = driver;
  }
  // The driver belongs to the fixture.
  void Forget() { m_acquisitionControl = nullptr; }
  using CWinAppUltrasound::ReleaseApplication;

  // The loop's filter as the program runs it, with the test's look before (true: the test takes
  // the message) and after.
  std::function<bool(const MSG&)> m_before;
  std::function<void(const MSG&)> m_after;
  BOOL PreTranslateMessage(MSG* msg) override {
    if (m_before && m_before(*msg)) return TRUE;
    const MSG seen = *msg;
    const BOOL taken = CWinAppUltrasound::PreTranslateMessage(msg);
    if (m_after) m_after(seen);
    return taken;
  }
};

struct Box {
  std::u16string text;
};

inline int Answer(LPCWSTR text, LPCWSTR, UINT, void* context) {
  static_cast<std::vector<Box>*>(context)->push_back({text});
  return IDOK;
}

class UltrasoundAppOnHost : public acq_test::UltrasoundOnHost {
 protected:
  // `board` adds lines to the board profile.
  UltrasoundAppOnHost(const char* board, Module module) : UltrasoundOnHost(board, module) {}

  void SetUp() override {
    // The program lies in "\\Windows" beside the diagnostic service; the test program runs from the
    // root's top folder, and the host loads only the service libraries that service keys name.
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(CopyFile(u"\\Windows\\Watchkeeper.dll", u"\\Watchkeeper.dll", FALSE)) << GetLastError();
    ASSERT_TRUE(host_test::WriteServiceKey(u"TestWatchkeeper", u"\\Watchkeeper.dll"));
    ASSERT_NO_FATAL_FAILURE(UltrasoundOnHost::SetUp());
    ASSERT_NO_FATAL_FAILURE(plotcoretest::UseLinkedPlotLibraries(root.path()));
    ASSERT_TRUE(installer.InitKeyboardDriver(u"\\Windows"));
    app.FrontalKeyboard()->SetKeyboardHandle(installer.GetKeyboardDriverIOControlHandle());
    GXVideoInit();
    video = true;
    InitVideo();
    InitVIP();
    SetRGBConversion(0);
    platform::SetMessageBoxAnswerer(Answer, &boxes);
  }

  void TearDown() override {
    app.ReleaseApplication();
    app.Forget();
    HANDLE left = GetServiceHandle(u"DIA0:", nullptr, nullptr);
    if (left != INVALID_HANDLE_VALUE) DeregisterService(left);
    platform::SetMessageBoxAnswerer(nullptr, nullptr);
    screen.reset();
    display.reset();
    if (video) GXVideoRelease();
    app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
    installer.UnInitKeyboardDriver(false);
    CWnd::DeleteTempMap();
    UltrasoundOnHost::TearDown();
  }

  // The screen and the manual clock of the windows: after the instrument's objects, which wait
  // for the hardware on the real clock.
  void OpenScreen() {
    display = platform::Display::Open(platform::DisplayMode::Headless);
    ASSERT_TRUE(display);
    screen = std::make_unique<platform::WindowTestDriver>();
    // The engine's thread polls the DSP between sleeps of a millisecond while the program's
    // thread waits for the engine; on a busy machine the DSP answers late.
    screen->PaceStalledPolls();
  }

  platform::SurfacePtr Screen() {
    screen->PumpUntilIdle();
    for (int field = 0; field < 3; ++field) {
      screen->Advance(40);
      EnableVideoCapture(1);
      screen->PumpUntilIdle();
    }
    const std::string path = ::testing::TempDir() + "ultrasound-screen.png";
    if (!display->Snapshot(path)) return nullptr;
    platform::SurfacePtr shown = platform::LoadPng(path);
    std::remove(path.c_str());
    return shown;
  }

  CTestApp app;
  bool video = false;
  std::unique_ptr<platform::Display> display;
  std::unique_ptr<platform::WindowTestDriver> screen;
  std::vector<Box> boxes;
};

}  // namespace ultrasound_test
