// Lines, polygons, rectangles, rounded rectangles, ellipses and rectangle fills.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/Gdi/Raster.h"
#include "Platform/Gdi/WinRect.h"
#include "Platform/Kernel/WinError.h"

namespace platform::gdi {
namespace {

// Dash patterns of styled one-pixel pens, in pixels: on, off, on, off ...
struct DashPattern {
  int count;
  int lengths[6];
};
const DashPattern kDash{2, {18, 6}};
const DashPattern kDot{2, {3, 3}};
const DashPattern kDashDot{4, {9, 6, 3, 6}};
const DashPattern kDashDotDot{6, {9, 3, 3, 3, 3, 3}};

// A pen value under a binary raster operation: value = (value & keep) ^ flip.
struct PixelOp {
  DWORD keep;
  DWORD flip;

  PixelOp() = default;
  PixelOp(int rop2, DWORD pen, DWORD mask) {
    DWORD zero = Rop2(rop2, pen, 0), one = Rop2(rop2, pen, ~DWORD{0});
    keep = (zero ^ one) & mask;
    flip = zero & mask;
  }
};

// A one-pixel pen realised for a surface.
struct CosmeticPen {
  bool opaqueGaps = false;
  bool on[30] = {};  // per step of the pattern
  int period = 1;
  PixelOp drawn, gap;  // the pen's colour and, in opaque mode, the gaps' background

  CosmeticPen(DeviceContext& dc, const Pen& pen)
      : drawn(dc.state.rop2, dc.ValueOf(pen.logical.lopnColor), dc.surface->ValueMask()),
        gap(dc.state.rop2, dc.ValueOf(dc.state.bkColor), dc.surface->ValueMask()) {
    opaqueGaps = dc.state.bkMode == OPAQUE;
    const DashPattern* pattern = nullptr;
    switch (pen.Style()) {
      case PS_DASH:
        pattern = &kDash;
        break;
      case PS_DOT:
        pattern = &kDot;
        break;
      case PS_DASHDOT:
        pattern = &kDashDot;
        break;
      case PS_DASHDOTDOT:
        pattern = &kDashDotDot;
        break;
      default:
        break;
    }
    if (!pattern) {
      on[0] = true;
      return;
    }
    period = 0;
    for (int i = 0; i < pattern->count; ++i) {
      for (int k = 0; k < pattern->lengths[i]; ++k) on[period++] = (i % 2) == 0;
    }
  }
};

// One pixel of a row; formats under 8 bits go through the surface.
void PutPixel(Surface& s, BYTE* row, int bpp, long long x, long long y, const PixelOp& op) {
  int ix = static_cast<int>(x);
  switch (bpp) {
    case 8:
      row[ix] = static_cast<BYTE>((row[ix] & op.keep) ^ op.flip);
      return;
    case 16: {
      uint16_t v = 0;
      // A plain pen writes without reading: a read per row of a steep line misses the cache.
      if (op.keep) std::memcpy(&v, row + 2 * ix, 2);
      v = static_cast<uint16_t>((v & op.keep) ^ op.flip);
      std::memcpy(row + 2 * ix, &v, 2);
      return;
    }
    case 32: {
      uint32_t v = 0;
      if (op.keep) std::memcpy(&v, row + 4 * ix, 4);
      v = (v & op.keep) ^ op.flip;
      std::memcpy(row + 4 * ix, &v, 4);
      return;
    }
    default: {
      int iy = static_cast<int>(y);
      s.SetValue(ix, iy, (s.Value(ix, iy) & op.keep) ^ op.flip);
      return;
    }
  }
}

// A one-pixel line from a to b in surface coordinates, b excluded. Along the major axis each
// step lights one pixel; the minor coordinate is the exact one rounded, halves toward the start.
void CosmeticLine(DeviceContext& dc, const ClipTester& clip, POINT a, POINT b, const CosmeticPen& pen) {
  long long dx = static_cast<long long>(b.x) - a.x, dy = static_cast<long long>(b.y) - a.y;
  long long adx = std::llabs(dx), ady = std::llabs(dy);
  long long major = std::max(adx, ady);
  if (major == 0) return;
  bool xMajor = adx >= ady;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  long long minor = xMajor ? ady : adx;
  // Only the steps whose major coordinate lies in the clip box are walked.
  const RECT& box = clip.Box();
  long long start = xMajor ? a.x : a.y;
  int step = xMajor ? sx : sy;
  long long low = xMajor ? box.left : box.top, high = xMajor ? box.right : box.bottom;
  long long first = 0, last = major;
  if (step > 0) {
    first = std::max(first, low - start);
    last = std::min(last, high - start);
  } else {
    first = std::max(first, start - high + 1);
    last = std::min(last, start - low + 1);
  }
  Surface& s = *dc.surface;
  BYTE* const top = s.Row(0);
  const ptrdiff_t pitch = s.Pitch();
  const int bpp = s.Bpp();
  // The minor offset (2 i minor + major - 1) / (2 major), stepped without a division.
  const long long twoMajor = 2 * major, twoMinor = 2 * minor;
  long long numerator = 2 * first * minor + major - 1;
  long long offset = numerator / twoMajor, rest = numerator % twoMajor;
  int phase = first < last ? static_cast<int>((dc.styleStep + first) % pen.period) : 0;
  for (long long i = first; i < last; ++i) {
    long long x = xMajor ? a.x + i * sx : a.x + offset * sx;
    long long y = xMajor ? a.y + offset * sy : a.y + i * sy;
    bool on = pen.on[phase];
    if ((on || pen.opaqueGaps) && clip(x, y)) PutPixel(s, top + y * pitch, bpp, x, y, on ? pen.drawn : pen.gap);
    rest += twoMinor;
    if (rest >= twoMajor) {
      rest -= twoMajor;
      ++offset;
    }
    if (++phase == pen.period) phase = 0;
  }
  dc.styleStep = static_cast<int>((dc.styleStep + major) % pen.period);
}

DPoint EdgePoint(POINT p) { return DPoint{p.x + 0.5, p.y + 0.5}; }

// A wide pen's stroke along a path: each segment as a band of the pen's width, with round
// joins and caps.
void AddStroke(SpanSet& spans, const std::vector<POINT>& points, bool closed, int width) {
  double half = width / 2.0;
  size_t n = points.size();
  for (size_t i = 0; i < n; ++i) AddDisc(spans, EdgePoint(points[i]), half);
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments && n > 1; ++i) {
    DPoint a = EdgePoint(points[i]), b = EdgePoint(points[(i + 1) % n]);
    double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length == 0) continue;
    double nx = -dy / length * half, ny = dx / length * half;
    AddPolygon(spans, {{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}},
               true);
  }
}

