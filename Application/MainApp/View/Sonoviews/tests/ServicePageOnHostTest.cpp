// The Preferences menu's Service and Options pages and the setup code of its first page on the
// phased-array view, by the front-panel keys of the simulated board: the system information page
// in the page viewer, the start-up choice where the launcher reads it, the desktop and the file
// manager behind the setup code, the code set by the keys and then asked by the setup lock, and
// the mode of the pointer's buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Filedesk/CManageFileDlg.h"
#include "Application/Filedesk/CSetupCode.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CInputDlg.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/ScriptedView.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/KeypadLayout.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Window/InputInjection.h"

namespace sonoviewstest {
namespace {

constexpr const char16_t* kStartupKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup";

using ServiceView = CScriptedView<CPAMainView>;
using Step = ServiceView::Step;

std::string Utf8(const CString& text) { return platform::ToUtf8(static_cast<LPCTSTR>(text)); }

std::string FileText(const CString& path) {
  HANDLE file = ::CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  ::CloseHandle(file);
  return text;
}

// Keys typed into the box that is up: each pressed and released, then Enter.
std::vector<Step> Typed(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text)
    steps.push_back([c](HWND) {
      platform::InjectKey(static_cast<BYTE>(c), true);
      platform::InjectKey(static_cast<BYTE>(c), false);
    });
  steps.push_back([](HWND) {
    platform::InjectKey(VK_RETURN, true);
    platform::InjectKey(VK_RETURN, false);
  });
  return steps;
}

Step Escape() {
  return [](HWND) {
    platform::InjectKey(VK_ESCAPE, true);
    platform::InjectKey(VK_ESCAPE, false);
  };
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ServicePageOnHost : public MainViewOnHost<ServiceView, Module::PhasedArray> {
 protected:
  // The instrument model the system information page names: model 0.
  ServicePageOnHost() : MainViewOnHost("platform.type = 0\n") {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    // The boxes of the view's thread belong to the main window.
    app.m_pMainWnd = view;
    ASSERT_TRUE(CSetupCode::ClearCode());
    CSetupCode::ResetAttempts();
  }
  void TearDown() override {
    CSetupCode::ClearCode();
    CSetupCode::ResetAttempts();
    app.m_pMainWnd = nullptr;
    MainViewOnHost::TearDown();
  }

  void Script(std::vector<Step> steps) {
    view->script = std::move(steps);
    view->step = 0;
  }
  void Open(eSubMenu page) {
    view->OnHotKey(eMenu_Preferences, page, eParam_1, false);
    driver->PumpUntilIdle();
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  static CString StoredCode() {
    CWindowsRegistry registry;
    registry.EnableEntryCreation(FALSE);
    return registry.Read(HKEY_LOCAL_MACHINE, CSetupCode::Key(), CSetupCode::ValueName(), CString());
  }
  // Whether the code unlocks, asked of the store without counting a wrong attempt against the
  // next prompt.
  static bool Unlocks(const char16_t* code) {
    CSetupCode::ResetAttempts();
    const bool accepted = CSetupCode::Check(code) == CSetupCode::eAccepted;
    CSetupCode::ResetAttempts();
    return accepted;
  }
  bool Locked() { return document->GetTessivorPointerValue()->GetIsSetupLockValue() != 0; }
};

TEST_F(ServicePageOnHost, TheSystemInformationPageIsShownInThePageViewer) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  Open(eSubMenu_3);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"System Info", u"Desktop", u"Files", u"Imp./Exp.",
                                                     u"Startup", u""}));
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-preferences-service-page.png");

  ASSERT_NO_FATAL_FAILURE(keys.Param(0));
  ASSERT_EQ(view->pagesShown.size(), 1u) << "F7 opens the viewer once";
  EXPECT_EQ(Utf8(view->pagesShown[0]), "\\Temp\\SystemInfo.htm");
  const std::string page = FileText(view->pagesShown[0]);
  for (const char* row : {
           "<H2>Tessivor ZP System Information</H2>",
           "<TD>Model Name</TD><TD>TSVR-M-PA16128",
           "<TD>Storage card ( \\Storage Card )</TD>",
       }) {
    EXPECT_NE(page.find(row), std::string::npos) << row;
  }
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// "Mode" under the launcher's start-up key: 0 starts the application the launcher started last
// without showing its panel, anything else (or nothing) shows the panel.
TEST_F(ServicePageOnHost, TheStartUpChoiceIsWrittenWhereTheLauncherReadsIt) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  const auto mode = [&registry] { return registry.Read(HKEY_LOCAL_MACHINE, kStartupKey, u"Mode", DWORD{0xDEAD}); };
  registry.DeleteEntry(HKEY_LOCAL_MACHINE, kStartupKey, u"Mode");
  Open(eSubMenu_3);
  EXPECT_EQ(view->GetParamControl(4)->GetListSelection(), 0) << "without a value the launcher shows its panel";

  const struct {
    int choice;
    DWORD mode;
  } cases[] = {{1, 0}, {0, 1}, {1, 0}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, c.choice));
    EXPECT_EQ(mode(), c.mode) << "choice " << c.choice;
  }
  // What the launcher's own toggle wrote shows when the page opens again.
  ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kStartupKey, u"Mode", DWORD{1}));
  Open(eSubMenu_4);
  Open(eSubMenu_3);
  EXPECT_EQ(view->GetParamControl(4)->GetListSelection(), 0);
  EXPECT_TRUE(view->reports.empty());
}

