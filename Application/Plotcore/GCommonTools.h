// Helpers the whole graphic library shares: the one tolerance of its doubles and the report of
// its failures.
#pragma once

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

// The library's source paths: Application/Plotcore/ and the file name without extension.
#define PLOTCORE_SOURCE(name) u"Application/Plotcore/" name