RECT SpanBounds(DeviceContext& dc) { return dc.Clip().Box(); }

Paint PenPaint(DeviceContext& dc) {
  Paint paint;
  paint.solid = dc.ValueOf(dc.state.pen->logical.lopnColor);
  paint.rop2 = dc.state.rop2;
  return paint;
}

void PaintWithPen(DeviceContext& dc, SpanSet& spans) { spans.Paint(*dc.surface, dc.Clip(), PenPaint(dc)); }

// Draws a path with the DC's pen: one-pixel pens segment by segment (each end excluded, the
// dash pattern running on), wide pens as one stroke.
void StrokePath(DeviceContext& dc, const std::vector<POINT>& points, bool closed) {
  const Pen& pen = *dc.state.pen;
  if (pen.Style() == PS_NULL || points.size() < 2) return;
  if (pen.Width() <= 1) {
    CosmeticPen cosmetic(dc, pen);
    ClipTester clip(dc.Clip());
    for (size_t i = 0; i + 1 < points.size(); ++i) CosmeticLine(dc, clip, points[i], points[i + 1], cosmetic);
    if (closed) CosmeticLine(dc, clip, points.back(), points.front(), cosmetic);
    return;
  }
  SpanSet spans(SpanBounds(dc));
  AddStroke(spans, points, closed, pen.Width());
  PaintWithPen(dc, spans);
}

// ---------------------------------------------------------------------------------------------
// Rectangles, rounded rectangles and ellipses share one description: a box (right and bottom
// excluded) whose corners are quarters of an ellipse of ew x eh pixels (the whole box for an
// ellipse, none for a rectangle). A pixel is in the figure when its centre lies in it.

struct RoundBox {
  long long left, top, right, bottom;
  long long ew, eh;
};

long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

long long ISqrt(__int128 value) {
  if (value <= 0) return 0;
  auto root = static_cast<long long>(std::sqrt(static_cast<long double>(value)));
  while (static_cast<__int128>(root) * root > value) --root;
  while (static_cast<__int128>(root + 1) * (root + 1) <= value) ++root;
  return root;
}