// The code is set by the keys on the Pref. page's third parameter: kept only as a salted hash,
// then asked when a locked setup is opened; changing it again asks for the one it replaces.
TEST_F(ServicePageOnHost, TheSetupCodeSetByTheKeysIsAskedByTheLock) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  Open(eSubMenu_1);
  EXPECT_EQ(ControlCaption(view->GetParamControl(2)), u"Setup Code");
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-preferences-first-page.png");

  // No code yet: the new one, twice.
  Script(Typed("2580") + Typed("2580"));
  ASSERT_NO_FATAL_FAILURE(keys.Param(2));
  EXPECT_EQ(view->step, view->script.size());
  const std::string stored = Utf8(StoredCode());
  EXPECT_EQ(stored.rfind("PBKDF2-SHA256$", 0), 0u) << stored;
  EXPECT_EQ(stored.find("2580"), std::string::npos) << "never the code itself";
  EXPECT_TRUE(Unlocks(u"2580"));
  EXPECT_FALSE(Unlocks(u"2581"));

  // A locked setup: a wrong code is refused, the one set unlocks. After the wrong one the prompt
  // waits its delay on the instrument's clock.
  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(TRUE), S_OK);
  view->UpdateSetupLock();
  ASSERT_TRUE(Locked());
  Script(Typed("1111") + std::vector<Step>{[this](HWND) {
                           platform::InjectKey(VK_RETURN, true);
                           platform::InjectKey(VK_RETURN, false);
                           driver->Clock().Advance(CSetupCode::kFirstDelayMs);
                         }} +
         Typed("2580"));
  view->SendMessage(WM_COMMAND, VQDCMD_SPECIAL, 0);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(view->step, view->script.size());
  CSetupCode::ResetAttempts();

  // Changing it: what does not go through leaves the code as it was.
  const struct {
    const char* name;
    std::vector<Step> script;
    const char16_t* unlocking;
  } cases[] = {
      {"the current code left", {Escape()}, u"2580"},
      {"the new code twice apart", Typed("2580") + Typed("1357") + Typed("1358") + Typed(""), u"2580"},
      {"a wrong current code", Typed("9999") + Typed("") + std::vector<Step>{Escape()}, u"2580"},
      {"a new code", Typed("2580") + Typed("1357") + Typed("1357"), u"1357"},
  };
  for (const auto& c : cases) {
    CSetupCode::ResetAttempts();
    Script(c.script);
    ASSERT_NO_FATAL_FAILURE(keys.Param(2));
    EXPECT_EQ(view->step, view->script.size()) << c.name;
    EXPECT_TRUE(Unlocks(c.unlocking)) << c.name;
  }
  // An empty new code removes it: a locked setup then opens without one.
  Script(Typed("1357") + Typed("") + Typed(""));
  ASSERT_NO_FATAL_FAILURE(keys.Param(2));
  EXPECT_FALSE(CSetupCode::IsCodeSet());
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// A key of the front keypad pressed while a box is up: sent through the keyboard driver, then
// waited for, bounded in real time, until its press and release are queued for the box.
Step KeypadPress(sim::Control& board, const std::string& name) {
  return [&board, name](HWND) {
    const sim::KeypadKey* key = sim::FindKeypadKey(name);
    ASSERT_NE(key, nullptr) << "no key is named " << name;
    ASSERT_TRUE(board.Set("keyboard.key", name)) << board.Error();
    const auto queued = [key](UINT message) {
      MSG msg{};
      return ::PeekMessage(&msg, nullptr, message, message, PM_NOREMOVE) && msg.wParam == key->virtualKey;
    };
    for (int i = 0; i < 2000; ++i) {
      if (queued(WM_KEYDOWN) && queued(WM_KEYUP)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the key " << name << " did not reach the box whole";
  };
}

// The digits of `code` on the keypad's digit keys, one key a step.
std::vector<Step> OnKeypad(sim::Control& board, const std::string& code) {
  std::vector<Step> steps;
  for (char c : code) steps.push_back(KeypadPress(board, std::string(1, c)));
  return steps;
}

// On the instrument the code is typed on the front keypad, whose digit keys give key codes of
// their own (not the digits' characters): the box takes each of the ten digits and shows stars
// only; a digit typed too many is taken back with the caret key and Delete. A wrong code is
// refused with a message, the right one opens the locked setup.
TEST_F(ServicePageOnHost, ALockedSetupOpensWithTheCodeTypedOnTheKeypad) {
  sim::Control board;
  ASSERT_TRUE(board.Connected()) << board.Error();
  ASSERT_TRUE(CSetupCode::SetCode(u"9876543210"));
  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(TRUE), S_OK);
  view->UpdateSetupLock();
  ASSERT_TRUE(Locked());

  struct Box {
    CString text;
    WCHAR mask = 0;
    CString message;
  };
  std::vector<Box> boxes;
  const Step look = [&boxes](HWND dialog) {
    Box box;
    CWnd* edit = CWnd::FromHandle(::GetDlgItem(dialog, CInputDlg::kEditId));
    if (edit) {
      edit->GetWindowText(box.text);
      box.mask = static_cast<WCHAR>(edit->SendMessage(EM_GETPASSWORDCHAR, 0, 0));
    }
    if (auto* kit = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(dialog))) box.message = kit->GetMessage();
    boxes.push_back(box);
  };
  const Step enter = KeypadPress(board, "enter");
  const Step shown = [this](HWND dialog) {
    RECT box{};
    ::GetWindowRect(dialog, &box);
    ExpectGolden(box, "pa-setup-code-typed.png");
  };
  Script(OnKeypad(board, "98765432110") +
         std::vector<Step>{KeypadPress(board, "caret-left"), KeypadPress(board, "delete"), look, enter, look,
                           [this, &board](HWND dialog) {
                             KeypadPress(board, "enter")(dialog);
                             driver->Clock().Advance(CSetupCode::kFirstDelayMs);
                           }} +
         OnKeypad(board, "9876543210") + std::vector<Step>{look, shown, enter});
  view->SendMessage(WM_COMMAND, VQDCMD_SPECIAL, 0);
  EXPECT_EQ(view->step, view->script.size());
  EXPECT_FALSE(Locked());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(Utf8(boxes[0].text), "9876543211");
  EXPECT_EQ(boxes[0].mask, u'*');
  EXPECT_EQ(Utf8(boxes[1].message), "Invalid code.");
  EXPECT_EQ(Utf8(boxes[2].text), "9876543210");
  EXPECT_EQ(boxes[2].mask, u'*');
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The name box a modified setup is saved under before the view closes: a box of an instance of
// the view's own, which takes the keypad's letters the view gave the library.
class CNamingView : public CScriptedView<CPAMainView> {
 public:
  using CVQDViewClass::AskSetupName;
};

class SetupNameOnHost : public MainViewOnHost<CNamingView, Module::PhasedArray> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    app.m_pMainWnd = view;
  }
  void TearDown() override {
    app.m_pMainWnd = nullptr;
    MainViewOnHost::TearDown();
  }
};

