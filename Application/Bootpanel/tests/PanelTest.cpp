// The panel itself on the test driver's desktop and manual clock: the update countdown of a
// platform model 3 and its key, the buttons of seven applications, their keys and the toggles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/tests/BootpanelTestSupport.h"
#include "Platform/Gdi.h"
#include "Platform/Window/InputInjection.h"

namespace bootpanel_test {
namespace {

// Whether the thread ended within `seconds` of real time.
bool Ends(HANDLE thread, int seconds = 60) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class PanelTest : public BootpanelFixture {
 protected:
  void SetUp() override {
    BootpanelFixture::SetUp();
    screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(screen);
  }
  void TearDown() override {
    if (panel.GetSafeHwnd()) panel.DestroyWindow();
    BootpanelFixture::TearDown();
  }
  // A board of the other platform model, whose system the launcher accepts by its setting.
  void UseModel3() {
    platform::SetCurrentBoard(nullptr);
    board->PowerOff();
    const std::string profile = root.path() + "/board-profile-3.txt";
    std::ofstream(profile) << "platform = Mainboard\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n"
                              "platform.type = 3\n";
    board = std::make_shared<sim::LocalBoard>(profile);
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
    SetText(kStartup, u"AcceptedPlatformModels", u"0,3");
  }
  void Open() {
    ASSERT_TRUE(panel.Create(IDD_BOOTPANEL, nullptr));
    panel.ShowWindow(SW_SHOW);
    driver.PumpUntilIdle();
  }
  // A key pressed while the panel runs its own loop, which lets the framework translate its keys
  // first (the driver's pump dispatches without).
  void Press(BYTE vk) {
    platform::InjectKey(vk, true);
    platform::InjectKey(vk, false);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (AfxPreTranslateMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    driver.PumpUntilIdle();
  }
  HWND Control(int id) { return ::GetDlgItem(panel.m_hWnd, id); }
  std::u16string TextOf(int id) {
    WCHAR text[128] = {};
    ::GetWindowText(Control(id), text, 128);
    return text;
  }
  bool Visible(int id) { return ::IsWindowVisible(Control(id)) != FALSE; }

  platform::SurfacePtr screen;
  CRecordingPanel panel;
};

TEST_F(PanelTest, TheCountdownOfModel3HoldsTheStartUpForFourAndAHalfSeconds) {
  UseModel3();
  MakeApplication(u"A1", u"Probe1.exe", 30);
  Open();
  const std::u16string countdown = u"Press the '1' (dB) button to update from USB: ";
  EXPECT_EQ(U(panel.StatusText()), countdown + u"3");
  driver.Advance(1500, 100);
  EXPECT_EQ(U(panel.StatusText()), countdown + u"2");
  driver.Advance(1500, 100);
  EXPECT_EQ(U(panel.StatusText()), countdown + u"1");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(WaitForSingleObject(panel.InitialisationThread(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "the thread waits for the countdown";
  driver.Advance(1500, 100);
  EXPECT_TRUE(panel.StatusText().IsEmpty());
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  driver.PumpUntilIdle();
  // The single application starts by itself once the thread is done.
  ASSERT_EQ(panel.started.size(), 1u);
  EXPECT_EQ(panel.ended, 1);
}

TEST_F(PanelTest, TheUpdateKeyEndsTheCountdownAndTheStartUpGoesOn) {
  UseModel3();
  Open();
  EXPECT_FALSE(panel.StatusText().IsEmpty());
  Press('1');
  EXPECT_TRUE(panel.StatusText().IsEmpty());
  ASSERT_TRUE(Ends(panel.InitialisationThread())) << "released without the clock moving on";
  driver.Advance(3000, 100);
  EXPECT_TRUE(panel.StatusText().IsEmpty()) << "the countdown does not come back";
}

TEST_F(PanelTest, ModelZeroHasNoCountdownAndTheUpdateKeyIsIgnored) {
  Open();
  EXPECT_TRUE(panel.StatusText().IsEmpty());
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  Press('1');
  EXPECT_TRUE(panel.StatusText().IsEmpty());
}

TEST_F(PanelTest, SevenApplicationsGiveSixButtonsAndTheirKeys) {
  for (int i = 1; i <= 7; ++i) {
    CString name, program;
    name.Format(u"A%d", i);
    program.Format(u"Probe%d.exe", i);
    MakeApplication(name, program, 30);
  }
  SetDword(kStartup, u"Mode", 1);
  Open();
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  driver.PumpUntilIdle();
  ASSERT_EQ(panel.Applications().size(), 7u);
  EXPECT_TRUE(panel.started.empty());
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Visible(IDC_APPLICATION1 + i)) << i;
    EXPECT_EQ(TextOf(IDC_APPLICATION1 + i), u"Tessivor\n[" + U(panel.Applications()[0].Version) + u"]");
  }
  EXPECT_TRUE(Visible(IDC_AUTOSTART));
  EXPECT_FALSE(Visible(IDC_LOGO)) << "the logo toggle is for the service mode";
  EXPECT_EQ(TextOf(IDC_AUTOSTART), u"Auto Startup OFF");

  // F12 turns the automatic start on and says so; again, off.
  Press(VK_F12);
  EXPECT_EQ(TextOf(IDC_AUTOSTART), u"Auto Startup ON");
  EXPECT_EQ(GetDword(kStartup, u"Mode"), 0u);
  Press(VK_F12);
  EXPECT_EQ(TextOf(IDC_AUTOSTART), u"Auto Startup OFF");
  EXPECT_EQ(GetDword(kStartup, u"Mode"), 1u);

  // F3 starts the second application; the buttons go while it starts.
  Press(VK_F3);
  ASSERT_EQ(panel.started.size(), 1u);
  EXPECT_EQ(panel.started[0].substr(0, panel.started[0].find(u'|')), u"\\Storage Card\\App\\A2\\Bin\\Probe2.exe");
  EXPECT_FALSE(Visible(IDC_APPLICATION1));
}

TEST_F(PanelTest, ShiftAndControlHeldAtStartGiveTheServiceMode) {
  MakeApplication(u"A1", u"Probe1.exe", 30);
  driver.KeyDown(VK_SHIFT);
  driver.KeyDown(VK_CONTROL);
  driver.PumpUntilIdle();
  Open();
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  driver.KeyUp(VK_CONTROL);
  driver.KeyUp(VK_SHIFT);
  driver.PumpUntilIdle();
  EXPECT_TRUE(panel.ServiceMode());
  EXPECT_TRUE(panel.ForceChoice());
  // The platform shell is started, the single application is not: the user chooses.
  ASSERT_EQ(panel.started.size(), 1u);
  EXPECT_EQ(panel.started[0], u"explorer.exe|");
  EXPECT_TRUE(Visible(IDC_APPLICATION1));
  EXPECT_TRUE(Visible(IDC_LOGO));
  EXPECT_EQ(TextOf(IDC_LOGO), u"Hide Kestrix Logo");
  // The service report was shown after the descriptor; no automatic update ran. (The keyboard
  // controller's driver of an earlier case in this process may be said to be unusable.)
  const std::vector<std::u16string> said = panel.Texts();
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [](const std::u16string& text) {
                            return text.rfind(u"Processing \\Storage Card\\App\\A1\\Probe1.exe.WRP:\n", 0) == 0;
                          }),
            1);
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [](const std::u16string& text) { return text.rfind(u"The update application", 0) == 0; }),
            0);
  // The logo toggle hides the logo and says so.
  ::SendMessage(panel.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LOGO, BN_CLICKED), 0);
  driver.PumpUntilIdle();
  EXPECT_EQ(TextOf(IDC_LOGO), u"Show Kestrix Logo");
  EXPECT_EQ(GetDword(kKey, u"HideKestrixLogo"), 1u);
}

TEST_F(PanelTest, AHiddenButtonStartsNothing) {
  MakeApplication(u"A1", u"Probe1.exe", 30);
  MakeApplication(u"A2", u"Probe2.exe", 30);
  Open();
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  driver.PumpUntilIdle();
  ASSERT_TRUE(Visible(IDC_APPLICATION1 + 1));
  EXPECT_FALSE(Visible(IDC_APPLICATION1 + 2));
  ::SendMessage(panel.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_APPLICATION1 + 2, BN_CLICKED), 0);
  EXPECT_TRUE(panel.started.empty()) << "a third button is hidden";
  ::SendMessage(panel.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_APPLICATION1 + 1, BN_CLICKED), 0);
  ASSERT_EQ(panel.started.size(), 1u);
}

}  // namespace
}  // namespace bootpanel_test
