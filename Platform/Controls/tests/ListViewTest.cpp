// The list view in report view: columns, items and sub-items, states and their notifications,
// keys and mouse, geometry and scrolling, owner drawing and the row image.
#include <string>
#include <vector>

#include "Platform/Controls/tests/ListControlTestSupport.h"
#include "Platform/Gdi/tests/Canvas.h"

namespace {

using listtest::MakeControl;
using listtest::Notice;

// The tests run a report-style list view under a recording parent and check what it stores, what
// it announces, where it puts things and what it paints. Small helpers wrap the list view
// messages, so a test reads as adding columns and items, changing state and asking for the next
// matching row. The parent keeps its notices in order, and can refuse changes through onNotify;
// tests clear the record before the step they examine. Painting is checked either on a memory
// canvas through WM_PRINTCLIENT, or on the screen after the driver has pumped the waiting
// messages.
constexpr int kListViewId = 1004;

class ListViewTest : public listtest::ScreenFixture {
 protected:
  // The outer size is 200 by 100 at (10, 10) on the screen, and several tests turn client
  // positions into screen points by adding that 10.
  HWND Make(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, RECT rect = {10, 10, 210, 110}) {
    HWND list = MakeControl(parent->hwnd(), WC_LISTVIEW, style, rect, kListViewId);
    EXPECT_NE(list, nullptr);
    return list;
  }
  static void AddColumn(HWND list, int at, const char16_t* text, int width) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(text);
    column.cx = width;
    // The column must land exactly at `at`, so callers add columns at an index no greater than the
    // current count.
    EXPECT_EQ(SendMessage(list, LVM_INSERTCOLUMN, at, reinterpret_cast<LPARAM>(&column)), at);
  }
  // Returns the row the item really got, which differs from `at` when `at` lies past the end.
  static int AddItem(HWND list, int at, const char16_t* text, LPARAM param = 0) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = at;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // The row travels in wParam and only the column in the structure. Success is expected here, so
  // tests of a refused text send the message themselves.
  static void SetText(HWND list, int item, int sub, const char16_t* text) {
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = const_cast<LPWSTR>(text);
    EXPECT_TRUE(SendMessage(list, LVM_SETITEMTEXT, item, reinterpret_cast<LPARAM>(&it)));
  }
  static std::u16string Text(HWND list, int item, int sub) {
    WCHAR buffer[64] = {};
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = buffer;
    // The control cuts the text to this size, terminator included. The zeroed buffer reads as
    // empty if nothing is written.
    it.cchTextMax = 64;
    SendMessage(list, LVM_GETITEMTEXT, item, reinterpret_cast<LPARAM>(&it));
    return buffer;
  }
  // Only the bits in `mask` change, so a state of 0 with a mask of LVIS_SELECTED deselects. Item
  // -1 addresses every row. The result is FALSE when the parent refuses the change.
  static BOOL SetState(HWND list, int item, UINT state, UINT mask) {
    LVITEM it{};
    it.state = state;
    it.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
  }
  static UINT StateOf(HWND list, int item) {
    return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, item, LVIS_SELECTED | LVIS_FOCUSED));
  }
  // The search leaves out `start` itself, so -1 begins at row 0 and passing a found row asks for
  // another one after it.
  static int Next(HWND list, UINT flags, int start = -1) {
    return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
  }
  static RECT Rect(HWND list, int item, int code) {
    // LVM_GETITEMRECT reads the wanted part of the row from `left` before it overwrites the
    // rectangle.
    RECT r{code, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Screen point in the middle of a row's label.
  static POINT RowPoint(HWND list, int item) {
    RECT r = Rect(list, item, LVIR_LABEL);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
  }
  // Row i is named "Row A" plus i letters and carries the parameter 100 + i, so a notice's lParam
  // tells which row it is about. Notices from the filling are dropped.
  HWND Filled(int count, DWORD style = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT rect = {10, 10, 210, 110}) {
    HWND list = Make(style, rect);
    AddColumn(list, 0, u"Name", 120);
    for (int i = 0; i < count; ++i)
      AddItem(list, i, (u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + i))).c_str(), 100 + i);
    parent->Clear();
    return list;
  }
};

