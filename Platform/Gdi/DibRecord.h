// Bitmap records read from outside (a .bmp file past its file header, a bitmap resource, data
// from another program) are checked against the bytes there are before any drawing call sees
// them: the drawing calls take a BITMAPINFO by pointer and trust its length.
#pragma once

#include <cstddef>

namespace platform {

struct DibExtent {
  size_t headerBytes = 0;  // header, bit-field masks and colour table: where packed pixels start
  size_t pixelBytes = 0;   // the rows of pixels the header describes
};

// False when the record is not one the drawing calls accept (size, depth, compression, masks,
// colour count) or its header and colour table do not fit in `size` bytes.
bool MeasureDib(const void* record, size_t size, DibExtent& extent);

}  // namespace platform
