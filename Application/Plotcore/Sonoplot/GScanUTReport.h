// How the ultrasound scan windows report a failing step: a fatal-error report under the scan
// base's source file, then the step's code.
#pragma once

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/PlotcoreTypes.h"

namespace sonoplot {

inline const WCHAR* ScanSource() { return PLOTCORE_SOURCE(u"Sonoplot/GScanUT"); }

inline PLOTCORE_STATUS ScanFail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(ScanSource(), line);
  return status;
}

}  // namespace sonoplot
