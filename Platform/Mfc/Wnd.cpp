#include "Platform/Mfc/Wnd.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "Platform/Mfc/DC.h"
#include "Platform/Mfc/MfcThreadState.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/WinApp.h"

using platform::mfc::State;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace platform::mfc {

ThreadState& State() {
  static thread_local ThreadState state;
  return state;
}

void ThreadState::DeleteTemporaries() {
  // Deleting may run code that asks for new temporaries; take the maps first.
  auto windowsGone = std::move(windows.temporary);
  windows.temporary.clear();
  for (auto& [handle, wnd] : windowsGone) {
    wnd->m_hWnd = nullptr;
    delete wnd;
  }
  auto dcsGone = std::move(dcs.temporary);
  dcs.temporary.clear();
  for (auto& [handle, dc] : dcsGone) {
    dc->m_hDC = dc->m_hAttribDC = nullptr;
    delete dc;
  }
  auto objectsGone = std::move(gdiObjects.temporary);
  gdiObjects.temporary.clear();
  for (auto& [handle, object] : objectsGone) {
    object->m_hObject = nullptr;
    delete object;
  }
}

ThreadState::~ThreadState() { DeleteTemporaries(); }

}  // namespace platform::mfc

size_t platform::TemporaryObjectCount() {
  auto& s = State();
  return s.windows.temporary.size() + s.dcs.temporary.size() + s.gdiObjects.temporary.size();
}

void AfxLockTempMaps() { ++State().tempMapLock; }

BOOL AfxUnlockTempMaps(BOOL deleteTemps) {
  auto& s = State();
  if (s.tempMapLock > 0) --s.tempMapLock;
  if (s.tempMapLock != 0 || !deleteTemps) return FALSE;
  s.DeleteTemporaries();
  return TRUE;
}

// Window classes.

namespace {

std::mutex g_classLock;

bool EnsureClass(LPCTSTR name, UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
  WNDCLASS existing{};
  if (::GetClassInfo(AfxGetInstanceHandle(), name, &existing)) return true;
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = &::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return ::RegisterClass(&wc) != 0 || ::GetClassInfo(wc.hInstance, name, &existing);
}

}  // namespace

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::set<std::u16string> names;
  CString name;
  name.Format(u"Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), classStyle,
              static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
  std::lock_guard guard(g_classLock);
  auto it = names.insert(std::u16string(name.GetString())).first;
  if (!EnsureClass(it->c_str(), classStyle, cursor, background, icon)) return nullptr;
  return it->c_str();
}

BOOL AfxRegisterClass(WNDCLASS* wndClass) {
  WNDCLASS existing{};
  if (::GetClassInfo(wndClass->hInstance, wndClass->lpszClassName, &existing)) return TRUE;
  return ::RegisterClass(wndClass) != 0;
}

// Binding objects to windows.

CWnd::CWnd() = default;

CWnd::~CWnd() {
  auto& s = State();
  if (m_hWnd && s.windows.Permanent(m_hWnd) == this) {
    // An object that goes first takes its window with it.
    ::DestroyWindow(m_hWnd);
    if (m_hWnd) Detach();
  }
  if (s.windowInit == this) AfxUnhookWindowCreate();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& map = State().windows;
  if (CWnd* wnd = map.Permanent(hwnd)) return wnd;
  if (CWnd* wnd = map.Temporary(hwnd)) return wnd;
  auto* wnd = new CWnd;
  wnd->m_hWnd = hwnd;
  wnd->m_nFlags |= WF_TEMPORARY;
  map.temporary[hwnd] = wnd;
  return wnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd ? State().windows.Permanent(hwnd) : nullptr; }

void CWnd::DeleteTempMap() { State().DeleteTemporaries(); }

