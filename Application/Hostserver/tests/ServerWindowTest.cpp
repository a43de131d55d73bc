// The server window's behaviour without its drawing: lines, countdown, automatic start, the
// temperature watch and the remote commands it answers, on a keyboard controller and fans of the
// test's own.
#include <gtest/gtest.h>

#include <vector>

#include "Application/Bootpanel/BootpanelSettings.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Hostserver/CHostserverDlg.h"
#include "Application/Hostserver/ServerWindow.h"
#include "Platform/Mfc/tests/WndTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"

namespace hostserver {
namespace {

class FakeKeyboard : public CKeyboardController {
 public:
  std::array<uint32_t, 4> readings{};
  bool answers = true;
  uint16_t maximum = 0;
  std::vector<uint32_t> screen;
  bool ReadTemperatures(std::array<uint32_t, 4>& out) override {
    out = readings;
    return answers;
  }
  uint16_t ReadMaximum() override { return maximum; }
  void SetScreen(uint32_t level) override { screen.push_back(level); }
  bool ReadBoardTemperatures(std::array<uint32_t, 3>&) override { return false; }
  DWORD Deactivate() override { return ++deactivations; }
  DWORD deactivations = 0;
};

class FakeFans : public CServerFans {
 public:
  std::vector<int> state = std::vector<int>(2, -1);  // -1 never set
  unsigned Count() override { return static_cast<unsigned>(state.size()); }
  void Set(unsigned fan, bool on) override { state.at(fan) = on ? 1 : 0; }
};

class ServerWindow : public ::testing::Test {
 protected:
  std::vector<CString> Queued() {
    std::vector<CString> texts;
    while (auto message = server.Messages().PopFront()) texts.emplace_back(message->text.c_str());
    return texts;
  }

