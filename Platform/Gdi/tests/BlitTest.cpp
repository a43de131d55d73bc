#include <gtest/gtest.h>

#include <memory>

#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Gdi/tests/Canvas.h"

using gditest::Canvas;
using gditest::DibInfo;
using gditest::Rows;

namespace {


// What a colour becomes on a 5:6:5 surface.
COLORREF Through565(COLORREF c) { return c & RGB(0xF8, 0xFC, 0xF8); }

enum class Kind { Index8, Rgb565, Rgb24 };

// An 8-bit canvas's colour table holds the test colours, so that they survive exactly.
std::unique_ptr<Canvas> MakeCanvas(Kind kind, int width, int height) {
  switch (kind) {
    case Kind::Index8: {
      DibInfo info(width, height, 8, true);
      const COLORREF exact[] = {kBlack, kRed, kGreen, kBlue, kWhite, kMagenta};
      for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{0, 0, 0, 0};
      for (int i = 0; i < 6; ++i) info.colors[i] = RGBQUAD{GetBValue(exact[i]), GetGValue(exact[i]), GetRValue(exact[i]), 0};
      return std::make_unique<Canvas>(info);
    }
    case Kind::Rgb565:
      return std::make_unique<Canvas>(width, height, 16, true, true);
    default:
      return std::make_unique<Canvas>(width, height, 24, true);
  }
}

void Paint(Canvas& c, std::initializer_list<COLORREF> colors) {
  int x = 0;
  for (COLORREF color : colors) SetPixel(c.dc, x++, 0, color);
}

std::string Name(Kind kind) { return kind == Kind::Index8 ? "8-bit" : kind == Kind::Rgb565 ? "5:6:5" : "24-bit"; }

}  // namespace

