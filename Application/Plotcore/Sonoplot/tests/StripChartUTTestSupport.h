// What the strip chart tests share: an axis of several groups over the same limits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Application/Plotcore/AxisContainer.h"

namespace sonoplottest {

// start..start + range over the ruler too, for each of `groups` groups, six free positions, unit
// type 1.
inline void MakeGroupsAxis(CAxis& axis, uint32_t id, uint8_t groups, double start, double range, int32_t type) {
  ASSERT_FALSE(PlotcoreFailed(axis.Create(groups, id)));
  for (uint8_t g = 0; g < groups; ++g) {
    ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(6, g)));
    for (uint32_t i = 0; i < 6; ++i) axis.SetPosInputLockedState(i, false, g);
    ASSERT_FALSE(PlotcoreFailed(axis.SetAxisLimits(start, range, false, true, false, g)));
    ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(start, range, true, true, false, g)));
    ASSERT_FALSE(PlotcoreFailed(axis.SetDataType(CAxis::eDataSample, false, g)));
    ASSERT_FALSE(PlotcoreFailed(axis.SetAxisType(type, false, g)));
    ASSERT_FALSE(PlotcoreFailed(axis.SetUnitType(1, false, g)));
  }
}

}  // namespace sonoplottest
