#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Gdi/tests/Canvas.h"

using gditest::Canvas;
using gditest::DibInfo;
using gditest::Rows;

namespace {


// A 2x2 24-bit bottom-up DIB: bottom row red, green; top row blue, white.
struct SmallDib {
  DibInfo info{2, 2, 24, false};
  BYTE bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,           // bottom row, padded to 8 bytes
                   255, 0, 0, 255, 255, 255, 0, 0};      // top row
};

const std::map<COLORREF, char> kColors = {{kWhite, 'w'}, {kBlack, '.'}, {kRed, 'r'}, {kGreen, 'g'},
                                          {kBlue, 'b'}};

}  // namespace

TEST(BitmapTest, BottomUpDibsKeepTheirBottomRowFirstInMemory) {
  struct Case {
    int bpp;
    std::vector<BYTE> firstPixel;  // makes pixel 0 of the first row in memory white
    COLORREF white;
  } cases[] = {{1, {0x80}, kWhite},
               {4, {0xF0}, kWhite},
               {8, {0xFF}, kWhite},
               {16, {0xFF, 0x7F}, RGB(248, 248, 248)},  // x:5:5:5
               {24, {0xFF, 0xFF, 0xFF}, kWhite},
               {32, {0xFF, 0xFF, 0xFF, 0x00}, kWhite}};
  for (const Case& c : cases) {
    for (bool topDown : {true, false}) {
      Canvas canvas(2, 3, c.bpp, topDown);
      ASSERT_NE(canvas.bits, nullptr);
      std::memcpy(canvas.bits, c.firstPixel.data(), c.firstPixel.size());
      int expectedRow = topDown ? 0 : 2;
      for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(canvas.At(0, y), y == expectedRow ? c.white : kBlack)
            << c.bpp << " bits, " << (topDown ? "top-down" : "bottom-up") << ", row " << y;
      }
    }
  }
  // Rows are DWORD aligned: the second row of a 3-pixel 24-bit DIB starts at byte 12.
  Canvas canvas(3, 2, 24, true);
  std::memset(canvas.bits + 12, 0xFF, 3);
  EXPECT_EQ(canvas.At(0, 1), kWhite);
  EXPECT_EQ(canvas.At(2, 0), kBlack);
}

