/*
 * Runs the open drop-down: it scrolls and paints the rows and turns keys, clicks, wheel and timers
 * into highlight moves, value edits and events. Init binds it to the item record shared with the
 * box. Input funnels into OnKeyDownMessage, OnKeyUpMessage and OnCharMessage, and mostly on to
 * KeyRoutine; results leave through RaiseSelection and RaiseText, to subscribers or as window
 * messages. m_highlight moves freely while m_selection keeps the settled item, until Accept copies
 * the one to the other or Cancel goes back. m_accepted holds back a second accept until the next
 * focus gain or Init.
 */
#include "Application/Control/Paramcontrol/CVQDListWnd.h"

#include <cstdlib>

#include "Application/Control/Paramcontrol/CValueEditor.h"
#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/Control/Paramcontrol/CVQDControlBase.h"
#include "Application/Control/Paramcontrol/VQDStrings.h"
#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemTime.h"

namespace {

constexpr UINT_PTR kTapTimer = 11;
constexpr UINT_PTR kTimeTimer = 22;
constexpr UINT_PTR kDateTimer = 33;
constexpr UINT_PTR kDelayTimer = 44;
constexpr UINT kDelayPollMs = 150;
constexpr COLORREF kLockedText = RGB(0xAF, 0xAF, 0xAF);

// Gives the index in m_timers for a timer id; an id not listed shares slot 3 with the delay timer.
int TimerSlot(UINT_PTR id) {
  switch (id) {
    case kTapTimer: return 0;
    case kTimeTimer: return 1;
    case kDateTimer: return 2;
    default: return 3;
  }
}

bool IsFunctionKey(UINT key) { return key >= VK_F1 && key <= VK_F12; }

}  // namespace

IMPLEMENT_DYNAMIC(CVQDListWnd, CWnd)

CVQDListWnd::CVQDListWnd(const EMouseMode* mouseMode) : m_mouseMode(mouseMode) {}

CVQDListWnd::~CVQDListWnd() {
  // The flag shows that this window made the caret, so a caret belonging to another window of the
  // thread is left alone.
  if (m_caretShown) ::DestroyCaret();
  CGdiObjectUtil::DeleteCFont(m_font);
}

BOOL CVQDListWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         void* context) {
  m_parentWnd = parent;
  return CWnd::Create(className, windowName, style, rect, parent, id, context);
}

void CVQDListWnd::BuildFont(const LOGFONT* font) {
  CGdiObjectUtil::DeleteCFont(m_font);
  // A null font leaves the window without a font of its own but keeps the old row height.
  if (!font) return;
  m_font.CreateFontIndirect(font);
  // lfHeight is often negative, hence the absolute value. A height of -16 gives (16 + 10) * 1.8 =
  // 46.8, cut to 46 pixels.
  m_rowHeight = static_cast<int>((std::abs(font->lfHeight) + 10) * 1.8);
}

void CVQDListWnd::Init(const CVQDListBinding& binding) {
  // An incomplete binding is ignored and the earlier one stays active. The row pointer is part of
  // the test because scrolling and painting dereference it without checking again.
  if (!binding.items || !binding.items->rows || !binding.pens || !binding.brushes || !binding.font ||
      !binding.schemeSet || !binding.schemeIndex) {
    return;
  }
  // The structure is copied, but what it points to stays with the caller and must live as long as
  // the binding.
  m_binding = binding;
  m_editing = 0;
  m_freshEdit = 0;
  m_moreAbove = m_moreBelow = 0;
  m_top = m_bottom = m_first = 0;
  m_changePending = m_textChangePending = 0;
  m_accepted = 0;
  // Both accept rules return to their defaults on each Init, so a caller wanting other behaviour
  // has to set it afterwards.
  m_acceptOnFocusLoss = 1;
  m_acceptOnEscape = 1;
  BuildFont(binding.font);
  m_firstUnlocked = 0;
  // The test for an empty list matters: 0 minus 1 would end up as 255 in a byte.
  m_lastUnlocked = binding.items->count ? static_cast<unsigned char>(binding.items->count - 1) : 0;
  m_selection = m_highlight = binding.items->selection;
  if (GetSafeHwnd()) GetClientRect(&m_client);
  ComputeScroll();
}

void CVQDListWnd::SetCurSel(unsigned char index) {
  // Selection and highlight move together, so a later Cancel returns to this item and not to an
  // older one. No repaint is requested here.
  m_selection = index;
  m_highlight = index;
  ComputeScroll();
}

void CVQDListWnd::SetDetails(const CString* details, const unsigned char* count) {
  if (!m_binding.items) return;
  // The texts may be the bound items' own (the list control passes its own copy): copied before
  // the old ones go.
  std::vector<CString> copy;
  if (details && count) copy.assign(details, details + *count);
  m_binding.items->details = std::move(copy);
  m_delayEvents = 0;
}

void CVQDListWnd::SetColumnWidth(const SIZE* size) {
  if (size) m_columnWidth = size->cx;
}

void CVQDListWnd::ResetSubscriptions() {
  m_selectionAccept = m_ownerSelect = m_selectionChange = m_selectionDelay = nullptr;
  m_textAccept = m_textChange = m_textDelay = nullptr;
}

bool CVQDListWnd::IsSmartControl(HWND hwnd) const { return CVQDControl::IsSmartControl(hwnd); }

void CVQDListWnd::SendToCreator(UINT message, WPARAM wParam, LPARAM lParam) {
  // SendMessage is synchronous: the creator has finished handling the message when this returns,
  // and may have changed the shared items or the focus by then. Without a creator window the
  // notice is dropped.
  if (m_creator && m_creator->GetSafeHwnd()) m_creator->SendMessage(message, wParam, lParam);
}

void CVQDListWnd::StopTimers() {
  for (UINT_PTR id : {kTapTimer, kTimeTimer, kDateTimer, kDelayTimer}) {
    if (m_timers[TimerSlot(id)] && GetSafeHwnd()) KillTimer(id);
    // Cleared even when the window is already gone, so that MultiTap, which starts its timer just
    // when the slot is zero, can start it again later.
    m_timers[TimerSlot(id)] = 0;
  }
}

// Scrolling.

