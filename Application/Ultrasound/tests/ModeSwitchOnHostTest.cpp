// The mode switch inside the running program, on the board in the device host: the main view asks
// for it with its private message, the application's message loop takes it, the view and the
// acquisition are built again in the other mode while the document and the containers stay, and
// the quit message of the old main window does not end the loop. A module without the other mode
// keeps what runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/CUltrasoundDoc.h"
#include "Application/Ultrasound/tests/UltrasoundAppOnHost.h"
#include "Application/Viewbroker/CViewbrokerContainer.h"
#include "Platform/Registry/Registry.h"
#include "System/tests/Eventually.h"

namespace {

constexpr UINT kSwitchMode = WM_USER + 211;
// A thread message of the test that ends the loop once the switches are done.
constexpr UINT kEndLoop = WM_USER + 900;

DWORD StoredMode() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Application\\", 0, 0, &key) != ERROR_SUCCESS) {
    return 0xFFFFFFFFu;
  }
  DWORD value = 0xFFFFFFFFu;
  DWORD size = sizeof value;
  DWORD type = 0;
  RegQueryValueEx(key, u"LastUltrasoundAppModeUsed", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return value;
}

// What one switch left behind, looked at from inside the loop right after it.
struct Switched {
  bool conventionalView = false;
  bool phasedArrayView = false;
  CVQDUTViewClass2* view = nullptr;
  HWND window = nullptr;
  bool oldWindowGone = false;
  CUltrasoundDoc* document = nullptr;
  CInstrumentContainerUltrasound* container = nullptr;
  CViewbrokerContainer* gateway = nullptr;
  bool containerBound = false;
  bool pauseCodesHeld = false;
  CUTAcquisition* engine = nullptr;
  bool acquiring = false;
  DWORD stored = 0;
  bool quitToSkip = false;
};

// The module with its conventional board offers both modes.
class ModeSwitchOnHost : public ultrasound_test::UltrasoundAppOnHost {
 protected:
  ModeSwitchOnHost() : UltrasoundAppOnHost("module.conventional_board = 1\n", Module::PhasedArray16x128) {}

  void StartLive(eUltrasoundApplicationMode mode) {
    app.Start(mode, driver);
    app.CreateComponentsUltrasound();
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    app.CreateApplication();
    ASSERT_NE(app.GetMainView(), nullptr);
    app.InitCurrentApplication();
    ASSERT_NE(app.GetUTAcquisition(), nullptr);
  }
};