TEST_F(ListViewTest, ItemsSubItemsAndColumns) {
  HWND list = Make();
  AddColumn(list, 0, u"Name", 80);
  AddColumn(list, 1, u"Size", 50);
  EXPECT_EQ(AddItem(list, 0, u"beta", 2), 0);
  // Inserting at 0 pushes beta down to row 1, so the order becomes alpha, beta, gamma.
  EXPECT_EQ(AddItem(list, 0, u"alpha", 1), 0);
  EXPECT_EQ(AddItem(list, 99, u"gamma", 3), 2) << "past the end appends";
  SetText(list, 0, 1, u"10");
  SetText(list, 2, 1, u"30");
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(list, 0, 0), u"alpha");
  EXPECT_EQ(Text(list, 0, 1), u"10");
  EXPECT_EQ(Text(list, 1, 0), u"beta");
  EXPECT_EQ(Text(list, 1, 1), u"");
  EXPECT_EQ(Text(list, 2, 1), u"30");

  LVITEM item{};
  item.mask = LVIF_PARAM | LVIF_TEXT;
  item.iItem = 1;
  // Room for three characters leaves two for text after the terminator, so "beta" comes back as
  // "be".
  WCHAR small[3] = {};
  item.pszText = small;
  item.cchTextMax = 3;
  EXPECT_TRUE(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 2);
  EXPECT_EQ(std::u16string(small), u"be") << "cut to the buffer";

  // A sub-item beyond the columns is refused.
  LVITEM beyond{};
  beyond.iSubItem = 2;
  beyond.pszText = const_cast<LPWSTR>(u"x");
  EXPECT_FALSE(SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&beyond)));

  // Inserting a column in front moves the texts along; deleting it moves them back.
  AddColumn(list, 0, u"Icon", 20);
  EXPECT_EQ(Text(list, 0, 1), u"alpha");
  EXPECT_EQ(Text(list, 0, 2), u"10");
  EXPECT_TRUE(SendMessage(list, LVM_DELETECOLUMN, 0, 0));
  EXPECT_EQ(Text(list, 0, 0), u"alpha");
  EXPECT_EQ(Text(list, 0, 1), u"10");

  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 50);
  EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(70, 0)));
  LVCOLUMN column{};
  WCHAR header[16] = {};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = header;
  column.cchTextMax = 16;
  EXPECT_TRUE(SendMessage(list, LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&column)));
  EXPECT_EQ(std::u16string(header), u"Size");
  EXPECT_EQ(column.cx, 70);
  EXPECT_FALSE(SendMessage(list, LVM_GETCOLUMN, 2, reinterpret_cast<LPARAM>(&column)));
}

TEST_F(ListViewTest, AutoSizedColumnsAndTheHeaderWindow) {
  HWND list = Make();
  AddColumn(list, 0, u"N", 10);
  AddColumn(list, 1, u"Size", 10);
  AddItem(list, 0, u"a rather long name");
  SetText(list, 0, 1, u"1");
  // MAKELPARAM keeps only the low 16 bits of the negative LVSCW_AUTOSIZE, so the control must read
  // that word back as a signed number.
  EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
  int longName =
      static_cast<int>(SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(u"a rather long name")));
  int first = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
  // The column must be wider than its longest text, as it needs some margin, but by less than 20
  // pixels.
  EXPECT_GT(first, longName);
  EXPECT_LT(first, longName + 20);
  // The last column sized to its header fills the rest of the list.
  EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
  RECT client;
  GetClientRect(list, &client);
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), client.right - first);

  auto header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  // The header window is not visible, yet it must keep its items in step with the list's columns,
  // because callers ask it for column counts and rectangles.
  EXPECT_FALSE(IsWindowVisible(header));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  RECT column{};
  EXPECT_TRUE(SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&column)));
  EXPECT_EQ(column.left, first);
  SendMessage(list, LVM_DELETECOLUMN, 0, 0);
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ListViewTest, FindItemByParamAndText) {
  HWND list = Filled(4);
  // The rows are now Row A, Row B, Apple, Row D, with parameters 100 to 103 unchanged.
  SetText(list, 2, 0, u"Apple");
  struct Case {
    UINT flags;
    const char16_t* text;
    LPARAM param;
    int start;
    int found;
  };
  // Without LVFI_PARTIAL the whole text must match, so "Row" finds nothing. A partial search after
  // row 1 passes over Apple and reaches row 3. Row A is not found from start 0 unless LVFI_WRAP
  // lets the search come round again.
  const Case cases[] = {
      {LVFI_PARAM, nullptr, 103, -1, 3},
      {LVFI_PARAM, nullptr, 999, -1, -1},
      {LVFI_STRING, u"row b", 0, -1, 1},  // without regard to case
      {LVFI_STRING, u"Row", 0, -1, -1},
      {LVFI_PARTIAL | LVFI_STRING, u"Row", 0, 1, 3},  // the search starts after `start`
      {LVFI_STRING, u"Row A", 0, 0, -1},
      {LVFI_STRING | LVFI_WRAP, u"Row A", 0, 0, 0},
      {LVFI_PARTIAL | LVFI_STRING, u"app", 0, -1, 2},
  };
  for (const Case& c : cases) {
    LVFINDINFO find{};
    find.flags = c.flags;
    find.psz = c.text;
    find.lParam = c.param;
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(&find)), c.found)
        << "flags " << c.flags << " start " << c.start;
  }
}

