#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application/Fileformats/JpegScreenFile.h"
#include "Application/Fileformats/tests/JpegDecode.h"
#include "Application/Foundation/Basekit/CSTScreenBuffer.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using fileformats_test::Decode;
using fileformats_test::Decoded;

TEST(JpegScreenFileTest, TheScreenIsWrittenTopRowFirstInRedGreenBlue) {
  platform::TemporaryRoot root;
  CSTScreenBuffer screen;
  screen.Create(32, 16, 0x000000);
  // The top half is stored as the bytes 10 20 30 (blue, green, red), the bottom half as white.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (y < 8) {
        screen.SetPoint(x, y, 0x30, 0x20, 0x10);
      } else {
        screen.SetPoint(x, y, 0xFF, 0xFF, 0xFF);
      }
    }
  }
  ASSERT_EQ(WriteBitmapIntoJpegFileLineByLine(u"\\Temp\\screen.jpg", screen.GetHBitmap()), 1);
  const Decoded image = Decode(u"\\Temp\\screen.jpg");
  EXPECT_EQ(image.width, 32);
  EXPECT_EQ(image.height, 16);
  EXPECT_EQ(image.components, 3);
  EXPECT_FALSE(image.progressive) << "baseline";
  // Quality 100 of flat colour areas comes back within a step or two.
  auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
  const unsigned char* top = &image.rgb[(3 * 32 + 5) * 3];
  EXPECT_TRUE(near(top[0], 0x30) && near(top[1], 0x20) && near(top[2], 0x10))
      << int(top[0]) << " " << int(top[1]) << " " << int(top[2]);
  const unsigned char* bottom = &image.rgb[(12 * 32 + 5) * 3];
  EXPECT_TRUE(near(bottom[0], 0xFF) && near(bottom[1], 0xFF) && near(bottom[2], 0xFF));
  EXPECT_TRUE(GetJpegWriterError().IsEmpty());
}

TEST(JpegScreenFileTest, AFullScreenStartsWithTheScreensTopRow) {
  platform::TemporaryRoot root;
  CSTScreenBuffer screen;
  screen.Create(800, 600, 0x000000);
  // Bands of 8 rows: a red ramp across the top band, a blue ramp across the bottom one, grey between.
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const BYTE ramp = static_cast<BYTE>(x * 255 / 799);
      if (y < 8) {
        screen.SetPoint(x, y, ramp, 0x40, 0x00);
      } else if (y >= 592) {
        screen.SetPoint(x, y, 0x00, 0x40, ramp);
      } else {
        screen.SetPoint(x, y, 0x80, 0x80, 0x80);
      }
    }
  }
  ASSERT_EQ(WriteBitmapIntoJpegFileLineByLine(u"\\Temp\\full.jpg", screen.GetHBitmap()), 1);
  const Decoded image = Decode(u"\\Temp\\full.jpg");
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);
  EXPECT_FALSE(image.progressive);
  // The first decoded row against the screen's top row, pixel by pixel.
  int worst = 0;
  for (int x = 0; x < 800; ++x) {
    const unsigned char* p = &image.rgb[static_cast<size_t>(x) * 3];
    const int ramp = x * 255 / 799;
    worst = std::max({worst, std::abs(p[0] - ramp), std::abs(p[1] - 0x40), std::abs(p[2] - 0x00)});
  }
  EXPECT_LE(worst, 6) << "quality 100 of a smooth ramp";
  // The last row carries the blue ramp: the image is not upside down.
  const unsigned char* last = &image.rgb[(599u * 800 + 799) * 3];
  EXPECT_LE(std::abs(last[2] - 255), 6);
  EXPECT_LE(last[0], 6);
}

TEST(JpegScreenFileTest, FailuresLeaveTheirReason) {
  platform::TemporaryRoot root;
  CSTScreenBuffer screen;
  screen.Create(8, 8, 0x00FF0000);
  EXPECT_EQ(WriteBitmapIntoJpegFileLineByLine(u"\\Temp\\no folder\\screen.jpg", screen.GetHBitmap()), 0);
  EXPECT_EQ(GetJpegWriterError(), CString(u"Can't open file\"\\Temp\\no folder\\screen.jpg\""));
  // A bitmap without pixels of its own to read is refused before any file is made.
  HBITMAP device = ::CreateBitmap(8, 8, 1, 1, nullptr);
  EXPECT_EQ(WriteBitmapIntoJpegFileLineByLine(u"\\Temp\\device.jpg", device), 0);
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\device.jpg"), INVALID_FILE_ATTRIBUTES);
  ::DeleteObject(device);
}

}  // namespace
