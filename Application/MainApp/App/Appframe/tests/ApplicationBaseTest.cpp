// The application base: the pre-filter's rules as a table of (message, mode, lock) to (consumed,
// messages to the view), the message loop's quit handling, wheel delivery through the wheel
// thread, settings, the command line, system colours, component registration and the reports
// of the hardware start-up.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/App/Appframe/AppframeMessages.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/App/Appframe/CVQDECTAppClass.h"
#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Application/MainApp/App/Appframe/tests/RecordingApp.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

// The main view: answers the help and menu questions as told.
class CTestView : public CWnd {
 public:
  int m_helpShown = 0;
  int m_menuShown = 0;
  bool m_quitOnUser = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 1 && m_quitOnUser) PostQuitMessage(3);
    if (message == WM_VQDAPP_IS_HELP_DISPLAYED) *reinterpret_cast<int*>(wParam) = m_helpShown;
    if (message == WM_VQDAPP_IS_MENU_DISPLAYED) *reinterpret_cast<int*>(wParam) = m_menuShown;
    if (message == WM_VQDAPP_KEYBOARD_LOCK && wParam) *reinterpret_cast<bool*>(lParam) = true;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class CTestApp : public appframe_test::CRecordingApp<CVQDUTAppClass> {
 public:
  using CVQDAppClass::IsCOMRegistrationRequired;
  using CVQDAppClass::ManageHardwareInitlisationResult;
  using CVQDUTAppClass::SetInstrumentContainer;
  void SetLocked(bool locked) { m_keyboardLocked = locked; }
  void SetCommandLine(const char16_t* line) {
    m_line = line;
    m_lpCmdLine = m_line.GetBuffer();
  }

 private:
  CString m_line;
};

class ApplicationBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_view.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    m_log = m_driver.Record(m_view.GetSafeHwnd());
  }
  void TearDown() override {
    m_view.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  std::vector<UINT> ToView() {
    std::vector<UINT> messages;
    for (const platform::RecordedMessage& entry : m_log->Entries()) {
      if (entry.message >= WM_USER || (entry.message >= WM_LBUTTONDOWN && entry.message <= WM_RBUTTONUP)) {
        if (entry.message != WM_VQDAPP_IS_HELP_DISPLAYED) messages.push_back(entry.message);
      }
    }
    m_log->Clear();
    return messages;
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  CTestView m_view;
  std::shared_ptr<platform::MessageLog> m_log;
};

TEST_F(ApplicationBaseTest, PreFilterRules) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    EMouseMode mode;
    bool locked;
    int helpShown;
    bool consumed;
    std::vector<UINT> toView;
  } cases[] = {
      {"key down", WM_KEYDOWN, 'A', eMouseMode_Normal, false, 0, false, {}},
      {"locked key down", WM_KEYDOWN, 'A', eMouseMode_Normal, true, 0, true, {}},
      {"locked key up", WM_KEYUP, 'A', eMouseMode_Normal, true, 0, true, {}},
      {"F1", WM_KEYDOWN, VK_F1, eMouseMode_Normal, false, 0, false, {WM_VQDAPP_F1}},
      {"F5 takes the focus from the viewer", WM_KEYDOWN, VK_F5, eMouseMode_Normal, false, 0, false, {WM_VQDAPP_KILLFOCUS_PAGEVIEWER}},
      {"Down in help mode walks the boxes", WM_KEYDOWN, VK_DOWN, eMouseMode_Normal, false, 1, true, {WM_VQDAPP_IS_MENU_DISPLAYED}},
      {"Home up in help mode opens the menu", WM_KEYUP, VK_HOME, eMouseMode_Normal, false, 1, false, {WM_VQDAPP_OPEN_MENU}},
      {"Alt+E", WM_SYSKEYDOWN, 'E', eMouseMode_Normal, false, 0, false, {WM_VQDAPP_PERFORMANCE_MONITOR}},
      {"Alt+F asks to lock", WM_SYSKEYDOWN, 'F', eMouseMode_Normal, false, 0, true, {WM_VQDAPP_KEYBOARD_LOCK}},
      {"Alt+P takes a screenshot", WM_SYSKEYDOWN, 'P', eMouseMode_Normal, false, 0, true, {WM_VQDAPP_SCREENSHOT}},
      {"locked Alt+P", WM_SYSKEYDOWN, 'P', eMouseMode_Normal, true, 0, true, {}},
      {"locked Alt+F3", WM_SYSKEYDOWN, VK_F3, eMouseMode_Normal, true, 0, true, {}},
      {"Alt+T", WM_SYSKEYUP, 'T', eMouseMode_Normal, false, 0, true, {WM_VQDAPP_TEST}},
      {"Alt+q", WM_SYSCHAR, 'q', eMouseMode_Normal, false, 0, true, {WM_VQDAPP_SHUTDOWN}},
      {"any system character", WM_SYSCHAR, 'x', eMouseMode_Normal, false, 0, true, {}},
      {"click, buttons ignored", WM_LBUTTONDOWN, 0, eMouseMode_Ignored, false, 0, true, {}},
      {"click, normal", WM_LBUTTONDOWN, 0, eMouseMode_Normal, false, 0, false, {WM_LBUTTONDOWN}},
      {"press, Enter and Escape", WM_LBUTTONDOWN, 0, eMouseMode_EnterEscape, false, 0, true, {WM_LBUTTONDOWN}},
      {"release, Enter and Escape", WM_LBUTTONUP, 0, eMouseMode_EnterEscape, false, 0, true, {WM_LBUTTONUP, WM_VQDAPP_MOUSE_ACTION}},
      {"double click, buttons ignored", WM_LBUTTONDBLCLK, 0, eMouseMode_Ignored, false, 0, false, {}},
      {"locked wheel", WM_MOUSEWHEEL, 0, eMouseMode_Normal, true, 0, true, {}},
      {"wheel", WM_MOUSEWHEEL, 0, eMouseMode_Normal, false, 0, true, {}},
  };
  CTestApp app;
  app.UpdateViewPointer(&m_view);
  for (const Case& c : cases) {
    app.SetMouseControl(c.mode);
    app.SetLocked(c.locked);
    m_view.m_helpShown = c.helpShown;
    MSG msg{m_view.GetSafeHwnd(), c.message, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(app.PreTranslateMessage(&msg) != FALSE, c.consumed) << c.what;
    m_driver.PumpUntilIdle();
    EXPECT_EQ(ToView(), c.toView) << c.what;
  }
  app.SetLocked(false);
  MSG lock{m_view.GetSafeHwnd(), WM_SYSKEYDOWN, 'F', 0, 0, {0, 0}};
  app.PreTranslateMessage(&lock);
  EXPECT_TRUE(app.IsKeyboardLocked()) << "the view granted the lock";
}