TEST_F(ListViewTest, StateChangesAreAnnouncedInOrder) {
  HWND list = Filled(3);
  EXPECT_TRUE(SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  parent->Clear();
  // Single selection: selecting row 2 takes focus and selection from row 0 first.
  EXPECT_TRUE(SetState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  std::vector<Notice> seen = parent->Seen({WM_NOTIFY});
  // The count has to stop the test if it is wrong, as the loop below uses the same index for both
  // lists.
  ASSERT_EQ(seen.size(), 6u);
  struct Expect {
    UINT code;
    int item;
    UINT oldState;
    UINT newState;
  };
  // Row 0 loses the focus first and the selection second, each as its own pair of notices, while
  // row 2 gains both in one. Each old state must match the new state of the step before.
  const Expect expected[] = {
      {LVN_ITEMCHANGING, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED},
      {LVN_ITEMCHANGED, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED},
      {LVN_ITEMCHANGING, 0, LVIS_SELECTED, 0},
      {LVN_ITEMCHANGED, 0, LVIS_SELECTED, 0},
      {LVN_ITEMCHANGING, 2, 0, LVIS_SELECTED | LVIS_FOCUSED},
      {LVN_ITEMCHANGED, 2, 0, LVIS_SELECTED | LVIS_FOCUSED},
  };
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].id, kListViewId);
    EXPECT_EQ(seen[i].code, expected[i].code);
    EXPECT_EQ(seen[i].list.iItem, expected[i].item);
    EXPECT_EQ(seen[i].list.uOldState, expected[i].oldState);
    EXPECT_EQ(seen[i].list.uNewState, expected[i].newState);
    EXPECT_EQ(seen[i].list.uChanged, static_cast<UINT>(LVIF_STATE));
    // The parameter identifies the row: 100 for row 0 and 102 for row 2.
    EXPECT_EQ(seen[i].list.lParam, 100 + expected[i].item);
  }
  EXPECT_EQ(Next(list, LVNI_SELECTED), 2);
  EXPECT_EQ(Next(list, LVNI_FOCUSED), 2);
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // Setting a state that is already there says nothing.
  parent->Clear();
  EXPECT_TRUE(SetState(list, 2, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_TRUE(parent->Seen({WM_NOTIFY}).empty());

  // The parent may refuse a change: here both the deselection of row 2 and the selection of row 1.
  parent->onNotify = [](const NMHDR& h) -> LRESULT { return h.code == LVN_ITEMCHANGING ? TRUE : 0; };
  EXPECT_FALSE(SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(StateOf(list, 1), 0u);
  EXPECT_EQ(StateOf(list, 2), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  // One question concerns row 2 and one row 1. The focus is not part of this request, so nothing
  // is asked about it.
  EXPECT_EQ(parent->Codes(WM_NOTIFY), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGING}));
}

TEST_F(ListViewTest, FieldChangesAreAnnouncedToo) {
  HWND list = Filled(2);
  AddColumn(list, 1, u"Size", 40);
  parent->Clear();
  SetText(list, 1, 1, u"12");
  SetText(list, 1, 1, u"12");  // the same again: nothing changes
  LVITEM data{};
  data.mask = LVIF_PARAM;
  data.iItem = 0;
  data.lParam = 55;
  EXPECT_TRUE(SendMessage(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data)));
  std::vector<Notice> seen = parent->Seen({WM_NOTIFY});
  // Two real changes give two notices each; the repeated text adds none.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].code, LVN_ITEMCHANGING);
  EXPECT_EQ(seen[1].code, LVN_ITEMCHANGED);
  EXPECT_EQ(seen[1].list.iItem, 1);
  EXPECT_EQ(seen[1].list.iSubItem, 1);
  EXPECT_EQ(seen[1].list.uChanged, static_cast<UINT>(LVIF_TEXT));
  EXPECT_EQ(seen[3].list.uChanged, static_cast<UINT>(LVIF_PARAM));
  // The second notice of the pair already carries the new parameter, not the old 100.
  EXPECT_EQ(seen[3].list.lParam, 55);

  parent->onNotify = [](const NMHDR& h) -> LRESULT { return h.code == LVN_ITEMCHANGING ? TRUE : 0; };
  LVITEM text{};
  text.iSubItem = 0;
  text.pszText = const_cast<LPWSTR>(u"refused");
  EXPECT_FALSE(SendMessage(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&text)));
  EXPECT_EQ(Text(list, 0, 0), u"Row A");
}