// Key 9 four times is its fourth letter, key 2 twice its second; the name shown at first is
// replaced by what is typed.
TEST_F(SetupNameOnHost, TheSetupNameIsTypedWithTheKeypadsLetters) {
  sim::Control board;
  ASSERT_TRUE(board.Connected()) << board.Error();
  view->script = {KeypadPress(board, "9"), KeypadPress(board, "9"), KeypadPress(board, "9"),
                  KeypadPress(board, "9"), KeypadPress(board, "2"), KeypadPress(board, "2"),
                  KeypadPress(board, "enter")};
  view->step = 0;
  CString name(u"Setup1");
  ASSERT_TRUE(view->AskSetupName(564, name));
  EXPECT_EQ(view->step, view->script.size());
  EXPECT_EQ(Utf8(name), "ZB");
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The desktop and the file manager ask for the code first; a code refused or left opens neither.
TEST_F(ServicePageOnHost, TheDesktopAndTheFileManagerAskForTheCode) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_TRUE(CSetupCode::SetCode(u"2580"));
  Open(eSubMenu_3);
  bool fileManager = false;
  const Step sawFileManager = [&fileManager](HWND dialog) {
    fileManager = dynamic_cast<CManageFileDlg*>(CWnd::FromHandlePermanent(dialog)) != nullptr;
  };
  const struct {
    const char* name;
    int position;
    std::vector<Step> script;
    bool opened;
  } cases[] = {
      {"file manager, code left", 2, {Escape()}, false},
      {"file manager, code given", 2, Typed("2580") + std::vector<Step>{sawFileManager}, true},
      {"desktop, code left", 1, {Escape()}, false},
      {"desktop, code given", 1, Typed("2580"), true},
  };
  for (const auto& c : cases) {
    CSetupCode::ResetAttempts();
    fileManager = false;
    view->reports.clear();
    Script(c.script);
    ASSERT_NO_FATAL_FAILURE(keys.Param(c.position));
    EXPECT_EQ(view->step, view->script.size()) << c.name;
    if (c.position == 2) {
      EXPECT_EQ(fileManager, c.opened) << c.name;
    } else {
      // The instrument has no desktop shell: given the code, the start is tried and its failure told.
      EXPECT_EQ(view->reports.size(), c.opened ? 1u : 0u) << c.name;
    }
    EXPECT_EQ(view->IsAcquisitionPaused(), 0) << c.name << ": the acquisition runs again";
  }
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// The visible enlarged values of the view's controls.
int EasyViewsShown(CWnd* view) {
  int shown = 0;
  for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetDlgCtrlID(child) == VQD_EASYVIEW_ID && ::IsWindowVisible(child)) ++shown;
  return shown;
}

