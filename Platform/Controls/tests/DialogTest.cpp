#include <tuple>
#include <vector>

#include "Platform/Controls/tests/DialogTestSupport.h"
#include "Platform/Controls/tests/TestResourceIds.h"
#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/Image.h"

namespace {

constexpr int kEdit = 100;
constexpr int kApply = 101;
constexpr int kGainLow = 110;
constexpr int kGainMid = 111;
constexpr int kGainHigh = 112;
constexpr int kHidden = 120;
constexpr int kDisabled = 121;
constexpr int kLabel = 122;
constexpr int kNested = 130;
constexpr UINT kAskFocus = WM_USER + 9;

RECT ClientRectIn(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::tuple<LONG, LONG, LONG, LONG> Tuple(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// What the dialog procedures of the tests saw, and what they do.
struct Script {
  std::vector<UINT> messages;
  std::vector<std::pair<HWND, HFONT>> fontsSeen;
  LPARAM initParam = 0;
  HWND initFocus = nullptr;
  BOOL initResult = TRUE;
  HWND focusInInit = nullptr;  // where WM_INITDIALOG puts the focus itself
  bool endInInit = false;
  std::atomic<INT_PTR> nestedResult{-100};
  std::atomic<int> enterIdle{0};
  std::atomic<bool> ownerDisabledDuringNested{false};
};

// The script of a dialog being created, for the messages before WM_INITDIALOG.
thread_local Script* t_creating = nullptr;

INT_PTR ScriptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtr(dialog, DWLP_USER, lParam);
  auto* script = reinterpret_cast<Script*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (!script) script = t_creating;
  if (!script) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      script->messages.push_back(message);
      script->initParam = lParam;
      script->initFocus = reinterpret_cast<HWND>(wParam);
      if (script->focusInInit) SetFocus(GetDlgItem(dialog, GetDlgCtrlID(script->focusInInit)));
      if (script->endInInit) EndDialog(dialog, 77);
      return script->initResult;
    case WM_SETFONT:
      script->messages.push_back(message);
      return FALSE;
    case WM_ENTERIDLE:
      ++script->enterIdle;
      return FALSE;
    case kAskFocus:  // the focus of the dialog's own thread
      SetWindowLongPtr(dialog, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(GetFocus()));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kNested) {
        static const platform::DialogItemTemplate items[] = {
            {kTestButton, u"Inner OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 5, 40, 14},
            {kTestButton, u"Inner Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 50, 5, 40, 14},
        };
        static const platform::DialogTemplate inner{0,       WS_POPUP | WS_CAPTION, 0, 10, 10, 100, 30, u"Inner",
                                                    nullptr, 0,                     items, 2, nullptr};
        script->nestedResult = DialogBoxIndirectParam(nullptr, &inner, dialog, &ScriptProc, reinterpret_cast<LPARAM>(script));
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kApply) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A plain procedure for dialogs whose procedure has nothing to script: ends on any button.
INT_PTR EndOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  if (message == WM_CTLCOLORDLG) {
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 1234);  // ignored: colour messages answer directly
    return TRUE;
  }
  if (message == WM_USER + 5) {
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 4321);
    return TRUE;
  }
  return FALSE;
}

// The gate dialog: an edit, a radio group of three (the middle one hidden in some tests), a
// hidden and a disabled tab stop, a label, and OK/Apply/Cancel.
const platform::DialogItemTemplate kGateItems[] = {
    {kTestLabel, u"&Gain", kLabel, WS_VISIBLE, 0, 7, 7, 30, 8},
    {kTestEdit, u"", kEdit, WS_TABSTOP | WS_VISIBLE | WS_GROUP, 0, 40, 5, 60, 12},
    {kTestButton, u"&Low", kGainLow, WS_TABSTOP | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, 0, 7, 22, 40, 10},
    {kTestButton, u"&Mid", kGainMid, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 7, 34, 40, 10},
    {kTestButton, u"&High", kGainHigh, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 7, 46, 40, 10},
    {kTestButton, u"Hidden", kHidden, WS_TABSTOP | WS_GROUP, 0, 60, 22, 40, 10},
    {kTestButton, u"Disabled", kDisabled, WS_TABSTOP | WS_VISIBLE | WS_DISABLED, 0, 60, 34, 40, 10},
    {kTestButton, u"OK", IDOK, WS_TABSTOP | WS_VISIBLE | WS_GROUP | BS_DEFPUSHBUTTON, 0, 7, 62, 40, 14},
    {kTestButton, u"&Apply", kApply, WS_TABSTOP | WS_VISIBLE, 0, 52, 62, 40, 14},
    {kTestButton, u"Nested", kNested, WS_TABSTOP | WS_VISIBLE, 0, 97, 62, 40, 14},
    {kTestButton, u"Cancel", IDCANCEL, WS_TABSTOP | WS_VISIBLE, 0, 142, 62, 40, 14},
};
const platform::DialogTemplate kGate{0,      WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME,
                                     0,      20,
                                     20,     190,
                                     84,     u"Gate Setup",
                                     u"Tahoma", 8,
                                     kGateItems, std::size(kGateItems),
                                     nullptr};

// The program's own template under the id the test modules use too.
const platform::DialogItemTemplate kProgramItems[] = {
    {kTestButton, u"Program OK", IDOK, WS_TABSTOP | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 5, 5, 40, 14},
};
const platform::DialogTemplate kProgramDialogs[] = {
    {IDD_GATE, WS_POPUP | WS_CAPTION, 0, 0, 0, 80, 30, u"Gate of the program", nullptr, 0, kProgramItems,
     std::size(kProgramItems), nullptr},
};
const platform::ModuleDialogTable g_programDialogs(kProgramDialogs);

class DialogTest : public DialogFixture {
 protected:
  // The gate dialog run modally on a thread of its own, `script` scripting its procedure.
  std::unique_ptr<ModalThread> RunGate(Script& script, const platform::DialogTemplate& t = kGate, HWND owner = nullptr) {
    auto run = std::make_unique<ModalThread>(m_driver, [&script, &t, owner] {
      return DialogBoxIndirectParam(nullptr, &t, owner, &ScriptProc, reinterpret_cast<LPARAM>(&script));
    });
    m_dialog = WaitFor(t.caption);
    return run;
  }
  static HWND FocusOf(HWND dialog) { return reinterpret_cast<HWND>(SendMessage(dialog, kAskFocus, 0, 0)); }
  HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
  DWORD ButtonType(int id) const { return static_cast<DWORD>(GetWindowLong(Item(id), GWL_STYLE)) & BS_TYPEMASK; }

