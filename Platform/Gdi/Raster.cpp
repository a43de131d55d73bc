#include "Platform/Gdi/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gdi {
namespace {

bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 0;
    case HS_VERTICAL:
      return x == 0;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x + y == 7;
    case HS_CROSS:
      return x == 0 || y == 0;
    default:
      return x == y || x + y == 7;
  }
}

int Modulo(long long value, int divisor) {
  long long m = value % divisor;
  return static_cast<int>(m < 0 ? m + divisor : m);
}

// n pixels of 2 or 4 bytes set to one value, from a block of the repeated value: the row is
// only written, never read (a screen's memory may be slow to read).
template <typename T>
void FillRun(BYTE* p, size_t n, DWORD value) {
  const uint64_t word = Repeat64(value, sizeof(T));
  const size_t bytes = n * sizeof(T);
  if (word == Repeat64(value & 0xFF, 1)) {
    std::memset(p, static_cast<int>(value & 0xFF), bytes);  // black, white: one byte repeated
    return;
  }
  // The words go from a block of them, a block at a time: a copy per eight bytes costs a call
  // each where the copies are not inlined (sanitized builds).
  constexpr size_t kBlock = 256;
  uint64_t block[kBlock / 8];
  const size_t words = (std::min(bytes, kBlock) + 7) / 8;
  for (size_t k = 0; k < words; ++k) block[k] = word;
  size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock) std::memcpy(p + i, block, kBlock);
  // A block starts on a whole pixel and the rest is whole pixels.
  std::memcpy(p + i, block, bytes - i);
}

// The same for 24 bits: three words hold eight pixels.
void FillRun24(BYTE* p, size_t n, DWORD value) {
  BYTE pattern[24];
  for (int k = 0; k < 8; ++k) {
    pattern[3 * k] = static_cast<BYTE>(value);
    pattern[3 * k + 1] = static_cast<BYTE>(value >> 8);
    pattern[3 * k + 2] = static_cast<BYTE>(value >> 16);
  }
  const size_t bytes = n * 3;
  size_t i = 0;
  for (; i + 24 <= bytes; i += 24) std::memcpy(p + i, pattern, 24);
  std::memcpy(p + i, pattern, bytes - i);
}

void FillSolidCopy(Surface& s, int y, int x0, int x1, DWORD value) {
  BYTE* row = s.Row(y);
  size_t n = static_cast<size_t>(x1 - x0);
  switch (s.Bpp()) {
    case 8:
      std::memset(row + x0, static_cast<int>(value), n);
      return;
    case 16:
      FillRun<uint16_t>(row + 2 * x0, n, value);
      return;
    case 24:
      FillRun24(row + 3 * x0, n, value);
      return;
    case 32:
      FillRun<uint32_t>(row + 4 * x0, n, value);
      return;
    default:
      for (int x = x0; x < x1; ++x) s.SetValue(x, y, value);
      return;
  }
}

// value = (value & keep) ^ flip over n pixels of 8, 16 or 32 bits. The operation works on each
// bit alone, so eight bytes go at a time with keep and flip repeated across them.
template <typename T>
void AndXorRun(BYTE* p, int n, DWORD keep, DWORD flip) {
  const uint64_t k8 = Repeat64(keep, sizeof(T)), f8 = Repeat64(flip, sizeof(T));
  const size_t bytes = static_cast<size_t>(n) * sizeof(T);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    v = (v & k8) ^ f8;
    std::memcpy(p + i, &v, 8);
  }
  const auto k = static_cast<T>(keep), f = static_cast<T>(flip);
  for (; i < bytes; i += sizeof(T)) {
    T v;
    std::memcpy(&v, p + i, sizeof(T));
    v = static_cast<T>((v & k) ^ f);
    std::memcpy(p + i, &v, sizeof(T));
  }
}

