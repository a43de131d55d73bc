// Scroll bars: the control's messages, its arrows, track, thumb and keys as WM_xSCROLL to the
// parent; the bars of a window with their state, visibility, frame drawing and presses.
#include <vector>

#include "Platform/Controls/tests/ListControlTestSupport.h"

namespace {

using listtest::MakeControl;
using listtest::Notice;

constexpr int kScrollBarId = 300;

class ScrollBarTest : public listtest::ScreenFixture {
 protected:
  // A vertical bar of 16 x 116 at (100, 100): arrows of 16, a track of 84.
  HWND MakeBar(DWORD style = SBS_VERT) {
    // The rectangle is given as edges within the parent. The tests use the same numbers for the
    // mouse, so the arrows lie at y 100 to 116 and 200 to 216 with the track between them.
    HWND bar = MakeControl(parent->hwnd(), u"SCROLLBAR", style, {100, 100, 116, 216}, kScrollBarId);
    EXPECT_NE(bar, nullptr);
    return bar;
  }
  // Reads the vertical codes as the parent received them, in order of arrival. A horizontal bar
  // reports through WM_HSCROLL and has to be queried separately.
  std::vector<UINT> Scrolls() const { return parent->Codes(WM_VSCROLL); }
};

TEST_F(ScrollBarTest, MessagesKeepRangeAndPosition) {
  HWND bar = MakeBar();
  // Both start at a value the bar would not report, so an ignored message cannot pass for an
  // answer of 0.
  int low = -1;
  int high = -1;
  SendMessage(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 0) << "a control starts empty";
  struct Step {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int pos;
  };
  // The rows build on one another and the result is the position before the message. Positions
  // outside the range move to the nearer end: 80 becomes 50 and -4 becomes 10. The last row keeps
  // 10, which fits 0..20 as well.
  const Step steps[] = {
      {SBM_SETRANGE, 10, 50, 0, 10},  // the old position; the position moves into the range
      {SBM_SETPOS, 30, TRUE, 10, 30},
      {SBM_SETPOS, 80, TRUE, 30, 50},
      {SBM_SETPOS, static_cast<WPARAM>(-4), FALSE, 50, 10},
      {SBM_SETRANGEREDRAW, 0, 20, 10, 10},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(SendMessage(bar, s.message, s.wParam, s.lParam), s.result) << "message " << s.message;
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), s.pos);
  }
  // With a page the last position is max - page + 1; the page is at most the range.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
  // 99 - 10 + 1 is 90, so the requested 95 is cut to 90, and the message answers with the position
  // actually reached.
  EXPECT_EQ(SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info)), 90);
  SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
  EXPECT_EQ(out.nMin, 0);
  EXPECT_EQ(out.nMax, 99);
  EXPECT_EQ(out.nPage, 10u);
  EXPECT_EQ(out.nPos, 90);
  // With no drag going on, the tracking position equals the ordinary one.
  EXPECT_EQ(out.nTrackPos, 90);
  info = SCROLLINFO{sizeof info, SIF_PAGE, 0, 0, 500, 0, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
  // The range 0..99 has 100 positions, so a page of 500 shrinks to 100. That leaves 99 - 100 + 1 =
  // 0 as the last position, and the 90 from before drops to it.
  EXPECT_EQ(out.nPage, 100u);
  EXPECT_EQ(out.nPos, 0);
  // The window functions reach the control through SB_CTL.
  info = SCROLLINFO{sizeof info, SIF_PAGE, 0, 0, 0, 0, 0};
  // The page has to go first. If it stayed as large as the range, 0 would be the sole position on
  // 0..40 and the 25 set below could not hold.
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 40, TRUE));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 25, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 25);
  EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &low, &high));
  EXPECT_EQ(high, 40);
}