  HWND m_dialog = nullptr;
};

TEST_F(DialogTest, TemplateUnitsBecomePixelsOfTheTemplateFont) {
  // Base units: the letters' average width (extent of the 52 letters / 26, halved with rounding)
  // and the cell height. System font: 442 / 26 = 17 -> 9, 16 high. Tahoma 8 pt at 96 dpi
  // (11 pixels): 359 / 26 = 13 -> 7, 13 high. Tahoma 10 pt (13 pixels): 420 / 26 = 16 -> 8, 15.
  struct Case {
    LPCWSTR face;
    WORD points;
    RECT item;    // the item (7, 5, 50, 14) in pixels of the dialog's client area
    SIZE client;  // the dialog (100 x 60)
    RECT mapped;  // MapDialogRect of (7, 5, 57, 19): each edge on its own, as the units round
  } cases[] = {
      {nullptr, 0, {16, 10, 16 + 113, 10 + 28}, {225, 120}, {16, 10, 128, 38}},
      {u"Tahoma", 8, {12, 8, 12 + 88, 8 + 23}, {175, 98}, {12, 8, 100, 31}},
      {u"Tahoma", 10, {14, 9, 14 + 100, 9 + 26}, {200, 113}, {14, 9, 114, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    platform::DialogItemTemplate item{kTestButton, u"Probe", 40, WS_VISIBLE, 0, 7, 5, 50, 14};
    platform::DialogTemplate t{0, static_cast<DWORD>(WS_POPUP | WS_CAPTION | (c.face ? DS_SETFONT : 0)), 0, 0, 0, 100, 60,
                               u"Units", c.face, c.points, &item, 1, nullptr};
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, &EndOnCommand, 0);
    ASSERT_NE(dialog, nullptr);
    HWND control = GetDlgItem(dialog, 40);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Tuple(ClientRectIn(dialog, control)), Tuple(c.item));
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, c.client.cx);
    EXPECT_EQ(client.bottom, c.client.cy);
    RECT mapped{7, 5, 57, 19};
    ASSERT_TRUE(MapDialogRect(dialog, &mapped));
    EXPECT_EQ(Tuple(mapped), Tuple(c.mapped));
    EXPECT_TRUE(GetWindowLong(control, GWL_STYLE) & WS_CHILD) << "the dialog manager adds WS_CHILD";
    DestroyWindow(dialog);
  }
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(9, 16)) << "the system font's units";
}

