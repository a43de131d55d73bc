/*
 * Turns a layout place given as table indexes into pixels: all four indexes are checked first,
 * then each edge is scaled separately from the client's origin and size.
 */
#include "Application/Plotcore/QuadRect.h"

namespace {
bool ValidIndex(int32_t index) { return index >= 0 && index < kLayoutFractionCount; }
LONG Scaled(LONG origin, LONG size, int32_t index) {
  // Adding 0.5 before the cast rounds non-negative positions to the nearest pixel: size 100 at
  // index 11 gives 66.666, then 67.166, so 67.
  return static_cast<LONG>(origin + size * kLayoutFractions[index] + 0.5);
}
}  // namespace

PLOTCORE_STATUS GetFormatedRect(const SQuadRect& quad, const RECT& client, RECT& rect) {
  // Cleared before the check, so a refused call leaves no old rectangle behind.
  rect = RECT{0, 0, 0, 0};
  if (!ValidIndex(quad.top) || !ValidIndex(quad.left) || !ValidIndex(quad.bottom) || !ValidIndex(quad.right)) {
    return kPlotcoreBadArgument;
  }
  const LONG width = client.right - client.left, height = client.bottom - client.top;
  rect.left = Scaled(client.left, width, quad.left);
  rect.top = Scaled(client.top, height, quad.top);
  rect.right = Scaled(client.left, width, quad.right);
  rect.bottom = Scaled(client.top, height, quad.bottom);
  return kPlotcoreDone;
}
