// A region as a list of rectangles in y-x bands: sorted by top, then by left; the rectangles of
// a band share their top and bottom and neither overlap nor touch; two neighbouring bands that
// touch have different spans. That form is unique, so equal regions have equal lists.
#pragma once

#include <utility>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

class Region {
 public:
  // A region never holds more rectangles than this; building a larger one fails.
  static constexpr size_t kMaxRects = size_t{1} << 20;
  // Coordinates stay within +-kMaxCoordinate, so that every sum and product of two stays exact.
  static constexpr int kMaxCoordinate = 1 << 27;

  Region() = default;
  explicit Region(const RECT& rect);

  // Union of any rectangles: unordered, overlapping, empty ones skipped. False when the
  // result would be too large or a coordinate is out of range.
  static bool FromRects(const RECT* rects, size_t count, Region& out);
  // a (mode) b, mode being RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY. False when the
  // result would be too large.
  static bool Combine(const Region& a, const Region& b, int mode, Region& out);

  const std::vector<RECT>& Rects() const { return m_rects; }
  // Bounding box; all zero for an empty region.
  const RECT& Box() const { return m_box; }
  bool IsEmpty() const { return m_rects.empty(); }
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Type() const;

  // False (and no change) when a coordinate would leave the range.
  bool Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rect) const;
  bool operator==(const Region& other) const;
  bool operator!=(const Region& other) const { return !(*this == other); }

  // The rectangles of the band that holds row y, as [first, last) indexes into Rects().
  std::pair<size_t, size_t> RowRects(int y) const;

 private:
  void UpdateBox();

  std::vector<RECT> m_rects;
  RECT m_box{0, 0, 0, 0};
};

}  // namespace platform
