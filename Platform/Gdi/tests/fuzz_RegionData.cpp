// Region data from outside (files, other programs) through ExtCreateRegion and back.
#include <cstring>
#include <vector>

#include "Platform/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);  // an aligned buffer of exactly `size` bytes
  HRGN region = ExtCreateRegion(nullptr, static_cast<DWORD>(size), reinterpret_cast<const RGNDATA*>(copy.data()));
  if (!region) return 0;
  DWORD needed = GetRegionData(region, 0, nullptr);
  std::vector<uint8_t> out(needed);
  GetRegionData(region, needed, reinterpret_cast<RGNDATA*>(out.data()));
  HRGN again = ExtCreateRegion(nullptr, needed, reinterpret_cast<const RGNDATA*>(out.data()));
  if (!again || !EqualRgn(region, again)) __builtin_trap();  // what goes out comes back the same
  DeleteObject(again);
  DeleteObject(region);
  return 0;
}
