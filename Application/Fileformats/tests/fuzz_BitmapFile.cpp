// Bitmap files from outside: parsed, and what the parser accepts is built into a bitmap.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/BitmapFile.h"
#include "Application/Fileformats/CDIBSectionLite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bitmapfile::SBitmapFile parsed;
  if (bitmapfile::Parse(data, size, parsed) != bitmapfile::EFault::eNone) return 0;
  const int64_t height = parsed.header.biHeight < 0 ? -int64_t{parsed.header.biHeight} : parsed.header.biHeight;
  // Many million pixels convert slowly when instrumented; past a million the target only waits.
  if (height * parsed.header.biWidth > (1 << 20)) return 0;
  if (parsed.pixels.size() != parsed.header.biSizeImage) __builtin_trap();
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header = parsed.header;
  for (size_t i = 0; i < parsed.colors.size() && i < 256; ++i) info.colors[i] = parsed.colors[i];
  CDIBSectionLite image;
  image.SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), parsed.pixels.data());
  return 0;
}