  platform::TemporaryRoot root;
  CServerApplication server{u"\\Storage Card"};
  FakeKeyboard keyboard;
  FakeFans fans;
};

TEST_F(ServerWindow, LinesNewestFirstAndTheFirstErrorKeepsTheScreenOn) {
  CServerWindowCore window(server, &keyboard, fans);
  server.Messages().QueueText(u"FPGA loaded successfully", 1);
  server.Messages().QueueText(u"Unable to load FPGA", 2);
  window.TakeMessages();
  server.Messages().QueueText(u"Driver initialization success", 1);
  window.TakeMessages();
  const std::vector<SWindowLine> expected = {{u"2) Driver initialization success", false},
                                             {u"1) Unable to load FPGA", true},
                                             {u"0) FPGA loaded successfully", false}};
  EXPECT_EQ(window.Lines(), expected);
  EXPECT_EQ(window.StatusText(), u"An error occurred");
  EXPECT_FALSE(window.PauseEnabled());
  for (int s = 0; s < 2 * CServerWindowCore::kCountdownSeconds; ++s) window.CountDown();
  EXPECT_TRUE(window.ScreenOn());
  EXPECT_EQ(window.StatusText(), u"An error occurred");
}

TEST_F(ServerWindow, TheCountdownSwitchesTheScreenOffUnlessPaused) {
  CServerWindowCore window(server, &keyboard, fans);
  window.CountDown();
  EXPECT_EQ(window.StatusText(), u"The screen will close in : 9 s");
  window.PauseOrRestart();
  EXPECT_EQ(window.StatusText(), u"The screen will close in : Paused");
  EXPECT_EQ(window.PauseLabel(), u"Restart timer");
  for (int s = 0; s < 20; ++s) window.CountDown();
  EXPECT_TRUE(window.ScreenOn());
  window.PauseOrRestart();
  EXPECT_EQ(window.PauseLabel(), u"Pause timer");
  for (int s = 0; s < 9; ++s) window.CountDown();
  EXPECT_EQ(window.StatusText(), u"The screen will close in : 0 s");
  EXPECT_FALSE(window.ScreenOn());
  EXPECT_EQ(keyboard.screen, std::vector<uint32_t>{0});
  // A key brings it back with a new countdown.
  window.PauseOrRestart();
  EXPECT_TRUE(window.ScreenOn());
  window.CountDown();
  EXPECT_EQ(window.StatusText(), u"The screen will close in : 9 s");
  window.ToggleScreen();
  EXPECT_FALSE(window.ScreenOn());
  EXPECT_EQ(keyboard.screen, (std::vector<uint32_t>{0, 25, 0}));
}

TEST_F(ServerWindow, AutomaticStartTogglesTheLaunchersKey) {
  CServerWindowCore window(server, &keyboard, fans);
  CWindowsRegistry registry;
  EXPECT_EQ(window.AutoStartLabel(), u"Auto Startup OFF");  // missing reads as on
  window.ToggleAutoStart();
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup", u"Mode", DWORD{7}), 0u);
  EXPECT_EQ(window.AutoStartLabel(), u"Auto Startup ON");
  registry.Write(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup", u"Mode", DWORD{5});
  EXPECT_EQ(window.AutoStartLabel(), u"Auto Startup OFF");
  window.ToggleAutoStart();
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup", u"Mode", DWORD{7}), 0u);
}

// Readings in tenths of a kelvin; with no maximum the controller's limit is 70.0 degrees: fans on
// above 55.0, off below 50.0, a warning above 66.0, armed again below 64.0.
TEST_F(ServerWindow, TheTemperatureDrivesTheFansAndWarnsOnce) {
  struct Step {
    std::array<uint32_t, 4> readings;
    const char16_t* text;
    int fans;  // -1 never set
    size_t warnings;
  } steps[] = {
      {{0, 0, 0, 0}, u"Internal temperature (C): 0.0", 0, 0},
      {{3000, 3230, 0, 2900}, u"Internal temperature (C): 50.0", 0, 0},
      {{3290, 0, 0, 0}, u"Internal temperature (C): 56.0", 1, 0},
      {{3240, 0, 0, 0}, u"Internal temperature (C): 51.0", 1, 0},
      {{3400, 0, 0, 0}, u"Internal temperature (C): 67.0", 1, 2},
      {{3395, 0, 0, 0}, u"Internal temperature (C): 66.5", 1, 0},
      {{3360, 0, 0, 0}, u"Internal temperature (C): 63.0", 1, 0},
      {{3401, 0, 0, 0}, u"Internal temperature (C): 67.1", 1, 2},
  };
  CServerWindowCore window(server, &keyboard, fans);
  Queued();
  for (const Step& step : steps) {
    keyboard.readings = step.readings;
    window.WatchTemperature();
    EXPECT_EQ(window.TemperatureText(), step.text);
    EXPECT_EQ(fans.state, std::vector<int>(2, step.fans)) << CStringA(step.text).GetString();
    const std::vector<CString> warnings = Queued();
    ASSERT_EQ(warnings.size(), step.warnings) << CStringA(step.text).GetString();
    if (step.warnings) {
      EXPECT_EQ(warnings[0],
                u"Decrease the acquisition rate to avoid an automatic shutdown on maximum temperature (70.0\u00B0c)");
      EXPECT_NE(warnings[1].Find(u"WARNING: The internal temperature is very high (67."), -1);
    }
  }
  // A controller that cannot be read gives 0.
  keyboard.answers = false;
  window.WatchTemperature();
  EXPECT_EQ(window.Temperature(), 0);
}

TEST_F(ServerWindow, RemoteCommandReplies) {
  CServerWindowCore window(server, &keyboard, fans);
  keyboard.readings = {2731, 3230, 0, 2980};
  struct Case {
    UINT message;
    const char16_t* line;
    const char16_t* reply;
  } cases[] = {
      {2104, u"Remote", u"0"},
      {2114, u"Local", u"0"},
      {2168, u"Start", u"0"},  // no engine without hardware: nothing to start
      {2174, u"Pause", u"0"},
      {3340, u"SaveData \"a\"", u"1"},
      {3499, u"NoEmergencyShutdown", u"1"},
      {3388, u"GetHeat", u"0, 0.10, 50.00, -273.00, 25.00"},
      // No driver: the pulse width is refused with its code.
      {2924, u"SetUTPulseWidth 0x64", u"2154037305"},
      {9999, u"Unknown", u"Not supported"},
      // The controller's driver answers its deactivation.
      {2208, u"UnInitTessivorKeyboard", u"1"},
      // Outside the service mode the module's memory is not written.
      {2997, u"SetMidTechInfo \"a1b2\", 0", u"1"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(CServerWindowCore::Answers(c.message) || c.message == 9999) << c.message;
    EXPECT_EQ(window.Answer(c.message, c.line), c.reply) << CStringA(c.line).GetString();
  }
  EXPECT_EQ(keyboard.deactivations, 1u);
  EXPECT_FALSE(CServerWindowCore::Answers(9999));
  EXPECT_FALSE(window.CheckRegistration()) << "nothing registers without the hardware";
}

// The window itself: its texts follow the core, and the remote commands it is sent are answered.
class ServerWindowOnScreen : public mfctest::WndTest {
 protected:
  CServerApplication server{u"\\Storage Card"};
  FakeKeyboard keyboard;
  FakeFans fans;
};

TEST_F(ServerWindowOnScreen, LinesButtonsAndRepliesFollowTheCore) {
  CHostserverDlg window(server, &keyboard, fans);
  ASSERT_TRUE(window.Create(IDD_HOSTSERVER));
  auto text = [&](int id) {
    CString value;
    window.GetDlgItemText(id, value);
    return value;
  };
  EXPECT_EQ(text(IDC_AUTOSTART), u"Auto Startup OFF");
  EXPECT_EQ(text(IDC_PAUSE), u"Pause timer");
  EXPECT_EQ(text(IDC_TEMPERATURE), u"Internal temperature (C): 0.0");
  CRect pause;
  window.GetDlgItem(IDC_PAUSE)->GetWindowRect(&pause);
  EXPECT_EQ(pause, CRect(220, 525, 335, 595));

  server.Messages().QueueText(u"FPGA loaded successfully", 1);
  server.Messages().QueueText(u"Unable to find FPGA file", 2);
  window.SendMessage(WM_TIMER, 1);
  CColorListCtrlEx& list = window.List();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), u"1) Unable to find FPGA file");
  EXPECT_EQ(list.GetItemText(1, 0), u"0) FPGA loaded successfully");
  // The error line is drawn red, the other one is not.
  window.ShowWindow(SW_SHOW);
  m_driver.PumpUntilIdle();
  auto redPixels = [&](int row) {
    CRect bounds;
    list.GetItemRect(row, &bounds, LVIR_BOUNDS);
    list.ClientToScreen(&bounds);
    int red = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) red += ScreenPixel(x, y) == RGB(255, 0, 0);
    return red;
  };
  EXPECT_GT(redPixels(0), 20);
  EXPECT_EQ(redPixels(1), 0);
  EXPECT_EQ(text(IDC_COUNTDOWN), u"An error occurred");
  EXPECT_FALSE(window.GetDlgItem(IDC_PAUSE)->IsWindowEnabled());