void CVQDListWnd::ComputeScroll() {
  if (!m_binding.items || !m_binding.items->rows) return;
  // Sets the first visible item from the selection, leaving one row above it for the up indicator
  // where possible. With 10 items, 4 rows and selection 5, the window covers items 4 to 7, and 5
  // sits on the second row. FollowHighlight refines these values at the next paint.
  const int n = m_binding.items->count;
  const int r = *m_binding.items->rows;
  const int s = m_selection;
  if (n <= r || s == 0) {
    m_first = m_top = m_bottom = 0;
    m_moreAbove = m_moreBelow = 0;
  } else if (s > n - r) {
    // Too near the end for that: 10 items, 4 rows and selection 8 show items 6 to 9, with nothing
    // below.
    m_first = static_cast<unsigned char>(n - r);
    m_top = static_cast<unsigned char>(n - r - 1);
    m_bottom = 0;
    m_moreAbove = m_top != 0;
    m_moreBelow = 0;
  } else {
    m_first = m_top = static_cast<unsigned char>(s - 1);
    m_bottom = static_cast<unsigned char>(r + s - 2);
    m_moreAbove = (s - 1) != 0;
    m_moreBelow = 1;
  }
}

void CVQDListWnd::FollowHighlight() {
  // Moves the visible window just far enough to keep the highlight off the rows that the
  // indicators cover. m_top and m_bottom are the item numbers at its two edges. The caller must
  // have checked the items, and Init has made sure of the row pointer.
  const int n = m_binding.items->count;
  const int r = *m_binding.items->rows;
  const int h = m_highlight;
  if (n <= r) {
    m_first = 0;
    m_moreAbove = m_moreBelow = 0;
    return;
  }
  // At the top no up indicator is needed, and the window stays put until the highlight reaches the
  // last row, where the down indicator is drawn.
  if (h == 0 || (!m_moreAbove && h < m_bottom)) {
    m_first = m_top = 0;
    m_bottom = static_cast<unsigned char>(r - 1);
    m_moreAbove = 0;
    m_moreBelow = 1;
  } else if (h == n - 1 || (!m_moreBelow && h > m_top)) {
    m_first = m_top = static_cast<unsigned char>(n - r);
    m_bottom = static_cast<unsigned char>(n - 1);
    m_moreAbove = 1;
    m_moreBelow = 0;
  } else if (h >= m_bottom) {
    m_moreAbove = m_moreBelow = 1;
    // Moves down so the highlight ends one row above the bottom. With 4 rows showing items 0 to 3
    // and highlight 3, d is 1: the window becomes 1 to 4, with indicators over 1 and 4.
    const int d = h - m_bottom + 1;
    m_first = static_cast<unsigned char>(m_first + d);
    m_top = static_cast<unsigned char>(m_top + d);
    m_bottom = static_cast<unsigned char>(h + 1);
  } else if (h <= m_top) {
    m_moreAbove = m_moreBelow = 1;
    // The mirror case: with the window at 1 to 4 and highlight 1, d is 1, the window becomes 0 to
    // 3, and item 1 is clear of the up indicator.
    const int d = m_top - h + 1;
    m_first = static_cast<unsigned char>(m_first - d);
    m_bottom = static_cast<unsigned char>(m_bottom - d);
    m_top = static_cast<unsigned char>(h - 1);
  }
}

// Painting.

