#include "Platform/Controls/ControlSupport.h"

namespace platform::controls {

void NotifyParent(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  int id = GetDlgCtrlID(control);
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

HBRUSH ParentBrush(HWND control, HDC dc, UINT message, int backgroundColor, int textColor) {
  SetTextColor(dc, GetSysColor(textColor));
  SetBkColor(dc, GetSysColor(backgroundColor));
  HWND parent = GetParent(control);
  HBRUSH brush = nullptr;
  if (parent) {
    brush = reinterpret_cast<HBRUSH>(SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)));
  }
  return brush ? brush : GetSysColorBrush(backgroundColor);
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
  return SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

int LineHeight(HDC dc) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  return metrics.tmHeight > 0 ? metrics.tmHeight : 1;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  FillSolid(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  FillSolid(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

void FocusFrame(HDC dc, const RECT& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Every other pixel inverted, so that it shows on any background.
  for (int x = rect.left; x < rect.right; x += 2) {
    PatBlt(dc, x, rect.top, 1, 1, DSTINVERT);
    if (rect.bottom - 1 > rect.top) PatBlt(dc, x, rect.bottom - 1, 1, 1, DSTINVERT);
  }
  for (int y = rect.top + 2; y < rect.bottom - 1; y += 2) {
    PatBlt(dc, rect.left, y, 1, 1, DSTINVERT);
    if (rect.right - 1 > rect.left) PatBlt(dc, rect.right - 1, y, 1, 1, DSTINVERT);
  }
}

RECT Inset(RECT rect, int by) { return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

ControlPaint::ControlPaint(HWND hwnd, UINT message, WPARAM wParam) : m_hwnd(hwnd), m_begun(message == WM_PAINT) {
  m_dc = m_begun ? BeginPaint(hwnd, &m_paint) : reinterpret_cast<HDC>(wParam);
  m_saved = m_dc ? SaveDC(m_dc) : 0;
}

ControlPaint::~ControlPaint() {
  if (m_dc && m_saved) RestoreDC(m_dc, m_saved);
  if (m_begun) EndPaint(m_hwnd, &m_paint);
}

}  // namespace platform::controls
