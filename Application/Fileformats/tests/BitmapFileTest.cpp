// Bitmap images and files: round trips at every depth, the byte layout of a saved file checked
// against offsets worked out by hand, malformed headers refused with their reasons, and the
// halftone table and palettes.
#include "Application/Fileformats/BitmapFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Platform/Gdi.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/WindowManager.h"

namespace {

using bitmapfile::EFault;

// Laid out like a BITMAPINFO with room for the largest colour table, so its address can be cast to
// one. For bit fields the first three colour slots hold the masks instead.
struct SInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
};

// Builds a bottom-up description, since the height stays positive. biClrUsed remains 0, which in
// this format means the full table for the depth: 2, 16 or 256 colours.
SInfo Describe(int width, int height, int bits, DWORD compression = BI_RGB) {
  SInfo info;
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = compression;
  const int colours = bits <= 8 ? 1 << bits : 0;
  for (int i = 0; i < colours; ++i) {
    // The three channels follow different patterns, so swapped channels or shifted entries show up
    // in a comparison. Entry 1, for example, is blue 7, green 254, red 3.
    info.colors[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
  }
  if (compression == BI_BITFIELDS) {
    // Red, green and blue masks of 5, 6 and 5 bits. Their 12 bytes take the place of three colour
    // entries.
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.colors, masks, sizeof masks);
  }
  return info;
}

// A file that cannot be opened gives an empty vector, which the size checks of the callers then
// report.
std::vector<uint8_t> ReadAll(const char16_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  return bytes;
}

void WriteAll(const char16_t* path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Reads without a bounds check, so the tests check the size of the file first. The top byte is
// widened before its shift to keep it out of the sign bit.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class BitmapFileTest : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so no two tests share this object.
  platform::TemporaryRoot root;
};

TEST_F(BitmapFileTest, EveryDepthSurvivesASaveAndALoad) {
  struct Case {
    int bits;
    int colours;
    DWORD compression;
  };
  // The 16-bit case counts its three masks as colours, because each is as large as a table entry
  // and lies in the same place in the file.
  const Case cases[] = {{1, 2, BI_RGB}, {4, 16, BI_RGB}, {8, 256, BI_RGB}, {16, 3, BI_BITFIELDS}, {24, 0, BI_RGB}};
  int n = 0;
  for (const Case& c : cases) {
    const int width = 13, height = 5;
    SInfo info = Describe(width, height, c.bits, c.compression);
    // Rows are rounded up to whole 32-bit words. For 13 pixels that gives 4 bytes at 1 bit, since
    // (13 + 31) / 32 = 1, and 40 bytes at 24 bits, since (312 + 31) / 32 = 10.
    const int row = ((width * c.bits + 31) / 32) * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(row) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + c.bits);
    // Padding bytes are not part of the picture: a DIB section may hold anything there.
    for (int y = 0; y < height; ++y) {
      // Starts at the first byte that holds no pixel: bytes 2 and 3 of a row at 1 bit, byte 39
      // alone at 24 bits. The memcmp below covers whole rows, padding included.
      for (int x = (width * c.bits + 7) / 8; x < row; ++x) pixels[static_cast<size_t>(y * row + x)] = 0;
    }
    CDIBSectionLite image;
    ASSERT_TRUE(image.SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), pixels.data())) << c.bits;
    EXPECT_EQ(image.GetImageSize(), pixels.size());
    EXPECT_EQ(image.GetColorTableSize(), c.colours);
    // Each round needs a new name, depth0 to depth4, because Save refuses a file that exists.
    const std::u16string path = u"\\Temp\\depth" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".bmp";
    ASSERT_TRUE(image.Save(path.c_str())) << c.bits;

    const std::vector<uint8_t> bytes = ReadAll(path.c_str());
    // 54 is the 14-byte file header plus the 40-byte info header. At 8 bits the sum is 54 + 1024 +
    // 80 = 1158.
    ASSERT_EQ(bytes.size(), 54 + 4u * c.colours + pixels.size()) << c.bits;
    EXPECT_EQ(Le32(bytes, 10), 54 + 4u * c.colours) << "pixel offset";

    CDIBSectionLite loaded;
    ASSERT_TRUE(loaded.Load(path.c_str())) << c.bits;
    EXPECT_EQ(loaded.GetWidth(), width);
    EXPECT_EQ(loaded.GetHeight(), height);
    EXPECT_EQ(loaded.GetBitCount(), c.bits);
    ASSERT_EQ(loaded.GetImageSize(), pixels.size());
    EXPECT_EQ(std::memcmp(loaded.GetDIBits(), pixels.data(), pixels.size()), 0) << c.bits;
    EXPECT_EQ(std::memcmp(loaded.GetColorTable(), info.colors, sizeof(RGBQUAD) * c.colours), 0) << c.bits;
  }
}