// The pixels of row y in the figure, [xl, xr] inclusive; false when none.
bool RowExtent(const RoundBox& box, long long y, long long& xl, long long& xr) {
  if (y < box.top || y >= box.bottom || box.left >= box.right) return false;
  long long w = box.right - box.left, h = box.bottom - box.top;
  long long ew = std::min(box.ew, w), eh = std::min(box.eh, h);
  xl = box.left;
  xr = box.right - 1;
  if (ew < 2 || eh < 2) return true;
  long long et, eb;
  if (2 * y + 1 < 2 * box.top + eh) {
    et = box.top;
    eb = box.top + eh;
  } else if (2 * y + 1 > 2 * box.bottom - eh) {
    et = box.bottom - eh;
    eb = box.bottom;
  } else {
    return true;  // between the corners
  }
  // In the corner ellipse: (2x + 1 - (2l + ew))^2 eh^2 + v^2 ew^2 <= ew^2 eh^2.
  long long v = 2 * y + 1 - (et + eb);
  __int128 bound = static_cast<__int128>(ew) * ew * (eh * eh - v * v) / (static_cast<__int128>(eh) * eh);
  long long u = ISqrt(bound);
  long long left = FloorDiv(2 * box.left + ew - 1 - u + 1, 2);  // ceil((2l + ew - 1 - u) / 2)
  long long inset = (2 * left + 1 - (2 * box.left + ew) > u) ? ew / 2 : left - box.left;
  xl = box.left + inset;
  xr = box.right - 1 - inset;
  return xl <= xr;
}

enum class Figure { Rectangle, RoundRect, Ellipse };

RoundBox MakeBox(Figure figure, long long l, long long t, long long r, long long b, long long ew, long long eh) {
  RoundBox box{l, t, r, b, 0, 0};
  if (figure == Figure::Ellipse) {
    box.ew = r - l;
    box.eh = b - t;
  } else if (figure == Figure::RoundRect) {
    box.ew = std::max(0LL, ew);
    box.eh = std::max(0LL, eh);
  }
  return box;
}

// Paints [l, r) x [t, b) through the clip; coordinates beyond the clip box are cut to it first.
void PaintBox(DeviceContext& dc, long long l, long long t, long long r, long long b, const Paint& paint) {
  const Region& clip = dc.Clip();
  const RECT& box = clip.Box();
  RECT rect{static_cast<LONG>(std::clamp<long long>(l, box.left, box.right)),
            static_cast<LONG>(std::clamp<long long>(t, box.top, box.bottom)),
            static_cast<LONG>(std::clamp<long long>(r, box.left, box.right)),
            static_cast<LONG>(std::clamp<long long>(b, box.top, box.bottom))};
  FillClippedRect(*dc.surface, clip, rect, paint);
}