  window.SendMessage(WM_COMMAND, IDC_AUTOSTART);
  EXPECT_EQ(text(IDC_AUTOSTART), u"Auto Startup ON");
  const CString line = u"Remote";
  const CString* reply =
      reinterpret_cast<const CString*>(window.SendMessage(2104, reinterpret_cast<WPARAM>(&line), 0));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(*reply, u"0");
  window.DestroyWindow();
}

// The two buttons are the dialogs' owner-drawn buttons: their faces, and the list, in the colours
// of the message boxes' scheme (0 at start: buttons 71,115,158, the list on the dialog colour
// 76,153,212, black rows); the list takes scheme 1 (195,218,250) and refuses any other. The hidden
// version text says only "Version" when the program file has no version.
TEST_F(ServerWindowOnScreen, ButtonsAndListInTheColoursOfTheScheme) {
  CHostserverDlg window(server, &keyboard, fans);
  ASSERT_TRUE(window.Create(IDD_HOSTSERVER));
  for (UINT id : {IDC_PAUSE, IDC_AUTOSTART}) {
    CWnd* button = window.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW)) << id;
  }
  EXPECT_EQ(window.PauseButton().m_hWnd, window.GetDlgItem(IDC_PAUSE)->m_hWnd);
  EXPECT_EQ(window.AutoStartButton().m_hWnd, window.GetDlgItem(IDC_AUTOSTART)->m_hWnd);
  CString version;
  window.GetDlgItemText(IDC_VERSION, version);
  EXPECT_EQ(version, u"Version");

  window.ShowWindow(SW_SHOW);
  window.GetDlgItem(IDC_AUTOSTART)->SetFocus();  // the list shows its colour without the focus
  m_driver.PumpUntilIdle();
  auto share = [&](CWnd& control, COLORREF color) {
    CRect bounds;
    control.GetClientRect(&bounds);
    control.ClientToScreen(&bounds);
    int matching = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
      for (int x = bounds.left; x < bounds.right; ++x) matching += ScreenPixel(x, y) == color;
    return static_cast<double>(matching) / (bounds.Width() * bounds.Height());
  };
  EXPECT_GT(share(window.PauseButton(), RGB(71, 115, 158)), 0.5);
  EXPECT_GT(share(window.AutoStartButton(), RGB(71, 115, 158)), 0.5);
  CColorListCtrlEx& list = window.List();
  EXPECT_EQ(list.GetColorScheme(), 0);
  EXPECT_GT(share(list, RGB(76, 153, 212)), 0.9);

  EXPECT_TRUE(list.SetColorScheme(1));
  m_driver.PumpUntilIdle();
  EXPECT_GT(share(list, RGB(195, 218, 250)), 0.9);
  for (long refused : {-1L, 2L, 7L}) {
    EXPECT_FALSE(list.SetColorScheme(refused)) << refused;
    EXPECT_EQ(list.GetColorScheme(), 1);
  }
  server.Messages().QueueText(u"DSP initialization success (3)", 1);
  server.Messages().QueueText(u"Unable to load FPGA", 2);
  window.SendMessage(WM_TIMER, 1);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemTextColor(1), RGB(0, 0, 0));
  EXPECT_EQ(list.GetItemTextColor(0), RGB(255, 0, 0));
  window.DestroyWindow();
}