TEST_F(ScrollBarTest, ArrowsAndTrackStepAndRepeat) {
  HWND bar = MakeBar();
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  driver->Click({108, 210});
  // A click gives one step on the press and SB_ENDSCROLL on the release.
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
  std::vector<Notice> seen = parent->Seen({WM_VSCROLL});
  EXPECT_EQ(seen.front().id, kScrollBarId) << "lParam names the control";

  parent->Clear();
  driver->Click({108, 105});
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));

  parent->Clear();
  // At position 0 the thumb lies at the top of the track, which spans y 116 to 200.
  driver->Click({108, 170});  // on the track below the thumb
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));

  // Held down, an arrow repeats after a pause; the parent moves the position itself.
  parent->Clear();
  driver->ButtonDown({108, 210});
  driver->PumpUntilIdle();
  // 399 stops one short of the first repeat, so the step from the press is still alone.
  driver->Advance(399);
  EXPECT_EQ(Scrolls(), (std::vector<UINT>{SB_LINEDOWN}));
  // One more reaches 400 and brings the first repeat, and two intervals of 80 bring two others.
  // With the step from the press that makes 4.
  driver->Advance(1 + 80 * 2);
  EXPECT_EQ(Scrolls().size(), 4u);
  driver->ButtonUp({108, 210});
  driver->PumpUntilIdle();
  EXPECT_EQ(Scrolls().back(), static_cast<UINT>(SB_ENDSCROLL));
  // The bar holds the mouse capture while pressed and has to give it up on release, or later mouse
  // input would still go to it.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, ThumbDragReportsTrackingPositions) {
  HWND bar = MakeBar();
  // Range 0..99, page 20: the thumb is 84 * 20 / 100 = 16 long, in a room of 68 for 80 positions.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  // The thumb covers y 116 to 132 at position 0, so this takes hold of its middle.
  driver->ButtonDown({108, 124});
  driver->PumpUntilIdle();
  driver->MoveTo({108, 124 + 34});
  driver->PumpUntilIdle();
  SCROLLINFO track{sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, SB_CTL, &track);
  // The last position is 99 - 20 + 1 = 80. Moving 34 of the 68 pixels of room is half way, which
  // makes 40.
  EXPECT_EQ(track.nTrackPos, 40);
  EXPECT_EQ(track.nPos, 0) << "the position is the parent's to set";
  driver->MoveTo({108, 400});  // beyond the end: the last position
  driver->ButtonUp({108, 400});
  driver->PumpUntilIdle();
  std::vector<Notice> seen = parent->Seen({WM_VSCROLL});
  // The number of tracking messages may vary with the mouse moves, so the list is checked from
  // both ends. The press itself already reports position 0, and the release gives the final
  // position followed by SB_ENDSCROLL.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0].code, static_cast<UINT>(SB_THUMBTRACK));
  EXPECT_EQ(seen[0].pos, 0);
  EXPECT_EQ(seen[1].code, static_cast<UINT>(SB_THUMBTRACK));
  EXPECT_EQ(seen[1].pos, 40);
  EXPECT_EQ(seen[seen.size() - 2].code, static_cast<UINT>(SB_THUMBPOSITION));
  EXPECT_EQ(seen[seen.size() - 2].pos, 80);
  EXPECT_EQ(seen.back().code, static_cast<UINT>(SB_ENDSCROLL));
}

TEST_F(ScrollBarTest, KeysAndDialogCode) {
  HWND bar = MakeBar(SBS_VERT | WS_TABSTOP);
  SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
  // Keys go to the window with the focus, so without this the bar would not see them.
  SetFocus(bar);
  const std::pair<BYTE, UINT> keys[] = {
      {VK_DOWN, SB_LINEDOWN}, {VK_UP, SB_LINEUP}, {VK_NEXT, SB_PAGEDOWN},
      {VK_PRIOR, SB_PAGEUP},  {VK_HOME, SB_TOP},  {VK_END, SB_BOTTOM},
  };
  for (const auto& [key, code] : keys) {
    parent->Clear();
    driver->Press(key);
    EXPECT_EQ(Scrolls(), (std::vector<UINT>{code, SB_ENDSCROLL})) << "key " << int{key};
  }
  parent->Clear();
  driver->Press(VK_LEFT);
  // Both messages are looked for, so a sideways key sent on under the other name would be noticed
  // too.
  EXPECT_TRUE(parent->Seen({WM_VSCROLL, WM_HSCROLL}).empty()) << "sideways keys do not move a vertical bar";
  EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);

  HWND horizontal = MakeControl(parent->hwnd(), u"SCROLLBAR", SBS_HORZ, {200, 100, 300, 116}, 301);
  SetScrollRange(horizontal, SB_CTL, 0, 10, TRUE);
  SetFocus(horizontal);
  parent->Clear();
  driver->Press(VK_RIGHT);
  EXPECT_EQ(parent->Codes(WM_HSCROLL), (std::vector<UINT>{SB_LINERIGHT, SB_ENDSCROLL}));
}

