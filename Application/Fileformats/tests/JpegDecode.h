// A JPEG file as the library's own decoder reads it, for the tests of the files we write.
#pragma once

#include <cstdio>
#include <vector>

#include "Application/Fileformats/JpegScreenFile.h"
#include "Platform/Kernel/CStreams.h"

namespace fileformats_test {

struct Decoded {
  int width = 0, height = 0, components = 0;
  bool progressive = true;
  std::vector<unsigned char> rgb;  // top row first
};

// The file as the library's own decoder reads it.
inline Decoded Decode(const char16_t* path) {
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

}  // namespace fileformats_test
