#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"
#include "System/Videochip/tests/VideoBoard.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr int kLineSize = 200;  // the video window's buffer line
constexpr WORD kBackground = 0x0841;

// A video window of 200 x 100 and a layout of 100 x 50 at its top-left corner.
class CGxLayoutTest : public testing_video::VideoBoardTest {
 protected:
  void SetUp() override {
    VideoBoardTest::SetUp();
    ASSERT_TRUE(CreateVideoWindow(0, 0, kLineSize, 100));
    ASSERT_TRUE(layout.SetPosition(RECT{0, 0, 99, 49}));
  }

  // Buffer pixel (x, y), whatever the layout.
  uint16_t At(int x, int y) { return Shown(x, y, kLineSize); }
  void Put(int x, int y, WORD pixel) { gxSetVideoPixel(WORD(x), WORD(y), pixel); }
  // The buffer pixels of the first 110 x 60 that hold `pixel`.
  Pixels Holding(WORD pixel) {
    Pixels found;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 110; ++x)
        if (At(x, y) == pixel) found.insert({x, y});
    return found;
  }
  static Pixels Area(int firstLine, int lastLine, int firstColumn, int lastColumn) {
    Pixels area;
    for (int y = firstLine; y <= lastLine; ++y)
      for (int x = firstColumn; x <= lastColumn; ++x) area.insert({x, y});
    return area;
  }
  void FillLayout(WORD pixel) {
    layout.SetColor(pixel);
    layout.Fill();
  }

  CGxLayout layout;
};

TEST_F(CGxLayoutTest, FillCoversTheWholeLayout) {
  FillLayout(kBackground);
  EXPECT_EQ(Holding(kBackground), Area(0, 49, 0, 99));
}

TEST_F(CGxLayoutTest, ClearRanges) {
  struct Case {
    const char* name;
    void (*clear)(CGxLayout&, DWORD);
    Pixels expected;
  } cases[] = {
      {"whole layout", [](CGxLayout& l, DWORD c) { l.Clear(c); }, Area(0, 48, 0, 98)},
      {"lines given backwards", [](CGxLayout& l, DWORD c) { l.ClearLines(5, 2, c); }, Area(2, 5, 0, 98)},
      {"half a whole-extent pair", [](CGxLayout& l, DWORD c) { l.ClearLines(-1, 5, c); }, {}},
      {"lines past the end", [](CGxLayout& l, DWORD c) { l.ClearLines(40, 70, c); }, Area(40, 48, 0, 98)},
      {"lines wholly past the end", [](CGxLayout& l, DWORD c) { l.ClearLines(60, 70, c); }, {}},
      {"columns", [](CGxLayout& l, DWORD c) { l.ClearColumns(3, 7, c); }, Area(0, 48, 3, 7)},
      {"a corner", [](CGxLayout& l, DWORD c) { l.Clear(-5, 3, 90, 200, c); }, Area(0, 3, 90, 98)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillLayout(kBackground);
    c.clear(layout, 0x00FFFFFF);
    EXPECT_EQ(Holding(0xFFFF), c.expected);
  }
}

TEST_F(CGxLayoutTest, ClearColours) {
  struct Case {
    DWORD color;  // 0x00BBGGRR
    WORD pixel;
  } cases[] = {{0x00FFFFFF, 0xFFFF}, {0x000000FF, 0xF800}, {0x0000FF00, 0x07E0},
               {0x00FF0000, 0x001F}, {0x00080808, 0x0841}, {0x00000000, 0x0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    FillLayout(0x1234);
    layout.Clear(c.color);
    EXPECT_EQ(At(0, 0), c.pixel);
    EXPECT_EQ(At(98, 48), c.pixel);
    EXPECT_EQ(At(99, 49), 0x1234);
  }
}

TEST_F(CGxLayoutTest, ScrollLines) {
  struct Case {
    int first, last, shift;
    std::vector<std::pair<int, int>> moved;  // line, the mark it holds afterwards
  } cases[] = {
      {10, 20, -3, {{7, 10}, {12, 15}, {17, 20}, {18, 18}, {20, 20}}},
      {0, 5, -1, {{0, 0}, {5, 5}}},  // line -1 does not exist: nothing moves
      {10, 20, 3, {{13, 10}, {23, 20}, {10, 10}, {12, 12}}},
      {45, 48, 1, {{46, 46}, {48, 48}}},  // line 49 is out of the range operations' reach
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " by " + std::to_string(c.shift));
    for (int line = 0; line < 50; ++line) layout.SetPixels(0, 100, line, WORD(line));
    layout.ScrollLines(c.first, c.last, c.shift);
    for (auto [line, mark] : c.moved) {
      EXPECT_EQ(At(0, line), mark) << "line " << line;
      EXPECT_EQ(At(98, line), mark) << "line " << line;
      EXPECT_EQ(At(99, line), line) << "the last column stays, line " << line;
    }
  }
}

TEST_F(CGxLayoutTest, ScrollColumns) {
  struct Case {
    int first, last, shift;
    std::vector<std::pair<int, int>> columns;  // column, the mark it holds afterwards
  } cases[] = {
      // Five columns from column 2 land at column 0 on a shift of two to the left.
      {5, 9, -2, {{0, 2}, {4, 6}, {5, 5}}},
      {0, 4, 3, {{3, 0}, {7, 4}, {2, 2}, {8, 8}}},
      {0, 4, -1, {{0, 0}, {4, 4}}},  // column -1 does not exist
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " by " + std::to_string(c.shift));
    for (int column = 0; column < 100; ++column)
      for (int line = 0; line < 50; ++line) Put(column, line, WORD(column));
    layout.ScrollColumns(c.first, c.last, c.shift);
    for (auto [column, mark] : c.columns) {
      EXPECT_EQ(At(column, 0), mark) << "column " << column;
      EXPECT_EQ(At(column, 48), mark) << "column " << column;
      EXPECT_EQ(At(column, 49), column) << "the last line stays, column " << column;
    }
  }
}

