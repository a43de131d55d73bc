/*
 * Draws lines, outlines and fills into small bitmaps with GDI calls and checks which pixels came
 * out in which colour. Typically a test makes a Canvas, paints it, selects a pen or brush, draws
 * one figure and compares the result with rows of characters, one character per pixel. Others
 * compare two canvases that must agree, or count runs of colour along a row. Nothing passes
 * between tests, since each builds its own canvases.
 */
#include <gtest/gtest.h>

#include <utility>

#include "Platform/Gdi/tests/Canvas.h"

using gditest::Canvas;
using gditest::Rows;

namespace {


const std::map<COLORREF, char> kInkAndGrey = {{kWhite, '.'}, {kBlack, '#'}, {kGrey, 'o'}};

// Selects a new object for the scope of a test and deletes it afterwards.
class Use {
 public:
  // Takes ownership of the object. Declare it after the canvas whose DC it uses: locals are
  // destroyed in reverse order, so the destructor then still finds a live DC.
  Use(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)) {}
  ~Use() {
    // The old object goes back first, because GDI refuses to delete an object that is still
    // selected into a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_object);
  }

 private:
  HDC m_dc;
  HGDIOBJ m_object;
  HGDIOBJ m_old;
};

// Lengths of the runs of equal colour along row y, from x = 0 to `end`.
std::vector<int> Runs(const Canvas& c, int y, int end) {
  // Returns lengths without colours, so a caller that cares which colour comes first must check a
  // pixel itself. Reading x = 0 before the loop keeps an empty run out of the front; the last run
  // has no change after it and is added at the end. A row of ###..# with end = 6 gives 3, 2, 1.
  std::vector<int> runs;
  COLORREF current = GetPixel(c.dc, 0, y);
  int length = 0;
  for (int x = 0; x < end; ++x) {
    COLORREF p = GetPixel(c.dc, x, y);
    if (p != current) {
      runs.push_back(length);
      current = p;
      length = 0;
    }
    ++length;
  }
  runs.push_back(length);
  return runs;
}

}  // namespace