BOOL CWnd::Attach(HWND hwnd) {
  if (!hwnd || m_hWnd) return FALSE;
  auto& map = State().windows;
  if (map.Permanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  map.permanent[hwnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) State().windows.Forget(hwnd, this);
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!::IsWindow(hwnd) || !Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (!previous) {
    Detach();
    return FALSE;
  }
  if (previous != &AfxWndProc) m_pfnSuper = previous;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void AfxCreationHook(HWND hwnd, const CREATESTRUCT*, void*) {
  auto& s = State();
  CWnd* wnd = s.windowInit;
  s.windowInit = nullptr;
  platform::SetWindowCreationHook(nullptr, nullptr);
  if (!wnd || !wnd->Attach(hwnd)) return;
  wnd->PreSubclassWindow();
  auto previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (previous != &AfxWndProc) wnd->m_pfnSuper = previous;
}

void AfxHookWindowCreate(CWnd* wnd) {
  State().windowInit = wnd;
  platform::SetWindowCreationHook(&AfxCreationHook, nullptr);
}

bool AfxUnhookWindowCreate() {
  auto& s = State();
  bool bound = s.windowInit == nullptr;
  if (!bound) {
    s.windowInit = nullptr;
    platform::SetWindowCreationHook(nullptr, nullptr);
  }
  return bound;
}

// Creation.

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    std::lock_guard guard(g_classLock);
    if (!EnsureClass(AFX_WND_CLASS, CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr)) return FALSE;
    cs.lpszClass = AFX_WND_CLASS;
  }
  return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{param, AfxGetInstanceHandle(), idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                               cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // A window that never came gives a self-deleting object its last call here.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND hwnd = m_hWnd;
  bool permanent = State().windows.Permanent(hwnd) == this;
  BOOL destroyed = ::DestroyWindow(hwnd);
  // A permanent object was detached by WM_NCDESTROY and may be gone; any other just forgets.
  if (!permanent) m_hWnd = nullptr;
  return destroyed;
}

void CWnd::OnNcDestroy() {
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
    // The main window going away ends the program's message loop.
    if (thread == AfxGetApp()) AfxPostQuitMessage(0);
    thread->m_pMainWnd = nullptr;
  }
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pActiveWnd == this) thread->m_pActiveWnd = nullptr;
  auto current = ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
  Default();
  if (m_pfnSuper && ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == current) {
    ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  }
  m_pfnSuper = nullptr;
  Detach();
  PostNcDestroy();
}

// Message dispatch.

LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = State();
  MSG saved = s.lastMessage;
  s.lastMessage.hwnd = hwnd;
  s.lastMessage.message = message;
  s.lastMessage.wParam = wParam;
  s.lastMessage.lParam = lParam;
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  State().lastMessage = saved;
  return result;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return ::DefWindowProc(hwnd, message, wParam, lParam);
  return AfxCallWndProc(wnd, hwnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &State().lastMessage; }

LRESULT CWnd::Default() {
  const MSG& m = State().lastMessage;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

namespace {

// The control a message that a parent may reflect concerns, or null.
HWND ReflectionTarget(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      return lParam ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
      return lParam ? ::GetDlgItem(parent, static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID))
                    : nullptr;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return reinterpret_cast<HWND>(lParam);
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) return reinterpret_cast<HWND>(lParam);
      return nullptr;
  }
}