// A styled one-pixel outline runs its dashes around the rectangle.
void StrokeStyledFrame(DeviceContext& dc, long long left, long long top, long long right, long long bottom) {
  auto x0 = static_cast<int>(left), y0 = static_cast<int>(top);
  auto x1 = static_cast<int>(right - 1), y1 = static_cast<int>(bottom - 1);
  StrokePath(dc, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
}

void DrawFigure(DeviceContext& dc, Figure figure, int l, int t, int r, int b, int ew, int eh) {
  long long left = dc.SurfaceX(l), top = dc.SurfaceY(t), right = dc.SurfaceX(r), bottom = dc.SurfaceY(b);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return;
  ew = std::abs(ew);
  eh = std::abs(eh);
  const Pen& pen = *dc.state.pen;
  bool hasPen = pen.Style() != PS_NULL;
  int width = hasPen ? pen.Width() : 0;
  dc.styleStep = 0;

  const Region& clip = dc.Clip();
  const RECT& bounds = clip.Box();
  BrushPaint brush(dc, dc.state.brush.get(), dc.state.rop2, true);

  // The interior, and the ring the pen covers.
  RoundBox inner, outer;
  bool ring = hasPen;
  if (!hasPen) {
    // Without a pen the figure is one pixel smaller: the pen would have had that pixel.
    inner = MakeBox(figure, left, top, right - 1, bottom - 1, ew - 1, eh - 1);
  } else if (width <= 1) {
    outer = MakeBox(figure, left, top, right, bottom, ew, eh);
  } else {
    long long grow = width / 2, shrink = (width + 1) / 2;
    long long outLeft = left - grow, outTop = top - grow;
    long long outRight = right + shrink - 1, outBottom = bottom + shrink - 1;
    if (pen.Style() == PS_INSIDEFRAME) {
      outLeft = left;
      outTop = top;
      outRight = right;
      outBottom = bottom;
    }
    long long inLeft = outLeft + width, inTop = outTop + width, inRight = outRight - width, inBottom = outBottom - width;
    outer = MakeBox(figure, outLeft, outTop, outRight, outBottom, ew + (outRight - outLeft) - (right - left),
                    eh + (outBottom - outTop) - (bottom - top));
    inner = MakeBox(figure, inLeft, inTop, std::max(inLeft, inRight), std::max(inTop, inBottom),
                    ew - (right - left) + (inRight - inLeft), eh - (bottom - top) + (inBottom - inTop));
  }

  if (figure == Figure::Rectangle) {
    // Interior and ring are rectangles: painted straight through the clip, without span lists.
    const RoundBox in = hasPen && width <= 1 ? RoundBox{left + 1, top + 1, right - 1, bottom - 1, 0, 0} : inner;
    const bool interior = in.left < in.right && in.top < in.bottom;
    if (interior && !brush.IsNull()) PaintBox(dc, in.left, in.top, in.right, in.bottom, brush.paint());
    if (!hasPen) return;
    if (width <= 1 && pen.Style() != PS_SOLID && pen.Style() != PS_INSIDEFRAME) {
      StrokeStyledFrame(dc, left, top, right, bottom);
      return;
    }
    Paint paint = PenPaint(dc);
    const RoundBox& out = outer;
    if (!interior) {
      PaintBox(dc, out.left, out.top, out.right, out.bottom, paint);
      return;
    }
    PaintBox(dc, out.left, out.top, out.right, in.top, paint);
    PaintBox(dc, out.left, in.bottom, out.right, out.bottom, paint);
    PaintBox(dc, out.left, in.top, in.left, in.bottom, paint);
    PaintBox(dc, in.right, in.top, out.right, in.bottom, paint);
    return;
  }

  SpanSet fill(bounds), stroke(bounds);
  long long firstRow = std::max<long long>(bounds.top, (ring ? std::min(outer.top, top) : top) - 1);
  long long lastRow = std::min<long long>(bounds.bottom, (ring ? std::max(outer.bottom, bottom) : bottom) + 1);
  for (long long y = firstRow; y < lastRow; ++y) {
    auto row = static_cast<int>(y);
    long long xl, xr;
    if (!hasPen) {
      if (RowExtent(inner, y, xl, xr)) fill.Add(row, xl, xr + 1);
      continue;
    }
    if (width <= 1) {
      // The outline is every pixel of the figure with a 4-neighbour outside it.
      if (!RowExtent(outer, y, xl, xr)) continue;
      long long al, ar, bl, br;
      bool above = RowExtent(outer, y - 1, al, ar), below = RowExtent(outer, y + 1, bl, br);
      long long il = xl + 1, ir = xr - 1;
      if (above && below) {
        il = std::max({il, al, bl});
        ir = std::min({ir, ar, br});
      } else {
        il = ir + 1;
      }
      if (il <= ir) {
        fill.Add(row, il, ir + 1);
        stroke.Add(row, xl, il);
        stroke.Add(row, ir + 1, xr + 1);
      } else {
        stroke.Add(row, xl, xr + 1);
      }
      continue;
    }
    if (!RowExtent(outer, y, xl, xr)) continue;
    long long il, ir;
    if (RowExtent(inner, y, il, ir) && inner.right > inner.left && inner.bottom > inner.top) {
      fill.Add(row, il, ir + 1);
      stroke.Add(row, xl, il);
      stroke.Add(row, ir + 1, xr + 1);
    } else {
      stroke.Add(row, xl, xr + 1);
    }
  }
  if (!brush.IsNull()) fill.Paint(*dc.surface, clip, brush.paint());
  if (!hasPen) return;
  PaintWithPen(dc, stroke);
}

std::vector<POINT> SurfacePoints(DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = dc.ToSurface(points[i]);
  return out;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.position;
  dc->state.position = POINT{ClampCoordinate(x), ClampCoordinate(y)};
  dc->styleStep = 0;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  POINT from = dc->ToSurface(dc->state.position);
  dc->state.position = POINT{ClampCoordinate(x), ClampCoordinate(y)};
  POINT to = dc->ToSurface(dc->state.position);
  const Pen& pen = *dc->state.pen;
  if (pen.Style() == PS_NULL) return TRUE;
  if (pen.Width() <= 1) {
    CosmeticPen cosmetic(*dc, pen);
    CosmeticLine(*dc, ClipTester(dc->Clip()), from, to, cosmetic);
  } else {
    StrokePath(*dc, {from, to}, false);
  }
  return TRUE;
}

// More points than any figure of the system has: a count beyond it is a mistake, not a figure.
constexpr int kMaxPoints = 1 << 20;

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2 || count > kMaxPoints) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  dc->styleStep = 0;
  StrokePath(*dc, SurfacePoints(*dc, points, count), false);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!points || count < 2 || count > kMaxPoints) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  std::vector<POINT> path = SurfacePoints(*dc, points, count);
  BrushPaint brush(*dc, dc->state.brush.get(), dc->state.rop2, true);
  if (!brush.IsNull()) {
    std::vector<DPoint> contour;
    contour.reserve(path.size());
    for (const POINT& p : path) contour.push_back(DPoint{static_cast<double>(p.x), static_cast<double>(p.y)});
    SpanSet spans(dc->Clip().Box());
    AddPolygon(spans, {contour}, dc->state.polyFillMode == WINDING);
    spans.Paint(*dc->surface, dc->Clip(), brush.paint());
  }
  dc->styleStep = 0;
  StrokePath(*dc, path, true);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  DrawFigure(*dc, Figure::Rectangle, left, top, right, bottom, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  DrawFigure(*dc, Figure::RoundRect, left, top, right, bottom, ellipseWidth, ellipseHeight);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  DrawFigure(*dc, Figure::Ellipse, left, top, right, bottom, 0, 0);
  return TRUE;
}

