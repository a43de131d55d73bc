/*
 * Wraps a CPageBrowser in a window whose narrow border shows the state: selected, browsing or not
 * focused. Key releases and focus changes move it between these states and are reported to the
 * parent as messages. The browser is made on the first navigation and hands its unused key
 * releases and its loss of focus back to this window, so the handlers here work while the browser
 * has the keyboard. Focus moves synchronously, so the state is set before a change of focus and
 * the handlers it triggers already see it.
 */
#include "Application/Control/Pageviewer/CPageviewerControl.h"

#include <cstdlib>

#include "Application/Control/Pageviewer/CPageBrowser.h"

namespace {

// Background by row (focused in state 0, focused otherwise, not focused) and by column
// scheme set x 2 + scheme index.
constexpr COLORREF kBackground[3][4] = {
    {0xA4C781, 0xA4C781, 0xC7A481, 0xC7A481},
    {0x60853A, 0x92B76C, 0x85603A, 0xB7926C},
    {0x739E47, 0xDAFAC3, 0x9E7347, 0xFADAC3},
};

constexpr int kWheelNotch = 120;
// The browser sits this far inside the control, so that the background shows the state.
constexpr int kBrowserInset = 2;

// F1 is left out, so its release is not reported to the parent as a function key.
bool IsFunctionKey(WPARAM key) { return key >= VK_F2 && key <= VK_F12; }
bool IsHomeKey(WPARAM key) { return key == VK_HOME || key == VK_APPS; }

}  // namespace

// The key goes down while Shift is held, which is what lets CPageviewerDlg tell these arrows from
// plain ones that move the focus. With zero presses nothing is sent.
void SynthesiseShiftedKeys(BYTE key, int presses) {
  for (int i = 0; i < presses; ++i) {
    keybd_event(VK_SHIFT, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  }
}

IMPLEMENT_DYNAMIC(CPageviewerControl, CWnd)

CPageviewerControl::CPageviewerControl(const CString& page, ePackageSchemeSet schemeSet, BYTE schemeIndex,
                                       int focusOption)
    : m_page(page), m_schemeSet(schemeSet), m_schemeIndex(schemeIndex), m_focusOption(focusOption) {}

CPageviewerControl::~CPageviewerControl() {
  // The browser goes first, since its window is a child of this one and its listener holds a
  // pointer to this object.
  DestroyBrowser();
  if (m_hWnd) DestroyWindow();
}

BOOL CPageviewerControl::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                                UINT id, void*) {
  if (!CWnd::Create(className, windowName, style, rect, parent, id)) return FALSE;
  // The parent is remembered only after the window exists, so nothing is sent to it while the
  // window is being created.
  m_parent = parent;
  m_id = id;
  // The base version is named on purpose: this class's own MoveWindow would load the page once
  // more.
  CWnd::MoveWindow(&rect, TRUE);
  Navigate(m_page);
  return TRUE;
}

void CPageviewerControl::MoveWindow(LPCRECT rect, BOOL repaint) {
  CWnd::MoveWindow(rect, repaint);
  // Loads the page given at construction again, so a move through this method also leaves any
  // other page that was navigated to.
  Navigate(m_page);
}

bool CPageviewerControl::CreateBrowser() {
  DestroyBrowser();
  if (!m_hWnd) return false;
  CRect area;
  GetClientRect(&area);
  // A client area of 801 x 521 leaves the browser 797 x 517.
  area.DeflateRect(kBrowserInset, kBrowserInset);
  auto browser = std::make_unique<CPageBrowser>();
  if (!browser->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, area, this, kBrowserId)) return false;
  browser->SetNavigateComplete([this](const CString&) { SendToParent(kNavigateComplete, 0, 0); });
  // The member is set only after the window was created, so a failure leaves the control without a
  // browser and the next navigation tries again.
  m_browser = std::move(browser);
  return true;
}

void CPageviewerControl::DestroyBrowser() {
  if (m_browser && m_browser->m_hWnd) m_browser->DestroyWindow();
  m_browser.reset();
  m_lastNavigated.Empty();
}

void CPageviewerControl::Navigate(const CString& address) {
  m_lastNavigated.Empty();
  if (address.IsEmpty()) return;
  if (!m_browser && !CreateBrowser()) return;
  // Set after CreateBrowser, which empties it through DestroyBrowser, and emptied again if the
  // page cannot be read.
  m_lastNavigated = address;
  if (!m_browser->Navigate(address)) m_lastNavigated.Empty();
}

void CPageviewerControl::SetState(E_STATE state) {
  m_state = state;
  Repaint();
}

HWND CPageviewerControl::GetIEHWND() const { return m_browser ? m_browser->m_hWnd : nullptr; }

void CPageviewerControl::TranslateAcceleratorW(MSG* msg) {
  // Without a browser the key is dropped; the control itself stays, as its dialog still uses it.
  if (!m_browser || !msg) return;
  m_browser->TranslateAccelerator(msg);
}

COLORREF CPageviewerControl::BackgroundColor() const {
  // Set value 1 with index 1 gives column 3; the mask keeps larger values inside the table.
  const int column = (m_schemeSet * 2 + m_schemeIndex) & 3;
  const HWND focus = ::GetFocus();
  const bool focused = focus && (focus == m_hWnd || focus == GetIEHWND());
  // The row depends on the real keyboard focus as well as on the state: a selected control whose
  // window lacks the focus still gets the unfocused colour.
  const int row = focused ? (m_state == eSelected ? 0 : 1) : 2;
  return kBackground[row][column];
}

