#include "Platform/Window/RectList.h"

#include <algorithm>

namespace platform::wm {

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IntersectRects(const RECT& a, const RECT& b, RECT& out) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  if (IsEmptyRect(out)) {
    out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

bool RectContains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT OffsetRectBy(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

namespace {

// Appends the parts of `a` outside `cut`: bands above and below, then the sides between them.
void AppendDifference(const RECT& a, const RECT& cut, std::vector<RECT>& out) {
  RECT overlap;
  if (!IntersectRects(a, cut, overlap)) {
    out.push_back(a);
    return;
  }
  if (a.top < overlap.top) out.push_back(RECT{a.left, a.top, a.right, overlap.top});
  if (overlap.bottom < a.bottom) out.push_back(RECT{a.left, overlap.bottom, a.right, a.bottom});
  if (a.left < overlap.left) out.push_back(RECT{a.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < a.right) out.push_back(RECT{overlap.right, overlap.top, a.right, overlap.bottom});
}

}  // namespace

RECT RectList::Bounds() const {
  if (m_rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = m_rects.front();
  for (const RECT& r : m_rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

void RectList::Add(const RECT& r) {
  if (IsEmptyRect(r)) return;
  std::vector<RECT> parts{r};
  for (const RECT& existing : m_rects) {
    std::vector<RECT> next;
    for (const RECT& p : parts) AppendDifference(p, existing, next);
    parts.swap(next);
    if (parts.empty()) return;
  }
  m_rects.insert(m_rects.end(), parts.begin(), parts.end());
  if (m_rects.size() > kMaxRects) m_rects = {Bounds()};
}

void RectList::Subtract(const RECT& r) {
  if (IsEmptyRect(r) || m_rects.empty()) return;
  std::vector<RECT> next;
  for (const RECT& existing : m_rects) AppendDifference(existing, r, next);
  m_rects.swap(next);
  if (m_rects.size() > kMaxRects) m_rects = {Bounds()};
}

void RectList::Intersect(const RECT& r) {
  std::vector<RECT> next;
  for (const RECT& existing : m_rects) {
    RECT overlap;
    if (IntersectRects(existing, r, overlap)) next.push_back(overlap);
  }
  m_rects.swap(next);
}

void RectList::IntersectWith(const RectList& other) {
  std::vector<RECT> next;
  for (const RECT& a : m_rects) {
    for (const RECT& b : other.m_rects) {
      RECT overlap;
      if (IntersectRects(a, b, overlap)) next.push_back(overlap);
    }
  }
  m_rects.swap(next);
  if (m_rects.size() > kMaxRects) m_rects = {Bounds()};
}

void RectList::Offset(LONG dx, LONG dy) {
  for (RECT& r : m_rects) r = OffsetRectBy(r, dx, dy);
}

}  // namespace platform::wm
