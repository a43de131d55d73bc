// CDialog on the dialog manager: DoModal from a template of the current resource module, the
// object bound before WM_INITDIALOG, the modal loop with PreTranslateMessage and keyboard
// navigation, OnOK with data exchange and a failed check, OnCancel, modeless dialogs and the
// dialog helpers.
#include <functional>

#include "Platform/Controls/Resources.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

constexpr LPCWSTR kEdit = u"MfcTestEdit";
constexpr LPCWSTR kCheck = u"MfcTestCheck";

// Stand-ins for the edit and button controls: an edit that appends what is typed and counts
// EM_SETSEL, a button that keeps its check.
LRESULT TestEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL:
      SetWindowLongPtr(hwnd, 0, GetWindowLongPtr(hwnd, 0) + 1);
      return 0;
    case EM_LIMITTEXT:
      SetWindowLongPtr(hwnd, 8, static_cast<LONG_PTR>(wParam));
      return 0;
    case WM_CHAR: {
      CString text;
      CWnd::FromHandle(hwnd)->GetWindowText(text);
      text += static_cast<WCHAR>(wParam);
      SetWindowText(hwnd, text.GetString());
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT TestCheckProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (type == BS_AUTORADIOBUTTON ? DLGC_RADIOBUTTON : 0);
    case BM_GETCHECK:
      return GetWindowLongPtr(hwnd, 0);
    case BM_SETCHECK:
      SetWindowLongPtr(hwnd, 0, static_cast<LONG_PTR>(wParam));
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

enum : int { kName = 101, kCount = 102, kCheckBox = 103, kRadioA = 104, kRadioB = 105, kRadioC = 106, kGain = 107 };
constexpr UINT kSettingsDialog = 7001;
constexpr DWORD kChild = WS_VISIBLE;

const platform::DialogItemTemplate kSettingsItems[] = {
    {kEdit, u"", kName, kChild | WS_TABSTOP | WS_GROUP, 0, 5, 5, 100, 12},
    {kEdit, u"", kCount, kChild | WS_TABSTOP | WS_GROUP, 0, 5, 20, 40, 12},
    {kCheck, u"Check", kCheckBox, kChild | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, 5, 35, 60, 10},
    {kCheck, u"A", kRadioA, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 5, 50, 30, 10},
    {kCheck, u"B", kRadioB, kChild | BS_AUTORADIOBUTTON, 0, 40, 50, 30, 10},
    {kCheck, u"C", kRadioC, kChild | BS_AUTORADIOBUTTON, 0, 75, 50, 30, 10},
    {kEdit, u"", kGain, kChild | WS_TABSTOP | WS_GROUP, 0, 5, 65, 60, 12},
};

// A dialog of the standard and common controls themselves.
enum : int { kLabel = 201, kDrawn = 202, kValue = 203, kList = 204 };
constexpr UINT kGateDialog = 7002;
const platform::DialogItemTemplate kGateItems[] = {
    {u"STATIC", u"Gain", kLabel, WS_VISIBLE | SS_LEFT, 0, 5, 5, 40, 10},
    {u"EDIT", u"", kValue, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 5, 60, 12},
    {u"BUTTON", u"Drawn", kDrawn, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 5, 20, 60, 14},
    {WC_LISTVIEW, u"", kList, WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT, 0, 5, 40, 150, 50},
    {u"BUTTON", u"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 120, 95, 40, 14},
    {u"BUTTON", u"Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 165, 95, 40, 14},
};

const platform::DialogTemplate kDialogs[] = {
    {kSettingsDialog, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE, 0, 10, 10, 200, 100,
     u"Settings", u"Tahoma", 8, kSettingsItems, std::size(kSettingsItems), nullptr},
    {kGateDialog, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE, 0, 10, 10, 210, 115, u"Gate",
     u"Tahoma", 8, kGateItems, std::size(kGateItems), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

void Press(BYTE vk) {
  platform::InjectKey(vk, true);
  platform::InjectKey(vk, false);
}

// Input takes its window when it is injected, so a script presses one key per idle turn, after
// the previous key has moved the focus where it goes.
template <class Dialog>
std::function<void(Dialog&)> Key(BYTE vk) {
  return [vk](Dialog&) { Press(vk); };
}

// The dialog of the tests: exchanges its members with the controls, and runs one step of its
// script each time the modal loop goes idle (ending itself when the script runs out).
class CSettingsDlg : public CDialog {
 public:
  CSettingsDlg() : CDialog(kSettingsDialog) {}

  CString m_name = u"probe";
  int m_count = 0;
  int m_check = 1;
  int m_radio = 2;
  double m_gain = 12.5;
  std::vector<std::function<void(CSettingsDlg&)>> script;
  size_t step = 0;
  bool boundAtInit = false;
  CString nameAtInit;
  std::vector<UINT> preTranslated;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kName, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, kCount, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 10);
    DDX_Check(pDX, kCheckBox, m_check);
    DDX_Radio(pDX, kRadioA, m_radio);
    DDX_Text(pDX, kGain, m_gain);
  }
  BOOL OnInitDialog() override {
    boundAtInit = FromHandlePermanent(m_hWnd) == this;
    BOOL result = CDialog::OnInitDialog();
    GetDlgItemText(kName, nameAtInit);
    return result;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) preTranslated.push_back(static_cast<UINT>(msg->wParam));
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    if (count != 0) return FALSE;
    if (step < script.size()) {
      script[step++](*this);
    } else {
      EndDialog(-2);  // the script ran out: never leave a test waiting
    }
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

struct Answered {
  std::vector<std::u16string> texts;
};

int Answer(LPCWSTR text, LPCWSTR, UINT, void* context) {
  static_cast<Answered*>(context)->texts.push_back(text);
  return IDOK;
}

class DialogTest : public mfctest::WndTest {
 protected:
  DialogTest() {
    for (auto [name, proc] : {std::pair{kEdit, &TestEditProc}, std::pair{kCheck, &TestCheckProc}}) {
      WNDCLASS wc{};
      wc.lpfnWndProc = proc;
      wc.cbWndExtra = 16;
      wc.lpszClassName = name;
      AfxRegisterClass(&wc);
    }
    platform::SetMessageBoxAnswerer(&Answer, &answered);
  }
  ~DialogTest() override { platform::SetMessageBoxAnswerer(nullptr, nullptr); }

  int FocusId() { return ::GetDlgCtrlID(::GetFocus()); }

  Answered answered;
};

TEST_F(DialogTest, DoModalExchangesDataAndEndsWithEnter) {
  CWnd owner;
  ASSERT_TRUE(mfctest::CreateTopLevel(owner, RECT{0, 0, 400, 300}));
  CSettingsDlg dlg;
  dlg.m_pParentWnd = &owner;
  bool ownerDisabled = false;
  int focusAtStart = 0;
  dlg.script = {[&](CSettingsDlg& d) {
                  ownerDisabled = !owner.IsWindowEnabled();
                  focusAtStart = FocusId();
                  EXPECT_TRUE(d.IsWindowVisible());
                  Press('X');
                },
                Key<CSettingsDlg>(VK_TAB), Key<CSettingsDlg>('7'), Key<CSettingsDlg>(VK_RETURN)};
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(dlg.boundAtInit) << "the object is bound before WM_INITDIALOG";
  EXPECT_EQ(dlg.nameAtInit, CString(u"probe")) << "OnInitDialog puts the members into the controls";
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner.IsWindowEnabled()) << "the owner comes back";
  EXPECT_EQ(focusAtStart, kName);
  EXPECT_EQ(dlg.m_name, CString(u"probex"));
  EXPECT_EQ(dlg.m_count, 7);
  EXPECT_EQ(dlg.m_check, 1);
  EXPECT_EQ(dlg.m_radio, 2);
  EXPECT_DOUBLE_EQ(dlg.m_gain, 12.5);
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the dialog's window went with the loop";
  EXPECT_EQ(dlg.preTranslated, (std::vector<UINT>{'X', VK_TAB, '7', VK_RETURN}));
  EXPECT_TRUE(answered.texts.empty());
}

TEST_F(DialogTest, EscapeCancelsWithoutTakingTheControlsValues) {
  CSettingsDlg dlg;
  dlg.script = {Key<CSettingsDlg>('Q'), Key<CSettingsDlg>(VK_ESCAPE)};
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_name, CString(u"probe"));
}

TEST_F(DialogTest, AFailedCheckKeepsTheDialogOpenAndReturnsTheFocus) {
  CSettingsDlg dlg;
  dlg.m_count = 3;
  int focusAfterFailure = 0;
  bool openAfterFailure = false;
  dlg.script = {Key<CSettingsDlg>(VK_TAB), Key<CSettingsDlg>('7'),  // 37: out of 1..10
                Key<CSettingsDlg>(VK_TAB), Key<CSettingsDlg>(VK_RETURN),
                [&](CSettingsDlg& d) {
                  openAfterFailure = d.IsWindowVisible() != FALSE;
                  focusAfterFailure = FocusId();
                  d.SetDlgItemText(kCount, u"4");
                  Press(VK_RETURN);
                }};
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(answered.texts.size(), 1u);
  EXPECT_EQ(answered.texts[0], u"Enter an integer between 1 and 10.");
  EXPECT_TRUE(openAfterFailure);
  EXPECT_EQ(focusAfterFailure, kCount) << "the focus is back on the value to mend";
  EXPECT_EQ(dlg.m_count, 4);
}

TEST_F(DialogTest, TextThatIsNoNumberIsRefused) {
  struct Case {
    int control;
    const char16_t* text;
    const char16_t* prompt;
  } cases[] = {
      {kCount, u"12abc", u"Enter an integer between -2147483648 and 2147483647."},
      {kCount, u"", u"Enter an integer between -2147483648 and 2147483647."},
      {kGain, u"1.5.2", u"Enter a number."},
      {kName, u"far too long", u"Enter no more than 8 characters."},
  };
  for (const Case& c : cases) {
    answered.texts.clear();
    CSettingsDlg dlg;
    dlg.m_count = 2;
    dlg.script = {[&](CSettingsDlg& d) {
                    d.SetDlgItemText(c.control, c.text);
                    EXPECT_FALSE(d.UpdateData(TRUE));
                    d.EndDialog(IDABORT);
                  }};
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_EQ(answered.texts, std::vector<std::u16string>{c.prompt});
  }
}

TEST_F(DialogTest, ValuesGoIntoTheControlsAndBack) {
  CSettingsDlg dlg;
  dlg.m_count = 5;
  dlg.m_radio = 1;
  dlg.m_check = 0;
  dlg.m_gain = -0.25;
  CString gainText, countText;
  LRESULT radioChecks[3] = {};
  LONG_PTR nameLimit = 0;
  dlg.script = {[&](CSettingsDlg& d) {
    d.GetDlgItemText(kGain, gainText);
    d.GetDlgItemText(kCount, countText);
    for (int i = 0; i < 3; ++i) radioChecks[i] = d.SendDlgItemMessage(kRadioA + i, BM_GETCHECK);
    nameLimit = ::GetWindowLongPtr(::GetDlgItem(d.m_hWnd, kName), 8);
    d.SendDlgItemMessage(kRadioC, BM_SETCHECK, BST_CHECKED);
    d.SendDlgItemMessage(kRadioB, BM_SETCHECK, BST_UNCHECKED);
    d.SendDlgItemMessage(kCheckBox, BM_SETCHECK, BST_CHECKED);
    d.SetDlgItemText(kGain, u" 3.75 ");
    d.OnOK();
  }};
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(gainText, CString(u"-0.25"));
  EXPECT_EQ(countText, CString(u"5"));
  EXPECT_EQ(radioChecks[0], BST_UNCHECKED);
  EXPECT_EQ(radioChecks[1], BST_CHECKED);
  EXPECT_EQ(radioChecks[2], BST_UNCHECKED);
  EXPECT_EQ(nameLimit, 8) << "DDV_MaxChars limits the edit";
  EXPECT_EQ(dlg.m_radio, 2);
  EXPECT_EQ(dlg.m_check, 1);
  EXPECT_DOUBLE_EQ(dlg.m_gain, 3.75);
}

TEST_F(DialogTest, TemplatesComeFromTheCurrentResourceModule) {
  HINSTANCE program = AfxGetResourceHandle();
  // A module handle whose tables hold no such template.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x7777)));
  CSettingsDlg elsewhere;
  EXPECT_EQ(elsewhere.DoModal(), -1);
  EXPECT_EQ(elsewhere.m_hWnd, nullptr);
  AfxSetResourceHandle(program);
}

TEST_F(DialogTest, AModelessDialogAndItsHelpers) {
  CSettingsDlg dlg;
  ASSERT_TRUE(dlg.Create(kSettingsDialog));
  ASSERT_NE(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(dlg.boundAtInit);
  EXPECT_EQ(FocusId(), kName);
  dlg.NextDlgCtrl();
  EXPECT_EQ(FocusId(), kCount);
  dlg.PrevDlgCtrl();
  EXPECT_EQ(FocusId(), kName);
  dlg.GotoDlgCtrl(dlg.GetDlgItem(kGain));
  EXPECT_EQ(FocusId(), kGain);
  dlg.SetDefID(kCheckBox);
  EXPECT_EQ(LOWORD(dlg.GetDefID()), kCheckBox);
  EXPECT_EQ(HIWORD(dlg.GetDefID()), DC_HASDEFID);

  // Control sizes follow the dialog units of the dialog's font.
  CRect expected(5, 5, 105, 17);
  dlg.MapDialogRect(&expected);
  CRect actual;
  dlg.GetDlgItem(kName)->GetWindowRect(&actual);
  dlg.ScreenToClient(&actual);
  EXPECT_EQ(actual, expected);

  // DDX_Control binds an object to a control once.
  CWnd gain;
  CDataExchange dx(&dlg, FALSE);
  DDX_Control(&dx, kGain, gain);
  EXPECT_EQ(gain.m_hWnd, ::GetDlgItem(dlg.m_hWnd, kGain));
  EXPECT_EQ(CWnd::FromHandlePermanent(gain.m_hWnd), &gain);
  DDX_Control(&dx, kGain, gain);
  gain.UnsubclassWindow();

  HWND hwnd = dlg.m_hWnd;
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_FALSE(::IsWindow(hwnd));
}

class CCountingButton : public CButton {
 public:
  std::vector<UINT> drawn;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.push_back(dis->CtlID);
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 128, 0));
  }
};

