#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Gdi/tests/Canvas.h"
#include "Platform/Kernel/Text.h"

using gditest::Canvas;

namespace {


struct FontChoice {
  const char16_t* face;
  LONG height;
  LONG width = 0;
  LONG weight = FW_NORMAL;
  BYTE italic = 0;
  LONG escapement = 0;
  BYTE underline = 0;
  BYTE quality = DEFAULT_QUALITY;
  BYTE strikeOut = 0;
};

HFONT MakeFont(const FontChoice& choice) {
  LOGFONT lf{};
  lf.lfHeight = choice.height;
  lf.lfWidth = choice.width;
  lf.lfWeight = choice.weight;
  lf.lfItalic = choice.italic;
  lf.lfEscapement = choice.escapement;
  lf.lfOrientation = choice.escapement;
  lf.lfUnderline = choice.underline;
  lf.lfStrikeOut = choice.strikeOut;
  lf.lfQuality = choice.quality;
  for (int i = 0; choice.face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = choice.face[i];
  return CreateFontIndirect(&lf);
}

// A canvas with black text on white paper in a font of its own.
class TextCanvas : public Canvas {
 public:
  TextCanvas(int width, int height, const FontChoice& choice, int bpp = 24, bool rgb565 = false)
      : Canvas(width, height, bpp, true, rgb565) {
    Fill(kWhite);
    m_font = MakeFont(choice);
    m_old = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    SelectObject(dc, m_old);
    DeleteObject(m_font);
  }
  SIZE Extent(std::u16string_view text) const {
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
  }
  TEXTMETRIC Metrics() const {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return tm;
  }
  void Out(int x, int y, std::u16string_view text) { TextOut(dc, x, y, text.data(), static_cast<int>(text.size())); }
  int Draw(std::u16string_view text, RECT rect, UINT format) {
    return DrawText(dc, text.data(), static_cast<int>(text.size()), &rect, format);
  }

 private:
  HFONT m_font;
  HGDIOBJ m_old;
};

const FontChoice kTahoma{u"Tahoma", -11};

long long Differences(const Canvas& a, const Canvas& b) {
  return platform::CompareSurfaces(*platform::SurfaceOfBitmap(a.bitmap), *platform::SurfaceOfBitmap(b.bitmap)).pixels;
}

}  // namespace

// Extents in whole pixels, the same on every machine: computed once from the DejaVu faces and
// kept here.
TEST(TextTest, ExtentsAndMetricsAreFixedNumbers) {
  const std::u16string strings[] = {u"Gain", u"Range 100.0 mm", u"W", u"iiii", u"Pr\u00fcfkopf 45\u00b0", u"A&B",
                                    u"0123456789"};
  struct Case {
    FontChoice font;
    int height, ascent, descent, aveWidth;
    int extents[7];
  } cases[] = {
      {{u"Tahoma", -11}, 13, 10, 3, 6, {26, 95, 11, 12, 70, 25, 70}},
      {{u"Tahoma", 16}, 16, 13, 3, 7, {32, 118, 14, 16, 87, 29, 90}},
      {{u"Arial", -13, 0, FW_BOLD}, 15, 12, 3, 7, {33, 125, 14, 16, 94, 31, 90}},
      {{u"Courier New", -12}, 14, 11, 3, 7, {28, 98, 7, 28, 84, 21, 70}},
      {{u"System", 0}, 14, 11, 3, 6, {27, 106, 12, 12, 76, 25, 80}},
      {{u"Unknown Face", -20, 0, FW_NORMAL, TRUE}, 24, 19, 5, 10, {46, 172, 20, 24, 126, 44, 130}},
      {{u"MS Sans Serif", -11, 4}, 13, 10, 3, 4, {18, 70, 8, 8, 51, 16, 50}},
      {{u"Helvetica", 24}, 24, 19, 5, 10, {48, 179, 20, 24, 128, 44, 130}},
  };
  for (const Case& c : cases) {
    TextCanvas canvas(4, 4, c.font);
    std::string name = platform::ToUtf8(c.font.face) + " " + std::to_string(c.font.height);
    TEXTMETRIC tm = canvas.Metrics();
    EXPECT_EQ(tm.tmHeight, c.height) << name;
    EXPECT_EQ(tm.tmAscent, c.ascent) << name;
    EXPECT_EQ(tm.tmDescent, c.descent) << name;
    EXPECT_EQ(tm.tmAveCharWidth, c.aveWidth) << name;
    for (size_t i = 0; i < std::size(strings); ++i) {
      SIZE size = canvas.Extent(strings[i]);
      EXPECT_EQ(size.cx, c.extents[i]) << name << ": " << platform::ToUtf8(strings[i]);
      EXPECT_EQ(size.cy, c.height) << name;
    }
  }
}

TEST(TextTest, PositiveHeightsAreCellHeights) {
  for (LONG height : {8, 13, 16, 24, 37}) {
    TextCanvas canvas(4, 4, {u"Tahoma", height});
    TEXTMETRIC tm = canvas.Metrics();
    EXPECT_EQ(tm.tmHeight, height);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, height);
  }
}

