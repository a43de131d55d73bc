/*
 * Holds two sets of helpers: rationed failure reports, and drawing with plane geometry. A report
 * goes to the calling thread's books; outside a paint it is sent at once unless its site was sent
 * within the last second, inside one it waits until PlotcoreFlushReports is called after the
 * outermost paint scope has ended. The drawing functions find their pixels with FindEndLinePix,
 * ClipLine and a shared line walk, and pass failures of the drawing layer to PlotcoreReport.
 */
#include "Application/Plotcore/GCommonTools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Kernel/Clock.h"

namespace {

constexpr DWORD kSiteQuietMilliseconds = 1000;

using Site = std::pair<std::u16string, unsigned long>;

// The library runs on the user-interface thread; each thread keeps its own books.
struct ReportBooks {
  // When each site was last sent. Suppressed reports do not renew the time, so a lasting failure
  // comes through about once a second.
  std::map<Site, DWORD> lastReport;
  std::vector<Site> waiting;
  int paintDepth = 0;
};

ReportBooks& Books() {
  thread_local ReportBooks books;
  return books;
}

void Send(ReportBooks& books, const Site& site) {
  const DWORD now = GetTickCount();
  auto found = books.lastReport.find(site);
  // The unsigned difference stays right when the tick counter wraps: last 0xFFFFFF00 and now 0x100
  // give 512 ms, still inside the quiet second.
  if (found != books.lastReport.end() && now - found->second < kSiteQuietMilliseconds) return;
  // Set before the report goes out, so that the same site failing while ShowFatalError runs is
  // already quiet.
  books.lastReport[site] = now;
  ShowFatalError(site.first.c_str(), site.second, nullptr);
}

}  // namespace

void PlotcoreReport(const WCHAR* sourcePath, unsigned long line) {
  ReportBooks& books = Books();
  Site site{sourcePath ? sourcePath : u"", line};
  if (books.paintDepth > 0) {
    for (const Site& queued : books.waiting) {
      if (queued == site) return;
    }
    books.waiting.push_back(std::move(site));
    return;
  }
  Send(books, site);
}

void PlotcoreForgetReportedSites() { Books().lastReport.clear(); }

CPlotcorePaintScope::CPlotcorePaintScope() { ++Books().paintDepth; }
CPlotcorePaintScope::~CPlotcorePaintScope() { --Books().paintDepth; }

bool PlotcoreReportsWaiting() { return !Books().waiting.empty(); }

void PlotcoreFlushReports() {
  ReportBooks& books = Books();
  if (books.paintDepth > 0) return;
  std::vector<Site> waiting;
  // Taken out before sending: a paint that starts while a report is being sent may queue new
  // sites, and adding to the vector being walked would invalidate the loop.
  waiting.swap(books.waiting);
  for (const Site& site : waiting) Send(books, site);
}

// ---- Drawing and geometry helpers ----