TEST(BlitTest, EveryNamedRasterOperation) {
  struct Case {
    const char* name;
    DWORD rop;
    DWORD (*expected)(DWORD p, DWORD s, DWORD d);
  } cases[] = {
      {"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
      {"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
      {"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
      {"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return DWORD{0}; }},
      {"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return ~DWORD{0}; }},
  };
  // On 24 bits the operations work on colours; on an 8-bit grey ramp, on palette indexes.
  struct Surface {
    int bpp;
    BYTE p, s, d;  // grey levels (and indexes on the ramp) or the low bytes of the colours
  } surfaces[] = {{24, 0, 0, 0}, {8, 0xF0, 0xAA, 0xCC}};
  for (const Surface& kind : surfaces) {
    for (const Case& c : cases) {
      COLORREF p = kind.bpp == 24 ? RGB(0xF0, 0xCC, 0xAA) : RGB(kind.p, kind.p, kind.p);
      COLORREF s = kind.bpp == 24 ? RGB(0xAA, 0xF0, 0xCC) : RGB(kind.s, kind.s, kind.s);
      COLORREF d = kind.bpp == 24 ? RGB(0xCC, 0xAA, 0xF0) : RGB(kind.d, kind.d, kind.d);
      Canvas source(1, 1, kind.bpp), dest(2, 1, kind.bpp);
      source.Fill(s);
      dest.Fill(d);
      HBRUSH brush = CreateSolidBrush(p);
      HGDIOBJ old = SelectObject(dest.dc, brush);
      EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop));
      SelectObject(dest.dc, old);
      DeleteObject(brush);
      COLORREF expected;
      if (kind.bpp == 24) {
        expected = c.expected(p, s, d) & 0xFFFFFF;
      } else {
        auto level = static_cast<BYTE>(c.expected(kind.p, kind.s, kind.d));
        expected = RGB(level, level, level);
      }
      EXPECT_EQ(dest.At(0, 0), expected) << c.name << " on " << kind.bpp << " bits";
      EXPECT_EQ(dest.At(1, 0), d) << c.name;
    }
  }
}

TEST(BlitTest, ColoursCrossBetweenEightSixteenAndTwentyFourBits) {
  const Kind kinds[] = {Kind::Index8, Kind::Rgb565, Kind::Rgb24};
  const COLORREF colors[] = {kRed, kGreen, kBlue, kWhite};
  for (Kind from : kinds) {
    for (Kind to : kinds) {
      auto source = MakeCanvas(from, 4, 1);
      auto dest = MakeCanvas(to, 4, 1);
      Paint(*source, {kRed, kGreen, kBlue, kWhite});
      EXPECT_TRUE(BitBlt(dest->dc, 0, 0, 4, 1, source->dc, 0, 0, SRCCOPY));
      for (int x = 0; x < 4; ++x) {
        // A 5:6:5 surface on either side loses the low bits; the 8-bit table has the colour itself.
        COLORREF expected = from == Kind::Rgb565 || to == Kind::Rgb565 ? Through565(colors[x]) : colors[x];
        if (to == Kind::Index8) expected = colors[x];
        EXPECT_EQ(dest->At(x, 0), expected) << Name(from) << " to " << Name(to) << " at " << x;
      }
    }
  }
}

TEST(BlitTest, MonoBitmapsMeetColourThroughTheDCColours) {
  // Mono to colour: 0 takes the destination's text colour, 1 its background colour.
  const BYTE bits[] = {0xA0, 0};
  HBITMAP mono = CreateBitmap(8, 1, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas colour(8, 1);
  SetTextColor(colour.dc, kRed);
  SetBkColor(colour.dc, kBlue);
  BitBlt(colour.dc, 0, 0, 8, 1, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.Picture({{kRed, 'r'}, {kBlue, 'b'}}), "brbrrrrr\n");

  // Colour to mono: the source's background colour becomes 1, every other colour 0.
  Canvas source(4, 1);
  Paint(source, {kGreen, kRed, kGreen, kBlue});
  SetBkColor(source.dc, kGreen);
  BitBlt(monoDc, 0, 0, 4, 1, source.dc, 0, 0, SRCCOPY);
  platform::SurfacePtr monoSurface = platform::SurfaceOfBitmap(mono);
  std::string ones;
  for (int x = 0; x < 4; ++x) ones.push_back(monoSurface->Value(x, 0) ? '1' : '0');
  EXPECT_EQ(ones, "1010");
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(BlitTest, TransparentBlitsLeaveTheKeyColourOut) {
  const std::map<COLORREF, char> legend = {{kWhite, '.'}, {kRed, 'r'}, {kBlue, 'b'}, {Through565(kRed), 'r'},
                                           {Through565(kBlue), 'b'}};
  for (Kind kind : {Kind::Index8, Kind::Rgb565, Kind::Rgb24}) {
    auto source = MakeCanvas(kind, 4, 1);
    Paint(*source, {kMagenta, kRed, kMagenta, kBlue});
    Canvas dest(8, 2);
    dest.Fill(kWhite);
    EXPECT_TRUE(TransparentBlt(dest.dc, 0, 0, 8, 2, source->dc, 0, 0, 4, 1, kMagenta));
    EXPECT_EQ(dest.Picture(legend), Rows({"..rr..bb", "..rr..bb"})) << Name(kind);

    // The board's form takes the bitmap itself, even while a DC holds it.
    dest.Fill(kWhite);
    EXPECT_TRUE(TransparentImage(dest.dc, 2, 1, 4, 1, source->bitmap, 0, 0, 4, 1, kMagenta));
    EXPECT_EQ(dest.Picture(legend), Rows({"........", "...r.b.."})) << Name(kind);
  }
}

TEST(BlitTest, StretchingSamplesMirrorsAndShrinks) {
  Canvas source(2, 2);
  SetPixel(source.dc, 0, 0, kRed);
  SetPixel(source.dc, 1, 0, kGreen);
  SetPixel(source.dc, 0, 1, kBlue);
  SetPixel(source.dc, 1, 1, kWhite);
  const std::map<COLORREF, char> legend = {{kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}, {kWhite, 'w'}, {kBlack, '.'}};
  Canvas dest(4, 4);
  StretchBlt(dest.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dest.Picture(legend), Rows({"rrgg", "rrgg", "bbww", "bbww"}));
  // A negative width runs leftwards from x: the image comes out mirrored in the same place.
  StretchBlt(dest.dc, 3, 0, -4, 4, source.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dest.Picture(legend), Rows({"ggrr", "ggrr", "wwbb", "wwbb"}));

  struct Case {
    int mode;
    const char* expected;
  } cases[] = {{BLACKONWHITE, "..\n"}, {WHITEONBLACK, "ww\n"}, {COLORONCOLOR, "w.\n"}};
  for (const Case& c : cases) {
    Canvas wide(4, 1), narrow(2, 1);
    Paint(wide, {kBlack, kWhite, kWhite, kBlack});
    SetStretchBltMode(narrow.dc, c.mode);
    StretchBlt(narrow.dc, 0, 0, 2, 1, wide.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(narrow.Picture(legend), c.expected) << "mode " << c.mode;
  }
}

TEST(BlitTest, OverlappingBlitsReadTheSourceFirst) {
  auto grey = [](int level) { return RGB(level, level, level); };
  struct Case {
    int xDest, xSrc;
    DWORD rop;
    int expected[6];
  } cases[] = {
      {1, 0, SRCCOPY, {10, 10, 20, 30, 40, 60}},
      {0, 1, SRCCOPY, {20, 30, 40, 50, 50, 60}},
      {1, 0, SRCINVERT, {10, 20 ^ 10, 30 ^ 20, 40 ^ 30, 50 ^ 40, 60}},
  };
  for (const Case& c : cases) {
    Canvas canvas(6, 1, 8);
    for (int x = 0; x < 6; ++x) SetPixel(canvas.dc, x, 0, grey(10 * (x + 1)));
    BitBlt(canvas.dc, c.xDest, 0, 4, 1, canvas.dc, c.xSrc, 0, c.rop);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.At(x, 0), grey(c.expected[x])) << x;
  }
}

TEST(BlitTest, SourcePixelsOutsideTheSourceLeaveTheDestinationAlone) {
  Canvas source(2, 2), dest(4, 4);
  source.Fill(kBlack);
  dest.Fill(kWhite);
  BitBlt(dest.dc, 0, 0, 4, 4, source.dc, -1, -1, SRCCOPY);
  EXPECT_EQ(dest.Picture(), Rows({"....", ".##.", ".##.", "...."}));
}

TEST(BlitTest, MaskBlitChoosesTheOperationPerPixel) {
  Canvas source(4, 1), dest(4, 1);
  source.Fill(kBlack);
  dest.Fill(kWhite);
  const BYTE bits[] = {0xA0, 0};
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
  const DWORD kDestCopy = 0x00AA0029;
  EXPECT_TRUE(MaskBlt(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, kDestCopy)));
  EXPECT_EQ(dest.Picture(), "#.#.\n");
  DeleteObject(mask);
}

TEST(BlitTest, RowCopiesMatchTheGeneralPath) {
  // Same-format SRCCOPY copies rows; MERGECOPY with a white brush gives the same pixels the
  // slow way.
  Canvas source(37, 5, 16, true, true), fast(41, 7, 16, true, true), slow(41, 7, 16, true, true);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 37; ++x) SetPixel(source.dc, x, y, RGB(x * 7, y * 50, (x * y) & 255));
  fast.Fill(kBlue);
  slow.Fill(kBlue);
  BitBlt(fast.dc, 3, 1, 37, 5, source.dc, 0, 0, SRCCOPY);
  SelectObject(slow.dc, GetStockObject(WHITE_BRUSH));
  BitBlt(slow.dc, 3, 1, 37, 5, source.dc, 0, 0, MERGECOPY);
  platform::SurfaceDifference diff =
      platform::CompareSurfaces(*platform::SurfaceOfBitmap(slow.bitmap), *platform::SurfaceOfBitmap(fast.bitmap));
  EXPECT_EQ(diff.pixels, 0) << "first at " << diff.x << "," << diff.y;
  EXPECT_EQ(fast.At(3, 1), source.At(0, 0));
  EXPECT_EQ(fast.At(2, 1), Through565(kBlue));
}

TEST(BlitTest, PatternOperationsUseTheBrush) {
  Canvas canvas(4, 2);
  canvas.Fill(kWhite);
  SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 2, 2, PATCOPY));
  EXPECT_TRUE(PatBlt(canvas.dc, 1, 0, 2, 1, DSTINVERT));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(PatBlt(canvas.dc, 3, 2, 1, -1, PATINVERT));  // a negative height reaches upward
  EXPECT_EQ(canvas.Picture(), Rows({"#.#.", "##.#"}));
  EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 1, 1, SRCCOPY)) << "no source for PatBlt";
  SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 4, 2, PATCOPY));
  EXPECT_EQ(canvas.Picture(), Rows({"#.#.", "##.#"})) << "a null brush paints nothing";
}