TEST_F(BitmapFileTest, ASavedFileHasTheLayoutWorkedOutByHand) {
  SInfo info = Describe(10, 2, 24);
  // Two rows of 10 pixels: 30 bytes each, padded to 32. The padding holds 0xAB here as well.
  std::vector<uint8_t> pixels(64, 0xAB);
  CDIBSectionLite image;
  ASSERT_TRUE(image.SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), pixels.data()));
  ASSERT_TRUE(image.Save(u"\\Temp\\ten.bmp"));
  const std::vector<uint8_t> bytes = ReadAll(u"\\Temp\\ten.bmp");
  ASSERT_EQ(bytes.size(), 118u) << "54 + 2 rows of 32 bytes";
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // The offsets follow the format: total size at 2, pixel offset at 10, header size at 14, width
  // at 18, height at 22, bits per pixel at 28, image size at 34.
  EXPECT_EQ(Le32(bytes, 2), 118u);
  EXPECT_EQ(Le32(bytes, 6), 0u) << "both reserved words";
  EXPECT_EQ(Le32(bytes, 10), 54u);
  EXPECT_EQ(Le32(bytes, 14), 40u);
  EXPECT_EQ(Le32(bytes, 18), 10u);
  EXPECT_EQ(Le32(bytes, 22), 2u);
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(Le32(bytes, 34), 64u);
  EXPECT_EQ(bytes[54], 0xAB);

  // An existing file is never replaced.
  EXPECT_FALSE(image.Save(u"\\Temp\\ten.bmp"));
  // Reading the file again shows that the refused save left its contents alone.
  EXPECT_EQ(ReadAll(u"\\Temp\\ten.bmp"), bytes);
  EXPECT_FALSE(CDIBSectionLite().Save(u"\\Temp\\empty.bmp")) << "nothing to save";
}

TEST_F(BitmapFileTest, ATenByTwoTrueColourFileIsByteForByteTheFormat) {
  // Rows of 10 x 3 = 30 bytes padded to 32, bottom row first; pixel (x, row) = (x, row, 0x5A).
  SInfo info = Describe(10, 2, 24);
  // Starting from zeros leaves the two padding bytes of each row at 0, as the expected file has
  // them.
  std::vector<uint8_t> pixels(64, 0);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 10; ++x) {
      pixels[static_cast<size_t>(row * 32 + x * 3)] = static_cast<uint8_t>(x);
      pixels[static_cast<size_t>(row * 32 + x * 3 + 1)] = static_cast<uint8_t>(row);
      pixels[static_cast<size_t>(row * 32 + x * 3 + 2)] = 0x5A;
    }
  CDIBSectionLite image;
  ASSERT_TRUE(image.SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), pixels.data()));
  ASSERT_TRUE(image.Save(u"\\Temp\\exact.bmp"));
  // Written out as single bytes, so the expectation does not rest on the structures or helpers
  // that the code under test may use.
  std::vector<uint8_t> expected = {
      'B', 'M', 118, 0, 0, 0,  // type, total size
      0, 0, 0, 0,              // reserved
      54, 0, 0, 0,             // pixel offset
      40, 0, 0, 0,             // header size
      10, 0, 0, 0,             // width
      2, 0, 0, 0,              // height: bottom-up
      1, 0,                    // planes
      24, 0,                   // bits per pixel
      0, 0, 0, 0,              // no compression
      64, 0, 0, 0,             // image size
      0, 0, 0, 0, 0, 0, 0, 0,  // resolution
      0, 0, 0, 0, 0, 0, 0, 0,  // colours used and important
  };
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 10; ++x) {
      expected.push_back(static_cast<uint8_t>(x));
      expected.push_back(static_cast<uint8_t>(row));
      expected.push_back(0x5A);
    }
    expected.push_back(0);
    expected.push_back(0);
  }
  ASSERT_EQ(expected.size(), 118u);
  EXPECT_EQ(ReadAll(u"\\Temp\\exact.bmp"), expected);
}