void AndXorSpanIn(Surface& s, int y, int x0, int x1, DWORD keep, DWORD flip) {
  if (keep == 0) {
    // The result does not depend on the destination (black, white, a plain pattern colour).
    FillSolidCopy(s, y, x0, x1, flip);
    return;
  }
  BYTE* row = s.Row(y);
  int n = x1 - x0;
  switch (s.Bpp()) {
    case 8:
      AndXorRun<uint8_t>(row + x0, n, keep, flip);
      return;
    case 16:
      AndXorRun<uint16_t>(row + 2 * x0, n, keep, flip);
      return;
    case 32:
      AndXorRun<uint32_t>(row + 4 * x0, n, keep, flip);
      return;
    default: {
      // 24 bits: the same per byte, three keep and flip bytes in turn.
      BYTE* p = row + 3 * x0;
      const BYTE k[3] = {static_cast<BYTE>(keep), static_cast<BYTE>(keep >> 8), static_cast<BYTE>(keep >> 16)};
      const BYTE f[3] = {static_cast<BYTE>(flip), static_cast<BYTE>(flip >> 8), static_cast<BYTE>(flip >> 16)};
      for (int i = 0; i < n; ++i, p += 3) {
        p[0] = static_cast<BYTE>((p[0] & k[0]) ^ f[0]);
        p[1] = static_cast<BYTE>((p[1] & k[1]) ^ f[1]);
        p[2] = static_cast<BYTE>((p[2] & k[2]) ^ f[2]);
      }
      return;
    }
  }
}

// A brush pattern copied along a row, starting at pattern column px.
template <typename T>
void PatternCopySpan(BYTE* p, int n, const DWORD* pattern, int width, int px, DWORD mask) {
  for (int i = 0; i < n; ++i) {
    auto v = static_cast<T>(pattern[px] & mask);
    std::memcpy(p + i * sizeof(T), &v, sizeof(T));
    if (++px == width) px = 0;
  }
}

}  // namespace

void AndXorSpan(Surface& s, int y, int x0, int x1, DWORD keep, DWORD flip) {
  if (x0 < x1) AndXorSpanIn(s, y, x0, x1, keep, flip);
}

DWORD Rop2(int rop2, DWORD p, DWORD d) {
  unsigned index = static_cast<unsigned>(rop2 - 1) & 15;
  DWORD result = 0;
  if (index & 1) result |= ~p & ~d;
  if (index & 2) result |= ~p & d;
  if (index & 4) result |= p & ~d;
  if (index & 8) result |= p & d;
  return result;
}

DWORD Rop3(BYTE rop, DWORD p, DWORD s, DWORD d) {
  switch (rop) {  // the common ones directly
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    case 0x66:
      return s ^ d;
    case 0x5A:
      return p ^ d;
    case 0x55:
      return ~d;
    case 0x00:
      return 0;
    case 0xFF:
      return ~DWORD{0};
    default:
      break;
  }
  DWORD result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(rop & (1 << i))) continue;
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result;
}

DWORD Paint::At(int x, int y) const {
  if (!pattern) return solid;
  return pattern[Modulo(static_cast<long long>(y) - orgY, height) * width +
                 Modulo(static_cast<long long>(x) - orgX, width)];
}

bool Paint::Skips(int x, int y) const {
  if (!skip) return false;
  return skip[Modulo(static_cast<long long>(y) - orgY, height) * width +
              Modulo(static_cast<long long>(x) - orgX, width)] != 0;
}