// Every format of 8 bits or more, every shape of transfer and a spread of operations, checked
// pixel by pixel against the operation's formula on raw values. Sources hold noise, so that
// every bit of every channel is exercised; the unused top byte of 32-bit pixels included.
TEST(BlitTest, SpanTransfersFollowThePixelFormula) {
  struct Format {
    int bpp;
    bool rgb565;
    DWORD mask;
  } formats[] = {{8, false, 0xFF}, {16, false, 0x7FFF}, {16, true, 0xFFFF}, {24, false, 0xFFFFFF}, {32, false, 0xFFFFFF}};
  struct Operation {
    DWORD rop;
    DWORD (*f)(DWORD p, DWORD s, DWORD d);
  } operations[] = {
      {SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
      {SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
      {SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
      {NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
      {MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
      {0x00B8074A, [](DWORD p, DWORD s, DWORD d) { return ((p ^ d) & s) ^ p; }},  // PSDPxax
      {PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
  };
  struct Shape {
    const char* name;
    int dx, dw, sx, sw;  // rows follow the same numbers
    bool hatched;        // an 8x8 hatch brush instead of a solid one
    int mode;            // of stretching
  } shapes[] = {
      {"straight", 1, 9, 0, 9, false, COLORONCOLOR},
      {"doubled", 0, 12, 1, 6, false, BLACKONWHITE},
      {"halved", 0, 5, 0, 10, true, COLORONCOLOR},
      {"mirrored", 10, -9, 0, 9, true, COLORONCOLOR},
      {"partly outside the source", 0, 12, -2, 12, false, COLORONCOLOR},
      {"shrunk by ANDing", 1, 4, 0, 11, false, BLACKONWHITE},
      {"shrunk by ORing", 1, 4, 1, 11, true, WHITEONBLACK},
      {"halved by ANDing", 0, 6, 0, 12, false, BLACKONWHITE},
      {"shrunk by ANDing from outside the source", 0, 4, -3, 12, true, BLACKONWHITE},
      {"tripled from inside a source pixel", -2, 14, 1, 5, false, COLORONCOLOR},
      {"doubled up to a cut pair", 3, 10, 0, 5, true, BLACKONWHITE},
      {"halved by ANDing, eight pixels at a time", 1, 11, 1, 22, false, BLACKONWHITE},
      {"halved by ORing, eight pixels at a time", 0, 10, 3, 20, true, WHITEONBLACK},
      {"halved by ANDing up to a cut pair", 2, 10, 5, 20, false, BLACKONWHITE},
  };
  constexpr int kSide = 24;
  unsigned seed = 12345;
  auto noise = [&seed] {
    seed = seed * 1103515245 + 12345;
    return static_cast<BYTE>(seed >> 16);
  };
  for (const Format& format : formats) {
    Canvas source(kSide, kSide, format.bpp, true, format.rgb565), dest(kSide, kSide, format.bpp, true, format.rgb565);
    platform::SurfacePtr from = platform::SurfaceOfBitmap(source.bitmap), to = platform::SurfaceOfBitmap(dest.bitmap);
    HBRUSH solid = CreateSolidBrush(RGB(0x5A, 0xC3, 0x3C)), hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0xA5, 0x3C, 0xC3));
    SetBkColor(dest.dc, RGB(0x0F, 0xF0, 0x66));
    for (const Shape& shape : shapes) {
      for (const Operation& op : operations) {
        for (size_t i = 0; i < from->ByteSize(); ++i) source.bits[i] = noise();
        // 5:5:5 pixels leave their top bit clear, as every bitmap of that format holds them.
        if (format.bpp == 16 && !format.rgb565) {
          for (size_t i = 1; i < from->ByteSize(); i += 2) source.bits[i] &= 0x7F;
        }
        for (size_t i = 0; i < to->ByteSize(); ++i) dest.bits[i] = noise();
        std::vector<DWORD> before(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
          for (int x = 0; x < kSide; ++x) before[y * kSide + x] = to->Value(x, y);
        // The brush's value per pixel, as a PATCOPY of it paints them.
        SelectObject(dest.dc, shape.hatched ? hatch : solid);
        PatBlt(dest.dc, 0, 0, kSide, kSide, PATCOPY);
        std::vector<DWORD> brush(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
          for (int x = 0; x < kSide; ++x) {
            brush[y * kSide + x] = to->Value(x, y);
            to->SetValue(x, y, before[y * kSide + x]);
          }
        }
        SetStretchBltMode(dest.dc, shape.mode);
        StretchBlt(dest.dc, shape.dx, shape.dx, shape.dw, shape.dw, source.dc, shape.sx, shape.sx, shape.sw, shape.sw,
                   op.rop);
        // Where each destination position samples the source: the centre of its pixel.
        const int left = std::min(shape.dx, shape.dx + shape.dw + 1), width = std::abs(shape.dw);
        const bool readsSource = ((op.rop >> 18) & 0x33) != ((op.rop >> 16) & 0x33);
        // Shrinking in the AND and OR modes takes the whole run [first, last) of source pixels.
        const bool runs = shape.mode != COLORONCOLOR && shape.sw > width;
        auto sample = [&](int d, int* last = nullptr) -> int {
          if (d < left || d >= left + width) return -1;
          if (!readsSource) return 0;
          int i = shape.dw < 0 ? width - 1 - (d - left) : d - left;
          int s = shape.sx + (runs ? i * shape.sw / width : (2 * i + 1) * shape.sw / (2 * width));
          if (last) *last = runs ? shape.sx + (i + 1) * shape.sw / width : s + 1;
          return s >= 0 && s < kSide ? s : -1;
        };
        auto sourceValue = [&](int x, int y) {
          int xEnd = 0, yEnd = 0, sx = sample(x, &xEnd), sy = sample(y, &yEnd);
          DWORD value = from->Value(sx, sy);
          // A run cut by the source's edge combines what is left of it.
          for (int v = sy; v < std::min(yEnd, kSide); ++v) {
            for (int u = sx; u < std::min(xEnd, kSide); ++u) value = shape.mode == BLACKONWHITE ? value & from->Value(u, v) : value | from->Value(u, v);
          }
          return value;
        };
        int wrong = 0;
        for (int y = 0; y < kSide; ++y) {
          for (int x = 0; x < kSide; ++x) {
            DWORD d = before[y * kSide + x];
            int sx = sample(x), sy = sample(y);
            DWORD expected = sx < 0 || sy < 0 ? d : op.f(brush[y * kSide + x], sourceValue(x, y), d) & format.mask;
            if (to->Value(x, y) != expected && wrong++ == 0) {
              ADD_FAILURE() << format.bpp << (format.rgb565 ? " (5:6:5)" : "") << " bits, " << shape.name << ", rop "
                            << std::hex << op.rop << ": pixel " << std::dec << x << "," << y << " is " << std::hex
                            << to->Value(x, y) << ", not " << expected;
            }
          }
        }
        // A straight copy moves whole pixels as they are; every other transfer writes the colour alone.
        const bool rowCopy = op.rop == SRCCOPY && shape.dw == shape.sw && shape.dw > 0;
        if (format.bpp == 32 && !rowCopy) {
          for (int i = 3; i < kSide * kSide * 4; i += 4) {
            int x = (i / 4) % kSide, y = i / 4 / kSide;
            if (sample(x) >= 0 && sample(y) >= 0) {
              EXPECT_EQ(dest.bits[i], 0) << "top byte of " << x << "," << y;
            }
          }
        }
      }
    }
    SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(solid);
    DeleteObject(hatch);
  }
}

// Fills with every binary operation on every format of 8 bits or more, with a clip region of
// two parts, against the formula on the raw values.
TEST(BlitTest, ClippedMixingFillsFollowThePixelFormula) {
  const int bpps[] = {8, 16, 24, 32};
  const int modes[] = {R2_BLACK, R2_NOTMERGEPEN, R2_MASKNOTPEN, R2_NOTCOPYPEN, R2_MASKPENNOT, R2_NOT, R2_XORPEN,
                       R2_NOTMASKPEN, R2_MASKPEN, R2_NOTXORPEN, R2_NOP, R2_MERGENOTPEN, R2_COPYPEN, R2_MERGEPENNOT,
                       R2_MERGEPEN, R2_WHITE};
  for (int bpp : bpps) {
    Canvas canvas(16, 4, bpp);
    platform::SurfacePtr surface = platform::SurfaceOfBitmap(canvas.bitmap);
    HRGN left = CreateRectRgn(0, 0, 5, 4), right = CreateRectRgn(9, 1, 16, 3);
    CombineRgn(left, left, right, RGN_OR);
    SelectClipRgn(canvas.dc, left);
    HBRUSH brush = CreateSolidBrush(RGB(0x3C, 0xA5, 0x5A));
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush), oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    const DWORD pen = surface->ValueOf(RGB(0x3C, 0xA5, 0x5A)), mask = surface->ValueMask();
    // The mode's number less one lists which of the four pen and destination bit pairs give 1.
    auto Mix = [](int mode, DWORD p, DWORD d) {
      const int bits = mode - 1;
      return ((bits & 1) ? ~p & ~d : 0) | ((bits & 2) ? ~p & d : 0) | ((bits & 4) ? p & ~d : 0) | ((bits & 8) ? p & d : 0);
    };
    for (int mode : modes) {
      std::vector<DWORD> before;
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
          surface->SetValue(x, y, static_cast<DWORD>((x * 0x9E3779B1u + y * 0x85EBCA77u) >> 5) * (mode + 1) & mask);
          before.push_back(surface->Value(x, y));
        }
      }
      SetROP2(canvas.dc, mode);
      Rectangle(canvas.dc, 0, 0, 17, 5);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 16; ++x) {
          DWORD d = before[y * 16 + x];
          bool inside = x < 5 || (x >= 9 && y >= 1 && y < 3);
          DWORD expected = inside ? Mix(mode, pen, d) & mask : d;
          EXPECT_EQ(surface->Value(x, y), expected) << bpp << " bits, mode " << mode << " at " << x << "," << y;
        }
      }
    }
    SetROP2(canvas.dc, R2_COPYPEN);
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    SelectClipRgn(canvas.dc, nullptr);
    DeleteObject(brush);
    DeleteObject(left);
    DeleteObject(right);
  }
}