// ---------------------------------------------------------------------------------------------
// The bars of a window.

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing is handled here, so what the tests see is the system's own treatment of window bars.
  // WM_VSCROLL has no effect on the position, which therefore stays put between clicks.
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A window's own bar sends WM_VSCROLL to the window itself, not to its parent. The codes are
// therefore taken from a log recorded on the window, and Scrolls, which looks at the parent, does
// not apply.
class WindowScrollBarTest : public ScrollBarTest {
 protected:
  void SetUp() override {
    // The base goes first because the window below needs its parent.
    ScrollBarTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"PlainScrolled";
    RegisterClass(&wc);
    window = MakeControl(parent->hwnd(), u"PlainScrolled", WS_VSCROLL, {100, 100, 300, 200}, 500);
    ASSERT_NE(window, nullptr);
    log = driver->Record(window);
  }
  void TearDown() override {
    // The class cannot be unregistered while a window of it exists, and both steps come before the
    // base takes its own state down.
    DestroyWindow(window);
    UnregisterClass(u"PlainScrolled", nullptr);
    ScrollBarTest::TearDown();
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const auto& e : log->Entries()) {
      // The low word of wParam is the scroll code; the high word carries a position for the thumb
      // codes, so the whole value could not be compared.
      if (e.message == WM_VSCROLL) out.push_back(LOWORD(e.wParam));
    }
    return out;
  }
  HWND window = nullptr;
  std::shared_ptr<platform::MessageLog> log;
};

TEST_F(WindowScrollBarTest, StateAndVisibilityFollowTheRange) {
  RECT client;
  GetClientRect(window, &client);
  // The window is 200 wide and the bar takes 16 of it from the client area.
  EXPECT_EQ(client.right, 200 - 16);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
  int low = -1;
  int high = -1;
  EXPECT_TRUE(GetScrollRange(window, SB_VERT, &low, &high));
  EXPECT_EQ(high, 100) << "a window's bar starts at 0..100";
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 49, 10, 45, 0};
  // 49 - 10 + 1 is 40, so the requested 45 is cut just as in the control.
  EXPECT_EQ(SetScrollInfo(window, SB_VERT, &info, TRUE), 40);
  EXPECT_EQ(SetScrollPos(window, SB_VERT, 12, TRUE), 40);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 12);

  // Nothing to scroll: the bar goes and the client area grows.
  info = SCROLLINFO{sizeof info, SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  // The range 0..9 has 10 positions and the page shows all 10, so 0 is the last position and no
  // scrolling is left.
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200);
  // Unless asked to stay, greyed.
  info.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
  // A range again shows it; ShowScrollBar hides and shows it outright.
  SetScrollRange(window, SB_VERT, 0, 100, TRUE);
  EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(ShowScrollBar(window, SB_BOTH, TRUE));
  GetClientRect(window, &client);
  // Asking for both bars adds the horizontal one, which takes 16 from the height of 100.
  EXPECT_EQ(client.bottom, 100 - 16);
  EXPECT_TRUE(ShowScrollBar(window, SB_HORZ, FALSE));
  EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_HSCROLL);
  SCROLLINFO none{sizeof none, SIF_ALL, 0, 0, 0, 0, 0};
  // SB_CTL means that the handle is itself a scroll bar, so a plain window is refused although it
  // has a bar.
  EXPECT_FALSE(GetScrollInfo(window, SB_CTL, &none)) << "not a scroll-bar control";
}

TEST_F(WindowScrollBarTest, BarIsDrawnInTheFrameAndTakesPresses) {
  // The track is 100 - 2 * 16 = 68 long, from y 116 to 184. A page of 50 out of 100 makes the
  // thumb 34 long, so at position 0 it ends at y 150, and the click at 170 below hits the free
  // track.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 0, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  InvalidateRect(window, nullptr, TRUE);
  driver->PumpUntilIdle();
  // The bar runs from (284, 100) to (300, 200): arrows of 16, the thumb at the top of the track.
  EXPECT_EQ(At(292, 190), GetSysColor(COLOR_SCROLLBAR)) << "track below the thumb";
  EXPECT_EQ(At(286, 125), GetSysColor(COLOR_BTNFACE)) << "thumb";
  EXPECT_EQ(At(284, 100), GetSysColor(COLOR_BTNSHADOW)) << "arrow frame";

  log->Clear();
  driver->Click({292, 195});
  EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
  log->Clear();
  driver->Click({292, 170});
  EXPECT_EQ(Codes(), (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));
  for (const auto& e : log->Entries()) {
    if (e.message == WM_VSCROLL) {
      EXPECT_EQ(e.lParam, 0) << "a window's own bar names no control";
    }
  }
  // A disabled arrow does nothing.
  EnableScrollBar(window, SB_VERT, ESB_DISABLE_DOWN);
  log->Clear();
  driver->Click({292, 195});
  // The press sends no line step, but the release still ends with SB_ENDSCROLL, so a handler may
  // get that code alone.
  EXPECT_EQ(Codes(), (std::vector<UINT>{SB_ENDSCROLL}));
}

}  // namespace
