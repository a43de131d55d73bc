// What the two halves of the phased-array component share inside the library.
#pragma once

#include <cstdint>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace pacomponent {

inline const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/PABaseComponent");

inline PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

constexpr double kTolerance = 5e-10;
// Container axes the component reads directly.
namespace axes = sonoplot::axes;
// Probe axis types: along the scan direction, along the index direction.
constexpr int32_t kScanDirection = 13;
constexpr int32_t kIndexDirection = 7;

}  // namespace pacomponent
