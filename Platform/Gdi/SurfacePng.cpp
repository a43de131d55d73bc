#include "Platform/Gdi/SurfacePng.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace platform {

bool SavePng(const Surface& surface, const std::string& path) {
  std::vector<BYTE> rgb(static_cast<size_t>(surface.Width()) * surface.Height() * 3);
  BYTE* out = rgb.data();
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      COLORREF c = surface.ColorOf(surface.Value(x, y));
      *out++ = GetRValue(c);
      *out++ = GetGValue(c);
      *out++ = GetBValue(c);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.Width());
  image.height = static_cast<png_uint_32>(surface.Height());
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

SurfacePtr LoadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return nullptr;
  if (image.width < 1 || image.height < 1 || image.width > static_cast<png_uint_32>(Surface::kMaxSide) ||
      image.height > static_cast<png_uint_32>(Surface::kMaxSide)) {
    png_image_free(&image);
    return nullptr;
  }
  SurfacePtr surface = Surface::Create(static_cast<int>(image.width), static_cast<int>(image.height), PixelFormat::Rgb888);
  if (!surface) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_BGR;  // the byte order of a 24-bit surface
  if (!png_image_finish_read(&image, nullptr, surface->Row(0), static_cast<png_int_32>(surface->Pitch()), nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  return surface;
}

SurfaceDifference CompareSurfaces(const Surface& expected, const Surface& actual) {
  SurfaceDifference result;
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    result.sameSize = false;
    return result;
  }
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      COLORREF a = expected.ColorOf(expected.Value(x, y));
      COLORREF b = actual.ColorOf(actual.Value(x, y));
      if (a == b) continue;
      if (result.pixels++ == 0) {
        result.x = x;
        result.y = y;
        result.expected = a;
        result.actual = b;
      }
    }
  }
  return result;
}

}  // namespace platform