TEST_F(DialogTest, CreationSendsTheFontToEveryControlAndInitialisesWithTheFirstTabStop) {
  Script script;
  auto recordFonts = [](HWND dialog) {
    std::vector<HFONT> fonts;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      fonts.push_back(reinterpret_cast<HFONT>(SendMessage(c, WM_GETFONT, 0, 0)));
    return fonts;
  };
  platform::DialogTemplate hidden = kGate;
  hidden.style &= ~DWORD{WS_VISIBLE};
  t_creating = &script;
  HWND dialog = CreateDialogIndirectParam(nullptr, &hidden, nullptr, &ScriptProc, reinterpret_cast<LPARAM>(&script));
  t_creating = nullptr;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(script.messages, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG})) << "the dialog's font comes first";
  EXPECT_EQ(script.initParam, reinterpret_cast<LPARAM>(&script));
  EXPECT_EQ(script.initFocus, GetDlgItem(dialog, kEdit)) << "the first visible, enabled tab stop";
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEdit)) << "WM_INITDIALOG said TRUE";
  EXPECT_EQ(GetWindowLongPtr(GetDlgItem(dialog, kEdit), 0), 1) << "the edit's text is selected";
  auto font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  for (HFONT f : recordFonts(dialog)) EXPECT_EQ(f, font);
  LOGFONT logical{};
  GetObject(font, sizeof(logical), &logical);
  EXPECT_EQ(std::u16string(logical.lfFaceName), u"Tahoma");
  EXPECT_EQ(logical.lfHeight, -11);
  EXPECT_FALSE(IsWindowVisible(dialog)) << "no WS_VISIBLE in the template";
  EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID)) << "from BS_DEFPUSHBUTTON";
  DestroyWindow(dialog);

  Script ownFocus;
  ownFocus.initResult = FALSE;
  dialog = CreateDialogIndirectParam(nullptr, &hidden, nullptr, &ScriptProc, reinterpret_cast<LPARAM>(&ownFocus));
  EXPECT_NE(GetFocus(), GetDlgItem(dialog, kEdit)) << "FALSE leaves the focus alone";
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ProcedureResultsComeFromMsgResultExceptForDirectMessages) {
  HWND dialog = CreateDialogIndirectParam(nullptr, &kGate, nullptr, &EndOnCommand, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessage(dialog, WM_USER + 5, 0, 0), 4321);
  EXPECT_EQ(SendMessage(dialog, WM_CTLCOLORDLG, 0, 0), TRUE) << "colour messages return the procedure's answer";
  EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&EndOnCommand));
  EXPECT_TRUE(SendMessage(dialog, DM_SETDEFID, kApply, 0));
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(kApply, DC_HASDEFID));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogStylesPlaceAndFrameTheDialog) {
  platform::DialogItemTemplate item{kTestButton, u"In child", 41, WS_VISIBLE | WS_TABSTOP, 0, 2, 2, 30, 10};
  platform::DialogTemplate centred{0, WS_POPUP | WS_CAPTION | DS_CENTER, 0, 0, 0, 100, 60, u"Centred",
                                   nullptr, 0, nullptr, 0, nullptr};
  HWND dialog = CreateDialogIndirectParam(nullptr, &centred, nullptr, &EndOnCommand, 0);
  ASSERT_NE(dialog, nullptr);
  RECT r;
  GetWindowRect(dialog, &r);
  EXPECT_EQ(r.left, (800 - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (600 - (r.bottom - r.top)) / 2);
  RECT frame{0, 0, 225, 120};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, 0);
  EXPECT_EQ(r.right - r.left, frame.right - frame.left) << "the template sizes the client area";

  // A child dialog inside another: no caption, a control parent whose controls join the tab
  // order of the dialog around it.
  platform::DialogTemplate child{0, WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_CONTROL, 0, 5, 5, 60, 20, u"Child",
                                 nullptr, 0, &item, 1, nullptr};
  HWND inner = CreateDialogIndirectParam(nullptr, &child, dialog, &EndOnCommand, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(GetParent(inner), dialog);
  EXPECT_FALSE(GetWindowLong(inner, GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(GetWindowLong(inner, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  RECT placed = ClientRectIn(dialog, inner);
  EXPECT_EQ(placed.left, 11) << "5 units of the system font, in the parent's client area";
  EXPECT_EQ(placed.top, 10);
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(inner, 41));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, TabAndArrowsMoveOverUsableControlsAndEnterOrEscapeEnd) {
  struct Case {
    std::vector<std::vector<BYTE>> keys;  // each: modifiers then the key
    int focusAfter;                       // the control with the focus before the final key
    BYTE finalKey;
    INT_PTR result;
  } cases[] = {
      {{}, kEdit, VK_RETURN, IDOK},
      {{}, kEdit, VK_ESCAPE, IDCANCEL},
      {{{VK_TAB}}, kGainLow, VK_RETURN, IDOK},
      // Hidden and disabled tab stops are passed over; the radio group is one stop.
      {{{VK_TAB}, {VK_TAB}}, IDOK, VK_RETURN, IDOK},
      {{{VK_TAB}, {VK_TAB}, {VK_TAB}}, kApply, VK_RETURN, kApply},
      {{{VK_TAB}, {VK_TAB}, {VK_TAB}}, kApply, VK_ESCAPE, IDCANCEL},
      // Shift+Tab from the first stop wraps round to the last.
      {{{VK_SHIFT, VK_TAB}}, IDCANCEL, VK_RETURN, IDCANCEL},
      {{{VK_SHIFT, VK_TAB}, {VK_SHIFT, VK_TAB}}, kNested, VK_ESCAPE, IDCANCEL},
      // Arrows stay in the group and wrap within it.
      {{{VK_TAB}, {VK_DOWN}}, kGainMid, VK_RETURN, IDOK},
      {{{VK_TAB}, {VK_DOWN}, {VK_DOWN}, {VK_DOWN}}, kGainLow, VK_RETURN, IDOK},
      {{{VK_TAB}, {VK_UP}}, kGainHigh, VK_RETURN, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focusAfter);
    Script script;
    auto run = RunGate(script);
    ASSERT_NE(m_dialog, nullptr);
    for (const auto& key : c.keys) {
      if (key.size() == 2) {
        m_driver.PressWith({key[0]}, key[1]);
      } else {
        m_driver.Press(key[0]);
      }
    }
    EXPECT_EQ(FocusOf(m_dialog), Item(c.focusAfter));
    m_driver.Press(c.finalKey);
    ASSERT_TRUE(run->Finish());
    EXPECT_EQ(run->Result(), c.result);
  }
}

}  // namespace

namespace {

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusAmongPushButtons) {
  Script script;
  auto run = RunGate(script);
  ASSERT_NE(m_dialog, nullptr);
  EXPECT_EQ(ButtonType(IDOK), static_cast<DWORD>(BS_DEFPUSHBUTTON));
  struct Step {
    int tabs;
    int focus;
    int defaultButton;  // the one push button that looks like the default
  } steps[] = {{2, IDOK, IDOK}, {1, kApply, kApply}, {1, kNested, kNested}, {1, IDCANCEL, IDCANCEL}, {1, kEdit, IDOK}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.focus);
    for (int i = 0; i < step.tabs; ++i) m_driver.Press(VK_TAB);
    EXPECT_EQ(FocusOf(m_dialog), Item(step.focus));
    for (int id : {IDOK, kApply, kNested, IDCANCEL}) {
      EXPECT_EQ(ButtonType(id), static_cast<DWORD>(id == step.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)) << id;
    }
  }
  // A new default id takes the look while the focus is not on a push button; Enter gives it.
  SendMessage(m_dialog, DM_SETDEFID, kApply, 0);
  EXPECT_EQ(ButtonType(kApply), static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(ButtonType(IDOK), static_cast<DWORD>(BS_PUSHBUTTON));
  m_driver.Press(VK_RETURN);
  ASSERT_TRUE(run->Finish());
  EXPECT_EQ(run->Result(), kApply);
}

TEST_F(DialogTest, ANestedModalDialogDisablesTheOuterOneUntilItEnds) {
  Script script;
  auto run = RunGate(script);
  ASSERT_NE(m_dialog, nullptr);
  for (int i = 0; i < 4; ++i) m_driver.Press(VK_TAB);
  ASSERT_EQ(FocusOf(m_dialog), Item(kNested));
  m_driver.Press(VK_RETURN);  // the focused push button: opens the inner dialog
  HWND inner = WaitFor(u"Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_FALSE(IsWindowEnabled(m_dialog)) << "the outer dialog owns the inner one and waits";
  EXPECT_EQ(GetParent(inner), m_dialog) << "owned by it";
  m_driver.Press(VK_TAB);
  m_driver.Press(VK_RETURN);  // the inner Cancel
  EXPECT_TRUE(Eventually([&] { return script.nestedResult.load() == IDCANCEL; }));
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_FALSE(IsWindow(inner));
  EXPECT_TRUE(IsWindowEnabled(m_dialog));
  EXPECT_EQ(FocusOf(m_dialog), Item(kNested)) << "the focus comes back where it was";
  EXPECT_FALSE(run->Done());
  m_driver.Press(VK_ESCAPE);
  ASSERT_TRUE(run->Finish());
  EXPECT_EQ(run->Result(), IDCANCEL);
}

TEST_F(DialogTest, TheOwnerIsDisabledAndIdleWhileTheDialogRunsAndActiveAfter) {
  Script ownerScript;
  std::atomic<HWND> owner{nullptr};
  Script script;
  const platform::DialogTemplate ownerTemplate{0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 100, u"Owner",
                                               nullptr, 0, nullptr, 0, nullptr};
  ModalThread run(m_driver, [&] {
    HWND o = CreateDialogIndirectParam(nullptr, &ownerTemplate, nullptr, &ScriptProc,
                                       reinterpret_cast<LPARAM>(&ownerScript));
    owner = o;
    return DialogBoxIndirectParam(nullptr, &kGate, o, &ScriptProc, reinterpret_cast<LPARAM>(&script));
  });
  m_dialog = WaitFor(kGate.caption);
  ASSERT_NE(m_dialog, nullptr);
  EXPECT_FALSE(IsWindowEnabled(owner.load()));
  EXPECT_GE(ownerScript.enterIdle.load(), 1) << "WM_ENTERIDLE while the queue was empty";
  m_driver.Press(VK_RETURN);
  ASSERT_TRUE(run.Finish());
  EXPECT_EQ(run.Result(), IDOK);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_TRUE(IsWindowEnabled(owner.load()));
  EXPECT_FALSE(IsWindow(m_dialog)) << "a modal dialog is destroyed when its loop ends";
  EXPECT_EQ(GetForegroundWindow(), owner.load()) << "the activation goes back to the owner";
}

TEST_F(DialogTest, ClosingAQuitAndAnEndDuringInitialisationEndTheLoop) {
  {
    Script script;
    auto run = RunGate(script);
    PostMessage(m_dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(run->Finish());
    EXPECT_EQ(run->Result(), IDCANCEL) << "closing is cancelling";
  }
  {
    Script script;
    auto run = RunGate(script);
    PostThreadMessage(run->id(), WM_QUIT, 5, 0);
    ASSERT_TRUE(run->Finish());
    EXPECT_EQ(run->Result(), 0);
    EXPECT_TRUE(run->QuitReposted()) << "the program's own loop still sees the quit";
    EXPECT_FALSE(IsWindow(m_dialog));
  }
  {
    Script script;
    script.endInInit = true;
    ModalThread run(m_driver, [&] {
      return DialogBoxIndirectParam(nullptr, &kGate, nullptr, &ScriptProc, reinterpret_cast<LPARAM>(&script));
    });
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Result(), 77);
    EXPECT_EQ(m_driver.FindByText(kGate.caption), nullptr);
  }
}

TEST_F(DialogTest, NextControlMessagesAndActivationKeepTheFocusInTheDialog) {
  HWND dialog = CreateDialogIndirectParam(nullptr, &kGate, nullptr, &EndOnCommand, 0);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEdit));
  SendMessage(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kGainLow));
  SendMessage(dialog, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kEdit)) << "previous";
  SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kApply)), TRUE);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kApply));

  const platform::DialogTemplate other{0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 50, 50, u"Other",
                                       nullptr, 0, nullptr, 0, nullptr};
  HWND second = CreateDialogIndirectParam(nullptr, &other, nullptr, &EndOnCommand, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second) << "a dialog without controls keeps the focus itself";
  SetActiveWindow(dialog);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kApply)) << "the focus it had when it was left";
  DestroyWindow(second);
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ButtonHelpersSendTheButtonMessages) {
  HWND dialog = CreateDialogIndirectParam(nullptr, &kGate, nullptr, &EndOnCommand, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(CheckRadioButton(dialog, kGainLow, kGainHigh, kGainMid));
  struct Row {
    int id;
    UINT checked;
  } rows[] = {{kGainLow, BST_UNCHECKED}, {kGainMid, BST_CHECKED}, {kGainHigh, BST_UNCHECKED}};
  for (const Row& row : rows) EXPECT_EQ(IsDlgButtonChecked(dialog, row.id), row.checked) << row.id;
  EXPECT_TRUE(CheckDlgButton(dialog, kGainHigh, BST_INDETERMINATE));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kGainHigh), static_cast<UINT>(BST_INDETERMINATE));
  EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 999), 0u);
  EXPECT_EQ(SendDlgItemMessage(dialog, kGainMid, BM_GETCHECK, 0, 0), BST_CHECKED);
  DestroyWindow(dialog);
}

