// The list view ("SysListView32") in report view: columns, items with sub-items, an image per
// row from the small image list, selection and focus states with their notifications, keyboard
// and mouse navigation, scrolling row by row, drawn by itself or by its owner
// (LVS_OWNERDRAWFIXED). The header row is drawn by the list itself. The other views draw as
// the report view does.
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Controls/ListControlSupport.h"
#include "Platform/Controls/SystemClasses.h"

namespace {

using namespace platform::controls;

// Runs a list control as one window procedure over a per-window ListView, created in WM_NCCREATE
// and deleted in WM_NCDESTROY. Input and LVM_ messages change its items, columns and scroll
// position through helpers that notify the parent, invalidate what changed and keep the scroll bar
// in step; Paint later draws from that state. Layout and hit testing both derive from top,
// rowHeight, the header height and the column widths. Notifications are synchronous, so the parent
// can change the list in the middle of an operation, and indices are tested again afterwards.
constexpr int kLabelMargin = 4;
constexpr int kDefaultColumn = 60;

// The position of a column in ListView::columns is also the sub-item number of the texts shown
// under it.
struct Column {
  std::u16string text;
  int width = kDefaultColumn;
  int fmt = LVCFMT_LEFT;
  int image = -1;
};

struct Item {
  // May be shorter than the column list; readers treat a missing entry as empty text. At least one
  // entry is kept, because sorted insertion and searching read texts[0] unchecked.
  std::vector<std::u16string> texts;  // by sub-item
  int image = 0;
  LPARAM param = 0;
  // LVIS_* bits. Selection and focus are recorded here and nowhere else, so both are found by
  // scanning the items and travel with an item when the list is sorted.
  UINT state = 0;
  int indent = 0;
};

// Everything one list window knows, reached through the pointer in its extra window bytes. The
// image lists are destroyed with the window unless LVS_SHAREIMAGELISTS is set; the font is only
// borrowed.
struct ListView {
  std::vector<Column> columns;
  std::vector<Item> items;
  HIMAGELIST normalImages = nullptr;
  HIMAGELIST smallImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  DWORD exStyle = 0;
  COLORREF background = CLR_DEFAULT;
  COLORREF text = CLR_DEFAULT;
  COLORREF textBackground = CLR_DEFAULT;
  HFONT font = nullptr;
  // Index of the first row shown below the header; UpdateScrollBar clamps it after the item count,
  // window size or row height changes.
  int top = 0;
  int mark = -1;  // selection mark: the anchor of a Shift range
  bool focused = false;
  // In pixels and at least 1, since PerPage, HitTest and LVM_SCROLL divide by it.
  int rowHeight = 16;
  HWND header = nullptr;
};

// Comes back null once WM_NCDESTROY has cleared the pointer. Input code tests it after calling out
// to the parent, because a `ListView&` taken earlier is dead by then.
ListView* State(HWND hwnd) { return StateOf<ListView>(hwnd); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
int Count(const ListView& lv) { return static_cast<int>(lv.items.size()); }
bool ValidItem(const ListView& lv, int i) { return i >= 0 && i < Count(lv); }

COLORREF BackgroundColor(const ListView& lv) {
  return lv.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : lv.background;
}
COLORREF TextColor(const ListView& lv) { return lv.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : lv.text; }

// A memory DC with the list's font, for measuring.
struct MeasureDC {
  HDC dc;
  HGDIOBJ old;
  explicit MeasureDC(const ListView& lv)
      : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, ControlFont(lv.font))) {}
  ~MeasureDC() {
    // The previous font goes back first, so the list's font is no longer selected when the DC is
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
};

int TextWidth(const ListView& lv, const std::u16string& text) {
  MeasureDC m(lv);
  SIZE size{};
  GetTextExtentPoint32(m.dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Zero under LVS_NOCOLUMNHEADER, which moves the first row up to y 0 for drawing and hit testing
// alike. Otherwise one text line plus 4 pixels, so a 16 pixel line gives a 20 pixel header.
int HeaderHeight(HWND hwnd, const ListView& lv) {
  if (Style(hwnd) & LVS_NOCOLUMNHEADER) return 0;
  MeasureDC m(lv);
  return LineHeight(m.dc) + 4;
}

int ImageWidth(HIMAGELIST list) {
  int cx = 0;
  int cy = 0;
  return ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
}

// Takes the larger of the text line plus 2 and the small icon plus 1: a 16 pixel line gives 18,
// and 32 pixel icons raise that to 33. It has to run again after a change of font, image list or
// style, followed by UpdateScrollBar, because the page size depends on the result.
void ComputeRowHeight(HWND hwnd, ListView& lv) {
  MeasureDC m(lv);
  int height = LineHeight(m.dc) + 2;
  int cx = 0;
  int cy = 0;
  if (ImageList_GetIconSize(lv.smallImages, &cx, &cy)) height = std::max(height, cy + 1);
  if (Style(hwnd) & LVS_OWNERDRAWFIXED) {
    // The owner may ask for another height, as for owner-drawn list boxes.
    MEASUREITEMSTRUCT measure{ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(height), 0};
    if (HWND parent = GetParent(hwnd)) {
      SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    }
    if (measure.itemHeight > 0) height = static_cast<int>(measure.itemHeight);
  }
  lv.rowHeight = std::max(1, height);
}

// Counts whole rows only: a client height of 205, a header of 20 and rows of 18 give 185 / 18 =
// 10. The result is 0 when the header fills the window, so code that moves by pages raises it to
// 1.
int PerPage(HWND hwnd, const ListView& lv) {
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(0, (client.bottom - HeaderHeight(hwnd, lv)) / lv.rowHeight);
}

// Adds up the widths before the column: widths 60, 40 and 80 put column 2 at x 100. Passing the
// column count gives the right edge of the last one, which TotalWidth and the callers asking for c
// + 1 rely on.
int ColumnLeft(const ListView& lv, int column) {
  int x = 0;
  for (int c = 0; c < column && c < static_cast<int>(lv.columns.size()); ++c)
    x += lv.columns[static_cast<size_t>(c)].width;
  return x;
}

int TotalWidth(const ListView& lv) { return ColumnLeft(lv, static_cast<int>(lv.columns.size())); }

int RowTop(HWND hwnd, const ListView& lv, int item) { return HeaderHeight(hwnd, lv) + (item - lv.top) * lv.rowHeight; }

// The rectangle of a row's part (LVIR_*), in client coordinates.
RECT ItemRect(HWND hwnd, const ListView& lv, int item, int code) {
  int top = RowTop(hwnd, lv, item);
  int bottom = top + lv.rowHeight;
  int firstRight = lv.columns.empty() ? 0 : lv.columns.front().width;
  // A first column narrower than the icon cuts the icon area down, so icon and label together do
  // not reach into column 1.
  int iconRight = std::min(firstRight, ImageWidth(lv.smallImages));
  switch (code) {
    case LVIR_ICON: return RECT{0, top, iconRight, bottom};
    case LVIR_LABEL: return RECT{iconRight, top, std::max(iconRight, firstRight), bottom};
    case LVIR_SELECTBOUNDS:
      return RECT{0, top, (lv.exStyle & LVS_EX_FULLROWSELECT) ? TotalWidth(lv) : firstRight, bottom};
    default: return RECT{0, top, TotalWidth(lv), bottom};
  }
}

// Only the first column has an icon, so `code` matters for sub-item 0 alone; the others return
// their whole cell. Any other `sub` must name an existing column, because its width is read
// without a check.
RECT SubItemRect(HWND hwnd, const ListView& lv, int item, int sub, int code) {
  if (sub == 0) return ItemRect(hwnd, lv, item, code == LVIR_BOUNDS ? LVIR_BOUNDS : code);
  int top = RowTop(hwnd, lv, item);
  int left = ColumnLeft(lv, sub);
  return RECT{left, top, left + lv.columns[static_cast<size_t>(sub)].width, top + lv.rowHeight};
}

void InvalidateItem(HWND hwnd, const ListView& lv, int item) {
  if (!ValidItem(lv, item)) return;
  RECT client;
  GetClientRect(hwnd, &client);
  RECT row = ItemRect(hwnd, lv, item, LVIR_BOUNDS);
  row.left = 0;
  row.right = client.right;
  InvalidateRect(hwnd, &row, TRUE);
}

// Clamps top, then passes range, page and position to the vertical bar. The largest top still
// leaves a full page: 100 items at 10 per page give 90. The clamp comes before the LVS_NOSCROLL
// test because a list without a bar still scrolls by keys and wheel.
void UpdateScrollBar(HWND hwnd, ListView& lv) {
  int page = PerPage(hwnd, lv);
  int maxTop = std::max(0, Count(lv) - std::max(1, page));
  lv.top = std::clamp(lv.top, 0, maxTop);
  if (Style(hwnd) & LVS_NOSCROLL) return;
  SCROLLINFO info{sizeof info,
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(lv) - 1),
                  static_cast<UINT>(std::max(0, page)),
                  lv.top,
                  0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

// Wheel, scroll bar and EnsureVisible move the list through here. Clamping comes before the
// comparison, so scrolling past either end causes no repaint.
void ScrollTo(HWND hwnd, ListView& lv, int top) {
  int page = PerPage(hwnd, lv);
  int maxTop = std::max(0, Count(lv) - std::max(1, page));
  top = std::clamp(top, 0, maxTop);
  if (top == lv.top) return;
  lv.top = top;
  UpdateScrollBar(hwnd, lv);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as possible: a row above the view becomes the first, a row below it the last.
// With top 0 and a page of 10, item 15 moves top to 6, showing rows 6 to 15. The result is false
// only for an invalid index.
bool EnsureVisible(HWND hwnd, ListView& lv, int item, bool partialOk) {
  if (!ValidItem(lv, item)) return false;
  int page = std::max(1, PerPage(hwnd, lv));
  if (item < lv.top) {
    ScrollTo(hwnd, lv, item);
  } else if (item >= lv.top + page) {
    if (partialOk && item == lv.top + page) {
      RECT client;
      GetClientRect(hwnd, &client);
      if (RowTop(hwnd, lv, item) < client.bottom) return true;
    }
    ScrollTo(hwnd, lv, item - page + 1);
  }
  return true;
}

// Hands back the parent's answer, which matters for two codes: nonzero refuses the change for
// LVN_ITEMCHANGING and suppresses the notices per item for LVN_DELETEALLITEMS. Callers ignore it
// for the others.
LRESULT SendListNotify(HWND hwnd, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed,
                       LPARAM param, POINT at = {0, 0}) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = at;
  nm.lParam = param;
  return NotifyParent(hwnd, code, &nm.hdr);
}

void SendActivate(HWND hwnd, UINT code, int item, int sub, POINT at) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.ptAction = at;
  if (GetKeyState(VK_SHIFT) < 0) nm.uKeyFlags |= LVKF_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) nm.uKeyFlags |= LVKF_CONTROL;
  if (GetKeyState(VK_MENU) < 0) nm.uKeyFlags |= LVKF_ALT;
  NotifyParent(hwnd, code, &nm.hdr);
}

// Changes the state bits of `mask` of one item to those of `state`, asking the parent first.
bool ChangeState(HWND hwnd, ListView& lv, int item, UINT state, UINT mask) {
  // `it` is used only up to the first notification. The parent may insert or delete items in its
  // handler, which can move the vector's storage, so later lines index lv.items again.
  Item& it = lv.items[static_cast<size_t>(item)];
  UINT old = it.state;
  // Bits outside `mask` keep their value: a focused and selected item (3) with mask LVIS_SELECTED
  // (2) and state 0 becomes 1, still focused.
  UINT next = (old & ~mask) | (state & mask);
  if (next == old) return true;
  if (SendListNotify(hwnd, LVN_ITEMCHANGING, item, 0, next, old, LVIF_STATE, it.param)) return false;
  if (!ValidItem(lv, item)) return false;  // the parent deleted it meanwhile
  lv.items[static_cast<size_t>(item)].state = next;
  InvalidateItem(hwnd, lv, item);
  SendListNotify(hwnd, LVN_ITEMCHANGED, item, 0, next, old, LVIF_STATE, lv.items[static_cast<size_t>(item)].param);
  return true;
}

// LVM_SETITEMSTATE: one focused item at most, one selected item at most with LVS_SINGLESEL.
bool SetState(HWND hwnd, ListView& lv, int item, UINT state, UINT mask) {
  if (item == -1) {
    bool all = true;
    for (int i = 0; i < Count(lv); ++i) {
      UINT m = mask;
      // Focus goes to one item at most, so "all" cannot take it.
      if (state & LVIS_FOCUSED) m &= ~UINT{LVIS_FOCUSED};
      if ((state & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) m &= ~UINT{LVIS_SELECTED};
      // ChangeState stands before `all` so that && cannot skip it: one refusal makes the result
      // false, but the remaining items are still changed.
      all = ChangeState(hwnd, lv, i, state, m) && all;
    }
    return all;
  }
  if (!ValidItem(lv, item)) return false;
  // The focus is taken from other items before this one gets it, so the parent hears of the loss
  // before the gain. The selection follows the same order under LVS_SINGLESEL.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    for (int i = 0; i < Count(lv); ++i) {
      if (i != item && (lv.items[static_cast<size_t>(i)].state & LVIS_FOCUSED))
        ChangeState(hwnd, lv, i, 0, LVIS_FOCUSED);
    }
  }
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) {
    for (int i = 0; i < Count(lv); ++i) {
      if (i != item && (lv.items[static_cast<size_t>(i)].state & LVIS_SELECTED))
        ChangeState(hwnd, lv, i, 0, LVIS_SELECTED);
    }
  }
  // The loops above notified the parent, which may have deleted items, and ChangeState indexes
  // without a check.
  if (!ValidItem(lv, item)) return false;
  return ChangeState(hwnd, lv, item, state, mask);
}