TEST(DrawingTest, LinesLightEveryPixelButTheLast) {
  // Direction matters: from (1, 1) to (5, 1) lights x = 1 to 4, while the way back lights x = 5
  // down to 2. A line from a point to itself lights nothing.
  struct Case {
    POINT from, to;
    std::vector<POINT> lit;
  } cases[] = {
      {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
      {{1, 1}, {1, 5}, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {{6, 0}, {2, 4}, {{6, 0}, {5, 1}, {4, 2}, {3, 3}}},
      // Slope 1/2: the exact halves round toward the start.
      {{0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {{0, 6}, {2, 2}, {{0, 6}, {0, 5}, {1, 4}, {1, 3}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 8);
    canvas.Fill(kWhite);
    MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
    LineTo(canvas.dc, c.to.x, c.to.y);
    std::string expected = Rows({"........", "........", "........", "........", "........", "........",
                                 "........", "........"});
    // A row of the picture is 8 characters and a separator, so rows start 9 apart: pixel (3, 2) is
    // at 2 * 9 + 3 = 21.
    for (POINT p : c.lit) expected[static_cast<size_t>(p.y * 9 + p.x)] = '#';
    EXPECT_EQ(canvas.Picture(), expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    POINT position;
    GetCurrentPositionEx(canvas.dc, &position);
    EXPECT_EQ(position.x, c.to.x);
    EXPECT_EQ(position.y, c.to.y);
  }
}

TEST(DrawingTest, StyledPensRunTheirDashesAcrossSegments) {
  struct Case {
    int style;
    // PS_DOT repeats after 6 pixels and the other broken styles after 24. For PS_DASH, 60 pixels
    // hold 18 + 6 twice and then 12 pixels of the third dash, so the last run is cut short.
    std::vector<int> runs;  // ink, gap, ink ... over the first 60 pixels
  } cases[] = {
      {PS_SOLID, {60}},
      {PS_DASH, {18, 6, 18, 6, 12}},
      {PS_DOT, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {PS_DASHDOT, {9, 6, 3, 6, 9, 6, 3, 6, 9, 3}},
      {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3, 9, 3, 3, 3, 3, 3, 9, 3}},
  };
  for (const Case& c : cases) {
    Canvas canvas(64, 1);
    canvas.Fill(kWhite);
    Use pen(canvas.dc, CreatePen(c.style, 1, kBlack));
    SetBkMode(canvas.dc, TRANSPARENT);
    // Three pieces: the pattern goes on where the last segment stopped.
    MoveToEx(canvas.dc, 0, 0, nullptr);
    // The joints at x = 10 and x = 31 fall inside dashes of PS_DASH, which cover 0 to 17 and 24 to
    // 41. If the pattern began anew at x = 10, the first run would be 28 pixels long.
    LineTo(canvas.dc, 10, 0);
    LineTo(canvas.dc, 31, 0);
    LineTo(canvas.dc, 60, 0);
    EXPECT_EQ(Runs(canvas, 0, 60), c.runs) << "style " << c.style;
    EXPECT_EQ(GetPixel(canvas.dc, 60, 0), kWhite) << "the end point stays out";
  }
}

TEST(DrawingTest, DashGapsTakeTheBackgroundInOpaqueMode) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Canvas canvas(30, 1);
    canvas.Fill(kWhite);
    Use pen(canvas.dc, CreatePen(PS_DASH, 1, kBlack));
    SetBkMode(canvas.dc, mode);
    SetBkColor(canvas.dc, kRed);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 30, 0);
    // The first dash covers x = 0 to 17, its gap 18 to 23, and the second dash starts at 24, so
    // these four reads sit on both sides of each change.
    EXPECT_EQ(GetPixel(canvas.dc, 17, 0), kBlack);
    EXPECT_EQ(GetPixel(canvas.dc, 18, 0), mode == OPAQUE ? kRed : kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 23, 0), mode == OPAQUE ? kRed : kWhite);
    EXPECT_EQ(GetPixel(canvas.dc, 24, 0), kBlack);
  }
}

TEST(DrawingTest, EveryBinaryRasterOperation) {
  // In each channel the two bytes pair up all four combinations of a pen bit and a destination
  // bit, so no two different operations can give the same result. R2_MASKPEN yields 0xF0 & 0xCC =
  // 0xC0 in red, 0x88 in green and 0xA0 in blue.
  const COLORREF pen = RGB(0xF0, 0xCC, 0xAA), dest = RGB(0xCC, 0xAA, 0xF0);
  struct Case {
    int rop2;
    DWORD (*expected)(DWORD p, DWORD d);
  } cases[] = {
      {R2_BLACK, [](DWORD, DWORD) -> DWORD { return 0; }},
      {R2_NOTMERGEPEN, [](DWORD p, DWORD d) -> DWORD { return ~(p | d); }},
      {R2_MASKNOTPEN, [](DWORD p, DWORD d) -> DWORD { return ~p & d; }},
      {R2_NOTCOPYPEN, [](DWORD p, DWORD) -> DWORD { return ~p; }},
      {R2_MASKPENNOT, [](DWORD p, DWORD d) -> DWORD { return p & ~d; }},
      {R2_NOT, [](DWORD, DWORD d) -> DWORD { return ~d; }},
      {R2_XORPEN, [](DWORD p, DWORD d) -> DWORD { return p ^ d; }},
      {R2_NOTMASKPEN, [](DWORD p, DWORD d) -> DWORD { return ~(p & d); }},
      {R2_MASKPEN, [](DWORD p, DWORD d) -> DWORD { return p & d; }},
      {R2_NOTXORPEN, [](DWORD p, DWORD d) -> DWORD { return ~(p ^ d); }},
      {R2_NOP, [](DWORD, DWORD d) -> DWORD { return d; }},
      {R2_MERGENOTPEN, [](DWORD p, DWORD d) -> DWORD { return ~p | d; }},
      {R2_COPYPEN, [](DWORD p, DWORD) -> DWORD { return p; }},
      {R2_MERGEPENNOT, [](DWORD p, DWORD d) -> DWORD { return p | ~d; }},
      {R2_MERGEPEN, [](DWORD p, DWORD d) -> DWORD { return p | d; }},
      {R2_WHITE, [](DWORD, DWORD) -> DWORD { return ~DWORD{0}; }},
  };
  for (const Case& c : cases) {
    Canvas canvas(2, 1);
    canvas.Fill(dest);
    Use use(canvas.dc, CreatePen(PS_SOLID, 1, pen));
    EXPECT_EQ(SetROP2(canvas.dc, c.rop2), R2_COPYPEN);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 1, 0);
    // The complements also set the top byte, which an RGB colour leaves at zero, so only the low
    // 24 bits are compared.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.expected(pen, dest) & 0xFFFFFF) << "R2 " << c.rop2;
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), dest);
  }
}

