/*
 * Draws through GDI clip regions and compares the resulting pixels with hand-drawn pictures. The
 * first three tests use a fresh white Canvas and check the clip through painted pixels, the
 * region-type return codes, or the regions read back. The last one wraps a plain memory buffer as
 * the process-wide screen surface, draws through a DC with its own origin and visible region, and
 * reads the buffer directly. That surface must be set before a display DC is created and cleared
 * before the buffer goes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gdi/tests/Canvas.h"

using gditest::Canvas;
using gditest::Rows;

namespace {


// Region edges exclude right and bottom, so the upright covers x 1 to 3, y 1 to 4, and the foot x
// 4 to 6, y 3 to 4. The caller owns the returned region and must delete it.
HRGN LShape() {
  HRGN upright = CreateRectRgn(1, 1, 4, 5), foot = CreateRectRgn(4, 3, 7, 5);
  CombineRgn(upright, upright, foot, RGN_OR);
  DeleteObject(foot);
  return upright;
}

// Paints the whole canvas black through whatever clipping is in force.
void Flood(Canvas& canvas) {
  // Far larger than the canvases here, so a small shift of the window origin still leaves every
  // pixel covered and only the clip shapes the result.
  RECT all{-100, -100, 100, 100};
  FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

TEST(ClipTest, DrawingStaysInsideAComplexClipRegion) {
  const std::string lShape = Rows({"........", ".###....", ".###....", ".######.", ".######.", "........"});
  // Every kind of drawing goes through the same clip.
  struct Case {
    const char* name;
    void (*draw)(HDC dc);
  } cases[] = {
      {"FillRect", [](HDC dc) { RECT r{0, 0, 8, 6}; FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }},
      {"PatBlt", [](HDC dc) {
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         PatBlt(dc, 0, 0, 8, 6, PATCOPY);
       }},
      {"Rectangle", [](HDC dc) {
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         // The border falls at -1, 8 and 6, just off the 8x6 canvas, so only the brush-filled
         // interior can show.
         Rectangle(dc, -1, -1, 9, 7);
       }},
      {"Polygon", [](HDC dc) {
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         const POINT all[] = {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}};
         Polygon(dc, all, 4);
       }},
      {"lines", [](HDC dc) {
         for (int y = 0; y < 6; ++y) {
           MoveToEx(dc, -3, y, nullptr);
           LineTo(dc, 12, y);
         }
       }},
      {"BitBlt", [](HDC dc) {
         HDC black = CreateCompatibleDC(dc);
         HBITMAP bits = CreateCompatibleBitmap(dc, 8, 6);
         SelectObject(black, bits);
         PatBlt(black, 0, 0, 8, 6, BLACKNESS);
         BitBlt(dc, 0, 0, 8, 6, black, 0, 0, SRCCOPY);
         // The bitmap is still selected into this DC, and GDI won't delete a selected bitmap, so
         // the DC goes first.
         DeleteDC(black);
         DeleteObject(bits);
       }},
  };
  for (const Case& c : cases) {
    // A new canvas per case keeps pixels and selected brushes from leaking into the next one.
    Canvas canvas(8, 6);
    canvas.Fill(kWhite);
    HRGN clip = LShape();
    EXPECT_EQ(SelectClipRgn(canvas.dc, clip), COMPLEXREGION);
    DeleteObject(clip);  // the DC keeps its own copy
    c.draw(canvas.dc);
    EXPECT_EQ(canvas.Picture(), lShape) << c.name;
  }
}

TEST(ClipTest, ClipRectanglesNarrowTheClipInLogicalUnits) {
  Canvas canvas(8, 6);
  canvas.Fill(kWhite);
  HRGN clip = LShape();
  SelectClipRgn(canvas.dc, clip);
  DeleteObject(clip);
  SetWindowOrgEx(canvas.dc, 1, 0, nullptr);  // logical x = device x + 1
  // Logical x 3 to 6 is device x 2 to 5, which cuts three pixels out of row 3 of the L.
  EXPECT_EQ(ExcludeClipRect(canvas.dc, 3, 3, 6, 4), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
  RECT expected{2, 1, 8, 5};  // logical
  EXPECT_TRUE(EqualRect(&box, &expected));
  Flood(canvas);
  EXPECT_EQ(canvas.Picture(), Rows({"........", ".###....", ".###....", ".#...##.", ".######.", "........"}));

  EXPECT_TRUE(PtVisible(canvas.dc, 2, 3));
  EXPECT_FALSE(PtVisible(canvas.dc, 3, 3)) << "excluded";
  RECT hole{3, 3, 6, 4}, corner{8, 0, 10, 2};
  EXPECT_FALSE(RectVisible(canvas.dc, &hole));
  EXPECT_FALSE(RectVisible(canvas.dc, &corner));
  EXPECT_TRUE(RectVisible(canvas.dc, &expected));

  // In device units this is x -1 to 3, y 0 to 2. It meets only the upright, leaving one rectangle,
  // x 1 to 3, y 1 to 2, hence SIMPLEREGION.
  IntersectClipRect(canvas.dc, 0, 0, 4, 2);
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  RECT small{2, 1, 4, 2};
  EXPECT_TRUE(EqualRect(&box, &small));
  IntersectClipRect(canvas.dc, 6, 6, 7, 7);
  EXPECT_EQ(GetClipBox(canvas.dc, &box), NULLREGION);
}

TEST(ClipTest, SavedStatesBringBackTheClip) {
  Canvas canvas(6, 3);
  canvas.Fill(kWhite);
  int level = SaveDC(canvas.dc);
  EXPECT_EQ(level, 1);
  IntersectClipRect(canvas.dc, 0, 0, 2, 3);
  SetTextColor(canvas.dc, RGB(1, 2, 3));
  EXPECT_EQ(SaveDC(canvas.dc), 2);
  ExcludeClipRect(canvas.dc, 0, 0, 6, 3);
  // -1 means the most recently saved state, so this undoes only the exclusion; the 2x3 clip set
  // before the second save returns.
  EXPECT_TRUE(RestoreDC(canvas.dc, -1));
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(canvas.dc, copy), 1);
  HRGN expected = CreateRectRgn(0, 0, 2, 3);
  EXPECT_TRUE(EqualRgn(copy, expected));
  EXPECT_TRUE(RestoreDC(canvas.dc, level));
  EXPECT_EQ(GetClipRgn(canvas.dc, copy), 0) << "no clip region any more";
  EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
  EXPECT_FALSE(RestoreDC(canvas.dc, 1)) << "that state was used up";
  DeleteObject(copy);
  DeleteObject(expected);
}

// A 16-bit screen of 20x10 pixels laid out like the board's framebuffer: the window manager's
// DCs draw into it through their device origin and visible region.
TEST(ClipTest, WindowDCsDrawThroughTheirOriginAndVisibleRegion) {
  constexpr int kPitch = 64;  // bytes, wider than a row of 20 pixels
  std::vector<uint16_t> memory(kPitch / 2 * 10, 0xFFFF);
  platform::SurfacePtr screen = platform::Surface::Wrap(memory.data(), 20, 10, kPitch, platform::PixelFormat::Rgb565);
  ASSERT_NE(screen, nullptr);
  platform::SetScreenSurface(screen);

  // The window's top-left corner is at (5, 2); another window covers (9, 2)..(12, 4).
  HRGN visible = CreateRectRgn(5, 2, 13, 7), covered = CreateRectRgn(9, 2, 13, 4);
  // Leaves four pixels in screen rows 2 and 3 and eight in rows 4 to 6.
  CombineRgn(visible, visible, covered, RGN_DIFF);
  HDC dc = platform::CreateSurfaceDC(screen, POINT{5, 2}, visible);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  RECT client{0, 0, 8, 5};
  EXPECT_TRUE(EqualRect(&box, &client));
  RECT all{-50, -50, 50, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Client (0, 0) lands on screen (5, 2), the white gap that starts row 2 of the picture.
  SetPixel(dc, 0, 0, RGB(255, 255, 255));

  auto row = [&](int y) {
    std::string out;
    for (int x = 0; x < 20; ++x) out.push_back(memory[static_cast<size_t>(y * kPitch / 2 + x)] == 0 ? '#' : '.');
    return out;
  };
  std::string picture;
  for (int y = 0; y < 10; ++y) picture += row(y) + "\n";
  EXPECT_EQ(picture, Rows({"....................", "....................", "......###...........",
                           ".....####...........", ".....########.......", ".....########.......",
                           ".....########.......", "....................", "....................",
                           "...................."}));

  // The window moves: the same DC follows.
  HRGN moved = CreateRectRgn(0, 8, 3, 10);
  EXPECT_TRUE(platform::SetSurfaceDCArea(dc, POINT{0, 8}, moved));
  SetPixel(dc, 1, 1, RGB(0, 0, 0));
  // Client (1, 1) plus the new origin (0, 8) is screen (1, 9): element 9 * 32 + 1 = 289.
  EXPECT_EQ(memory[static_cast<size_t>(9 * kPitch / 2 + 1)], 0);
  EXPECT_EQ(SetPixel(dc, 5, 0, RGB(0, 0, 0)), static_cast<COLORREF>(-1)) << "outside the visible region";

  HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(GetDeviceCaps(display, HORZRES), 20);
  EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 16);
  // Full 5- and 6-bit channels widen by shifting: 31 * 8 = 248 and 63 * 4 = 252.
  EXPECT_EQ(GetPixel(display, 5, 2), RGB(248, 252, 248)) << "white on a 5:6:5 screen";
  EXPECT_EQ(GetPixel(display, 6, 2), RGB(0, 0, 0));
  HBITMAP compatible = CreateCompatibleBitmap(display, 4, 4);
  EXPECT_EQ(platform::SurfaceOfBitmap(compatible)->Format(), platform::PixelFormat::Rgb565);

  DeleteObject(compatible);
  DeleteDC(display);
  DeleteDC(dc);
  for (HRGN r : {visible, covered, moved}) DeleteObject(r);
  // The surface draws straight into the local vector, so it must not remain the screen after this
  // test returns.
  platform::SetScreenSurface(nullptr);
}
