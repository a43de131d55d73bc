// Helpers the whole graphic library shares: the one tolerance of its doubles and the report of
// its failures.
#pragma once

#include <cstdint>

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Kernel/WinTypes.h"

// Axes, positions, zoom limits and lookup tables count two doubles as equal below this gap.
constexpr double kPlotcoreTolerance = 5e-10;

inline bool IsEqualWithTolerance(double a, double b) {
  const double gap = a - b;
  return gap < kPlotcoreTolerance && gap > -kPlotcoreTolerance;
}
// Strictly above or below, and not equal within the tolerance.
inline bool IsAboveWithTolerance(double a, double b) { return a > b && !IsEqualWithTolerance(a, b); }
inline bool IsBelowWithTolerance(double a, double b) { return a < b && !IsEqualWithTolerance(a, b); }

inline bool IsSameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Reports a failure through the fatal-error report, with the reporting file's source path and
// line. A persistent failure must not flood the screen: one site (path and line) reports at
// most once per second, and reports made while a window paints wait until painting is over.
void PlotcoreReport(const WCHAR* sourcePath, unsigned long line);

// Forgets which sites reported when, so that the next report of each goes out at once.
void PlotcoreForgetReportedSites();

// Marks a paint in progress on the calling thread; reports made meanwhile are kept. The
// outermost scope's end says whether some wait; PlotcoreFlushReports sends them.
class CPlotcorePaintScope {
 public:
  CPlotcorePaintScope();
  ~CPlotcorePaintScope();
  CPlotcorePaintScope(const CPlotcorePaintScope&) = delete;
  CPlotcorePaintScope& operator=(const CPlotcorePaintScope&) = delete;
};
bool PlotcoreReportsWaiting();
void PlotcoreFlushReports();

// Runs the body of a public operation: an exception that escapes it is reported under `source`
// at `line` and answered with 0x80000008.
template <typename Body>
PLOTCORE_STATUS PlotcoreGuarded(const WCHAR* source, unsigned long line, Body&& body) {
  try {
    return body();
  } catch (...) {
    PlotcoreReport(source, line);
    return kPlotcoreExceptionCaught;
  }
}

// The library's source paths: Application/Plotcore/ and the file name without extension.
#define PLOTCORE_SOURCE(name) u"Application/Plotcore/" name

class CDrawingInterface;

// The library's static drawing and geometry helpers. Angles are in degrees, counter-clockwise
// from the positive x axis; pixel y grows downwards, so 0..90 points up and to the right.
class CGCommon {
 public:
  virtual ~CGCommon() = default;

  // Single pixels from `from` (not set) to `to`; solid 0 sets one pixel in four.
  static void DrawLine(CDrawingInterface* drawing, POINT from, POINT to, COLORREF color, int solid);
  // Dashes of six steps along the longer axis, with the pooled pen.
  static void DrawDashLine(CDrawingInterface* drawing, unsigned long pen, POINT from, POINT to);
  // Two pixels wide: a second line to the right of a vertical one, else below.
  static void DrawThickLine(CDrawingInterface* drawing, POINT from, POINT to, COLORREF color);
  static int32_t DrawArc(CDrawingInterface* drawing, unsigned long pen, double startAngle, double endAngle,
                         long radius, POINT centre);
  static int32_t DrawArrowHead(CDrawingInterface* drawing, unsigned long pen, unsigned long brush, POINT tip,
                               double angle, uint16_t length);
  // 0 when the line lies wholly outside the rectangle, else 1 with the ends moved onto it.
  static int ClipLine(RECT rect, POINT& a, POINT& b);
  static void Intersect_Lines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4, double& x, double& y);
  static void Intersect_Lines(POINT a1, POINT a2, POINT b1, POINT b2, POINT& result);
  static int32_t FindEndLinePix(double angle, unsigned long length, POINT origin, POINT& end);
  static int32_t FindEndLinePix(double angle, long dx, long dy, POINT origin, POINT& end);
  static int32_t FindEndLinePix(double angle, RECT rect, POINT origin, POINT& end);
  static int32_t GetTriangleSide(double hypotenuse, double angle, double& adjacent, double& opposite);
  // `list` holds `count` entries `stride` bytes apart, each starting with a pointer.
  static int32_t AddPtrToList(void* list, uint32_t count, void* pointer, uint32_t stride);
};