TEST(DrawingTest, XorPolylinesTouchEachPixelOnce) {
  // One-pixel segments leave out their ends, and a wide stroke is painted as one figure: no
  // pixel of a joint is inverted twice.
  for (int width : {1, 3}) {
    Canvas copied(12, 10), inverted(12, 10);
    const POINT path[] = {{2, 2}, {8, 2}, {8, 7}, {3, 6}};
    for (Canvas* c : {&copied, &inverted}) {
      c->Fill(kWhite);
      bool inverting = c == &inverted;
      // White XOR white is black, and a second XOR would turn the pixel white again, so an overlap
      // at a joint shows up as a hole that the copied picture lacks.
      Use pen(c->dc, CreatePen(PS_SOLID, width, inverting ? kWhite : kBlack));
      SetROP2(c->dc, inverting ? R2_XORPEN : R2_COPYPEN);
      Polyline(c->dc, path, 4);
    }
    // The XOR canvas used a white pen on white: every pixel it touched once is black.
    EXPECT_EQ(inverted.Picture(), copied.Picture()) << "width " << width;
  }
}

TEST(DrawingTest, WidePensHaveRoundEndsAroundThePath) {
  Canvas canvas(10, 7);
  canvas.Fill(kWhite);
  Use pen(canvas.dc, CreatePen(PS_SOLID, 3, kBlack));
  // The pen covers one pixel on either side of the path, which gives rows 2 to 4. The round ends
  // reach one pixel beyond each end point, to x = 1 and x = 8.
  MoveToEx(canvas.dc, 2, 3, nullptr);
  LineTo(canvas.dc, 7, 3);
  EXPECT_EQ(canvas.Picture(), Rows({"..........", "..........", ".########.", ".########.", ".########.",
                                    "..........", ".........."}));
}

TEST(DrawingTest, RectanglesExcludeTheirRightAndBottomEdges) {
  struct Case {
    const char* name;
    int pen;
    int width;
    // Passed to Rectangle as it stands. With {1, 1, 6, 5} a thin outline covers x = 1 to 5 and y =
    // 1 to 4; without a pen the fill stops at x = 4 and y = 3. A pen of width 3 on {2, 2, 8, 7} is
    // centred on columns 2 and 7 and spills out to x = 1 and x = 8, while PS_INSIDEFRAME keeps its
    // whole width inside the box.
    RECT box;
    std::string expected;
  } cases[] = {
      {"thin pen", PS_SOLID, 1, {1, 1, 6, 5},
       Rows({"..........", ".#####....", ".#ooo#....", ".#ooo#....", ".#####....", "..........",
             "..........", "..........", "..........", ".........."})},
      {"no pen: one pixel smaller", PS_NULL, 1, {1, 1, 6, 5},
       Rows({"..........", ".oooo.....", ".oooo.....", ".oooo.....", "..........", "..........",
             "..........", "..........", "..........", ".........."})},
      {"wide pen centred on the edge", PS_SOLID, 3, {2, 2, 8, 7},
       Rows({"..........", ".########.", ".########.", ".########.", ".###oo###.", ".########.",
             ".########.", ".########.", "..........", ".........."})},
      {"wide pen inside the frame", PS_INSIDEFRAME, 2, {1, 1, 7, 7},
       Rows({"..........", ".######...", ".######...", ".##oo##...", ".##oo##...", ".######...",
             ".######...", "..........", "..........", ".........."})},
      {"swapped corners", PS_SOLID, 1, {6, 5, 1, 1},
       Rows({"..........", ".#####....", ".#ooo#....", ".#ooo#....", ".#####....", "..........",
             "..........", "..........", "..........", ".........."})},
  };
  for (const Case& c : cases) {
    Canvas canvas(10, 10);
    canvas.Fill(kWhite);
    Use pen(canvas.dc, CreatePen(c.pen, c.width, kBlack));
    Use brush(canvas.dc, CreateSolidBrush(kGrey));
    Rectangle(canvas.dc, c.box.left, c.box.top, c.box.right, c.box.bottom);
    EXPECT_EQ(canvas.Picture(kInkAndGrey), c.expected) << c.name;
  }
}

