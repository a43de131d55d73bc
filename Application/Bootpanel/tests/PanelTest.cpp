// The panel itself on the test driver's desktop and manual clock: the update countdown of a
// platform model 3 and its key, the update from a USB drive, the buttons of seven applications,
// their keys and the toggles.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Foundation/Basekit/CDiskOperation.h"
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
  // The same while the kernel clock runs on, for a key whose handler sleeps (the update search).
  void PressWhileTheClockRuns(BYTE vk) {
    std::atomic<bool> pressed{true};
    std::thread clock([&] {
      while (pressed) {
        driver.Clock().Advance(100);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    Press(vk);
    pressed = false;
    clock.join();
  }
  // What the panel said, without the keyboard controller's driver being unusable.
  std::vector<std::u16string> Said() { return panel.TextsBesideTheKeyboard(); }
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
  panel.answers = {1};  // no drive: stop waiting
  PressWhileTheClockRuns('1');
  EXPECT_TRUE(panel.StatusText().IsEmpty());
  ASSERT_TRUE(Ends(panel.InitialisationThread())) << "released once the search ended";
  driver.Advance(3000, 100);
  EXPECT_TRUE(panel.StatusText().IsEmpty()) << "the countdown does not come back";
}

// A USB drive for the update: prepared beside the root and mounted as "\Hard Disk" when the test
// plugs it, the way the board's volume appears once the drive is detected.
class UsbUpdateTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    std::filesystem::remove_all(root.path() + "/Hard Disk");  // no drive yet
    std::filesystem::create_directory(root.path() + "/Hard Disk");
    WriteCheck(kSystemCheck);
    // The drive's application: the probe with its descriptor and a check file listing both.
    MakeApplication(u"A1", u"Probe1.exe", 30);
    ASSERT_NO_FATAL_FAILURE(WriteProbeCheck());
    CDiskOperation copy;
    ASSERT_TRUE(copy.CopyFolder(kRoot + u"\\App\\A1", u"\\Hard Disk\\App\\A1", CDiskOperation::eOverwriteAlways, true));
    PutFile(u"\\Hard Disk\\SYSTEM.CHK", kSystemCheck);
    PutFile(u"\\Hard Disk\\NK.BIN", "new boot image");
    RemoveApplications();
    std::filesystem::rename(root.path() + "/Hard Disk", root.path() + "/usb-drive");
  }
  void Plug() { std::filesystem::rename(root.path() + "/usb-drive", root.path() + "/Hard Disk"); }

  // Presses "1" during the countdown and lets the kernel clock run while the panel searches;
  // the drive is plugged once the search box shows `pluggedAt` polls (at once for 1, never for
  // 0).
  void UpdateFromUsb(long pluggedAt) {
    if (pluggedAt == 1) {
      Plug();
      plugged = true;
    }
    panel.onProgress = [this, pluggedAt](long position) {
      if (position == pluggedAt && !plugged) {
        Plug();
        plugged = true;
      }
    };
    PressWhileTheClockRuns('1');
  }

  static constexpr const char* kSystemCheck = "FileFormatVersion=5\r\nCompatibleWithAnyModule=1\r\n";
  bool plugged = false;
};