TEST_F(BitmapFileTest, ASixteenBitBitmapHandleIsSavedWithItsMasks) {
  // The screen format has to be set first: the compatible bitmap below takes its depth from the
  // screen.
  platform::SetScreenSurface(platform::Surface::Create(80, 60, platform::PixelFormat::Rgb565));
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 3);
  ReleaseDC(nullptr, screen);
  ASSERT_NE(bitmap, nullptr);
  BITMAP description{};
  GetObject(bitmap, sizeof description, &description);
  ASSERT_EQ(description.bmBitsPixel, 16) << "the screen is 5:6:5";
  CDIBSectionLite image;
  ASSERT_TRUE(image.SetBitmap(bitmap));
  // The bitmap goes before the image is examined and saved, so the image must not depend on the
  // handle any more.
  DeleteObject(bitmap);
  EXPECT_EQ(image.GetBitmapInfoHeader()->biCompression, static_cast<DWORD>(BI_BITFIELDS));
  ASSERT_TRUE(image.Save(u"\\Temp\\masks.bmp"));
  const std::vector<uint8_t> bytes = ReadAll(u"\\Temp\\masks.bmp");
  // Stops the test before the mask reads, the last of which ends at byte 65. 66 is 54 bytes of
  // headers and 12 of masks.
  ASSERT_GE(bytes.size(), 66u);
  EXPECT_EQ(Le32(bytes, 10), 66u);
  // The expected masks are five bits each, although the screen itself is 5:6:5.
  EXPECT_EQ(Le32(bytes, 54), 0x7C00u);
  EXPECT_EQ(Le32(bytes, 58), 0x03E0u);
  EXPECT_EQ(Le32(bytes, 62), 0x001Fu);
}

TEST_F(BitmapFileTest, MalformedHeadersAreRefusedWithTheirReasons) {
  SInfo info = Describe(4, 2, 8);
  const std::vector<uint8_t> pixels(8, 1);
  const std::vector<uint8_t> good =
      bitmapfile::Compose(info.header, info.colors, 256, pixels.data(), static_cast<uint32_t>(pixels.size()));
  // The table fills bytes 54 to 1077 and the 8 pixels start at 1078, for a total of 1086. The
  // offsets and cut lengths below are chosen around these numbers.
  ASSERT_EQ(good.size(), 54u + 1024 + 8);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;  // bytes written at `at`
    EFault fault;
  };
  // Negative sizes are given as their 32-bit patterns: 0xFFFFFFFC is -4. A pixel offset of 60
  // lands in the colour table, and a total size of 100 ends before the pixels at 1078. The last
  // case is accepted: a stated size of 1200 is more than the 1086 bytes present, but the pixels
  // are all there.
  const Case cases[] = {
      {"type", 0, 0x4D43, 2, EFault::eNotABitmap},
      {"a 108-byte header", 14, 108, 4, EFault::eHeaderSize},
      {"width 0", 18, 0, 4, EFault::eDimensions},
      {"negative width", 18, 0xFFFFFFFC, 4, EFault::eDimensions},
      {"width beyond the maximum", 18, 16385, 4, EFault::eDimensions},
      {"height 0", 22, 0, 4, EFault::eDimensions},
      {"height beyond the maximum", 22, 0xFFFF0000, 4, EFault::eDimensions},
      {"two planes", 26, 2, 2, EFault::ePlanes},
      {"3 bits per pixel", 28, 3, 2, EFault::eBitCount},
      {"run-length coding", 30, 1, 4, EFault::eCompression},
      {"bit fields at 8 bits", 30, 3, 4, EFault::eCompression},
      {"pixels inside the colour table", 10, 60, 4, EFault::ePixelOffset},
      {"pixels beyond the file", 10, 5000, 4, EFault::ePixelOffset},
      {"a total size before the pixels", 2, 100, 4, EFault::eTruncated},
      {"a total size beyond the file", 2, 1200, 4, EFault::eNone},
  };
  for (const Case& c : cases) {
    // Each case changes a new copy, so the expected fault has one cause.
    std::vector<uint8_t> bad = good;
    // Stores the value lowest byte first. The two-byte cases stop early so that the field after
    // them stays as it was: planes at 26 lie directly before the bit count at 28.
    for (int i = 0; i < c.width; ++i) bad[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    bitmapfile::SBitmapFile parsed;
    EXPECT_EQ(bitmapfile::Parse(bad.data(), bad.size(), parsed), c.fault) << c.what;
  }
  bitmapfile::SBitmapFile parsed;
  // The same good file is now cut short: 53 bytes miss the headers by one, 1054 end inside the
  // table, and 1085 lack the last pixel.
  EXPECT_EQ(bitmapfile::Parse(good.data(), 53, parsed), EFault::eTooShort);
  EXPECT_EQ(bitmapfile::Parse(good.data(), 54 + 1000, parsed), EFault::eColorTable) << "cut in the table";
  EXPECT_EQ(bitmapfile::Parse(good.data(), good.size() - 1, parsed), EFault::eTruncated) << "a pixel short";
  ASSERT_EQ(bitmapfile::Parse(good.data(), good.size(), parsed), EFault::eNone);
  EXPECT_EQ(parsed.pixels, pixels);

  // Load says why, and a refused file leaves the image empty.
  std::vector<uint8_t> wide = good;
  // The header size is 40, so its upper three bytes are already zero and one byte is enough to
  // make it 108.
  wide[14] = 108;
  WriteAll(u"\\Temp\\wide.bmp", wide);
  CDIBSectionLite image;
  EXPECT_FALSE(image.Load(u"\\Temp\\wide.bmp"));
  EXPECT_EQ(image.GetLoadFault(), EFault::eHeaderSize);
  EXPECT_EQ(image.GetSafeHandle(), nullptr);
  EXPECT_FALSE(image.Load(u"\\Temp\\missing.bmp"));
}