void FillSpan(Surface& s, int y, int x0, int x1, const Paint& paint) {
  if (x0 >= x1) return;
  if (!paint.pattern && paint.rop2 == R2_COPYPEN) {
    FillSolidCopy(s, y, x0, x1, paint.solid & s.ValueMask());
    return;
  }
  DWORD mask = s.ValueMask();
  if (!paint.pattern) {
    if (paint.rop2 == R2_NOP) return;
    if (s.Bpp() >= 8) {
      // With a solid pen every binary operation is an AND then an XOR on the pixel's bits.
      DWORD zero = Rop2(paint.rop2, paint.solid, 0), one = Rop2(paint.rop2, paint.solid, ~DWORD{0});
      AndXorSpanIn(s, y, x0, x1, (zero ^ one) & mask, zero & mask);
      return;
    }
    for (int x = x0; x < x1; ++x) s.SetValue(x, y, Rop2(paint.rop2, paint.solid, s.Value(x, y)) & mask);
    return;
  }
  int py = Modulo(static_cast<long long>(y) - paint.orgY, paint.height);
  const DWORD* row = paint.pattern + py * paint.width;
  const BYTE* skipRow = paint.skip ? paint.skip + py * paint.width : nullptr;
  int px = Modulo(static_cast<long long>(x0) - paint.orgX, paint.width);
  if (!skipRow && paint.rop2 == R2_COPYPEN && (s.Bpp() == 16 || s.Bpp() == 32)) {
    if (s.Bpp() == 16) {
      PatternCopySpan<uint16_t>(s.Row(y) + 2 * x0, x1 - x0, row, paint.width, px, mask);
    } else {
      PatternCopySpan<uint32_t>(s.Row(y) + 4 * x0, x1 - x0, row, paint.width, px, mask);
    }
    return;
  }
  for (int x = x0; x < x1; ++x) {
    if (!skipRow || !skipRow[px]) {
      DWORD value = paint.rop2 == R2_COPYPEN ? row[px] : Rop2(paint.rop2, row[px], s.Value(x, y));
      s.SetValue(x, y, value & mask);
    }
    if (++px == paint.width) px = 0;
  }
}

void FillClippedSpan(Surface& s, const Region& clip, int y, int x0, int x1, const Paint& paint) {
  if (x0 >= x1) return;
  auto [first, last] = clip.RowRects(y);
  const auto& rects = clip.Rects();
  for (size_t i = first; i < last; ++i) {
    if (rects[i].left >= x1) break;
    int a = std::max<int>(x0, rects[i].left);
    int b = std::min<int>(x1, rects[i].right);
    if (a < b) FillSpan(s, y, a, b, paint);
  }
}

void FillClippedRect(Surface& s, const Region& clip, RECT rect, const Paint& paint) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  for (const RECT& r : clip.Rects()) {
    if (r.bottom <= rect.top) continue;
    if (r.top >= rect.bottom) break;
    int left = std::max(r.left, rect.left), right = std::min(r.right, rect.right);
    if (left >= right) continue;
    int top = std::max(r.top, rect.top), bottom = std::min(r.bottom, rect.bottom);
    for (int y = top; y < bottom; ++y) FillSpan(s, y, left, right, paint);
  }
}

// ---------------------------------------------------------------------------------------------

ValueConverter::ValueConverter(const Surface& source, const Surface& dest, const MonoRules* rules)
    : m_source(source), m_dest(dest) {
  bool destMono = dest.Format() == PixelFormat::Mono1 && rules;
  bool sourceMono = source.Format() == PixelFormat::Mono1 && rules;
  bool bothMono = sourceMono && dest.Format() == PixelFormat::Mono1;
  if (rules) m_background = source.ValueOf(rules->sourceBackground);
  if (source.Format() == dest.Format() && !IsIndexed(source.Format())) {
    m_kind = Kind::Identity;
  } else if (IsIndexed(source.Format())) {
    m_kind = Kind::Table;
    size_t count = size_t{1} << source.Bpp();
    m_table.resize(count);
    bool sameTable = source.Format() == dest.Format() &&
                     std::memcmp(source.Colors(), dest.Colors(), count * sizeof(RGBQUAD)) == 0;
    for (size_t i = 0; i < count; ++i) {
      auto index = static_cast<DWORD>(i);
      if (bothMono) {
        m_table[i] = index;
      } else if (sourceMono) {
        m_table[i] = dest.ValueOf(index ? rules->one : rules->zero);
      } else if (destMono) {
        m_table[i] = index == m_background ? 1 : 0;
      } else if (sameTable) {
        m_table[i] = index;
      } else {
        m_table[i] = dest.ValueOf(source.ColorOf(index));
      }
    }
  } else if (destMono) {
    m_kind = Kind::ToMono;
  } else if (IsIndexed(dest.Format())) {
    m_kind = Kind::ToIndexed;
    m_cacheKeys.assign(4096, 0xFFFFFFFF);
    m_cacheValues.assign(4096, 0);
  } else {
    m_kind = Kind::Direct;
  }
  m_identity = m_kind == Kind::Identity;
  if (m_kind == Kind::Table && source.Format() == dest.Format()) {
    m_identity = true;
    for (size_t i = 0; i < m_table.size() && m_identity; ++i) m_identity = m_table[i] == i;
  }
}