TEST_F(ApplicationBaseTest, WithoutAViewOrdinaryMessagesPass) {
  CTestApp app;
  MSG key{m_view.GetSafeHwnd(), WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  EXPECT_FALSE(app.PreTranslateMessage(&key));
  MSG alt{m_view.GetSafeHwnd(), WM_SYSKEYDOWN, 'E', 0, 0, {0, 0}};
  EXPECT_FALSE(app.PreTranslateMessage(&alt));
  MSG screenshot{m_view.GetSafeHwnd(), WM_SYSKEYDOWN, 'P', 0, 0, {0, 0}};
  EXPECT_TRUE(app.PreTranslateMessage(&screenshot));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(ToView(), std::vector<UINT>{});
}

TEST_F(ApplicationBaseTest, ScreenshotsTakeTheNextFreeNumber) {
  CTestApp app;
  app.UpdateViewPointer(&m_view);
  ASSERT_TRUE(CreateDirectory(u"\\Storage Card", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  for (const char16_t* name : {u"\\Storage Card\\Screenshot0000.bmp", u"\\Storage Card\\Screenshot0001.bmp"}) {
    HANDLE file = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  struct Catcher : CWnd {
    CString last;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_VQDAPP_SCREENSHOT) last = *reinterpret_cast<CString*>(wParam);
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.UpdateViewPointer(&view);
  MSG msg{view.GetSafeHwnd(), WM_SYSKEYDOWN, VK_SNAPSHOT, 0, 0, {0, 0}};
  EXPECT_TRUE(app.PreTranslateMessage(&msg));
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view.last)), u"\\Storage Card\\Screenshot0002.bmp");
  view.DestroyWindow();
}

// Alt+V writes the map of every address range under its own name, each with the next free number.
TEST_F(ApplicationBaseTest, TheMemoryDumpWritesEveryRangeUnderItsName) {
  static const char16_t* const kRanges[] = {
      u"Slot0_CurrentProcess", u"SLot1_XIPddls",         u"Slots2_32_Processes", u"Slot33_62_ObjectStore",
      u"Slot63_ResourceMappings", u"Statically_CACHED",  u"Statically_UNCACHED", u"Unused",
      u"Slot97_NK_exe",        u"Statically_OEM",        u"KernelAddresses_KPAGE",
  };
  ASSERT_TRUE(CreateDirectory(u"\\Storage Card", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  CTestApp app;
  app.UpdateViewPointer(&m_view);
  auto exists = [](const std::u16string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
  MSG dump{m_view.GetSafeHwnd(), WM_SYSKEYDOWN, 'V', 0, 0, {0, 0}};
  EXPECT_TRUE(app.PreTranslateMessage(&dump));
  for (const char16_t* name : kRanges) {
    const std::u16string file = std::u16string(u"\\Storage Card\\") + name;
    EXPECT_TRUE(exists(file + u"0000.txt")) << std::string(file.begin(), file.end());
    EXPECT_FALSE(exists(file + u"0001.txt"));
  }
  // The header of a map, as the parser writes it.
  HANDLE map = CreateFile(u"\\Storage Card\\Slot0_CurrentProcess0000.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                          nullptr);
  ASSERT_NE(map, INVALID_HANDLE_VALUE);
  char head[64] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(map, head, sizeof head - 1, &read, nullptr));
  CloseHandle(map);
  EXPECT_GT(read, 0u);
  EXPECT_EQ(std::string(head).rfind("Entry #", 0), 0u) << head;

  EXPECT_TRUE(app.PreTranslateMessage(&dump));
  for (const char16_t* name : kRanges) {
    const std::u16string file = std::u16string(u"\\Storage Card\\") + name;
    EXPECT_TRUE(exists(file + u"0001.txt")) << "the second dump takes the next number";
  }
  m_driver.PumpUntilIdle();
}

TEST_F(ApplicationBaseTest, SkippedQuitDoesNotEndTheLoop) {
  CTestApp app;
  app.SkipNextQuitMessage();
  m_view.m_quitOnUser = true;
  PostQuitMessage(0);
  // Once the first quit has been swallowed, another thread asks the view for the second one.
  const HWND view = m_view.GetSafeHwnd();
  std::thread poster([&app, view] {
    for (int i = 0; i < 100000 && app.WillSkipNextQuit(); ++i) std::this_thread::yield();
    ::PostMessage(view, WM_USER + 1, 0, 0);
  });
  app.Run();
  poster.join();
  EXPECT_EQ(ToView(), std::vector<UINT>{WM_USER + 1}) << "the loop went on after the first quit";
}

TEST_F(ApplicationBaseTest, TheWheelThreadDeliversToTheFocusAndDropsPiledUpSteps) {
  CTestApp app;
  ASSERT_TRUE(app.InitInstance());
  m_view.SetFocus();
  m_driver.Clock().Advance(10);
  MSG first{m_view.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, GetTickCount(), {0, 0}};
  EXPECT_TRUE(app.PreTranslateMessage(&first));
  // The thread sends from its own thread: serve sent messages until the step arrives.
  for (int i = 0; i < 2000 && m_log->Count(WM_MOUSEWHEEL) == 0; ++i) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::yield();
  }
  EXPECT_EQ(m_log->Count(WM_MOUSEWHEEL), 1u);
  // A step stamped before the last delivery ended is not delivered.
  MSG stale{m_view.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, GetTickCount() - 5, {0, 0}};
  app.PreTranslateMessage(&stale);
  for (int i = 0; i < 200; ++i) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  EXPECT_EQ(m_log->Count(WM_MOUSEWHEEL), 1u);
  app.ExitInstance();
}

TEST_F(ApplicationBaseTest, ProfileValuesLiveUnderTheInstrumentKey) {
  CTestApp app;
  EXPECT_EQ(app.GetProfileInt(u"\\System", u"SchemeIndex", 7), 7u);
  EXPECT_TRUE(app.WriteProfileInt(u"\\System", u"SchemeIndex", 1));
  EXPECT_EQ(app.GetProfileInt(u"\\System", u"SchemeIndex", 7), 1u);
  EXPECT_TRUE(app.WriteProfileString(u"\\Program", u"Name", u"UT"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Program", 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR text[16] = {};
  DWORD size = sizeof(text);
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"UT");
  RegCloseKey(key);
}

TEST_F(ApplicationBaseTest, TheProcessIdIsClearedUnderItsOwnSection) {
  {
    CTestApp app;
    app.WriteProfileInt(u"\\BOOT", u"PROCESS_ID", 4711);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\BOOT", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 1;
  DWORD size = sizeof(value);
  EXPECT_EQ(RegQueryValueEx(key, u"PROCESS_ID", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 0u);
  RegCloseKey(key);
}

TEST_F(ApplicationBaseTest, CommandLineSwitchesAndTheSystemRoot) {
  struct Case {
    const char16_t* line;
    const char16_t* root;
  } cases[] = {
      {u"Ultrasound.exe -SYSROOT:\"\\Hard Disk\" -X", u"\\Hard Disk"},
      {u"Ultrasound.exe -SYSROOT:\\Hard Disk", u"\\Hard"},
      {u"Ultrasound.exe -SYSROOT:", u"\\Storage Card"},
      {u"Ultrasound.exe -SYSROOT:\"\\Open", u"\\Storage Card"},
      {u"Ultrasound.exe", u"\\Storage Card"},
  };
  CTestApp app;
  for (const Case& c : cases) {
    app.SetCommandLine(c.line);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(app.GetSystemRoot())), c.root);
  }
}

TEST_F(ApplicationBaseTest, SystemColoursByColumn) {
  CTestApp app;
  app.SetSystemColors(ePackageSchemeSet_Blue, 1);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), static_cast<COLORREF>(0xC7A481)) << "set 1, index 1: column 3";
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), static_cast<COLORREF>(0xB2875B));
  app.SetSystemColors(ePackageSchemeSet_Green, 0);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), static_cast<COLORREF>(0x739E47));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), static_cast<COLORREF>(0x60853A));
}