TEST(BitmapTest, ObjectRecordsDescribeDibsAndDeviceBitmaps) {
  Canvas dib(3, 5, 16, false, true);
  DIBSECTION section{};
  EXPECT_EQ(GetObject(dib.bitmap, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmWidth, 3);
  EXPECT_EQ(section.dsBm.bmHeight, 5);
  EXPECT_EQ(section.dsBm.bmWidthBytes, 8);
  EXPECT_EQ(section.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(section.dsBm.bmBits, dib.bits);
  EXPECT_EQ(section.dsBmih.biBitCount, 16);
  EXPECT_EQ(section.dsBmih.biSizeImage, 40u);
  EXPECT_EQ(section.dsBitfields[0], 0xF800u);
  EXPECT_EQ(section.dsBitfields[1], 0x07E0u);
  BITMAP small{};
  EXPECT_EQ(GetObject(dib.bitmap, sizeof small, &small), static_cast<int>(sizeof small));
  EXPECT_EQ(small.bmBits, dib.bits);
  EXPECT_EQ(GetObject(dib.bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

  struct Case {
    int width;
    UINT bpp;
    LONG widthBytes;  // device bitmap rows are WORD aligned
  } cases[] = {{10, 1, 2}, {3, 24, 10}, {5, 8, 6}, {3, 32, 12}};
  for (const Case& c : cases) {
    HBITMAP ddb = CreateBitmap(c.width, 2, 1, c.bpp, nullptr);
    BITMAP record{};
    GetObject(ddb, sizeof record, &record);
    EXPECT_EQ(record.bmWidthBytes, c.widthBytes) << c.bpp;
    EXPECT_EQ(record.bmBitsPixel, c.bpp);
    EXPECT_EQ(record.bmBits, nullptr);
    DeleteObject(ddb);
  }
}

TEST(BitmapTest, DeviceBitmapBitsHaveWordAlignedRows) {
  const BYTE bits[] = {0xF0, 0x40, 0x0F, 0x80};
  HBITMAP mono = CreateBitmap(10, 2, 1, 1, bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas canvas(10, 2);
  BitBlt(canvas.dc, 0, 0, 10, 2, monoDc, 0, 0, SRCCOPY);
  EXPECT_EQ(canvas.Picture(), Rows({"....#####.", "####.....#"}));
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(BitmapTest, CompatibleBitmapsFollowTheDC) {
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(fresh, 8, 8);  // a new memory DC holds a 1x1 mono bitmap
  BITMAP record{};
  GetObject(mono, sizeof record, &record);
  EXPECT_EQ(record.bmBitsPixel, 1);
  Canvas canvas(4, 4, 16, true, true);
  HBITMAP deep = CreateCompatibleBitmap(canvas.dc, 8, 8);
  GetObject(deep, sizeof record, &record);
  EXPECT_EQ(record.bmBitsPixel, 16);
  EXPECT_EQ(platform::SurfaceOfBitmap(deep)->Format(), platform::PixelFormat::Rgb565);
  HBITMAP none = CreateCompatibleBitmap(canvas.dc, 0, 5);
  GetObject(none, sizeof record, &record);
  EXPECT_EQ(record.bmWidth, 1);
  EXPECT_EQ(record.bmBitsPixel, 1);
  EXPECT_EQ(CreateCompatibleBitmap(canvas.dc, -1, 5), nullptr);
  for (HBITMAP b : {mono, deep, none}) DeleteObject(b);
  DeleteDC(fresh);
}

TEST(BitmapTest, GetDIBitsConvertsToTheAskedLayout) {
  Canvas canvas(3, 2, 16, true, true);
  SetPixel(canvas.dc, 0, 0, kRed);
  SetPixel(canvas.dc, 1, 0, kGreen);
  SetPixel(canvas.dc, 2, 0, kBlue);
  SetPixel(canvas.dc, 0, 1, kWhite);
  SetPixel(canvas.dc, 1, 1, kBlack);
  SetPixel(canvas.dc, 2, 1, kMagenta);

  DibInfo query(1, 1, 24, true);
  query.header.biBitCount = 0;
  EXPECT_NE(GetDIBits(canvas.dc, canvas.bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS), 0);
  EXPECT_EQ(query.header.biWidth, 3);
  EXPECT_EQ(query.header.biHeight, 2);
  EXPECT_EQ(query.header.biBitCount, 16);
  EXPECT_EQ(query.header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  EXPECT_EQ(query.header.biSizeImage, 16u);

  const BYTE top[] = {0, 0, 0xF8, 0, 0xFC, 0, 0xF8, 0, 0};
  const BYTE bottom[] = {0xF8, 0xFC, 0xF8, 0, 0, 0, 0xF8, 0, 0xF8};
  for (bool topDown : {true, false}) {
    DibInfo info(3, 2, 24, topDown);
    std::vector<BYTE> bits(24, 0xEE);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(&info),
                        DIB_RGB_COLORS),
              2);
    const BYTE* first = topDown ? top : bottom;
    const BYTE* second = topDown ? bottom : top;
    EXPECT_EQ(std::memcmp(bits.data(), first, 9), 0) << (topDown ? "top-down" : "bottom-up");
    EXPECT_EQ(std::memcmp(bits.data() + 12, second, 9), 0) << (topDown ? "top-down" : "bottom-up");
  }

  // One scan from the bottom: the bitmap's lower row.
  DibInfo band(3, 2, 24, false);
  std::vector<BYTE> line(12, 0);
  EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 1, line.data(), reinterpret_cast<BITMAPINFO*>(&band), DIB_RGB_COLORS), 1);
  EXPECT_EQ(std::memcmp(line.data(), bottom, 9), 0);
  EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 5, 1, line.data(), reinterpret_cast<BITMAPINFO*>(&band), DIB_RGB_COLORS), 0);

  // To 8 bits with the default palette, which GetDIBits writes into the colour table.
  DibInfo indexed(3, 2, 8, true);
  std::vector<BYTE> indexes(8, 0);
  EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, indexes.data(), reinterpret_cast<BITMAPINFO*>(&indexed),
                      DIB_RGB_COLORS),
            2);
  auto colorAt = [&](int i) {
    const RGBQUAD& q = indexed.colors[indexes[static_cast<size_t>(i)]];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  };
  EXPECT_EQ(colorAt(0), kRed);
  EXPECT_EQ(colorAt(1), kGreen);
  EXPECT_EQ(colorAt(4 + 0), kWhite);
  EXPECT_EQ(colorAt(4 + 2), kMagenta);
}