// Shrinking to half the width and a third of the height combines each pixel's two by three
// source pixels, in either mode.
TEST(BlitTest, ShrinkingByUnevenFactorsCombinesWholeBlocks) {
  for (int mode : {BLACKONWHITE, WHITEONBLACK}) {
    Canvas source(20, 6, 16, true, true), dest(10, 2, 16, true, true);
    platform::SurfacePtr from = platform::SurfaceOfBitmap(source.bitmap), to = platform::SurfaceOfBitmap(dest.bitmap);
    unsigned seed = 99;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 20; ++x) {
        seed = seed * 1103515245 + 12345;
        from->SetValue(x, y, (seed >> 12) & 0xFFFF);
      }
    }
    SetStretchBltMode(dest.dc, mode);
    StretchBlt(dest.dc, 0, 0, 10, 2, source.dc, 0, 0, 20, 6, SRCCOPY);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 10; ++x) {
        DWORD expected = from->Value(2 * x, 3 * y);
        for (int v = 3 * y; v < 3 * y + 3; ++v) {
          for (int u = 2 * x; u < 2 * x + 2; ++u) {
            expected = mode == BLACKONWHITE ? expected & from->Value(u, v) : expected | from->Value(u, v);
          }
        }
        EXPECT_EQ(to->Value(x, y), expected) << "mode " << mode << ", pixel " << x << "," << y;
      }
    }
  }
}