TEST_F(ApplicationBaseTest, ComponentsRegisterWhenTheVersionOrFolderChanges) {
  CTestApp app;
  CStringArray list;
  EXPECT_TRUE(app.InitCOMComponent(&list));
  ASSERT_EQ(app.m_registered.size(), 5u);
  EXPECT_NE(app.m_registered[0].find(u"/s "), std::u16string::npos);
  EXPECT_NE(app.m_registered[4].find(u"\\Instrument.dll"), std::u16string::npos);
  CStringArray again;
  EXPECT_FALSE(app.InitCOMComponent(&again)) << "same version, same folder";
  EXPECT_EQ(app.m_registered.size(), 5u);

  app.WriteProfileString(u"\\Program", u"RegistrationPath", CString(u"\\Elsewhere"));
  EXPECT_TRUE(app.IsCOMRegistrationRequired()) << "another folder";
  app.m_registrationWorks = false;
  CStringArray failing;
  EXPECT_FALSE(app.InitCOMComponent(&failing));
  EXPECT_EQ(app.m_shown.back(), u"Unable to register the components.\nThey will be registered again at the next start.");
  EXPECT_EQ(app.m_shownTypes.back(), eMT_OK) << "the start goes on only once the user can close the box";
  EXPECT_TRUE(app.IsCOMRegistrationRequired()) << "a failed registration is not recorded";
}

