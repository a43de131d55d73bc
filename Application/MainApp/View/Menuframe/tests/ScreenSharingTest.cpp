// The screen-sharing memory's pixels: 5 bits a colour, red highest, top row first after the
// 16-byte header, little-endian.
#include <gtest/gtest.h>

#include <vector>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// Each colour keeps its upper five bits and the low three are dropped, not rounded: (255, 128, 8)
// gives 31, 16 and 1, so 31 * 1024 + 16 * 32 + 1 = 0x7E01, while 7 in all three gives black.
TEST(ScreenSharing, PixelsAreFiveBitsAColourRedHighest) {
  struct Case {
    BYTE red, green, blue;
    WORD pixel;
  };
  for (const Case c : {Case{255, 128, 8, 0x7E01}, Case{0, 0, 0, 0x0000}, Case{255, 255, 255, 0x7FFF},
                       Case{7, 7, 7, 0x0000}, Case{8, 0, 0, 0x0400}, Case{0, 8, 0, 0x0020}, Case{0, 0, 8, 0x0001}}) {
    EXPECT_EQ(CVQDViewClass::ScreenSharingPixel(c.red, c.green, c.blue), c.pixel)
        << int(c.red) << "," << int(c.green) << "," << int(c.blue);
  }
}

TEST(ScreenSharing, AScreenGoesTopRowFirstAfterTheHeader) {
  platform::TemporaryRoot root;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 800;
  info.bmiHeader.biHeight = 600;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Bottom-up rows of 2400 bytes, blue, green, red: (255, 128, 8) at (5, 0), the screen's top row,
  // which is the image's last; (0, 0, 255) at (799, 599), its first.
  std::vector<BYTE> pixels(2400u * 600, 0);
  // Row 599 in memory, x = 5, three bytes a pixel: offset 1437615 is the pixel's blue byte.
  const size_t top = 599u * 2400 + 5 * 3;
  pixels[top] = 8;
  pixels[top + 1] = 128;
  pixels[top + 2] = 255;
  pixels[799 * 3] = 255;
  CDIBSectionLite image;
  ASSERT_TRUE(image.SetBitmap(&info, pixels.data()));
  // The 0xEE fill shows which bytes the copy leaves alone. The size is the header plus two bytes a
  // pixel: 16 + 800 * 600 * 2 = 960016.
  std::vector<BYTE> memory(CVQDViewClass::kVncMemorySize, 0xEE);
  ASSERT_EQ(memory.size(), 960016u);
  ASSERT_TRUE(CVQDViewClass::CopyToScreenSharing(image, memory.data(), static_cast<DWORD>(memory.size())));
  EXPECT_EQ(memory[0], 0xEE) << "the header is not written";
  EXPECT_EQ(memory[15], 0xEE);
  EXPECT_EQ(memory[16 + 5 * 2], 0x01);
  EXPECT_EQ(memory[16 + 5 * 2 + 1], 0x7E);
  // Pixel 479999 sits at offset 960014, so its two bytes end the memory exactly.
  const size_t last = 16 + (599u * 800 + 799) * 2;
  EXPECT_EQ(memory[last], 0x1F);
  EXPECT_EQ(memory[last + 1], 0x00);
  EXPECT_EQ(memory[16 + 4 * 2], 0x00);
  // One byte less than the picture needs is refused; the size is the only argument that differs
  // from the copy above.
  EXPECT_FALSE(CVQDViewClass::CopyToScreenSharing(image, memory.data(), 960015)) << "too small";
}

}  // namespace
