// How the B-scan window's sources report a failing step: a fatal-error report under the
// window's source file, then the step's code.
#pragma once

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/PlotcoreTypes.h"

namespace sonoplot {

inline const WCHAR* BScanSource() { return PLOTCORE_SOURCE(u"Sonoplot/GBScan"); }

inline PLOTCORE_STATUS BScanFail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(BScanSource(), line);
  return status;
}

}  // namespace sonoplot
