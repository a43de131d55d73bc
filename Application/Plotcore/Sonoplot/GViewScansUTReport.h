// How the ultrasound scans container's operations report a failing step: a fatal-error report
// under the container's source file, then the step's code.
#pragma once

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/PlotcoreTypes.h"

namespace sonoplot {

inline const WCHAR* ContainerSource() { return PLOTCORE_SOURCE(u"Sonoplot/GViewScansUT"); }

inline PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(ContainerSource(), line);
  return status;
}

}  // namespace sonoplot

// Reports and returns the code of a failing step.
#define SONOPLOT_CHECK(expression)                                           \
  do {                                                                       \
    const PLOTCORE_STATUS checked_ = (expression);                           \
    if (PlotcoreFailed(checked_)) return sonoplot::Fail(__LINE__, checked_); \
  } while (false)
