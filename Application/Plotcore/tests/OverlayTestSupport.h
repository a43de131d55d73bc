// Rulers for the overlay objects' tests: an axis with one group and a linear ruler whose length
// is the range plus one, so that every axis unit is one pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/LinearTickGenerator.h"

namespace plotcoretest {

struct TestRuler {
  // `rect` is where the ruler lies in `parent`; a vertical ruler counts its axis downwards.
  void Make(CWnd* parent, CViewportManager* manager, const RECT& rect, bool vertical, uint32_t axisId,
            double start, double range, UINT windowId) {
    ASSERT_EQ(axis.Create(1, axisId), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(6, 0)));
    for (uint32_t i = 0; i < 6; ++i) axis.SetPosInputLockedState(i, false, 0);
    ASSERT_EQ(axis.SetAxisLimits(start, range, false, true, false, 0), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(start, range, true, true, false, 0)));
    ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetAxisType(0, false, 0), kPlotcoreDone);
    ASSERT_EQ(axis.SetUnitType(0, false, 0), kPlotcoreDone);
    ASSERT_EQ(ruler.Create(rect, parent, windowId, CGWndObject::eDeviceContextWindow, manager), kPlotcoreDone);
    ASSERT_EQ(ruler.SetTickGeneratorPointer(&generator, eLinearTickGenerator, false), kPlotcoreDone);
    if (vertical) {
      ASSERT_EQ(ruler.SetOrientation(1, false), kPlotcoreDone);
      ASSERT_EQ(ruler.SetFlippedState(true, false), kPlotcoreDone);
    }
    ASSERT_EQ(ruler.SetAxis(&axis, true), kPlotcoreDone);
    ruler.Update(true);
  }

  CAxis axis;
  CLinearTickGenerator generator;
  CGRulerZoombar ruler;
};

// The x or the y of every point of a curve.
inline std::vector<LONG> PointXs(const CGCurveObj& curve) {
  std::vector<LONG> xs;
  for (uint32_t i = 0; i < curve.GetDataQty(); ++i) xs.push_back(curve.GetPoints()[i].x);
  return xs;
}
inline std::vector<LONG> PointYs(const CGCurveObj& curve) {
  std::vector<LONG> ys;
  for (uint32_t i = 0; i < curve.GetDataQty(); ++i) ys.push_back(curve.GetPoints()[i].y);
  return ys;
}

}  // namespace plotcoretest
