/*
 * Draws the parts of a window that standard controls and the window manager have in common, and
 * carries messages from a control to its parent. The frame painting is built in layers: FillSolid
 * fills, Frame draws a one-pixel ring from four fills, and PaintFrame nests such rings inwards
 * with Inset. A static initializer installs PaintNonClient as the window manager's non-client
 * painter, which draws the frame, then the caption, then the scroll bars. ControlPaint wraps
 * client painting and puts the DC back as it was found.
 */
#include "Platform/Controls/ControlSupport.h"

#include <algorithm>
#include <string>

namespace platform::controls {

// The send is synchronous: the parent's handler has run by the time this returns, and it may have
// changed or destroyed the control.
void NotifyParent(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  int id = GetDlgCtrlID(control);
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int backgroundColor, int textColor) {
  // The defaults go in before the message is sent, so whatever the parent sets on the DC wins and
  // whatever it leaves alone stays defined.
  SetTextColor(dc, GetSysColor(textColor));
  SetBkColor(dc, GetSysColor(backgroundColor));
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent) {
    brush = reinterpret_cast<HBRUSH>(SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)));
  }
  // Either way the brush belongs to the parent or to the system, so the caller must not delete it.
  return brush ? brush : GetSysColorBrush(backgroundColor);
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
  return SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

int LineHeight(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // At least 1 even if the metrics can't be read, so dividing by it or stepping by it is defined.
  return metrics.tmHeight > 0 ? metrics.tmHeight : 1;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The bottom and right sides are drawn last, so the top-right and bottom-left corners take the
  // `bottomRight` colour.
  FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  FillSolid(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  FillSolid(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

// Drawing the same rectangle a second time inverts the same pixels back and so erases it.
void FocusFrame(HDC dc, const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Every other pixel inverted, so that it shows on any background.
  for (int x = rect.left; x < rect.right; x += 2) {
    PatBlt(dc, x, rect.top, 1, 1, DSTINVERT);
    // In a rectangle one pixel high the top and bottom rows are the same; inverting it twice would
    // leave nothing visible.
    if (rect.bottom - 1 > rect.top) PatBlt(dc, x, rect.bottom - 1, 1, 1, DSTINVERT);
  }
  // Starts two below the corner already drawn, which keeps the dot spacing along the left side.
  for (int y = rect.top + 2; y < rect.bottom - 1; y += 2) {
    PatBlt(dc, rect.left, y, 1, 1, DSTINVERT);
    if (rect.right - 1 > rect.left) PatBlt(dc, rect.right - 1, y, 1, 1, DSTINVERT);
  }
}

// Insetting too far gives an inverted rectangle, which the drawing helpers above skip.
RECT Inset(RECT rect, int by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

void PaintFrame(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  bool thick = (style & (WS_THICKFRAME | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME);
  if (!thick && !(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) return;
  RECT window;
  GetWindowRect(hwnd, &window);
  // A window DC has its origin at the window's own top-left corner, so the screen rectangle is
  // shifted to 0,0.
  RECT rect{0, 0, window.right - window.left, window.bottom - window.top};
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // Each ring drawn shrinks `rect`, so the client or static edge below lands just inside the
  // frame.
  if (thick) {
    int width = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
    Frame(dc, rect, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    rect = Inset(rect, 1);
    Frame(dc, rect, light, shadow);
    rect = Inset(rect, 1);
    // Two rings are already drawn; face-coloured ones fill the rest. A width of 4 gives two more,
    // for i = 2 and 3.
    for (int i = 2; i < width; ++i) {
      Frame(dc, rect, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
      rect = Inset(rect, 1);
    }
  } else if (style & WS_BORDER) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    Frame(dc, rect, frame, frame);
    rect = Inset(rect, 1);
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    Frame(dc, rect, shadow, light);
    rect = Inset(rect, 1);
    Frame(dc, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    rect = Inset(rect, 1);
  }
  if (exStyle & WS_EX_STATICEDGE) Frame(dc, rect, shadow, light);
  ReleaseDC(hwnd, dc);
}

namespace {

// The caption bar inside the frame: the window's text on the active or inactive colours.
void PaintCaption(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain border has
  // no caption.
  if ((style & WS_CAPTION) != WS_CAPTION) return;
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  int height = GetSystemMetrics(SM_CYCAPTION);
  int left = origin.x - window.left, right = left + client.right;
  int bottom = origin.y - window.top;
  // The bar ends where the client area starts. With the client 23 pixels below the window's top
  // and a caption height of 19, it covers rows 4 to 23.
  RECT bar{left, std::max(0, bottom - height), right, bottom};
  if (bar.right <= bar.left || bar.bottom <= bar.top) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  HWND active = GetActiveWindow();
  // Windows with the same root owner count as one group: the owner's caption stays active while a
  // dialog it owns is the active window.
  bool isActive = active && (active == hwnd || GetAncestor(active, GA_ROOTOWNER) == GetAncestor(hwnd, GA_ROOTOWNER));
  FillSolid(dc, bar, GetSysColor(isActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  int length = GetWindowTextLength(hwnd);
  if (length > 0) {
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    // The buffer has room for the terminator; the string is then cut to the count really copied,
    // which may be less than the length asked for.
    text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(isActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT textRect = Inset(bar, 1);
    textRect.left += 3;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
  }
  ReleaseDC(hwnd, dc);
}

void PaintNonClient(HWND hwnd) {
  PaintFrame(hwnd);
  PaintCaption(hwnd);
  if (const platform::FrameScrollBars* bars = platform::GetFrameScrollBars()) bars->paint(hwnd);
}

// Loading the library is enough for windows to get their frames drawn.
const bool g_painterInstalled = (platform::SetNonClientPainter(&PaintNonClient), true);

}  // namespace

// Only WM_PAINT pairs BeginPaint with EndPaint; for other messages wParam is the caller's DC,
// which is restored but never released here.
ControlPaint::ControlPaint(HWND hwnd, UINT message, WPARAM wParam) : m_hwnd(hwnd), m_begun(message == WM_PAINT) {
  m_dc = m_begun ? BeginPaint(hwnd, &m_paint) : reinterpret_cast<HDC>(wParam);
  m_saved = m_dc ? SaveDC(m_dc) : 0;
}

ControlPaint::~ControlPaint() {
  // The state is restored before EndPaint, which gives up the DC.
  if (m_dc && m_saved) RestoreDC(m_dc, m_saved);
  if (m_begun) EndPaint(m_hwnd, &m_paint);
}

}  // namespace platform::controls