// The dialog of real controls: an owner-drawn button and a list bound through DDX_Control, an
// edit exchanged as a number, and its EN_CHANGE notifications counted.
class CGateDlg : public CDialog {
 public:
  CGateDlg() : CDialog(kGateDialog) {}
  int m_value = 5;
  int changes = 0;
  CCountingButton m_drawn;
  CListCtrl m_list;
  std::vector<std::function<void(CGateDlg&)>> script;
  size_t step = 0;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kDrawn, m_drawn);
    DDX_Control(pDX, kList, m_list);
    DDX_Text(pDX, kValue, m_value);
    DDV_MinMaxInt(pDX, m_value, 0, 100);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 80);
    m_list.InsertItem(0, u"row");
    return TRUE;
  }

 protected:
  void OnValueChange() { ++changes; }
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    if (count != 0) return FALSE;
    if (step < script.size()) {
      script[step++](*this);
    } else {
      EndDialog(-2);
    }
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGateDlg, CDialog)
ON_EN_CHANGE(kValue, OnValueChange)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

TEST_F(DialogTest, ADialogOfRealControlsIsTypedIntoTabbedThroughAndClosedWithEnter) {
  CGateDlg dlg;
  std::vector<int> focus;
  auto note = [&](CGateDlg&) { focus.push_back(FocusId()); };
  dlg.script = {[&](CGateDlg& d) {
                  note(d);
                  Press('4');
                },
                Key<CGateDlg>('2'),
                [&](CGateDlg& d) {
                  note(d);
                  Press(VK_TAB);
                },
                [&](CGateDlg& d) {
                  note(d);
                  Press(VK_TAB);
                },
                [&](CGateDlg& d) {
                  note(d);
                  Press(VK_RETURN);
                }};
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(focus, (std::vector<int>{kValue, kValue, kDrawn, kList}));
  EXPECT_EQ(dlg.m_value, 42) << "typing replaced the selected 5";
  EXPECT_GE(dlg.changes, 2);
  ASSERT_FALSE(dlg.m_drawn.drawn.empty()) << "WM_DRAWITEM reached the button's object";
  EXPECT_EQ(dlg.m_drawn.drawn.front(), static_cast<UINT>(kDrawn));
  EXPECT_EQ(dlg.m_drawn.m_hWnd, nullptr) << "bound controls let go when the dialog goes";
}

TEST_F(DialogTest, ADialogOfRealControlsClosedWithEscapeKeepsItsValues) {
  CGateDlg dlg;
  dlg.script = {Key<CGateDlg>('9'), Key<CGateDlg>(VK_ESCAPE)};
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_value, 5);
  EXPECT_GE(dlg.changes, 1);
}

}  // namespace