TEST_F(ListViewTest, MultipleSelectionAndStateOfAll) {
  HWND list = Filled(4, LVS_REPORT);
  // Row -1 applies the state to all rows, which works here because the list was made without
  // LVS_SINGLESEL.
  EXPECT_TRUE(SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 4);
  EXPECT_EQ(Next(list, LVNI_SELECTED, 1), 2);
  // LVNI_ABOVE turns the search round: from row 2 it looks upwards and finds row 1.
  EXPECT_EQ(Next(list, LVNI_ALL | LVNI_ABOVE, 2), 1);
  EXPECT_TRUE(SetState(list, -1, 0, LVIS_SELECTED));
  EXPECT_EQ(Next(list, LVNI_SELECTED), -1);
}

TEST_F(ListViewTest, InsertAndDeleteNotifications) {
  HWND list = Make();
  AddColumn(list, 0, u"Name", 100);
  AddItem(list, 0, u"a", 7);
  AddItem(list, 1, u"b", 8);
  AddItem(list, 2, u"c", 9);
  std::vector<Notice> inserted = parent->Seen({WM_NOTIFY});
  // The notices were not cleared after the column was added, so this also shows that adding a
  // column sends no WM_NOTIFY.
  ASSERT_EQ(inserted.size(), 3u);
  EXPECT_EQ(inserted[2].code, LVN_INSERTITEM);
  EXPECT_EQ(inserted[2].list.iItem, 2);

  parent->Clear();
  EXPECT_TRUE(SendMessage(list, LVM_DELETEITEM, 1, 0));
  ASSERT_EQ(parent->Seen({WM_NOTIFY}).size(), 1u);
  EXPECT_EQ(parent->notices[0].code, LVN_DELETEITEM);
  // The notice still carries the parameter of the deleted row, which lets a parent release what
  // belongs to it.
  EXPECT_EQ(parent->notices[0].list.lParam, 8);
  EXPECT_EQ(Text(list, 1, 0), u"c");
  EXPECT_FALSE(SendMessage(list, LVM_DELETEITEM, 5, 0));

  // Delete all: one notice for all, then one per item unless the parent declines them.
  parent->Clear();
  EXPECT_TRUE(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(parent->Codes(WM_NOTIFY), (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}));
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);

  AddItem(list, 0, u"a");
  AddItem(list, 1, u"b");
  parent->Clear();
  // Answering TRUE to LVN_DELETEALLITEMS declines the notices for single rows; it does not stop
  // the deletion.
  parent->onNotify = [](const NMHDR& h) -> LRESULT { return h.code == LVN_DELETEALLITEMS ? TRUE : 0; };
  SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(parent->Codes(WM_NOTIFY), (std::vector<UINT>{LVN_DELETEALLITEMS}));
}