BOOL ReflectMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CWnd* control = CWnd::FromHandlePermanent(child);
  if (!control) return FALSE;
  return control->OnChildNotify(message, wParam, lParam, result);
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  LRESULT dummy = 0;
  if (!pResult) pResult = &dummy;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &result)) return FALSE;
    *pResult = result;
    return TRUE;
  }

  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, 0, 0);
  // The control colours share one entry, unless a map names one of them itself.
  if (!entry && message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    entry = FindMessageEntry(GetMessageMap(), WM_CTLCOLOR, 0, 0);
  }
  if (!entry) {
    // Owner drawing, control colours and scroll bars go to the control's own object first.
    HWND child = ReflectionTarget(m_hWnd, message, wParam, lParam);
    if (child && child != m_hWnd && ReflectMessage(child, message, wParam, lParam, &result)) {
      *pResult = result;
      return TRUE;
    }
    return FALSE;
  }

  const AFX_PMSG_ANY& fn = entry->pfn;
  switch (entry->nSig) {
    case AfxSig_vv:
      (this->*fn.vv)();
      break;
    case AfxSig_bv:
      result = (this->*fn.bv)();
      break;
    case AfxSig_vw:
      (this->*fn.vw)(static_cast<UINT>(wParam));
      break;
    case AfxSig_lwl:
      result = (this->*fn.lwl)(wParam, lParam);
      break;
    case AfxSig_hDWw:
      result = reinterpret_cast<LRESULT>((this->*fn.hDWw)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                          CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                                                          message - WM_CTLCOLORMSGBOX));
      break;
    case AfxSig_hDw: {
      // A reflected control colour: lParam carries the parent's message.
      auto* reflected = reinterpret_cast<const MSG*>(lParam);
      HBRUSH brush = (this->*fn.hDw)(CDC::FromHandle(reinterpret_cast<HDC>(reflected->wParam)),
                                     reflected->message - WM_CTLCOLORMSGBOX);
      if (!brush) return FALSE;
      result = reinterpret_cast<LRESULT>(brush);
      break;
    }
    case AfxSig_bD:
      result = (this->*fn.bD)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
      break;
    case AfxSig_vwii:
      (this->*fn.vwii)(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case AfxSig_vii:
      (this->*fn.vii)(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case AfxSig_vt:
      (this->*fn.vt)(static_cast<UINT_PTR>(wParam));
      break;
    case AfxSig_vwww:
      (this->*fn.vwww)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_vwp:
      (this->*fn.vwp)(static_cast<UINT>(wParam), CPoint(lParam));
      break;
    case AfxSig_bwsp:
      result = (this->*fn.bwsp)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam));
      break;
    case AfxSig_vW:
      (this->*fn.vW)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
      break;
    case AfxSig_is:
      result = (this->*fn.is)(reinterpret_cast<LPCREATESTRUCT>(lParam));
      break;
    case AfxSig_wv:
      result = (this->*fn.wv)();
      break;
    case AfxSig_vOWNER:
      (this->*fn.vOWNER)(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      result = TRUE;
      break;
    case AfxSig_vMEASURE:
      (this->*fn.vMEASURE)(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      result = TRUE;
      break;
    case AfxSig_vDRAW:
      (this->*fn.vDRAW)(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
      result = TRUE;
      break;
    case AfxSig_vMEASURE1:
      (this->*fn.vMEASURE1)(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      result = TRUE;
      break;
    case AfxSig_vbw:
      (this->*fn.vbw)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      break;
    case AfxSig_vb:
      (this->*fn.vb)(static_cast<BOOL>(wParam));
      break;
    case AfxSig_vPOS:
      (this->*fn.vPOS)(reinterpret_cast<WINDOWPOS*>(lParam));
      break;
    case AfxSig_vwwW:
      (this->*fn.vwwW)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                       reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));
      break;
    default:
      return FALSE;
  }
  *pResult = result;
  return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (!control) {
    code = CN_COMMAND;
  } else {
    if (control != m_hWnd && ReflectMessage(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    if (id == 0) return FALSE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  HWND control = header->hwndFrom;
  if (control != m_hWnd && ReflectMessage(control, WM_NOTIFY, 0, lParam, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, header};
  UINT id = static_cast<UINT>(::GetDlgCtrlID(control));
  if (id == 0) id = static_cast<UINT>(header->idFrom);
  return OnCmdMsg(id, MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_PARENTNOTIFY:
      return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND:
      if (CCmdTarget::OnCmdMsg(0, MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
        if (pResult) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      LRESULT ignored = 0;
      AFX_NOTIFY notify{pResult ? pResult : &ignored, reinterpret_cast<NMHDR*>(lParam)};
      return CCmdTarget::OnCmdMsg(0, MAKELONG(notify.pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
      if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        MSG reflected{m_hWnd, message, wParam, lParam, 0, {0, 0}};
        return OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&reflected), pResult);
      }
      return FALSE;
  }
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* pResult) {
  const MSG& m = State().lastMessage;
  return ReflectMessage(child, m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  const MSG& m = State().lastMessage;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// The default handlers.

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnCancelMode() { Default(); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  if (dis && dis->hwndItem != m_hWnd && ReflectLastMsg(dis->hwndItem)) return;
  Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
  HWND child = mis ? ::GetDlgItem(m_hWnd, static_cast<int>(mis->CtlID)) : nullptr;
  if (child && ReflectLastMsg(child)) return;
  Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
  LRESULT result = 0;
  if (wnd && wnd->m_hWnd != m_hWnd && ReflectLastMsg(wnd->m_hWnd, &result)) return reinterpret_cast<HBRUSH>(result);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* scrollBar) {
  auto* bar = reinterpret_cast<CWnd*>(scrollBar);
  if (bar && ReflectLastMsg(bar->m_hWnd)) return;
  Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* scrollBar) {
  auto* bar = reinterpret_cast<CWnd*>(scrollBar);
  if (bar && ReflectLastMsg(bar->m_hWnd)) return;
  Default();
}

// Pre-translation.

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* pMsg) {
  for (HWND hwnd = pMsg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = FromHandlePermanent(hwnd); wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hwnd == stop) break;
  }
  return FALSE;
}


LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

namespace {

void SendToDescendants(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessage(child, message, wParam, lParam);
    if (deep && ::IsWindow(child)) SendToDescendants(child, message, wParam, lParam, deep);
  }
}

}  // namespace

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  SendToDescendants(m_hWnd, message, wParam, lParam, deep);
}

// Modal loops.

int CWnd::RunModalLoop(DWORD flags) {
  bool idle = true;
  LONG idleCount = 0;
  bool showIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(m_hWnd);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  MSG msg{};
  for (;;) {
    while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      if (!(flags & MLF_NOIDLEMSG) && parent && idleCount == 0) {
        ::SendMessage(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
      }
      if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
      if (!ContinueModal()) goto done;
    }
    do {
      if (!AfxPumpMessage()) {
        AfxPostQuitMessage(0);
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      if (showIdle && State().pumped.message == WM_SYSKEYDOWN) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      if (!ContinueModal()) goto done;
      idle = true;
      idleCount = 0;
    } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
done:
  m_nFlags &= ~WF_MODALLOOP;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int result) {
  m_nModalResult = result;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    // Wake the loop if it waits.
    PostMessage(WM_NULL);
  }
}

// State and geometry.

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {

BOOL ModifyStyleOf(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, index));
  DWORD changed = (style & ~remove) | add;
  if (style == changed) return FALSE;
  ::SetWindowLong(hwnd, index, static_cast<LONG>(changed));
  if (flags) ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyStyleOf(m_hWnd, GWL_STYLE, remove, add, flags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, id)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* hwnd) const { *hwnd = ::GetDlgItem(m_hWnd, id); }
void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemText(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  if (HWND item = ::GetDlgItem(m_hWnd, id)) FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR text, int maxCount) const { return ::GetWindowText(m_hWnd, text, maxCount); }
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::GetWindowText(CString& text) const {
  int length = ::GetWindowTextLength(m_hWnd);
  LPTSTR buffer = text.GetBufferSetLength(length);
  int copied = length > 0 ? ::GetWindowText(m_hWnd, buffer, length + 1) : 0;
  text.ReleaseBufferSetLength(std::max(0, copied));
}

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::InvalidateRgn(HRGN region, BOOL erase) { ::InvalidateRgn(m_hWnd, region, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT update, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, update, region, flags); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC timerProc) { return ::SetTimer(m_hWnd, id, elapse, timerProc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* newParent) { return FromHandle(::SetParent(m_hWnd, newParent ? newParent->m_hWnd : nullptr)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER) ? ::GetWindow(m_hWnd, GW_OWNER) : ::GetParent(m_hWnd)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetWindow(UINT command) const { return FromHandle(::GetWindow(m_hWnd, command)); }

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
}

CFont* CWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL bigIcon) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL));
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect own;
  GetWindowRect(&own);
  CRect area(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  CRect center = area;
  HWND parent = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : nullptr;
  if (parent) {
    ::GetClientRect(parent, &area);
    ::MapWindowPoints(parent, nullptr, reinterpret_cast<LPPOINT>(&area), 2);
    center = area;
  } else {
    HWND reference = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (reference && ::IsWindowVisible(reference)) ::GetWindowRect(reference, &center);
  }
  int x = (center.left + center.right) / 2 - own.Width() / 2;
  int y = (center.top + center.bottom) / 2 - own.Height() / 2;
  if (!parent) {
    // A top-level window stays on the screen.
    x = std::max(static_cast<int>(area.left), std::min(x, static_cast<int>(area.right) - own.Width()));
    y = std::max(static_cast<int>(area.top), std::min(y, static_cast<int>(area.bottom) - own.Height()));
  } else {
    POINT origin{x, y};
    ::ScreenToClient(parent, &origin);
    x = origin.x;
    y = origin.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }

