#include "Platform/Gdi/Region.h"

#include <algorithm>

#include "Platform/Gdi/WinGdi.h"

namespace platform {
namespace {

struct Span {
  LONG left;
  LONG right;
  bool operator==(const Span&) const = default;
};

bool InRange(LONG v) { return v >= -Region::kMaxCoordinate && v <= Region::kMaxCoordinate; }

// Builds the rectangle list band by band, merging a band into the one above it when they touch
// and have the same spans.
class BandWriter {
 public:
  explicit BandWriter(std::vector<RECT>& out) : m_out(out) { m_out.clear(); }

  bool Add(LONG top, LONG bottom, const std::vector<Span>& spans) {
    if (spans.empty()) return true;
    size_t count = m_out.size() - m_lastBand;
    if (!m_out.empty() && m_out.back().bottom == top && count == spans.size()) {
      bool same = true;
      for (size_t i = 0; i < count && same; ++i) {
        same = m_out[m_lastBand + i].left == spans[i].left && m_out[m_lastBand + i].right == spans[i].right;
      }
      if (same) {
        for (size_t i = m_lastBand; i < m_out.size(); ++i) m_out[i].bottom = bottom;
        return true;
      }
    }
    if (m_out.size() + spans.size() > Region::kMaxRects) return false;
    m_lastBand = m_out.size();
    for (const Span& s : spans) m_out.push_back(RECT{s.left, top, s.right, bottom});
    return true;
  }

 private:
  std::vector<RECT>& m_out;
  size_t m_lastBand = 0;
};

// Walks the bands of a rectangle list from the top.
class BandReader {
 public:
  explicit BandReader(const std::vector<RECT>& rects) : m_rects(rects) { FindEnd(); }

  // The spans covering the rows from y down, given that calls come with increasing y.
  const std::vector<Span>& SpansAt(LONG y) {
    while (m_band < m_rects.size() && m_rects[m_band].bottom <= y) {
      m_band = m_end;
      FindEnd();
    }
    m_spans.clear();
    if (m_band < m_rects.size() && m_rects[m_band].top <= y) {
      for (size_t i = m_band; i < m_end; ++i) m_spans.push_back({m_rects[i].left, m_rects[i].right});
    }
    return m_spans;
  }

 private:
  void FindEnd() {
    m_end = m_band;
    while (m_end < m_rects.size() && m_rects[m_end].top == m_rects[m_band].top) ++m_end;
  }

  const std::vector<RECT>& m_rects;
  size_t m_band = 0;
  size_t m_end = 0;
  std::vector<Span> m_spans;
};

bool Keep(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    default:
      return a;
  }
}

void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode,
                  std::vector<Span>& out) {
  out.clear();
  std::vector<LONG> xs;
  xs.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  size_t pa = 0, pb = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    LONG x0 = xs[i], x1 = xs[i + 1];
    while (pa < a.size() && a[pa].right <= x0) ++pa;
    while (pb < b.size() && b[pb].right <= x0) ++pb;
    bool inA = pa < a.size() && a[pa].left <= x0;
    bool inB = pb < b.size() && b[pb].left <= x0;
    if (!Keep(mode, inA, inB)) continue;
    if (!out.empty() && out.back().right == x0) {
      out.back().right = x1;
    } else {
      out.push_back({x0, x1});
    }
  }
}

void BandEdges(const std::vector<RECT>& rects, std::vector<LONG>& ys) {
  for (size_t i = 0; i < rects.size(); ++i) {
    if (i == 0 || rects[i].top != rects[i - 1].top) ys.insert(ys.end(), {rects[i].top, rects[i].bottom});
  }
}

}  // namespace

Region::Region(const RECT& rect) {
  if (rect.left < rect.right && rect.top < rect.bottom) {
    RECT r{std::clamp<LONG>(rect.left, -kMaxCoordinate, kMaxCoordinate),
           std::clamp<LONG>(rect.top, -kMaxCoordinate, kMaxCoordinate),
           std::clamp<LONG>(rect.right, -kMaxCoordinate, kMaxCoordinate),
           std::clamp<LONG>(rect.bottom, -kMaxCoordinate, kMaxCoordinate)};
    if (r.left < r.right && r.top < r.bottom) m_rects.push_back(r);
  }
  UpdateBox();
}

bool Region::FromRects(const RECT* rects, size_t count, Region& out) {
  std::vector<RECT> input;
  input.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (!InRange(r.left) || !InRange(r.top) || !InRange(r.right) || !InRange(r.bottom)) return false;
    if (r.left < r.right && r.top < r.bottom) input.push_back(r);
  }
  std::sort(input.begin(), input.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::vector<LONG> ys;
  ys.reserve(2 * input.size());
  for (const RECT& r : input) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region result;
  BandWriter writer(result.m_rects);
  std::vector<const RECT*> active;
  std::vector<Span> spans;
  size_t next = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    while (next < input.size() && input[next].top <= y0) active.push_back(&input[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [y0](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    spans.clear();
    for (const RECT* r : active) spans.push_back({r->left, r->right});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    size_t merged = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
      if (merged > 0 && spans[k].left <= spans[merged - 1].right) {
        spans[merged - 1].right = std::max(spans[merged - 1].right, spans[k].right);
      } else {
        spans[merged++] = spans[k];
      }
    }
    spans.resize(merged);
    if (!writer.Add(y0, y1, spans)) return false;
  }
  result.UpdateBox();
  out = std::move(result);
  return true;
}

bool Region::Combine(const Region& a, const Region& b, int mode, Region& out) {
  if (mode == RGN_COPY) {
    out = a;
    return true;
  }
  std::vector<LONG> ys;
  ys.reserve(2 * (a.m_rects.size() + b.m_rects.size()));
  BandEdges(a.m_rects, ys);
  BandEdges(b.m_rects, ys);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region result;
  BandWriter writer(result.m_rects);
  BandReader readA(a.m_rects), readB(b.m_rects);
  std::vector<Span> spans;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    CombineSpans(readA.SpansAt(ys[i]), readB.SpansAt(ys[i]), mode, spans);
    if (!writer.Add(ys[i], ys[i + 1], spans)) return false;
  }
  result.UpdateBox();
  out = std::move(result);
  return true;
}

int Region::Type() const {
  if (m_rects.empty()) return NULLREGION;
  return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Offset(int dx, int dy) {
  if (m_rects.empty()) return true;
  auto fits = [](LONG v, int d) {
    long long moved = static_cast<long long>(v) + d;
    return moved >= -kMaxCoordinate && moved <= kMaxCoordinate;
  };
  if (!fits(m_box.left, dx) || !fits(m_box.right, dx) || !fits(m_box.top, dy) || !fits(m_box.bottom, dy)) {
    return false;
  }
  for (RECT& r : m_rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  UpdateBox();
  return true;
}

std::pair<size_t, size_t> Region::RowRects(int y) const {
  auto byTop = [](const RECT& r, LONG v) { return r.top < v; };
  // First rectangle whose top is above or at y, searching from the band after it.
  auto after = std::upper_bound(m_rects.begin(), m_rects.end(), static_cast<LONG>(y),
                                [](LONG v, const RECT& r) { return v < r.top; });
  if (after == m_rects.begin()) return {0, 0};
  const RECT& last = *(after - 1);
  if (last.bottom <= y) return {0, 0};
  auto first = std::lower_bound(m_rects.begin(), after, last.top, byTop);
  return {static_cast<size_t>(first - m_rects.begin()), static_cast<size_t>(after - m_rects.begin())};
}

bool Region::Contains(int x, int y) const {
  auto [first, last] = RowRects(y);
  auto it = std::upper_bound(m_rects.begin() + first, m_rects.begin() + last, static_cast<LONG>(x),
                             [](LONG v, const RECT& r) { return v < r.left; });
  if (it == m_rects.begin() + first) return false;
  return x < (it - 1)->right;
}

bool Region::Intersects(const RECT& rect) const {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return false;
  if (rect.right <= m_box.left || rect.left >= m_box.right || rect.bottom <= m_box.top || rect.top >= m_box.bottom) {
    return false;
  }
  for (const RECT& r : m_rects) {
    if (r.top >= rect.bottom) break;
    if (r.bottom > rect.top && r.left < rect.right && r.right > rect.left) return true;
  }
  return false;
}

bool Region::operator==(const Region& other) const {
  if (m_rects.size() != other.m_rects.size()) return false;
  for (size_t i = 0; i < m_rects.size(); ++i) {
    const RECT& a = m_rects[i];
    const RECT& b = other.m_rects[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

void Region::UpdateBox() {
  if (m_rects.empty()) {
    m_box = RECT{0, 0, 0, 0};
    return;
  }
  m_box = RECT{m_rects.front().left, m_rects.front().top, m_rects.front().right, m_rects.back().bottom};
  for (const RECT& r : m_rects) {
    m_box.left = std::min(m_box.left, r.left);
    m_box.right = std::max(m_box.right, r.right);
  }
}

}  // namespace platform