TEST_F(CGxLayoutTest, ReplaceColor) {
  const CGxLayout::SReplaceColor swaps[] = {{0x0000FF, 0xFF0000}, {0xFF0000, 0x00FF00}};  // red->blue->green
  FillLayout(kBackground);
  Put(0, 0, 0xF800);
  Put(1, 0, 0x001F);
  Put(2, 0, 0x07E0);
  Put(3, 1, 0xF800);  // outside the area
  layout.ReplaceColor(0, 0, 0, 2, swaps, 2);
  EXPECT_EQ(At(0, 0), 0x001F);  // replaced once, not again by the second entry
  EXPECT_EQ(At(1, 0), 0x07E0);
  EXPECT_EQ(At(2, 0), 0x07E0);
  EXPECT_EQ(At(3, 1), 0xF800);
  layout.ReplaceColor(0, 0, 2, 1, swaps, 2);  // columns backwards: nothing
  layout.ReplaceColor(0, 0, 0, 2, nullptr, 2);
  layout.ReplaceColor(0, 0, 0, 2, swaps, 0);
  EXPECT_EQ(At(0, 0), 0x001F);

  // An area larger than the layout stays inside it.
  Put(100, 0, kBackground);
  Put(0, 50, kBackground);
  const CGxLayout::SReplaceColor toWhite[] = {{0x080808, 0xFFFFFF}};
  layout.ReplaceColor(-10, 1000, -10, 1000, toWhite, 1);
  EXPECT_EQ(At(99, 49), 0xFFFF);
  EXPECT_EQ(At(100, 0), kBackground);
  EXPECT_EQ(At(0, 50), kBackground);
}