int FocusedItem(const ListView& lv) {
  for (int i = 0; i < Count(lv); ++i) {
    if (lv.items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  }
  return -1;
}

// What a click or a navigation key does: focus `item`; select it alone, or extend or toggle.
void SelectByUser(HWND hwnd, ListView& lv, int item, bool extend, bool toggle) {
  bool single = (Style(hwnd) & LVS_SINGLESEL) != 0;
  if (single) extend = toggle = false;
  if (toggle) {
    UINT selected = lv.items[static_cast<size_t>(item)].state & LVIS_SELECTED;
    // The focus goes to the item either way, while the selected bit is flipped. Having
    // LVIS_SELECTED in the mask is what lets a selected item lose it.
    SetState(hwnd, lv, item, LVIS_FOCUSED | (selected ? 0 : LVIS_SELECTED), LVIS_FOCUSED | LVIS_SELECTED);
    lv.mark = item;
    return;
  }
  // A Shift range runs from the mark to `item` in either direction. With the mark at 3, extending
  // to 6 selects 3 to 6; extending to 1 next leaves 1 to 3, since the mark stays put and the first
  // loop clears 4 to 6. Without a valid mark the range is `item` alone.
  int from = extend && ValidItem(lv, lv.mark) ? lv.mark : item;
  int low = std::min(from, item);
  int high = std::max(from, item);
  for (int i = 0; i < Count(lv); ++i) {
    if ((i < low || i > high) && (lv.items[static_cast<size_t>(i)].state & LVIS_SELECTED)) {
      ChangeState(hwnd, lv, i, 0, LVIS_SELECTED);
    }
  }
  for (int i = low; i <= high && i < Count(lv); ++i) {
    if (i != item) ChangeState(hwnd, lv, i, LVIS_SELECTED, LVIS_SELECTED);
  }
  if (ValidItem(lv, item)) SetState(hwnd, lv, item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  if (!extend) lv.mark = item;
}

int HitTest(HWND hwnd, const ListView& lv, POINT at, UINT& flags, int& sub) {
  RECT client;
  GetClientRect(hwnd, &client);
  sub = 0;
  int header = HeaderHeight(hwnd, lv);
  if (at.y < header) {
    flags = at.y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
    return -1;
  }
  if (at.x < 0 || at.x >= client.right || at.y >= client.bottom) {
    flags = at.x < 0 ? LVHT_TOLEFT : at.x >= client.right ? LVHT_TORIGHT : LVHT_BELOW;
    return -1;
  }
  // With a header of 20, rows of 18 and top at 5, y 60 gives 5 + 40 / 18 = 7. The header test
  // above keeps the difference from being negative.
  int item = lv.top + (at.y - header) / lv.rowHeight;
  if (!ValidItem(lv, item) || at.x >= TotalWidth(lv)) {
    flags = LVHT_NOWHERE;
    return -1;
  }
  for (int c = 0; c < static_cast<int>(lv.columns.size()); ++c) {
    // Column bounds are half open, so a point on a boundary belongs to the column on its right and
    // a column of zero width is never hit.
    if (at.x >= ColumnLeft(lv, c) && at.x < ColumnLeft(lv, c + 1)) sub = c;
  }
  RECT icon = ItemRect(hwnd, lv, item, LVIR_ICON);
  flags = (at.x >= icon.left && at.x < icon.right) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  return item;
}

// ---------------------------------------------------------------------------------------------
// Items and columns.

std::u16string TextOf(LPCWSTR text) {
  // LPSTR_TEXTCALLBACKW is a marker, not an address, so it has to be caught before the string is
  // read. Such a text is stored as empty.
  if (!text || text == LPSTR_TEXTCALLBACKW) return {};
  return std::u16string(text);
}

// Copies `text` into a caller's buffer of `capacity` characters; the count copied.
int CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  // One place is kept for the terminator: a capacity of 4 turns "hello" into "hel" and returns 3.
  int count = std::min(static_cast<int>(text.size()), capacity - 1);
  std::copy(text.begin(), text.begin() + count, buffer);
  buffer[count] = 0;
  return count;
}

// Orders by UTF-16 code unit and ignores case for ASCII letters only. When one text begins with
// the other, the shorter comes first, so "Ab" precedes "abc". Sorted insertion and FindItem share
// this function, so a change here affects both.
int CompareText(const std::u16string& a, const std::u16string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i] < 0x80 ? static_cast<char16_t>(std::tolower(a[i])) : a[i];
    char16_t y = b[i] < 0x80 ? static_cast<char16_t>(std::tolower(b[i])) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int InsertItem(HWND hwnd, ListView& lv, const LVITEMW* in) {
  if (!in || in->iSubItem != 0) return -1;
  Item item;
  // A list without columns still gets the single entry that texts[0] needs.
  item.texts.resize(std::max<size_t>(1, lv.columns.size()));
  if (in->mask & LVIF_TEXT) item.texts[0] = TextOf(in->pszText);
  if (in->mask & LVIF_IMAGE) item.image = in->iImage;
  if (in->mask & LVIF_PARAM) item.param = in->lParam;
  if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
  UINT state = (in->mask & LVIF_STATE) ? in->state & in->stateMask : 0;
  int at = std::clamp(in->iItem, 0, Count(lv));
  DWORD style = Style(hwnd);
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool descending = (style & LVS_SORTDESCENDING) != 0;
    // A sorted list ignores iItem and looks for the first row that must follow the new one, so
    // equal texts keep their order of insertion. In an ascending list of "a" and "c", "b" lands at
    // 1. This relies on the rows already being in order.
    at = 0;
    while (at < Count(lv)) {
      int c = CompareText(lv.items[static_cast<size_t>(at)].texts[0], item.texts[0]);
      if (descending ? c < 0 : c > 0) break;
      ++at;
    }
  }
  lv.items.insert(lv.items.begin() + at, std::move(item));
  // The mark follows its item: a mark at 3 becomes 4 when a row goes in at 2 or at 3.
  if (lv.mark >= at) ++lv.mark;
  if (at < lv.top + PerPage(hwnd, lv)) InvalidateRect(hwnd, nullptr, TRUE);
  UpdateScrollBar(hwnd, lv);
  SendListNotify(hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0, lv.items[static_cast<size_t>(at)].param);
  // The state waits until the row exists, so that it passes through SetState with its
  // notifications and selection rules. The index is tested again because the parent may have
  // deleted the row on LVN_INSERTITEM.
  if (state && ValidItem(lv, at)) SetState(hwnd, lv, at, state, in->stateMask);
  return at;
}