namespace {

// Random pixel values of a surface's own format, from a fixed seed.
void FillRandom(platform::Surface& surface, unsigned& seed) {
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      seed = seed * 1103515245 + 12345;
      surface.SetValue(x, y, (seed >> 8) & surface.ValueMask());
    }
  }
}

}  // namespace

TEST(BlitTest, WholeFactorShrinksMatchTheGeneralPathAndTheSampling) {
  // A plain copy shrunk by a whole factor takes the row paths; MERGECOPY with a white brush
  // gives the same pixels through the general one. Both are checked against the rule: sampled,
  // destination pixel x shows source column sx + (2x + 1) f / 2; combined, it takes every pixel
  // of its f by f block, ANDed or ORed.
  struct Case {
    int bpp;
    int factor;
    int sourceWidth, sourceHeight;
    int sx, sy, dx, dy;
  } cases[] = {{16, 2, 1601, 37, 0, 0, 0, 0},  {16, 2, 203, 41, 3, 1, 5, 2},  {16, 2, 40, 8, 1, 0, 0, 0},
               {16, 3, 97, 30, 2, 3, 1, 0},    {16, 4, 128, 16, 4, 0, 2, 1},  {8, 2, 75, 20, 1, 1, 3, 0},
               {24, 2, 66, 14, 0, 2, 1, 1},    {24, 3, 61, 18, 2, 0, 0, 3},   {32, 2, 90, 12, 1, 0, 4, 0},
               {32, 4, 81, 17, 0, 1, 0, 0}};
  unsigned seed = 2027;
  for (const Case& c : cases) {
    for (int mode : {COLORONCOLOR, BLACKONWHITE, WHITEONBLACK}) {
      const bool rgb565 = c.bpp == 16;
      Canvas source(c.sourceWidth, c.sourceHeight, c.bpp, true, rgb565);
      const int w = (c.sourceWidth - c.sx) / c.factor, h = (c.sourceHeight - c.sy) / c.factor;
      Canvas fast(w + c.dx + 3, h + c.dy + 2, c.bpp, true, rgb565), slow(w + c.dx + 3, h + c.dy + 2, c.bpp, true, rgb565);
      platform::SurfacePtr from = platform::SurfaceOfBitmap(source.bitmap);
      platform::SurfacePtr to = platform::SurfaceOfBitmap(fast.bitmap), other = platform::SurfaceOfBitmap(slow.bitmap);
      FillRandom(*from, seed);
      const unsigned destSeed = seed;
      FillRandom(*to, seed);
      seed = destSeed;
      FillRandom(*other, seed);
      SetStretchBltMode(fast.dc, mode);
      SetStretchBltMode(slow.dc, mode);
      ASSERT_TRUE(StretchBlt(fast.dc, c.dx, c.dy, w, h, source.dc, c.sx, c.sy, w * c.factor, h * c.factor, SRCCOPY));
      SelectObject(slow.dc, GetStockObject(WHITE_BRUSH));
      ASSERT_TRUE(StretchBlt(slow.dc, c.dx, c.dy, w, h, source.dc, c.sx, c.sy, w * c.factor, h * c.factor, MERGECOPY));
      const std::string what = std::to_string(c.bpp) + " bits, factor " + std::to_string(c.factor) + ", " +
                               std::to_string(c.sourceWidth) + " wide, mode " + std::to_string(mode);
      platform::SurfaceDifference diff = platform::CompareSurfaces(*other, *to);
      EXPECT_EQ(diff.pixels, 0) << what << ": first at " << diff.x << "," << diff.y;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          DWORD expected;
          if (mode == COLORONCOLOR) {
            expected = from->Value(c.sx + (2 * x + 1) * c.factor / 2, c.sy + (2 * y + 1) * c.factor / 2);
          } else {
            expected = mode == BLACKONWHITE ? ~DWORD{0} : 0;
            for (int v = 0; v < c.factor; ++v) {
              for (int u = 0; u < c.factor; ++u) {
                const DWORD s = from->Value(c.sx + x * c.factor + u, c.sy + y * c.factor + v);
                expected = mode == BLACKONWHITE ? expected & s : expected | s;
              }
            }
          }
          ASSERT_EQ(to->Value(c.dx + x, c.dy + y), expected & to->ValueMask()) << what << ", pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(BlitTest, FillsThatIgnoreTheDestinationOverwriteWhateverItHolds) {
  // BLACKNESS, WHITENESS and a solid PATCOPY over random pixels, clipped to an inner rectangle;
  // DSTINVERT beside them flips every bit of the pixel.
  unsigned seed = 77;
  for (int bpp : {8, 16, 24, 32}) {
    for (DWORD rop : {BLACKNESS, WHITENESS, PATCOPY, DSTINVERT}) {
      Canvas canvas(53, 9, bpp, true, bpp == 16);
      platform::SurfacePtr surface = platform::SurfaceOfBitmap(canvas.bitmap);
      FillRandom(*surface, seed);
      std::vector<DWORD> before;
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 53; ++x) before.push_back(surface->Value(x, y));
      HBRUSH brush = CreateSolidBrush(RGB(0x40, 0x80, 0xC0));
      HGDIOBJ old = SelectObject(canvas.dc, brush);
      const DWORD brushValue = surface->ValueOf(RGB(0x40, 0x80, 0xC0));
      HRGN clip = CreateRectRgn(2, 1, 50, 8);
      SelectClipRgn(canvas.dc, clip);
      ASSERT_TRUE(PatBlt(canvas.dc, 0, 0, 53, 9, rop));
      SelectObject(canvas.dc, old);
      DeleteObject(brush);
      DeleteObject(clip);
      const DWORD mask = surface->ValueMask();
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 53; ++x) {
          const DWORD was = before[static_cast<size_t>(y * 53 + x)];
          DWORD expected = was;
          if (x >= 2 && x < 50 && y >= 1 && y < 8) {
            expected = rop == BLACKNESS ? 0 : rop == WHITENESS ? mask : rop == PATCOPY ? brushValue : ~was & mask;
          }
          ASSERT_EQ(surface->Value(x, y), expected) << bpp << " bits, rop " << std::hex << rop << ", pixel " << std::dec
                                                    << x << "," << y;
        }
      }
    }
  }
}