TEST_F(CGxLayoutTest, BitBltClipsToTheLayout) {
  const WORD image[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 x 3
  struct Case {
    short x, y;
    std::vector<std::array<int, 3>> drawn;  // x, y, pixel
  } cases[] = {
      {-1, -1, {{0, 0, 5}, {1, 0, 6}, {0, 1, 8}, {1, 1, 9}}},
      {98, 48, {{98, 48, 1}, {99, 48, 2}, {98, 49, 4}, {99, 49, 5}}},
      {10, 20, {{10, 20, 1}, {12, 22, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    FillVideoBuffer(0);
    EXPECT_TRUE(layout.BitBlt(image, c.x, c.y, 3, 3, FALSE));
    for (const auto& d : c.drawn) EXPECT_EQ(At(d[0], d[1]), d[2]) << d[0] << "," << d[1];
    Pixels lit;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 110; ++x)
        if (At(x, y)) lit.insert({x, y});
    EXPECT_EQ(lit.size(), c.drawn.size() == 4 ? 4u : 9u);
  }
}

TEST_F(CGxLayoutTest, BitBltThroughThePalette) {
  const BYTE indices[] = {0, 1, 5};
  EXPECT_FALSE(layout.BitBlt(indices, 0, 0, 3, 1, TRUE));  // no palette yet
  const DWORD colours[] = {0x0000FF, 0x00FF00};
  EXPECT_FALSE(layout.SetPalette(colours, 0));
  ASSERT_TRUE(layout.SetPalette(colours, 2));
  Put(2, 0, 0x1234);
  EXPECT_TRUE(layout.BitBlt(indices, 0, 0, 3, 1, TRUE));
  EXPECT_EQ(At(0, 0), 0xF800);
  EXPECT_EQ(At(1, 0), 0x07E0);
  EXPECT_EQ(At(2, 0), 0x1234);  // past the palette: skipped
  EXPECT_FALSE(layout.SetPalette(colours, 0));  // the palette stays
  EXPECT_TRUE(layout.BitBlt(indices, 0, 1, 2, 1, TRUE));
  EXPECT_EQ(At(1, 1), 0x07E0);
}

TEST_F(CGxLayoutTest, VIPBltWithMagentaAsTheKey) {
  Put(0, 0, 0xF800);
  Put(1, 0, 0x07E0);
  Put(0, 1, 0x001F);
  Put(1, 1, 0xFFFF);
  const std::array<BYTE, 3> magenta{0xF8, 0x00, 0xF8}, other{0x10, 0x20, 0x30};
  // An image of 3 x 2 pixels (rows of 12 bytes): all magenta but pixel (1, 1).
  auto image = [&] {
    std::vector<BYTE> bytes(24, 0xEE);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) std::memcpy(&bytes[12 * y + 3 * x], (x == 1 && y == 1 ? other : magenta).data(), 3);
    return bytes;
  };
  auto pixel = [](const std::vector<BYTE>& bytes, int x, int y) {
    return std::array<BYTE, 3>{bytes[12 * y + 3 * x], bytes[12 * y + 3 * x + 1], bytes[12 * y + 3 * x + 2]};
  };
  struct Case {
    BOOL bottomUp;
    std::array<BYTE, 3> p00, p10, p01;
  } cases[] = {
      {FALSE, {0x00, 0x00, 0xF8}, {0x00, 0xFC, 0x07}, {0xF8, 0x03, 0x00}},
      {TRUE, {0xF8, 0x03, 0x00}, {0xF8, 0xFF, 0xFF}, {0x00, 0x00, 0xF8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottomUp ? "bottom-up" : "top-down");
    std::vector<BYTE> bytes = image();
    ASSERT_TRUE(layout.VIPBlt(bytes.data(), SIZE{3, 2}, RECT{0, 0, 2, 2}, c.bottomUp));
    EXPECT_EQ(pixel(bytes, 0, 0), c.p00);
    EXPECT_EQ(pixel(bytes, 1, 0), c.p10);
    EXPECT_EQ(pixel(bytes, 0, 1), c.p01);
    EXPECT_EQ(pixel(bytes, 1, 1), other);
    EXPECT_EQ(pixel(bytes, 2, 0), magenta);  // outside the rectangle
    EXPECT_EQ(bytes[9], 0xEE);               // row padding
  }
  std::vector<BYTE> bytes = image();
  EXPECT_FALSE(layout.VIPBlt(bytes.data(), SIZE{3, 2}, RECT{0, 0, 4, 2}, FALSE));  // past the image
  EXPECT_FALSE(layout.VIPBlt(bytes.data(), SIZE{3, 2}, RECT{0, 2, 2, 1}, FALSE));  // upside down
  EXPECT_FALSE(layout.VIPBlt(nullptr, SIZE{3, 2}, RECT{0, 0, 2, 2}, FALSE));
  CGxLayout unplaced;
  EXPECT_FALSE(unplaced.VIPBlt(bytes.data(), SIZE{3, 2}, RECT{0, 0, 2, 2}, FALSE));
  EXPECT_EQ(bytes, image());
}

TEST_F(CGxLayoutTest, ClipLineToViewport) {
  struct Case {
    std::array<int, 4> line;
    BOOL kept;
    std::array<int, 4> clipped;
  } cases[] = {
      {{-50, 25, 150, 75}, TRUE, {0, 37, 47, 49}},
      {{5, -10, 5, 80}, TRUE, {5, 0, 5, 49}},
      {{120, 10, 130, 20}, FALSE, {120, 10, 130, 20}},
      {{-10, 5, 200, 5}, TRUE, {0, 5, 99, 5}},
      {{3, 4, 50, 40}, TRUE, {3, 4, 50, 40}},
      {{-10, -10, -1, 200}, FALSE, {-10, -10, -1, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line[0]) + "," + std::to_string(c.line[1]) + " to " +
                 std::to_string(c.line[2]) + "," + std::to_string(c.line[3]));
    std::array<int, 4> p = c.line;
    EXPECT_EQ(layout.ClipLineToViewport(p[0], p[1], p[2], p[3]), c.kept);
    EXPECT_EQ(p, c.clipped);
  }
}

TEST_F(CGxLayoutTest, LinePixels) {
  struct Case {
    std::array<int, 4> line;
    Pixels expected;
  } cases[] = {
      {{0, 0, 8, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}},
      {{-4, 0, 4, 2}, {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}},  // clipped to (0, 1)-(4, 2)
      {{95, 10, 105, 10}, {{95, 10}, {96, 10}, {97, 10}, {98, 10}, {99, 10}}},
      {{120, 10, 130, 20}, {}},
      {{5, -10, 5, 80}, Area(0, 49, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line[0]) + "," + std::to_string(c.line[1]) + " to " +
                 std::to_string(c.line[2]) + "," + std::to_string(c.line[3]));
    FillVideoBuffer(0);
    layout.SetColor(0xF81F);
    layout.Line(c.line[0], c.line[1], c.line[2], c.line[3]);
    EXPECT_EQ(Holding(0xF81F), c.expected);
  }
}

TEST_F(CGxLayoutTest, ShapesFromLines) {
  layout.SetColor(0x07FF);
  layout.Rectangle(RECT{2, 3, 6, 5});
  Pixels frame = Area(3, 3, 2, 6);
  for (const auto& p : Area(5, 5, 2, 6)) frame.insert(p);
  for (const auto& p : Area(3, 5, 2, 2)) frame.insert(p);
  for (const auto& p : Area(3, 5, 6, 6)) frame.insert(p);
  EXPECT_EQ(Holding(0x07FF), frame);
  FillVideoBuffer(0);
  const POINT points[] = {{0, 0}, {3, 0}, {3, 2}};
  layout.Polyline(points, 3);
  EXPECT_EQ(Holding(0x07FF), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}}));
}