DWORD ValueConverter::operator()(DWORD value) const {
  switch (m_kind) {
    case Kind::Identity:
      return value;
    case Kind::Table:
      return value < m_table.size() ? m_table[value] : 0;
    case Kind::ToMono:
      return value == m_background ? 1 : 0;
    case Kind::Direct:
      return m_dest.ValueOf(m_source.ColorOf(value));
    case Kind::ToIndexed: {
      size_t slot = (value * 2654435761u) >> 20;
      if (m_cacheKeys[slot] != value) {
        m_cacheKeys[slot] = value;
        m_cacheValues[slot] = m_dest.ValueOf(m_source.ColorOf(value));
      }
      return m_cacheValues[slot];
    }
  }
  return 0;
}

void ValueConverter::Convert(DWORD* values, int count) const {
  switch (m_kind) {
    case Kind::Identity:
      return;
    case Kind::Table: {
      const DWORD* table = m_table.data();
      const size_t size = m_table.size();
      for (int i = 0; i < count; ++i) values[i] = values[i] < size ? table[values[i]] : 0;
      return;
    }
    case Kind::ToMono:
      for (int i = 0; i < count; ++i) values[i] = values[i] == m_background ? 1 : 0;
      return;
    default:
      for (int i = 0; i < count; ++i) values[i] = (*this)(values[i]);
      return;
  }
}

// ---------------------------------------------------------------------------------------------

BrushPaint::BrushPaint(DeviceContext& dc, const Brush* brush, int rop2, bool honourBackgroundMode) {
  m_paint.rop2 = rop2;
  m_paint.orgX = dc.origin.x + dc.state.brushOrg.x;
  m_paint.orgY = dc.origin.y + dc.state.brushOrg.y;
  if (!brush || brush->style == BS_NULL) {
    m_null = true;
    return;
  }
  Surface& s = *dc.surface;
  if (brush->style == BS_HATCHED) {
    DWORD fore = dc.ValueOf(brush->Color());
    DWORD back = dc.ValueOf(dc.state.bkColor);
    bool transparent = honourBackgroundMode && dc.state.bkMode == TRANSPARENT;
    m_values.resize(64);
    if (transparent) m_skip.resize(64);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        bool on = HatchBit(brush->hatch, x, y);
        m_values[y * 8 + x] = on ? fore : back;
        if (transparent) m_skip[y * 8 + x] = on ? 0 : 1;
      }
    }
    m_paint.width = m_paint.height = 8;
  } else if (brush->style == BS_PATTERN && brush->pattern) {
    const Surface& p = *brush->pattern;
    // A pattern larger than this repeats its top-left part; brushes are small in practice.
    int w = std::min(p.Width(), 1024), h = std::min(p.Height(), 1024);
    MonoRules rules{dc.Resolve(dc.state.textColor), dc.Resolve(dc.state.bkColor), dc.Resolve(dc.state.bkColor)};
    ValueConverter convert(p, s, &rules);
    m_values.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m_values[static_cast<size_t>(y) * w + x] = convert(p.Value(x, y));
    m_paint.width = w;
    m_paint.height = h;
  } else {
    m_paint.solid = dc.ValueOf(brush->Color());
    return;
  }
  m_paint.pattern = m_values.data();
  m_paint.skip = m_skip.empty() ? nullptr : m_skip.data();
}

// ---------------------------------------------------------------------------------------------

SpanSet::SpanSet(const RECT& bounds) : m_bounds(bounds) {
  if (m_bounds.bottom < m_bounds.top) m_bounds.bottom = m_bounds.top;
  m_rows.resize(static_cast<size_t>(m_bounds.bottom - m_bounds.top));
}

