/*
 * Shows a page in a modal dialog, with a row of three buttons if asked for, and tells the caller
 * by a close code how it ended. PreTranslateMessage sees keys first and turns plain arrows into
 * focus moves and the wheel into scrolling. WindowProc takes what the viewer and the buttons
 * report and leads clicks and function keys alike to OnButton. The dialog's own endings go through
 * Finish, which stores the code before ending the dialog. A second dialog loads a page once in a
 * hidden viewer and closes itself.
 */
#include "Application/Control/Pageviewer/CPageviewerDlg.h"

#include <cstdlib>

#include "Application/Control/Pageviewer/PageviewerResources.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Com/ComRuntime.h"

namespace {

constexpr int kDialogWidth = 799;
constexpr int kDialogHeight = 599;
constexpr RECT kViewerWithButtons{0, 0, 801, 521};
constexpr RECT kViewerAlone{0, 0, 801, 601};
// Three places of 115 pixels side by side, starting 2 pixels below the viewer. Rectangles, texts,
// ids from kPrintId and the keys F10 to F12 share one order, so a change to one must be made to
// all.
constexpr RECT kButtonRects[3] = {{454, 523, 569, 599}, {569, 523, 684, 599}, {684, 523, 799, 599}};
constexpr UINT kButtonTexts[3] = {IDS_PRINT_BUTTON, IDS_SAVE_CLOSE_BUTTON, IDS_CLOSE_BUTTON};
// A COLORREF has blue in its high byte and red in its low one: 0x739E47 is red 0x47, green 0x9E,
// blue 0x73.
constexpr COLORREF kPaint[4] = {0x000000, 0xFFFFFF, 0x739E47, 0xDAFAC3};
constexpr int kWheelNotch = 120;

// Navigation messages of the setting boxes, which hand the focus back to the page.
bool IsNavigation(UINT message) {
  return message == WM_VQD_UP || message == WM_VQD_WHEEL_UP || message == WM_VQD_DOWN || message == WM_VQD_WHEEL_DOWN ||
         message == WM_VQD_LEFT || message == WM_VQD_RIGHT;
}

void SynthesiseTab(bool backwards) {
  // Shift must be down before Tab and come up after it, or the focus would move forwards.
  if (backwards) keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event(VK_TAB, 0, 0, 0);
  keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
  if (backwards) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
}

}  // namespace

IMPLEMENT_DYNAMIC(CPageviewerDlg, CDialog)

CPageviewerDlg::CPageviewerDlg(CWnd* parent, const CString& page, ePackageSchemeSet schemeSet, BYTE schemeIndex,
                               CString* keyboardStrings, CString* toggleOff, CString* toggleOn, int* mouseMode,
                               int f1Option, int buttonOption, int saveOption)
    : CDialog(IDD_PAGEVIEWER, parent),
      m_page(page),
      m_schemeSet(schemeSet),
      m_schemeIndex(schemeIndex),
      m_keyboardStrings(keyboardStrings),
      m_toggleOff(toggleOff),
      m_toggleOn(toggleOn),
      m_mouseMode(mouseMode),
      m_f1Option(f1Option),
      m_buttonOption(buttonOption),
      m_saveOption(saveOption) {}

CPageviewerDlg::~CPageviewerDlg() = default;

CButton* CPageviewerDlg::GetButton(UINT id) const {
  // The ids are consecutive, so the distance from kPrintId is the index. The answer is also null
  // while the buttons have not been made.
  if (id < kPrintId || id > kCloseId) return nullptr;
  return m_buttons[id - kPrintId].get();
}

BOOL CPageviewerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd::MoveWindow(0, 0, kDialogWidth, kDialogHeight, TRUE);
  // The last argument is the focus option: when the viewer gets the keyboard below, it passes it
  // straight on to the browser.
  m_viewer = std::make_unique<CPageviewerControl>(m_page, m_schemeSet, m_schemeIndex, 1);
  m_viewer->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE,
                   m_buttonOption ? kViewerWithButtons : kViewerAlone, this, kViewerId);
  // The viewer has already started on its page, but the browser posts its completion, so that
  // message is handled after the buttons exist.
  if (m_buttonOption) CreateButtons();
  ::SetWindowPos(m_viewer->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_viewer->SetFocus();
  // FALSE tells the dialog manager that the focus has been set and must not be moved to a default
  // control.
  return FALSE;
}