// Rectangles are painted as boxes; a rounded rectangle with square corners takes the general figure
// path. Both must light the same pixels, under every pen, mixing mode, format and clip.
TEST(DrawingTest, RectanglesMatchSquareCorneredRoundRects) {
  struct Pen {
    int style, width;
  } pens[] = {{PS_NULL, 1}, {PS_SOLID, 1}, {PS_SOLID, 2}, {PS_SOLID, 3}, {PS_INSIDEFRAME, 4}};
  // Among the boxes are some one and two pixels wide, some partly or far outside the 18 by 14
  // canvas, and an empty one with left equal to right.
  const RECT boxes[] = {{2, 3, 15, 11}, {4, 4, 5, 9}, {3, 2, 5, 4}, {-3, -2, 9, 6}, {6, 5, 40, 30},
                        {-100000, 2, 100000, 7}, {9, 9, 9, 12}};
  const int bpps[] = {1, 8, 16, 24};
  for (int bpp : bpps) {
    // A varied background, so that mixing modes show what they read.
    Canvas background(18, 14, bpp, true, bpp == 16);
    for (int y = 0; y < background.height; ++y) {
      for (int x = 0; x < background.width; ++x) SetPixel(background.dc, x, y, RGB(x * 14, y * 18, (x ^ y) * 16));
    }
    for (bool clipped : {false, true}) {
      for (int rop2 : {R2_COPYPEN, R2_XORPEN}) {
        for (const Pen& p : pens) {
          for (const RECT& box : boxes) {
            Canvas rectangle(18, 14, bpp, true, bpp == 16), rounded(18, 14, bpp, true, bpp == 16);
            for (Canvas* c : {&rectangle, &rounded}) {
              BitBlt(c->dc, 0, 0, c->width, c->height, background.dc, 0, 0, SRCCOPY);
              HRGN clip = CreateRectRgn(1, 1, 12, 13);
              HRGN more = CreateRectRgn(13, 4, 17, 9);
              CombineRgn(clip, clip, more, RGN_OR);
              // The clip is two separate rectangles with column 12 left out between them.
              // SelectClipRgn works on a copy of the region, so both handles can be deleted at
              // once.
              if (clipped) SelectClipRgn(c->dc, clip);
              DeleteObject(more);
              DeleteObject(clip);
              SetROP2(c->dc, rop2);
              SelectObject(c->dc, CreatePen(p.style, p.width, RGB(200, 40, 90)));
              SelectObject(c->dc, CreateSolidBrush(RGB(30, 160, 220)));
            }
            Rectangle(rectangle.dc, box.left, box.top, box.right, box.bottom);
            RoundRect(rounded.dc, box.left, box.top, box.right, box.bottom, 0, 0);
            for (Canvas* c : {&rectangle, &rounded}) {
              // Selecting a stock object hands back the created one, now free to be deleted. The
              // loops run 560 combinations with two canvases each, so handles left behind would
              // pile up.
              DeleteObject(SelectObject(c->dc, GetStockObject(BLACK_PEN)));
              DeleteObject(SelectObject(c->dc, GetStockObject(WHITE_BRUSH)));
            }
            for (int y = 0; y < rectangle.height; ++y) {
              for (int x = 0; x < rectangle.width; ++x) {
                ASSERT_EQ(rectangle.At(x, y), rounded.At(x, y))
                    << bpp << " bits, clipped " << clipped << ", rop2 " << rop2 << ", pen " << p.style << "/"
                    << p.width << ", box " << box.left << "," << box.top << " at " << x << "," << y;
              }
            }
          }
        }
      }
    }
  }
}

