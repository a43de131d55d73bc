/*
 * Loads bitmaps and icons out of two resource modules, the program itself and BMP files, then
 * compares them pixel by pixel with expected colours. The fixture stages the test image and loads
 * both modules before a test body runs, and frees them afterwards. Bitmaps are read back through a
 * memory DC, whereas icons are drawn onto a canvas filled with a colour they do not contain, so
 * that transparent places show. The file tests write a small valid BMP, then copies with one
 * defect apiece, and expect a null handle and an error code. Handle ownership is tested as well: a
 * loaded bitmap belongs to the caller, a shared icon does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Controls.h"
#include "Platform/Controls/tests/TestResourceIds.h"
#include "Platform/Gdi/tests/Canvas.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"

namespace {

using gditest::Canvas;
using gditest::Rows;

constexpr COLORREF kYellow = RGB(255, 255, 0);
// None of the icons' expected colours equals this one, so wherever it remains after drawing, the
// icon was transparent or did not reach.
constexpr COLORREF kPaper = RGB(0, 0, 200);

// The colours of a bitmap's pixels, read through a memory DC.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, int width, int height) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<COLORREF> pixels;
  // Rows run from the top, so pixel (x, y) lands at index y * width + x, the order in which the
  // expected lists are written.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  // The bitmap must leave the DC before the caller can delete it or select it elsewhere.
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

// The BMP file of module A's probe: 24 bits, 3 x 2, rows padded to 12 bytes, bottom row first.
std::vector<BYTE> ProbeFile() {
  std::vector<BYTE> file = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,
                            1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0};
  // A pixel is stored blue first, so (10, 20, 30) is written 30, 20, 10. Three pixels take 9 bytes
  // and 3 more pad the row to 12; the two rows add 24 bytes to the 54 before them, giving the 78
  // of the whole file.
  const BYTE rows[] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 30, 20, 10, 0, 0, 0,  // white, black, (10, 20, 30)
                       0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0};  // red, green, blue
  file.insert(file.end(), std::begin(rows), std::end(rows));
  return file;
}

class ResourceImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here ends SetUp and skips the test body. The member root is constructed
    // before this call and destroyed after TearDown, so it outlives both modules.
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    a = LoadLibrary(u"TestResourcesA.dll");
    b = LoadLibrary(u"TestResourcesB.dll");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed part way, in which case either handle may still be
    // null.
    if (a) FreeLibrary(a);
    if (b) FreeLibrary(b);
  }
  // This helper hides the system function of the same name inside the class, hence the :: on the
  // inner call. CREATE_ALWAYS empties an existing file, which lets the broken cases reuse one
  // path. A partial write counts as a failure.
  static bool WriteFile(LPCWSTR path, const std::vector<BYTE>& data) {
    HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == data.size();
  }

  platform::TemporaryRoot root;
  HMODULE a = nullptr;
  HMODULE b = nullptr;
};

TEST_F(ResourceImageTest, EmbeddedBitmapsLoadWithTheirExactPixels) {
  // A null instance stands for the program itself. Modules A and B both use IDB_PROBE for
  // different pictures, which shows that a number is looked up within the given module.
  struct Case {
    HINSTANCE instance;
    UINT id;
    int width, height, bitsPerPixel;
    std::vector<COLORREF> pixels;  // top row first
  } cases[] = {
      {a, IDB_PROBE, 3, 2, 24, {kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0), RGB(10, 20, 30)}},
      {b, IDB_PROBE, 2, 2, 8, {RGB(200, 100, 50), RGB(0, 0, 0), RGB(200, 100, 50), RGB(200, 100, 50)}},
      // The program's own: one bit a pixel, two colours, rows of 9 padded to 4 bytes.
      {nullptr, IDB_SCALE, 9, 2, 1,
       {RGB(240, 240, 0), RGB(0, 0, 64), RGB(240, 240, 0), RGB(0, 0, 64), RGB(240, 240, 0), RGB(0, 0, 64),
        RGB(240, 240, 0), RGB(0, 0, 64), RGB(240, 240, 0), RGB(240, 240, 0), RGB(240, 240, 0), RGB(240, 240, 0),
        RGB(240, 240, 0), RGB(240, 240, 0), RGB(240, 240, 0), RGB(240, 240, 0), RGB(240, 240, 0), RGB(0, 0, 64)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitsPerPixel);
    HBITMAP bitmap = LoadBitmap(c.instance, MAKEINTRESOURCE(c.id));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, c.width);
    // The height may be reported with either sign, so its magnitude is compared.
    EXPECT_EQ(std::abs(info.bmHeight), c.height);
    EXPECT_EQ(info.bmBitsPixel, c.bitsPerPixel);
    EXPECT_EQ(PixelsOf(bitmap, c.width, c.height), c.pixels);
    EXPECT_TRUE(DeleteObject(bitmap)) << "each load is the caller's own bitmap";
  }
  // Cleared first, so the code read below must come from this failed load and not from an earlier
  // call.
  SetLastError(0);
  EXPECT_EQ(LoadBitmap(a, MAKEINTRESOURCE(IDB_SCALE)), nullptr) << "the program's image is not module A's";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_PROBE)), nullptr);
  EXPECT_EQ(LoadBitmap(a, u"PROBE"), nullptr) << "images have numbers, not names";
}

TEST_F(ResourceImageTest, BitmapFilesLoadFromTheFileSystemAndBrokenOnesAreRefused) {
  std::vector<BYTE> probe = ProbeFile();
  ASSERT_TRUE(WriteFile(u"\\Temp\\probe.bmp", probe));
  // Zero for width and height, without LR_DEFAULTSIZE, keeps the file's own size of 3 x 2.
  auto bitmap = static_cast<HBITMAP>(LoadImage(nullptr, u"\\Temp\\probe.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelsOf(bitmap, 3, 2), (std::vector<COLORREF>{kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255),
                                                           RGB(0, 0, 0), RGB(10, 20, 30)}));
  DeleteObject(bitmap);
  // Asked for another size, the picture is stretched to it.
  bitmap = static_cast<HBITMAP>(LoadImage(nullptr, u"\\Temp\\probe.bmp", IMAGE_BITMAP, 6, 4, LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  std::vector<COLORREF> stretched = PixelsOf(bitmap, 6, 4);
  // At double size each source pixel covers a 2 x 2 square. Index 3 is x = 3 in the top row and so
  // source column 1, green; index 6 * 3 + 5 is the last pixel of all, from the source's bottom
  // right.
  EXPECT_EQ(stretched[0], kRed);
  EXPECT_EQ(stretched[3], RGB(0, 255, 0));
  EXPECT_EQ(stretched[6 * 3 + 5], RGB(10, 20, 30));
  DeleteObject(bitmap);

  // The entries start from the same valid file and spoil one thing, so a refusal can be put down
  // to that defect. The lambdas are called on the spot and yield the altered copy.
  struct Broken {
    const char* what;
    std::vector<BYTE> bytes;
  } broken[] = {
      {"too short for its headers", std::vector<BYTE>(probe.begin(), probe.begin() + 40)},
      {"rows cut short", std::vector<BYTE>(probe.begin(), probe.end() - 1)},
      {"not a BMP", [&] {
         auto bytes = probe;
         bytes[0] = 'X';
         return bytes;
       }()},
      {"bits beyond the file", [&] {
         auto bytes = probe;
         // With the pixels said to start at 70, their 24 bytes would end at 94, beyond the 78 the
         // file holds.
         bytes[10] = 70;
         return bytes;
       }()},
      {"a width of zero", [&] {
         auto bytes = probe;
         // The other three bytes of the width are zero already, so clearing this one makes the
         // whole width 0.
         bytes[18] = 0;
         return bytes;
       }()},
      {"the most negative height, whose magnitude has no 32 bits", [&] {
         auto bytes = probe;
         // Low byte first this is 0x80000000, or -2147483648 as a signed number. Its positive
         // counterpart is one more than a signed 32-bit integer can hold, so plain negation would
         // overflow.
         const BYTE lowest[] = {0x00, 0x00, 0x00, 0x80};
         std::copy(std::begin(lowest), std::end(lowest), bytes.begin() + 22);
         return bytes;
       }()},
      {"more rows than a bitmap may have", [&] {
         auto bytes = probe;
         // Low byte first this is 0x01000000, or 16777216 rows.
         const BYTE tall[] = {0x00, 0x00, 0x00, 0x01};
         std::copy(std::begin(tall), std::end(tall), bytes.begin() + 22);
         return bytes;
       }()},
      {"12 bits a pixel", [&] {
         auto bytes = probe;
         bytes[28] = 12;
         return bytes;
       }()},
  };
  for (const Broken& file : broken) {
    SCOPED_TRACE(file.what);
    ASSERT_TRUE(WriteFile(u"\\Temp\\broken.bmp", file.bytes));
    SetLastError(0);
    EXPECT_EQ(LoadImage(nullptr, u"\\Temp\\broken.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
  EXPECT_EQ(LoadImage(nullptr, u"\\Temp\\missing.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(ResourceImageTest, IconsDrawThroughTheirMask) {
  HICON gate = LoadIcon(a, MAKEINTRESOURCE(IDI_GATE));
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(LoadIcon(a, MAKEINTRESOURCE(IDI_GATE)), gate) << "LoadIcon shares one icon";
  // The icon's 4 x 4 picture is drawn at (1, 1) on 6 x 6, leaving a border of one pixel that would
  // show drawing outside its bounds.
  Canvas canvas(6, 6, 32);
  canvas.Fill(kPaper);
  ASSERT_TRUE(DrawIcon(canvas.dc, 1, 1, gate));
  const std::map<COLORREF, char> legend{{kPaper, '.'}, {kRed, 'R'}, {kYellow, 'Y'}};
  // The corners are transparent, and so is the half-transparent pixel at the bottom right.
  EXPECT_EQ(canvas.Picture(legend), Rows({"......",  //
                                          "..RR..",  //
                                          ".RYYR.",  //
                                          ".RYYR.",  //
                                          "..RR..",  //
                                          "......"}));
  // Module B's icon is a 24-bit picture: opaque everywhere.
  HICON opaque = static_cast<HICON>(LoadImage(b, MAKEINTRESOURCE(IDI_GATE), IMAGE_ICON, 0, 0, 0));
  // LoadImage without LR_SHARED gives the caller an icon of its own, which is why this one can
  // really be destroyed below and the one from LoadIcon cannot.
  ASSERT_NE(opaque, nullptr);
  canvas.Fill(kPaper);
  ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, opaque, 4, 4, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.Picture({{kPaper, '.'}, {RGB(0, 128, 0), 'G'}, {RGB(255, 255, 255), 'W'}}),
            Rows({"GGGG..", "GGGG..", "GGWW..", "GGWW..", "......", "......"}))
      << "stretched to 4 x 4";
  // The mask alone: white where transparent, black where opaque.
  canvas.Fill(kPaper);
  // Zero sizes without DI_DEFAULTSIZE mean the icon's own size, so the mask fills 4 x 4 and the
  // paper stays around it.
  ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, gate, 0, 0, 0, nullptr, DI_MASK));
  EXPECT_EQ(canvas.Picture({{kPaper, '.'}, {RGB(0, 0, 0), '#'}, {RGB(255, 255, 255), 'w'}}),
            Rows({"w##w..", "####..", "####..", "w##w..", "......", "......"}));

  EXPECT_TRUE(DestroyIcon(opaque));
  // A destroyed handle has to be refused by later calls, both for drawing and for a second
  // destroy.
  EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, opaque)) << "gone";
  EXPECT_FALSE(DestroyIcon(opaque));
  EXPECT_TRUE(DestroyIcon(gate)) << "a shared icon stays";
  // DestroyIcon reports success for a shared icon too, so drawing it again is what proves that it
  // survived.
  EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, gate));
  EXPECT_EQ(LoadIcon(b, MAKEINTRESOURCE(4242)), nullptr);
}

TEST_F(ResourceImageTest, SystemIconsAreSharedDrawingsOfTheirOwn) {
  LPCWSTR names[] = {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};
  std::vector<HICON> icons;
  for (LPCWSTR name : names) {
    HICON icon = LoadIcon(nullptr, name);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, name), icon);
    // Counted before the icon is added, otherwise it would find itself.
    EXPECT_EQ(std::count(icons.begin(), icons.end(), icon), 0) << "each its own";
    icons.push_back(icon);
    Canvas canvas(32, 32, 32);
    canvas.Fill(kPaper);
    ASSERT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
    EXPECT_EQ(canvas.At(0, 0), kPaper) << "transparent around the drawing";
    EXPECT_NE(canvas.At(16, 16), kPaper);
    EXPECT_TRUE(DestroyIcon(icon));
  }
  // IDI_WARNING is another name for IDI_EXCLAMATION, the fourth in the list. The same handle
  // coming back also shows that DestroyIcon in the loop left the shared icon in place.
  EXPECT_EQ(LoadIcon(nullptr, IDI_WARNING), icons[3]);
}

}  // namespace