void CPageviewerDlg::CreateButtons() {
  LOGFONT font{};
  CFont* dialogFont = GetFont();
  if (dialogFont && dialogFont->GetLogFont(&font)) {
    // A quarter larger than the dialog's font, in whole numbers: -12 becomes -15.
    font.lfHeight = font.lfHeight * 5 / 4;
    m_buttonFont.CreateFontIndirect(&font);
  }
  for (int i = 0; i < 3; ++i) {
    CString text = pageviewer::LoadLibraryString(kButtonTexts[i]);
    const int comma = text.Find(u',');
    // Only the part of the resource text before its first comma is the caption.
    if (comma >= 0) text = text.Left(comma);
    auto button = std::make_unique<CButton>();
    button->Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kButtonRects[i], this, kPrintId + i);
    if (m_buttonFont.m_hObject) button->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(HFONT(m_buttonFont)), TRUE);
    button->EnableWindow(TRUE);
    m_buttons[i] = std::move(button);
  }
}

void CPageviewerDlg::Finish(E_CLOSE_CODE code) {
  // Every ending through here uses IDOK, so this code is what tells the endings apart.
  m_closeCode = code;
  EndDialog(IDOK);
}

void CPageviewerDlg::OnButton(UINT id) {
  switch (id) {
    case kPrintId:
      m_viewer->Print();
      m_viewer->SetFocus();
      break;
    case kSaveCloseId:
      Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_SAVING, 0);
      // The dialog stays open with its message loop running until the timer fires; WM_TIMER then
      // removes the wait notice and finishes with eCloseSaved.
      SetTimer(kSaveTimer, kSaveWait, nullptr);
      break;
    case kCloseId:
      Finish(eCloseClosed);
      break;
    default:
      break;
  }
}

