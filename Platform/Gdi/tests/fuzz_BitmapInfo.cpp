// Bitmap records from outside (image files, resources, other programs): measured against their
// bytes, then through the DIB calls.
#include <cstring>
#include <vector>

#include "Platform/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DibExtent extent;
  if (!platform::MeasureDib(data, size, extent) || extent.pixelBytes > (size_t{1} << 22)) return 0;
  // Exactly the bytes the record claims, so that any read beyond them shows.
  std::vector<uint32_t> header((extent.headerBytes + 3) / 4);
  std::memcpy(header.data(), data, extent.headerBytes);
  std::vector<uint8_t> pixels(extent.pixelBytes);
  size_t packed = std::min(size - extent.headerBytes, pixels.size());
  if (packed) std::memcpy(pixels.data(), data + extent.headerBytes, packed);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(header.data());
  long long rows = bmi->bmiHeader.biHeight < 0 ? -static_cast<long long>(bmi->bmiHeader.biHeight) : bmi->bmiHeader.biHeight;
  // Pictures of many million pixels (deep bytes allow them at one bit a pixel) convert pixel by
  // pixel for seconds, slower still instrumented: past a million the target only waits.
  if (rows * bmi->bmiHeader.biWidth > (1 << 20)) return 0;

  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) __builtin_trap();  // a measured record is one the calls accept
  HGDIOBJ old = SelectObject(dc, section);
  SetDIBitsToDevice(dc, 0, 0, 64, 64, 0, 0, 0, static_cast<UINT>(rows), pixels.data(), bmi, DIB_RGB_COLORS);
  StretchDIBits(dc, -3, 2, 17, -9, 1, 1, 40, 7, pixels.data(), bmi, DIB_RGB_COLORS, SRCINVERT);
  SetDIBits(dc, section, 0, static_cast<UINT>(rows), pixels.data(), bmi, DIB_RGB_COLORS);
  GetDIBits(dc, section, 0, static_cast<UINT>(rows), pixels.data(), reinterpret_cast<BITMAPINFO*>(header.data()),
            DIB_RGB_COLORS);
  SelectObject(dc, old);
  DeleteObject(section);
  DeleteDC(dc);
  return 0;
}