TEST_F(ModeSwitchOnHost, TheLoopSwitchesToConventionalAndBackKeepingTheComponents) {
  app.Start(eUltrasoundApplicationMode_PA, driver);
  ASSERT_TRUE(app.IsPAModeSupported());
  ASSERT_TRUE(app.IsUTModeSupported()) << "the conventional board beside the phased-array one";
  ASSERT_NO_FATAL_FAILURE(StartLive(eUltrasoundApplicationMode_PA));
  EXPECT_EQ(StoredMode(), 0u);
  CUltrasoundDoc* const document = app.GetDocument();
  CInstrumentContainerUltrasound* const container = app.GetInstrumentContainerUltrasound();
  CViewbrokerContainer* const gateway = app.GetViewbrokerContainer();
  CUTAcquisition* const firstEngine = app.GetUTAcquisition();
  const HWND firstWindow = app.GetMainView()->GetSafeHwnd();
  ASSERT_TRUE(dynamic_cast<CPAMainView*>(app.GetMainView()));

  // Every main view's messages are logged: the switch message must reach none of them.
  std::vector<std::shared_ptr<platform::MessageLog>> logs{screen->Record(firstWindow)};
  std::vector<Switched> switches;
  std::atomic<bool> done{false};
  HWND previous = firstWindow;
  app.m_after = [&](const MSG& msg) {
    if (msg.message != kSwitchMode) return;
    Switched s;
    s.view = app.GetMainView();
    s.conventionalView = dynamic_cast<CUTMainView*>(s.view) != nullptr;
    s.phasedArrayView = dynamic_cast<CPAMainView*>(s.view) != nullptr;
    s.window = s.view ? s.view->GetSafeHwnd() : nullptr;
    s.oldWindowGone = !IsWindow(previous);
    s.document = app.GetDocument();
    s.container = app.GetInstrumentContainerUltrasound();
    s.gateway = app.GetViewbrokerContainer();
    s.containerBound = s.view && s.view->GetInstrumentContainer() == container;
    s.pauseCodesHeld = gateway->GetPausedCode() != 0 && gateway->GetUnpausedCode() != 0;
    s.engine = app.GetUTAcquisition();
    s.acquiring = s.engine && s.engine->IsRunning() &&
                  Eventually([&] { return s.engine->GetAcquisitionQuantity() > 5u; }, 600);
    s.stored = StoredMode();
    s.quitToSkip = app.WillSkipNextQuit();
    switches.push_back(s);
    if (!s.window) {
      done = true;
      return;
    }
    previous = s.window;
    logs.push_back(screen->Record(s.window));
    // The new view asks again, to go back.
    if (switches.size() == 1) {
      ::PostMessage(s.window, kSwitchMode, 0, 0);
    } else {
      done = true;
    }
  };
  app.m_before = [&](const MSG& msg) {
    if (msg.hwnd || msg.message != kEndLoop) return false;
    app.Forget();  // the driver is the fixture's
    PostQuitMessage(0);
    return true;
  };
  // Once the switches are done and the old window's quit message was swallowed, the test ends
  // the loop (bounded, so that a fault fails the test instead of hanging it).
  const DWORD loopThread = GetCurrentThreadId();
  std::thread ender([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((!done || app.WillSkipNextQuit()) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    PostThreadMessage(loopThread, kEndLoop, 0, 0);
  });
  ASSERT_TRUE(::PostMessage(firstWindow, kSwitchMode, 0, 0));
  app.Run();
  ender.join();

  ASSERT_EQ(switches.size(), 2u);
  const Switched& toUt = switches[0];
  EXPECT_TRUE(toUt.conventionalView);
  EXPECT_TRUE(toUt.oldWindowGone);
  EXPECT_TRUE(toUt.containerBound);
  EXPECT_EQ(toUt.stored, 1u);
  EXPECT_TRUE(toUt.quitToSkip) << "the old main window's quit message is still to be swallowed";
  const Switched& back = switches[1];
  EXPECT_TRUE(back.phasedArrayView);
  EXPECT_TRUE(back.oldWindowGone);
  EXPECT_TRUE(back.containerBound);
  EXPECT_EQ(back.stored, 0u);
  for (const Switched& s : switches) {
    EXPECT_NE(s.window, firstWindow);
    EXPECT_EQ(s.document, document) << "the document stays";
    EXPECT_EQ(s.container, container) << "the instrument container stays";
    EXPECT_EQ(s.gateway, gateway) << "the view gateway stays";
    EXPECT_TRUE(s.pauseCodesHeld) << "the gateway was wired again";
    EXPECT_NE(s.engine, nullptr);
    EXPECT_TRUE(s.acquiring) << "a new engine acquires on the module";
  }
  EXPECT_NE(toUt.engine, firstEngine);
  EXPECT_NE(toUt.window, back.window);
  for (const auto& log : logs) EXPECT_EQ(log->Count(kSwitchMode), 0u) << "the loop took the switch message";
  EXPECT_TRUE(app.m_shown.empty()) << platform::ToUtf8(app.m_shown[0]);
  // The loop ended with the exit, which took everything down.
  EXPECT_EQ(app.GetMainView(), nullptr);
  EXPECT_EQ(app.GetAcquisition(), nullptr);
  EXPECT_EQ(app.GetInstrumentContainer(), nullptr);
  EXPECT_EQ(app.GetDocument(), nullptr);
  EXPECT_EQ(app.GetViewbrokerContainer(), nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// The boxes the main view opens, noted and declined (the second button).
struct Declined {
  WNDPROC previous = nullptr;
  std::vector<std::u16string> texts;
};
Declined* g_declined = nullptr;

LRESULT CALLBACK DecliningView(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
    if (auto* box = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)))) {
      g_declined->texts.push_back(static_cast<LPCTSTR>(box->GetMessage()));
      box->EndModalLoop(1);
      return 0;
    }
  }
  return CallWindowProc(g_declined->previous, hwnd, message, wParam, lParam);
}