void SpanSet::Add(int y, long long x0, long long x1) {
  if (y < m_bounds.top || y >= m_bounds.bottom) return;
  x0 = std::max<long long>(x0, m_bounds.left);
  x1 = std::min<long long>(x1, m_bounds.right);
  if (x0 >= x1) return;
  m_rows[static_cast<size_t>(y - m_bounds.top)].emplace_back(static_cast<int>(x0), static_cast<int>(x1));
  m_merged = false;
}

void SpanSet::Merge() {
  if (m_merged) return;
  for (auto& row : m_rows) {
    if (row.size() < 2) continue;
    std::sort(row.begin(), row.end());
    size_t n = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      if (n > 0 && row[i].first <= row[n - 1].second) {
        row[n - 1].second = std::max(row[n - 1].second, row[i].second);
      } else {
        row[n++] = row[i];
      }
    }
    row.resize(n);
  }
  m_merged = true;
}

void SpanSet::Paint(Surface& surface, const Region& clip, const gdi::Paint& paint) {
  Merge();
  for (size_t i = 0; i < m_rows.size(); ++i) {
    int y = m_bounds.top + static_cast<int>(i);
    for (const auto& [x0, x1] : m_rows[i]) FillClippedSpan(surface, clip, y, x0, x1, paint);
  }
}

void AddPolygon(SpanSet& spans, const std::vector<std::vector<DPoint>>& contours, bool winding) {
  struct Edge {
    double x0, y0, x1, y1;
    int direction;
  };
  std::vector<Edge> edges;
  for (const auto& contour : contours) {
    size_t n = contour.size();
    for (size_t i = 0; i < n && n > 1; ++i) {
      DPoint a = contour[i], b = contour[(i + 1) % n];
      if (a.y == b.y || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
        continue;
      }
      if (a.y < b.y) {
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      } else {
        edges.push_back({b.x, b.y, a.x, a.y, -1});
      }
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  double top = edges.front().y0, bottom = top;
  for (const Edge& e : edges) bottom = std::max(bottom, e.y1);
  const RECT& bounds = spans.Bounds();
  // Rows whose centre y + 0.5 lies in [top, bottom).
  long long first = std::max<long long>(bounds.top, static_cast<long long>(std::ceil(top - 0.5)));
  long long last = std::min<long long>(bounds.bottom, static_cast<long long>(std::ceil(bottom - 0.5)));
  std::vector<const Edge*> active;
  std::vector<std::pair<long long, int>> crossings;
  size_t next = 0;
  for (long long y = first; y < last; ++y) {
    double yc = static_cast<double>(y) + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active) {
      double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      double boundary = std::ceil(x - 0.5);
      boundary = std::clamp(boundary, -4.0 * kCoordinateLimit, 4.0 * kCoordinateLimit);
      crossings.emplace_back(static_cast<long long>(boundary), e->direction);
    }
    std::sort(crossings.begin(), crossings.end());
    int wind = 0;
    long long start = 0;
    for (const auto& [x, direction] : crossings) {
      bool inside = winding ? wind != 0 : (wind & 1) != 0;
      wind += winding ? direction : 1;
      bool nowInside = winding ? wind != 0 : (wind & 1) != 0;
      if (!inside && nowInside) start = x;
      if (inside && !nowInside) spans.Add(static_cast<int>(y), start, x);
    }
  }
}

void AddDisc(SpanSet& spans, DPoint centre, double radius) {
  if (radius <= 0 || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
  const RECT& bounds = spans.Bounds();
  long long first = std::max<long long>(bounds.top, static_cast<long long>(std::floor(centre.y - radius - 1)));
  long long last = std::min<long long>(bounds.bottom, static_cast<long long>(std::ceil(centre.y + radius + 1)));
  for (long long y = first; y < last; ++y) {
    double dy = static_cast<double>(y) + 0.5 - centre.y;
    double squared = radius * radius - dy * dy;
    if (squared < 0) continue;
    double half = std::sqrt(squared);
    auto x0 = static_cast<long long>(std::ceil(centre.x - half - 0.5));
    // Centres exactly on the right edge are in, as on the left.
    auto x1 = static_cast<long long>(std::floor(centre.x + half - 0.5)) + 1;
    spans.Add(static_cast<int>(y), x0, x1);
  }
}

}  // namespace platform::gdi