namespace {

const WCHAR* const kToolsSource = PLOTCORE_SOURCE(u"GCommonTools");
// Used as the slope of a vertical line, so that Intersect_Lines does not divide by a zero width.
constexpr double kVerticalSlope = 1e10;
constexpr double kPi = 3.14159265358979323846;
// Far outside any screen: a result that has no meaning as a pixel never lies on an edge.
constexpr double kPixelLimit = 1073741824.0;

LONG ToPixel(double value, bool round) {
  // NaN fails both limit tests below and has no defined conversion to an integer, so it is handled
  // first.
  if (std::isnan(value)) return static_cast<LONG>(kPixelLimit);
  if (value > kPixelLimit) value = kPixelLimit;
  if (value < -kPixelLimit) value = -kPixelLimit;
  if (round) value += value < 0 ? -0.5 : 0.5;
  return static_cast<LONG>(value);
}

POINT Pt(long x, long y) { return POINT{static_cast<LONG>(x), static_cast<LONG>(y)}; }

double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

// The walk both pixel lines share: the longer axis steps each index, the error accumulator
// moves the shorter one.
template <class Visit>
void WalkLine(POINT from, POINT to, Visit visit) {
  // visit gets the index of the step and the pixel after it, so `from` itself is not visited and
  // two equal points visit nothing. The shorter length is at most the longer one, so one
  // subtraction per step is enough to bring the accumulator back within the longer length.
  const long dx = std::labs(to.x - from.x);
  const long dy = std::labs(to.y - from.y);
  const long xStep = from.x > to.x ? -1 : 1;
  const long yStep = from.y > to.y ? -1 : 1;
  POINT p = from;
  long error = 0;
  if (dx > dy) {
    for (long i = 0; i < dx; ++i) {
      error += dy;
      p.x += xStep;
      if (error > dx) {
        error -= dx;
        p.y += yStep;
      }
      visit(i, p);
    }
  } else {
    for (long i = 0; i < dy; ++i) {
      error += dx;
      p.y += yStep;
      if (error > dy) {
        error -= dy;
        p.x += xStep;
      }
      visit(i, p);
    }
  }
}

}  // namespace

void CGCommon::DrawLine(CDrawingInterface* drawing, POINT from, POINT to, COLORREF color, int solid) {
  if (!drawing || !drawing->IsActive()) return;
  const long step = solid != 0 ? 1 : 4;
  RECT viewport{};
  if (!drawing->GetViewportClientRect(viewport)) {
    PlotcoreReport(kToolsSource, __LINE__);
    return;
  }
  if (ClipLine(viewport, from, to) == 0) return;
  WalkLine(from, to, [&](long i, POINT p) {
    if (i % step == 0 && !drawing->DIDrawPixel(static_cast<int>(p.x), static_cast<int>(p.y), color)) {
      PlotcoreReport(kToolsSource, __LINE__);
    }
  });
}

void CGCommon::DrawThickLine(CDrawingInterface* drawing, POINT from, POINT to, COLORREF color) {
  DrawLine(drawing, from, to, color, 1);
  if (from.x == to.x) {
    DrawLine(drawing, Pt(from.x + 1, from.y), Pt(to.x + 1, to.y), color, 1);
  } else {
    DrawLine(drawing, Pt(from.x, from.y + 1), Pt(to.x, to.y + 1), color, 1);
  }
}

void CGCommon::DrawDashLine(CDrawingInterface* drawing, unsigned long pen, POINT from, POINT to) {
  if (!drawing || !drawing->IsActive()) return;
  if (!drawing->DISelectPen(pen)) PlotcoreReport(kToolsSource, __LINE__);
  POINT segmentStart = from;
  bool draw = true;
  WalkLine(from, to, [&](long i, POINT p) {
    // Every sixth index ends a dash or a gap. On a horizontal line running right from x = 0, index
    // 6 is x = 7 and ends the first dash, and index 12 is x = 13 and ends the gap.
    if (i == 0 || i % 6 != 0) return;
    if (draw) {
      if (!drawing->DIDrawLine(segmentStart, p)) PlotcoreReport(kToolsSource, __LINE__);
      draw = false;
    } else {
      draw = true;
    }
    segmentStart = p;
  });
  // The rest is drawn whether a dash or a gap was due, so the line reaches `to`.
  if (!drawing->DIDrawLine(segmentStart, to)) PlotcoreReport(kToolsSource, __LINE__);
  if (!drawing->DISelectPen(0xFFFFFFFF)) PlotcoreReport(kToolsSource, __LINE__);
}