TEST(BitmapColorsTest, TheHalftoneTableAndItsPalettes) {
  const RGBQUAD* t = CDIBSectionLite::ms_StdColors;
  // Takes the channels in the order blue, green, red, as RGBQUAD stores them, and also requires
  // the reserved byte to be 0.
  auto is = [&](int i, BYTE b, BYTE g, BYTE r) {
    return t[i].rgbBlue == b && t[i].rgbGreen == g && t[i].rgbRed == r && t[i].rgbReserved == 0;
  };
  EXPECT_TRUE(is(0, 0x00, 0x00, 0x00));
  EXPECT_TRUE(is(9, 0xA6, 0xCA, 0xF0));
  EXPECT_TRUE(is(10, 0x2C, 0x00, 0x00)) << "the cube starts after black";
  EXPECT_TRUE(is(15, 0x00, 0x2C, 0x00)) << "the first byte varies fastest";
  EXPECT_TRUE(is(222, 0xFF, 0xFF, 0xFF)) << "the cube ends at white";
  EXPECT_TRUE(is(223, 0x11, 0x11, 0x11));
  EXPECT_TRUE(is(245, 0xFF, 0xFF, 0xFF));
  EXPECT_TRUE(is(246, 0xFF, 0xFB, 0xF0));
  EXPECT_TRUE(is(255, 0xFF, 0xFF, 0xFF));

  struct Case {
    int asked, entries;
  };
  // Of these requests only 16 and 2 keep their size. Zero, too many and an in-between 17 all give
  // the full 256.
  for (const Case c : {Case{16, 16}, Case{2, 2}, Case{0, 256}, Case{300, 256}, Case{17, 256}}) {
    CPalette palette;
    ASSERT_TRUE(CDIBSectionLite::CreateHalftonePalette(palette, c.asked));
    EXPECT_EQ(palette.GetEntryCount(), c.entries) << c.asked;
  }
  CPalette sixteen;
  ASSERT_TRUE(CDIBSectionLite::CreateHalftonePalette(sixteen, 16));
  PALETTEENTRY entries[16];
  sixteen.GetPaletteEntries(0, 16, entries);
  // The 16-colour palette joins both ends of the table: entries 0 to 7, then 248 to 255. Palette
  // entry 8 is therefore table entry 248.
  EXPECT_EQ(entries[7].peRed, 0xC0) << "entry 7";
  EXPECT_EQ(entries[8].peRed, 0x80) << "entry 248";
  EXPECT_EQ(entries[15].peGreen, 0xFF) << "entry 255";

  // The third argument is the number of colours a header claims. It is used as given up to the
  // limit of the depth, 16 at 4 bits, and has no effect at 24 bits.
  EXPECT_EQ(CDIBSectionLite::NumColorEntries(8, BI_RGB, 20), 20);
  EXPECT_EQ(CDIBSectionLite::NumColorEntries(4, BI_RGB, 20), 16) << "more than the depth allows";
  EXPECT_EQ(CDIBSectionLite::NumColorEntries(24, BI_RGB, 5), 0);
  // 240 bits round up to eight 32-bit words, 32 bytes; 13 bits still take one word, 4 bytes.
  EXPECT_EQ(CDIBSectionLite::BytesPerLine(10, 24), 32);
  EXPECT_EQ(CDIBSectionLite::BytesPerLine(13, 1), 4);

  SInfo info = Describe(4, 4, 8);
  std::vector<uint8_t> pixels(16, 3);
  CDIBSectionLite image;
  ASSERT_TRUE(image.SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), pixels.data()));
  // One entry more than a table can hold, so that even the refused count of 257 has memory behind
  // it.
  RGBQUAD colors[257]{};
  EXPECT_FALSE(image.SetColorTable(257, colors));
  EXPECT_FALSE(image.SetColorTable(0, colors));
  EXPECT_TRUE(image.SetColorTable(1, colors));
  // Describe gave entry 1 a blue of 7, so a 0 here shows that setting one colour also cleared this
  // one.
  EXPECT_EQ(image.GetColorTable()[1].rgbBlue, 0) << "the entries beyond are cleared";
}

}  // namespace
