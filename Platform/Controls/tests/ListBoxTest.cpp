// The list box: strings, item data and selection through messages, keys and mouse with their
// notifications, owner drawing, row height and scrolling, the parent's colours.
#include <string>
#include <vector>

#include "Platform/Controls/tests/ListControlTestSupport.h"
#include "Platform/Gdi/tests/Canvas.h"

namespace {

using listtest::MakeControl;

// The tests drive a list box under a recording parent window, partly by messages and partly by
// simulated keys and clicks. Each builds its box with Make or Filled, acts on it, and then checks
// both the state the box reports and the notices the parent collected. Those notices pile up until
// Clear is called, so a test clears them just before the step it wants to observe. Rows are
// clicked through RowPoint, which asks the box itself where a row lies, so no test depends on the
// font's row height.
constexpr int kId = 600;

class ListBoxTest : public listtest::ScreenFixture {
 protected:
  // The parent covers the screen from (0, 0), so the rectangle is in screen coordinates too. Boxes
  // made with the default rectangle lie on top of each other.
  HWND Make(DWORD style, RECT rect = {100, 100, 250, 200}) {
    HWND box = MakeControl(parent->hwnd(), u"LISTBOX", style, rect, kId);
    EXPECT_NE(box, nullptr);
    return box;
  }
  static LRESULT Add(HWND box, const char16_t* text) {
    return SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  static std::u16string Text(HWND box, int i) {
    // LB_GETTEXT is given no buffer size, so test strings must stay under 64 characters. The
    // zeroed buffer gives an empty string if the box writes nothing.
    WCHAR buffer[64] = {};
    SendMessage(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  static int Cur(HWND box) { return static_cast<int>(SendMessage(box, LB_GETCURSEL, 0, 0)); }
  // Screen point in the middle of row `i`.
  static POINT RowPoint(HWND box, int i) {
    RECT r{};
    SendMessage(box, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The box reports row rectangles in client coordinates, while the driver clicks at screen
    // points.
    ClientToScreen(box, &p);
    return p;
  }
  // Rows are named "Item A", "Item B" and so on, so they all share a first letter, which the
  // type-ahead steps rely on. Clearing at the end drops notices caused by the setup itself.
  HWND Filled(int count, DWORD style) {
    HWND box = Make(style);
    for (int i = 0; i < count; ++i) Add(box, (u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i))).c_str());
    parent->Clear();
    return box;
  }
};

TEST_F(ListBoxTest, StringsDataAndFinding) {
  HWND box = Make(LBS_SORT);
  EXPECT_EQ(Add(box, u"pear"), 0);
  EXPECT_EQ(Add(box, u"Apple"), 0) << "sorted without regard to case";
  EXPECT_EQ(Add(box, u"melon"), 1);
  EXPECT_EQ(SendMessage(box, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zucchini")), 0) << "inserting never sorts";
  // Index -1 appends. The rows are now zucchini, Apple, melon, pear, fig, and the searches below
  // count on that order.
  EXPECT_EQ(SendMessage(box, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"fig")), 4);
  EXPECT_EQ(SendMessage(box, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Text(box, 1), u"Apple");
  EXPECT_EQ(SendMessage(box, LB_GETTEXTLEN, 3, 0), 4);
  EXPECT_EQ(SendMessage(box, LB_GETTEXTLEN, 5, 0), LB_ERR);

  EXPECT_TRUE(SendMessage(box, LB_SETITEMDATA, 2, 0x1234));
  EXPECT_EQ(SendMessage(box, LB_GETITEMDATA, 2, 0), 0x1234);
  EXPECT_EQ(SendMessage(box, LB_GETITEMDATA, 7, 0), LB_ERR);

  // A search begins at the row after `start` and goes round the end, so -1 begins at row 0 and
  // `start` itself is looked at last.
  struct Case {
    UINT message;
    int start;
    const char16_t* text;
    LRESULT found;
  };
  const Case cases[] = {
      {LB_FINDSTRING, -1, u"ME", 2},
      {LB_FINDSTRING, 2, u"me", 2},  // round to the start again
      {LB_FINDSTRING, -1, u"kiwi", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, u"apple", 1},
      {LB_FINDSTRINGEXACT, -1, u"app", LB_ERR},
      {LB_FINDSTRING, 1, u"", 2},  // the empty prefix matches the next row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SendMessage(box, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found);
  }
  EXPECT_EQ(SendMessage(box, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pe")), 3);
  EXPECT_EQ(Cur(box), 3);
  EXPECT_EQ(SendMessage(box, LB_DELETESTRING, 1, 0), 4) << "the count that remains";
  // Apple at row 1 is gone, so the selected pear moves from row 3 to row 2.
  EXPECT_EQ(Cur(box), 2) << "the selection moves with its row";
  EXPECT_EQ(SendMessage(box, LB_DELETESTRING, 4, 0), LB_ERR);
  // Clearing the selection also returns LB_ERR although it succeeds, so the next line checks the
  // effect instead.
  EXPECT_EQ(SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(Cur(box), LB_ERR);
  SendMessage(box, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(parent->Seen({WM_COMMAND}).empty()) << "messages from the program are not announced";
}

TEST_F(ListBoxTest, MultipleSelectionMessages) {
  HWND box = Filled(5, LBS_MULTIPLESEL);
  // A box with multiple selection has no single current row to set; LB_SETSEL takes over, with the
  // row in lParam and -1 for all rows.
  EXPECT_EQ(SendMessage(box, LB_SETCURSEL, 1, 0), LB_ERR);
  EXPECT_EQ(SendMessage(box, LB_SETSEL, TRUE, 1), 0);
  EXPECT_EQ(SendMessage(box, LB_SETSEL, TRUE, 3), 0);
  EXPECT_EQ(SendMessage(box, LB_GETSEL, 3, 0), 1);
  EXPECT_EQ(SendMessage(box, LB_GETSEL, 2, 0), 0);
  EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 2);
  int rows[4] = {-1, -1, -1, -1};
  // The 4 is the room in the array; the result is how many rows were written, in ascending order.
  EXPECT_EQ(SendMessage(box, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(rows)), 2);
  EXPECT_EQ(rows[0], 1);
  EXPECT_EQ(rows[1], 3);
  SendMessage(box, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 5);
  SendMessage(box, LB_SETSEL, FALSE, -1);
  EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 0);

  HWND single = Filled(2, 0);
  EXPECT_EQ(SendMessage(single, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(SendMessage(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndNotify) {
  HWND box = Filled(20, LBS_NOTIFY | WS_VSCROLL);
  // The variable first holds the row height and then, once divided into the client height, the
  // number of rows in a page.
  int page = static_cast<int>(SendMessage(box, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(box, &client);
  page = client.bottom / page;
  // With three or more rows a page, Page Down from row 0 lands beyond row 1, so it can't be
  // mistaken for a single step.
  ASSERT_GT(page, 2);
  SetFocus(box);
  EXPECT_EQ(parent->Codes(WM_COMMAND), (std::vector<UINT>{LBN_SETFOCUS}));
  struct Step {
    BYTE key;
    int selection;
    bool changed;
  };
  // The first Down finds nothing selected and picks row 0. Up on row 0 has nowhere to go, so it
  // must stay silent.
  const Step steps[] = {
      {VK_DOWN, 0, true}, {VK_DOWN, 1, true}, {VK_UP, 0, true},          {VK_UP, 0, false},
      {VK_END, 19, true}, {VK_HOME, 0, true}, {VK_NEXT, page - 1, true}, {VK_PRIOR, 0, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << int{s.key});
    parent->Clear();
    driver->Press(s.key);
    EXPECT_EQ(Cur(box), s.selection);
    EXPECT_EQ(parent->Codes(WM_COMMAND), s.changed ? std::vector<UINT>{LBN_SELCHANGE} : std::vector<UINT>{});
    int top = static_cast<int>(SendMessage(box, LB_GETTOPINDEX, 0, 0));
    // These two checks together say that the selected row is in view: top <= selection < top +
    // page.
    EXPECT_LE(top, s.selection);
    EXPECT_GT(top + page, s.selection);
  }
  // Type-ahead: the next row starting with the letter.
  driver->TypeText(u"i");
  EXPECT_EQ(Cur(box), 1);
  driver->TypeText(u"I");
  EXPECT_EQ(Cur(box), 2);
  EXPECT_EQ(SendMessage(box, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListBoxTest, ClicksSelectAndDoubleClickNotifies) {
  HWND box = Filled(4, LBS_NOTIFY);
  driver->Click(RowPoint(box, 2));
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(Cur(box), 2);
  // Focus is taken before the row is selected, and the parent hears of both in that order.
  EXPECT_EQ(parent->Codes(WM_COMMAND), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));
  parent->Clear();
  // Time passes here so that the next press is not paired with the click before it.
  driver->Advance(1000);
  driver->DoubleClick(RowPoint(box, 1));
  EXPECT_EQ(Cur(box), 1);
  EXPECT_EQ(parent->Codes(WM_COMMAND), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
  EXPECT_EQ(parent->Seen({WM_COMMAND}).front().id, kId);

  // Without LBS_NOTIFY only the focus changes are told.
  HWND quiet = Filled(4, 0);
  // Both boxes start at the same rectangle; without the move they would overlap and the click
  // could reach the wrong one.
  MoveWindow(quiet, 300, 100, 150, 100, TRUE);
  driver->Advance(1000);
  driver->Click(RowPoint(quiet, 3));
  EXPECT_EQ(Cur(quiet), 3);
  // The first notice comes from the box losing the focus, the second from the quiet one; its
  // selection change is not reported.
  EXPECT_EQ(parent->Codes(WM_COMMAND), (std::vector<UINT>{LBN_KILLFOCUS, LBN_SETFOCUS}));
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControl) {
  HWND box = Filled(6, LBS_EXTENDEDSEL | LBS_NOTIFY);
  driver->Click(RowPoint(box, 1));
  driver->Advance(1000);
  // Shift goes down only later, so this press selects row 3 alone and moves the anchor there from
  // row 1.
  driver->ButtonDown(RowPoint(box, 3));  // with Shift: the range from the anchor
  driver->ButtonUp(RowPoint(box, 3));
  driver->PumpUntilIdle();
  EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 1) << "no Shift held yet";
  driver->KeyDown(VK_SHIFT);
  driver->Advance(1000);
  // Now the range runs from the anchor at row 3 to row 4, which replaces the earlier selection.
  driver->Click(RowPoint(box, 4));
  driver->KeyUp(VK_SHIFT);
  int rows[6] = {};
  EXPECT_EQ(SendMessage(box, LB_GETSELITEMS, 6, reinterpret_cast<LPARAM>(rows)), 2);
  EXPECT_EQ(rows[0], 3);
  EXPECT_EQ(rows[1], 4);
  driver->KeyDown(VK_CONTROL);
  driver->Advance(1000);
  // Control adds row 0 and keeps rows 3 and 4, so three rows are selected and the caret is on row
  // 0.
  driver->Click(RowPoint(box, 0));
  driver->KeyUp(VK_CONTROL);
  EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(box, LB_GETSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(box, LB_GETCARETINDEX, 0, 0), 0);
}

TEST_F(ListBoxTest, MultipleSelectionKeysMoveTheCaretAndSpaceToggles) {
  HWND box = Filled(4, LBS_MULTIPLESEL | LBS_NOTIFY);
  SetFocus(box);
  driver->Press(VK_DOWN);
  driver->Press(VK_DOWN);
  // The arrows move only the caret here, to row 0 and then row 1; nothing is selected until Space
  // toggles the caret's row.
  EXPECT_EQ(SendMessage(box, LB_GETCARETINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessage(box, LB_GETSELCOUNT, 0, 0), 0);
  parent->Clear();
  driver->Press(VK_SPACE);
  EXPECT_EQ(SendMessage(box, LB_GETSEL, 1, 0), 1);
  EXPECT_EQ(parent->Codes(WM_COMMAND), (std::vector<UINT>{LBN_SELCHANGE}));
}

TEST_F(ListBoxTest, OwnerDrawnRowsKeepTheirValue) {
  // This must be set before the box exists, because a fixed-height owner-drawn box asks for its
  // row height once, while it is being created.
  parent->measureHeight = 24;
  HWND box = Make(LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT);
  EXPECT_EQ(parent->Codes(WM_MEASUREITEM).size(), 1u);
  EXPECT_EQ(SendMessage(box, LB_GETITEMHEIGHT, 0, 0), 24);
  // Without LBS_HASSTRINGS the box keeps lParam as the row's value and must not read it as a
  // pointer to text. LB_GETTEXT then copies out that value, and LB_FINDSTRING compares it.
  SendMessage(box, LB_ADDSTRING, 0, 0xBEEF);
  SendMessage(box, LB_ADDSTRING, 0, 0xCAFE);
  EXPECT_EQ(SendMessage(box, LB_GETITEMDATA, 1, 0), 0xCAFE);
  ULONG_PTR value = 0;
  EXPECT_EQ(SendMessage(box, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&value)), static_cast<LRESULT>(sizeof value));
  EXPECT_EQ(value, 0xBEEFu);
  EXPECT_EQ(SendMessage(box, LB_FINDSTRING, static_cast<WPARAM>(-1), 0xCAFE), 1);
  SendMessage(box, LB_SETCURSEL, 1, 0);
  // Only the full repaint below should be counted, one WM_DRAWITEM for each row.
  parent->Clear();
  InvalidateRect(box, nullptr, TRUE);
  driver->PumpUntilIdle();
  std::vector<listtest::Notice> drawn = parent->Seen({WM_DRAWITEM});
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].draw.CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(drawn[1].draw.itemID, 1u);
  EXPECT_EQ(drawn[1].draw.itemData, 0xCAFEu);
  EXPECT_EQ(drawn[1].draw.itemState & ODS_SELECTED, static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(drawn[1].draw.rcItem.top, 24);
  EXPECT_EQ(drawn[1].draw.rcItem.bottom, 48);
}

TEST_F(ListBoxTest, IntegralHeightGeometryAndScrolling) {
  HWND box = Make(WS_VSCROLL, {100, 100, 250, 205});
  int height = static_cast<int>(SendMessage(box, LB_GETITEMHEIGHT, 0, 0));
  RECT client;
  GetClientRect(box, &client);
  // The 105 pixels asked for are cut down to a multiple of the row height; LBS_NOINTEGRALHEIGHT
  // below keeps all 105.
  EXPECT_EQ(client.bottom % height, 0) << "whole rows only";
  EXPECT_FALSE(GetWindowLong(box, GWL_STYLE) & WS_VSCROLL) << "nothing to scroll yet";
  HWND loose = Make(LBS_NOINTEGRALHEIGHT, {300, 100, 450, 205});
  GetClientRect(loose, &client);
  EXPECT_EQ(client.bottom, 105);

  for (int i = 0; i < 30; ++i) Add(box, u"row");
  EXPECT_TRUE(GetWindowLong(box, GWL_STYLE) & WS_VSCROLL);
  SendMessage(box, WM_VSCROLL, SB_PAGEDOWN, 0);
  // The rectangle was last filled from the other box, so it is read again before the page is
  // worked out.
  GetClientRect(box, &client);
  int page = client.bottom / height;
  EXPECT_EQ(SendMessage(box, LB_GETTOPINDEX, 0, 0), page);
  EXPECT_EQ(GetScrollPos(box, SB_VERT), page);
  RECT row{};
  EXPECT_EQ(SendMessage(box, LB_GETITEMRECT, page + 1, reinterpret_cast<LPARAM>(&row)), 1);
  // After one page down, row `page` is at the top, so row page + 1 starts one row height below it.
  EXPECT_EQ(row.top, height);
  EXPECT_EQ(SendMessage(box, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, height + 1)), MAKELRESULT(page + 1, 0));
  EXPECT_EQ(HIWORD(SendMessage(box, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, -3))), 1) << "outside the client area";
  EXPECT_EQ(SendMessage(box, LB_SETTOPINDEX, 2, 0), 0);
  EXPECT_EQ(SendMessage(box, LB_GETTOPINDEX, 0, 0), 2);
  SendMessage(box, LB_SETITEMHEIGHT, 0, 30);
  EXPECT_EQ(SendMessage(box, LB_GETITEMHEIGHT, 0, 0), 30);
}

TEST_F(ListBoxTest, ParentColoursTheBackgroundAndSelectionShows) {
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  parent->ctlColor = yellow;
  HWND box = Filled(3, LBS_NOINTEGRALHEIGHT);
  SendMessage(box, LB_SETCURSEL, 1, 0);
  RECT client;
  GetClientRect(box, &client);
  gditest::Canvas canvas(client.right, client.bottom);
  SendMessage(box, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), 0);
  int height = static_cast<int>(SendMessage(box, LB_GETITEMHEIGHT, 0, 0));
  // Two pixels from the right edge lies clear of the short row texts, so the background is what
  // gets read: row 0, the selected row 1, then the space below the rows.
  EXPECT_EQ(canvas.At(client.right - 2, 1), RGB(255, 255, 0));
  EXPECT_EQ(canvas.At(client.right - 2, height + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(canvas.At(client.right - 2, client.bottom - 1), RGB(255, 255, 0));
  EXPECT_FALSE(parent->Seen({WM_CTLCOLORLISTBOX}).empty());
  // The parent must stop handing out the brush before it is deleted, as the box lives on until the
  // fixture is torn down.
  parent->ctlColor = nullptr;
  DeleteObject(yellow);
}

}  // namespace
