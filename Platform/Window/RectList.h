// A set of pixels kept as disjoint rectangles: update regions and visible regions of windows.
// Regions of a window are a handful of rectangles, so plain lists beat anything cleverer; a list
// that grows past kMaxRects collapses to its bounding box, which only ever paints more.
#pragma once

#include <vector>

#include "Platform/Kernel/WinTypes.h"

namespace platform::wm {

bool IsEmptyRect(const RECT& r);
bool IntersectRects(const RECT& a, const RECT& b, RECT& out);
bool RectContains(const RECT& r, POINT p);
RECT OffsetRectBy(const RECT& r, LONG dx, LONG dy);

class RectList {
 public:
  static constexpr size_t kMaxRects = 256;

  RectList() = default;
  explicit RectList(const RECT& r) { Add(r); }

  bool Empty() const { return m_rects.empty(); }
  const std::vector<RECT>& Rects() const { return m_rects; }
  RECT Bounds() const;
  void Clear() { m_rects.clear(); }

  void Add(const RECT& r);
  void Subtract(const RECT& r);
  void Intersect(const RECT& r);
  void IntersectWith(const RectList& other);
  void Offset(LONG dx, LONG dy);

 private:
  std::vector<RECT> m_rects;
};

}  // namespace platform::wm
