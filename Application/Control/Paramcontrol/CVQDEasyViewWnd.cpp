/*
 * Shows a string owned by someone else in an enlarged font inside a bevelled frame, with a caret
 * when editing. The setters record state and most of them invalidate the window; Paint later reads
 * everything in one pass. Pens, brushes, scheme index and text are kept as pointers, so they must
 * outlive the window or be replaced first. Until Init has supplied the pens and brushes, nothing
 * is drawn. The layout is worked out on demand: WM_SIZE marks it stale and the next paint
 * recalculates it.
 */
#include "Application/Control/Paramcontrol/CVQDEasyViewWnd.h"

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

IMPLEMENT_DYNAMIC(CVQDEasyViewWnd, CWnd)

CVQDEasyViewWnd::CVQDEasyViewWnd() = default;

CVQDEasyViewWnd::~CVQDEasyViewWnd() { DeleteFont(); }

void CVQDEasyViewWnd::Init(CPen* pens, CBrush* brushes, unsigned char* schemeIndex, ePackageSchemeSet* schemeSet) {
  // All four or nothing: one null argument leaves the earlier set in place, so pens and brushes
  // from different callers are never mixed.
  if (!pens || !brushes || !schemeIndex || !schemeSet) return;
  m_pens = pens;
  m_brushes = brushes;
  m_schemeIndex = schemeIndex;
  m_schemeSet = schemeSet;
}

void CVQDEasyViewWnd::SetFont(LOGFONT* font) {
  DeleteFont();
  if (!font) return;
  // Doubling keeps the sign, so -16 becomes -32. Passing the same record again would double it
  // once more, to -64; callers need a fresh record for each call.
  font->lfHeight *= 2;
  m_logFont = *font;
  m_font.CreateFontIndirect(font);
}

void CVQDEasyViewWnd::DeleteFont() { CGdiObjectUtil::DeleteCFont(m_font); }

void CVQDEasyViewWnd::SetText(CString* text) {
  // Null keeps the previous text. Since the pointer is stored, a later change to the caller's
  // string shows at the next paint, but that paint has to be requested.
  if (!text) return;
  m_text = text;
  if (GetSafeHwnd()) Invalidate();
}

void CVQDEasyViewWnd::SetEditMode(int editing, int caret, unsigned long cursor) {
  // The system caret is shared by the whole thread, so it is given up as soon as it is no longer
  // wanted. Clearing the flag lets Paint create a new one later.
  if (!caret && m_caretMade && GetSafeHwnd()) {
    ::HideCaret(m_hWnd);
    ::DestroyCaret();
    m_caretMade = 0;
  }
  m_editing = editing;
  m_caret = caret;
  // With the caret off, the passed position is ignored and the last one is kept.
  if (caret) m_cursor = cursor;
  if (GetSafeHwnd()) Invalidate();
}

void CVQDEasyViewWnd::SetCursor(unsigned long cursor) {
  m_cursor = cursor;
  if (GetSafeHwnd()) Invalidate();
}

void CVQDEasyViewWnd::SetAlternateBackground(int alternate) {
  m_alternate = alternate;
  if (GetSafeHwnd()) Invalidate();
}

void CVQDEasyViewWnd::SetReadOnlyState(const char* readOnly, const EReadOnlyReason* reason) {
  // Either pointer may be null to leave that half unchanged. No repaint is requested, so the new
  // fill appears whenever the window is next painted.
  if (readOnly) m_readOnly = *readOnly;
  if (reason) m_reason = *reason;
}

void CVQDEasyViewWnd::Layout() {
  if (!GetSafeHwnd()) return;
  GetClientRect(&m_client);
  m_textRect = m_client;
  ::InflateRect(&m_textRect, -1, -1);
  m_layoutValid = 1;
}

LRESULT CVQDEasyViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    // Reports the background as erased, because Paint fills the whole client rectangle itself and
    // an extra erase would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      // Just marks the rectangles stale; the message still goes on to CWnd.
      m_layoutValid = 0;
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CVQDEasyViewWnd::Paint() {
  // Constructed before the early return on purpose: CPaintDC validates the update region, and
  // without that Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (!m_pens || !m_brushes) return;
  if (!m_layoutValid) Layout();
  dc.SetBkMode(TRANSPARENT);
  // Normal fill unless read-only with a grey or yellow reason; other reasons keep the normal
  // brush. The arrays must reach at least brush 11 and pen 6.
  int brush = 1;
  if (m_readOnly && m_reason == eReadOnlyReason_Grey) brush = 8;
  if (m_readOnly && m_reason == eReadOnlyReason_Yellow) brush = 11;
  CPen* oldPen = dc.SelectObject(&m_pens[4]);
  CBrush* oldBrush = dc.SelectObject(&m_brushes[brush]);
  dc.Rectangle(&m_client);
  // RECT's right and bottom lie just outside the area, so one is taken off to keep the bevel lines
  // visible.
  const int l = m_client.left, t = m_client.top, r = m_client.right - 1, b = m_client.bottom - 1;
  dc.SelectObject(&m_pens[5]);
  const POINT outer[3] = {{r, t}, {l, t}, {l, b}};
  const POINT inner1[3] = {{r - 2, t + 1}, {l + 1, t + 1}, {l + 1, b - 1}};
  const POINT inner2[3] = {{r - 3, t + 2}, {l + 2, t + 2}, {l + 2, b - 2}};
  dc.Polyline(outer, 3);
  dc.Polyline(inner1, 3);
  dc.Polyline(inner2, 3);
  dc.SelectObject(&m_pens[6]);
  const POINT shadow1[3] = {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}};
  const POINT shadow2[3] = {{l + 2, b - 2}, {r - 2, b - 2}, {r - 2, t + 2}};
  dc.Polyline(shadow1, 3);
  dc.Polyline(shadow2, 3);
  CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  dc.SetTextColor((m_schemeIndex && *m_schemeIndex) ? RGB(0, 0, 0) : RGB(255, 255, 255));
  if (m_text) {
    CString text = *m_text;
    // DrawText takes a single ampersand as an underline mark, so it is doubled in a copy. The
    // caret is measured on the original text, because GetTextExtent gives ampersands no special
    // meaning.
    text.Replace(u"&", u"&&");
    const bool left = m_editing && m_caret;
    UINT format = DT_SINGLELINE | DT_VCENTER | (left ? DT_LEFT : DT_CENTER);
    dc.DrawText(text, &m_textRect, format);
    if (left) {
      const CString before = m_text->Left(static_cast<int>(m_cursor));
      // An empty string has no height to centre the caret with, so a letter stands in for it; the
      // x position then stays at the left edge.
      const CSize size = dc.GetTextExtent(before.IsEmpty() ? CString(u"A") : before);
      const int x = m_textRect.left + (before.IsEmpty() ? 0 : size.cx);
      const int top = m_textRect.top + ((m_textRect.bottom - m_textRect.top) - size.cy) / 2;
      if (!m_caretMade) {
        ::CreateCaret(m_hWnd, nullptr, 1, size.cy);
        ::ShowCaret(m_hWnd);
        m_caretMade = 1;
      }
      ::SetCaretPos(x, top);
    }
  }
  // The old objects go back in before the DC is released, since a GDI object still selected into a
  // DC must not be deleted.
  if (oldFont) dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}