// Samples the arc about once a degree and joins the points. The first and last points come
// straight from their angles, so the sum of the small steps cannot shift the ends.
int32_t CGCommon::DrawArc(CDrawingInterface* drawing, unsigned long pen, double startAngle, double endAngle,
                          long radius, POINT centre) {
  if (!drawing || !drawing->IsActive()) return kPlotcoreUnchanged;
  try {
    const unsigned long length = static_cast<unsigned long>(radius < 0 ? 0 : radius);
    POINT first = centre, last = centre;
    FindEndLinePix(startAngle, length, centre, first);
    FindEndLinePix(endAngle, length, centre, last);
    // An arc may pass through 360: from 350 to 20 the span is 360 - 350 + 20 = 30, which gives 30
    // steps and 31 points.
    const double span = startAngle > endAngle ? 360.0 - startAngle + endAngle : endAngle - startAngle;
    long n = static_cast<long>(span + 0.5);
    if (n < 1) n = 1;
    std::vector<POINT> points(static_cast<size_t>(n) + 1);
    points[0] = first;
    points[static_cast<size_t>(n)] = last;
    double angle = startAngle;
    for (long i = 1; i < n; ++i) {
      angle += span / static_cast<double>(n);
      // FindEndLinePix leaves the point alone above 360, so the angle is wrapped before use.
      if (angle > 360.0) angle -= 360.0;
      points[static_cast<size_t>(i)] = centre;
      FindEndLinePix(angle, length, centre, points[static_cast<size_t>(i)]);
    }
    SCompatiblePenSettings settings;
    if (!drawing->DISelectPen(pen) || !drawing->DIGetPenSettings(pen, settings)) {
      PlotcoreReport(kToolsSource, __LINE__);
      return kPlotcoreDrawingLayerFailed;
    }
    bool drawn = true;
    if (settings.style == CCompatiblePen::eDashed) {
      POINT kept = points[0];
      bool draw = true;
      for (long j = 1; j <= n; ++j) {
        const POINT& p = points[static_cast<size_t>(j)];
        const long ddx = p.x - kept.x, ddy = p.y - kept.y;
        // Compares squares: a dash or gap ends at the first point at least 6 pixels from the last
        // kept one, since 6 * 6 = 36.
        if (ddx * ddx + ddy * ddy < 36) continue;
        if (draw) {
          drawn = drawing->DIDrawLine(kept, p) && drawn;
          draw = false;
        } else {
          draw = true;
        }
        kept = p;
      }
      drawn = drawing->DIDrawLine(kept, points[static_cast<size_t>(n)]) && drawn;
    } else if (settings.style == CCompatiblePen::eSolid) {
      drawn = drawing->DIDrawPolyline(points.data(), static_cast<int>(points.size()));
    }
    const bool restored = drawing->DISelectPen(0xFFFFFFFF);
    if (!drawn || !restored) {
      PlotcoreReport(kToolsSource, __LINE__);
      return kPlotcoreDrawingLayerFailed;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    PlotcoreReport(kToolsSource, __LINE__);
    return kPlotcoreMissingObject;
  } catch (...) {
    PlotcoreReport(kToolsSource, __LINE__);
    return kPlotcoreExceptionCaught;
  }
}

int32_t CGCommon::DrawArrowHead(CDrawingInterface* drawing, unsigned long pen, unsigned long brush, POINT tip,
                                double angle, uint16_t length) {
  if (!drawing || !drawing->IsActive()) return kPlotcoreUnchanged;
  if (angle < 0 || angle > 360) return kPlotcoreNotApplicable;
  // The head opens against the direction of the arrow, with one side 45 degrees to each side of
  // back. An angle of 200 gives back = 20, left = -25 wrapped to 335, and right = 65.
  const double back = angle <= 180 ? angle + 180 : angle - 180;
  double left = back - 45, right = back + 45;
  if (left < 0) left += 360;
  if (right > 360) right -= 360;
  POINT points[3] = {tip, tip, tip};
  FindEndLinePix(left, length, tip, points[1]);
  FindEndLinePix(right, length, tip, points[2]);
  const bool done = drawing->DISelectPen(pen) && drawing->DISelectBrush(brush) && drawing->DIDrawPolygon(points, 3) &&
                    drawing->DISelectPen(0xFFFFFFFF) && drawing->DISelectBrush(0xFFFFFFFF);
  if (!done) {
    PlotcoreReport(kToolsSource, __LINE__);
    return kPlotcoreDrawingLayerFailed;
  }
  return 0;
}

int CGCommon::ClipLine(RECT rect, POINT& a, POINT& b) {
  auto code = [&](const POINT& p) {
    int c = 0;
    if (p.x < rect.left) c |= 1;
    if (p.x > rect.right) c |= 2;
    if (p.y < rect.top) c |= 4;
    if (p.y > rect.bottom) c |= 8;
    return c;
  };
  const int codeA = code(a), codeB = code(b);
  if (codeA == 0 && codeB == 0) return 1;
  // A shared bit means both ends lie beyond the same edge.
  if ((codeA & codeB) != 0) return 0;
  // Both crossings are computed from the untouched line; an end already rounded to a pixel would
  // tilt it for the second.
  const POINT originalA = a, originalB = b;
  auto moveOnto = [&](POINT& p, int c) {
    struct Edge {
      int bit;
      POINT from, to;
      bool horizontal;
      long across;
    };
    const Edge edges[4] = {
        {8, {rect.left, rect.bottom}, {rect.right, rect.bottom}, true, rect.bottom},
        {4, {rect.left, rect.top}, {rect.right, rect.top}, true, rect.top},
        {2, {rect.right, rect.top}, {rect.right, rect.bottom}, false, rect.right},
        {1, {rect.left, rect.top}, {rect.left, rect.bottom}, false, rect.left},
    };
    for (const Edge& edge : edges) {
      if ((c & edge.bit) == 0) continue;
      POINT hit{};
      // With two bits set, the first edge's line may be met outside the rectangle. For a 0..100
      // square and a line from (-20, -10) to (40, 50), the top is met at x = -10 and refused, then
      // the left edge at (0, 10) is taken.
      Intersect_Lines(originalA, originalB, edge.from, edge.to, hit);
      const bool onEdge = edge.horizontal
                              ? hit.y == edge.across && hit.x >= rect.left && hit.x <= rect.right
                              : hit.x == edge.across && hit.y >= rect.top && hit.y <= rect.bottom;
      if (onEdge) {
        p = hit;
        return;
      }
    }
  };
  if (codeA != 0) moveOnto(a, codeA);
  if (codeB != 0) moveOnto(b, codeB);
  return 1;
}

void CGCommon::Intersect_Lines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double& x, double& y) {
  const double m1 = x2 == x1 ? kVerticalSlope : (y2 - y1) / (x2 - x1);
  const double m2 = x4 == x3 ? kVerticalSlope : (y4 - y3) / (x4 - x3);
  const double b1 = y1 - m1 * x1;
  const double b2 = y3 - m2 * x3;
  // Solves y = m * x + b for both lines. Parallel lines divide by zero and give an infinity or
  // NaN, which the pixel overload turns into a value far off any edge.
  x = (b1 - b2) / (m2 - m1);
  y = (b1 * m2 - b2 * m1) / (m2 - m1);
}