namespace {

RECT SurfaceRect(DeviceContext& dc, const RECT& r) {
  return RECT{dc.SurfaceX(r.left), dc.SurfaceY(r.top), dc.SurfaceX(r.right), dc.SurfaceY(r.bottom)};
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH handle) {
  std::shared_ptr<Brush> brush = BrushFromHandle(handle);
  if (!rect || !brush) {
    SetLastError(rect ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  BrushPaint paint(*dc, brush.get(), R2_COPYPEN, true);
  if (!paint.IsNull()) FillClippedRect(*dc->surface, dc->Clip(), SurfaceRect(*dc, *rect), paint.paint());
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH handle) {
  std::shared_ptr<Brush> brush = BrushFromHandle(handle);
  if (!rect || !brush) {
    SetLastError(rect ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  RECT r = SurfaceRect(*dc, *rect);
  if (r.left >= r.right || r.top >= r.bottom) return TRUE;
  BrushPaint paint(*dc, brush.get(), R2_COPYPEN, true);
  if (paint.IsNull()) return TRUE;
  const Region& clip = dc->Clip();
  Surface& s = *dc->surface;
  FillClippedRect(s, clip, RECT{r.left, r.top, r.right, r.top + 1}, paint.paint());
  if (r.bottom - r.top > 1) FillClippedRect(s, clip, RECT{r.left, r.bottom - 1, r.right, r.bottom}, paint.paint());
  if (r.bottom - r.top > 2) {
    FillClippedRect(s, clip, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint.paint());
    if (r.right - r.left > 1) {
      FillClippedRect(s, clip, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint.paint());
    }
  }
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcLock dc(hdc);
  if (!dc) return FALSE;
  Paint paint;
  paint.rop2 = R2_NOT;
  FillClippedRect(*dc->surface, dc->Clip(), SurfaceRect(*dc, *rect), paint);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN handle, HBRUSH brushHandle) {
  auto region = Lookup<RegionObject>(handle);
  std::shared_ptr<Brush> brush = BrushFromHandle(brushHandle);
  if (!region || !brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Region shape = region->Copy();
  DcLock dc(hdc);
  if (!dc) return FALSE;
  if (!shape.Offset(dc->SurfaceX(0), dc->SurfaceY(0))) return TRUE;
  Region area;
  if (!Region::Combine(shape, dc->Clip(), RGN_AND, area)) return FALSE;
  BrushPaint paint(*dc, brush.get(), R2_COPYPEN, true);
  if (paint.IsNull()) return TRUE;
  for (const RECT& r : area.Rects()) {
    for (int y = r.top; y < r.bottom; ++y) FillSpan(*dc->surface, y, r.left, r.right, paint.paint());
  }
  return TRUE;
}