// The wheel over the window moves the focus of the message lines, one line a notch, wrapping at
// the ends; wParam 27 is left to the window.
TEST_F(ServerWindowOnScreen, TheWheelMovesTheFocusOfTheLines) {
  CHostserverDlg window(server, &keyboard, fans);
  ASSERT_TRUE(window.Create(IDD_HOSTSERVER));
  for (const char16_t* line : {u"first", u"second", u"third"}) server.Messages().QueueText(line, 1);
  window.SendMessage(WM_TIMER, 1);
  CColorListCtrlEx& list = window.List();
  ASSERT_EQ(list.GetItemCount(), 3);
  ASSERT_EQ(list.GetLastFocusListItemId(), 0);
  auto wheel = [&](WPARAM wParam) {
    MSG msg{};
    msg.hwnd = window.m_hWnd;
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = wParam;
    return window.PreTranslateMessage(&msg);
  };
  const WPARAM down = MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), up = MAKEWPARAM(0, WHEEL_DELTA);
  EXPECT_TRUE(wheel(down));
  EXPECT_EQ(list.GetLastFocusListItemId(), 1);
  EXPECT_EQ(list.GetState(), CColorListCtrl::eActive);
  EXPECT_TRUE(wheel(down));
  EXPECT_TRUE(wheel(down));
  EXPECT_EQ(list.GetLastFocusListItemId(), 0) << "past the last line";
  EXPECT_TRUE(wheel(up));
  EXPECT_EQ(list.GetLastFocusListItemId(), 2) << "before the first line";
  // Each forwarded notch comes with an Enter release, which an active list takes as a choice.
  auto choices = [&] {
    int count = 0;
    MSG queued;
    while (PeekMessage(&queued, window.m_hWnd, WM_COLORLIST_CHOICE, WM_COLORLIST_CHOICE, PM_REMOVE)) ++count;
    return count;
  };
  EXPECT_EQ(choices(), 3);
  wheel(27);
  EXPECT_EQ(choices(), 0);
  EXPECT_EQ(list.GetLastFocusListItemId(), 2);
  window.DestroyWindow();
}

}  // namespace
}  // namespace hostserver