TEST_F(ListViewTest, KeysMoveFocusAndSelectionAndScroll) {
  HWND list = Filled(20);
  int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  // Between 3 and 19 rows a page makes the paging steps differ from single steps and forces the
  // list to scroll.
  ASSERT_GT(perPage, 2);
  ASSERT_LT(perPage, 20);
  SetFocus(list);
  driver->PumpUntilIdle();
  EXPECT_EQ(parent->Codes(WM_NOTIFY).front(), NM_SETFOCUS);
  struct Step {
    BYTE key;
    int focus;
  };
  // With 5 rows a page, the first Page Down goes to row 4 and the second to row 8, which leaves
  // row 4 at the top; Page Up then returns to row 4. The second figure must stay within the 20
  // rows, so it holds for pages of up to 10 rows.
  const Step steps[] = {
      {VK_DOWN, 0},  // nothing focused yet: the first row
      {VK_DOWN, 1},
      {VK_UP, 0},
      {VK_UP, 0},
      {VK_END, 19},
      {VK_HOME, 0},
      {VK_NEXT, perPage - 1},      // to the bottom of the page
      {VK_NEXT, 2 * perPage - 2},  // then a page further
      {VK_PRIOR, perPage - 1},     // to the top of the page
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << int{s.key});
    parent->Clear();
    driver->Press(s.key);
    EXPECT_EQ(Next(list, LVNI_FOCUSED), s.focus);
    EXPECT_EQ(Next(list, LVNI_SELECTED), s.focus);
    EXPECT_EQ(Next(list, LVNI_SELECTED, s.focus), -1) << "one selected row";
    int top = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, s.focus);
    EXPECT_GT(top + perPage, s.focus) << "the focused row is in view";
    std::vector<Notice> seen = parent->Seen({WM_NOTIFY});
    ASSERT_FALSE(seen.empty());
    // The key is reported before any change it causes, and it is reported even when the focus
    // can't move, as with the second Up.
    EXPECT_EQ(seen.front().code, LVN_KEYDOWN);
    EXPECT_EQ(seen.front().key, s.key);
  }
  parent->Clear();
  driver->Press(VK_RETURN);
  EXPECT_EQ(parent->Codes(WM_NOTIFY), (std::vector<UINT>{LVN_KEYDOWN, NM_RETURN}));
  EXPECT_EQ(SendMessage(list, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
}

TEST_F(ListViewTest, ClicksSelectAndReport) {
  // The list is made tall so that all five rows fit and there is empty space below them for the
  // last click.
  HWND list = Filled(5, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {10, 10, 210, 300});
  driver->Click(RowPoint(list, 2));
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(Next(list, LVNI_SELECTED), 2);
  EXPECT_EQ(Next(list, LVNI_FOCUSED), 2);
  std::vector<Notice> seen = parent->Seen({WM_NOTIFY});
  ASSERT_FALSE(seen.empty());
  // The click notice comes last, after the focus and state changes, so a parent that handles it
  // already finds the new selection.
  EXPECT_EQ(seen.back().code, NM_CLICK);
  EXPECT_EQ(seen.back().list.iItem, 2);

  parent->Clear();
  driver->Advance(1000);
  driver->DoubleClick(RowPoint(list, 3));
  EXPECT_EQ(parent->Codes(WM_NOTIFY).back(), NM_DBLCLK);
  EXPECT_EQ(parent->Seen({WM_NOTIFY}).back().list.iItem, 3);

  // A click below the rows clears the selection.
  driver->Advance(1000);
  // This is a screen point, 280 pixels down inside the list and below its last row. Such a click
  // reports item -1.
  POINT below{100, 290};
  driver->Click(below);
  EXPECT_EQ(Next(list, LVNI_SELECTED), -1);
  EXPECT_EQ(parent->Seen({WM_NOTIFY}).back().list.iItem, -1);
}

TEST_F(ListViewTest, HeaderClickNamesTheColumn) {
  HWND list = Make();
  AddColumn(list, 0, u"Name", 80);
  AddColumn(list, 1, u"Size", 50);
  // The list starts at 10, so this is 100 pixels into it, between the column edges at 80 and 130,
  // and 3 pixels down, in the header strip.
  POINT onSize{10 + 100, 10 + 3};
  driver->Click(onSize);
  std::vector<Notice> seen = parent->Seen({WM_NOTIFY});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().code, LVN_COLUMNCLICK);
  // For a column click the column is carried in iSubItem.
  EXPECT_EQ(seen.back().list.iSubItem, 1);
}