// Two modules of the test image hold a template under the same id as the program.
class ModuleDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    a = LoadLibrary(u"TestResourcesA.dll");
    b = LoadLibrary(u"TestResourcesB.dll");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override {
    if (a) FreeLibrary(a);
    if (b) FreeLibrary(b);
  }
  HMODULE a = nullptr;
  HMODULE b = nullptr;
};

TEST_F(ModuleDialogTest, TheSameIdGivesTheTemplateOfTheInstance) {
  struct Case {
    HINSTANCE instance;
    const char16_t* caption;
    int items;
  } cases[] = {{a, u"Gate of module A", 1}, {b, u"Gate of module B", 2}, {nullptr, u"Gate of the program", 1},
               {GetModuleHandle(nullptr), u"Gate of the program", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caption, c.caption + std::char_traits<char16_t>::length(c.caption)));
    const platform::DialogTemplate* t = platform::FindDialogTemplate(c.instance, IDD_GATE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::u16string(t->caption), c.caption);
    HWND dialog = CreateDialogParam(c.instance, MAKEINTRESOURCE(IDD_GATE), nullptr, &EndOnCommand, 0);
    ASSERT_NE(dialog, nullptr);
    WCHAR caption[64];
    GetWindowText(dialog, caption, 64);
    EXPECT_EQ(std::u16string(caption), c.caption);
    int count = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) ++count;
    EXPECT_EQ(count, c.items);
    DestroyWindow(dialog);
  }
  EXPECT_EQ(platform::FindDialogTemplate(a, 4242), nullptr);
  EXPECT_EQ(CreateDialogParam(a, MAKEINTRESOURCE(4242), nullptr, &EndOnCommand, 0), nullptr);
  EXPECT_EQ(DialogBoxParam(a, MAKEINTRESOURCE(4242), nullptr, &EndOnCommand, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(ModuleDialogTest, AModuleTakesItsTemplatesAlongWhenItIsUnloaded) {
  ASSERT_TRUE(FreeLibrary(b));
  b = nullptr;
  HMODULE again = LoadLibrary(u"TestResourcesB.dll");
  ASSERT_NE(again, nullptr);
  const platform::DialogTemplate* t = platform::FindDialogTemplate(again, IDD_GATE);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::u16string(t->caption), u"Gate of module B");
  FreeLibrary(again);
  EXPECT_EQ(platform::FindDialogTemplate(again, IDD_GATE), nullptr);
}

}  // namespace