TEST_F(ApplicationBaseTest, HardwareResultsAreReportedInOrder) {
  CTestApp app;
  CArray<CHardwareInitialisationResult> results;
  CHardwareInitialisationResult warning;
  warning = CHardwareInitialisationResult::eModuleWarning;
  warning.SetBoardCode(14);
  CHardwareInitialisationResult error;
  error = CHardwareInitialisationResult::eModuleFailed;
  error.SetBoardCode(5);
  CHardwareInitialisationResult unknown;
  unknown = CHardwareInitialisationResult::eDspFailed;
  unknown.SetBoardCode(21);
  CHardwareInitialisationResult platform;
  platform = CHardwareInitialisationResult::ePlatformInfoFailed;
  results.Add(warning);
  results.Add(error);
  results.Add(unknown);
  results.Add(platform);
  app.ManageHardwareInitlisationResult(&results);
  ASSERT_EQ(app.m_shown.size(), 4u);
  EXPECT_EQ(app.m_shown[0], u"FPGA version mismatch.\n\nFPGA Name: \nCurrent version: N/A\nExpected version: N/A");
  EXPECT_EQ(app.m_shown[1], u"Unable to open the specified FPGA bit file.");
  EXPECT_EQ(app.m_shown[2], u"Unknown error");
  EXPECT_EQ(app.m_shown[3], u"Unable to read platform information.");
}

TEST_F(ApplicationBaseTest, WithoutABoardProgrammingFailsAndSaysWhy) {
  CTestApp app;
  EXPECT_FALSE(app.ProgramFirmwares(u"\\UT"));
  ASSERT_FALSE(app.m_shown.empty());
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  EXPECT_FALSE(app.IsUTModeSupported());
  EXPECT_FALSE(app.IsPAModeSupported());
  EXPECT_EQ(app.GetAcquisition(), nullptr);
}

// The typed getters: the ultrasound application's container is the one it set, seen whole; an
// eddy-current application has no container of its form.
TEST_F(ApplicationBaseTest, TheTypedContainerIsTheOneTheApplicationSet) {
  CTestApp app;
  EXPECT_EQ(app.GetInstrumentContainerUltrasound(), nullptr);
  CInstrumentContainerUltrasound container;
  app.SetInstrumentContainer(&container);
  EXPECT_EQ(app.GetInstrumentContainerUltrasound(), &container);
  EXPECT_EQ(app.GetInstrumentContainer(), static_cast<CInstrumentContainer*>(&container));
  EXPECT_EQ(app.GetInstrumentContainerUltrasound()->GetInspectionFileType(), E_HXTIFF_FILE_TYPE_UT);
  app.SetInstrumentContainer(static_cast<CInstrumentContainerUltrasound*>(nullptr));
  EXPECT_EQ(app.GetInstrumentContainer(), nullptr);

  appframe_test::CRecordingApp<CVQDECTAppClass> eddy;
  EXPECT_EQ(eddy.GetInstrumentContainerEC(), nullptr);
}

}  // namespace