void CGCommon::Intersect_Lines(POINT a1, POINT a2, POINT b1, POINT b2, POINT& result) {
  double x = 0, y = 0;
  Intersect_Lines(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, x, y);
  result.x = ToPixel(x, true);
  result.y = ToPixel(y, true);
}

int32_t CGCommon::GetTriangleSide(double hypotenuse, double angle, double& adjacent, double& opposite) {
  if (angle < 0 || angle > 360) return kPlotcoreNotApplicable;
  // Folds the angle onto 0 to 90, so cosine and sine are not negative: 225 becomes 45 and 300
  // becomes 60. The direction is left to FindEndLinePix.
  double folded = angle;
  if (angle > 270) {
    folded = 360 - angle;
  } else if (angle > 180) {
    folded = angle - 180;
  } else if (angle > 90) {
    folded = 180 - angle;
  }
  adjacent = hypotenuse * std::cos(Radians(folded));
  opposite = hypotenuse * std::sin(Radians(folded));
  return 0;
}

// Puts the signs of the quadrant on dx and dy. An angle out of range leaves `end` untouched and
// still answers 0, so callers set `end` beforehand.
int32_t CGCommon::FindEndLinePix(double angle, long dx, long dy, POINT origin, POINT& end) {
  if (angle < 0 || angle > 360) return 0;
  if (angle <= 90) {
    end = Pt(origin.x + dx, origin.y - dy);
  } else if (angle <= 180) {
    end = Pt(origin.x - dx, origin.y - dy);
  } else if (angle <= 270) {
    end = Pt(origin.x - dx, origin.y + dy);
  } else {
    end = Pt(origin.x + dx, origin.y + dy);
  }
  return 0;
}