TEST(DrawingTest, EllipsesAndRoundedRectanglesFitTheirBox) {
  {
    // The canvas is one pixel larger than the figure on the right and bottom, so a figure that
    // touched its excluded edges would show.
    Canvas canvas(8, 6);
    canvas.Fill(kWhite);
    Use brush(canvas.dc, CreateSolidBrush(kGrey));
    Ellipse(canvas.dc, 0, 0, 7, 5);
    EXPECT_EQ(canvas.Picture(kInkAndGrey),
              Rows({".#####..", "#ooooo#.", "#ooooo#.", "#ooooo#.", ".#####..", "........"}));
  }
  {
    Canvas canvas(9, 7);
    canvas.Fill(kWhite);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    RoundRect(canvas.dc, 0, 0, 8, 6, 4, 4);
    EXPECT_EQ(canvas.Picture(),
              Rows({".######..", "#......#.", "#......#.", "#......#.", "#......#.", ".######..", "........."}));
  }
}

TEST(DrawingTest, EllipsesTouchEverySideOfTheirBoxSymmetrically) {
  const RECT boxes[] = {{0, 0, 2, 2}, {1, 1, 4, 9}, {2, 3, 19, 11}, {0, 0, 20, 20}, {3, 1, 16, 18}, {5, 5, 6, 12}};
  for (const RECT& box : boxes) {
    Canvas canvas(22, 22);
    canvas.Fill(kWhite);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Ellipse(canvas.dc, box.left, box.top, box.right, box.bottom);
    RECT inked = canvas.Inked(kWhite);
    EXPECT_TRUE(EqualRect(&inked, &box)) << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        // Mirror position within the half-open box: with left = 2 and right = 19, x = 2 pairs with
        // 2 + 19 - 1 - 2 = 18.
        int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
        ASSERT_EQ(GetPixel(canvas.dc, x, y), GetPixel(canvas.dc, mx, y)) << x << "," << y;
        ASSERT_EQ(GetPixel(canvas.dc, x, y), GetPixel(canvas.dc, x, my)) << x << "," << y;
      }
    }
  }
}

TEST(DrawingTest, PolygonFillModesDifferWhereThePathWindsTwice) {
  // Two rectangles walked the same way round, joined into one path: their overlap is wound twice.
  const POINT path[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}, {1, 1}, {3, 3}, {8, 3}, {8, 7}, {3, 7}, {3, 3}};
  // The step from (1, 1) to (3, 3) is walked back by the implicit closing edge, so it adds nothing
  // to the fill. The overlap is x = 3 to 5, y = 3 to 4; being wound twice makes it outside for
  // ALTERNATE and inside for WINDING.
  struct Case {
    int mode;
    std::string expected;
  } cases[] = {
      {ALTERNATE, Rows({"..........", ".#####....", ".#####....", ".##...##..", ".##...##..", "...#####..",
                        "...#####..", ".........."})},
      {WINDING, Rows({"..........", ".#####....", ".#####....", ".#######..", ".#######..", "...#####..",
                      "...#####..", ".........."})},
  };
  for (const Case& c : cases) {
    Canvas canvas(10, 8);
    canvas.Fill(kWhite);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(canvas.dc, c.mode);
    Polygon(canvas.dc, path, 10);
    EXPECT_EQ(canvas.Picture(), c.expected) << "mode " << c.mode;
  }
}

TEST(DrawingTest, StarIsHollowOnlyWhenFilledAlternately) {
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  // Indexed by the fill mode itself: ALTERNATE is 1 and WINDING is 2, so element 0 stays unused.
  long long filled[3] = {};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas canvas(21, 21);
    canvas.Fill(kWhite);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(canvas.dc, mode);
    Polygon(canvas.dc, star, 5);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 11), mode == WINDING ? kBlack : kWhite) << "centre, mode " << mode;
    EXPECT_EQ(GetPixel(canvas.dc, 10, 2), kBlack) << "top point";
    EXPECT_EQ(GetPixel(canvas.dc, 2, 7), kBlack) << "left point";
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 21; ++x) filled[mode] += GetPixel(canvas.dc, x, y) == kBlack;
  }
  EXPECT_GT(filled[WINDING], filled[ALTERNATE]);
}

