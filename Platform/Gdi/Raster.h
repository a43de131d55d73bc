// The raster core: raster operations, painting spans and rectangles through a clip region,
// realising brushes for a surface, converting pixel values between surfaces and filling
// polygons. Internal to the library.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Gdi/DeviceContext.h"

namespace platform::gdi {

// Binary raster operation (R2_xxx) and ternary one (the index byte of a ROP code), on every
// bit of the values at once.
DWORD Rop2(int rop2, DWORD pen, DWORD dest);
DWORD Rop3(BYTE rop, DWORD pattern, DWORD source, DWORD dest);
inline BYTE RopIndex(DWORD rop) { return static_cast<BYTE>(rop >> 16); }
inline bool RopUsesSource(BYTE r) { return ((r >> 2) & 0x33) != (r & 0x33); }
inline bool RopUsesPattern(BYTE r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
inline bool RopUsesDest(BYTE r) { return ((r >> 1) & 0x55) != (r & 0x55); }

// A pixel value of 1, 2 or 4 bytes repeated across 64 bits, for bitwise operations on eight
// bytes of a row at a time.
inline uint64_t Repeat64(DWORD value, size_t bytes) {
  const uint64_t one = ~uint64_t{0} / ((uint64_t{1} << (8 * bytes)) - 1);
  return (uint64_t{value} & ((uint64_t{1} << (8 * bytes)) - 1)) * one;
}

// What a span is painted with, in the destination's values.
struct Paint {
  DWORD solid = 0;
  const DWORD* pattern = nullptr;  // width * height values, row by row; null for solid
  const BYTE* skip = nullptr;      // pattern pixels left alone; may be null
  int width = 0;
  int height = 0;
  int orgX = 0;  // surface position of the pattern's (0,0)
  int orgY = 0;
  int rop2 = R2_COPYPEN;

  DWORD At(int x, int y) const;
  bool Skips(int x, int y) const;
};

// value = (value & keep) ^ flip over [x0, x1) of row y, on a surface of 8 bits or more per pixel:
// what every operation comes to when neither a source nor a pattern varies along the row.
void AndXorSpan(Surface& surface, int y, int x0, int x1, DWORD keep, DWORD flip);
// Paints [x0, x1) of row y, unclipped.
void FillSpan(Surface& surface, int y, int x0, int x1, const Paint& paint);
void FillClippedSpan(Surface& surface, const Region& clip, int y, int x0, int x1, const Paint& paint);
void FillClippedRect(Surface& surface, const Region& clip, RECT rect, const Paint& paint);

// How a device context turns mono into colour and back: a mono source shows its 0 and 1 in two
// colours (the destination DC's text and background colours); a colour source on a mono
// destination gives 1 where it has its DC's background colour and 0 elsewhere.
struct MonoRules {
  COLORREF zero;
  COLORREF one;
  COLORREF sourceBackground;
};

// Turns raw values of one surface into raw values of another: through the mono rules of the
// DCs when given, else by plain colour matching (device-independent bitmap transfers).
class ValueConverter {
 public:
  ValueConverter(const Surface& source, const Surface& dest, const MonoRules* rules);
  DWORD operator()(DWORD value) const;
  void Convert(DWORD* values, int count) const;
  // Every value stays as it is (same format and, for indexed ones, the same colour table).
  bool IsIdentity() const { return m_identity; }

 private:
  enum class Kind { Identity, Table, ToMono, Direct, ToIndexed } m_kind;
  const Surface& m_source;
  const Surface& m_dest;
  std::vector<DWORD> m_table;
  DWORD m_background = 0;
  bool m_identity = false;
  mutable std::vector<DWORD> m_cacheKeys;
  mutable std::vector<DWORD> m_cacheValues;
};

// A DC's brush (or any brush) realised for its surface; keeps the storage the paint points at.
class BrushPaint {
 public:
  // honourBackgroundMode: in TRANSPARENT mode the gaps of a hatch are left alone.
  BrushPaint(DeviceContext& dc, const Brush* brush, int rop2, bool honourBackgroundMode);
  bool IsNull() const { return m_null; }
  const Paint& paint() const { return m_paint; }

 private:
  bool m_null = false;
  Paint m_paint;
  std::vector<DWORD> m_values;
  std::vector<BYTE> m_skip;
};

// Spans collected per row, merged, then painted once: parts of a figure that overlap are
// painted once (which matters for XOR pens). Rows and columns outside `bounds` are dropped.
class SpanSet {
 public:
  explicit SpanSet(const RECT& bounds);
  const RECT& Bounds() const { return m_bounds; }
  void Add(int y, long long x0, long long x1);
  void Paint(Surface& surface, const Region& clip, const gdi::Paint& paint);

 private:
  void Merge();
  RECT m_bounds;
  std::vector<std::vector<std::pair<int, int>>> m_rows;
  bool m_merged = false;
};

// Tests pixels against a clip region, quickly when it is one rectangle.
class ClipTester {
 public:
  explicit ClipTester(const Region& region)
      : m_region(region), m_simple(region.Type() == SIMPLEREGION), m_box(region.Box()) {}
  bool operator()(long long x, long long y) const {
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom) return false;
    return m_simple || m_region.Contains(static_cast<int>(x), static_cast<int>(y));
  }
  const RECT& Box() const { return m_box; }
  bool Simple() const { return m_simple; }

 private:
  const Region& m_region;
  bool m_simple;
  RECT m_box;
};

struct DPoint {
  double x;
  double y;
};

// Adds the pixels whose centres (x + 0.5, y + 0.5) lie inside the polygon given in pixel-edge
// coordinates: left and top edges inside, right and bottom ones outside. Several contours
// form one polygon.
void AddPolygon(SpanSet& spans, const std::vector<std::vector<DPoint>>& contours, bool winding);
// Adds the pixels whose centres lie inside a disc (pixel-edge coordinates).
void AddDisc(SpanSet& spans, DPoint centre, double radius);

}  // namespace platform::gdi
