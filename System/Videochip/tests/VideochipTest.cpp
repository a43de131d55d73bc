/*
 * Drives the video library through its public calls and checks the effect on a simulated board, in
 * registers and in graphics memory read straight from the hardware model rather than through the
 * library. The fixture opens the library with one buffer and no double buffering, so a test that
 * needs two buffers calls UseSecondArray before the call that allocates them. Many tables run
 * their cases in order on one board, and a refused call is recognised by the value an earlier case
 * left behind. Timing tests put a manual clock in place first, so that scan lines, fields and time
 * limits follow set milliseconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DebugOutput.h"
#include "System/Videochip/Videochip.h"
#include "System/Videochip/tests/VideoBoard.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The display timing of the board places the window 74 pixels and 25 lines in.
constexpr uint32_t kHorizontalAdjust = 74;
constexpr uint32_t kVerticalAdjust = 25;

// Adds to the board fixture a way to compare a whole drawing at once: a test states the exact set
// of lit pixels, so a stray pixel fails it just as a missing one does.
class VideochipTest : public testing_video::VideoBoardTest {
 protected:
  // The pixels of the current buffer that are not 0, as (x, y).
  Pixels Lit(int lineSize, int lines) {
    // Coordinates count from the start of the buffer the overlay shows, not from the window's
    // place on the desktop. Any non-zero value counts as lit, so whatever was drawn earlier has to
    // be cleared to 0 first.
    Pixels lit;
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < lineSize; ++x)
        if (PixelAt(Dc(0x320) + (size_t(y) * lineSize + x) * 2)) lit.insert({x, y});
    return lit;
  }
};

// The buffer ends at the top of 4 MB of graphics memory, so its offset is 0x400000 less its size.
// 800 x 600 at 2 bytes a pixel is 960,000 bytes, which rounds up to 235 pages of 4,096, or
// 0xEB000, and starts at 0x315000. For 64 x 31 the height counts as 32 lines, exactly 4,096 bytes,
// and still gets a second page.
TEST_F(VideochipTest, VideoWindowBufferSizes) {
  struct Case {
    WORD x, y, width, height;
    BOOL accepted;
    uint32_t size, first;
    RECT rect;
  } cases[] = {
      {0, 0, 800, 600, 1, 0xEB000, 0x315000, {0, 0, 799, 599}},
      {0, 0, 301, 100, 1, 0xF000, 0x3F1000, {0, 0, 301, 99}},   // line size 302
      {100, 50, 64, 31, 1, 0x2000, 0x3FE000, {100, 50, 163, 80}},  // 4,096 bytes get a page more
      {0, 0, 801, 10, 0},
      {1, 0, 800, 10, 0},
      {0, 1, 10, 600, 0},
      {0, 0, 0, 10, 0},
      {0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    // A small known window before each case gives the refused ones something to preserve: their
    // rectangle must still be this one afterwards.
    ASSERT_TRUE(CreateVideoWindow(0, 0, 20, 10));
    RECT before = GetVideoRect();
    EXPECT_EQ(CreateVideoWindow(c.x, c.y, c.width, c.height), c.accepted);
    RECT rect = GetVideoRect();
    if (!c.accepted) {
      EXPECT_EQ(rect.right, before.right);
      EXPECT_EQ(rect.bottom, before.bottom);
      continue;
    }
    // The upper half of this register holds the buffer size in units of 64 bytes, so 0xEB000 reads
    // back as 0x3AC0.
    EXPECT_EQ(Dc(0x328) >> 16, c.size / 64);
    EXPECT_EQ(Dc(0x320), c.first);
    EXPECT_EQ(rect.left, c.rect.left);
    EXPECT_EQ(rect.top, c.rect.top);
    EXPECT_EQ(rect.right, c.rect.right);
    EXPECT_EQ(rect.bottom, c.rect.bottom);
    // The buffer is graphics memory at that offset.
    int lineSize = rect.right - rect.left + 1;
    // With a line size of 302, pixel (3, 2) is word 2 * 302 + 3 = 607, byte 1,214 of the buffer. A
    // line size taken from the requested 301 would miss it.
    gxSetVideoPixel(3, 2, 0xABCD);
    EXPECT_EQ(PixelAt(c.first + (2 * lineSize + 3) * 2), 0xABCD);
  }
}

// Capture uses two buffers of 1 MB at the top of memory: the shown one at 0x300000 and the
// off-screen one right below it at 0x200000. Word 1 of the off-screen pointer is therefore byte
// 0x200002.
TEST_F(VideochipTest, CaptureSetUpPlacesBothBuffers) {
  bool two = true;
  UseSecondArray(two);
  InitVideo();
  EXPECT_EQ(Dc(0x328) >> 16, 0x100000u / 64);
  EXPECT_EQ(Dc(0x320), 0x300000u);
  WORD* offScreen = nullptr;
  WORD lineSize = 0;
  GetOffScreenBuffer(offScreen, lineSize);
  ASSERT_NE(offScreen, nullptr);
  EXPECT_EQ(lineSize, 512);
  offScreen[1] = 0x5A5A;
  EXPECT_EQ(PixelAt(0x200002), 0x5A5A);
  EXPECT_EQ((Vp(0x00) >> 2) & 3, 2u);        // pixel format
  // The line size is stored halved in bits 8 to 15, with bit 27 as the ninth bit. 512 / 2 is 256,
  // which leaves the eight bits at 0 and sets only bit 27.
  EXPECT_EQ(Vp(0x00) & 0x0800FF00, 1u << 27);  // line size 512
  EXPECT_EQ(Vp(0x14), 0u);
  EXPECT_EQ(Vp(0x18), 0xF8FCF8u);
  EXPECT_EQ(Vip(8), 0x40B00000u);
  EXPECT_EQ(Vip(9), 0x40B00000u);
  EXPECT_EQ(Vip(10), 512u);
  EXPECT_EQ(Vp(0x4C) & (1u << 13), 0u);  // input format 2
}

TEST_F(VideochipTest, VideoWindowRegisters) {
  ASSERT_TRUE(CreateVideoWindow(100, 50, 301, 100));
  EXPECT_EQ(Vp(0x00) & 0x0800FF0D, (151u << 8) | 1);  // enabled, 5:6:5, line size 302
  EXPECT_EQ(Vp(0x04) & ((1u << 20) | 1), 1u);
  // The upper half is the end and the lower half the start, both moved by the display timing.
  // Across that gives 100 + 302 + 74 = 476 and 100 + 74 = 174, using the even line size and not
  // the requested 301. Down, the end is the height plus one: 50 + 101 + 25 = 176.
  EXPECT_EQ(Vp(0x08), ((100 + 302 + kHorizontalAdjust) << 16) | (100 + kHorizontalAdjust));
  EXPECT_EQ(Vp(0x0C), ((50 + 101 + kVerticalAdjust) << 16) | (50 + kVerticalAdjust));
  // Each half is a zoom factor in 1/8,192 steps, so 0x2000 in both means the picture is shown at
  // its own size.
  EXPECT_EQ(Vp(0x10) & 0x3FFF3FFF, 0x20002000u);
  EXPECT_EQ(Vp(0x28) & 1, 1u);              // gamma mode 0
  EXPECT_NE(Vp(0x4C) & (1u << 13), 0u);     // input format 1
  EXPECT_NE(Dc(0x304) & (1u << 28), 0u);    // video enabled
}

// The first case depends on the window made here: 1,024 is refused, so the field must still read
// 302 / 2 = 151. 720 halves to 360, which is 256 in bit 27 plus 104 in the field, and the odd 511
// drops its remainder to give 255.
TEST_F(VideochipTest, LineSizeField) {
  ASSERT_TRUE(CreateVideoWindow(0, 0, 302, 10));  // field 151, bit 27 clear
  struct Case {
    WORD lineSize;
    uint32_t field;
    bool wide;
  } cases[] = {{1024, 151, false}, {512, 0, true}, {720, 104, true}, {511, 255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineSize);
    SetVideoLineSize(c.lineSize);
    EXPECT_EQ((Vp(0x00) >> 8) & 0xFF, c.field);
    EXPECT_EQ((Vp(0x00) >> 27) & 1, c.wide ? 1u : 0u);
  }
}

// A factor is (source - 1) * 8,192 / (shown - 1), rounded down, with across in the low half and
// down in the high half. 400 to 800 gives 399 * 8,192 / 799 = 4,090, and 300 to 600 gives 299 *
// 8,192 / 599 = 4,089. One pixel to one pixel would divide by zero, so it has to come out as 1.0.
// The refused cases expect the factor of the case before them, so the order of the table matters.
TEST_F(VideochipTest, ZoomFactors) {
  ASSERT_TRUE(CreateVideoWindow(0, 0, 100, 10));
  struct Case {
    WORD sw, sh, dw, dh;
    uint32_t expected;  // the register after the call
  } cases[] = {
      {800, 600, 800, 600, 0x20002000},
      {400, 300, 800, 600, 4090u | (4089u << 16)},
      {800, 600, 400, 300, 4090u | (4089u << 16)},  // shrinking is refused
      {1, 1, 1, 1, 0x20002000},                      // one pixel shows at 1.0
      {0, 5, 10, 10, 0x20002000},                    // a source of nothing is refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " + std::to_string(c.dw) + "x" +
                 std::to_string(c.dh));
    SetZoom(c.sw, c.sh, c.dw, c.dh);
    EXPECT_EQ(Vp(0x10), c.expected);
  }
}

TEST_F(VideochipTest, PaletteEntries) {
  const DWORD table[] = {0x112233, 0x445566, 0x778899};
  EXPECT_FALSE(SetPaletteEntries(0, 257, table, 0));
  EXPECT_FALSE(SetPaletteEntries(0, 0, table, 0));
  EXPECT_FALSE(SetPaletteEntries(0, 3, table, 3));
  // The second argument is the end, one past the last entry written: 7 to 10 fills 7, 8 and 9 from
  // the start of the table. An entry keeps its colour in the upper 24 bits, so 0x112233 is stored
  // as 0x11223300.
  EXPECT_TRUE(SetPaletteEntries(7, 10, table, 1));
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(Video().PaletteEntry(7 + i), table[i] << 8);
  // Gamma mode 1 clears bit 0 of 0x28 and sets bit 21 of 0x04; mode 2 below clears bit 21 again.
  EXPECT_EQ(Vp(0x28) & 1, 0u);
  EXPECT_NE(Vp(0x04) & (1u << 21), 0u);
  // An end below the first index writes nothing but still sets the gamma mode.
  EXPECT_TRUE(SetPaletteEntries(10, 5, table, 2));
  EXPECT_EQ(Video().PaletteEntry(10), 0u);
  EXPECT_EQ(Vp(0x04) & (1u << 21), 0u);
}

// The rows build on each other: each refused or ignored value expects what the row above it wrote,
// so they can't be reordered or run alone. The mask picks out the bits a setter owns, leaving the
// rest of a shared register out of the comparison. Shift 3 reads as 0x13, the amount plus bit 4,
// and a pan of 40 is stored halved, as 20 from bit 16 up.
TEST_F(VideochipTest, ModeSetters) {
  struct Case {
    const char* name;
    void (*call)();
    uint32_t offset, mask, expected;
  } cases[] = {
      {"vertical shift 3", [] { SetVerticalShift(3); }, 0x4C, 0xB17, 0x13},
      {"vertical shift 8 turns it off", [] { SetVerticalShift(8); }, 0x4C, 0xB17, 0},
      {"vertical shift 9 is refused", [] { SetVerticalShift(9); }, 0x4C, 0xB17, 0},
      {"colour key under its mask", [] { SetVideoColorKey(0xFFFFFF, 0xF800F8); }, 0x14, ~0u, 0xF800F8},
      {"a key above 24 bits is ignored", [] { SetVideoColorKey(0x1000000, 0xFFFFFF); }, 0x14, ~0u, 0xF800F8},
      {"compared data 2", [] { SetComparedData(2); }, 0x04, 1u << 20, 1u << 20},
      {"compared data 3 is ignored", [] { SetComparedData(3); }, 0x04, 1u << 20, 1u << 20},
      {"pixel format 3", [] { SetVideoPixelFormat(3); }, 0x00, 0xC, 0xC},
      {"pixel format 4 is ignored", [] { SetVideoPixelFormat(4); }, 0x00, 0xC, 0xC},
      {"4:2:0 input", [] { SetYUV420(1); }, 0x00, 1u << 28, 1u << 28},
      {"RGB conversion", [] { SetRGBConversion(1); }, 0x4C, 1u << 10, 1u << 10},
      {"video request", [] { SetVideoRequest(12, 34); }, 0x90, 0x07FF07FF, (12u << 16) | 34},
      {"pan", [] { SetPan(40, 0); }, 0x00, 0xFF0000, 20u << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_EQ(Vp(c.offset) & c.mask, c.expected);
  }
}

TEST_F(VideochipTest, InputPortRegisters) {
  ResetVIP();
  EXPECT_EQ(Vip(0), 2u);
  EXPECT_EQ(Vip(1), 3u);
  SetVideoStorageAddress(0x40B00000, 0x5A0);
  EXPECT_EQ(Vip(8), 0x40B00000u);
  EXPECT_EQ(Vip(9), 0x40B005A0u);
  // Each of these two calls has one odd address, first in one place and then in the other. Word 8
  // keeping its old value after the second call shows that an odd second address also holds back
  // the even first one.
  SetVideoStorageAddress(0x40B00001, 0);  // odd: refused
  SetVideoStorageAddress(0x40C00000, 3);
  EXPECT_EQ(Vip(8), 0x40B00000u);
  SetVIPLinePitch(2883);
  EXPECT_EQ(Vip(10), 2880u);
  SetVideoFieldAutoFlip(1);
  EnableVideoCapture(1);
  EXPECT_EQ(Vip(1) & 0x500, 0x500u);
}

TEST_F(VideochipTest, BufferLinePixels) {
  ASSERT_TRUE(CreateVideoWindow(0, 0, 20, 30));
  struct Case {
    WORD x0, y0, x1, y1;
    Pixels expected;
  } cases[] = {
      {0, 0, 8, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}},
      {8, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}}},
      {0, 0, 2, 8, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}, {2, 8}}},
      {3, 3, 6, 6, {{3, 3}, {4, 4}, {5, 5}, {6, 6}}},
      {5, 5, 5, 5, {{5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " to " + std::to_string(c.x1) + "," +
                 std::to_string(c.y1));
    FillVideoBuffer(0);
    gxVideoLine(c.x0, c.y0, c.x1, c.y1, 0x07E0);
    EXPECT_EQ(Lit(20, 30), c.expected);
  }
  FillVideoBuffer(0);
  const POINT points[] = {{-5, 20}, {3, 20}, {3, 22}};
  gxVideoPolyline(points, 3, 0xF800);
  EXPECT_EQ(Lit(20, 30), (Pixels{{0, 20}, {1, 20}, {2, 20}, {3, 20}, {3, 21}, {3, 22}}));
}

// The second buffer ends exactly where the first begins, so a write that runs over shows up as a
// non-zero pixel at `first`.
TEST_F(VideochipTest, DrawingStaysInsideTheBuffer) {
  bool two = true;
  UseSecondArray(two);
  ASSERT_TRUE(CreateVideoWindow(0, 0, 64, 31));  // two buffers of 8,192 bytes
  SetDoubleBuffering(1);                         // drawing goes to the second, below the first
  const uint32_t first = Dc(0x320);
  const uint32_t second = first - 0x2000;
  // 0x1000 words fill the 8,192 bytes exactly; the 100 words beyond them must be cut off.
  std::vector<WORD> pixels(0x1000 + 100, 0x1111);
  BitBlt(pixels.data(), static_cast<DWORD>(pixels.size()));
  EXPECT_EQ(PixelAt(second + 0x2000 - 2), 0x1111);
  EXPECT_EQ(PixelAt(first), 0);
  gxSetVideoPixel(0, 64, 0x2222);  // one line past the buffer
  gxSetVideoPixel(63, 63, 0x3333);  // its last pixel
  EXPECT_EQ(PixelAt(first), 0);
  EXPECT_EQ(PixelAt(second + 0x2000 - 2), 0x3333);
  EXPECT_TRUE(CheckMem());
  FillVideoBuffer(0);
  EXPECT_FALSE(CheckMem());
  WORD* offScreen = nullptr;
  WORD lineSize = 0;
  GetOffScreenBuffer(offScreen, lineSize);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(offScreen) != nullptr, true);
  EXPECT_EQ(lineSize, 64);
}

TEST_F(VideochipTest, OffScreenBufferWithoutASecond) {
  ASSERT_TRUE(CreateVideoWindow(0, 0, 64, 31));
  // Both results start at 1, so the call has to write the null pointer and the 0 itself and can't
  // pass by leaving them alone.
  WORD* offScreen = reinterpret_cast<WORD*>(1);
  WORD lineSize = 1;
  GetOffScreenBuffer(offScreen, lineSize);
  EXPECT_EQ(offScreen, nullptr);
  EXPECT_EQ(lineSize, 0);
}

TEST_F(VideochipTest, PaintFillsTheVideoWindow) {
  ASSERT_TRUE(CreateVideoWindow(10, 10, 6, 3));
  PaintVideoBuffer(0x001F);
  Pixels expected;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) expected.insert({x, y});
  // One line more than the window is read, to show that painting stops after the third.
  EXPECT_EQ(Lit(6, 4), expected);
}

// A desktop line takes 2,048 bytes, room for 1,024 pixels of which 800 are shown. The pixel at x =
// 800 therefore lies in the unshown rest of the same line, where neither filling nor drawing may
// reach.
TEST_F(VideochipTest, DesktopFrameBuffer) {
  FillFrameBuffer(0x07E0);
  EXPECT_EQ(PixelAt(599 * 2048 + 799 * 2), 0x07E0);
  EXPECT_EQ(PixelAt(800 * 2), 0);  // the unshown part of a line stays
  gxSetPixel(5, 7, 0xF800);
  gxSetPixel(800, 7, 0xF800);
  gxSetPixel(5, 600, 0xF800);
  EXPECT_EQ(PixelAt(7 * 2048 + 10), 0xF800);
  EXPECT_EQ(PixelAt(7 * 2048 + 1600), 0);
  FillFrameBuffer(0);
}

TEST_F(VideochipTest, ImageStripRefusesLinesPastTheBuffer) {
  bool two = true;
  UseSecondArray(two);
  ASSERT_TRUE(CreateVideoWindow(0, 0, 64, 31));  // 8,192 bytes each, lines of 128
  EXPECT_FALSE(InitDIBDisplay(640, 820));        // 1,049,600 bytes
  ASSERT_TRUE(InitDIBDisplay(64, 8));            // the strip starts 1,024 bytes in
  std::vector<WORD> line(64, 0x4444);
  EXPECT_FALSE(AddDIBLine(line.data(), 64));  // not active yet
  ActivateDIBDisplay(1);
  EXPECT_FALSE(AddDIBLine(line.data(), 65));  // longer than a line
  int added = 0;
  while (added < 1000 && AddDIBLine(line.data(), 64)) ++added;
  // After the 1,024 bytes in front of the strip, 7,168 bytes remain, which is 56 lines of 128. The
  // limit of 1,000 in the loop only makes sure the test ends if no line is ever refused.
  EXPECT_EQ(added, (0x2000 - 1024) / 128);
}

// The strip is 102,400 bytes. Leaving out one strip at each end of the 1 MB buffer gives 843,776
// bytes, or 824 lines, during which the overlay stays on the first buffer. The next line makes it
// show the second.
TEST_F(VideochipTest, ImageStripMovesToTheSecondBuffer) {
  bool two = true;
  UseSecondArray(two);
  InitVideo();  // line size 512, pitch 1,024
  ASSERT_TRUE(InitDIBDisplay(512, 100));
  ActivateDIBDisplay(1);
  const uint32_t strip = 2 * 512 * 100;
  const int beforeWrap = (0x100000 - 2 * strip) / 1024;
  std::vector<WORD> line(512);
  for (int i = 0; i < beforeWrap; ++i) {
    // Every line gets its own value, so the comparison at the end would notice lines copied in the
    // wrong order or to the wrong place.
    std::fill(line.begin(), line.end(), static_cast<WORD>(i + 1));
    ASSERT_TRUE(AddDIBLine(line.data(), 512));
  }
  EXPECT_EQ(Dc(0x320), 0x300000u);
  std::fill(line.begin(), line.end(), 0xBEEF);
  ASSERT_TRUE(AddDIBLine(line.data(), 512));
  EXPECT_EQ(Dc(0x320), 0x200000u);
  // 99 of the strip's 100 lines, 101,376 bytes, must be equal at the start of both buffers; the
  // newest line follows them in the first.
  const uint32_t keep = strip - 1024;
  EXPECT_EQ(PixelAt(0x300000 + keep), 0xBEEF);
  EXPECT_EQ(std::memcmp(Memory() + 0x200000, Memory() + 0x300000, keep), 0);
}

// With no user left, calls that return a result report failure and the others do nothing. The
// checks at the end read the hardware model directly, so they show that none of these calls
// reached a register or the first pixel.
TEST_F(VideochipTest, EveryCallBeforeOpeningFails) {
  GXVideoRelease();
  // The count of users has to stop at zero, so that the single GXVideoInit at the end opens the
  // library again.
  GXVideoRelease();  // not below zero users
  EXPECT_FALSE(CreateVideoWindow(0, 0, 10, 10));
  InitVideo();
  InitVIP();
  const DWORD table[] = {1};
  EXPECT_FALSE(SetPaletteEntries(0, 1, table, 0));
  EXPECT_FALSE(InitDIBDisplay(10, 10));
  WORD pixel = 1;
  EXPECT_FALSE(AddDIBLine(&pixel, 1));
  EXPECT_FALSE(CheckMem());
  EXPECT_FALSE(WaitForEndOfVideoCapture());
  EXPECT_EQ(GetCurrentScanLine(), 0);
  BitBlt(&pixel, 1);
  FillVideoBuffer(1);
  PaintVideoBuffer(1);
  FillFrameBuffer(1);
  gxSetPixel(0, 0, 1);
  gxVideoLine(0, 0, 5, 5, 1);
  SetVideoLineSize(100);
  SetVideoAcceleration(1);
  SetDoubleBuffering(1);
  DumpVIPRegisters();
  EXPECT_EQ(Vp(0x00), 0u);
  EXPECT_EQ(Vip(0), 0u);
  EXPECT_EQ(PixelAt(0), 0);
  GXVideoInit();  // the fixture closes it again
}

// The line follows from the time alone: milliseconds * 1,000 / 26.4, rounded down, modulo 628. At
// 20 ms that is 757 - 628 = 129. The last case sets the clock back from 20 to 16 ms and must still
// give 606.
TEST_F(VideochipTest, ScanLineRunsWithTheClock) {
  platform::ManualClock clock;
  struct Case {
    uint64_t milliseconds;
    WORD line;
  } cases[] = {{0, 0}, {1, 37}, {10, 378}, {20, 129}, {16, 606}};
  for (const Case& c : cases) {  // 26.4 us a line, 628 lines a frame
    SCOPED_TRACE(c.milliseconds);
    clock.Set(c.milliseconds);
    EXPECT_EQ(GetCurrentScanLine(), c.line);
  }
}

// Waiting has three outcomes here: at once when capture is off, within two fields when it runs,
// and false after at least 100 ms when the end never comes. Powering the board off comes last
// because the earlier steps need a working port.
TEST_F(VideochipTest, CaptureEndIsBoundedOnTheClock) {
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock, 1);
  InitVideo();
  EXPECT_TRUE(WaitForEndOfVideoCapture());  // capture is off: nothing to wait for
  InitVIP();
  uint64_t start = clock.Now();
  EXPECT_TRUE(WaitForEndOfVideoCapture());
  EXPECT_LE(clock.Now() - start, 40u);  // at most two fields
  // A port that answers all ones never ends a capture.
  board.Board().PowerOff();
  start = clock.Now();
  EXPECT_FALSE(WaitForEndOfVideoCapture());
  EXPECT_GE(clock.Now() - start, 100u);
}

TEST_F(VideochipTest, CapturedPatternMovesEachField) {
  platform::ManualClock clock;
  InitVideo();
  InitVIP();
  const uint32_t area = 0x300000;  // the field from its first line
  DumpVIPRegisters();  // the port is touched: this field is written
  // The next field is written over the same memory, so the first line, 720 pixels of 2 bytes, is
  // copied out before the clock moves on.
  std::vector<uint8_t> before(Memory() + area, Memory() + area + 1440);
  clock.Advance(17);
  DumpVIPRegisters();
  const uint8_t* after = Memory() + area;
  EXPECT_NE(std::memcmp(after, before.data(), 1440), 0);
  // The bars move two pixel pairs a field.
  EXPECT_EQ(std::memcmp(after, before.data() + 8, 1440 - 8), 0);
  // Every line of a field is the same.
  EXPECT_EQ(std::memcmp(after, after + 1440 * 479, 1440), 0);
}

// Debug output sink that appends to the string passed as context, since one dump may arrive in
// several pieces. Each character is cut to one byte, which keeps the plain ASCII of the dumps
// intact.
void Collect(LPCWSTR text, void* context) {
  auto* out = static_cast<std::string*>(context);
  for (; *text; ++text) out->push_back(static_cast<char>(*text));
}

TEST_F(VideochipTest, RegisterDumps) {
  std::string text;
  platform::SetDebugOutputSink(Collect, &text);
  ResetVIP();
  DumpVIPRegisters();
  DumpVIDRegisters();
  // The sink holds a pointer to the local string, so it is removed as soon as the dumps are done
  // and before any assertion can leave the test.
  platform::SetDebugOutputSink(nullptr, nullptr);
  const std::string vip = "Dumping VIP registers:\n2 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
  ASSERT_EQ(text.substr(0, vip.size()), vip);
  std::string vid = text.substr(vip.size());
  ASSERT_EQ(vid.substr(0, 29), "Dumping video CPU registers:\n");
  vid = vid.substr(29);
  // 68 values, a line break after the 26th and the 51st.
  size_t first = vid.find('\n'), second = vid.find('\n', first + 1);
  ASSERT_NE(second, std::string::npos);
  // A space follows each value, so counting spaces counts values: 26, 25 and 17 make the 68.
  EXPECT_EQ(std::count(vid.begin(), vid.begin() + first, ' '), 26);
  EXPECT_EQ(std::count(vid.begin() + first, vid.begin() + second, ' '), 25);
  EXPECT_EQ(std::count(vid.begin() + second, vid.end(), ' '), 17);
}

}  // namespace