TEST_F(UsbUpdateTest, TheDriveFoundDuringTheSearchInstallsItsApplicationWhichThenStarts) {
  UseModel3();
  Open();
  EXPECT_EQ(U(panel.StatusText()), u"Press the '1' (dB) button to update from USB: 3");
  panel.answers = {0};  // launch the update
  UpdateFromUsb(3);
  const std::u16string search =
      u"Looking for an update on external drives...\n\nUSB devices could take a few moments to be detected. [0-25]";
  std::vector<std::u16string> titles;
  for (const std::u16string& box : panel.boxes) {
    if (box.find(u'[') != std::u16string::npos) titles.push_back(box);
  }
  // Four polls: the drive came after the third; then the stages of the application.
  ASSERT_GE(panel.boxes.size(), 5u);
  EXPECT_EQ(std::vector<std::u16string>(panel.boxes.begin(), panel.boxes.begin() + 5),
            (std::vector<std::u16string>{search, u"2", u"3", u"4", u"25"}));
  EXPECT_EQ(titles, (std::vector<std::u16string>{search, u"A1 - Copying files... [0-100]",
                                                 u"A1 - Checking file integrity... [0-100]",
                                                 u"A1 - Updating files... [0-100]"}));
  ASSERT_FALSE(Said().empty());
  EXPECT_EQ(Said()[0],
            u"A update has been found in the following path: \"\\HARD DISK\\.\"\n\nWould you like launch the update?");
  EXPECT_TRUE(panel.StatusText().IsEmpty());

  // The start-up goes on with the installed application, which starts by itself.
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  driver.PumpUntilIdle();
  EXPECT_NE(GetFileAttributes(u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe"), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(panel.started.size(), 1u);
  EXPECT_EQ(panel.started[0].substr(0, panel.started[0].find(u'|')), u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe");
  EXPECT_EQ(panel.ended, 1);
}

TEST_F(UsbUpdateTest, ANewSystemIsStagedAndTheLauncherEndsForItsCopy) {
  // The drive's system has one more file than the installed one ("123456789": 0xCBF43926).
  std::ofstream(root.path() + "/usb-drive/SYSTEM.CHK", std::ios::binary)
      << kSystemCheck << "File=\\SYSTEM\\STARTUP\\SYSCOPIER.EXE:-873187034\r\n";
  std::filesystem::create_directories(root.path() + "/usb-drive/SYSTEM/STARTUP");
  std::ofstream(root.path() + "/usb-drive/SYSTEM/STARTUP/SYSCOPIER.EXE", std::ios::binary) << "123456789";
  UseModel3();
  Open();
  panel.answers = {0};
  UpdateFromUsb(1);
  CString pid;
  pid.Format(u"%u", static_cast<unsigned>(GetCurrentProcessId()));
  ASSERT_EQ(panel.started.size(), 1u);
  EXPECT_EQ(panel.started[0], u"\\TEMP\\UPDATE\\SYSTEM\\STARTUP\\SYSCOPIER.EXE|" + U(pid));
  EXPECT_EQ(panel.ended, 1);
  EXPECT_NE(GetFileAttributes(u"\\Temp\\Update\\NK.BIN"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributes(u"\\Temp\\Update\\SYSTEM.CHK"), INVALID_FILE_ATTRIBUTES);
  // The start-up does not go on: the copy program waits for the launcher to end.
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  driver.PumpUntilIdle();
  EXPECT_EQ(panel.started.size(), 1u);
}

TEST_F(UsbUpdateTest, NoDriveAndNoMoreWaitingLetsTheStartUpGoOn) {
  UseModel3();
  Open();
  panel.answers = {0, 1};  // keep waiting once, then no more
  UpdateFromUsb(0);
  const std::u16string notFound = u"No update source has been found.\n\nDo you want to keep waiting for an update?";
  std::vector<std::u16string> said = Said();
  EXPECT_EQ(std::count(said.begin(), said.end(), notFound), 2);
  EXPECT_EQ(std::count(panel.boxes.begin(), panel.boxes.end(), u"25"), 4) << "two passes of 25 polls";
  EXPECT_EQ(panel.boxes[24], u"25");
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  EXPECT_TRUE(panel.started.empty());
}

TEST_F(UsbUpdateTest, ASystemForOtherHardwareIsRefusedAndTheStartUpGoesOn) {
  std::ofstream(root.path() + "/usb-drive/SYSTEM.CHK", std::ios::binary) << "FileFormatVersion=3\r\n";
  UseModel3();
  Open();
  panel.answers = {0};
  UpdateFromUsb(1);
  const std::vector<std::u16string> said = Said();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[1],
            u"The system version found on the update source is not compatible with the current hardware.\n\nNo update "
            u"will be performed.");
  EXPECT_TRUE(panel.StatusText().IsEmpty());
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\App\\A1"), INVALID_FILE_ATTRIBUTES) << "nothing installed";
  ASSERT_TRUE(Ends(panel.InitialisationThread()));
  EXPECT_EQ(panel.ended, 0);
}

TEST_F(PanelTest, TheInstallationsErrorsAreSaidByTheirCode) {
  struct Case {
    int code;
    DWORD lastError;
    int value;
    std::u16string said;
  };
  const std::u16string again = u"\n\nRestart the platform and launch the update again.";
  const Case cases[] = {
      {1, 5, 2, u"An error occurred while checking file integrity (5, 2)." + again},
      {2, 2, -1,
       u"The update of the system application cannot be completed because a required file is missing. The current "
       u"system application has been left unchanged. (2).\n\nVerify that the system on the USB update source is "
       u"supported on the current platform."},
      {3, 3, -1,
       u"The update source is no longer accessible (3,).\n\nRestart the platform and launch the update again. Ensure "
       u"that the update source is not removed during the update."},
      {4, 30, -1, u"An error occurred while comparing files (30)." + again},
      {5, 32, -1, u"An error occurred while removing a previous version(32)." + again},
      {6, 112, -1, u"An error occurred during an application update (112)." + again},
      {7, 0, -1,
       u"The \"System\" found on the update source is not valid; at least one file has been modified or is "
       u"corrupted.\n\nRebuild the update source with a distribution disk and launch the update again to complete "
       u"it."},
      {8, 0, -1,
       u"The system version found on the update source is not compatible with the current hardware.\n\nNo update "
       u"will be performed."},
      {9, 1, 7,
       u"Unable to read the platform identification. This is required to perform a compatibility check with the "
       u"versions being installed.\n\nThe update has been aborted (7)."},
      {10, 1, 4,
       u"Unable to read the module identification.This is required to perform a compatibility check with the "
       u"versions being installed.\n\nThe update has aborted (4)."},
      {11, 1, 0x1F,
       u"Unable to perform a compatibility check of the versions being installed with the hardware. Can not update "
       u"a version without a successfull compatibility check.\n\nThe update has aborted (0x0000001F)."},
      {12, 1, -1, u"An error occurred during the application update (87)." + again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    panel.said.clear();
    SetLastError(87);  // the system's error when the message is shown
    panel.ReportUpdateError(CUpdateStorageCardException(c.code, c.lastError, c.value));
    EXPECT_EQ(Said(), std::vector<std::u16string>{c.said});
    EXPECT_EQ(panel.said.back().type, eMT_OK);
  }
}

TEST_F(PanelTest, TheInstallationsCallbacksSayWhatBecameOfAnApplication) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::u16string said;
  };
  const std::u16string skipped = u"\"\n\nThe update of this application has been skipped (";
  const Case cases[] = {
      {"incompatible", [&] { panel.UpdateApplicationIncompatible(u"UT"); },
       u"Application \"UT\" is not compatible with the platform hardware and will be skipped."},
      {"corrupted", [&] { panel.UpdateApplicationCorrupted(u"UT"); },
       u"Application \"UT\" found on the update source is not valid; at least one file has been modified or is "
       u"corrupted.\n\nThis application will not be updated. Rebuild the update source with a distribution disk and "
       u"launch the update again to update this application."},
      {"check file", [&] { panel.UpdateCheckError(u"UT", CUpdateStorageCardException(1, 5, 2)); },
       u"An error occurred during the reading of the check file of application \"UT.\"\n\nThe update of the "
       u"application will be skipped (2)."},
      {"platform", [&] { panel.UpdateCheckError(u"UT", CUpdateStorageCardException(9, 5, 3)); },
       u"Unable to read the platform identification. This is required to perform a compatibility check with "
       u"application \"UT." + skipped + u"3)."},
      {"module", [&] { panel.UpdateCheckError(u"UT", CUpdateStorageCardException(10, 5, 4)); },
       u"Unable to read the module identification. This is required to perform a compatibility check with  "
       u"application \"UT." + skipped + u"4)."},
      {"another code", [&] { panel.UpdateCheckError(u"UT", CUpdateStorageCardException(11, 5, 6)); },
       u"An unexpected error occurred during the compatibility check of application \"UT." + skipped + u"5)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.said.clear();
    c.call();
    EXPECT_EQ(Said(), std::vector<std::u16string>{c.said});
  }

  // Each stage opens its box; 100 closes it, so the next report opens the next one.
  panel.UpdateProgress(0, 1, u"UT");
  panel.UpdateProgress(50, 1, u"UT");
  panel.UpdateProgress(100, 1, u"UT");
  panel.UpdateProgress(0, 0, u"UT");
  panel.UpdateProgress(100, 0, u"UT");
  panel.UpdateProgress(30, 2, u"UT");
  panel.UpdateProgress(100, 2, u"UT");
  panel.UpdateProgress(100, 3, u"UT");
  panel.UpdateProgress(100, 4, u"UT");
  EXPECT_EQ(panel.boxes, (std::vector<std::u16string>{
                             u"UT - Copying files... [0-100]", u"0", u"50", u"100",
                             u"UT - Checking file integrity... [0-100]", u"0", u"100",
                             u"UT - Updating files... [0-100]", u"30", u"100",
                             u"UT - Removing files... [0-100]", u"100",
                             u"UT -  [0-100]", u"100"}));
}

TEST_F(PanelTest, ThePanelShowsTheLaunchersIconAtBothSizes) {
  HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(125));
  ASSERT_NE(icon, nullptr) << "the launcher carries icon 125";
  Open();
  EXPECT_EQ(::SendMessage(panel.m_hWnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(::SendMessage(panel.m_hWnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(icon));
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