TEST_F(ListViewTest, FocusNotices) {
  HWND list = Filled(2);
  HWND other = MakeControl(parent->hwnd(), WC_LISTVIEW, LVS_REPORT, {300, 10, 400, 100}, 77);
  SetFocus(list);
  SetFocus(other);
  std::vector<Notice> seen = parent->Seen({WM_NOTIFY});
  ASSERT_GE(seen.size(), 3u);
  // The list losing the focus speaks before the one gaining it, so the identifiers run
  // kListViewId, kListViewId, 77.
  EXPECT_EQ(seen[0].code, NM_SETFOCUS);
  EXPECT_EQ(seen[0].id, kListViewId);
  EXPECT_EQ(seen[1].code, NM_KILLFOCUS);
  EXPECT_EQ(seen[1].id, kListViewId);
  EXPECT_EQ(seen[2].code, NM_SETFOCUS);
  EXPECT_EQ(seen[2].id, 77);
}

TEST_F(ListViewTest, GeometryHitTestAndEnsureVisible) {
  HWND list = Filled(30, LVS_REPORT | LVS_NOCOLUMNHEADER);
  RECT row0 = Rect(list, 0, LVIR_BOUNDS);
  RECT row1 = Rect(list, 1, LVIR_BOUNDS);
  int height = row0.bottom - row0.top;
  EXPECT_EQ(row0.top, 0) << "no header";
  EXPECT_EQ(row1.top, row0.bottom);
  EXPECT_EQ(row0.right, 120) << "as wide as the columns";
  RECT client;
  GetClientRect(list, &client);
  int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  // Only whole rows count; a row cut off at the bottom is not part of the page.
  EXPECT_EQ(perPage, client.bottom / height);

  // More rows than fit: the list shows its vertical scroll bar, which narrows the client area.
  EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  // The range runs over row indexes, so 30 rows end at 29, and the page is given in rows as well.
  EXPECT_EQ(info.nMax, 29);
  EXPECT_EQ(info.nPage, static_cast<UINT>(perPage));

  LVHITTESTINFO hit{};
  // One pixel below the top edge of row 2, and inside the 120 pixel column.
  hit.pt = POINT{30, height * 2 + 1};
  EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_TRUE(hit.flags & LVHT_ONITEM);
  hit.pt = POINT{150, 1};
  EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1) << "right of the columns";
  EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_NOWHERE));

  EXPECT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, 20, FALSE));
  int top = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
  // The list scrolls no further than it must, so row 20 becomes the last full row: with 6 rows a
  // page the top is 20 - 6 + 1 = 15.
  EXPECT_EQ(top, 20 - perPage + 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
  EXPECT_EQ(Rect(list, 20, LVIR_BOUNDS).top, (20 - top) * height);
  EXPECT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, 3, FALSE));
  // Row 3 lies above the view, so here the shortest scroll makes it the top row.
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 3);

  // Its own scroll bar moves it.
  SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 4);
  SendMessage(list, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);

  // With the rows gone, so is the bar.
  SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ListViewTest, OwnerDrawRowsGoToTheParent) {
  // The height has to be in place before Filled creates the list, since the control asks its
  // parent for it through WM_MEASUREITEM.
  parent->measureHeight = 21;
  HWND list = Filled(3, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER | LVS_SINGLESEL);
  RECT row = Rect(list, 1, LVIR_BOUNDS);
  EXPECT_EQ(row.bottom - row.top, 21) << "the height the owner measured";
  SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  // Drops the state notices, so that what follows comes from the repaint.
  parent->Clear();
  InvalidateRect(list, nullptr, TRUE);
  driver->PumpUntilIdle();
  std::vector<Notice> drawn = parent->Seen({WM_DRAWITEM});
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].id, kListViewId);
  EXPECT_EQ(drawn[1].draw.CtlType, static_cast<UINT>(ODT_LISTVIEW));
  EXPECT_EQ(drawn[1].draw.itemID, 1u);
  EXPECT_EQ(drawn[1].draw.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(drawn[1].draw.itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(drawn[0].draw.itemState & ODS_SELECTED, 0u);
  // An owner-drawn row hands over its item parameter, here 100 + 1.
  EXPECT_EQ(drawn[1].draw.itemData, 101u);
  EXPECT_EQ(drawn[1].draw.rcItem.top, row.top);
  EXPECT_EQ(drawn[1].draw.hwndItem, list);
}

TEST_F(ListViewTest, RowImageIsDrawnInTheFirstColumn) {
  HIMAGELIST images = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  gditest::Canvas picture(4, 4);
  picture.Fill(RGB(255, 0, 255));
  // The right and bottom edges are excluded, which leaves a 2 by 2 red square with a one pixel
  // border in the key colour.
  RECT dot{1, 1, 3, 3};
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  FillRect(picture.dc, &dot, red);
  DeleteObject(red);
  HGDIOBJ bitmap = GetCurrentObject(picture.dc, OBJ_BITMAP);
  SelectObject(picture.dc, GetStockObject(BLACK_BRUSH));  // keep the bitmap selected; only read it
  ASSERT_EQ(ImageList_AddMasked(images, static_cast<HBITMAP>(bitmap), RGB(255, 0, 255)), 0);

  // LVS_SHAREIMAGELISTS leaves the image list with the test, so destroying the control must not
  // destroy it.
  HWND list = Filled(2, LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS);
  SendMessage(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  // The previous image list is returned, and there was none.
  EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
  EXPECT_EQ(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(images));
  RECT icon = Rect(list, 1, LVIR_ICON);
  EXPECT_EQ(icon.right - icon.left, 4);
  RECT label = Rect(list, 1, LVIR_LABEL);
  // The label begins where the image ends, so an image moves the text to the right.
  EXPECT_EQ(label.left, icon.right);

  RECT client;
  GetClientRect(list, &client);
  gditest::Canvas canvas(client.right, client.bottom);
  SendMessage(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), 0);
  std::string rows;
  for (int y = icon.top; y < icon.top + 4; ++y) {
    for (int x = 0; x < 4; ++x)
      rows += canvas.At(x, y) == RGB(200, 0, 0) ? 'r' : canvas.At(x, y) == RGB(255, 255, 255) ? '.' : '?';
    rows += '\n';
  }
  EXPECT_EQ(rows, "....\n.rr.\n.rr.\n....\n");
  // The control goes first, so that the next check sees whether the image list survived it.
  DestroyWindow(list);
  EXPECT_EQ(ImageList_GetImageCount(images), 1) << "a shared list outlives the control";
  ImageList_Destroy(images);
}

TEST_F(ListViewTest, SelectionShowsByFocusAndStyle) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    bool focused;
    COLORREF label;   // at the right end of the first column
    COLORREF second;  // in the second column
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // All cases select row 1. Without focus the selection is hidden unless LVS_SHOWSELALWAYS paints
  // it in the button face colour; with focus it takes the highlight colour. LVS_EX_FULLROWSELECT
  // carries the same colour on into the second column.
  const Case cases[] = {
      {0, 0, false, window, window},
      {LVS_SHOWSELALWAYS, 0, false, face, window},
      {0, 0, true, highlight, window},
      {0, LVS_EX_FULLROWSELECT, true, highlight, highlight},
      {LVS_SHOWSELALWAYS, LVS_EX_FULLROWSELECT, false, face, face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " ex " << c.exStyle << " focused " << c.focused);
    HWND list = Filled(3, LVS_REPORT | LVS_NOCOLUMNHEADER | c.style);
    AddColumn(list, 1, u"More", 50);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, c.exStyle);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    if (c.focused) SetFocus(list);
    RECT client;
    GetClientRect(list, &client);
    gditest::Canvas canvas(client.right, client.bottom);
    SendMessage(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), 0);
    RECT row = Rect(list, 1, LVIR_BOUNDS);
    int y = (row.top + row.bottom) / 2;
    // The first column spans 0 to 120 and the second 120 to 170, so 115 and 165 both lie near a
    // right edge, clear of the short texts.
    EXPECT_EQ(canvas.At(115, y), c.label);
    EXPECT_EQ(canvas.At(165, y), c.second);
    EXPECT_EQ(canvas.At(115, Rect(list, 0, LVIR_BOUNDS).top + 1), window) << "an unselected row";
    // The focus goes back to the parent so that the next case's list starts without it.
    SetFocus(parent->hwnd());
    DestroyWindow(list);
  }
}