TEST(BitmapTest, GetDIBitsFillsOnlyTheColourTableTheCallerDescribes) {
  Canvas canvas(4, 2, 8, true);
  struct Case {
    DWORD headerSize;
    DWORD colorsUsed;
    UINT usage;
    size_t entries;  // what the caller's table holds
    DWORD colorsUsedAfter;
  } cases[] = {{40, 2, DIB_RGB_COLORS, 2, 2},      {40, 0, DIB_RGB_COLORS, 256, 0},
               {124, 16, DIB_RGB_COLORS, 16, 16},  {40, 3, DIB_PAL_COLORS, 3, 3},
               {40, 256, DIB_RGB_COLORS, 256, 0}};
  constexpr BYTE kGuard = 0xEE;
  for (const Case& c : cases) {
    size_t entryBytes = c.usage == DIB_RGB_COLORS ? sizeof(RGBQUAD) : sizeof(WORD);
    size_t recordBytes = c.headerSize + c.entries * entryBytes;
    std::vector<BYTE> record(recordBytes + 64, kGuard);
    BITMAPINFOHEADER h{};
    h.biSize = c.headerSize;
    h.biWidth = 4;
    h.biHeight = -2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biClrUsed = c.colorsUsed;
    std::memcpy(record.data(), &h, sizeof h);
    std::memset(record.data() + sizeof h, 0, c.headerSize - sizeof h);
    std::vector<BYTE> bits(8, 0);
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, bits.data(), reinterpret_cast<BITMAPINFO*>(record.data()), c.usage),
              2)
        << c.headerSize << "/" << c.colorsUsed;
    std::memcpy(&h, record.data(), sizeof h);
    EXPECT_EQ(h.biClrUsed, c.colorsUsedAfter) << c.headerSize << "/" << c.colorsUsed;
    for (size_t i = recordBytes; i < record.size(); ++i) {
      ASSERT_EQ(record[i], kGuard) << "written past the caller's table at " << i;
    }
    // The table starts right behind the header: the last entry is the bitmap's (grey ramp) colour.
    if (c.usage == DIB_RGB_COLORS) {
      RGBQUAD last;
      std::memcpy(&last, record.data() + recordBytes - sizeof last, sizeof last);
      auto level = static_cast<BYTE>(c.entries - 1);
      EXPECT_EQ(last.rgbRed, level) << c.headerSize << "/" << c.colorsUsed;
    } else {
      WORD last;
      std::memcpy(&last, record.data() + recordBytes - sizeof last, sizeof last);
      EXPECT_EQ(last, c.entries - 1);
    }
  }
}

TEST(BitmapTest, SetDIBitsReadsColoursThroughTheDibsTable) {
  Canvas canvas(2, 2, 16, true, true);
  SmallDib dib;
  EXPECT_EQ(SetDIBits(canvas.dc, canvas.bitmap, 0, 2, dib.bits, dib.info.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 248));
  EXPECT_EQ(canvas.At(1, 0), RGB(248, 252, 248));
  EXPECT_EQ(canvas.At(0, 1), RGB(248, 0, 0));
  EXPECT_EQ(canvas.At(1, 1), RGB(0, 252, 0));

  // A mono DIB shows its own two colours, whatever the DC's text and background colours.
  DibInfo mono(2, 1, 1, true);
  mono.colors[0] = RGBQUAD{0, 0, 255, 0};
  mono.colors[1] = RGBQUAD{255, 0, 0, 0};
  const BYTE bits[] = {0x40, 0, 0, 0};
  SetTextColor(canvas.dc, kGreen);
  EXPECT_EQ(SetDIBits(canvas.dc, canvas.bitmap, 0, 1, bits, mono.info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(canvas.At(0, 0), RGB(248, 0, 0));
  EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 248));
}

