// The view constructed and initialised on the board in the device host with the default setup
// and the ultrasound scan container: its furniture, its timers, its suspensions, the keypad and
// wheel through the keyboard driver driving the menu model, and the setup lock on the keypad LED.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Control/Battgauge/CBattgaugeCtrl.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Kernel/FileMapping.h"
#include "System/Boardservices/CSystemInfo.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

using Box = std::array<LONG, 4>;
Box PlaceOf(CWnd* window) {
  RECT place{};
  window->GetWindowRect(&place);
  return {place.left, place.top, place.right, place.bottom};
}

TEST_F(ViewOnHost, InitPlacesTheFurnitureAndBindsTheSetup) {
  EXPECT_EQ(PlaceOf(view->GetMenuControl()), (Box{0, 143, 107, 217}));
  const Box subMenus[5] = {{0, 219, 107, 295}, {0, 295, 107, 371}, {0, 371, 107, 447}, {0, 447, 107, 523}, {0, 523, 107, 599}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(PlaceOf(view->GetSubMenuControl(i)), subMenus[i]) << "submenu " << i + 1;
  const Box params[6] = {{109, 523, 224, 599}, {224, 523, 339, 599}, {339, 523, 454, 599},
                          {454, 523, 569, 599}, {569, 523, 684, 599}, {684, 523, 799, 599}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PlaceOf(view->GetParamControl(i)), params[i]) << "parameter " << i + 1;
  EXPECT_FALSE(view->GetStepIndicator(0)->IsWindowVisible());
  EXPECT_FALSE(view->GetStepIndicator(1)->IsWindowVisible());
  EXPECT_EQ(PlaceOf(view->GetReading(static_cast<EReadingControl>(0))), (Box{109, 0, 282, 40}));
  EXPECT_EQ(PlaceOf(view->GetReading(static_cast<EReadingControl>(13))), (Box{0, 121, 107, 141}));
  for (int i = 11; i < 14; ++i) EXPECT_FALSE(view->GetReading(static_cast<EReadingControl>(i))->IsWindowVisible()) << i;
  EXPECT_EQ(PlaceOf(view->Scans()), (Box{109, 81, 799, 521}));
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_File) << "the first menu of the list";
  EXPECT_EQ(view->calls.front(), "CreateDefaultGDIComponent");
  EXPECT_TRUE(view->IsBound());
  EXPECT_FALSE(view->IsUpdateParamSuspended()) << "Init resumes what it suspended";
  EXPECT_FALSE(view->IsUpdateReadingsAndIndicatorsSuspended());
  EXPECT_EQ(view->GetDistanceFactor(), 1000.0) << "no \"Unit\" value: millimetres";
  EXPECT_EQ(view->GetOutputSoundList().front().listText, CString(u"Off"));
  EXPECT_EQ(view->reports, std::vector<CString>{}) << "nothing went wrong";
  EXPECT_EQ(fatal, std::vector<std::u16string>{});
}

}  // namespace
}  // namespace menuframetest

namespace menuframetest {
namespace {

std::string Dump(const std::vector<ViewOnHost::SHeard>& heard) {
  std::string text;
  for (const auto& h : heard) text += std::to_string(h.message) + "(" + std::to_string(h.wParam) + "," + std::to_string(h.from) + ") ";
  return text;
}

using H = ViewOnHost::SHeard;

std::vector<std::u16string> SubMenuCaptions(CVQDViewClass* view) {
  std::vector<std::u16string> captions;
  for (int i = 0; i < 5; ++i) {
    CVQDControlBase* current = view->GetSubMenuControl(i)->GetCurrent();
    captions.emplace_back(current ? static_cast<LPCTSTR>(current->GetCaption()) : u"");
  }
  return captions;
}

// Return, the focus ring and the wheel: the menu accepted opens its submenus, down and up walk
// them, Home goes back to the menu, a wheel notch there chooses the next menu.
TEST_F(ViewOnHost, TheKeypadAndTheWheelDriveTheMenuModel) {
  view->GetMenuControl()->SetFocus();
  driver->PumpUntilIdle();
  Heard();

  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  // The menu's accept (1086, kind 2) builds the File submenus and gives submenu 1 the focus (1092).
  EXPECT_EQ(Heard(), (std::vector<H>{{1086, 2, 30001}, {1092, 0, 30002}, {1086, 2, 30001}})) << Dump(Heard());
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_File);
  EXPECT_EQ(SubMenuCaptions(view), (std::vector<std::u16string>{u"File", u"Report", u"Format", u"User Field", u"Notes"}));
  EXPECT_EQ(FocusId(), 30002);