TEST(TextTest, WidthsAgreeWithExtents) {
  TextCanvas canvas(4, 4, kTahoma);
  INT widths[10];
  ASSERT_TRUE(GetCharWidth32(canvas.dc, u'0', u'9', widths));
  for (int w : widths) EXPECT_EQ(w, 7);
  ASSERT_TRUE(GetCharWidth32(canvas.dc, u'W', u'W', widths));
  EXPECT_EQ(widths[0], canvas.Extent(u"W").cx);
  EXPECT_FALSE(GetCharWidth32(canvas.dc, 5, 4, widths));

  const std::u16string text = u"Range 100.0 mm";
  INT fit = 0;
  std::vector<INT> partial(text.size());
  SIZE size{};
  ASSERT_TRUE(GetTextExtentExPoint(canvas.dc, text.data(), static_cast<int>(text.size()), 50, &fit, partial.data(), &size));
  EXPECT_EQ(size.cx, 95);
  EXPECT_EQ(partial.back(), 95);
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, static_cast<int>(text.size()));
  EXPECT_LE(partial[static_cast<size_t>(fit - 1)], 50);
  EXPECT_GT(partial[static_cast<size_t>(fit)], 50);

  // Courier maps to the monospaced face: every character as wide as the next.
  TextCanvas mono(4, 4, {u"Courier New", -12});
  EXPECT_EQ(mono.Extent(u"iiii").cx, mono.Extent(u"WWWW").cx);
  EXPECT_TRUE(mono.Metrics().tmPitchAndFamily & TMPF_TRUETYPE);
  EXPECT_FALSE(mono.Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH) << "the bit means variable pitch";
}

TEST(TextTest, FaceNamesAreTheOnesAskedFor) {
  TextCanvas canvas(4, 4, kTahoma);
  WCHAR face[LF_FACESIZE];
  EXPECT_EQ(GetTextFace(canvas.dc, LF_FACESIZE, face), 6);
  EXPECT_EQ(std::u16string(face), u"Tahoma");
  EXPECT_EQ(GetTextFace(canvas.dc, 0, nullptr), 7);
  EXPECT_EQ(GetTextFace(canvas.dc, 4, face), 3);
  EXPECT_EQ(std::u16string(face), u"Tah");
  HDC plain = CreateCompatibleDC(nullptr);
  GetTextFace(plain, LF_FACESIZE, face);
  EXPECT_EQ(std::u16string(face), u"System");
  DeleteDC(plain);
}

TEST(TextTest, AlignmentPlacesTheTextCell) {
  struct Case {
    UINT align;
    RECT cell;  // for "Gain" (26 x 13, ascent 10) at (50, 30)
  } cases[] = {
      {TA_LEFT | TA_TOP, {50, 30, 76, 43}},
      {TA_RIGHT | TA_TOP, {24, 30, 50, 43}},
      {TA_CENTER | TA_BOTTOM, {37, 17, 63, 30}},
      {TA_LEFT | TA_BASELINE, {50, 20, 76, 33}},
  };
  for (const Case& c : cases) {
    TextCanvas canvas(100, 60, kTahoma);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    SetTextAlign(canvas.dc, c.align);
    canvas.Out(50, 30, u"Gain");
    RECT inked = canvas.Inked(kWhite);
    EXPECT_TRUE(EqualRect(&inked, &c.cell)) << "align " << c.align << ": " << inked.left << "," << inked.top << ","
                                            << inked.right << "," << inked.bottom;
  }
}

TEST(TextTest, CurrentPositionAndExplicitAdvances) {
  TextCanvas canvas(100, 20, kTahoma);
  SetTextAlign(canvas.dc, TA_UPDATECP);
  MoveToEx(canvas.dc, 10, 0, nullptr);
  canvas.Out(0, 0, u"Gain");
  POINT position;
  GetCurrentPositionEx(canvas.dc, &position);
  EXPECT_EQ(position.x, 36);

  TextCanvas spaced(100, 20, kTahoma);
  SetBkMode(spaced.dc, OPAQUE);
  SetBkColor(spaced.dc, kRed);
  const INT dx[] = {10, 10, 10, 10};
  ExtTextOut(spaced.dc, 0, 0, 0, nullptr, u"Gain", 4, dx);
  RECT inked = spaced.Inked(kWhite);
  EXPECT_EQ(inked.right, 40);
  EXPECT_EQ(spaced.At(39, 5), kRed);
}