// The view's pick of the other mode offers the live (modified) setup for saving, then asks the
// application, which switches on that request.
TEST_F(ModeSwitchOnHost, ThePickOfTheOtherModeInTheViewAsksTheApplicationToSwitch) {
  ASSERT_NO_FATAL_FAILURE(StartLive(eUltrasoundApplicationMode_PA));
  CVQDUTViewClass2* const view = app.GetMainView();
  const HWND window = view->GetSafeHwnd();
  IHXTIFF50Ptr setup = app.GetInstrumentContainerUltrasound()->GetInspectionFile();
  ASSERT_TRUE(setup);
  setup->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(u"CHANGED"));
  Declined declined;
  g_declined = &declined;
  declined.previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DecliningView)));
  view->OnSwitchToMenuSelectionChange();
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(declined.previous));
  g_declined = nullptr;
  EXPECT_EQ(declined.texts,
            (std::vector<std::u16string>{u"The setup has been modified.\n\nWould you like to save the setup?"}));
  LONG modified = 1;
  setup->IsModified(&modified);
  EXPECT_EQ(modified, 0) << "declined, and not asked again";
  MSG ask{};
  ASSERT_TRUE(PeekMessage(&ask, window, kSwitchMode, kSwitchMode, PM_REMOVE)) << "the view asked";
  EXPECT_EQ(ask.hwnd, window);
  EXPECT_FALSE(PeekMessage(&ask, window, kSwitchMode, kSwitchMode, PM_NOREMOVE)) << "once";
  EXPECT_TRUE(app.PreTranslateMessage(&ask));
  EXPECT_EQ(app.GetApplicationMode(), eUltrasoundApplicationMode_UT);
  EXPECT_TRUE(dynamic_cast<CUTMainView*>(app.GetMainView()));
  EXPECT_EQ(StoredMode(), 1u);
}

struct RefusedCase {
  const char* name;
  bool phasedArrayModule;
  eUltrasoundApplicationMode mode;
};

class RefusedSwitchOnHost : public ultrasound_test::UltrasoundAppOnHost, public testing::WithParamInterface<RefusedCase> {
 protected:
  RefusedSwitchOnHost()
      : UltrasoundAppOnHost("", GetParam().phasedArrayModule ? Module::PhasedArray16x128 : Module::ConventionalUt) {}
};

// The message can reach the loop from anywhere; a module without the other mode keeps the
// running view, engine and stored mode.
TEST_P(RefusedSwitchOnHost, AModuleWithoutTheOtherModeKeepsWhatRuns) {
  const RefusedCase& c = GetParam();
  app.Start(c.mode, driver);
  app.CreateComponentsUltrasound();
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  app.CreateApplication();
  app.InitCurrentApplication();
  CVQDUTViewClass2* const view = app.GetMainView();
  ASSERT_NE(view, nullptr);
  CUTAcquisition* const engine = app.GetUTAcquisition();
  const DWORD stored = StoredMode();
  EXPECT_EQ(stored, c.mode == eUltrasoundApplicationMode_PA ? 0u : 1u);
  auto log = screen->Record(view->GetSafeHwnd());

  // The view's menu asks nothing on such a module.
  view->OnSwitchToMenuSelectionChange();
  MSG posted{};
  EXPECT_FALSE(PeekMessage(&posted, view->GetSafeHwnd(), kSwitchMode, kSwitchMode, PM_NOREMOVE));

  MSG ask{view->GetSafeHwnd(), kSwitchMode, 0, 0, 0, {0, 0}};
  EXPECT_TRUE(app.PreTranslateMessage(&ask)) << "taken all the same";
  screen->PumpUntilIdle();
  EXPECT_EQ(app.GetMainView(), view);
  EXPECT_TRUE(IsWindow(view->GetSafeHwnd()));
  EXPECT_EQ(app.GetApplicationMode(), c.mode);
  EXPECT_EQ(app.GetUTAcquisition(), engine);
  EXPECT_TRUE(engine->IsRunning());
  EXPECT_EQ(StoredMode(), stored);
  EXPECT_FALSE(app.WillSkipNextQuit()) << "no window went, no quit to swallow";
  EXPECT_FALSE(screen->QuitSeen());
  EXPECT_EQ(log->Count(kSwitchMode), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, RefusedSwitchOnHost,
    testing::Values(RefusedCase{"PhasedArrayAlone", true, eUltrasoundApplicationMode_PA},
                    RefusedCase{"ConventionalAlone", false, eUltrasoundApplicationMode_UT}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