TEST_F(ListViewTest, ColoursAndExtendedStyle) {
  HWND list = Make();
  EXPECT_TRUE(SendMessage(list, LVM_SETBKCOLOR, 0, RGB(1, 2, 3)));
  EXPECT_EQ(SendMessage(list, LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
  SendMessage(list, LVM_SETTEXTCOLOR, 0, RGB(4, 5, 6));
  EXPECT_EQ(SendMessage(list, LVM_GETTEXTCOLOR, 0, 0), static_cast<LRESULT>(RGB(4, 5, 6)));
  EXPECT_EQ(SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT), 0);
  // The result is the style before the call. A mask of 0 replaces all the bits, while a mask of
  // LVS_EX_GRIDLINES changes only that one, so the full-row bit set above stays.
  EXPECT_EQ(SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES), LVS_EX_FULLROWSELECT);
  EXPECT_EQ(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// Holds the list's own window procedure while ColouringProc stands in for it. It must be set
// before any message other than an erase arrives, since all of those are passed on through it.
WNDPROC g_listProc = nullptr;

// An owner that sets the list's colour each time it erases, and fills with it.
LRESULT CALLBACK ColouringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    // A repaint erases first and so comes through here. If setting the colour the list already has
    // invalidated it again, each repaint would cause another.
    SendMessage(hwnd, LVM_SETBKCOLOR, 0, RGB(0, 0, 128));
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    DeleteObject(brush);
    // A nonzero result says the background is done, so the list's own erase is not called.
    return 1;
  }
  return CallWindowProc(g_listProc, hwnd, message, wParam, lParam);
}