namespace {

TEST_F(DialogTest, AControlThatWantsEveryKeyKeepsEnterEscapeAndTab) {
  const platform::DialogItemTemplate items[] = {
      {kTestEdit, u"", kEdit, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 0, 5, 5, 80, 40},
      {kTestButton, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 50, 40, 14},
  };
  const platform::DialogTemplate memo{0,       WS_POPUP | WS_CAPTION, 0, 0, 0, 100, 70, u"Memo",
                                      nullptr, 0,                     items, 2, nullptr};
  Script script;
  auto run = RunGate(script, memo);
  ASSERT_NE(m_dialog, nullptr);
  ASSERT_EQ(FocusOf(m_dialog), Item(kEdit));
  auto log = m_driver.Record(Item(kEdit));
  for (BYTE key : {VK_RETURN, VK_ESCAPE, VK_TAB}) m_driver.Press(key);
  EXPECT_FALSE(run->Done());
  EXPECT_EQ(FocusOf(m_dialog), Item(kEdit));
  std::vector<WPARAM> keys;
  for (const auto& entry : log->Entries())
    if (entry.message == WM_KEYDOWN) keys.push_back(entry.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_RETURN, VK_ESCAPE, VK_TAB}));
  PostMessage(m_dialog, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run->Finish());
  EXPECT_EQ(run->Result(), IDCANCEL);
}

}  // namespace