void CPageviewerControl::Repaint() {
  if (!m_hWnd) return;
  Invalidate(TRUE);
  // Paints before returning, so two state changes in a row are both drawn.
  UpdateWindow();
}

void CPageviewerControl::SendToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(message, wParam, lParam);
}

void CPageviewerControl::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_parent && m_parent->m_hWnd) m_parent->PostMessage(message, wParam, lParam);
}

void CPageviewerControl::BrowserTakesFocus() {
  // SetFocus sends this window WM_KILLFOCUS at once; OnFocusLost recognises the browser as the
  // gaining window and leaves the browsing state alone.
  m_state = eBrowsing;
  if (m_browser) m_browser->SetFocus();
}

void CPageviewerControl::OnKeyDown(UINT key) {
  if (m_state == eBrowsing) return;
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      PostToParent(kMoveUp, VK_UP, m_id);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      PostToParent(kMoveDown, VK_DOWN, m_id);
      break;
    case VK_RETURN:
      // The pressed look while the key is down.
      SetState(eBrowsing);
      // The state ends as selected, so the release of the key finds it not browsing and OnKeyUp
      // hands over the keyboard.
      SetState(eSelected);
      break;
    default:
      break;
  }
}

void CPageviewerControl::OnKeyUp(UINT key) {
  if (key == VK_RETURN && m_state != eBrowsing) {
    BrowserTakesFocus();
    SendToParent(kBrowsingStarted, 0, 0);
    Repaint();
  } else if (key == VK_ESCAPE) {
    // Escape works in two steps: from the page it returns to the selected state, and from there it
    // asks the parent to close.
    if (m_state == eSelected) {
      SendToParent(WM_CLOSE, 0, 0);
    } else {
      SendToParent(kBrowsingEnded, 0, 0);
      m_state = eSelected;
      // The keyboard comes back from the browser, without entering it again at once.
      if (m_hWnd && ::GetFocus() != m_hWnd) {
        // SetFocus runs OnFocusGained before it returns, and with the focus option on that would
        // send the keyboard straight back into the browser.
        m_takingBack = true;
        SetFocus();
        m_takingBack = false;
      }
      Repaint();
    }
  } else if (IsFunctionKey(key)) {
    SendToParent(kFunctionKey, key, 0);
  } else if (IsHomeKey(key)) {
    // Both home keys are reported as VK_HOME, so the parent has one case to handle.
    SendToParent(kHomeKey, VK_HOME, m_id);
  }
}

void CPageviewerControl::OnFocusGained() {
  SetState(eSelected);
  if (m_focusOption && !m_takingBack) {
    SendToParent(kBrowsingStarted, 0, 0);
    BrowserTakesFocus();
    Repaint();
  }
}

void CPageviewerControl::OnFocusLost(HWND gaining) {
  // Handing the keyboard to the browser inside is no loss of focus.
  if (gaining && gaining == GetIEHWND()) return;
  SetState(eNotFocused);
}

bool CPageviewerControl::OnWheel(short delta) {
  if (m_state == eSelected) {
    if (delta > 0) PostToParent(kMoveDown, VK_DOWN, m_id);
    if (delta < 0) PostToParent(kMoveUp, VK_UP, m_id);
    return true;
  }
  // A turn of -360 gives three presses of Down; one smaller than a notch of 120 gives none.
  SynthesiseShiftedKeys(delta > 0 ? VK_UP : VK_DOWN, std::abs(delta) / kWheelNotch);
  return false;
}

BOOL CPageviewerControl::PreTranslateMessage(MSG* msg) {
  // F10 comes as a system key; on the keypad it is a function key like the others.
  if (msg->message == WM_KEYUP || (msg->message == WM_SYSKEYUP && msg->wParam == VK_F10)) {
    if (IsFunctionKey(msg->wParam) || IsHomeKey(msg->wParam)) {
      OnKeyUp(static_cast<UINT>(msg->wParam));
      // The message ends here and is not dispatched, so WindowProc does not run OnKeyUp for it a
      // second time.
      return TRUE;
    }
    if (m_browser && msg->wParam == kBackKey) m_browser->GoBack();
    if (m_browser && msg->wParam == kForwardKey) m_browser->GoForward();
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CPageviewerControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      CRect client;
      GetClientRect(&client);
      HBRUSH brush = CreateSolidBrush(BackgroundColor());
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      DeleteObject(brush);
      return TRUE;
    }
    case WM_SIZE:
      // The browser keeps to the control's client area, inside the state border.
      if (m_browser && m_browser->m_hWnd) {
        CRect area;
        GetClientRect(&area);
        area.DeflateRect(kBrowserInset, kBrowserInset);
        m_browser->CWnd::MoveWindow(&area, TRUE);
      }
      break;
    case WM_GETDLGCODE:
      // Keeps the dialog manager from using Enter, Escape and the arrows before this window sees
      // them.
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam));
      return 0;
    case WM_SYSKEYUP:
      if (wParam == VK_F10) {
        OnKeyUp(VK_F10);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      OnFocusGained();
      return 0;
    case WM_KILLFOCUS:
      OnFocusLost(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      if (OnWheel(static_cast<short>(HIWORD(wParam)))) return 0;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
