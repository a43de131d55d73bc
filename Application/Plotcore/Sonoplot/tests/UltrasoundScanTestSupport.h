// What the ultrasound scan tests share: an axis of one group made for a scan, and an ultrasound
// scan that counts its clears.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"

namespace sonoplottest {

// 0..range over the ruler, `positions` free positions, unit type 1 (time, which the ruler of an
// ultrasound axis has colours for).
inline void MakeScanAxis(CAxis& axis, uint32_t id, double range, int32_t type, uint32_t positions) {
  ASSERT_EQ(axis.Create(1, id), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(positions, 0)));
  for (uint32_t i = 0; i < positions; ++i) axis.SetPosInputLockedState(i, false, 0);
  ASSERT_EQ(axis.SetAxisLimits(0, range, false, true, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(0, range, true, true, false, 0)));
  ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetAxisType(type, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(axis.SetUnitType(1, false, 0)));
}

class CTestScanUT : public CGScanUT {
 public:
  using CGScanUT::CGScanUT;
  PLOTCORE_STATUS Clear() override {
    ++clears;
    return kPlotcoreDone;
  }
  int clears = 0;
};

}  // namespace sonoplottest