TEST(DrawingTest, PolygonOutlineCoversTheFillsRightAndBottomEdges) {
  // Outline and fill together cover what Rectangle covers for the same corners.
  Canvas polygon(8, 8), rectangle(8, 8);
  for (Canvas* c : {&polygon, &rectangle}) {
    c->Fill(kWhite);
    SelectObject(c->dc, GetStockObject(GRAY_BRUSH));
  }
  // Polygon takes corner points, Rectangle an exclusive right and bottom. The polygon's fill ends
  // at x = 4 and y = 5; its outline adds x = 5 and y = 6, which matches a rectangle up to 6 and 7.
  const POINT corners[] = {{1, 1}, {5, 1}, {5, 6}, {1, 6}};
  Polygon(polygon.dc, corners, 4);
  Rectangle(rectangle.dc, 1, 1, 6, 7);
  EXPECT_EQ(polygon.Picture(kInkAndGrey), rectangle.Picture(kInkAndGrey));
}

TEST(DrawingTest, FillsFramesAndInversions) {
  Canvas canvas(8, 6);
  canvas.Fill(kWhite);
  RECT fill{1, 1, 4, 3}, frame{4, 1, 8, 5}, invert{0, 3, 3, 6};
  FillRect(canvas.dc, &fill, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FrameRect(canvas.dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  InvertRect(canvas.dc, &invert);
  EXPECT_EQ(canvas.Picture(), Rows({"........", ".#######", ".####..#", "###.#..#", "###.####", "###....."}));
  // An empty rectangle, here with left equal to right, counts as success and not as failure.
  RECT empty{5, 5, 5, 9};
  EXPECT_TRUE(FillRect(canvas.dc, &empty, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
}

TEST(DrawingTest, HatchAndPatternBrushesAlignToTheBrushOrigin) {
  {
    Canvas canvas(10, 10);
    canvas.Fill(kWhite);
    Use brush(canvas.dc, CreateHatchBrush(HS_CROSS, kBlack));
    SetBkMode(canvas.dc, TRANSPARENT);
    // The hatch repeats every 8 pixels from the origin, so vertical lines land on x = 1 and 9 and
    // the horizontal one on y = 2; the next, at y = 10, is off the canvas.
    SetBrushOrgEx(canvas.dc, 1, 2, nullptr);
    RECT all{0, 0, 10, 10};
    FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetCurrentObject(canvas.dc, OBJ_BRUSH)));
    EXPECT_EQ(canvas.Picture(), Rows({".#.......#", ".#.......#", "##########", ".#.......#", ".#.......#",
                                      ".#.......#", ".#.......#", ".#.......#", ".#.......#", ".#.......#"}));
  }
  {
    // Mono pattern: 0 bits in the text colour, 1 bits in the background colour.
    const BYTE checker[] = {0x40, 0, 0x80, 0};  // rows of 2 pixels, WORD aligned: 01, 10
    HBITMAP bits = CreateBitmap(2, 2, 1, 1, checker);
    HBRUSH pattern = CreatePatternBrush(bits);
    DeleteObject(bits);  // the brush keeps its own copy
    Canvas canvas(4, 3);
    SetTextColor(canvas.dc, kRed);
    SetBkColor(canvas.dc, kGrey);
    RECT all{0, 0, 4, 3};
    // The brush is passed by handle and never selected, so it can be deleted right after the fill.
    FillRect(canvas.dc, &all, pattern);
    DeleteObject(pattern);
    EXPECT_EQ(canvas.Picture({{kRed, 'r'}, {kGrey, 'o'}}), Rows({"roro", "oror", "roro"}));
  }
}

TEST(DrawingTest, OriginsMoveLogicalCoordinates) {
  Canvas canvas(6, 4);
  canvas.Fill(kWhite);
  POINT previous;
  SetViewportOrgEx(canvas.dc, 3, 2, &previous);
  EXPECT_EQ(previous.x, 0);
  SetWindowOrgEx(canvas.dc, 1, 1, nullptr);
  // Device = logical - window origin + viewport origin: 1 - 1 + 3 = 3 for x and 1 - 1 + 2 = 2 for
  // y.
  SetPixel(canvas.dc, 1, 1, kBlack);   // device (3, 2)
  SetPixel(canvas.dc, 0, 0, kRed);     // device (2, 1)
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kBlack);
  SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
  SetWindowOrgEx(canvas.dc, 0, 0, nullptr);
  EXPECT_EQ(canvas.Picture({{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}}), Rows({"......", "..r...", "...#..", "......"}));
  POINT p{5, 5};
  OffsetViewportOrgEx(canvas.dc, 2, 0, nullptr);
  LPtoDP(canvas.dc, &p, 1);
  EXPECT_EQ(p.x, 7);
  DPtoLP(canvas.dc, &p, 1);
  EXPECT_EQ(p.x, 5);
}

TEST(DrawingTest, HugeCoordinatesAreClippedNotWalked) {
  Canvas canvas(8, 8);
  canvas.Fill(kWhite);
  // The line spans 4000000000 pixels, more than a signed 32-bit int can hold, so a length computed
  // in int would overflow.
  MoveToEx(canvas.dc, -2000000000, 4, nullptr);
  LineTo(canvas.dc, 2000000000, 4);
  EXPECT_EQ(Runs(canvas, 4, 8), std::vector<int>{8});
  // One run of 8 would also fit a blank row, so the colour is checked as well.
  EXPECT_EQ(GetPixel(canvas.dc, 0, 4), kBlack);
  // Figures far larger than any surface come back at once, drawing only what shows.
  Ellipse(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000);
  const POINT far[] = {{-2000000000, 0}, {2000000000, 1}, {0, 2000000000}};
  Polygon(canvas.dc, far, 3);
  RoundRect(canvas.dc, -2000000000, -2000000000, 2000000000, 2000000000, 2000000000, 2000000000);
  // Origin and logical coordinate now add up to 4000000000, past the range of a signed 32-bit int.
  // Logical (0, 0) maps to device 2000000000, far off the surface, which is why GetPixel reports
  // CLR_INVALID.
  SetViewportOrgEx(canvas.dc, 2000000000, 2000000000, nullptr);
  RECT r{2000000000, 2000000000, 2100000000, 2100000000};
  FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), CLR_INVALID);
}