BOOL CPageviewerDlg::PreTranslateMessage(MSG* msg) {
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (msg->message) {
    case WM_KEYDOWN:
      if (msg->wParam == VK_F1 && m_f1Option) {
        Finish(eCloseF1);
        return TRUE;
      }
      // Plain arrows become Tab or Shift+Tab and walk through the controls. Arrows with Shift pass
      // on to the page and scroll it, which is why the wheel is translated into shifted arrows.
      if ((msg->wParam == VK_UP || msg->wParam == VK_DOWN) && !shift) {
        SynthesiseTab(msg->wParam == VK_UP);
        return TRUE;
      }
      if ((msg->wParam == VK_TAB || msg->wParam == VK_RETURN) && m_viewer) m_viewer->TranslateAcceleratorW(msg);
      // Swallowed so that the dialog's default handling does not end it with IDCANCEL or IDOK;
      // Escape acts when it is released.
      if (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN) return TRUE;
      break;
    case WM_KEYUP:
      if (msg->wParam == VK_ESCAPE) {
        // This comes before the release is dispatched, so Escape closes the dialog even from
        // inside the page and the viewer's own step back to its selected state is not reached.
        Finish(eCloseClosed);
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL: {
      const short delta = static_cast<short>(HIWORD(msg->wParam));
      // A turn of 240 scrolls by two presses; the sign only picks the direction.
      SynthesiseShiftedKeys(delta > 0 ? VK_UP : VK_DOWN, std::abs(delta) / kWheelNotch);
      return TRUE;
    }
    default:
      break;
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CPageviewerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsNavigation(message)) {
    // The sender's id travels in lParam. Navigation from a button returns the keyboard to the
    // page; from any other sender the message is used up without effect.
    if (FromButton(lParam) && m_viewer) m_viewer->SetFocus();
    return 0;
  }
  switch (message) {
    case kButtonClicked:
      if (FromButton(lParam)) OnButton(static_cast<UINT>(lParam));
      return 0;
    case WM_COMMAND:
      // The push buttons say "clicked" as commands.
      if (HIWORD(wParam) == BN_CLICKED && FromButton(LOWORD(wParam))) {
        OnButton(LOWORD(wParam));
        return 0;
      }
      break;
    case CPageviewerControl::kFunctionKey:
      if (m_buttonOption && (wParam == VK_F10 || wParam == VK_F11 || wParam == VK_F12)) {
        // F11 gives index 1, the save button, and so the id kPrintId + 1.
        const int index = static_cast<int>(wParam - VK_F10);
        CButton* button = m_buttons[index].get();
        if (button && button->IsWindowEnabled()) {
          button->SetFocus();
          // SetFocus has taken effect when it returns, so this checks that the button really got
          // the keyboard; if it did not, the key does nothing.
          if (::GetFocus() == button->m_hWnd) OnButton(kPrintId + index);
        }
      }
      return 0;
    case kFocusRefused:
      if (m_buttonOption) {
        HWND target = reinterpret_cast<HWND>(wParam);
        // The window named by the message gets the focus if it still exists; with no window named,
        // the close button does.
        if (target && ::IsWindow(target)) {
          ::SetFocus(target);
        } else if (m_buttons[2]) {
          m_buttons[2]->SetFocus();
        }
      }
      return 0;
    case CPageviewerControl::kNavigateComplete:
      if (m_buttonOption && m_buttons[0]) {
        m_buttons[0]->EnableWindow(TRUE);
        // The save button becomes usable only if the caller allowed saving; the other two are
        // enabled whatever the options.
        m_buttons[1]->EnableWindow(m_saveOption != 0);
        m_buttons[2]->EnableWindow(TRUE);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kSaveTimer) {
        // A window timer repeats until it is killed, and a second tick would finish the dialog
        // again.
        KillTimer(kSaveTimer);
        Wrapper()->WaitDone();
        Finish(eCloseSaved);
        return 0;
      }
      break;
    case WM_ERASEBKGND: {
      CRect client;
      GetClientRect(&client);
      HBRUSH brush = CreateSolidBrush(kPaint[m_schemeIndex & 3]);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      DeleteObject(brush);
      return TRUE;
    }
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

E_CLOSE_CODE pageviewer_DisplayDlg(CWnd* parent, const CString& page, ePackageSchemeSet schemeSet, BYTE schemeIndex,
                                   CString* keyboardStrings, CString* toggleOff, CString* toggleOn, int* mouseMode,
                                   int f1Option, int buttonOption, int saveOption) {
  // Switches to this module's state until the function returns, so that the dialog template is
  // looked up in this module's resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CPageviewerDlg dialog(parent, page, schemeSet, schemeIndex, keyboardStrings, toggleOff, toggleOn, mouseMode,
                        f1Option, buttonOption, saveOption);
  dialog.DoModal();
  // The result of DoModal is not needed, as the close code stays in the dialog object after its
  // window is gone.
  return dialog.GetCloseCode();
}

IMPLEMENT_DYNAMIC(CLoadHTMLDlg, CDialog)

CLoadHTMLDlg::CLoadHTMLDlg(CWnd* parent) : CDialog(IDD_PAGEVIEWER, parent) {}

INT_PTR CLoadHTMLDlg::DoModal() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}

BOOL CLoadHTMLDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CRect client;
  GetClientRect(&client);
  // With an empty page Create navigates nowhere, so the call below is the first load. The window
  // lacks WS_VISIBLE and the focus option is off, so it neither shows nor takes the keyboard.
  auto viewer = std::make_unique<CPageviewerControl>(CString(), ePackageSchemeSet_Blue, 0, 0);
  if (viewer->Create(AfxRegisterWndClass(0), u"", WS_CHILD, client, this, kViewerId) && viewer->m_hWnd) {
    viewer->Navigate(u"Test.html");
    viewer->DestroyWindow();
  }
  viewer.reset();
  // Posted rather than sent, so the dialog finishes its initialisation before WM_CLOSE ends it.
  PostMessage(WM_CLOSE, 0, 0);
  return TRUE;
}

LRESULT CLoadHTMLDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      // Nothing is drawn, but the pair marks the area as painted; without it WM_PAINT would keep
      // coming.
      PAINTSTRUCT paint;
      ::BeginPaint(m_hWnd, &paint);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_CLOSE:
      EndDialog(IDCANCEL);
      return 0;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