TEST(BitmapTest, DibsGoToTheDeviceFromTheirLowerLeftCorner) {
  SmallDib dib;
  Canvas canvas(4, 4);
  EXPECT_EQ(SetDIBitsToDevice(canvas.dc, 1, 1, 2, 2, 0, 0, 0, 2, dib.bits, dib.info.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(canvas.Picture(kColors), Rows({"....", ".bw.", ".rg.", "...."}));
  canvas.Fill(kBlack);
  // y 1 from the bottom, one row high: the top row.
  SetDIBitsToDevice(canvas.dc, 0, 0, 2, 1, 0, 1, 0, 2, dib.bits, dib.info.info(), DIB_RGB_COLORS);
  EXPECT_EQ(canvas.Picture(kColors), Rows({"bw..", "....", "....", "...."}));
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 2, 2, dib.bits, dib.info.info(), DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(canvas.Picture(kColors), Rows({"bbww", "bbww", "rrgg", "rrgg"}));
}

TEST(BitmapTest, BadHeadersAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(DibInfo& info);
  } cases[] = {
      {"core header", [](DibInfo& i) { i.header.biSize = 12; }},
      {"oversized header", [](DibInfo& i) { i.header.biSize = 4096; }},
      {"two planes", [](DibInfo& i) { i.header.biPlanes = 2; }},
      {"no width", [](DibInfo& i) { i.header.biWidth = 0; }},
      {"negative width", [](DibInfo& i) { i.header.biWidth = -4; }},
      {"too wide", [](DibInfo& i) { i.header.biWidth = 40000; }},
      {"no height", [](DibInfo& i) { i.header.biHeight = 0; }},
      {"most negative height", [](DibInfo& i) { i.header.biHeight = INT32_MIN; }},
      {"odd depth", [](DibInfo& i) { i.header.biBitCount = 7; }},
      {"run-length coding", [](DibInfo& i) { i.header.biCompression = BI_RLE8; }},
      {"bit fields on 8 bits", [](DibInfo& i) { i.header.biCompression = BI_BITFIELDS; }},
      {"more colours than the depth has", [](DibInfo& i) { i.header.biClrUsed = 300; }},
      {"more memory than a surface may have",
       [](DibInfo& i) {
         i.header.biWidth = 32767;
         i.header.biHeight = 32767;
         i.header.biBitCount = 32;
       }},
      {"unknown 16-bit masks",
       [](DibInfo& i) {
         i.header.biBitCount = 16;
         i.header.biCompression = BI_BITFIELDS;
         DWORD masks[3] = {0xF000, 0x0F00, 0x00F0};
         std::memcpy(i.colors, masks, sizeof masks);
       }},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    DibInfo info(4, 4, 8, true);
    c.spoil(info);
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(dc, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
    BYTE pixels[64] = {};
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 4, 0, 0, 0, 4, pixels, info.info(), DIB_RGB_COLORS), 0) << c.name;
  }
  DibInfo good(4, 4, 8, true);
  EXPECT_EQ(CreateDIBSection(dc, good.info(), 7, nullptr, nullptr, 0), nullptr) << "unknown colour use";
  EXPECT_EQ(CreateDIBSection(dc, good.info(), DIB_RGB_COLORS, nullptr, reinterpret_cast<HANDLE>(4), 0), nullptr)
      << "file mapping sections";
  DeleteDC(dc);
}

TEST(BitmapTest, ColourMatchingFollowsTheSurface) {
  struct Case {
    int bpp;
    bool rgb565;
    COLORREF asked, shown;
  } cases[] = {
      {16, true, RGB(255, 255, 255), RGB(248, 252, 248)},
      {16, true, RGB(7, 3, 7), RGB(0, 0, 0)},
      {16, false, RGB(255, 255, 255), RGB(248, 248, 248)},
      {24, false, RGB(1, 2, 3), RGB(1, 2, 3)},
      {8, false, RGB(100, 150, 200), RGB(150, 150, 150)},  // nearest grey of the ramp
      {1, false, RGB(200, 200, 200), RGB(255, 255, 255)},
      {1, false, RGB(50, 60, 70), RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    Canvas canvas(1, 1, c.bpp, true, c.rgb565);
    EXPECT_EQ(GetNearestColor(canvas.dc, c.asked), c.shown) << c.bpp;
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, c.asked), c.shown) << c.bpp;
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.shown) << c.bpp;
  }
}