// Clipping a line never moves its pixels: each clipped line, dashed or not, is the unclipped
// one cut to the clip box, wherever along the line the box begins.
TEST(DrawingTest, ClippedLinesKeepThePixelsOfTheWholeLine) {
  struct Case {
    POINT a, b;
    int style;
  } cases[] = {{{0, 0}, {39, 13}, PS_SOLID}, {{39, 2}, {1, 29}, PS_DASH},   {{3, 29}, {11, 0}, PS_DOT},
               {{20, 0}, {21, 29}, PS_SOLID}, {{0, 29}, {39, 0}, PS_DASHDOT}, {{38, 28}, {2, 25}, PS_SOLID}};
  // The last line stays between y = 25 and 28, below this box, so its clipped canvas has to remain
  // white.
  const RECT clip{7, 5, 30, 22};
  for (const Case& c : cases) {
    Canvas whole(40, 30), clipped(40, 30);
    for (Canvas* canvas : {&whole, &clipped}) {
      canvas->Fill(kWhite);
      HPEN pen = CreatePen(c.style, 1, kBlack);
      HGDIOBJ old = SelectObject(canvas->dc, pen);
      // Set after Fill, so that the white background also covers the pixels outside the clip.
      if (canvas == &clipped) IntersectClipRect(canvas->dc, clip.left, clip.top, clip.right, clip.bottom);
      MoveToEx(canvas->dc, c.a.x, c.a.y, nullptr);
      LineTo(canvas->dc, c.b.x, c.b.y);
      SelectObject(canvas->dc, old);
      DeleteObject(pen);
    }
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
        // Starting the line afresh at the edge of the box could round its steps differently and
        // would begin the dashes anew, and either shifts pixels against the whole line.
        EXPECT_EQ(clipped.At(x, y), inside ? whole.At(x, y) : kWhite)
            << "line " << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y << " at " << x << "," << y;
      }
    }
  }
}