TEST(TextTest, OpaqueAndClippedRectangles) {
  TextCanvas canvas(60, 30, kTahoma);
  SetBkColor(canvas.dc, kRed);
  RECT box{5, 5, 20, 15};
  ExtTextOut(canvas.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, u"Gain", 4, nullptr);
  RECT inked = canvas.Inked(kWhite);
  EXPECT_TRUE(EqualRect(&inked, &box));
  long long black = 0;
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 20; ++x) black += canvas.At(x, y) != kRed;
  EXPECT_GT(black, 0) << "the glyphs show inside the rectangle";
}

TEST(TextTest, SmoothTextOnlyWhereTheSurfaceHasTheColours) {
  struct Case {
    int bpp;
    BYTE quality;
    bool smooth;
  } cases[] = {{24, DEFAULT_QUALITY, true}, {8, DEFAULT_QUALITY, false}, {24, NONANTIALIASED_QUALITY, false}};
  for (const Case& c : cases) {
    FontChoice choice = kTahoma;
    choice.quality = c.quality;
    TextCanvas canvas(40, 16, choice, c.bpp);
    canvas.Out(1, 1, u"Gain");
    long long ink = 0, between = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 40; ++x) {
        COLORREF p = canvas.At(x, y);
        ink += p != kWhite;
        between += p != kBlack && p != kWhite;
      }
    }
    EXPECT_GT(ink, 30) << c.bpp;
    EXPECT_EQ(between > 0, c.smooth) << c.bpp << " bits, quality " << int{c.quality};
  }
}

TEST(TextTest, UnderlineAndStrikeoutRunUnderTheWholeText) {
  FontChoice choice = kTahoma;
  choice.quality = NONANTIALIASED_QUALITY;  // no faint overshoot of round letters below the baseline
  // A row inked over the whole advance of "Gain" (26 pixels), below or above the baseline.
  auto fullRows = [](const Canvas& c, int from, int to) {
    int rows = 0;
    for (int y = from; y < to; ++y) {
      bool full = true;
      for (int x = 0; x < 26 && full; ++x) full = c.At(x, y) == kBlack;
      rows += full;
    }
    return rows;
  };
  for (int decoration = 0; decoration < 3; ++decoration) {
    choice.underline = decoration == 1;
    choice.strikeOut = decoration == 2;
    TextCanvas canvas(40, 16, choice);
    canvas.Out(0, 0, u"Gain");
    RECT inked = canvas.Inked(kWhite);
    EXPECT_EQ(fullRows(canvas, 10, 13), decoration == 1 ? 1 : 0) << "decoration " << decoration;
    EXPECT_EQ(fullRows(canvas, 0, 10), decoration == 2 ? 1 : 0) << "decoration " << decoration;
    EXPECT_EQ(inked.bottom > 10, decoration == 1) << "Gain has no descenders";
  }
}