// The buffer line as the hardware library defines it: the longer axis one pixel a step, the
// other in double-precision steps rounded half up.
Pixels BufferLine(int x0, int y0, int x1, int y1) {
  Pixels plotted;
  const int xdir = x0 > x1 ? -1 : 1, ydir = y0 > y1 ? -1 : 1;
  const long dx = std::labs(long{x1} - x0), dy = std::labs(long{y1} - y0);
  double fx = x0, fy = y0;
  if (dy <= dx) {
    const double step = dx ? ydir * double(dy) / double(dx) : 0.0;
    for (long i = 0; i <= dx; ++i, fx += xdir, fy += step) plotted.insert({int(fx), int(fy + 0.5)});
  } else {
    const double step = xdir * double(dx) / double(dy);
    for (long i = 0; i <= dy; ++i, fx += step, fy += ydir) plotted.insert({int(fx + 0.5), int(fy)});
  }
  return plotted;
}

TEST_F(CGxLayoutTest, PolylineSegmentsPlotTheirOwnLines) {
  struct Case {
    const char* name;
    std::vector<POINT> points;
    std::vector<std::array<int, 4>> shown;  // the part of each segment inside the layout
  } cases[] = {
      {"steep and shallow, both ways",
       {{2, 3}, {40, 10}, {45, 45}, {10, 30}, {12, 2}, {90, 2}, {90, 40}, {3, 47}},
       {{2, 3, 40, 10}, {40, 10, 45, 45}, {45, 45, 10, 30}, {10, 30, 12, 2}, {12, 2, 90, 2}, {90, 2, 90, 40},
        {90, 40, 3, 47}}},
      {"corner to corner and back", {{0, 0}, {99, 49}, {0, 49}, {50, 0}}, {{0, 0, 99, 49}, {99, 49, 0, 49}, {0, 49, 50, 0}}},
      {"out over the right edge and back",
       {{10, 10}, {30, 20}, {130, 20}, {130, 30}, {30, 30}, {40, 40}},
       {{10, 10, 30, 20}, {30, 20, 99, 20}, {99, 30, 30, 30}, {30, 30, 40, 40}}},
      {"a repeated point", {{5, 5}, {5, 5}, {20, 8}}, {{5, 5, 5, 5}, {5, 5, 20, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillVideoBuffer(0);
    layout.SetColor(0x07E0);
    layout.Polyline(c.points.data(), WORD(c.points.size()));
    Pixels expected;
    for (const auto& l : c.shown) expected.merge(BufferLine(l[0], l[1], l[2], l[3]));
    EXPECT_EQ(Holding(0x07E0), expected);
  }
}

TEST_F(CGxLayoutTest, PlacementInsideTheVideoWindow) {
  CGxLayout placed;
  struct Case {
    RECT rect;
    BOOL accepted;
  } cases[] = {
      {{-1, 0, 10, 10}, FALSE},  {{0, -1, 10, 10}, FALSE},  {{0, 0, 200, 10}, FALSE},  // wider
      {{150, 0, 249, 10}, FALSE},  // right edge outside the video window
      {{0, 90, 10, 120}, FALSE},   // bottom edge outside
      {{10, 5, 9, 20}, FALSE},     // empty
      {{10, 5, 109, 54}, TRUE},    {{0, 0, 199, 99}, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
                 std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom));
    RECT before = placed.GetLayoutRect();
    BOOL created = placed.IsCreated();
    EXPECT_EQ(placed.SetPosition(c.rect), c.accepted);
    RECT now = placed.GetLayoutRect();
    RECT expected = c.accepted ? c.rect : before;
    EXPECT_EQ(now.left, expected.left);
    EXPECT_EQ(now.right, expected.right);
    EXPECT_EQ(placed.IsCreated(), c.accepted ? TRUE : created);
  }
  // The layout draws from its own origin.
  ASSERT_TRUE(placed.SetPosition(RECT{10, 5, 109, 54}));
  placed.SetColor(0x1111);
  placed.SetPixel(0, 0);
  placed.SetPixel(99, 49);
  placed.SetPixel(100, 0);  // past the layout
  placed.SetPixel(-1, 0);
  EXPECT_EQ(Holding(0x1111), (Pixels{{10, 5}, {109, 54}}));
  placed.Clear(0x00FFFFFF);
  EXPECT_EQ(Holding(0xFFFF), Area(5, 53, 10, 108));
}

TEST_F(CGxLayoutTest, CalibrationMarks) {
  FillLayout(kBackground);
  EXPECT_TRUE(layout.SetCalibrationState(true));
  layout.SetColor(0xF800);
  layout.Fill();
  Pixels white = Holding(0xFFFF);
  EXPECT_EQ(white.size(), 218u);
  EXPECT_TRUE(Holding(0xF800).empty());
  EXPECT_TRUE(Holding(kBackground).empty());
  for (auto p : {std::pair{0, 0}, {9, 0}, {10, 1}, {29, 2}, {0, 9}, {1, 10}, {98, 0}, {89, 0}, {98, 48},
                 {0, 48}, {2, 28}, {97, 38}}) {
    EXPECT_TRUE(white.count(p)) << p.first << "," << p.second;
  }
  EXPECT_FALSE(white.count({30, 2}));
  Pixels black;
  for (const auto& p : Holding(0))
    if (p.first < 100 && p.second < 50) black.insert(p);
  EXPECT_EQ(black.size() + white.size(), 100u * 50u);
  EXPECT_TRUE(layout.SetCalibrationState(false));
  layout.Fill();
  EXPECT_EQ(Holding(0xF800), Area(0, 49, 0, 99));
}

// A line of cells: each pixel takes its own colour, and the run is clipped to a layout that
// does not start at the buffer's corner.
TEST_F(CGxLayoutTest, SetPixelRowClipsToTheLayout) {
  CGxLayout inner;
  ASSERT_TRUE(inner.SetPosition(RECT{10, 5, 29, 14}));
  const WORD colors[6] = {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006};
  struct Case {
    int x;
    DWORD count;
    int y;
    std::vector<std::pair<int, WORD>> shown;  // buffer column and colour on buffer line y + 5
  } cases[] = {
      {3, 4, 2, {{13, 0x1001}, {14, 0x1002}, {15, 0x1003}, {16, 0x1004}}},
      // Left of the layout: the first two colours fall outside.
      {-2, 4, 0, {{10, 0x1003}, {11, 0x1004}}},
      // Past the layout's last column (buffer column 29).
      {17, 6, 9, {{27, 0x1001}, {28, 0x1002}, {29, 0x1003}}},
      {0, 6, 10, {}},
      {0, 6, -1, {}},
      {0, 0, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    FillVideoBuffer(0);
    inner.SetPixelRow(c.x, c.count, c.y, colors);
    Pixels expected;
    for (const auto& [x, color] : c.shown) {
      EXPECT_EQ(At(x, c.y + 5), color) << "column " << x;
      expected.insert({x, c.y + 5});
    }
    Pixels drawn;
    for (WORD color : colors)
      for (const auto& p : Holding(color)) drawn.insert(p);
    EXPECT_EQ(drawn, expected);
  }
}

// A block of lines, each from its own row of a wider picture, clipped line by line.
TEST_F(CGxLayoutTest, SetPixelRowsTakesEachLineFromItsRowAndClipsIt) {
  CGxLayout inner;
  ASSERT_TRUE(inner.SetPosition(RECT{10, 5, 29, 14}));
  // Three rows of a picture 5 colours wide; each row shows 3 of them.
  const WORD colors[15] = {0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2011, 0x2012, 0x2013,
                           0x2014, 0x2015, 0x2021, 0x2022, 0x2023, 0x2024, 0x2025};
  struct Case {
    int x, y;
    DWORD lines;
    std::vector<std::tuple<int, int, WORD>> shown;  // buffer column, buffer line, colour
  } cases[] = {
      {4, 1, 3, {{14, 6, 0x2001}, {15, 6, 0x2002}, {16, 6, 0x2003}, {14, 7, 0x2011}, {15, 7, 0x2012},
                 {16, 7, 0x2013}, {14, 8, 0x2021}, {15, 8, 0x2022}, {16, 8, 0x2023}}},
      // Left of the layout: every line loses its first colour.
      {-1, 0, 2, {{10, 5, 0x2002}, {11, 5, 0x2003}, {10, 6, 0x2012}, {11, 6, 0x2013}}},
      // The layout's last line (buffer line 14) ends the block; the right edge cuts each line.
      {18, 8, 3, {{28, 13, 0x2001}, {29, 13, 0x2002}, {28, 14, 0x2011}, {29, 14, 0x2012}}},
      // Lines above the layout are skipped, those inside drawn.
      {0, -2, 3, {{10, 5, 0x2021}, {11, 5, 0x2022}, {12, 5, 0x2023}}},
      {0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    FillVideoBuffer(0);
    inner.SetPixelRows(c.x, 3, c.y, c.lines, colors, 5);
    Pixels expected;
    for (const auto& [x, y, color] : c.shown) {
      EXPECT_EQ(At(x, y), color) << "column " << x << " line " << y;
      expected.insert({x, y});
    }
    Pixels drawn;
    for (WORD color : colors)
      for (const auto& p : Holding(color)) drawn.insert(p);
    EXPECT_EQ(drawn, expected);
  }
}

// A block lent only where all of it lies inside the layout: each line's pixels are the layout's
// own, a line size apart, and what is written through them shows there and nowhere else.
TEST_F(CGxLayoutTest, LentPixelsAreTheLayoutsOwnAndOnlyWhollyInside) {
  CGxLayout inner;
  ASSERT_TRUE(inner.SetPosition(RECT{10, 5, 29, 14}));
  CGxLayout unplaced;
  struct Case {
    const char* name;
    CGxLayout* target;
    int x;
    DWORD count;
    int y;
    DWORD lines;
    bool lent;
  } cases[] = {
      {"inside", &inner, 4, 3, 1, 3, true},
      {"the whole layout", &inner, 0, 20, 0, 10, true},
      {"last column and line", &inner, 19, 1, 9, 1, true},
      {"past the last column", &inner, 18, 3, 0, 1, false},
      {"past the last line", &inner, 0, 1, 8, 3, false},
      {"left of the layout", &inner, -1, 3, 0, 1, false},
      {"above the layout", &inner, 0, 3, -1, 2, false},
      {"no columns", &inner, 0, 0, 0, 1, false},
      {"no lines", &inner, 0, 1, 0, 0, false},
      {"not placed", &unplaced, 0, 1, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillVideoBuffer(0);
    Pixels expected;
    {
      const CGxLayout::CLentPixels lent(*c.target, c.x, c.count, c.y, c.lines);
      EXPECT_EQ(static_cast<bool>(lent), c.lent);
      if (!lent) continue;
      for (DWORD i = 0; i < c.lines; ++i) {
        for (DWORD k = 0; k < c.count; ++k) lent.Line(i)[k] = 0x3003;
      }
    }
    // The layout starts at buffer column 10, line 5.
    EXPECT_EQ(Holding(0x3003), Area(5 + c.y, 5 + c.y + static_cast<int>(c.lines) - 1, 10 + c.x,
                                    10 + c.x + static_cast<int>(c.count) - 1));
  }
}

TEST_F(CGxLayoutTest, DuplicateLine) {
  struct Case {
    int x;
    DWORD length;
    int y, count;
    Pixels copies;  // where line y's marked run lands
  } cases[] = {
      {2, 5, 10, 0, {}},
      {2, 5, 10, 3, Area(11, 13, 2, 6)},
      {2, 5, 10, -3, Area(7, 9, 2, 6)},
      // Not past the last line; the clipped segment ends at (4, 49), so three pixels wide.
      {2, 5, 48, 3, Area(49, 49, 2, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + " by " + std::to_string(c.count));
    FillVideoBuffer(0);
    layout.SetPixels(0, 100, c.y, 0x3333);
    EXPECT_TRUE(layout.DuplicateLine(c.x, c.length, c.y, c.count));
    Pixels copies = Holding(0x3333);
    for (int x = 0; x < 100; ++x) copies.erase({x, c.y});
    EXPECT_EQ(copies, c.copies);
  }
}

// The origin is taken at placement; a line size changed later must not carry drawing past the
// buffer, which here ends graphics memory.
TEST_F(CGxLayoutTest, DrawingStaysInsideTheBufferWhenLinesGrow) {
  CGxLayout whole;
  ASSERT_TRUE(whole.SetPosition(RECT{0, 0, 199, 99}));
  SetVideoLineSize(1000);
  whole.SetColor(0x2222);
  whole.SetPixel(199, 99);
  whole.Fill();
  whole.Line(0, 99, 199, 99);
  const size_t bufferBytes = (Dc(0x328) >> 16) * 64;
  EXPECT_EQ(Dc(0x320) + bufferBytes, 4u << 20);
  // Lines of 1,000 pixels: line 20 is the last to start inside the buffer's 20,480 pixels.
  EXPECT_EQ(PixelAt(Dc(0x320) + 2 * 20199), 0x2222);
  EXPECT_EQ(PixelAt(Dc(0x320) + 2 * 20200), 0);
}

TEST_F(CGxLayoutTest, NothingBeforePlacement) {
  CGxLayout unplaced;
  unplaced.SetColor(0x5555);
  unplaced.SetPixel(0, 0);
  unplaced.Line(0, 0, 10, 10);
  unplaced.Fill();
  unplaced.Clear(0x00FFFFFF);
  unplaced.ScrollLines(0, 10, 1);
  const WORD image[] = {1};
  EXPECT_FALSE(unplaced.BitBlt(image, 0, 0, 1, 1, FALSE));
  int a = 0, b = 0, c = 5, d = 5;
  EXPECT_FALSE(unplaced.ClipLineToViewport(a, b, c, d));
  EXPECT_FALSE(unplaced.SetCalibrationState(true));
  EXPECT_EQ(Holding(0), Area(0, 59, 0, 109));
  // Nor on a closed library.
  GXVideoRelease();
  EXPECT_FALSE(unplaced.SetPosition(RECT{0, 0, 10, 10}));
  layout.Fill();
  layout.Clear(0);
  GXVideoInit();
}

TEST_F(CGxLayoutTest, CapturedVideoToRgb) {
  platform::ManualClock clock;  // one field throughout: the pattern is written once
  InitVideo();
  InitVIP();  // lines of 720 pixels, 1,440 bytes
  DumpVIPRegisters();
  const uint32_t area = 0x300000 + 0x4920;
  auto word = [](uint32_t u, uint32_t y0, uint32_t v, uint32_t y1) { return u | y0 << 8 | v << 16 | y1 << 24; };
  const uint32_t line0[] = {word(128, 235, 128, 16), word(255, 255, 255, 0), word(0, 0, 0, 0)};
  const uint32_t line1[] = {word(128, 16, 128, 235)};
  std::memcpy(Memory() + area, line0, sizeof line0);
  std::memcpy(Memory() + area + 1440, line1, sizeof line1);

  std::vector<BYTE> image(4 * 20, 0xAA);  // rows of 6 pixels and 2 padding bytes, and one spare row
  ASSERT_TRUE(layout.GetVideoPixels(image.data(), 0, 0, 6, 3));
  const BYTE row0[20] = {235, 234, 235, 16, 15, 16,  // white, black
                         255, 120, 255,  // clamped, not wrapped
                         225, 0, 178,  0, 134, 0, 0, 134, 0, 0xAA, 0xAA};
  EXPECT_EQ(std::vector<BYTE>(image.begin(), image.begin() + 20), std::vector<BYTE>(row0, row0 + 20));
  EXPECT_EQ(std::vector<BYTE>(image.begin() + 20, image.begin() + 40), std::vector<BYTE>(row0, row0 + 20));
  EXPECT_EQ(image[40], 16);
  EXPECT_EQ(image[43], 235);
  EXPECT_EQ(std::vector<BYTE>(image.begin() + 60, image.end()), std::vector<BYTE>(20, 0xAA));
}

}  // namespace
