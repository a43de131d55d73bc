// The one block transfer that BitBlt, StretchBlt, PatBlt, TransparentBlt, MaskBlt and the DIB
// transfers go through. Internal to the library.
#pragma once

#include "Platform/Gdi/Raster.h"

namespace platform::gdi {

struct BlitJob {
  // Destination in surface coordinates; a negative width or height mirrors.
  long long dx = 0, dy = 0, dw = 0, dh = 0;
  // Source in its surface's coordinates; null when the operation reads no source.
  const Surface* source = nullptr;
  long long sx = 0, sy = 0, sw = 0, sh = 0;
  const ValueConverter* convert = nullptr;  // source values to destination values
  BYTE rop = 0xCC;                          // ternary operation (where the mask is 1)
  BYTE backRop = 0xCC;                      // where the mask is 0
  const Paint* pattern = nullptr;           // the destination DC's brush, when used
  const Surface* mask = nullptr;            // mono; MaskBlt only
  long long mx = 0, my = 0;
  bool transparent = false;  // source pixels of value `key` are left out
  DWORD key = 0;
  int stretchMode = COLORONCOLOR;
};

// Transfers through the destination's clip region. Source pixels outside the source surface
// leave their destination pixels alone.
void Blit(DeviceContext& dest, const BlitJob& job);

}  // namespace platform::gdi