  ASSERT_NO_FATAL_FAILURE(Key("down", VK_DOWN));
  EXPECT_EQ(Heard(), (std::vector<H>{{1077, VK_DOWN, 30002}, {1092, 0, 30003}}));
  EXPECT_EQ(view->GetCurrentSubMenu(), 1);
  EXPECT_EQ(FocusId(), 30003);

  ASSERT_NO_FATAL_FAILURE(Key("up", VK_UP));
  EXPECT_EQ(Heard(), (std::vector<H>{{1075, VK_UP, 30003}, {1092, 0, 30002}}));
  EXPECT_EQ(view->GetCurrentSubMenu(), 0);

  ASSERT_NO_FATAL_FAILURE(Key("home", VK_HOME));
  EXPECT_EQ(Heard(), (std::vector<H>{{1074, VK_HOME, 30002}}));
  ASSERT_NO_FATAL_FAILURE(Wheel(-1));
  // A change (kind 0) names the menu; the rest of the notch (kind 1) rebuilds its submenus.
  EXPECT_EQ(Heard(), (std::vector<H>{{1086, 0, 30001}, {1086, 1, 30001}}));
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_Preferences);
  EXPECT_EQ(SubMenuCaptions(view), (std::vector<std::u16string>{u"Pref.", u"System", u"Service", u"Options", u"Network"}));
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// F2 to F12 press the control of their key: it takes the focus and acts as on Enter, so a list
// opens and a submenu hands the focus to the first parameter of its page. While a wizard runs the
// submenu keys do nothing and the parameter keys still work.
TEST_F(ViewOnHost, FunctionKeysPressTheirControls) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(SubMenuCaptions(view), (std::vector<std::u16string>{u"Gate", u"Alarm", u"Output", u"Sizing", u"Custom"}));
  ASSERT_EQ(FocusId(), 30007);
  const struct {
    const char* key;
    UINT code;
    int pressed;      // the control that took the focus
    int subMenu;      // the current submenu afterwards
    bool listOpen;    // whether Enter opened its list
  } cases[] = {{"f8", VK_F8, 30008, 2, true},  {"f12", VK_F12, 30012, 2, false}, {"f11", VK_F11, 30011, 2, false},
               {"f9", VK_F9, 30009, 2, false}, {"f3", VK_F3, 30007, 1, false},   {"f4", VK_F4, 30007, 2, false}};
  for (const auto& c : cases) {
    view->GetParamControl(0)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(Key(c.key, c.code));
    EXPECT_EQ(FocusOwnerId(), c.pressed) << c.key;
    EXPECT_EQ(FocusId() == static_cast<int>(VQD_DROPDOWN_ID), c.listOpen) << c.key;
    EXPECT_EQ(view->GetCurrentSubMenu(), c.subMenu) << c.key;
  }
  view->GetParamControl(0)->SetFocus();
  view->SetWizardMode(true);
  driver->PumpUntilIdle();
  EXPECT_EQ(FocusId(), 30008) << "entering wizard mode focuses parameter 2";
  ASSERT_NO_FATAL_FAILURE(Key("f5", VK_F5));
  EXPECT_EQ(FocusId(), 30008) << "no submenu key while a wizard runs";
  EXPECT_EQ(view->GetCurrentSubMenu(), 2);
  ASSERT_NO_FATAL_FAILURE(Key("f12", VK_F12));
  EXPECT_EQ(FocusOwnerId(), 30012);
  view->SetWizardMode(false);
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

size_t Count(const std::vector<UINT_PTR>& timers, UINT_PTR id) { return std::count(timers.begin(), timers.end(), id); }
size_t Count(const std::vector<std::string>& calls, const std::string& name) {
  return std::count(calls.begin(), calls.end(), name);
}

// Every timer at its period on the manual clock: over 600 ms the 100 ms readings timer fires 6
// times, the 30 ms display timer 20, the 300 ms and 250 ms timers twice, the 200 ms ones 3; the
// minute timers once a minute.
TEST_F(ViewOnHost, TimersRunAtTheirPeriods) {
  view->StartSpeedTimers();
  view->timers.clear();
  view->calls.clear();
  ASSERT_TRUE(driver->Advance(600));
  const struct {
    UINT_PTR timer;
    size_t ticks;
  } cases[] = {{1, 6}, {2, 20}, {3, 2}, {4, 0}, {5, 0}, {6, 0}, {7, 3}, {8, 3}, {9, 2}, {10, 3}};
  for (const auto& c : cases) EXPECT_EQ(Count(view->timers, c.timer), c.ticks) << "timer " << c.timer;
  EXPECT_EQ(Count(view->calls, "UpdateSpeedAndPositionsReadings"), 6u) << "timer 1's work";
  EXPECT_EQ(Count(view->calls, "OnUpdateDisplay"), 20u) << "timer 2's work";
  EXPECT_EQ(Count(view->calls, "OnTimer_DspOverflow"), 3u);
  EXPECT_EQ(Count(view->calls, "OnTimer_AcquisitionTimeOverrun"), 3u);
  view->StopSpeedTimers();

  view->timers.clear();
  view->calls.clear();
  ASSERT_TRUE(driver->Advance(60000, 100));
  EXPECT_EQ(Count(view->timers, 4), 1u);
  EXPECT_EQ(Count(view->timers, 5), 1u);
  EXPECT_EQ(Count(view->calls, "CheckForHighTemperature"), 1u) << "timer 5's work";
  EXPECT_EQ(Count(view->timers, 6), 0u) << "no heartbeat interface, no heartbeat timer";
}

// While timer work is suspended no timer does anything; after Uninit none ever does again.
TEST_F(ViewOnHost, SuspendedAndUninitialisedTimersDoNoWork) {
  {
    CVQDViewClass::CTimerSuspension outer(*view);
    {
      CVQDViewClass::CTimerSuspension inner(*view);
      view->calls.clear();
      ASSERT_TRUE(driver->Advance(300));
      EXPECT_EQ(view->calls, std::vector<std::string>{});
    }
    ASSERT_TRUE(driver->Advance(300));
    EXPECT_EQ(view->calls, std::vector<std::string>{}) << "still suspended once";
  }
  ASSERT_TRUE(driver->Advance(300));
  EXPECT_EQ(Count(view->calls, "OnUpdateDisplay"), 10u);

  // A throw inside a guarded block leaves the counter as it was.
  try {
    CVQDViewClass::CTimerSuspension guard(*view);
    throw std::runtime_error("a handler failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());

  view->Uninit();
  initialised = false;
  view->calls.clear();
  view->PostMessage(WM_TIMER, CVQDViewClass::kTimerDisplay, 0);
  view->PostMessage(WM_TIMER, CVQDViewClass::kTimerReadings, 0);
  ASSERT_TRUE(driver->Advance(1000));
  EXPECT_EQ(view->calls, std::vector<std::string>{}) << "a timer message after Uninit does nothing";
  instrument->GetRefreshGUIEventHandler().Fire(0, 0);
  EXPECT_EQ(view->calls, std::vector<std::string>{}) << "nor does the container's refresh event";
}

// Nested suspensions of the parameter refresh: only the resume that brings the count from 1 to
// 0 refreshes, once; the refresh does nothing while suspended.
TEST_F(ViewOnHost, OnlyTheLastResumeRefreshesTheParameters) {
  view->calls.clear();
  {
    CVQDViewClass::CParamUpdateSuspension outer(*view);
    {
      CVQDViewClass::CParamUpdateSuspension inner(*view);
      view->UpdateParam(true);
    }
    EXPECT_EQ(Count(view->calls, "UpdateParam"), 1u) << "the direct call only: 2 -> 1 does not refresh";
    EXPECT_TRUE(view->IsUpdateParamSuspended());
  }
  EXPECT_EQ(Count(view->calls, "UpdateParam"), 2u) << "1 -> 0 refreshes once";
  EXPECT_FALSE(view->IsUpdateParamSuspended());
  view->ResumeUpdateParam();
  EXPECT_EQ(Count(view->calls, "UpdateParam"), 2u) << "a resume without a suspension changes nothing";
  EXPECT_FALSE(view->IsUpdateParamSuspended());
  // The remote-control manager's refresh request, and the container's refresh event.
  view->SendMessage(3519, 0, 0);
  instrument->GetRefreshGUIEventHandler().Fire(0, 0);
  EXPECT_EQ(Count(view->calls, "UpdateParam"), 4u);
}

// The setup lock: the menu read-only, the lock indicator closed and keypad LED 5 on; unlocked,
// all undone. In wizard mode the menu stays as the wizard set it.
TEST_F(ViewOnHost, ALockedSetupLocksTheMenuAndLightsLedFive) {
  ITessivorPtr node = document->GetTessivorPointerValue();
  ASSERT_EQ(node->SetIsSetupLock(TRUE), S_OK);
  view->UpdateSetupLock();
  EXPECT_TRUE(view->GetMenuControl()->IsReadOnly());
  EXPECT_EQ(Leds(), "5");
  ASSERT_EQ(node->SetIsSetupLock(FALSE), S_OK);
  view->UpdateSetupLock();
  EXPECT_FALSE(view->GetMenuControl()->IsReadOnly());
  EXPECT_EQ(Leds(), "");

  view->SetWizardMode(true);
  ASSERT_EQ(node->SetIsSetupLock(TRUE), S_OK);
  view->UpdateSetupLock();
  EXPECT_TRUE(view->GetMenuControl()->IsReadOnly());
  EXPECT_EQ(Leds(), "5");
  ASSERT_EQ(node->SetIsSetupLock(FALSE), S_OK);
  view->UpdateSetupLock();
  EXPECT_TRUE(view->GetMenuControl()->IsReadOnly()) << "the wizard keeps the menu read-only";
  EXPECT_EQ(Leds(), "") << "but the LED follows the lock";
  view->SetWizardMode(false);

  // While readings and indicators are suspended nothing is shown; the resume shows the lock.
  ASSERT_EQ(node->SetIsSetupLock(TRUE), S_OK);
  {
    CVQDViewClass::CReadingsSuspension readings(*view);
    view->UpdateSetupLock();
    EXPECT_EQ(Leds(), "");
  }
  EXPECT_EQ(Leds(), "5");
}

// Nested pauses: the digital output's alarm-ready line (the board's DOUT 3) drops with the first
// pause and comes back with the last resume, and a wizard holds it down too.
TEST_F(ViewOnHost, NestedPausesGateTheAlarmOutput) {
  constexpr unsigned long kAlarmLine = 1u << 2;
  CAcquisition* engine = &run->engine;
  ASSERT_EQ(engine->Start(true), 1);
  view->PauseAcquisition();
  EXPECT_EQ(Dout() & kAlarmLine, 0u);
  EXPECT_TRUE(engine->IsPaused());
  {
    CVQDViewClass::CAcquisitionPause inner(*view);
    EXPECT_EQ(Dout() & kAlarmLine, 0u);
  }
  EXPECT_EQ(Dout() & kAlarmLine, 0u) << "one pause still stands";
  EXPECT_TRUE(engine->IsPaused());
  view->ResumeAcquisition();
  EXPECT_NE(Dout() & kAlarmLine, 0u) << "ready again once the last pause is undone";
  EXPECT_FALSE(engine->IsPaused());

  view->SetWizardMode(true);
  EXPECT_EQ(Dout() & kAlarmLine, 0u) << "no alarms while a wizard runs";
  view->SetWizardMode(true);
  view->SetWizardMode(false);
  EXPECT_NE(Dout() & kAlarmLine, 0u) << "entering twice told the output once";
  EXPECT_EQ(engine->Pause(), 1);
  EXPECT_EQ(engine->Stop(), 1);
}

// The character-entry modes light their keypad LED: LED 3 for mode 1, LED 2 for mode 2, none
// for mode 0; LED 3 and LED 5 go off first.
TEST_F(ViewOnHost, CharacterModesLightTheirKeypadLed) {
  const struct {
    WPARAM mode;
    const char* leds;
  } cases[] = {{1, "3"}, {0, ""}, {2, "2"}};
  for (const auto& c : cases) {
    view->SendMessage(1088, c.mode, 0);
    EXPECT_EQ(Leds(), c.leds) << "mode " << c.mode;
  }
  view->reports.clear();
  view->SendMessage(1088, 9, 0);
  EXPECT_EQ(view->reports.size(), 1u) << "an unknown mode is reported";
}

// The screen's furniture shown and hidden as a whole, and the scans moved to the full screen and
// back only when the wish changes.
TEST_F(ViewOnHost, FurnitureAndFullScreen) {
  view->ChangeAllControlVisibilityState(false);
  EXPECT_FALSE(view->GetMenuControl()->IsWindowVisible());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(view->GetParamControl(i)->IsWindowVisible()) << i;
  view->ChangeAllControlVisibilityState(true);
  EXPECT_TRUE(view->GetSubMenuControl(4)->IsWindowVisible());

  view->SetGDIFullscreen(true);
  EXPECT_EQ(PlaceOf(view->Scans()), (Box{0, 0, 799, 599}));
  view->Scans()->MoveWindow(5, 5, 10, 10);
  view->SetGDIFullscreen(true);
  EXPECT_EQ(PlaceOf(view->Scans()), (Box{5, 5, 15, 15})) << "the same wish moves nothing";
  view->SetGDIFullscreen(false);
  EXPECT_EQ(PlaceOf(view->Scans()), (Box{109, 81, 799, 521}));
}

// The file-name reading: the setup's name, with " *" once the setup is modified; the software
// version reading: the program's version.
TEST_F(ViewOnHost, TheFileNameAndVersionReadings) {
  ASSERT_EQ(document->ResetModifiedFlag(), S_OK);
  view->UpdateReadingFilename();
  CReadingControl* name = view->GetReading(static_cast<EReadingControl>(1));
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(name->GetValue())), u"Unnamed");
  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(TRUE), S_OK);
  view->SendMessage(1324, 0, 0);  // the setup's first modification
  const std::u16string expected = document->IsModifiedValue() ? u"Unnamed *" : u"Unnamed";
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(name->GetValue())), expected);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetReading(static_cast<EReadingControl>(3))->GetValue())),
            std::u16string(static_cast<LPCTSTR>(CSystemInfo::GetFormatedCurrentApplicationVersion())));
}

