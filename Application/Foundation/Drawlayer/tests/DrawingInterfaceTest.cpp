#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Application/Foundation/Drawlayer/CCompatibleFont.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Foundation/Drawlayer/tests/DrawlayerTestSupport.h"

using namespace drawlayertest;
using gditest::Canvas;
using gditest::Rows;

namespace {

const SCompatiblePenSettings kBlackPen{kBlack, CCompatiblePen::eSolid, 1};
const SCompatibleBrushSettings kGreyBrush{kGrey, CCompatibleBrush::eSolid};
const SCompatibleFontSettings kFont{10, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal};

// The GDI font the pooled font above stands for.
HFONT MakeFont(LONG height) {
  LOGFONT record{};
  record.lfHeight = height;
  record.lfWeight = FW_NORMAL;
  record.lfPitchAndFamily = FF_SWISS;
  const char16_t face[] = u"Arial";
  for (size_t i = 0; i < 6; ++i) record.lfFaceName[i] = face[i];
  return CreateFontIndirect(&record);
}

// The smallest rectangle holding every pixel of a bitmap that is not white; empty when none.
RECT Inked(HBITMAP bitmap) {
  platform::SurfacePtr s = platform::SurfaceOfBitmap(bitmap);
  RECT box{s->Width(), s->Height(), 0, 0};
  for (int y = 0; y < s->Height(); ++y) {
    for (int x = 0; x < s->Width(); ++x) {
      if (s->ColorOf(s->Value(x, y)) == kWhite) continue;
      box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    }
  }
  if (box.left >= box.right) box = RECT{0, 0, 0, 0};
  return box;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return IsRectEmpty(&inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                                 inner.bottom <= outer.bottom);
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Every drawing operation of the interface, and the same drawing made on GDI straight at the
// view port's place on the bitmap.
struct Operation {
  const char* name;
  std::function<bool(CDrawingInterface&)> layer;
  std::function<bool(HDC, int dx, int dy)> gdi;
};

std::vector<Operation> Operations() {
  static const POINT figure[] = {{-2, -2}, {8, 1}, {4, 12}, {1, 5}};
  auto shifted = [](int dx, int dy) {
    std::vector<POINT> points(std::begin(figure), std::end(figure));
    for (POINT& p : points) p = POINT{p.x + dx, p.y + dy};
    return points;
  };
  auto text = [](HDC dc, int dx, int dy, RECT r, UINT format) {
    OffsetRect(&r, dx, dy);
    return DrawText(dc, u"Ag\nyo", -1, &r, format) != 0;
  };
  return {
      {"pixel (x, y, colour)", [](CDrawingInterface& d) { return d.DIDrawPixel(0, 0, kRed); },
       [](HDC dc, int dx, int dy) { return SetPixel(dc, dx, dy, kRed) != CLR_INVALID; }},
      {"pixel (point, colour)", [](CDrawingInterface& d) { return d.DIDrawPixel(POINT{9, 7}, kRed); },
       [](HDC dc, int dx, int dy) { return SetPixel(dc, 9 + dx, 7 + dy, kRed) != CLR_INVALID; }},
      {"pixel outside", [](CDrawingInterface& d) { return d.DIDrawPixel(10, 3, kRed); },
       [](HDC dc, int dx, int dy) { return SetPixel(dc, 10 + dx, 3 + dy, kRed) != CLR_INVALID; }},
      {"pixel (x, y) of the pen", [](CDrawingInterface& d) { return d.DIDrawPixel(3, 3); },
       [](HDC dc, int dx, int dy) { return SetPixel(dc, 3 + dx, 3 + dy, kBlack) != CLR_INVALID; }},
      {"pixel (point) of the pen", [](CDrawingInterface& d) { return d.DIDrawPixel(POINT{6, 2}); },
       [](HDC dc, int dx, int dy) { return SetPixel(dc, 6 + dx, 2 + dy, kBlack) != CLR_INVALID; }},
      {"line (x, y, x, y)", [](CDrawingInterface& d) { return d.DIDrawLine(-3, 2, 14, 6); },
       [](HDC dc, int dx, int dy) { return MoveToEx(dc, -3 + dx, 2 + dy, nullptr) && LineTo(dc, 14 + dx, 6 + dy); }},
      {"line (point, point)", [](CDrawingInterface& d) { return d.DIDrawLine(POINT{2, -2}, POINT{2, 12}); },
       [](HDC dc, int dx, int dy) { return MoveToEx(dc, 2 + dx, -2 + dy, nullptr) && LineTo(dc, 2 + dx, 12 + dy); }},
      {"polygon", [](CDrawingInterface& d) { return d.DIDrawPolygon(figure, 4); },
       [shifted](HDC dc, int dx, int dy) { return Polygon(dc, shifted(dx, dy).data(), 4); }},
      {"polyline", [](CDrawingInterface& d) { return d.DIDrawPolyline(figure, 4); },
       [shifted](HDC dc, int dx, int dy) { return Polyline(dc, shifted(dx, dy).data(), 4); }},
      {"rectangle (l, t, r, b)", [](CDrawingInterface& d) { return d.DIDrawRectangle(-2, -2, 6, 5); },
       [](HDC dc, int dx, int dy) { return Rectangle(dc, -2 + dx, -2 + dy, 6 + dx, 5 + dy); }},
      {"rectangle (point, point)", [](CDrawingInterface& d) { return d.DIDrawRectangle(POINT{4, 3}, POINT{12, 10}); },
       [](HDC dc, int dx, int dy) { return Rectangle(dc, 4 + dx, 3 + dy, 12 + dx, 10 + dy); }},
      {"rectangle (rect)", [](CDrawingInterface& d) { return d.DIDrawRectangle(RECT{1, 1, 9, 7}); },
       [](HDC dc, int dx, int dy) { return Rectangle(dc, 1 + dx, 1 + dy, 9 + dx, 7 + dy); }},
      {"round rectangle (l, t, r, b)", [](CDrawingInterface& d) { return d.DIDrawRoundRectangle(1, 1, 12, 7, 5, 4); },
       [](HDC dc, int dx, int dy) { return RoundRect(dc, 1 + dx, 1 + dy, 12 + dx, 7 + dy, 5, 4); }},
      {"round rectangle (point, point)",
       [](CDrawingInterface& d) { return d.DIDrawRoundRectangle(POINT{-3, 2}, POINT{8, 9}, 6, 6); },
       [](HDC dc, int dx, int dy) { return RoundRect(dc, -3 + dx, 2 + dy, 8 + dx, 9 + dy, 6, 6); }},
      {"round rectangle (rect)",
       [](CDrawingInterface& d) { return d.DIDrawRoundRectangle(RECT{2, 0, 10, 8}, 4, 3); },
       [](HDC dc, int dx, int dy) { return RoundRect(dc, 2 + dx, 0 + dy, 10 + dx, 8 + dy, 4, 3); }},
      {"fill (l, t, r, b)", [](CDrawingInterface& d) { return d.DIFillRectangle(2, 2, 20, 5); },
       [](HDC dc, int dx, int dy) {
         RECT r{2 + dx, 2 + dy, 20 + dx, 5 + dy};
         HBRUSH brush = CreateSolidBrush(kGrey);
         bool done = FillRect(dc, &r, brush) != 0;
         DeleteObject(brush);
         return done;
       }},
      {"fill (point, point)", [](CDrawingInterface& d) { return d.DIFillRectangle(POINT{-4, -4}, POINT{3, 3}); },
       [](HDC dc, int dx, int dy) {
         RECT r{-4 + dx, -4 + dy, 3 + dx, 3 + dy};
         HBRUSH brush = CreateSolidBrush(kGrey);
         bool done = FillRect(dc, &r, brush) != 0;
         DeleteObject(brush);
         return done;
       }},
      {"fill (rect)", [](CDrawingInterface& d) { return d.DIFillRectangle(RECT{5, 5, 9, 7}); },
       [](HDC dc, int dx, int dy) {
         RECT r{5 + dx, 5 + dy, 9 + dx, 7 + dy};
         HBRUSH brush = CreateSolidBrush(kGrey);
         bool done = FillRect(dc, &r, brush) != 0;
         DeleteObject(brush);
         return done;
       }},
      {"ellipse (l, t, r, b)", [](CDrawingInterface& d) { return d.DIDrawEllipse(1, 1, 12, 9); },
       [](HDC dc, int dx, int dy) { return Ellipse(dc, 1 + dx, 1 + dy, 12 + dx, 9 + dy); }},
      {"ellipse (point, point)", [](CDrawingInterface& d) { return d.DIDrawEllipse(POINT{-4, 2}, POINT{6, 7}); },
       [](HDC dc, int dx, int dy) { return Ellipse(dc, -4 + dx, 2 + dy, 6 + dx, 7 + dy); }},
      {"ellipse (rect)", [](CDrawingInterface& d) { return d.DIDrawEllipse(RECT{3, -3, 9, 5}); },
       [](HDC dc, int dx, int dy) { return Ellipse(dc, 3 + dx, -3 + dy, 9 + dx, 5 + dy); }},
      {"text, top left", [](CDrawingInterface& d) { return d.DIDrawText(u"Ag\nyo", RECT{-2, -1, 9, 12}, 0); },
       [text](HDC dc, int dx, int dy) { return text(dc, dx, dy, RECT{-2, -1, 9, 12}, DT_TOP | DT_LEFT); }},
      {"text, bottom single line", [](CDrawingInterface& d) { return d.DIDrawText(u"Ag\nyo", RECT{0, 0, 9, 8}, 1 | 8); },
       [text](HDC dc, int dx, int dy) { return text(dc, dx, dy, RECT{0, 0, 9, 8}, DT_BOTTOM | DT_SINGLELINE); }},
      {"text, centred", [](CDrawingInterface& d) { return d.DIDrawText(u"Ag\nyo", RECT{0, 0, 10, 6}, 2 | 0x10); },
       [text](HDC dc, int dx, int dy) {
         return text(dc, dx, dy, RECT{0, 0, 10, 6}, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
       }},
      {"text, not clipped to its rectangle", [](CDrawingInterface& d) { return d.DIDrawText(u"Ag\nyo", RECT{6, 5, 7, 6}, 4); },
       [text](HDC dc, int dx, int dy) { return text(dc, dx, dy, RECT{6, 5, 7, 6}, DT_NOCLIP); }},
  };
}

// A window whose largest rectangle lies at (2, 1), and one active view port in it at (7, 4):
// the view port draws 5 pixels right and 3 down on its output bitmap.
class DrawingInterfaceTest : public testing::Test {
 protected:
  static constexpr RECT kPosition{7, 4, 17, 12};
  static constexpr RECT kOnBitmap{5, 3, 15, 11};

  void SetUp() override {
    id = window.Create(kPosition);
    ASSERT_NE(id, kNoViewport);
    ASSERT_TRUE(window.manager.ActivateViewport(id, true));
    drawing = window.manager.GetDrawingInterface(id);
    ASSERT_NE(drawing, nullptr);
    Clear();
  }
  void Clear() { Paint(Source().hDC, Bitmap(), kWhite); }
  CDrawingInterface::UDeviceSource Source() { return drawing->GetSource(); }
  HBITMAP Bitmap() { return Source().hBitmap; }
  HDC Dc() { return Source().hDC; }

  Window window{20, 14, POINT{2, 1}};
  ULONG id = kNoViewport;
  CDrawingInterface* drawing = nullptr;
};

}  // namespace

TEST_F(DrawingInterfaceTest, EveryOperationDrawsAtTheOffsetsClippedToTheViewPort) {
  CDrawingInterface& d = *drawing;
  ULONG pen = d.DIGetPen(kBlackPen), brush = d.DIGetBrush(kGreyBrush), font = d.DIGetFont(kFont);
  Canvas expected(20, 14);
  HPEN gdiPen = CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH gdiBrush = CreateSolidBrush(kGrey);
  HFONT gdiFont = MakeFont(10);

  for (const Operation& op : Operations()) {
    SCOPED_TRACE(op.name);
    Clear();
    ASSERT_TRUE(d.DISelectPen(pen) && d.DISelectBrush(brush) && d.DISelectFont(font));
    ASSERT_TRUE(d.DISetBackgroundTransparentMode(true));
    ASSERT_TRUE(d.DIBeginDraw(nullptr));
    bool drawn = op.layer(d);
    EXPECT_TRUE(d.DIEndDraw());
    EXPECT_TRUE(d.DISelectFont(kNoPooledObject) && d.DISelectBrush(kNoPooledObject) && d.DISelectPen(kNoPooledObject));

    expected.Fill(kWhite);
    int saved = SaveDC(expected.dc);
    SelectObject(expected.dc, gdiPen);
    SelectObject(expected.dc, gdiBrush);
    SelectObject(expected.dc, gdiFont);
    SetBkMode(expected.dc, TRANSPARENT);
    IntersectClipRect(expected.dc, kOnBitmap.left, kOnBitmap.top, kOnBitmap.right, kOnBitmap.bottom);
    bool expectedDrawn = op.gdi(expected.dc, kOnBitmap.left, kOnBitmap.top);
    RestoreDC(expected.dc, saved);

    EXPECT_EQ(drawn, expectedDrawn);
    platform::SurfaceDifference difference =
        platform::CompareSurfaces(*platform::SurfaceOfBitmap(expected.bitmap), *platform::SurfaceOfBitmap(Bitmap()));
    EXPECT_EQ(difference.pixels, 0) << "first at " << difference.x << "," << difference.y << "\n"
                                    << Picture(Bitmap());
    RECT ink = Inked(Bitmap());
    EXPECT_TRUE(Contains(kOnBitmap, ink)) << Describe(ink);
    EXPECT_EQ(IsRectEmpty(&ink), !drawn) << Describe(ink);
  }
  DeleteObject(gdiPen);
  DeleteObject(gdiBrush);
  DeleteObject(gdiFont);
}

TEST_F(DrawingInterfaceTest, AClippedRectangleAsDrawnByHand) {
  CDrawingInterface& d = *drawing;
  ASSERT_TRUE(d.DISelectPen(d.DIGetPen(kBlackPen)));
  ASSERT_TRUE(d.DISelectBrush(d.DIGetBrush(kGreyBrush)));
  ASSERT_TRUE(d.DIBeginDraw(nullptr));
  EXPECT_TRUE(d.DIDrawRectangle(-3, 2, 4, 20));
  EXPECT_TRUE(d.DIDrawLine(5, -1, 5, 100));
  EXPECT_TRUE(d.DIDrawPixel(9, 7, kRed));
  EXPECT_TRUE(d.DIEndDraw());
  // The rectangle's left and bottom edges and the line's ends lie outside the view port.
  EXPECT_EQ(Picture(Bitmap()), Rows({"....................",
                                     "....................",
                                     "....................",
                                     "..........#.........",
                                     "..........#.........",
                                     ".....####.#.........",
                                     ".....ooo#.#.........",
                                     ".....ooo#.#.........",
                                     ".....ooo#.#.........",
                                     ".....ooo#.#.........",
                                     ".....ooo#.#...r.....",
                                     "....................",
                                     "....................",
                                     "...................."}));
}

TEST_F(DrawingInterfaceTest, AnInactiveViewPortRefusesEveryOperation) {
  CDrawingInterface& d = *drawing;
  ULONG pen = d.DIGetPen(kBlackPen), brush = d.DIGetBrush(kGreyBrush), font = d.DIGetFont(kFont);
  ASSERT_TRUE(d.DISelectPen(pen) && d.DISelectBrush(brush) && d.DISelectFont(font));
  ASSERT_TRUE(window.manager.ActivateViewport(id, false));

  for (const Operation& op : Operations()) EXPECT_FALSE(op.layer(d)) << op.name;
  HRGN none = nullptr;
  EXPECT_FALSE(d.DIBeginDraw(nullptr));
  EXPECT_FALSE(d.DIBeginDraw(&none));
  EXPECT_FALSE(d.DISelectPen(pen));
  EXPECT_FALSE(d.DISelectPen(kNoPooledObject));
  EXPECT_FALSE(d.DISetBackgroundColor(kRed));
  EXPECT_FALSE(d.DISetTextColor(kRed));
  EXPECT_FALSE(d.DISetBackgroundTransparentMode(true));
  SIZE size;
  EXPECT_FALSE(d.DIGetTextPixelSize(u"A", size));
  EXPECT_FALSE(d.DIGetTextPixelSize(font, u"A", size)) << "it has a device context, and may not use it";
  EXPECT_FALSE(d.DIBlit(d.GetSource(), RECT{0, 0, 2, 2}, RECT{4, 4, 6, 6}, CDrawingInterface::eFromSource));
  EXPECT_EQ(Inked(Bitmap()), (RECT{0, 0, 0, 0})) << Picture(Bitmap());

  // What does not draw still answers.
  EXPECT_NE(d.GetSource().hDC, nullptr);
  EXPECT_NE(d.GetSource().hBitmap, nullptr);
  EXPECT_EQ(d.DIGetPen(kBlackPen), pen);
  SCompatiblePenSettings settings;
  EXPECT_TRUE(d.DIGetPenSettings(pen, settings));
  EXPECT_EQ(settings, kBlackPen);
  EXPECT_TRUE(d.DIReleasePen(pen));
  EXPECT_FALSE(d.IsActive());

  ASSERT_TRUE(window.manager.ActivateViewport(id, true));
  EXPECT_TRUE(d.DIDrawLine(0, 0, 3, 0));
  EXPECT_EQ(Inked(Bitmap()), (RECT{5, 3, 8, 4}));
}

TEST_F(DrawingInterfaceTest, DrawingBlocksNestAndOnlyTheOutermostClips) {
  CDrawingInterface& d = *drawing;
  EXPECT_FALSE(d.DIEndDraw()) << "no block is open";
  ASSERT_TRUE(d.DIBeginDraw(nullptr));
  ASSERT_TRUE(d.DIBeginDraw(nullptr));
  EXPECT_TRUE(d.DIEndDraw());
  EXPECT_FALSE(d.DIDrawPixel(-1, -1, kRed)) << "still clipped after the inner end";
  EXPECT_TRUE(d.DIEndDraw());
  EXPECT_FALSE(d.DIEndDraw()) << "a third end";
  // Without a block nothing clips: the pixel lands on the bitmap beside the view port.
  EXPECT_TRUE(d.DIDrawPixel(-1, -1, kRed));
  EXPECT_EQ(PixelOf(Bitmap(), 4, 2), kRed);

  // A failed begin changes nothing: the next pair works.
  ASSERT_TRUE(window.manager.ActivateViewport(id, false));
  EXPECT_FALSE(d.DIBeginDraw(nullptr));
  ASSERT_TRUE(window.manager.ActivateViewport(id, true));
  EXPECT_TRUE(d.DIBeginDraw(nullptr));
  EXPECT_TRUE(d.DIEndDraw());
  EXPECT_FALSE(d.DIEndDraw());

  // A block stays closable when its view port goes inactive inside it.
  ASSERT_TRUE(d.DIBeginDraw(nullptr));
  ASSERT_TRUE(window.manager.ActivateViewport(id, false));
  EXPECT_TRUE(d.DIEndDraw());
  ASSERT_TRUE(window.manager.ActivateViewport(id, true));
  EXPECT_TRUE(d.DIBeginDraw(nullptr));
  EXPECT_TRUE(d.DIEndDraw());
}

TEST_F(DrawingInterfaceTest, ABlockClipsToTheCallersRegionWithinTheViewPort) {
  CDrawingInterface& d = *drawing;
  ASSERT_TRUE(d.DISelectBrush(d.DIGetBrush(kGreyBrush)));
  struct Case {
    const char* name;
    bool hasRegion;
    RECT region;  // in the view port
    RECT inked;   // on the bitmap
  } cases[] = {
      {"larger than the view port", true, RECT{-5, -5, 50, 50}, kOnBitmap},
      {"inside", true, RECT{2, 2, 4, 5}, RECT{7, 5, 9, 8}},
      {"across an edge", true, RECT{8, -3, 30, 2}, RECT{13, 3, 15, 5}},
      {"outside", true, RECT{20, 20, 30, 30}, RECT{0, 0, 0, 0}},
      {"none", false, RECT{}, RECT{0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    HRGN region = c.hasRegion ? CreateRectRgnIndirect(&c.region) : nullptr;
    ASSERT_TRUE(d.DIBeginDraw(&region));
    d.DIFillRectangle(-100, -100, 100, 100);
    EXPECT_TRUE(d.DIEndDraw());
    EXPECT_EQ(Inked(Bitmap()), c.inked);
    if (region) {
      RECT box;
      GetRgnBox(region, &box);
      EXPECT_EQ(box, c.region) << "the caller's region is left as it was";
      DeleteObject(region);
    }
  }
}

TEST_F(DrawingInterfaceTest, SelectionsComeBackInTheOrderTheyWereMade) {
  CDrawingInterface& d = *drawing;
  HDC dc = Dc();
  struct Kind {
    const char* name;
    UINT type;
    std::function<ULONG(int)> get;  // two distinct pooled objects
    std::function<bool(ULONG)> select;
  } kinds[] = {
      {"pens", OBJ_PEN, [&](int i) { return d.DIGetPen({RGB(i, 0, 0), CCompatiblePen::eSolid, 1}); },
       [&](ULONG id) { return d.DISelectPen(id); }},
      {"brushes", OBJ_BRUSH, [&](int i) { return d.DIGetBrush({RGB(i, 0, 0), CCompatibleBrush::eSolid}); },
       [&](ULONG id) { return d.DISelectBrush(id); }},
      {"fonts", OBJ_FONT,
       [&](int i) { return d.DIGetFont({static_cast<DWORD>(8 + i), 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal}); },
       [&](ULONG id) { return d.DISelectFont(id); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    HGDIOBJ original = GetCurrentObject(dc, k.type);
    EXPECT_FALSE(k.select(kNoPooledObject)) << "nothing to bring back";
    EXPECT_FALSE(k.select(77)) << "an unknown id";
    ULONG first = k.get(1), second = k.get(2);
    ASSERT_TRUE(k.select(first));
    HGDIOBJ firstHandle = GetCurrentObject(dc, k.type);
    ASSERT_TRUE(k.select(second));
    EXPECT_NE(GetCurrentObject(dc, k.type), firstHandle);
    EXPECT_TRUE(k.select(kNoPooledObject));
    EXPECT_EQ(GetCurrentObject(dc, k.type), firstHandle);
    EXPECT_TRUE(k.select(kNoPooledObject));
    EXPECT_EQ(GetCurrentObject(dc, k.type), original);
    EXPECT_FALSE(k.select(kNoPooledObject));
  }
}

TEST_F(DrawingInterfaceTest, PixelsWithoutAColourTakeTheCurrentPens) {
  CDrawingInterface& d = *drawing;
  EXPECT_FALSE(d.DIDrawPixel(1, 1)) << "no pen is current";
  ULONG red = d.DIGetPen({kRed, CCompatiblePen::eSolid, 1});
  ULONG blue = d.DIGetPen({kBlue, CCompatiblePen::eSolid, 1});
  ASSERT_TRUE(d.DISelectPen(red));
  ASSERT_TRUE(d.DISelectPen(blue));
  EXPECT_TRUE(d.DIDrawPixel(1, 1));
  ASSERT_TRUE(d.DISelectPen(kNoPooledObject));
  EXPECT_TRUE(d.DIDrawPixel(2, 1)) << "the pen brought back is current again";
  ASSERT_TRUE(d.DISelectPen(kNoPooledObject));
  EXPECT_FALSE(d.DIDrawPixel(3, 1));
  EXPECT_EQ(PixelOf(Bitmap(), 6, 4), kBlue);
  EXPECT_EQ(PixelOf(Bitmap(), 7, 4), kRed);
  EXPECT_EQ(PixelOf(Bitmap(), 8, 4), kWhite);
}

TEST_F(DrawingInterfaceTest, FillingUsesTheBrushSelectedLast) {
  CDrawingInterface& d = *drawing;
  EXPECT_FALSE(d.DIFillRectangle(0, 0, 2, 2)) << "no fill brush yet";
  ULONG grey = d.DIGetBrush(kGreyBrush), red = d.DIGetBrush({kRed, CCompatibleBrush::eSolid});
  ASSERT_TRUE(d.DISelectBrush(grey));
  ASSERT_TRUE(d.DISelectBrush(red));
  EXPECT_TRUE(d.DIFillRectangle(0, 0, 1, 1));
  ASSERT_TRUE(d.DISelectBrush(kNoPooledObject));
  EXPECT_TRUE(d.DIFillRectangle(1, 0, 2, 1));
  EXPECT_EQ(PixelOf(Bitmap(), 5, 3), kRed);
  EXPECT_EQ(PixelOf(Bitmap(), 6, 3), kGrey);

  // A hollow brush fills nothing.
  ULONG hollow = d.DIGetBrush({kRed, CCompatibleBrush::eHollow});
  ASSERT_TRUE(d.DISelectBrush(hollow));
  d.DIFillRectangle(3, 3, 6, 6);
  EXPECT_EQ(PixelOf(Bitmap(), 9, 7), kWhite);
}

TEST_F(DrawingInterfaceTest, PolygonsNeedTwoPointsAndLeaveTheCallersAlone) {
  CDrawingInterface& d = *drawing;
  ASSERT_TRUE(d.DISelectPen(d.DIGetPen(kBlackPen)));
  POINT points[] = {{1, 1}, {4, 1}, {4, 3}};
  EXPECT_FALSE(d.DIDrawPolygon(points, 1));
  EXPECT_FALSE(d.DIDrawPolyline(points, 1));
  EXPECT_FALSE(d.DIDrawPolygon(nullptr, 3));
  EXPECT_FALSE(d.DIDrawPolyline(points, -2));
  EXPECT_EQ(Inked(Bitmap()), (RECT{0, 0, 0, 0}));
  EXPECT_TRUE(d.DIDrawPolyline(points, 2));
  EXPECT_EQ(Inked(Bitmap()), (RECT{6, 4, 9, 5}));
  EXPECT_TRUE(d.DIDrawPolygon(points, 3));
  EXPECT_EQ(points[0].x, 1);
  EXPECT_EQ(points[2].y, 3);
  // Longer figures grow the shared buffer.
  std::vector<POINT> many(500);
  for (size_t i = 0; i < many.size(); ++i) many[i] = POINT{static_cast<LONG>(i % 10), static_cast<LONG>(i % 8)};
  EXPECT_TRUE(d.DIDrawPolyline(many.data(), static_cast<int>(many.size())));
  EXPECT_GE(window.manager.GetSharedPointArray()->GetCapacity(), many.size());
}

TEST_F(DrawingInterfaceTest, AnEmptyTextIsDrawnAtOnce) {
  CDrawingInterface& d = *drawing;
  EXPECT_TRUE(d.DIDrawText(u"", RECT{0, 0, 10, 8}, 0));
  EXPECT_TRUE(d.DIDrawText(nullptr, RECT{0, 0, 10, 8}, 0));
  EXPECT_EQ(Inked(Bitmap()), (RECT{0, 0, 0, 0}));
}

TEST_F(DrawingInterfaceTest, TextIsMeasuredInAPooledFontWithOrWithoutADeviceContext) {
  CDrawingInterface& d = *drawing;
  ULONG font = d.DIGetFont({13, 0, CCompatibleFont::eNormal, CCompatibleFont::eHorizontal});
  Canvas reference(4, 4);
  HFONT gdiFont = MakeFont(13);
  HGDIOBJ old = SelectObject(reference.dc, gdiFont);
  SIZE expected{};
  ASSERT_TRUE(GetTextExtentPoint32(reference.dc, u"Gain 12.5 dB", 12, &expected));
  SelectObject(reference.dc, old);
  DeleteObject(gdiFont);

  HGDIOBJ selected = GetCurrentObject(Dc(), OBJ_FONT);
  SIZE size{};
  ASSERT_TRUE(d.DIGetTextPixelSize(font, u"Gain 12.5 dB", size));
  EXPECT_EQ(size.cx, expected.cx);
  EXPECT_EQ(size.cy, expected.cy);
  EXPECT_EQ(GetCurrentObject(Dc(), OBJ_FONT), selected) << "the font is only borrowed";
  EXPECT_FALSE(d.DIGetTextPixelSize(99, u"x", size));

  // In the selected font.
  ASSERT_TRUE(d.DISelectFont(font));
  SIZE selectedSize{};
  ASSERT_TRUE(d.DIGetTextPixelSize(u"Gain 12.5 dB", selectedSize));
  EXPECT_EQ(selectedSize.cx, expected.cx);

  // A window's own interface measures its labels before it ever paints: it has no device
  // context yet and borrows one.
  RECT client{0, 0, 50, 20};
  POINT origin{0, 0};
  bool active = true;
  HDC noDc = nullptr;
  CDrawingInterfaceHDC own(&client, &origin, &active, window.manager.GetSharedPointArray(),
                           window.manager.GetSharedRgnDataArray(), window.manager.GetHPENPool(),
                           window.manager.GetHBRUSHPool(), window.manager.GetHFONTPool());
  SIZE borrowed{};
  EXPECT_TRUE(own.DIGetTextPixelSize(font, u"Gain 12.5 dB", borrowed));
  EXPECT_EQ(borrowed.cx, expected.cx);
  own.SetHDCPointer(&noDc);
  EXPECT_TRUE(own.DIGetTextPixelSize(font, u"Gain 12.5 dB", borrowed));
  EXPECT_EQ(own.GetHDC(), nullptr);
  EXPECT_FALSE(own.CanDraw());
}

TEST_F(DrawingInterfaceTest, BackgroundAndTextColours) {
  CDrawingInterface& d = *drawing;
  bool wasTransparent = true;
  EXPECT_TRUE(d.DISetBackgroundTransparentMode(true, &wasTransparent));
  EXPECT_FALSE(wasTransparent);
  EXPECT_EQ(GetBkMode(Dc()), TRANSPARENT);
  EXPECT_TRUE(d.DISetBackgroundTransparentMode(false, &wasTransparent));
  EXPECT_TRUE(wasTransparent);
  EXPECT_EQ(GetBkMode(Dc()), OPAQUE);
  EXPECT_TRUE(d.DISetBackgroundColor(kBlue));
  EXPECT_EQ(GetBkColor(Dc()), kBlue);
  EXPECT_TRUE(d.DISetTextColor(kRed));
  EXPECT_EQ(GetTextColor(Dc()), kRed);
}

TEST_F(DrawingInterfaceTest, CompatibleSourcesAreMadeAndReleased) {
  CDrawingInterface& d = *drawing;
  CDrawingInterface::UDeviceSource source;
  ASSERT_TRUE(d.GetCompatibleSource(source));
  EXPECT_EQ(GetObjectType(source.hDC), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(source.hBitmap, nullptr);
  EXPECT_TRUE(d.ReleaseSource(source)) << "nothing but the context to delete";
  EXPECT_EQ(source.hDC, nullptr);

  ASSERT_TRUE(d.GetCompatibleSource(source));
  source.hBitmap = CreateCompatibleBitmap(source.hDC, 4, 4);
  SelectObject(source.hDC, source.hBitmap);
  HDC dc = source.hDC;
  HBITMAP bitmap = source.hBitmap;
  EXPECT_TRUE(d.ReleaseSource(source)) << "a bitmap still selected goes too";
  EXPECT_EQ(source.hDC, nullptr);
  EXPECT_EQ(source.hBitmap, nullptr);
  EXPECT_EQ(GetObjectType(dc), 0u);
  EXPECT_EQ(GetObjectType(bitmap), 0u);

  CDrawingInterfaceHDC detached;
  EXPECT_FALSE(detached.GetCompatibleSource(source));
}

TEST(DrawingInterfaceAloneTest, AnInterfaceWithoutItsPointersDrawsNothing) {
  CDrawingInterfaceHDC d;
  EXPECT_FALSE(d.CanDraw());
  EXPECT_FALSE(d.IsActive());
  EXPECT_EQ(d.GetSource().hDC, nullptr);
  EXPECT_EQ(d.GetSource().hBitmap, nullptr);
  EXPECT_EQ(d.DIGetPen(SCompatiblePenSettings{}), kNoPooledObject);
  EXPECT_EQ(d.DIGetBrush(SCompatibleBrushSettings{}), kNoPooledObject);
  EXPECT_EQ(d.DIGetFont(SCompatibleFontSettings{}), kNoPooledObject);
  EXPECT_FALSE(d.DIReleasePen(0));
  EXPECT_FALSE(d.DIDrawLine(0, 0, 1, 1));
  RECT rect;
  POINT offsets;
  EXPECT_FALSE(d.GetViewportRect(rect));
  EXPECT_FALSE(d.GetViewportClientRect(rect));
  EXPECT_FALSE(d.GetViewportOffsets(offsets));
  EXPECT_FALSE(d.SetViewportRectanglePointer(nullptr));
  EXPECT_FALSE(d.SetViewportOffsetsPointer(nullptr));
  EXPECT_FALSE(d.SetViewportActivePointer(nullptr));
  EXPECT_FALSE(d.SetSharedPointPointer(nullptr));
  EXPECT_FALSE(d.SetSharedRgnDataPointer(nullptr));

  RECT position{3, 4, 10, 8};
  EXPECT_TRUE(d.SetViewportRectanglePointer(&position));
  ASSERT_TRUE(d.GetViewportClientRect(rect));
  RECT client{0, 0, 7, 4};
  EXPECT_TRUE(EqualRect(&rect, &client));
  ASSERT_TRUE(d.GetViewportRect(rect));
  EXPECT_TRUE(EqualRect(&rect, &position));

  // Active, but without a device context.
  bool active = true;
  d.SetViewportActivePointer(&active);
  EXPECT_TRUE(d.IsActive());
  EXPECT_FALSE(d.CanDraw());
}

namespace {

// Two view ports on two output devices of one window: A at (1, 1) on device 0 and B at (6, 0)
// on device 1. A holds a red square at its origin and a blue pixel at (4, 3).
class BlitTest : public testing::Test {
 protected:
  void SetUp() override {
    a = window.Active(RECT{1, 1, 6, 5}, 0);
    b = window.Active(RECT{6, 0, 12, 6}, 1);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->DISelectBrush(a->DIGetBrush({kRed, CCompatibleBrush::eSolid})));
    ASSERT_TRUE(a->DIFillRectangle(0, 0, 2, 2));
    ASSERT_TRUE(a->DIDrawPixel(4, 3, kBlue));
    ASSERT_EQ(Picture(BitmapOf(a)), Rows({"............",
                                          ".rr.........",
                                          ".rr.........",
                                          "............",
                                          ".....b......",
                                          "............"}));
  }
  static HBITMAP BitmapOf(CDrawingInterface* d) { return d->GetSource().hBitmap; }

  Window window{12, 6};
  CDrawingInterface* a = nullptr;
  CDrawingInterface* b = nullptr;
};

constexpr auto kIn = CDrawingInterface::eFromSource;
constexpr auto kOut = CDrawingInterface::eToSource;

}  // namespace

// The blits know a peer by its run-time class, which names the two classes as the framework does.
TEST_F(BlitTest, PeersAreKnownByTheirRunTimeClass) {
  EXPECT_STREQ(RUNTIME_CLASS(CDrawingInterface)->m_lpszClassName, "CDrawingInterface");
  EXPECT_STREQ(RUNTIME_CLASS(CDrawingInterfaceHDC)->m_lpszClassName, "CDrawingInterfaceHDC");
  EXPECT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CDrawingInterfaceHDC));
  EXPECT_TRUE(a->IsKindOf(RUNTIME_CLASS(CDrawingInterface)));
  EXPECT_TRUE(a->IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(RUNTIME_CLASS(CDrawingInterfaceHDC)->IsDerivedFrom(RUNTIME_CLASS(CDrawingInterface)));
  EXPECT_FALSE(RUNTIME_CLASS(CDrawingInterface)->IsDerivedFrom(RUNTIME_CLASS(CDrawingInterfaceHDC)));
  EXPECT_FALSE(b->DIBlit(static_cast<CDrawingInterface*>(nullptr), RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, kIn));
}

TEST_F(BlitTest, CopiesFromAPeerIntoThisInterface) {
  EXPECT_TRUE(b->DIBlit(a, RECT{0, 0, 5, 4}, RECT{1, 1, 6, 5}, kIn));
  EXPECT_EQ(Picture(BitmapOf(b)), Rows({"............",
                                        ".......rr...",
                                        ".......rr...",
                                        "............",
                                        "...........b",
                                        "............"}));
}

TEST_F(BlitTest, CopiesFromThisInterfaceIntoAPeer) {
  EXPECT_TRUE(a->DIBlit(b, RECT{0, 0, 5, 4}, RECT{0, 0, 5, 4}, kOut));
  EXPECT_EQ(Picture(BitmapOf(b)), Rows({"......rr....",
                                        "......rr....",
                                        "............",
                                        "..........b.",
                                        "............",
                                        "............"}));
  EXPECT_EQ(Picture(BitmapOf(a)), Rows({"............",
                                        ".rr.........",
                                        ".rr.........",
                                        "............",
                                        ".....b......",
                                        "............"}))
      << "the source stays";
}

TEST_F(BlitTest, RectanglesOfDifferentSizesStretch) {
  EXPECT_TRUE(b->DIBlit(a, RECT{0, 0, 2, 2}, RECT{1, 1, 5, 5}, kIn));
  EXPECT_EQ(Inked(BitmapOf(b)), (RECT{7, 1, 11, 5}));
  EXPECT_EQ(PixelOf(BitmapOf(b), 10, 4), kRed);
  // And shrink the other way.
  CDrawingInterface::UDeviceSource aSource = a->GetSource();
  Paint(aSource.hDC, aSource.hBitmap, kWhite);
  EXPECT_TRUE(b->DIBlit(a, RECT{3, 2, 4, 3}, RECT{1, 1, 5, 5}, kOut));
  EXPECT_EQ(Inked(BitmapOf(a)), (RECT{4, 3, 5, 4}));
  EXPECT_EQ(PixelOf(BitmapOf(a), 4, 3), kRed);
}

TEST_F(BlitTest, TransparentCopiesLeaveTheKeyColourOut) {
  CDrawingInterface::UDeviceSource bSource = b->GetSource();
  Paint(bSource.hDC, bSource.hBitmap, kGrey);
  EXPECT_TRUE(b->DIBlit(a, RECT{0, 0, 5, 4}, RECT{0, 0, 5, 4}, kIn, kWhite));
  EXPECT_EQ(Picture(BitmapOf(b)), Rows({"oooooorroooo",
                                        "oooooorroooo",
                                        "oooooooooooo",
                                        "oooooooooobo",
                                        "oooooooooooo",
                                        "oooooooooooo"}));

  // Into the peer, keying out the grey.
  EXPECT_TRUE(b->DIBlit(a, RECT{2, 0, 4, 4}, RECT{0, 0, 2, 4}, kOut, kGrey));
  EXPECT_EQ(Picture(BitmapOf(a)), Rows({"............",
                                        ".rrrr.......",
                                        ".rrrr.......",
                                        "............",
                                        ".....b......",
                                        "............"}));

  // From a source that is only a bitmap.
  Paint(bSource.hDC, bSource.hBitmap, kGrey);
  CDrawingInterface::UDeviceSource bitmapOnly{nullptr, BitmapOf(a)};
  EXPECT_TRUE(b->DIBlit(bitmapOnly, RECT{1, 1, 6, 5}, RECT{0, 0, 5, 4}, kIn, kWhite));
  EXPECT_EQ(PixelOf(BitmapOf(b), 9, 0), kRed);
  EXPECT_EQ(PixelOf(BitmapOf(b), 10, 0), kGrey);
  EXPECT_FALSE(b->DIBlit(bitmapOnly, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, kOut, kWhite)) << "writing needs a context";
  EXPECT_FALSE(b->DIBlit(CDrawingInterface::UDeviceSource{}, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}, kIn, kWhite));
}

TEST_F(BlitTest, RegionsCopyRectangleByRectangle) {
  // Two pixels of A's view port: the red corner and the blue pixel.
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  HRGN second = CreateRectRgn(4, 3, 5, 4);
  CombineRgn(region, region, second, RGN_OR);
  DeleteObject(second);

  EXPECT_TRUE(b->DIBlit(a, region, POINT{1, 1}, kIn));
  EXPECT_EQ(Picture(BitmapOf(b)), Rows({"............",
                                        ".......r....",
                                        "............",
                                        "............",
                                        "...........b",
                                        "............"}));
  RECT box;
  GetRgnBox(region, &box);
  EXPECT_EQ(box, (RECT{0, 0, 5, 4})) << "the caller's region is where it was";
  EXPECT_FALSE(b->DIBlit(a, region, POINT{0, 0}, kOut)) << "regions copy inward only";

  // With a device source, the region is in the source's own coordinates.
  CDrawingInterface::UDeviceSource bSource = b->GetSource();
  Paint(bSource.hDC, bSource.hBitmap, kWhite);
  HRGN onBitmap = CreateRectRgn(2, 2, 3, 3);
  EXPECT_TRUE(b->DIBlit(a->GetSource(), onBitmap, POINT{0, 0}, kIn));
  EXPECT_EQ(Inked(BitmapOf(b)), (RECT{8, 2, 9, 3}));
  EXPECT_EQ(PixelOf(BitmapOf(b), 8, 2), kRed);

  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(b->DIBlit(a, empty, POINT{0, 0}, kIn));
  EXPECT_FALSE(b->DIBlit(a, static_cast<HRGN>(nullptr), POINT{0, 0}, kIn));
  EXPECT_FALSE(b->DIBlit(CDrawingInterface::UDeviceSource{}, onBitmap, POINT{0, 0}, kIn));

  // Many rectangles grow the shared region buffer.
  HRGN comb = CreateRectRgn(0, 0, 0, 0);
  for (int x = 0; x < 5; x += 2) {
    for (int y = 0; y < 4; y += 2) {
      HRGN tooth = CreateRectRgn(x, y, x + 1, y + 1);
      CombineRgn(comb, comb, tooth, RGN_OR);
      DeleteObject(tooth);
    }
  }
  EXPECT_TRUE(b->DIBlit(a, comb, POINT{0, 0}, kIn));
  EXPECT_GE(window.manager.GetSharedRgnDataArray()->GetCapacity(), sizeof(RGNDATAHEADER) + 6 * sizeof(RECT));
  for (HRGN r : {region, onBitmap, empty, comb}) DeleteObject(r);
}

TEST_F(BlitTest, OnlyTheTwoDirectionsAndDrawingPeersAreAccepted) {
  auto sideways = static_cast<CDrawingInterface::eBlitDirection>(2);
  HRGN region = CreateRectRgn(0, 0, 2, 2);
  RECT r{0, 0, 2, 2};
  EXPECT_FALSE(b->DIBlit(a, r, r, sideways));
  EXPECT_FALSE(b->DIBlit(a, r, r, sideways, kWhite));
  EXPECT_FALSE(b->DIBlit(a, region, POINT{0, 0}, sideways));
  EXPECT_FALSE(b->DIBlit(a->GetSource(), r, r, sideways));
  EXPECT_FALSE(b->DIBlit(nullptr, r, r, kIn));
  EXPECT_FALSE(b->DIBlit(nullptr, r, r, kIn, kWhite));
  EXPECT_FALSE(b->DIBlit(nullptr, region, POINT{0, 0}, kIn));
  EXPECT_FALSE(b->DIBlit(CDrawingInterface::UDeviceSource{}, r, r, kIn));
  DeleteObject(region);
  EXPECT_EQ(Inked(BitmapOf(b)), (RECT{0, 0, 0, 0}));
}