// The parent is told while the item still exists, so it can release whatever param refers to. Its
// handler may change the list, hence the second test of the index.
bool DeleteItem(HWND hwnd, ListView& lv, int item) {
  if (!ValidItem(lv, item)) return false;
  SendListNotify(hwnd, LVN_DELETEITEM, item, 0, 0, 0, 0, lv.items[static_cast<size_t>(item)].param);
  if (!ValidItem(lv, item)) return false;
  lv.items.erase(lv.items.begin() + item);
  if (lv.mark == item) lv.mark = -1;
  if (lv.mark > item) --lv.mark;
  UpdateScrollBar(hwnd, lv);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

// The items stay in place until the notices are sent, so the parent can still read them.
// WM_DESTROY uses this too, and an empty list sends nothing.
bool DeleteAll(HWND hwnd, ListView& lv) {
  if (lv.items.empty()) return true;
  // The parent answers TRUE to do without one LVN_DELETEITEM per item.
  bool quiet = SendListNotify(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
  if (!quiet) {
    for (int i = 0; i < Count(lv); ++i) {
      SendListNotify(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, lv.items[static_cast<size_t>(i)].param);
    }
  }
  lv.items.clear();
  lv.top = 0;
  lv.mark = -1;
  UpdateScrollBar(hwnd, lv);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

// Text, image, data and indent of an item or the text of a sub-item, announced like a state
// change (uChanged names the fields); then the state, if asked.
bool SetItem(HWND hwnd, ListView& lv, const LVITEMW* in) {
  if (!in || !ValidItem(lv, in->iItem) || in->iSubItem < 0) return false;
  int index = in->iItem;
  int sub = in->iSubItem;
  if (sub > 0 && sub >= static_cast<int>(std::max<size_t>(1, lv.columns.size()))) return false;
  const Item& item = lv.items[static_cast<size_t>(index)];
  // Copied before the parent is called, and compared with the stored text so that setting the same
  // text neither notifies nor repaints.
  std::u16string text = (in->mask & LVIF_TEXT) ? TextOf(in->pszText) : std::u16string();
  UINT changed = 0;
  if ((in->mask & LVIF_TEXT) &&
      (static_cast<size_t>(sub) >= item.texts.size() || item.texts[static_cast<size_t>(sub)] != text)) {
    changed |= LVIF_TEXT;
  }
  // Image, param and indent belong to the whole row, so they count only for sub-item 0; other
  // sub-items carry text alone.
  if (sub == 0) {
    if ((in->mask & LVIF_IMAGE) && item.image != in->iImage) changed |= LVIF_IMAGE;
    if ((in->mask & LVIF_PARAM) && item.param != in->lParam) changed |= LVIF_PARAM;
    if ((in->mask & LVIF_INDENT) && item.indent != in->iIndent) changed |= LVIF_INDENT;
  }
  if (changed) {
    if (SendListNotify(hwnd, LVN_ITEMCHANGING, index, sub, 0, 0, changed, item.param)) return false;
    if (!ValidItem(lv, index)) return false;  // the parent deleted it meanwhile
    Item& target = lv.items[static_cast<size_t>(index)];
    if (changed & LVIF_TEXT) {
      if (target.texts.size() <= static_cast<size_t>(sub)) target.texts.resize(static_cast<size_t>(sub) + 1);
      target.texts[static_cast<size_t>(sub)] = std::move(text);
    }
    if (changed & LVIF_IMAGE) target.image = in->iImage;
    if (changed & LVIF_PARAM) target.param = in->lParam;
    if (changed & LVIF_INDENT) target.indent = in->iIndent;
    InvalidateItem(hwnd, lv, index);
    SendListNotify(hwnd, LVN_ITEMCHANGED, index, sub, 0, 0, changed, target.param);
    if (!ValidItem(lv, index)) return false;
  }
  // Comes after the other fields, so a parent that refuses those leaves the state untouched as
  // well.
  if ((in->mask & LVIF_STATE) && sub == 0) return SetState(hwnd, lv, index, in->state, in->stateMask);
  return true;
}

// Fills just the fields named in the caller's mask. Text is cut to cchTextMax, and a sub-item
// without stored text gives an empty string.
bool GetItem(const ListView& lv, LVITEMW* out) {
  if (!out || !ValidItem(lv, out->iItem) || out->iSubItem < 0) return false;
  const Item& item = lv.items[static_cast<size_t>(out->iItem)];
  if (out->mask & LVIF_TEXT) {
    static const std::u16string empty;
    const std::u16string& text =
        static_cast<size_t>(out->iSubItem) < item.texts.size() ? item.texts[static_cast<size_t>(out->iSubItem)] : empty;
    CopyOut(text, out->pszText, out->cchTextMax);
  }
  if (out->mask & LVIF_IMAGE) out->iImage = item.image;
  if (out->mask & LVIF_PARAM) out->lParam = item.param;
  if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
  return true;
}

int NextItem(HWND hwnd, const ListView& lv, int start, UINT flags) {
  (void)hwnd;
  UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  // The LVNI_* flags have the values of the matching LVIS_* bits, so they test the state directly.
  // All wanted bits must be set; with none wanted, every item matches.
  auto matches = [&](int i) { return (lv.items[static_cast<size_t>(i)].state & want) == want; };
  if (flags & LVNI_ABOVE) {
    for (int i = start - 1; i >= 0; --i) {
      if (ValidItem(lv, i) && matches(i)) return i;
    }
    return -1;
  }
  for (int i = start + 1; i < Count(lv); ++i) {
    if (i >= 0 && matches(i)) return i;
  }
  return -1;
}

int FindItem(const ListView& lv, int start, const LVFINDINFOW* find) {
  if (!find || lv.items.empty()) return -1;
  std::u16string wanted = (find->flags & (LVFI_STRING | LVFI_PARTIAL)) ? TextOf(find->psz) : std::u16string();
  auto matches = [&](const Item& item) {
    if (find->flags & LVFI_PARAM) return item.param == find->lParam;
    if (find->flags & LVFI_PARTIAL) {
      return item.texts[0].size() >= wanted.size() && CompareText(item.texts[0].substr(0, wanted.size()), wanted) == 0;
    }
    if (find->flags & LVFI_STRING) return CompareText(item.texts[0], wanted) == 0;
    return false;
  };
  int count = Count(lv);
  // The search begins after `start`, and wrapping covers the rest including `start` itself. With 5
  // items and start 2 the order is 3, 4, then 0, 1, 2.
  int first = std::clamp(start + 1, 0, count);
  for (int i = first; i < count; ++i) {
    if (matches(lv.items[static_cast<size_t>(i)])) return i;
  }
  if (find->flags & LVFI_WRAP) {
    for (int i = 0; i < first; ++i) {
      if (matches(lv.items[static_cast<size_t>(i)])) return i;
    }
  }
  return -1;
}

int InsertColumn(HWND hwnd, ListView& lv, int at, const LVCOLUMNW* in) {
  if (!in || at < 0) return -1;
  Column column;
  if (in->mask & LVCF_TEXT) column.text = TextOf(in->pszText);
  if (in->mask & LVCF_WIDTH) column.width = std::max(0, in->cx);
  if (in->mask & LVCF_FMT) column.fmt = in->fmt;
  if (in->mask & LVCF_IMAGE) column.image = in->iImage;
  at = std::min(at, static_cast<int>(lv.columns.size()));
  // The first column is always left aligned.
  if (at == 0) column.fmt &= ~LVCFMT_JUSTIFYMASK;
  bool wasEmpty = lv.columns.empty();
  lv.columns.insert(lv.columns.begin() + at, std::move(column));
  for (Item& item : lv.items) {
    if (wasEmpty) continue;  // the items already had their one text
    // Texts {a, b} with a column inserted at 1 become {a, empty, b}, so each stays under its own
    // column. Rows too short to reach `at` are left alone, as missing entries read as empty.
    if (static_cast<size_t>(at) <= item.texts.size()) item.texts.insert(item.texts.begin() + at, std::u16string());
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

bool DeleteColumn(HWND hwnd, ListView& lv, int at) {
  if (at < 0 || at >= static_cast<int>(lv.columns.size())) return false;
  lv.columns.erase(lv.columns.begin() + at);
  for (Item& item : lv.items) {
    // A row's only text survives the removal of its column, because texts[0] must exist.
    if (static_cast<size_t>(at) < item.texts.size() && item.texts.size() > 1) item.texts.erase(item.texts.begin() + at);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

bool SetColumnWidth(HWND hwnd, ListView& lv, int at, int width) {
  if (at < 0 || at >= static_cast<int>(lv.columns.size())) return false;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    bool useHeader = width == LVSCW_AUTOSIZE_USEHEADER;
    int widest = useHeader ? TextWidth(lv, lv.columns[static_cast<size_t>(at)].text) : 0;
    for (const Item& item : lv.items) {
      if (static_cast<size_t>(at) < item.texts.size())
        widest = std::max(widest, TextWidth(lv, item.texts[static_cast<size_t>(at)]));
    }
    // The margins are those DrawLabel takes off, so the widest text just fits. A widest text of 50
    // in column 0 with 16 pixel icons gives 50 + 8 + 16 = 74.
    width = widest + 2 * kLabelMargin + (at == 0 ? ImageWidth(lv.smallImages) : 0);
    // The last column fills what is left of the client area.
    if (useHeader && at + 1 == static_cast<int>(lv.columns.size())) {
      RECT client;
      GetClientRect(hwnd, &client);
      width = std::max(width, static_cast<int>(client.right) - ColumnLeft(lv, at));
    }
  }
  lv.columns[static_cast<size_t>(at)].width = std::max(0, width);
  InvalidateRect(hwnd, nullptr, TRUE);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Painting.

void DrawLabel(HDC dc, const std::u16string& text, RECT box, int fmt) {
  box.left += kLabelMargin;
  box.right -= kLabelMargin;
  if (box.right <= box.left) return;
  UINT align = (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
               : (fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                             : DT_LEFT;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box,
           align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void PaintHeader(HWND hwnd, const ListView& lv, HDC dc, int width) {
  int height = HeaderHeight(hwnd, lv);
  if (height == 0) return;
  FillSolid(dc, RECT{0, 0, width, height}, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (int c = 0; c < static_cast<int>(lv.columns.size()); ++c) {
    RECT box{ColumnLeft(lv, c), 0, ColumnLeft(lv, c + 1), height};
    DrawLabel(dc, lv.columns[static_cast<size_t>(c)].text, box, lv.columns[static_cast<size_t>(c)].fmt);
    FillSolid(dc, RECT{box.right - 1, 0, box.right, height}, GetSysColor(COLOR_BTNSHADOW));
  }
  FillSolid(dc, RECT{0, height - 1, width, height}, GetSysColor(COLOR_BTNSHADOW));
}

void PaintRow(HWND hwnd, const ListView& lv, HDC dc, int i, int width) {
  const Item& item = lv.items[static_cast<size_t>(i)];
  DWORD style = Style(hwnd);
  // Without the focus a selection shows only under LVS_SHOWSELALWAYS, and then in button colours.
  // Drop highlighting shows either way.
  bool selected = (item.state & LVIS_SELECTED) && (lv.focused || (style & LVS_SHOWSELALWAYS));
  bool highlight = selected || (item.state & LVIS_DROPHILITED);
  COLORREF back =
      lv.textBackground == CLR_DEFAULT || lv.textBackground == CLR_NONE ? BackgroundColor(lv) : lv.textBackground;
  COLORREF selBack = lv.focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
  COLORREF selText = lv.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT);
  RECT row = ItemRect(hwnd, lv, i, LVIR_BOUNDS);
  // The layers go bottom up: window background, text background, highlight, icon, texts, focus
  // frame, grid. A fill moved further down would cover what was drawn before it.
  FillSolid(dc, RECT{0, row.top, width, row.bottom}, BackgroundColor(lv));
  if (lv.textBackground != CLR_DEFAULT && lv.textBackground != CLR_NONE) FillSolid(dc, row, back);
  RECT selection = ItemRect(hwnd, lv, i, LVIR_SELECTBOUNDS);
  RECT icon = ItemRect(hwnd, lv, i, LVIR_ICON);
  // The highlight begins after the icon, which shows its selection through ILD_SELECTED instead.
  selection.left = icon.right;
  if (highlight) FillSolid(dc, selection, selBack);
  if (lv.smallImages && !lv.columns.empty() && icon.right > icon.left) {
    ImageList_Draw(lv.smallImages, item.image, dc, icon.left, icon.top,
                   ILD_TRANSPARENT | (highlight ? ILD_SELECTED : 0));
  }
  for (int c = 0; c < static_cast<int>(lv.columns.size()); ++c) {
    RECT box = c == 0 ? ItemRect(hwnd, lv, i, LVIR_LABEL) : SubItemRect(hwnd, lv, i, c, LVIR_LABEL);
    bool inSelection = highlight && (c == 0 || (lv.exStyle & LVS_EX_FULLROWSELECT));
    SetTextColor(dc, inSelection ? selText : TextColor(lv));
    static const std::u16string empty;
    const std::u16string& text =
        static_cast<size_t>(c) < item.texts.size() ? item.texts[static_cast<size_t>(c)] : empty;
    DrawLabel(dc, text, box, lv.columns[static_cast<size_t>(c)].fmt);
  }
  if (lv.focused && (item.state & LVIS_FOCUSED)) FrameSolid(dc, selection, GetSysColor(COLOR_WINDOWTEXT));
  if (lv.exStyle & LVS_EX_GRIDLINES) {
    COLORREF grid = GetSysColor(COLOR_BTNFACE);
    FillSolid(dc, RECT{0, row.bottom - 1, row.right, row.bottom}, grid);
    for (int c = 1; c <= static_cast<int>(lv.columns.size()); ++c) {
      int x = ColumnLeft(lv, c);
      FillSolid(dc, RECT{x - 1, row.top, x, row.bottom}, grid);
    }
  }
}

void OwnerDrawRow(HWND hwnd, const ListView& lv, HDC dc, int i) {
  const Item& item = lv.items[static_cast<size_t>(i)];
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_LISTVIEW;
  draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  draw.itemID = static_cast<UINT>(i);
  draw.itemAction = ODA_DRAWENTIRE;
  if (item.state & LVIS_SELECTED) draw.itemState |= ODS_SELECTED;
  if (lv.focused && (item.state & LVIS_FOCUSED)) draw.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) draw.itemState |= ODS_DISABLED;
  draw.hwndItem = hwnd;
  draw.hDC = dc;
  draw.rcItem = ItemRect(hwnd, lv, i, LVIR_BOUNDS);
  draw.itemData = static_cast<ULONG_PTR>(item.param);
  // The owner may select its own font, colours or clipping into the shared DC; saving and
  // restoring keeps them out of the next row.
  int saved = SaveDC(dc);
  if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  RestoreDC(dc, saved);
}

void Paint(HWND hwnd, HDC dc) {
  ListView* lv = State(hwnd);
  if (!lv) return;
  RECT client;
  GetClientRect(hwnd, &client);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(lv->font));
  SetBkMode(dc, TRANSPARENT);
  int header = HeaderHeight(hwnd, *lv);
  bool owner = (Style(hwnd) & LVS_OWNERDRAWFIXED) != 0;
  int y = header;
  // Runs until y passes the bottom, so a partly visible last row, which PerPage does not count, is
  // drawn too.
  for (int i = lv->top; i < Count(*lv) && y < client.bottom; ++i, y += lv->rowHeight) {
    if (owner) {
      OwnerDrawRow(hwnd, *lv, dc, i);
    } else {
      PaintRow(hwnd, *lv, dc, i, client.right);
    }
    if (!State(hwnd) || !ValidItem(*lv, i)) break;  // the owner may change the list while drawing
  }
  if (y < client.bottom) FillSolid(dc, RECT{0, y, client.right, client.bottom}, BackgroundColor(*lv));
  PaintHeader(hwnd, *lv, dc, client.right);
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Input.

void OnKeyDown(HWND hwnd, ListView& lv, WPARAM key) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  NotifyParent(hwnd, LVN_KEYDOWN, &nm.hdr);
  // The parent hears of the key first and may destroy the list in reply; `lv` would then refer to
  // deleted memory.
  if (!State(hwnd)) return;
  int count = Count(lv);
  int focus = FocusedItem(lv);
  int page = std::max(1, PerPage(hwnd, lv));
  int target = -1;
  switch (key) {
    case VK_UP: target = focus < 0 ? 0 : std::max(0, focus - 1); break;
    case VK_DOWN: target = focus < 0 ? 0 : std::min(count - 1, focus + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // The first press goes to the edge of the view, the next moves a page less one row, so one row
    // stays in sight. With top 20 and a page of 10 in a long list, Page Up from 25 goes to 20,
    // then 11; Page Down goes to 29, then 38.
    case VK_PRIOR: target = focus < 0 ? 0 : (focus == lv.top ? std::max(0, focus - page + 1) : lv.top); break;
    case VK_NEXT: {
      int last = std::min(count - 1, lv.top + page - 1);
      target = focus < 0 ? 0 : (focus == last ? std::min(count - 1, focus + page - 1) : last);
      break;
    }
    case VK_RETURN: SendActivate(hwnd, NM_RETURN, focus, 0, POINT{0, 0}); return;
    case VK_SPACE:
      // Space acts only with Ctrl and multiple selection: it toggles the focused row, which
      // complements Ctrl with an arrow key moving the focus alone.
      if (focus >= 0 && !(Style(hwnd) & LVS_SINGLESEL) && GetKeyState(VK_CONTROL) < 0) {
        SelectByUser(hwnd, lv, focus, false, true);
      }
      return;
    default: return;
  }
  // An empty list can still produce target 0, so the count is tested too.
  if (count == 0 || target < 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  if (control && !(Style(hwnd) & LVS_SINGLESEL)) {
    // The mark stays where it was, so a later Shift move still extends from the old anchor.
    SetState(hwnd, lv, target, LVIS_FOCUSED, LVIS_FOCUSED);  // Ctrl moves the focus only
  } else {
    SelectByUser(hwnd, lv, target, shift, false);
  }
  if (State(hwnd)) EnsureVisible(hwnd, lv, target, false);
}

void OnButtonDown(HWND hwnd, ListView& lv, UINT message, WPARAM keys, LPARAM lParam) {
  // Taking the focus notifies the parent through WM_SETFOCUS, hence the test of State before `lv`
  // is used.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!State(hwnd)) return;
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Header clicks do not reach the rows. A left press names the column in iSubItem with item -1;
  // other buttons and double clicks end here without a notification.
  if (at.y < HeaderHeight(hwnd, lv)) {
    for (int c = 0; c < static_cast<int>(lv.columns.size()); ++c) {
      if (message == WM_LBUTTONDOWN && at.x >= ColumnLeft(lv, c) && at.x < ColumnLeft(lv, c + 1)) {
        SendListNotify(hwnd, LVN_COLUMNCLICK, -1, c, 0, 0, 0, 0, at);
      }
    }
    return;
  }
  UINT flags = 0;
  int sub = 0;
  int item = HitTest(hwnd, lv, at, flags, sub);
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    bool full = (lv.exStyle & LVS_EX_FULLROWSELECT) != 0;
    // Without full row selection only the first column counts as the item, so a press on another
    // cell acts like one on empty space.
    bool onItem = item >= 0 && (full || sub == 0);
    if (onItem) {
      // A right press on a selected row keeps the whole selection, so that a menu can act on
      // several rows. On an unselected row it selects as a left press does.
      if (message == WM_LBUTTONDOWN || !(lv.items[static_cast<size_t>(item)].state & LVIS_SELECTED)) {
        SelectByUser(hwnd, lv, item, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0);
      }
    } else if (!(keys & (MK_SHIFT | MK_CONTROL))) {
      SetState(hwnd, lv, -1, 0, LVIS_SELECTED);
    }
    if (!State(hwnd)) return;
    SendActivate(hwnd, message == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK, onItem ? item : -1, sub, at);
  } else {
    SendActivate(hwnd, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, item, sub, at);
  }
}

void OnScroll(HWND hwnd, ListView& lv, WORD code) {
  int page = std::max(1, PerPage(hwnd, lv));
  switch (code) {
    case SB_LINEUP: ScrollTo(hwnd, lv, lv.top - 1); break;
    case SB_LINEDOWN: ScrollTo(hwnd, lv, lv.top + 1); break;
    case SB_PAGEUP: ScrollTo(hwnd, lv, lv.top - page); break;
    case SB_PAGEDOWN: ScrollTo(hwnd, lv, lv.top + page); break;
    case SB_TOP: ScrollTo(hwnd, lv, 0); break;
    case SB_BOTTOM: ScrollTo(hwnd, lv, Count(lv)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The position is read as a full int through SIF_TRACKPOS, because the one packed into
      // WM_VSCROLL has just 16 bits.
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(hwnd, SB_VERT, &info);
      ScrollTo(hwnd, lv, info.nTrackPos);
      break;
    }
    default: break;
  }
}

void SetColor(HWND hwnd, COLORREF& slot, LPARAM value) {
  auto color = static_cast<COLORREF>(value);
  if (slot == color) return;
  slot = color;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Answers the LVM_ messages by unpacking their parameters and calling the helpers above. Indices
// are cast from wParam to int because -1 has a meaning, such as all items in LVM_SETITEMSTATE or
// the start in LVM_GETNEXTITEM.
LRESULT Handle(HWND hwnd, ListView& lv, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(BackgroundColor(lv));
    // Colours repaint only when they change: owners set them while erasing.
    case LVM_SETBKCOLOR: SetColor(hwnd, lv.background, lParam); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(TextColor(lv));
    case LVM_SETTEXTCOLOR: SetColor(hwnd, lv.text, lParam); return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return static_cast<LRESULT>(lv.textBackground == CLR_DEFAULT ? BackgroundColor(lv) : lv.textBackground);
    case LVM_SETTEXTBKCOLOR: SetColor(hwnd, lv.textBackground, lParam); return TRUE;
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL  ? lv.normalImages
                                       : wParam == LVSIL_SMALL ? lv.smallImages
                                       : wParam == LVSIL_STATE ? lv.stateImages
                                                               : nullptr);
    case LVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == LVSIL_NORMAL  ? &lv.normalImages
                         : wParam == LVSIL_SMALL ? &lv.smallImages
                         : wParam == LVSIL_STATE ? &lv.stateImages
                                                 : nullptr;
      if (!slot) return 0;
      // The previous list is returned, not destroyed, so the caller takes it over.
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      ComputeRowHeight(hwnd, lv);
      UpdateScrollBar(hwnd, lv);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return Count(lv);
    case LVM_INSERTITEM: return InsertItem(hwnd, lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEM: return SetItem(hwnd, lv, reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEM: return GetItem(lv, reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXT: {
      auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in) return FALSE;
      // A copy is changed because the caller's structure is const; the row comes from wParam,
      // whatever its iItem says.
      LVITEMW item = *in;
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(wParam);
      return SetItem(hwnd, lv, &item);
    }
    case LVM_GETITEMTEXT: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out || !ValidItem(lv, static_cast<int>(wParam)) || out->iSubItem < 0) return 0;
      const Item& item = lv.items[wParam];
      static const std::u16string empty;
      const std::u16string& text = static_cast<size_t>(out->iSubItem) < item.texts.size()
                                       ? item.texts[static_cast<size_t>(out->iSubItem)]
                                       : empty;
      return CopyOut(text, out->pszText, out->cchTextMax);
    }
    case LVM_DELETEITEM: return DeleteItem(hwnd, lv, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: return DeleteAll(hwnd, lv);
    case LVM_SETITEMSTATE: {
      auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      return in ? SetState(hwnd, lv, static_cast<int>(wParam), in->state, in->stateMask) : FALSE;
    }
    case LVM_GETITEMSTATE:
      return ValidItem(lv, static_cast<int>(wParam)) ? lv.items[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: return NextItem(hwnd, lv, static_cast<int>(wParam), static_cast<UINT>(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(lv.items.begin(), lv.items.end(),
                           [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK: return lv.mark;
    case LVM_SETSELECTIONMARK: {
      int old = lv.mark;
      lv.mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_ENSUREVISIBLE: return EnsureVisible(hwnd, lv, static_cast<int>(wParam), lParam != 0);
    case LVM_GETITEMRECT: {
      // On entry rect->left holds the LVIR_* code, which is read before the result overwrites it.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !ValidItem(lv, static_cast<int>(wParam))) return FALSE;
      *rect = ItemRect(hwnd, lv, static_cast<int>(wParam), rect->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect || !ValidItem(lv, static_cast<int>(wParam))) return FALSE;
      // rect->top carries the sub-item and rect->left the part. Sub-item 0 passes even without
      // columns, since ItemRect copes with that.
      int sub = rect->top;
      if (sub < 0 || (sub > 0 && sub >= static_cast<int>(lv.columns.size()))) return FALSE;
      *rect = SubItemRect(hwnd, lv, static_cast<int>(wParam), sub, rect->left);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      int sub = 0;
      info->iItem = HitTest(hwnd, lv, info->pt, info->flags, sub);
      // LVM_HITTEST leaves iSubItem as the caller had it.
      if (message == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? sub : 0;
      return info->iItem;
    }
    case LVM_FINDITEM: return FindItem(lv, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_GETTOPINDEX: return lv.top;
    case LVM_GETCOUNTPERPAGE: return PerPage(hwnd, lv);
    // The distance comes in pixels and is turned into whole rows: 40 pixels at a row height of 18
    // scroll 2 rows.
    case LVM_SCROLL: ScrollTo(hwnd, lv, lv.top + static_cast<int>(lParam) / lv.rowHeight); return TRUE;
    case LVM_REDRAWITEMS:
      for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) InvalidateItem(hwnd, lv, i);
      return TRUE;
    case LVM_UPDATE: InvalidateItem(hwnd, lv, static_cast<int>(wParam)); return TRUE;
    case LVM_INSERTCOLUMN:
      return InsertColumn(hwnd, lv, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(hwnd, lv, static_cast<int>(wParam));
    case LVM_SETCOLUMN: {
      auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      int at = static_cast<int>(wParam);
      if (!in || at < 0 || at >= static_cast<int>(lv.columns.size())) return FALSE;
      Column& column = lv.columns[static_cast<size_t>(at)];
      if (in->mask & LVCF_TEXT) column.text = TextOf(in->pszText);
      if (in->mask & LVCF_WIDTH) column.width = std::max(0, in->cx);
      if (in->mask & LVCF_FMT) column.fmt = at == 0 ? in->fmt & ~LVCFMT_JUSTIFYMASK : in->fmt;
      if (in->mask & LVCF_IMAGE) column.image = in->iImage;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case LVM_GETCOLUMN: {
      auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
      int at = static_cast<int>(wParam);
      if (!out || at < 0 || at >= static_cast<int>(lv.columns.size())) return FALSE;
      const Column& column = lv.columns[static_cast<size_t>(at)];
      if (out->mask & LVCF_TEXT) CopyOut(column.text, out->pszText, out->cchTextMax);
      if (out->mask & LVCF_WIDTH) out->cx = column.width;
      if (out->mask & LVCF_FMT) out->fmt = column.fmt;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = at;
      if (out->mask & LVCF_IMAGE) out->iImage = column.image;
      if (out->mask & LVCF_ORDER) out->iOrder = at;
      return TRUE;
    }
    case LVM_SETCOLUMNWIDTH:
      // The width is the signed low word, which lets the LVSCW_ values -1 and -2 arrive as
      // negative numbers.
      return SetColumnWidth(hwnd, lv, static_cast<int>(wParam), static_cast<short>(LOWORD(lParam)));
    case LVM_GETCOLUMNWIDTH: {
      int at = static_cast<int>(wParam);
      return at >= 0 && at < static_cast<int>(lv.columns.size()) ? lv.columns[static_cast<size_t>(at)].width : 0;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv.header);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = lv.exStyle;
      // A zero mask means all bits, so the whole extended style is replaced; with a mask of
      // LVS_EX_GRIDLINES only that bit changes.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      lv.exStyle = (lv.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(lv.exStyle);
    case LVM_GETSTRINGWIDTH: return TextWidth(lv, TextOf(reinterpret_cast<LPCWSTR>(lParam)));
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!compare) return FALSE;
      // The callback sees the param values of the items, not their indices. Items move as whole
      // objects, so texts and state stay together, and rows that compare equal keep their order.
      std::stable_sort(lv.items.begin(), lv.items.end(), [&](const Item& a, const Item& b) {
        return compare(a.param, b.param, static_cast<LPARAM>(wParam)) < 0;
      });
      // The mark is an index and could now point to some other row.
      lv.mark = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListView* lv = State(hwnd);
  if (message == WM_NCCREATE) {
    // Messages that arrive before this one, such as WM_GETMINMAXINFO, find no state and go to
    // DefWindowProc below.
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ListView));
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (!lv) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      // Created without WS_VISIBLE and with no size: it shows nothing and exists so that
      // LVM_GETHEADER can return a window that answers HDM_ messages.
      lv->header = CreateWindowEx(WS_EX_NOPARENTNOTIFY, WC_HEADER, nullptr, WS_CHILD, 0, 0, 0, 0, hwnd, nullptr,
                                  nullptr, nullptr);
      ComputeRowHeight(hwnd, *lv);
      UpdateScrollBar(hwnd, *lv);
      return 0;
    case WM_DESTROY:
      // The items go with their notifications while the parent still knows the list.
      DeleteAll(hwnd, *lv);
      // With the style set the image lists belong to someone else, and destroying them would break
      // their other users.
      if (!(Style(hwnd) & LVS_SHAREIMAGELISTS)) {
        ImageList_Destroy(lv->normalImages);
        ImageList_Destroy(lv->smallImages);
        ImageList_Destroy(lv->stateImages);
      }
      return 0;
    case WM_NCDESTROY:
      // The pointer is cleared before the delete, so that State cannot return freed memory
      // afterwards.
      SetWindowLongPtr(hwnd, 0, 0);
      delete lv;
      return 0;
    case WM_SIZE:
      UpdateScrollBar(hwnd, *lv);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      lv->font = reinterpret_cast<HFONT>(wParam);
      ComputeRowHeight(hwnd, *lv);
      UpdateScrollBar(hwnd, *lv);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(lv->font);
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      FillSolid(reinterpret_cast<HDC>(wParam), client, BackgroundColor(*lv));
      return 1;
    }
    case WM_PAINT:
    case WM_PRINTCLIENT: PaintWith(hwnd, message, wParam, &Paint); return 0;
    // Without this answer a dialog would take the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      lv->focused = true;
      // The selection colours and the focus frame depend on `focused`, so the rows have to be
      // redrawn.
      InvalidateRect(hwnd, nullptr, TRUE);
      {
        NMHDR nm{};
        NotifyParent(hwnd, NM_SETFOCUS, &nm);
      }
      return 0;
    case WM_KILLFOCUS:
      lv->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      {
        NMHDR nm{};
        NotifyParent(hwnd, NM_KILLFOCUS, &nm);
      }
      return 0;
    case WM_KEYDOWN:
      if (IsWindowEnabled(hwnd)) OnKeyDown(hwnd, *lv, wParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: OnButtonDown(hwnd, *lv, message, wParam, lParam); return 0;
    // A wheel turn of 120 moves three rows up and one of -240 six rows down; ScrollTo does the
    // clamping.
    case WM_MOUSEWHEEL: ScrollTo(hwnd, *lv, lv->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3); return 0;
    case WM_VSCROLL: OnScroll(hwnd, *lv, LOWORD(wParam)); return 0;
    case WM_STYLECHANGED:
      ComputeRowHeight(hwnd, *lv);
      UpdateScrollBar(hwnd, *lv);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    default: return Handle(hwnd, *lv, message, wParam, lParam);
  }
}

// The header window answers for the columns of the list it belongs to.
LRESULT CALLBACK HeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND list = GetParent(hwnd);
  // The header keeps no data of its own. Count and positions are read from the list's state at
  // each request, so they match what the list draws.
  ListView* lv = list ? State(list) : nullptr;
  switch (message) {
    case HDM_GETITEMCOUNT: return lv ? static_cast<LRESULT>(lv->columns.size()) : -1;
    case HDM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      int at = static_cast<int>(wParam);
      if (!lv || !rect || at < 0 || at >= static_cast<int>(lv->columns.size())) return FALSE;
      *rect = RECT{ColumnLeft(*lv, at), 0, ColumnLeft(*lv, at + 1), HeaderHeight(list, *lv)};
      return TRUE;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void RegisterListView() {
  // Both classes are registered together because each list view creates a WC_HEADER child during
  // WM_CREATE.
  RegisterControlClass(WC_LISTVIEW, &ListViewProc, CS_DBLCLKS);
  RegisterControlClass(WC_HEADER, &HeaderProc, 0);
}

const platform::SystemClassRegistrar g_listView(&RegisterListView);

}  // namespace
