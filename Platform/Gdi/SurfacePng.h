// Surfaces as PNG images: snapshots of the screen and of bitmaps, and the pixel comparisons
// that tests make against images built by hand.
#pragma once

#include <string>

#include "Platform/Gdi/Surface.h"

namespace platform {

// Writes the colours of a surface as an 8-bit RGB PNG. False when the file cannot be written.
bool SavePng(const Surface& surface, const std::string& path);
// Reads a PNG into a new 24-bit surface; null when the file is missing, not a PNG, or larger
// than a surface may be.
SurfacePtr LoadPng(const std::string& path);

// How two surfaces differ in colour (not in pixel values: a 16-bit and a 24-bit surface
// showing the same colours compare equal).
struct SurfaceDifference {
  bool sameSize = true;
  long long pixels = 0;  // pixels whose colours differ
  int x = -1;            // the first of them, row by row
  int y = -1;
  COLORREF expected = 0;
  COLORREF actual = 0;
};
SurfaceDifference CompareSurfaces(const Surface& expected, const Surface& actual);

}  // namespace platform