namespace {

TEST_F(DialogTest, MnemonicsFocusOrClickTheControlTheyName) {
  Script script;
  auto run = RunGate(script);
  ASSERT_NE(m_dialog, nullptr);
  ASSERT_EQ(FocusOf(m_dialog), Item(kEdit));
  m_driver.Press('M');
  EXPECT_EQ(FocusOf(m_dialog), Item(kEdit)) << "the edit takes characters itself";
  WCHAR typed[16] = {};
  GetWindowText(Item(kEdit), typed, 16);
  EXPECT_EQ(std::u16string(typed), u"m");
  m_driver.PressWith({VK_MENU}, 'M');
  EXPECT_EQ(FocusOf(m_dialog), Item(kGainMid)) << "with Alt, the character names a control";
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, kGainMid), static_cast<UINT>(BST_CHECKED)) << "and clicks it";
  m_driver.PressWith({VK_MENU}, 'G');
  EXPECT_EQ(FocusOf(m_dialog), Item(kEdit)) << "a label hands the focus on to the control after it";
  m_driver.PressWith({VK_SHIFT}, VK_TAB);
  m_driver.PressWith({VK_SHIFT}, VK_TAB);
  ASSERT_EQ(FocusOf(m_dialog), Item(kNested));
  m_driver.Press('H');
  EXPECT_EQ(FocusOf(m_dialog), Item(kGainHigh)) << "a button does not take characters";
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, kGainHigh), static_cast<UINT>(BST_CHECKED));
  m_driver.Press('A');
  ASSERT_TRUE(run->Finish());
  EXPECT_EQ(run->Result(), kApply);
}

}  // namespace