TEST(TextTest, QuarterTurnedTextIsTheUprightTextTurned) {
  FontChoice upright{u"Tahoma", -20};
  FontChoice turned = upright;
  turned.escapement = 900;
  TextCanvas flat(80, 40, upright), standing(40, 90, turned);
  flat.Out(0, 0, u"Gain");
  standing.Out(10, 80, u"Gain");
  RECT f = flat.Inked(kWhite), s = standing.Inked(kWhite);
  ASSERT_FALSE(IsRectEmpty(&f));
  // (a, b) from the reference point upright lands on (10 + b, 80 - a - 1) turned.
  RECT expected{10 + f.top, 80 - f.right, 10 + f.bottom, 80 - f.left};
  EXPECT_TRUE(EqualRect(&s, &expected)) << s.left << "," << s.top << "," << s.right << "," << s.bottom;
  // The same pixels inked; the rasteriser's smoothing may differ by a few steps of 255.
  for (int y = f.top; y < f.bottom; ++y) {
    for (int x = f.left; x < f.right; ++x) {
      COLORREF a = flat.At(x, y), b = standing.At(10 + y, 79 - x);
      ASSERT_EQ(a == kWhite, b == kWhite) << x << "," << y;
      EXPECT_NEAR(GetGValue(a), GetGValue(b), 6) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// DrawText

TEST(TextTest, DrawTextMeasuresWithCalcRect) {
  TextCanvas canvas(4, 4, kTahoma);
  struct Case {
    const char* name;
    std::u16string text;
    LONG width;  // of the rectangle given
    UINT format;
    LONG right, bottom;  // of the rectangle after, from (10, 20)
  } cases[] = {
      {"one line", u"Range 100.0 mm", 0, DT_SINGLELINE, 105, 33},
      {"line breaks", u"Gain\r\nRange 100.0 mm\n", 0, 0, 105, 46},
      {"word break", u"Gain offset range", 0, DT_WORDBREAK, 0, 0},
      {"a word wider than the line keeps its line", u"Transducer", 10, DT_WORDBREAK, 0, 33},
      {"prefix", u"&File", 0, DT_SINGLELINE, 0, 33},
      {"no prefix", u"A&B", 0, DT_SINGLELINE | DT_NOPREFIX, 35, 33},
      {"tabs", u"a\tb", 0, DT_SINGLELINE | DT_EXPANDTABS, 0, 33},
  };
  // The expectations that depend on other extents.
  cases[2].width = canvas.Extent(u"Gain offset").cx;
  cases[2].right = 10 + canvas.Extent(u"Gain offset").cx;
  cases[2].bottom = 20 + 26;
  cases[3].right = 10 + canvas.Extent(u"Transducer").cx;
  cases[4].right = 10 + canvas.Extent(u"File").cx;
  cases[6].right = 10 + 8 * canvas.Metrics().tmAveCharWidth + canvas.Extent(u"b").cx;
  for (const Case& c : cases) {
    RECT rect{10, 20, 10 + c.width, 20};
    int height = DrawText(canvas.dc, c.text.data(), static_cast<int>(c.text.size()), &rect, c.format | DT_CALCRECT);
    EXPECT_EQ(rect.right, c.right) << c.name;
    EXPECT_EQ(rect.bottom, c.bottom) << c.name;
    EXPECT_EQ(height, c.bottom - 20) << c.name;
    EXPECT_EQ(rect.left, 10) << c.name;
  }
  EXPECT_EQ(canvas.Inked(kWhite).right, 0) << "measuring draws nothing";
  RECT rect{0, 0, 100, 100};
  EXPECT_EQ(DrawText(canvas.dc, u"Gain", -1, &rect, DT_CALCRECT), 13) << "-1: up to the terminator";
}

TEST(TextTest, DrawTextLaysOutLikeTextOut) {
  const LONG wrap = TextCanvas(4, 4, kTahoma).Extent(u"Gain offset").cx;  // room for two words of three
  struct Case {
    const char* name;
    std::u16string text;
    RECT rect;
    UINT format;
    std::vector<std::pair<POINT, std::u16string>> lines;  // the same picture with TextOut
    int returned;
  } cases[] = {
      {"left top", u"Gain", {5, 3, 95, 40}, 0, {{{5, 3}, u"Gain"}}, 13},
      {"centred in the middle", u"Gain", {0, 0, 100, 40}, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
       {{{37, 13}, u"Gain"}}, 26},
      {"right bottom", u"Gain", {0, 0, 100, 40}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {{{74, 27}, u"Gain"}}, 40},
      {"vertical placement needs a single line", u"Gain", {0, 0, 100, 40}, DT_VCENTER, {{{0, 0}, u"Gain"}}, 13},
      // Without clipping: the last glyph of a line may ink past its advance.
      {"word break", u"Gain offset range", {2, 2, 2 + wrap, 60}, DT_WORDBREAK | DT_NOCLIP,
       {{{2, 2}, u"Gain offset"}, {{2, 15}, u"range"}}, 26},
      {"double ampersand", u"A&&B", {0, 0, 100, 40}, 0, {{{0, 0}, u"A&B"}}, 13},
      {"trailing ampersand", u"AB&", {0, 0, 100, 40}, 0, {{{0, 0}, u"AB"}}, 13},
      {"no prefix", u"A&B", {0, 0, 100, 40}, DT_NOPREFIX, {{{0, 0}, u"A&B"}}, 13},
  };
  for (const Case& c : cases) {
    TextCanvas drawn(100, 60, kTahoma), expected(100, 60, kTahoma);
    EXPECT_EQ(drawn.Draw(c.text, c.rect, c.format), c.returned) << c.name;
    for (const auto& [at, text] : c.lines) expected.Out(at.x, at.y, text);
    EXPECT_EQ(Differences(drawn, expected), 0) << c.name;
  }
}

TEST(TextTest, EndEllipsisCutsTheLineToFit) {
  TextCanvas drawn(100, 20, kTahoma), expected(100, 20, kTahoma);
  const std::u16string text = u"Range 100.0 mm";
  const int room = 50;
  // The longest start of the text that fits together with the dots.
  std::u16string shown;
  for (size_t n = text.size(); n-- > 0;) {
    std::u16string candidate = text.substr(0, n) + u"...";
    if (expected.Extent(candidate).cx <= room) {
      shown = candidate;
      break;
    }
  }
  ASSERT_FALSE(shown.empty());
  drawn.Draw(text, RECT{0, 0, room, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
  expected.Out(0, 0, shown);
  EXPECT_EQ(Differences(drawn, expected), 0) << platform::ToUtf8(shown);
  EXPECT_LE(drawn.Inked(kWhite).right, room);

  TextCanvas fits(100, 20, kTahoma), plain(100, 20, kTahoma);
  fits.Draw(u"Gain", RECT{0, 0, room, 20}, DT_SINGLELINE | DT_END_ELLIPSIS);
  plain.Out(0, 0, u"Gain");
  EXPECT_EQ(Differences(fits, plain), 0) << "text that fits keeps its end";
}

TEST(TextTest, PrefixesUnderlineTheirCharacter) {
  TextCanvas drawn(60, 20, kTahoma), plain(60, 20, kTahoma);
  drawn.Draw(u"&File", RECT{0, 0, 60, 20}, DT_SINGLELINE);
  plain.Out(0, 0, u"File");
  int fWidth = plain.Extent(u"F").cx, ascent = plain.Metrics().tmAscent;
  long long underline = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 60; ++x) {
      if (drawn.At(x, y) == plain.At(x, y)) continue;
      ++underline;
      EXPECT_LT(x, fWidth) << "only under the F";
      EXPECT_GE(y, ascent) << "below the baseline";
      EXPECT_EQ(drawn.At(x, y), kBlack);
    }
  }
  EXPECT_GE(underline, fWidth - 1);
}

TEST(TextTest, DrawTextClipsToItsRectangleUnlessTold) {
  for (UINT noclip : {0u, static_cast<UINT>(DT_NOCLIP)}) {
    TextCanvas canvas(100, 20, kTahoma);
    canvas.Draw(u"Range 100.0 mm", RECT{0, 0, 30, 20}, DT_SINGLELINE | noclip);
    RECT inked = canvas.Inked(kWhite);
    if (noclip) {
      EXPECT_GT(inked.right, 30);
    } else {
      EXPECT_LE(inked.right, 30);
    }
  }
}

// Smooth text on 5:6:5 under one clip rectangle takes a quicker way than under a clip of several;
// both must give the same pixels over every background, in every colour, and when the colour
// changes between runs, whether the rectangle is the whole bitmap or cuts the glyphs.
TEST(TextTest, SmoothTextOn565IsTheSameUnderEveryClip) {
  constexpr int kWidth = 90, kHeight = 80;
  const COLORREF colors[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x37, 0xC8, 0x91), RGB(0x37, 0xC8, 0x91),
                             RGB(0xF0, 0x0F, 0x5A)};
  const FontChoice fonts[] = {kTahoma, {u"Tahoma", -17, 0, FW_BOLD, 1}, {u"Tahoma", -28}};
  for (const FontChoice& font : fonts) {
    for (bool cut : {false, true}) {
      TextCanvas quick(kWidth, kHeight, font, 16, true), reference(kWidth, kHeight, font, 16, true);
      if (cut) {
        for (TextCanvas* c : {&quick, &reference}) IntersectClipRect(c->dc, 5, 3, 71, 77);
      }
      for (Canvas* c : {&quick, &reference}) {
        unsigned seed = 777;
        const size_t bytes = platform::SurfaceOfBitmap(c->bitmap)->ByteSize();
        for (size_t i = 0; i < bytes; ++i) {
          seed = seed * 1103515245 + 12345;
          c->bits[i] = static_cast<BYTE>(seed >> 16);
        }
      }
      // Less a pixel that no text reaches: a clip of several rectangles.
      ExcludeClipRect(reference.dc, 5, 76, 6, 77);
      int y = -4;
      for (COLORREF color : colors) {
        for (TextCanvas* c : {&quick, &reference}) {
          SetTextColor(c->dc, color);
          c->Out(-3, y, u"Gain 42.0 dB @&%");
        }
        y += 9;
      }
      // Into the last pixels of the bitmap, where nothing may be touched past its right edge.
      for (TextCanvas* c : {&quick, &reference}) c->Out(kWidth - 5, kHeight + font.height, u"gj");
      EXPECT_EQ(Differences(quick, reference), 0) << font.height << (cut ? ", cut" : "");
    }
  }
}
