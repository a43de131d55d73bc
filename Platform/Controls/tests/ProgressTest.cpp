// The progress bar: range and position messages, and the bar it draws.
#include "Platform/Controls/tests/ListControlTestSupport.h"
#include "Platform/Gdi/tests/Canvas.h"

namespace {

using listtest::MakeControl;

constexpr COLORREF kBar = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(255, 255, 255);

class ProgressTest : public listtest::ScreenFixture {
 protected:
  // Both colours are set here because Line recognises these two and marks the rest with '?'. The
  // rectangle gives edges, so the default bar is 100 wide and 10 high. No range is set, and tests
  // that set none rely on the control starting at 0..100.
  HWND Make(DWORD style, RECT rect = {100, 100, 200, 110}) {
    HWND bar = MakeControl(parent->hwnd(), PROGRESS_CLASS, style, rect, 50100);
    EXPECT_NE(bar, nullptr);
    SendMessage(bar, PBM_SETBARCOLOR, 0, kBar);
    SendMessage(bar, PBM_SETBKCOLOR, 0, kBack);
    return bar;
  }
  // One character per pixel of a row (horizontal bar) or column (vertical bar, from the top).
  static std::string Line(HWND bar, bool vertical) {
    RECT r;
    GetClientRect(bar, &r);
    gditest::Canvas canvas(r.right, r.bottom);
    // Red is neither the bar's colour nor its background, so a pixel the control leaves unpainted
    // comes out as '?' and fails the comparison.
    canvas.Fill(RGB(255, 0, 0));
    SendMessage(bar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc), 0);
    std::string out;
    int count = vertical ? r.bottom : r.right;
    for (int i = 0; i < count; ++i) {
      COLORREF c = vertical ? canvas.At(0, i) : canvas.At(i, r.bottom / 2);
      out += c == kBar ? '#' : c == kBack ? '.' : '?';
    }
    return out;
  }
};

TEST_F(ProgressTest, MessagesMoveThePositionWithinTheRange) {
  HWND bar = Make(PBS_SMOOTH);
  struct Step {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    int pos;
  };
  // The rows run on one bar, and each starts from the position the row before left, so their order
  // matters. PBM_STEPIT carries the excess over: from 135 a step of 100 reaches 235, which is 35
  // past 200, and 10 + 35 gives 45. PBM_SETRANGE then pulls that 45 down to its new end, 40.
  const Step steps[] = {
      {PBM_GETPOS, 0, 0, 0, 0},
      {PBM_SETRANGE32, 10, 200, MAKELRESULT(0, 100), 10},  // the old range; the position follows into it
      {PBM_SETPOS, 50, 0, 10, 50},
      {PBM_SETPOS, 500, 0, 50, 200},
      {PBM_SETPOS, static_cast<WPARAM>(-5), 0, 200, 10},
      {PBM_DELTAPOS, 25, 0, 10, 35},
      {PBM_SETSTEP, 100, 0, 10, 35},
      {PBM_STEPIT, 0, 0, 35, 135},
      {PBM_STEPIT, 0, 0, 135, 45},  // past the end it starts over
      {PBM_SETRANGE, 0, MAKELPARAM(0, 40), MAKELRESULT(10, 200), 40},
      {PBM_GETPOS, 0, 0, 40, 40},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "message " << std::hex << s.message << " wParam " << std::dec
                                    << static_cast<long long>(s.wParam));
    EXPECT_EQ(SendMessage(bar, s.message, s.wParam, s.lParam), s.result);
    // The messages answer with the old state, so the new position has to be read back separately.
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), s.pos);
  }
  PBRANGE range{};
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  // TRUE asks for the low end and FALSE for the high one; the structure may be left out.
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 40);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 40);
  EXPECT_EQ(SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(1, 2, 3)), static_cast<LRESULT>(kBar));
}

TEST_F(ProgressTest, SmoothBarFillsItsShareOfTheWidth) {
  HWND bar = Make(PBS_SMOOTH, {100, 100, 120, 110});
  SendMessage(bar, PBM_SETRANGE32, 0, 100);
  SendMessage(bar, PBM_SETPOS, 25, 0);
  // 25 of 100 over 20 pixels is 5 pixels.
  EXPECT_EQ(Line(bar, false), "#####...............");
  SendMessage(bar, PBM_SETPOS, 100, 0);
  EXPECT_EQ(Line(bar, false), "####################");
  SendMessage(bar, PBM_SETPOS, 0, 0);
  EXPECT_EQ(Line(bar, false), "....................");
  // A negative range start counts like any other.
  SendMessage(bar, PBM_SETRANGE32, static_cast<WPARAM>(-50), 50);
  SendMessage(bar, PBM_SETPOS, 0, 0);
  // The share is measured from the range's start: 0 lies 50 above -50, half of 100, so 10 of the
  // 20 pixels fill.
  EXPECT_EQ(Line(bar, false), "##########..........");
}

TEST_F(ProgressTest, VerticalBarGrowsFromTheBottom) {
  HWND bar = Make(PBS_SMOOTH | PBS_VERTICAL, {100, 100, 110, 110});
  SendMessage(bar, PBM_SETPOS, 30, 0);
  // 30 of 100 over 10 pixels is 3, and they end the string because Line reads a column from the
  // top.
  EXPECT_EQ(Line(bar, true), ".......###");
}

TEST_F(ProgressTest, BlockBarLeavesGapsBetweenBlocks) {
  HWND bar = Make(0, {100, 100, 120, 106});
  SendMessage(bar, PBM_SETPOS, 100, 0);
  // Blocks of 4 and gaps of 2 repeat every 6 pixels. Three rounds take 18 of the 20, so the last
  // block is cut to 2 instead of being dropped.
  EXPECT_EQ(Line(bar, false), "####..####..####..##");
}

TEST_F(ProgressTest, PaintReachesTheScreen) {
  HWND bar = Make(PBS_SMOOTH, {100, 100, 140, 110});
  SendMessage(bar, PBM_SETPOS, 50, 0);
  // Line asks for the picture directly, while here the bar has to paint through the message loop
  // before the screen is read. Half of 40 pixels puts the edge between x 119 and 120.
  driver->PumpUntilIdle();
  EXPECT_EQ(At(100, 105), kBar);
  EXPECT_EQ(At(119, 105), kBar);
  EXPECT_EQ(At(120, 105), kBack);
  EXPECT_EQ(At(139, 109), kBack);
}

}  // namespace
