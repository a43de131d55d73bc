// The list box ("LISTBOX"): strings with item data, single, multiple or extended selection,
// keys, mouse, a vertical scroll bar when it has WS_VSCROLL, and owner-drawn rows of one height.
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Controls/ListControlSupport.h"
#include "Platform/Controls/SystemClasses.h"

namespace {

using namespace platform::controls;

// Keeps the rows, selection, caret and scroll position of one list box window and works on them
// through its messages. ListBoxProc creates the ListBox state at WM_NCCREATE, stores it in the
// window's extra bytes and frees it at WM_NCDESTROY; messages it does not handle itself go on to
// Handle. Keys, typed characters and clicks meet in UserSelect, which tells the parent when the
// selection changed, while selection changes made through LB_ messages send no such notice.
// Changes to the state mark rows for repainting, and Paint draws them from the state.
struct Entry {
  std::u16string text;
  // The caller's item data; in a box without strings it is the row's whole content, and Insert
  // fills it.
  ULONG_PTR data = 0;
  bool selected = false;
};

// The row indices count from 0, with -1 for none. Insert and Delete shift caret, anchor and
// current so that they stay on the same entries.
struct ListBox {
  std::vector<Entry> items;
  // The first row shown. UpdateScrollBar keeps it between 0 and the row count less one page.
  int top = 0;
  int caret = -1;    // the focus row
  int anchor = -1;   // where a Shift range starts
  // Moves together with that entry's `selected` flag in SelectOne; multiple-selection boxes use
  // only the flags.
  int current = -1;  // the selection of a single-selection box
  HFONT font = nullptr;
  // Kept from 1 to 255 by ComputeItemHeight and LB_SETITEMHEIGHT; it is a divisor in several
  // places and must never be 0.
  int itemHeight = 16;
  bool focused = false;
  bool scrollBar = false;  // created with WS_VSCROLL
};

ListBox* State(HWND hwnd) { return StateOf<ListBox>(hwnd); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
int Count(const ListBox& lb) { return static_cast<int>(lb.items.size()); }
bool Valid(const ListBox& lb, int i) { return i >= 0 && i < Count(lb); }
bool MultiSel(HWND hwnd) { return (Style(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(HWND hwnd) { return (Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Owner-drawn boxes without LBS_HASSTRINGS keep the caller's value in place of a string.
bool HasStrings(HWND hwnd) { return !OwnerDraw(hwnd) || (Style(hwnd) & LBS_HASSTRINGS); }

void NotifySel(HWND hwnd, WORD code) {
  if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// Counts whole rows only: a client height of 100 with rows of 16 gives 6. The minimum of 1 keeps
// scrolling possible in a box lower than one row.
int PerPage(HWND hwnd, const ListBox& lb) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom) / lb.itemHeight);
}

// Has to run after any change to the row count, row height or window size, since it also pulls
// `top` back into range, even in a box without a scroll bar. With 20 rows and a page of 6, `top`
// is at most 14; with fewer rows than a page it is 0.
void UpdateScrollBar(HWND hwnd, ListBox& lb) {
  int page = PerPage(hwnd, lb);
  lb.top = std::clamp(lb.top, 0, std::max(0, Count(lb) - page));
  if (!lb.scrollBar) return;
  UINT mask = SIF_RANGE | SIF_PAGE | SIF_POS | ((Style(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  // The range ends at the last row, not at the last valid `top`: the scroll bar subtracts the page
  // itself, so 20 rows and a page of 6 give 19 - 6 + 1 = 14, the same limit as above.
  SCROLLINFO info{sizeof info, mask, 0, std::max(0, Count(lb) - 1), static_cast<UINT>(page), lb.top, 0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// Accepts any value, as UpdateScrollBar clamps it; callers can pass `top - 1` or the row count
// unchecked. The comparison comes after the clamping, so scrolling against either end repaints
// nothing.
void SetTop(HWND hwnd, ListBox& lb, int top) {
  int old = lb.top;
  lb.top = top;
  UpdateScrollBar(hwnd, lb);
  if (lb.top != old) InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as needed: with `top` 0 and a page of 6, row 8 sets `top` to 3 and becomes the
// last whole row shown.
void EnsureVisible(HWND hwnd, ListBox& lb, int i) {
  if (!Valid(lb, i)) return;
  int page = PerPage(hwnd, lb);
  if (i < lb.top) {
    SetTop(hwnd, lb, i);
  } else if (i >= lb.top + page) {
    SetTop(hwnd, lb, i - page + 1);
  }
}

// In client coordinates, so rows above `top` get negative ones. With `top` 3 and a height of 16,
// row 5 spans 32 to 48.
RECT ItemRect(HWND hwnd, const ListBox& lb, int i) {
  RECT client;
  GetClientRect(hwnd, &client);
  int top = (i - lb.top) * lb.itemHeight;
  return RECT{0, top, client.right, top + lb.itemHeight};
}

void InvalidateItem(HWND hwnd, const ListBox& lb, int i) {
  // Makes -1 and stale indices harmless, so callers can pass the caret or the current row without
  // testing it.
  if (!Valid(lb, i)) return;
  RECT r = ItemRect(hwnd, lb, i);
  InvalidateRect(hwnd, &r, TRUE);
}

// Ignores case for ASCII letters only; other characters compare by their code unit. When one text
// is the start of the other, the shorter sorts first.
int Compare(const std::u16string& a, const std::u16string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i] < 0x80 ? static_cast<char16_t>(std::tolower(a[i])) : a[i];
    char16_t y = b[i] < 0x80 ? static_cast<char16_t>(std::tolower(b[i])) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// `at` must lie from 0 to the row count; a sorted insert works out its own. The sorted place is
// before the first greater text, so equal texts keep their order of arrival: "b" put into a, b, c
// goes to index 2. Boxes without strings have nothing to sort by and use `at` as given.
int Insert(HWND hwnd, ListBox& lb, int at, LPARAM lParam, bool sorted) {
  Entry entry;
  if (HasStrings(hwnd)) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    entry.text = text ? std::u16string(text) : std::u16string();
  } else {
    entry.data = static_cast<ULONG_PTR>(lParam);
  }
  if (sorted && HasStrings(hwnd)) {
    at = 0;
    while (at < Count(lb) && Compare(lb.items[static_cast<size_t>(at)].text, entry.text) <= 0) ++at;
  }
  lb.items.insert(lb.items.begin() + at, std::move(entry));
  for (int* index : {&lb.caret, &lb.anchor, &lb.current}) {
    // Entries from `at` on have moved down by one, and the indices follow them; -1 is never at or
    // above `at`, so none stays none.
    if (*index >= at) ++*index;
  }
  UpdateScrollBar(hwnd, lb);
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

// Returns the number of rows left. An index on the deleted row becomes -1 rather than passing to
// its neighbour; those behind it drop by one.
int Delete(HWND hwnd, ListBox& lb, int at) {
  if (!Valid(lb, at)) return LB_ERR;
  lb.items.erase(lb.items.begin() + at);
  for (int* index : {&lb.caret, &lb.anchor, &lb.current}) {
    if (*index == at) {
      *index = -1;
    } else if (*index > at) {
      --*index;
    }
  }
  UpdateScrollBar(hwnd, lb);
  InvalidateRect(hwnd, nullptr, TRUE);
  return Count(lb);
}

// Starting at 3 of 5 rows, the order is 4, 0, 1, 2, 3, so the start row is tried last. A start of
// -1 or out of range begins at row 0. Without `exact`, an empty text matches the first row tried.
// Boxes without strings compare the stored values and ignore `exact`.
int Find(HWND hwnd, const ListBox& lb, int start, LPCWSTR text, bool exact) {
  int count = Count(lb);
  if (start < -1 || start >= count) start = -1;
  bool strings = HasStrings(hwnd);
  std::u16string wanted = strings && text ? std::u16string(text) : std::u16string();
  // From the row after `start` to the end, then from the top round to `start`.
  for (int n = 1; n <= count; ++n) {
    int i = (start + n) % count;
    const Entry& e = lb.items[static_cast<size_t>(i)];
    bool hit = !strings ? e.data == reinterpret_cast<ULONG_PTR>(text)
               : exact  ? Compare(e.text, wanted) == 0
                        : e.text.size() >= wanted.size() && Compare(e.text.substr(0, wanted.size()), wanted) == 0;
    if (hit) return i;
  }
  return LB_ERR;
}

// Both the old and the new row are marked, since the focus frame leaves one and appears on the
// other.
void SetCaret(HWND hwnd, ListBox& lb, int i) {
  if (lb.caret == i) return;
  InvalidateItem(hwnd, lb, lb.caret);
  lb.caret = i;
  InvalidateItem(hwnd, lb, lb.caret);
}

// Single selection: makes `i` the selection (-1 for none). True when it changed.
bool SelectOne(HWND hwnd, ListBox& lb, int i) {
  if (!Valid(lb, i)) i = -1;
  // Clearing the selection leaves the caret where it is. This precedes the early return, so the
  // caret moves even if the row was already selected.
  SetCaret(hwnd, lb, i < 0 ? lb.caret : i);
  if (lb.current == i) return false;
  if (Valid(lb, lb.current)) lb.items[static_cast<size_t>(lb.current)].selected = false;
  InvalidateItem(hwnd, lb, lb.current);
  lb.current = i;
  if (Valid(lb, i)) lb.items[static_cast<size_t>(i)].selected = true;
  InvalidateItem(hwnd, lb, i);
  return true;
}

// `i` must be valid, as it is not checked here. The result says whether the flag changed, which is
// how UserSelect knows if there is anything to report.
bool SetSelected(HWND hwnd, ListBox& lb, int i, bool on) {
  Entry& e = lb.items[static_cast<size_t>(i)];
  if (e.selected == on) return false;
  e.selected = on;
  InvalidateItem(hwnd, lb, i);
  return true;
}

// Extended selection: only the rows from the anchor to `i` selected.
bool SelectRange(HWND hwnd, ListBox& lb, int i) {
  // Without an anchor the range is `i` alone. The anchor may lie on either side: anchor 5 and row
  // 2 select rows 2 to 5.
  int low = std::min(lb.anchor < 0 ? i : lb.anchor, i);
  int high = std::max(lb.anchor < 0 ? i : lb.anchor, i);
  bool changed = false;
  // SetSelected stands before the `||` on purpose: the other way round, the first change would
  // short-circuit the call for all later rows.
  for (int k = 0; k < Count(lb); ++k) changed = SetSelected(hwnd, lb, k, k >= low && k <= high) || changed;
  return changed;
}

// What a key or a click on row `i` does to the selection.
void UserSelect(HWND hwnd, ListBox& lb, int i, bool shift, bool control, bool fromMouse) {
  if (!Valid(lb, i)) return;
  DWORD style = Style(hwnd);
  bool changed = false;
  if (style & LBS_EXTENDEDSEL) {
    if (shift) {
      // The anchor is not moved, so further Shift moves stretch or shrink the range around the
      // same row.
      changed = SelectRange(hwnd, lb, i);
    } else if (control && fromMouse) {
      changed = SetSelected(hwnd, lb, i, !lb.items[static_cast<size_t>(i)].selected);
      lb.anchor = i;
    } else if (control) {
      // Ctrl with a key moves the caret only.
    } else {
      // Set before SelectRange, so that the range is this one row and all others are cleared.
      lb.anchor = i;
      changed = SelectRange(hwnd, lb, i);
    }
    SetCaret(hwnd, lb, i);
  } else if (style & LBS_MULTIPLESEL) {
    // Keys move the caret; a click (or the space bar) toggles.
    if (fromMouse) changed = SetSelected(hwnd, lb, i, !lb.items[static_cast<size_t>(i)].selected);
    SetCaret(hwnd, lb, i);
  } else {
    changed = SelectOne(hwnd, lb, i);
  }
  EnsureVisible(hwnd, lb, i);
  // Comes last because the parent's handler may change or destroy the box; nothing after it here
  // uses `lb`.
  if (changed) NotifySel(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, HDC dc) {
  ListBox* lb = State(hwnd);
  if (!lb) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(lb->font));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush = ParentColors(hwnd, WM_CTLCOLORLISTBOX, dc, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  // Read back from the device context, because the parent may have set its own text colour while
  // answering for the brush.
  COLORREF text = GetTextColor(dc);
  FillRect(dc, &client, brush);
  SetBkMode(dc, TRANSPARENT);
  bool owner = OwnerDraw(hwnd);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  for (int i = lb->top; i < Count(*lb); ++i) {
    RECT row = ItemRect(hwnd, *lb, i);
    // Rows run downwards, so the first one below the client area ends the drawing; a row cut off
    // at the bottom is still drawn.
    if (row.top >= client.bottom) break;
    const Entry& e = lb->items[static_cast<size_t>(i)];
    bool focusRow = lb->focused && i == lb->caret;
    if (owner) {
      DRAWITEMSTRUCT draw{};
      draw.CtlType = ODT_LISTBOX;
      draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      draw.itemID = static_cast<UINT>(i);
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = (e.selected ? ODS_SELECTED : 0) | (focusRow ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      draw.hwndItem = hwnd;
      draw.hDC = dc;
      draw.rcItem = row;
      draw.itemData = e.data;
      // Whatever the parent selects or sets while drawing its row is undone by RestoreDC and
      // cannot affect the next one.
      int saved = SaveDC(dc);
      if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      RestoreDC(dc, saved);
      if (!State(hwnd) || !Valid(*lb, i)) break;
      continue;
    }
    if (e.selected) FillSolid(dc, row, GetSysColor(COLOR_HIGHLIGHT));
    // Disabled wins over selected, so a selected row of a disabled box has the highlight behind
    // grey text.
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : e.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT box = row;
    box.left += 2;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((Style(hwnd) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
    DrawText(dc, e.text.c_str(), static_cast<int>(e.text.size()), &box, format);
    if (focusRow) FrameSolid(dc, row, GetSysColor(COLOR_WINDOWTEXT));
  }
  // With no row to carry the focus frame, it is drawn where the first row would be.
  if (lb->focused && Count(*lb) == 0) {
    FrameSolid(dc, RECT{0, 0, client.right, lb->itemHeight}, GetSysColor(COLOR_WINDOWTEXT));
  }
  SelectObject(dc, oldFont);
}

// The font's line height is worked out first, so that the parent of an owner-drawn box finds it as
// the default in WM_MEASUREITEM; an answer of 0 is ignored. One height serves all rows.
void ComputeItemHeight(HWND hwnd, ListBox& lb) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(lb.font));
  lb.itemHeight = LineHeight(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  if (OwnerDraw(hwnd)) {
    MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0,
                              0,           static_cast<UINT>(lb.itemHeight),      0};
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    if (measure.itemHeight > 0) lb.itemHeight = static_cast<int>(measure.itemHeight);
  }
  lb.itemHeight = std::clamp(lb.itemHeight, 1, 255);
}

// Without LBS_NOINTEGRALHEIGHT a box shows whole rows only: it shrinks to a multiple of the row.
void FitIntegralHeight(HWND hwnd, const ListBox& lb) {
  if (Style(hwnd) & LBS_NOINTEGRALHEIGHT) return;
  RECT client;
  RECT window;
  GetClientRect(hwnd, &client);
  GetWindowRect(hwnd, &window);
  // With a client height of 100 and rows of 16 the window loses 4 pixels and shows 6 whole rows.
  // Taking the excess off the window's height leaves its borders as they are. A box lower than one
  // row is left alone, as it would shrink to nothing.
  int extra = client.bottom % lb.itemHeight;
  if (extra == 0 || client.bottom < lb.itemHeight) return;
  SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnKey(HWND hwnd, ListBox& lb, WPARAM key) {
  int count = Count(lb);
  if (count == 0) return;
  // Multiple-selection boxes move from the caret. A single-selection box moves from its selection,
  // or from the caret when nothing is selected.
  int from = MultiSel(hwnd) ? lb.caret : (lb.current >= 0 ? lb.current : lb.caret);
  int page = PerPage(hwnd, lb);
  int target;
  switch (key) {
    case VK_UP:
    case VK_LEFT: target = from < 0 ? 0 : from - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = from < 0 ? 0 : from + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // A page key moves one row less than a page, so one row of the old view stays in sight: with 6
    // rows, Page Down from row 10 goes to 15.
    case VK_PRIOR: target = from < 0 ? 0 : from - (page - 1); break;
    case VK_NEXT: target = from < 0 ? 0 : from + (page - 1); break;
    case VK_SPACE:
      // Passed on as a mouse click, because in UserSelect only a click toggles the row in this
      // style.
      if ((Style(hwnd) & LBS_MULTIPLESEL) && Valid(lb, lb.caret)) UserSelect(hwnd, lb, lb.caret, false, false, true);
      return;
    default: return;
  }
  // Catches steps past either end, such as Up on row 0 giving -1.
  target = std::clamp(target, 0, count - 1);
  UserSelect(hwnd, lb, target, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, false);
}

// Type-ahead: the next row whose text starts with the character.
void OnChar(HWND hwnd, ListBox& lb, WPARAM ch) {
  // Keys like Enter, Tab and Backspace also arrive as characters, below 0x20, and are not searched
  // for.
  if (ch < 0x20 || !HasStrings(hwnd) || lb.items.empty()) return;
  char16_t text[2] = {static_cast<char16_t>(ch), 0};
  int from = MultiSel(hwnd) ? lb.caret : lb.current;
  // Find begins after `from`, so typing the same letter again walks through the rows that start
  // with it and wraps round.
  int found = Find(hwnd, lb, from, text, false);
  if (found >= 0) UserSelect(hwnd, lb, found, false, false, false);
}

int ItemFromPoint(HWND hwnd, const ListBox& lb, POINT at, bool& outside) {
  RECT client;
  GetClientRect(hwnd, &client);
  outside = at.x < 0 || at.x >= client.right || at.y < 0 || at.y >= client.bottom;
  // A point above the box needs its own case, because division rounds towards zero: -5 / 16 is 0
  // and would count as the top row.
  int i = lb.top + (at.y < 0 ? -1 : at.y / lb.itemHeight);
  // Below the last row the answer is the last row, flagged as outside; an empty box gives 0 and
  // outside. Callers must therefore look at the flag before using the row.
  if (i >= Count(lb)) {
    outside = true;
    i = std::max(0, Count(lb) - 1);
  }
  return std::max(0, i);
}

// The new positions are not checked here since SetTop clamps them; SB_BOTTOM simply passes the row
// count and ends on the last page.
void OnScroll(HWND hwnd, ListBox& lb, WORD code) {
  int page = PerPage(hwnd, lb);
  switch (code) {
    case SB_LINEUP: SetTop(hwnd, lb, lb.top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, lb, lb.top + 1); break;
    case SB_PAGEUP: SetTop(hwnd, lb, lb.top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, lb, lb.top + page); break;
    case SB_TOP: SetTop(hwnd, lb, 0); break;
    case SB_BOTTOM: SetTop(hwnd, lb, Count(lb)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The position is asked for in full, as the scroll message itself carries only 16 bits of
      // it.
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(hwnd, SB_VERT, &info);
      SetTop(hwnd, lb, info.nTrackPos);
      break;
    }
    default: break;
  }
}

LRESULT Handle(HWND hwnd, ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (message) {
    case LB_ADDSTRING: return Insert(hwnd, lb, Count(lb), lParam, (Style(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // -1 appends. Unlike LB_ADDSTRING, this message never sorts, even in a box with LBS_SORT.
      if (index == -1) index = Count(lb);
      if (index < 0 || index > Count(lb)) return LB_ERR;
      return Insert(hwnd, lb, index, lParam, false);
    case LB_DELETESTRING: return Delete(hwnd, lb, index);
    case LB_RESETCONTENT:
      lb.items.clear();
      lb.top = 0;
      lb.caret = lb.anchor = lb.current = -1;
      UpdateScrollBar(hwnd, lb);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return Count(lb);
    case LB_SETCURSEL:
      if (MultiSel(hwnd)) return LB_ERR;
      SelectOne(hwnd, lb, index);
      // Tested after SelectOne, so -1 or any other invalid index clears the selection and still
      // returns LB_ERR.
      if (!Valid(lb, index)) return LB_ERR;
      EnsureVisible(hwnd, lb, index);
      return index;
    case LB_GETCURSEL:
      if (MultiSel(hwnd)) return lb.caret;
      return Valid(lb, lb.current) ? lb.current : LB_ERR;
    case LB_GETTEXT: {
      if (!Valid(lb, index)) return LB_ERR;
      const Entry& e = lb.items[wParam];
      if (!HasStrings(hwnd)) {
        if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = e.data;
        return sizeof(ULONG_PTR);
      }
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out) return LB_ERR;
      // The caller's buffer must have room for the text and the closing zero, one more than
      // LB_GETTEXTLEN reports.
      std::copy(e.text.begin(), e.text.end(), out);
      out[e.text.size()] = 0;
      return static_cast<LRESULT>(e.text.size());
    }
    case LB_GETTEXTLEN:
      if (!Valid(lb, index)) return LB_ERR;
      return HasStrings(hwnd) ? static_cast<LRESULT>(lb.items[wParam].text.size()) : sizeof(ULONG_PTR);
    case LB_SETITEMDATA:
      if (!Valid(lb, index)) return LB_ERR;
      lb.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_GETITEMDATA: return Valid(lb, index) ? static_cast<LRESULT>(lb.items[wParam].data) : LB_ERR;
    case LB_FINDSTRING: return Find(hwnd, lb, index, reinterpret_cast<LPCWSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return Find(hwnd, lb, index, reinterpret_cast<LPCWSTR>(lParam), true);
    case LB_SELECTSTRING: {
      if (MultiSel(hwnd)) return LB_ERR;
      int found = Find(hwnd, lb, index, reinterpret_cast<LPCWSTR>(lParam), false);
      if (found < 0) return LB_ERR;
      SelectOne(hwnd, lb, found);
      EnsureVisible(hwnd, lb, found);
      return found;
    }
    case LB_SETSEL: {
      if (!MultiSel(hwnd)) return LB_ERR;
      int at = static_cast<int>(lParam);
      // Here the row is in `lParam` and the new state in `wParam`; row -1 means all rows. Only
      // selecting a single row moves the caret.
      if (at == -1) {
        for (int i = 0; i < Count(lb); ++i) SetSelected(hwnd, lb, i, wParam != 0);
        return 0;
      }
      if (!Valid(lb, at)) return LB_ERR;
      SetSelected(hwnd, lb, at, wParam != 0);
      if (wParam) SetCaret(hwnd, lb, at);
      return 0;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!MultiSel(hwnd)) return LB_ERR;
      // LB_SELITEMRANGE packs both rows into the 16-bit halves of `lParam`. The EX form gives them
      // in full and its order decides the state: 2 to 5 selects those rows, 5 to 2 clears them.
      int first = message == LB_SELITEMRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
      int last = message == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
      bool on = message == LB_SELITEMRANGE ? wParam != 0 : first <= last;
      for (int i = std::min(first, last); i <= std::max(first, last) && i < Count(lb); ++i) {
        if (i >= 0) SetSelected(hwnd, lb, i, on);
      }
      return 0;
    }
    case LB_GETSEL: return Valid(lb, index) ? (lb.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
      if (!MultiSel(hwnd)) return LB_ERR;
      return std::count_if(lb.items.begin(), lb.items.end(), [](const Entry& e) { return e.selected; });
    case LB_GETSELITEMS: {
      if (!MultiSel(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // `wParam` is the capacity of the caller's array; the loop stops when it is full and returns
      // how many indices were written.
      for (int i = 0; i < Count(lb) && n < index; ++i) {
        if (lb.items[static_cast<size_t>(i)].selected && out) out[n++] = i;
      }
      return n;
    }
    case LB_SETTOPINDEX:
      // Row 0 is accepted in an empty box. SetTop may stop short of the row asked for: with 20
      // rows and a page of 6, 18 becomes 14.
      if (!Valid(lb, index) && !(index == 0 && lb.items.empty())) return LB_ERR;
      SetTop(hwnd, lb, index);
      return 0;
    case LB_GETTOPINDEX: return lb.top;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || (!Valid(lb, index) && !(index == 0 && lb.items.empty()))) return LB_ERR;
      *rect = ItemRect(hwnd, lb, index);
      return 1;
    }
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      lb.itemHeight = LOWORD(lParam);
      UpdateScrollBar(hwnd, lb);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETITEMHEIGHT: return lb.itemHeight;
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      int i = ItemFromPoint(hwnd, lb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
      // The low word is the nearest row and the high word is 1 if the point lies outside the rows
      // or the client area.
      return MAKELRESULT(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_SETCARETINDEX:
      if (!Valid(lb, index)) return LB_ERR;
      SetCaret(hwnd, lb, index);
      EnsureVisible(hwnd, lb, index);
      return 0;
    case LB_GETCARETINDEX: return lb.caret;
    case LB_SETANCHORINDEX:
      if (!Valid(lb, index)) return LB_ERR;
      lb.anchor = index;
      return 0;
    case LB_GETANCHORINDEX: return lb.anchor;
    case LB_SETTABSTOPS: return TRUE;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListBox* lb = State(hwnd);
  if (message == WM_NCCREATE) {
    auto* state = new ListBox;
    state->scrollBar = (reinterpret_cast<const CREATESTRUCT*>(lParam)->style & WS_VSCROLL) != 0;
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(state));
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get the
  // default handling.
  if (!lb) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      // The order matters: fitting the window needs the row height, and the scroll bar needs both
      // the row height and the final window size.
      ComputeItemHeight(hwnd, *lb);
      FitIntegralHeight(hwnd, *lb);
      UpdateScrollBar(hwnd, *lb);
      return 0;
    case WM_NCDESTROY:
      // The slot is cleared before the state is freed, so a later message finds null and not a
      // dangling pointer.
      SetWindowLongPtr(hwnd, 0, 0);
      delete lb;
      return 0;
    case WM_SIZE:
      UpdateScrollBar(hwnd, *lb);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      lb->font = reinterpret_cast<HFONT>(wParam);
      ComputeItemHeight(hwnd, *lb);
      UpdateScrollBar(hwnd, *lb);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lb->font);
    // Paint fills the whole client area itself, so erasing it first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: PaintWith(hwnd, message, wParam, &Paint); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Inside a dialog this brings the arrow keys and characters here instead of letting the dialog
    // use them for navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      lb->focused = true;
      InvalidateItem(hwnd, *lb, lb->caret < 0 ? 0 : lb->caret);
      // InvalidateItem does nothing without rows, yet Paint has a focus frame to draw in an empty
      // box.
      if (lb->items.empty()) InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lb->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: OnKey(hwnd, *lb, wParam); return 0;
    case WM_CHAR: OnChar(hwnd, *lb, wParam); return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Taking the focus notifies the parent, whose handler may have destroyed the box or emptied
      // it, so the state is looked up again before `lb` is used.
      if (!State(hwnd) || lb->items.empty()) return 0;
      bool outside = false;
      int i = ItemFromPoint(hwnd, *lb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
      if (!outside) UserSelect(hwnd, *lb, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      bool outside = false;
      ItemFromPoint(hwnd, *lb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
      // The first click of the pair has already selected the row, so only the notice is sent. The
      // CS_DBLCLKS class style is what makes this message arrive.
      if (!outside && !lb->items.empty()) NotifySel(hwnd, LBN_DBLCLK);
      return 0;
    }
    // One wheel notch away from the user is a delta of 120 and moves the view up by 3 rows; SetTop
    // stops it at the ends.
    case WM_MOUSEWHEEL: SetTop(hwnd, *lb, lb->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3); return 0;
    case WM_VSCROLL: OnScroll(hwnd, *lb, LOWORD(wParam)); return 0;
    default: return Handle(hwnd, *lb, message, wParam, lParam);
  }
}

void RegisterListBox() { RegisterControlClass(u"LISTBOX", &ListBoxProc, CS_DBLCLKS); }

// Nothing refers to this object by name; it exists so that its constructor receives
// RegisterListBox during static initialisation.
const platform::SystemClassRegistrar g_listBox(&RegisterListBox);

}  // namespace