TEST_F(ListViewTest, ColourSetWhileErasingSettles) {
  HWND list = Filled(3, LVS_REPORT | LVS_NOCOLUMNHEADER);
  g_listProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColouringProc)));
  InvalidateRect(list, nullptr, TRUE);
  // The pump is given a limit, so a list that keeps repainting fails the check and does not hang
  // the test.
  EXPECT_TRUE(driver->PumpUntilIdle(2000)) << "no endless repaint";
  // Read from the screen, because the real paint cycle is under test. The list ends at 110, so y =
  // 105 is 95 pixels down inside it.
  EXPECT_EQ(At(100, 105), RGB(0, 0, 128)) << "below the rows";
  EXPECT_EQ(SendMessage(list, LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(0, 0, 128)));
}

TEST_F(ListViewTest, SortItemsByTheirParam) {
  HWND list = Make();
  AddColumn(list, 0, u"Name", 80);
  AddItem(list, 0, u"b", 2);
  AddItem(list, 1, u"c", 3);
  AddItem(list, 2, u"a", 1);
  // LVM_SORTITEMS passes the item parameters to the function and not row indexes. Subtracting a
  // from b puts the larger first: 3, 2, 1, which is c, b, a.
  auto descending = [](LPARAM a, LPARAM b, LPARAM) -> int { return static_cast<int>(b - a); };
  // The unary plus turns the lambda into a plain function pointer, which the cast to LPARAM needs;
  // this works only while the lambda captures nothing.
  EXPECT_TRUE(SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+descending)));
  EXPECT_EQ(Text(list, 0, 0), u"c");
  EXPECT_EQ(Text(list, 2, 0), u"a");
}

}  // namespace