// The first byte a screen-sharing server finds in the shared screen memory, -1 without one.
int SharedScreenMark() {
  HANDLE mapping = ::OpenFileMapping(FILE_MAP_READ, FALSE, u"VNC_SHARED_MEMORY");
  if (!mapping) return -1;
  const auto* memory = static_cast<const unsigned char*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 16));
  const int mark = memory ? memory[0] : -1;
  if (memory) ::UnmapViewOfFile(memory);
  ::CloseHandle(mapping);
  return mark;
}

// The pointer's buttons (ignored, normal, or Enter and Escape, for the application's message loop
// and every control the view makes), the enlarged value beside the control being edited, and the
// screen memory of a screen-sharing server, whose first byte says it is ready.
TEST_F(ServicePageOnHost, TheOptionsPageSetsThePointerTheEasyViewAndTheSharedScreen) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  Open(eSubMenu_4);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Mouse", u"Easy View", u"Remote", u"", u"", u""}));
  EXPECT_FALSE(view->GetParamControl(1)->GetToggleValue());
  EXPECT_FALSE(view->GetParamControl(2)->GetToggleValue());
  EXPECT_EQ(SharedScreenMark(), -1);
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 1) << "normal, as the instrument starts";
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-preferences-options-page.png");
  const struct {
    int choice;
    EMouseMode mode;
  } cases[] = {{2, eMouseMode_EnterEscape}, {0, eMouseMode_Ignored}, {1, eMouseMode_Normal}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, c.choice));
    EXPECT_EQ(*app.GetMouseMode(), c.mode) << c.choice;
    EXPECT_EQ(view->GetMouseMode(), c.mode) << c.choice;
  }

  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_TRUE(view->IsEasyViewOn());
  view->GetParamControl(0)->SetFocus();
  driver->PumpUntilIdle();
  EXPECT_EQ(EasyViewsShown(view), 1) << "beside the focused control";
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_FALSE(view->IsEasyViewOn());
  view->GetParamControl(0)->SetFocus();
  driver->PumpUntilIdle();
  EXPECT_EQ(EasyViewsShown(view), 0);

  ASSERT_NO_FATAL_FAILURE(keys.Param(2));
  EXPECT_EQ(SharedScreenMark(), 103);
  ASSERT_NO_FATAL_FAILURE(keys.Param(2));
  EXPECT_EQ(SharedScreenMark(), -1) << "given back";

  // The Pref. page's first list is no longer the mode's: choosing there changes the unit only.
  Open(eSubMenu_1);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  EXPECT_TRUE(view->IsInchDisplay());
  EXPECT_EQ(view->GetMouseMode(), eMouseMode_Normal);
  EXPECT_TRUE(view->reports.empty());
}

}  // namespace
}  // namespace sonoviewstest
