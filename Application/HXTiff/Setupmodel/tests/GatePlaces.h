// Where a new context places its gates I, A and B.
#pragma once

#include "Hxtiff.h"

namespace setup_test {

struct GateValues {
  double start, range;
  char level;
  EGateMeasurementMode mode;
};
// Gates I, A and B as a new context places them.
inline constexpr GateValues kDefaultGates[] = {
    {0.0, 6.79e-6, 20, eGateMeasurementMode_Edge},
    {6.79e-6, 1.0184e-5, 25, eGateMeasurementMode_Peak},
    {1.358e-5, 6.79e-6, 30, eGateMeasurementMode_Peak},
};

}  // namespace setup_test
