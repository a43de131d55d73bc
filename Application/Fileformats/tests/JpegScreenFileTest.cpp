#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application/Fileformats/JpegScreenFile.h"
#include "Application/Foundation/Basekit/CSTScreenBuffer.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

struct Decoded {
  int width = 0, height = 0, components = 0;
  bool progressive = true;
  std::vector<unsigned char> rgb;  // top row first
};

// The file as the library's own decoder reads it.
Decoded Decode(const char16_t* path) {
  Decoded image;
  FILE* file = _wfopen(path, u"rb");
  if (file == nullptr) return image;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  image.progressive = jpeg_has_multiple_scans(&info);
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.components = info.output_components;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * image.components);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.rgb.data() + static_cast<size_t>(info.output_scanline) * image.width * image.components;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return image;
}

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