void CVQDListWnd::DrawIndicator(CDC& dc, const RECT& row, bool up) {
  CPen* pens = m_binding.pens;
  CBrush* brushes = m_binding.brushes;
  CPen* oldPen = dc.SelectObject(&pens[0]);
  CBrush* oldBrush = dc.SelectObject(&brushes[0]);
  dc.Rectangle(&row);
  const int width = row.right - row.left;
  // A fifth of the width is left free on each side, so a row 100 pixels wide gets a triangle 60
  // wide.
  const int left = row.left + width / 5;
  const int right = row.right - width / 5;
  const int top = row.top + 5;
  const int bottom = row.bottom - 5;
  POINT points[3];
  if (up) {
    points[0] = {(left + right) / 2, top};
    points[1] = {right, bottom};
    points[2] = {left, bottom};
  } else {
    points[0] = {left, top};
    points[1] = {right, top};
    points[2] = {(left + right) / 2, bottom};
  }
  dc.SelectObject(&pens[3]);
  dc.SelectObject(&brushes[2]);
  dc.Polygon(points, 3);
  // Draws just the edge from the first point to the second again in another pen: the right side of
  // an up arrow, the top of a down arrow.
  dc.SelectObject(&pens[1]);
  dc.MoveTo(points[0]);
  dc.LineTo(points[1]);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CVQDListWnd::DrawRow(CDC& dc, const RECT& row, unsigned char item) {
  CVQDListItems& items = *m_binding.items;
  CPen* pens = m_binding.pens;
  CBrush* brushes = m_binding.brushes;
  const bool highlighted = item == m_highlight;
  const bool locked = items.IsLocked(item);
  const EReadOnlyReason reason = locked && item < items.reasons.size() ? items.reasons[item] : eReadOnlyReason_None;
  // The fill depends on lock reason and highlight together. A lock with a reason other than grey
  // or yellow keeps the normal fill and shows through its text colour alone.
  int brush = highlighted ? 1 : 0;
  if (locked && reason == eReadOnlyReason_Grey) brush = highlighted ? 8 : 7;
  if (locked && reason == eReadOnlyReason_Yellow) brush = highlighted ? 11 : 10;
  CPen* oldPen = dc.SelectObject(&pens[highlighted ? 4 : 0]);
  CBrush* oldBrush = dc.SelectObject(&brushes[brush]);
  dc.Rectangle(&row);
  const int l = row.left, t = row.top, r = row.right - 1, b = row.bottom - 1;
  dc.SelectObject(&pens[highlighted ? 5 : 1]);
  const POINT outer[3] = {{r, t}, {l, t}, {l, b}};
  dc.Polyline(outer, 3);
  dc.SelectObject(&pens[highlighted ? 5 : 2]);
  const POINT inner[3] = {{r - 2, t + 1}, {l + 1, t + 1}, {l + 1, b - 1}};
  dc.Polyline(inner, 3);
  dc.SelectObject(&pens[highlighted ? 6 : 3]);
  const POINT shadow[3] = {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t + 1}};
  dc.Polyline(shadow, 3);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);

  const bool editingThis = m_editing && highlighted && items.IsEditable(item);
  const unsigned char index = m_binding.schemeIndex ? *m_binding.schemeIndex : 0;
  COLORREF colour = item < items.colours.size() ? items.colours[item] : RGB(255, 255, 255);
  // The order sets the priority: a lock overrides the item's own colour, and the editing colour
  // overrides both.
  if (locked) colour = kLockedText;
  if (editingThis) colour = index == 0 ? RGB(255, 255, 0) : RGB(0, 0, 255);
  dc.SetTextColor(colour);
  if (items.IsEditable(item)) {
    RECT text = row;
    text.left += 10;
    CString shown = items.TextOf(item);
    shown.Replace(u"&", u"&&");
    if (editingThis) {
      CPen* framePen = dc.SelectObject(&pens[4]);
      dc.SelectStockObject(NULL_BRUSH);
      RECT field = row;
      ::InflateRect(&field, -3, -3);
      dc.Rectangle(&field);
      dc.SelectObject(framePen);
      // Subtracting the prefix turns the editor's cursor into a position within the text drawn
      // here.
      const int cursor = items.editor->GetCursor() - items.editor->PrefixLength();
      // Drops leading characters until the part up to the cursor fits in 90 percent of the row, so
      // the caret stays visible in a long value. For a row 300 pixels wide the limit is 270.
      int first = 0;
      const int limit = static_cast<int>((row.right - row.left) * 0.9);
      while (first < cursor && dc.GetTextExtent(shown.Mid(first, cursor - first)).cx > limit) ++first;
      shown = shown.Mid(first);
      // State 1 means nothing has been typed since editing began. The coloured background marks
      // the text as one block, because the next typed character replaces all of it.
      if (m_freshEdit == 1 && !shown.IsEmpty()) {
        const CSize size = dc.GetTextExtent(shown);
        const int top = row.top + ((row.bottom - row.top) - size.cy) / 2;
        RECT highlight{text.left, top, text.left + size.cx, top + size.cy};
        dc.FillSolidRect(&highlight, m_binding.schemeSet && *m_binding.schemeSet == ePackageSchemeSet_Green
                                         ? RGB(0x75, 0xC1, 0x9B)
                                         : RGB(0x75, 0x9B, 0xC1));
        dc.SetBkMode(TRANSPARENT);
      }
      dc.DrawText(shown, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
      const CSize before = dc.GetTextExtent(shown.Left(cursor - first));
      const int caretX = text.left + (cursor - first > 0 ? before.cx : 0);
      // Created on the first editing paint and just moved afterwards; EndEditing and CancelEditing
      // destroy it. The height is the row less 10 pixels, but at least 1.
      if (!m_caretShown) {
        ::CreateCaret(m_hWnd, nullptr, 1, m_rowHeight - 10 > 1 ? m_rowHeight - 10 : 1);
        ::ShowCaret(m_hWnd);
        m_caretShown = 1;
      }
      ::SetCaretPos(caretX, row.top + 5);
    } else {
      dc.DrawText(shown, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    return;
  }
  const bool hasDetails = !items.details.empty();
  // With details present and a column width set, the item's text is centred in the left column,
  // which leaves the rest of the row for the detail.
  RECT column = row;
  if (hasDetails && m_columnWidth > 0) column.right = row.left + m_columnWidth;
  CString text = items.TextOf(item);
  text.Replace(u"&", u"&&");
  dc.DrawText(text, &column, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  if (hasDetails && item < items.details.size() && !items.details[item].IsEmpty()) {
    RECT detail = row;
    detail.left = column.right + 10;
    CString detailText = items.details[item];
    detailText.Replace(u"&", u"&&");
    dc.DrawText(detailText, &detail, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
}

void CVQDListWnd::Paint() {
  CPaintDC dc(this);
  if (!m_binding.items || !m_binding.pens || !m_binding.brushes) return;
  CVQDListItems& items = *m_binding.items;
  GetClientRect(&m_client);
  // Scrolling is settled here, so input handlers need only change m_highlight and invalidate.
  FollowHighlight();
  const int n = items.count;
  const int r = *items.rows;
  int shown = n < r ? n : r;
  // With both indicators showing, the last row is about to be covered by the down arrow, so the
  // window moves on by one to uncover the highlight.
  if (m_highlight == m_first + shown - 1 && m_moreAbove && m_moreBelow && m_first + shown < n) ++m_first;
  dc.SetBkMode(TRANSPARENT);
  CFont* oldFont = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
  // The rectangles are rebuilt on each paint, and HitRow reads them, so clicks are matched against
  // the rows last painted.
  items.rowRects.assign(static_cast<size_t>(shown), RECT{0, 0, 0, 0});
  for (int row = 0; row < shown; ++row) {
    RECT rect{m_client.left, m_client.top + row * m_rowHeight, m_client.right, m_client.top + (row + 1) * m_rowHeight};
    items.rowRects[static_cast<size_t>(row)] = rect;
    // An indicator is drawn in place of its row's item. With 4 rows starting at item 1 and both
    // arrows on, just items 2 and 3 are readable.
    if (row == 0 && m_moreAbove && n > r) {
      DrawIndicator(dc, rect, true);
    } else if (row == shown - 1 && m_moreBelow && n > r) {
      DrawIndicator(dc, rect, false);
    } else {
      DrawRow(dc, rect, static_cast<unsigned char>(m_first + row));
    }
  }
  items.shownRows = static_cast<unsigned char>(shown);
  if (oldFont) dc.SelectObject(oldFont);
}

// Events.

void CVQDListWnd::RaiseSelection(long kind, unsigned char index) {
  CVQDListItems& items = *m_binding.items;
  // Built before a handler runs, so the subscribers see the item as it was even if one of them
  // changes the list.
  const CListSelectionEventArg argument(kind, items.TextOf(index), index, items.DataOf(index));
  if (kind == VQD_EVENT_ACCEPT && m_selectionAccept) {
    // The order matters: the owner takes over the selection first, then focus returns to the
    // creator, then the subscriber is told. SetFocus makes this window lose focus and runs
    // OnFocusLoss inside this call, so callers set m_accepted beforehand to prevent a second
    // accept.
    if (m_ownerSelect) (*m_ownerSelect)(argument);
    if (m_creator && m_creator->GetSafeHwnd() && ::GetFocus() != m_creator->GetSafeHwnd()) m_creator->SetFocus();
    (*m_selectionAccept)(argument);
  } else if (kind == VQD_EVENT_CHANGE && m_selectionChange) {
    (*m_selectionChange)(argument);
  } else if (kind == VQD_EVENT_DELAY && m_selectionDelay) {
    (*m_selectionDelay)(argument);
  }
  // With no selection subscriber, the creator window gets the event as a message carrying the kind
  // and the item index.
  if (!HasSelectionSubscriber()) SendToCreator(WM_VQD_SELECTION_EVENT, static_cast<WPARAM>(kind), index);
}

void CVQDListWnd::RaiseText(long kind) {
  CVQDListItems& items = *m_binding.items;
  if (!items.editor) return;
  const unsigned char index = items.editable;
  const CListSelectionEventArg selection(kind, items.TextOf(index), index, items.DataOf(index));
  const CEditTextEventArg edit(kind, items.editor->GetText(), items.editor->GetDoubleValue(),
                               items.editor->GetLongValue(), items.editor->GetULongValue());
  const CListTextEventArg argument(selection, edit);
  // One text subscriber of whatever kind is enough to stop the parent message. With just a change
  // subscriber, an accept reaches neither.
  if (m_textAccept || m_textChange || m_textDelay) {
    if (kind == VQD_EVENT_ACCEPT && m_textAccept) (*m_textAccept)(argument);
    if (kind == VQD_EVENT_CHANGE && m_textChange) (*m_textChange)(argument);
    if (kind == VQD_EVENT_DELAY && m_textDelay) (*m_textDelay)(argument);
  } else if (m_parentWnd && m_parentWnd->GetSafeHwnd()) {
    m_parentWnd->SendMessage(WM_VQD_TEXT_EVENT, static_cast<WPARAM>(kind), static_cast<LPARAM>(m_controlId));
  }
}

void CVQDListWnd::Accept() {
  if (!m_accepted) {
    // Set before raising, because the handlers can move the focus and bring control back into this
    // window.
    m_accepted = 1;
    RaiseSelection(VQD_EVENT_ACCEPT, m_highlight);
  }
  // Handlers still saw the old m_selection. If one of them called SetCurSel, the highlight moved
  // with it, so this assignment keeps the handler's choice.
  m_selection = m_highlight;
}

void CVQDListWnd::Cancel() {
  if (!m_accepted) {
    m_accepted = 1;
    // Depending on the setting, subscribers get an accept naming the old item, or just the creator
    // is told and no accept is raised.
    if (m_acceptOnEscape) {
      RaiseSelection(VQD_EVENT_ACCEPT, m_selection);
    } else {
      SendToCreator(WM_VQD_LIST_SELECT, 2, m_selection);
    }
  }
  m_highlight = m_selection;
}

// Navigation and editing.

bool CVQDListWnd::Step(int direction, UINT count) {
  CVQDListItems& items = *m_binding.items;
  if (items.count == 0) return false;
  const unsigned char before = m_highlight;
  // A repeat count of 0 counts as one step.
  for (UINT i = 0; i < (count ? count : 1); ++i) {
    unsigned char candidate = m_highlight;
    for (int tries = 0; tries < items.count; ++tries) {
      // Adding the count keeps the sum from going negative before the modulo: from item 0 of 5
      // upward, (0 + 5 - 1) % 5 gives 4. Locked items are passed over, with at most one round of
      // the list.
      candidate = static_cast<unsigned char>((candidate + items.count + direction) % items.count);
      if (!items.IsLocked(candidate)) break;
    }
    // If the whole round was locked, the highlight stays where it was.
    if (!items.IsLocked(candidate)) m_highlight = candidate;
  }
  m_lastNavigationKey = direction < 0 ? VK_UP : VK_DOWN;
  // Going full circle to the same item raises no event and needs no repaint.
  if (m_highlight == before) return false;
  RaiseSelection(VQD_EVENT_CHANGE, m_highlight);
  // Starts the wait for the delay event. Each further move renews the tick, so the event comes
  // once the user pauses.
  m_changePending = 1;
  m_changeTick = GetTickCount();
  return true;
}

void CVQDListWnd::StepValue(int direction, UINT count) {
  CValueEditor* editor = m_binding.items->editor;
  if (!editor) return;
  // Repeat count times the active step: 3 repeats at step 10 change the value by 30. Without a
  // step object the step is 1.
  const float step = static_cast<float>(count ? count : 1) *
                     static_cast<float>(m_binding.steps ? m_binding.steps->ActiveStep() : 1.0);
  // Except for real values, the step is cut to a whole number, so 2.5 counts as 2.
  const long whole = static_cast<long>(step);
  const int n = static_cast<int>(whole);
  switch (editor->GetValueType()) {
    case VQD_CHARMODE_REAL:
      editor->SetValue(direction > 0 ? editor->GetFloatValue() + step : editor->GetFloatValue() - step, true);
      break;
    case VQD_CHARMODE_SIGNED:
      editor->SetValue(direction > 0 ? editor->GetLongValue() + whole : editor->GetLongValue() - whole, true);
      break;
    case VQD_CHARMODE_UNSIGNED: {
      const unsigned long value = editor->GetULongValue();
      const unsigned long delta = static_cast<unsigned long>(whole);
      // An unsigned value stops at 0 instead of wrapping: 5 less 10 gives 0.
      editor->SetValue(direction > 0 ? value + delta : (delta > value ? 0UL : value - delta), true);
      break;
    }
    case VQD_CHARMODE_IP: {
      unsigned char octets[4];
      editor->GetIPValue(octets);
      const unsigned char field = editor->GetAddressField();
      const int value = direction > 0 ? octets[field] + n : octets[field] - n;
      // Limits the one address field under the cursor without a carry into its neighbour: 250 plus
      // 10 gives 255.
      octets[field] = static_cast<unsigned char>(value > 255 ? 255 : (value < 0 ? 0 : value));
      editor->SetIPValue(octets);
      break;
    }
    case VQD_CHARMODE_TIME: {
      unsigned char hms[3];
      int pm = 0;
      editor->GetTimeValue(hms, &pm);
      const unsigned char field = editor->GetTimeField();
      if (field == 3) {
        // Both directions toggle AM and PM.
        pm = pm ? 0 : 1;
      } else {
        // Hours run from 1 to 12, minutes and seconds from 0 to 59. The value stops at the limit,
        // so minute 58 plus 5 gives 59 and the hour stays as it is.
        const int top = field == 0 ? 12 : 59;
        int value = direction > 0 ? hms[field] + n : hms[field] - n;
        if (value > top) value = top;
        if (value < (field == 0 ? 1 : 0)) value = field == 0 ? 1 : 0;
        hms[field] = static_cast<unsigned char>(value);
      }
      editor->SetTimeValue(hms[0], hms[1], hms[2], pm);
      break;
    }
    case VQD_CHARMODE_DATE: {
      unsigned long dmy[3];
      editor->GetDateValue(dmy);
      const unsigned char field = editor->GetDateField();
      // The array holds day, month, year, while the fields count year, month, day, so field 0 maps
      // to slot 2 and field 2 to slot 0.
      const int slot = field == 0 ? 2 : (field == 1 ? 1 : 0);
      long value = static_cast<long>(dmy[slot]) + (direction > 0 ? n : -n);
      if (value < 1) value = 1;
      if (field == 1 && value > 12) value = 12;
      if (field == 2) {
        const CDate calendar;
        // The last day depends on the month and year already in the array, so stepping up in a
        // leap-year February stops at 29.
        const long days = calendar.GetDayInMonth(dmy[2], static_cast<unsigned char>(dmy[1]));
        if (value > days) value = days;
      }
      dmy[slot] = static_cast<unsigned long>(value);
      editor->SetDateValue(dmy);
      break;
    }
    // Types without a step leave here, before a change event is raised or the state touched.
    default: return;
  }
  editor->CursorToFieldEnd();
  // The stepped value counts as edited, so a character typed next is added to it and does not
  // replace it.
  m_freshEdit = 2;
  RaiseText(VQD_EVENT_CHANGE);
  m_textChangePending = 1;
  m_textChangeTick = GetTickCount();
  if (m_creator) m_creator->Invalidate();
}

void CVQDListWnd::StartEditing() {
  CValueEditor* editor = m_binding.items->editor;
  if (!editor) return;
  m_editing = 1;
  m_freshEdit = 1;
  // Kept for CancelEditing, which puts this text back on Escape or when focus is lost.
  m_savedText = editor->GetText();
  editor->CursorToFieldEnd();
  SendToCreator(WM_VQD_SHOW_INCREMENT, 1, 0);
}

void CVQDListWnd::EndEditing(bool accept) {
  CValueEditor* editor = m_binding.items->editor;
  // Comes before Accept, because the accept event reads its text from the editor and should carry
  // what validation leaves.
  if (editor) editor->Validate(true);
  // Must be cleared before Accept. Accepting can move the focus, and OnFocusLoss would otherwise
  // still see an edit in progress and put the old text back.
  m_editing = 0;
  m_freshEdit = 0;
  if (m_caretShown) {
    ::HideCaret(m_hWnd);
    ::DestroyCaret();
    m_caretShown = 0;
  }
  SendToCreator(WM_VQD_SHOW_INCREMENT, 0, 0);
  if (accept) Accept();
}

void CVQDListWnd::CancelEditing() {
  CValueEditor* editor = m_binding.items->editor;
  // Runs while the saved text still belongs to this edit; an accept raised afterwards carries the
  // old value again.
  if (editor) editor->SetText(m_savedText, true);
  m_editing = 0;
  m_freshEdit = 0;
  if (m_caretShown) {
    ::HideCaret(m_hWnd);
    ::DestroyCaret();
    m_caretShown = 0;
  }
  SendToCreator(WM_VQD_SHOW_INCREMENT, 0, 0);
}

void CVQDListWnd::MultiTap(UINT key) {
  CValueEditor* editor = m_binding.items->editor;
  // The box's own key table wins; the standard one is used when none was bound. An empty row means
  // the key types nothing.
  const CString* table = m_binding.keyboardStrings ? m_binding.keyboardStrings : VQDStandardKeyboardStrings();
  const bool wheel = key == VQDKEY_WHEEL_UP || key == VQDKEY_WHEEL_DOWN;
  const CString& row = table[wheel ? VQD_WHEEL_ROW : VQDKeyToDigit(key)];
  if (!editor || row.IsEmpty()) return;
  if (m_freshEdit == 1) {
    editor->Clear();
    m_freshEdit = 2;
  }
  const DWORD now = GetTickCount();
  const bool lastWheel = m_lastTapKey == VQDKEY_WHEEL_UP || m_lastTapKey == VQDKEY_WHEEL_DOWN;
  const bool same = wheel ? lastWheel : key == m_lastTapKey;
  // A new character starts when no tap is open, the time has run out or another key was pressed.
  // Both wheel directions count as the same key. The unsigned subtraction stays right when the
  // tick counter wraps.
  if (m_lastTapTick == 0 || now - m_lastTapTick > VQD_MULTITAP_MS || !same) {
    // Steps past the character still being chosen, which fixes it before the next one is inserted.
    if (m_lastTapTick != 0) editor->MoveCursor(1);
    // The wheel goes on from the last index, so a new character starts where the previous one
    // ended; keys start at the beginning of their row. An index too large for this row also
    // returns to 0.
    if (!wheel || m_tapIndex >= row.GetLength()) m_tapIndex = 0;
    // The cursor goes back onto the new character so that the next tap can replace it in place.
    if (editor->AddChar(row[m_tapIndex])) editor->SetCursor(editor->GetCursor() - 1);
  } else {
    const int length = row.GetLength();
    // Cycles within the row. With three characters and index 0, wheel down goes to 2 and another
    // tap to 1; adding the length avoids a negative remainder.
    m_tapIndex = static_cast<unsigned char>(key == VQDKEY_WHEEL_DOWN ? (m_tapIndex + length - 1) % length
                                                                      : (m_tapIndex + 1) % length);
    editor->ReplaceChar(row[m_tapIndex]);
  }
  // Zero is reserved for no open tap, so a tick count that happens to be 0 is stored as 1.
  m_lastTapTick = now == 0 ? 1 : now;
  m_lastTapKey = static_cast<unsigned short>(key);
  if (!m_timers[0]) m_timers[0] = SetTimer(kTapTimer, VQD_MULTITAP_MS);
}

void CVQDListWnd::TypeChar(UINT ch) {
  CValueEditor* editor = m_binding.items->editor;
  if (!editor) return;
  if (editor->GetValueType() == VQD_CHARMODE_TEXT) {
    // In a text value the keypad keys choose letters by repeated taps, while ordinary characters
    // below 128 go in directly.
    if (VQDIsCommandKey(ch) || ch == VQDKEY_WHEEL_UP || ch == VQDKEY_WHEEL_DOWN) {
      MultiTap(ch);
    } else if (ch < 128) {
      if (m_freshEdit == 1) editor->Clear();
      // A character still being chosen by taps is fixed first, or the typed one would land in
      // front of it.
      if (m_lastTapTick != 0) {
        editor->MoveCursor(1);
        m_lastTapTick = 0;
      }
      if (editor->AddChar(static_cast<char16_t>(ch))) m_freshEdit = 2;
    }
  } else {
    // The other value types take the key's plain character; what does not translate to a code
    // below 128 is ignored.
    const UINT typed = VQDKeyToChar(ch);
    if (typed >= 128) return;
    if (m_freshEdit == 1) editor->Clear();
    if (editor->AddChar(static_cast<char16_t>(typed))) m_freshEdit = 2;
  }
  Invalidate();
  if (m_creator) m_creator->Invalidate();
}

void CVQDListWnd::OwnKeyRule(UINT repeat) {
  CVQDListItems& items = *m_binding.items;
  if (m_editing && items.IsEditable(m_highlight)) {
    if (m_binding.steps) {
      // While editing, the key moves to the next step size and wraps round: without a table there
      // are three, so index 2 is followed by 0. Outside editing the same key moves the highlight
      // down.
      const unsigned long count = m_binding.steps->HasStepTable() ? m_binding.steps->Steps().size() : 3;
      m_binding.steps->SetIncrementIndex(static_cast<unsigned char>((m_binding.steps->GetIncrementIndex() + 1) % count));
    }
    if (m_creator) m_creator->Invalidate();
    Invalidate();
    return;
  }
  if (Step(1, repeat)) Invalidate();
}

bool CVQDListWnd::KeyRoutine(UINT key, bool down, UINT repeat) {
  // Returns true when the window should be repainted. Arrows act on key-down so that holding them
  // repeats; Enter, Escape, digits and the wheel act on key-up, so one press acts once.
  CVQDListItems& items = *m_binding.items;
  CValueEditor* editor = items.editor;
  const bool editing = m_editing && items.IsEditable(m_highlight) && editor;
  const bool textItem = editor && editor->GetValueType() == VQD_CHARMODE_TEXT;
  switch (key) {
    case VK_UP:
    case VK_RIGHT:
    case VQDKEY_RIGHT_SPECIAL:
      if (!down) return false;
      if (!editing) return Step(-1, 1);
      if (key == VK_UP) {
        // In a text value the arrow picks characters as the wheel does; in other types it changes
        // the value by a step.
        textItem ? MultiTap(VQDKEY_WHEEL_UP) : StepValue(1, 1);
      } else {
        editor->MoveCursor(1);
      }
      return true;
    case VK_DOWN:
    case VK_LEFT:
    case VQDKEY_LEFT_SPECIAL:
      if (!down) return false;
      if (!editing) return Step(1, 1);
      if (key == VK_DOWN) {
        textItem ? MultiTap(VQDKEY_WHEEL_DOWN) : StepValue(-1, 1);
      } else if (key == VK_LEFT) {
        editor->MoveCursor(-1);
      } else {
        const unsigned char type = editor->GetValueType();
        // Address, time and date values have fixed fields, so the key just moves back. Elsewhere
        // it works as backspace, and at the start of the text, where the cursor cannot move, it
        // deletes nothing.
        if (type == VQD_CHARMODE_IP || type == VQD_CHARMODE_TIME || type == VQD_CHARMODE_DATE) {
          editor->MoveCursor(-1);
        } else if (editor->MoveCursor(-1)) {
          editor->DeleteChar();
        }
      }
      return true;
    case VQDKEY_WHEEL_UP:
    case VQDKEY_WHEEL_DOWN:
      if (down) return false;
      if (!editing) return Step(key == VQDKEY_WHEEL_UP ? -1 : 1, repeat);
      if (textItem) {
        MultiTap(key == VQDKEY_WHEEL_UP ? VQDKEY_WHEEL_DOWN : VQDKEY_WHEEL_UP);
      } else {
        StepValue(key == VQDKEY_WHEEL_UP ? 1 : -1, repeat);
      }
      return true;
    case VK_RETURN:
      if (down) return false;
      // On the typed item the first Enter starts editing and the second one accepts; on other
      // items Enter accepts straight away.
      if (items.IsEditable(m_highlight)) {
        if (!m_editing) {
          StartEditing();
        } else {
          EndEditing(true);
        }
      } else {
        Accept();
      }
      return true;
    case VK_SPACE:
      if (editing) {
        // While editing, the space is used on key-down. The release must do nothing, because
        // outside editing it acts as Enter and would end the edit.
        if (!down) return false;
        if (m_freshEdit == 1) {
          editor->Clear();
          m_freshEdit = 2;
        }
        if (textItem) editor->AddChar(u' ');
        return true;
      }
      if (down) return false;
      return KeyRoutine(VK_RETURN, false, repeat);
    case VK_BACK:
      if (!down || !editing) return false;
      // Before anything has been typed, backspace removes the whole value, in line with its
      // marking as one block.
      if (m_freshEdit == 1) {
        editor->Clear();
        m_freshEdit = 2;
      } else if (editor->MoveCursor(-1)) {
        editor->DeleteChar();
      }
      return true;
    case VK_DELETE:
      if (!down) return false;
      if (editing) return editor->DeleteChar();
      SendToCreator(WM_KEYDOWN, VK_DELETE, 0);
      return false;
    case VK_ESCAPE:
      if (down) return false;
      // Escape works in two stages: it first drops the edit, and the next press cancels the list.
      if (m_editing) {
        CancelEditing();
      } else {
        Cancel();
      }
      return true;
    case VK_TAB:
      if (down) SendToCreator(WM_KEYDOWN, VK_TAB, 0);
      return false;
    case VK_HOME:
    case VK_APPS:
      if (down) return false;
      if (m_editing) {
        if (editor) editor->Validate(true);
        m_freshEdit = 0;
        m_editing = 0;
      }
      // Dropped before the key goes to the creator, so no delay event for an earlier move follows
      // it.
      m_changePending = m_textChangePending = 0;
      m_accepted = 0;
      SendToCreator(WM_KEYUP, key, 0);
      return true;
    default: break;
  }
  // F1 is not passed on by this branch. The other function keys go to the creator after the edited
  // value has been validated.
  if (!down && IsFunctionKey(key) && key != VK_F1) {
    if (editor) editor->Validate(true);
    SendToCreator(WM_KEYUP, key, 0);
    return true;
  }
  if (!down && !m_editing && key >= '0' && key <= '9') {
    const int digit = static_cast<int>(key - '0');
    // Digits count from one and 0 means the tenth: 1 gives item 0, 9 gives item 8, 0 gives item 9.
    // The number refers to the whole list, not to the visible rows.
    const int target = digit == 0 ? 9 : digit - 1;
    if (target < items.count && !items.IsLocked(static_cast<unsigned char>(target)) && target != m_highlight) {
      m_highlight = static_cast<unsigned char>(target);
      RaiseSelection(VQD_EVENT_CHANGE, m_highlight);
      m_changePending = 1;
      m_changeTick = GetTickCount();
      return true;
    }
    return false;
  }
  if (!down && VQDIsCommandKey(key) && key != VQDKEY_SPECIAL) {
    // Keypad command keys that arrive as key-ups join the character path, so both ways in behave
    // alike.
    OnCharMessage(key);
    return true;
  }
  return false;
}

void CVQDListWnd::OnKeyDownMessage(UINT key) {
  // Counts the key-downs since the last key-up, which resets it.
  ++m_keyDownRepeat;
  if (!m_binding.items) return;
  if (KeyRoutine(key, true, m_keyDownRepeat)) Invalidate();
}

void CVQDListWnd::OnKeyUpMessage(UINT key, UINT repeat) {
  m_keyDownRepeat = 0;
  m_lastKeyPressed = key;
  if (!m_binding.items) return;
  // Tested first, so on release the step object's own key never reaches the general key handling.
  if (m_binding.steps && m_binding.steps->IsOwnKey(key)) {
    OwnKeyRule(repeat);
    return;
  }
  // An accept raised inside can lead to the window being destroyed, so the handle is checked again
  // before repainting.
  if (KeyRoutine(key, false, repeat) && GetSafeHwnd()) Invalidate();
}

void CVQDListWnd::OnCharMessage(UINT ch) {
  if (!m_binding.items) return;
  if (m_editing) {
    // KeyRoutine has dealt with these as key messages; typing them too would handle one press
    // twice.
    if (ch == VK_RETURN || ch == VK_ESCAPE || ch == VQDKEY_LEFT_SPECIAL || ch == VQDKEY_RIGHT_SPECIAL ||
        ch == VK_BACK) {
      return;
    }
    TypeChar(ch);
    return;
  }
  if (!VQDIsCommandKey(ch) || ch == VQDKEY_SPECIAL) return;
  m_lastKeyPressed = ch;
  // The creator is about to take over, so waiting change events are dropped first.
  m_changePending = m_textChangePending = 0;
  SendToCreator(WM_CHAR, ch, 0);
  if ((ch == VQDKEY_0 || ch == VQDKEY_MINUS || ch == VQDKEY_POINT) && !m_accepted) {
    m_accepted = 1;
    RaiseSelection(VQD_EVENT_ACCEPT, m_highlight);
  }
}

void CVQDListWnd::OnTimerMessage(UINT_PTR id) {
  const DWORD now = GetTickCount();
  CVQDListItems& items = *m_binding.items;
  switch (id) {
    case kTapTimer:
      // With no further tap in time, the chosen character is fixed and the cursor moves on, so the
      // same key can be used again for the next letter.
      if (m_lastTapTick != 0 && now - m_lastTapTick > VQD_MULTITAP_MS && items.editor) {
        items.editor->MoveCursor(1);
        m_lastTapTick = 0;
        Invalidate();
      }
      break;
    case kTimeTimer:
    case kDateTimer:
      if (items.editor) {
        SYSTEMTIME local{};
        GetLocalTime(&local);
        if (id == kTimeTimer) {
          const int pm = local.wHour >= 12 ? 1 : 0;
          // Converts to a 12-hour clock: hour 0 becomes 12 AM and 15 becomes 3 PM, because 0 is
          // not a valid hour on it.
          const unsigned hour = local.wHour % 12;
          items.editor->SetTimeValue(static_cast<unsigned char>(hour == 0 ? 12 : hour),
                                     static_cast<unsigned char>(local.wMinute),
                                     static_cast<unsigned char>(local.wSecond), pm);
        } else {
          unsigned long dmy[3] = {local.wDay, local.wMonth, local.wYear};
          items.editor->SetDateValue(dmy);
        }
        if (m_creator) m_creator->Invalidate();
        Invalidate();
      }
      break;
    case kDelayTimer:
      // Polling every 150 ms for a rest longer than 150 ms brings the event roughly 150 to 300 ms
      // after the last change. Once something is accepted it is held back, since the accept has
      // already told the outcome.
      if (m_changePending && now - m_changeTick > kDelayPollMs && m_delayEvents && !m_accepted) {
        m_changePending = 0;
        RaiseSelection(VQD_EVENT_DELAY, m_highlight);
      }
      if (m_textChangePending && now - m_textChangeTick > kDelayPollMs && m_delayEvents && !m_accepted) {
        m_textChangePending = 0;
        RaiseText(VQD_EVENT_DELAY);
      }
      break;
    default: break;
  }
}

void CVQDListWnd::OnFocusGain() {
  // Each focus gain opens a new round in which one accept may be raised.
  m_accepted = 0;
  if (m_binding.items && m_binding.items->editor) {
    const unsigned char type = m_binding.items->editor->GetValueType();
    // Time and date values follow the system clock, refreshed once a second while the drop-down
    // has the focus.
    if (type == VQD_CHARMODE_TIME) m_timers[1] = SetTimer(kTimeTimer, 1000);
    if (type == VQD_CHARMODE_DATE) m_timers[2] = SetTimer(kDateTimer, 1000);
  }
  m_timers[3] = SetTimer(kDelayTimer, kDelayPollMs);
  ShowWindow(SW_SHOW);
}

void CVQDListWnd::OnFocusLoss(HWND next) {
  // Comes before the accept below, so a half-typed value is given up and the event carries the
  // restored text.
  if (m_editing) CancelEditing();
  StopTimers();
  if (m_acceptOnFocusLoss == 1) {
    if (!m_accepted && m_selectionAccept) {
      if (IsSmartControl(next) && m_creator && m_creator->GetSafeHwnd() && next != m_creator->GetSafeHwnd()) {
        m_creator->SetFocus();
      }
      if (m_acceptOnEscape) {
        // Set before raising, for the same reason as in Accept; an Enter that moved the focus
        // itself has already set it and skips this block.
        m_accepted = 1;
        RaiseSelection(VQD_EVENT_ACCEPT, m_highlight);
      }
    }
    // Without an accept subscriber the creator has to settle the outcome, so it is told where the
    // focus went.
    if (!m_selectionAccept) SendToCreator(WM_VQD_LIST_FOCUS_BACK, 1, reinterpret_cast<LPARAM>(next));
  } else {
    SendToCreator(WM_VQD_LIST_FOCUS_BACK, static_cast<WPARAM>(m_acceptOnFocusLoss), reinterpret_cast<LPARAM>(next));
  }
  ShowWindow(SW_HIDE);
}

// Pointer.

int CVQDListWnd::HitRow(CPoint point, int* indicator) const {
  *indicator = 0;
  // Gives the row on screen, not the item; add m_first to get the item index. Just the height is
  // compared, and -1 means that no painted row was hit.
  const CVQDListItems& items = *m_binding.items;
  for (size_t row = 0; row < items.rowRects.size(); ++row) {
    const RECT& rect = items.rowRects[row];
    // The lower edge is excluded, so a point on the border between two rows belongs to one of
    // them.
    if (point.y >= rect.top && point.y < rect.bottom) {
      const int r = *items.rows;
      if (row == 0 && m_moreAbove && items.count > r) *indicator = -1;
      if (row + 1 == items.rowRects.size() && m_moreBelow && items.count > r) *indicator = 1;
      return static_cast<int>(row);
    }
  }
  return -1;
}

bool CVQDListWnd::Hit(CPoint point, bool pressing) {
  int indicator = 0;
  const int row = HitRow(point, &indicator);
  if (row < 0) return false;
  if (indicator != 0) {
    // Pressing an arrow row changes nothing yet; the scrolling happens when the button is
    // released.
    m_lastKeyPressed = indicator < 0 ? VK_UP : VK_DOWN;
    return true;
  }
  CVQDListItems& items = *m_binding.items;
  const int item = m_first + row;
  if (item >= items.count || items.IsLocked(static_cast<unsigned char>(item))) return false;
  // Already highlighted: counts as a hit, so a release can accept it, but raises no change event.
  if (item == m_highlight) return true;
  if (pressing || true) {
    if (m_mouseMode && *m_mouseMode == eMouseMode_Normal) m_highlight = static_cast<unsigned char>(item);
    Invalidate();
    RaiseSelection(VQD_EVENT_CHANGE, m_highlight);
    m_changePending = 1;
    m_changeTick = GetTickCount();
  }
  return true;
}

void CVQDListWnd::OnButton(UINT message, CPoint point) {
  if (!m_binding.items) return;
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus();
      Hit(point, true);
      break;
    case WM_MOUSEMOVE:
      // Follows the pointer while the left button is held and this window has the focus, so plain
      // hovering does not move the highlight.
      if (::GetKeyState(VK_LBUTTON) < 0 && ::GetFocus() == m_hWnd) Hit(point, false);
      break;
    case WM_LBUTTONUP: {
      int indicator = 0;
      HitRow(point, &indicator);
      // Releasing on an arrow row works like the matching arrow key, so locked items are passed
      // over in the same way.
      if (indicator < 0) {
        OnKeyDownMessage(VK_UP);
      } else if (indicator > 0) {
        OnKeyDownMessage(VK_DOWN);
      } else if (Hit(point, false)) {
        // Releasing on an item takes the Enter path: it accepts, or starts or ends editing on the
        // typed item.
        OnKeyUpMessage(VK_RETURN, 1);
      }
      break;
    }
    case WM_RBUTTONDOWN: SetFocus(); break;
    case WM_RBUTTONUP:
      if (Hit(point, false)) OnKeyUpMessage(VK_ESCAPE, 1);
      break;
    default: break;
  }
}

LRESULT CVQDListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return 0x85;
    case WM_KEYDOWN:
      OnKeyDownMessage(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
      // The low word of lParam holds the repeat count.
      OnKeyUpMessage(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF));
      return 0;
    case WM_CHAR:
      OnCharMessage(static_cast<UINT>(wParam));
      return 0;
    case WM_TIMER:
      // The timer handler uses the bound items at once, so the binding is checked here.
      if (m_binding.items) OnTimerMessage(wParam);
      return 0;
    case WM_SETFOCUS:
      OnFocusGain();
      return 0;
    case WM_KILLFOCUS:
      OnFocusLoss(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // The casts to short keep the sign, since coordinates can be negative left of or above the
      // window.
      OnButton(message, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
      return 0;
    case WM_MOUSEWHEEL:
      // One wheel message counts as a single step in its direction, whatever the distance turned.
      OnKeyUpMessage(static_cast<short>(HIWORD(wParam)) >= 0 ? VQDKEY_WHEEL_UP : VQDKEY_WHEEL_DOWN, 1);
      return 0;
    case WM_SYSKEYUP:
      if (IsFunctionKey(static_cast<UINT>(wParam)) || wParam == 'R' || wParam == 'S') {
        // The highlighted item is accepted before the creator sees the key, so whatever the key
        // starts there finds the selection settled.
        if (!m_accepted && m_binding.items) {
          m_accepted = 1;
          RaiseSelection(VQD_EVENT_ACCEPT, m_highlight);
        }
        SendToCreator(WM_SYSKEYUP, wParam, lParam);
        return 0;
      }
      break;
    case WM_SETFONT:
      if (wParam) {
        LOGFONT record{};
        // Builds a font of its own from the description, and BuildFont renews the row height with
        // it; if the description cannot be read, the old font stays.
        if (CGdiObjectUtil::GetLOGFONT(reinterpret_cast<HFONT>(wParam), record)) BuildFont(&record);
        Invalidate();
      }
      return 0;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