// The unit of the registry: inches make the factor 39.36996 and the unit "in".
TEST_F(ViewOnHost, TheRegistrysUnitChoosesTheDistanceFactor) {
  CWindowsRegistry registry;
  ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\System", u"Unit", DWORD{1}));
  EXPECT_TRUE(view->InitHXTIFF(true));
  EXPECT_TRUE(view->IsInchDisplay());
  EXPECT_EQ(view->GetDistanceFactor(), 39.36996);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetScanEncoderUnit())), u"in");
}

// The screen-sharing memory: 960,016 bytes named for the server, marked 103 in its first byte;
// gone once deactivated.
TEST_F(ViewOnHost, TheScreenSharingMemory) {
  view->ActivateVNC();
  ASSERT_TRUE(view->IsVNCActive());
  HANDLE mapping = ::OpenFileMapping(FILE_MAP_READ, FALSE, u"VNC_SHARED_MEMORY");
  ASSERT_NE(mapping, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 960016));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 103);
  EXPECT_EQ(bytes[960015], 0);
  ::UnmapViewOfFile(bytes);
  ::CloseHandle(mapping);
  view->DeActivateVNC();
  EXPECT_FALSE(view->IsVNCActive());
}

// The clock reading follows the minute: a minute tick within the same minute leaves it alone.
TEST_F(ViewOnHost, TheClockReadingChangesWithTheMinuteOnly) {
  auto setClock = [](WORD minute, WORD second) {
    SYSTEMTIME local{};
    local.wYear = 2026, local.wMonth = 6, local.wDay = 15, local.wHour = 10, local.wMinute = minute, local.wSecond = second;
    ASSERT_TRUE(SetLocalTime(&local));
  };
  CReadingControl* clock = view->GetReading(static_cast<EReadingControl>(2));
  auto shown = [&] { return std::u16string(static_cast<LPCTSTR>(clock->GetValue())); };
  ASSERT_NO_FATAL_FAILURE(setClock(20, 5));
  view->SendMessage(WM_TIMER, CVQDViewClass::kTimerClock, 0);
  const std::u16string first = shown();
  EXPECT_NE(first.find(u"10:20"), std::u16string::npos) << platform::ToUtf8(first);
  clock->SetValue(u"marked");
  ASSERT_NO_FATAL_FAILURE(setClock(20, 55));
  view->SendMessage(WM_TIMER, CVQDViewClass::kTimerClock, 0);
  EXPECT_EQ(shown(), u"marked") << "the same minute: not updated";
  ASSERT_NO_FATAL_FAILURE(setClock(21, 2));
  view->SendMessage(WM_TIMER, CVQDViewClass::kTimerClock, 0);
  EXPECT_NE(shown().find(u"10:21"), std::u16string::npos) << platform::ToUtf8(shown());
}

}  // namespace
}  // namespace menuframetest
