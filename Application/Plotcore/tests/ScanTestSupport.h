// A scan window for the tests: three axes of one pixel per unit on a data area of 101 x 51
// pixels, and a scan that counts its clears and may ask for data cursors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace plotcoretest {

class CTestScan : public CGScan {
 public:
  using CGScan::CGScan;
  PLOTCORE_STATUS Clear() override {
    ++clears;
    return kPlotcoreDone;
  }
  uint32_t IsDataCursorNeeded(eGraphicalAxisIndex axis) override {
    return axis == eXAxis ? xDataCursor : 0xFFFFFFFF;
  }
  using CGScan::UpdateDataCursorPointers;
  int clears = 0;
  uint32_t xDataCursor = 0xFFFFFFFF;
};

constexpr uint32_t kScanX = 101, kScanY = 102, kScanZ = 103;
constexpr int kPaletteAxisType = 8;

inline void MakeAxis(CAxis& axis, uint32_t id, double range, int32_t type = 0) {
  ASSERT_EQ(axis.Create(1, id), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(6, 0)));
  for (uint32_t i = 0; i < 6; ++i) axis.SetPosInputLockedState(i, false, 0);
  ASSERT_EQ(axis.SetAxisLimits(0, range, false, true, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(0, range, true, true, false, 0)));
  ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetAxisType(type, false, 0)));
  ASSERT_EQ(axis.SetUnitType(0, false, 0), kPlotcoreDone);
}

class ScanTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    MakeAxis(x, kScanX, 100);
    MakeAxis(y, kScanY, 50);
    MakeAxis(z, kScanZ, 255, kPaletteAxisType);
  }
  // A scan at `rect` of the parent, created, active and laid out.
  std::unique_ptr<CTestScan> Make(const RECT& rect, bool palette = true) {
    auto scan = std::make_unique<CTestScan>(7, &x, &y, palette ? &z : nullptr, nullptr);
    EXPECT_EQ(scan->Create(rect, &m_parent, 50, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    return scan;
  }
  // The size that gives a data area of 101 x 51 with one ruler each side, title and palette.
  static constexpr RECT kStandard{0, 0, 20 + 101 + 30, 20 + 51 + 20};

  CAxis x, y, z;
};

}  // namespace plotcoretest