TEST(BitmapTest, PalettesResolvePaletteIndexes) {
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 3;
  logical->palPalEntry[0] = PALETTEENTRY{10, 20, 30, 0};
  PALETTEENTRY more[2] = {{200, 0, 0, 0}, {0, 0, 200, 0}};
  std::memcpy(storage.data() + sizeof(LOGPALETTE), more, sizeof more);
  HPALETTE palette = CreatePalette(logical);
  ASSERT_NE(palette, nullptr);
  WORD entries = 0;
  EXPECT_EQ(GetObject(palette, sizeof entries, &entries), 2);
  EXPECT_EQ(entries, 3);

  Canvas canvas(2, 1);
  HPALETTE old = SelectPalette(canvas.dc, palette, FALSE);
  EXPECT_NE(old, nullptr);
  EXPECT_EQ(RealizePalette(canvas.dc), 0u) << "a direct-colour surface maps nothing";
  SetPixel(canvas.dc, 0, 0, PALETTEINDEX(2));
  SetPixel(canvas.dc, 1, 0, PALETTERGB(1, 2, 3));
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 200));
  EXPECT_EQ(canvas.At(1, 0), RGB(1, 2, 3));
  EXPECT_FALSE(DeleteObject(palette)) << "selected";

  PALETTEENTRY read[3];
  EXPECT_EQ(GetPaletteEntries(palette, 1, 5, read), 2u);
  EXPECT_EQ(read[0].peRed, 200);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  PALETTEENTRY green{0, 255, 0, 0};
  EXPECT_EQ(SetPaletteEntries(palette, 1, 1, &green), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 250, 10)), 1u);

  Canvas indexed(1, 1, 8);
  SelectPalette(indexed.dc, palette, FALSE);
  EXPECT_EQ(RealizePalette(indexed.dc), 3u);
  SelectPalette(indexed.dc, old, FALSE);
  SelectPalette(canvas.dc, old, FALSE);
  EXPECT_TRUE(DeleteObject(palette));

  logical->palVersion = 0x200;
  EXPECT_EQ(CreatePalette(logical), nullptr);
  logical->palVersion = 0x300;
  logical->palNumEntries = 0;
  EXPECT_EQ(CreatePalette(logical), nullptr);
}

TEST(BitmapTest, DibColourTablesCanBeChanged) {
  Canvas canvas(2, 1, 8);
  SetPixel(canvas.dc, 1, 0, RGB(255, 255, 255));
  RGBQUAD red{0, 0, 255, 0};
  EXPECT_EQ(SetDIBColorTable(canvas.dc, 255, 4, &red), 1u);
  EXPECT_EQ(canvas.At(1, 0), kRed);
  RGBQUAD read[2];
  EXPECT_EQ(GetDIBColorTable(canvas.dc, 254, 2, read), 2u);
  EXPECT_EQ(read[1].rgbRed, 255);
  EXPECT_EQ(read[1].rgbGreen, 0);
}

TEST(BitmapTest, RecordsFromOutsideAreMeasuredAgainstTheirBytes) {
  struct Case {
    const char* name;
    int bpp;
    DWORD compression;
    DWORD headerSize;
    DWORD colorsUsed;
    size_t header;  // header, masks and colour table
  } cases[] = {
      {"8 bits, full table", 8, BI_RGB, 40, 0, 40 + 1024},
      {"8 bits, two colours", 8, BI_RGB, 40, 2, 48},
      {"1 bit", 1, BI_RGB, 40, 0, 48},
      {"16 bits with masks after the header", 16, BI_BITFIELDS, 40, 0, 52},
      {"16 bits with masks inside a large header", 16, BI_BITFIELDS, 124, 0, 124},
      {"24 bits", 24, BI_RGB, 40, 0, 40},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> record(1200, 0);
    BITMAPINFOHEADER h{c.headerSize, 5, -3, 1, static_cast<WORD>(c.bpp), c.compression, 0, 0, 0, c.colorsUsed, 0};
    std::memcpy(record.data(), &h, sizeof h);
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(record.data() + 40, masks, sizeof masks);
    platform::DibExtent extent;
    ASSERT_TRUE(platform::MeasureDib(record.data(), c.header, extent)) << c.name;
    EXPECT_EQ(extent.headerBytes, c.header) << c.name;
    EXPECT_EQ(extent.pixelBytes, ((5 * static_cast<size_t>(c.bpp) + 31) / 32) * 4 * 3) << c.name;
    EXPECT_FALSE(platform::MeasureDib(record.data(), c.header - 1, extent)) << c.name << ": one byte short";
  }
  platform::DibExtent extent;
  const BYTE tiny[8] = {40};
  EXPECT_FALSE(platform::MeasureDib(tiny, sizeof tiny, extent));
  EXPECT_FALSE(platform::MeasureDib(nullptr, 100, extent));
}