int32_t CGCommon::FindEndLinePix(double angle, unsigned long length, POINT origin, POINT& end) {
  double adjacent = 0, opposite = 0;
  if (GetTriangleSide(static_cast<double>(length), angle, adjacent, opposite) != 0) return 0;
  // Both sides are non-negative, so adding 0.5 and cutting off rounds them: length 10 at 30
  // degrees gives 9 and 5, hence a point 9 to the right of the origin and 5 above it.
  return FindEndLinePix(angle, ToPixel(adjacent + 0.5, false), ToPixel(opposite + 0.5, false), origin, end);
}

int32_t CGCommon::FindEndLinePix(double angle, RECT rect, POINT origin, POINT& end) {
  if (angle < 0) angle += 360;
  const double t = std::tan(Radians(angle));
  const double dTop = std::fabs(static_cast<double>(origin.y - rect.top));
  const double dBottom = std::fabs(static_cast<double>(rect.bottom - origin.y));
  const double dLeft = std::fabs(static_cast<double>(origin.x - rect.left));
  const double dRight = std::fabs(static_cast<double>(rect.right - origin.x));
  // For an origin inside the rectangle the four corner directions divide the circle, and the
  // sector the angle falls in picks the edge the ray hits. In a square with the origin at its
  // middle they are 45, 135, 225 and 315.
  const double topRight = Degrees(std::atan(dTop / dRight));
  const double topLeft = 180 - Degrees(std::atan(dTop / dLeft));
  const double bottomLeft = 180 + Degrees(std::atan(dBottom / dLeft));
  const double bottomRight = 360 - Degrees(std::atan(dBottom / dRight));
  if (angle <= topRight || angle > bottomRight) {
    end = POINT{rect.right, ToPixel(origin.y - (rect.right - origin.x) * t, false)};
  } else if (angle <= topLeft) {
    end = POINT{ToPixel(origin.x + (origin.y - rect.top) / t, false), rect.top};
  } else if (angle <= bottomLeft) {
    end = POINT{rect.left, ToPixel(origin.y - (rect.left - origin.x) * t, false)};
  } else {
    end = POINT{ToPixel(origin.x + (origin.y - rect.bottom) / t, false), rect.bottom};
  }
  return 0;
}

// Fills the first null slot, writing only the pointer's bytes. The scan stops there, so the used
// entries must sit at the front without holes for the duplicate test to see them all. A full list
// answers kPlotcoreNotApplicable.
int32_t CGCommon::AddPtrToList(void* list, uint32_t count, void* pointer, uint32_t stride) {
  if (!list || !pointer || count == 0 || stride == 0) return kPlotcoreBadArgument;
  auto* bytes = static_cast<unsigned char*>(list);
  for (uint32_t i = 0; i < count; ++i) {
    void* entry = nullptr;
    std::memcpy(&entry, bytes + static_cast<size_t>(i) * stride, sizeof entry);
    if (entry == pointer) return kPlotcoreUnchanged;
    if (!entry) {
      std::memcpy(bytes + static_cast<size_t>(i) * stride, &pointer, sizeof pointer);
      return 0;
    }
  }
  return kPlotcoreNotApplicable;
}
