// What the phased-array scan tests share: axes made the way the container makes them, and a
// stand-in for the scans container (a child of the owner view) whose messages are written down.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

namespace paplottest {

constexpr uint32_t kAmplitudeId = 3000;
constexpr uint32_t kAngleId = 3001;
constexpr uint32_t kVpaId = 3002;
constexpr uint32_t kIndexId = 3004;
constexpr uint32_t kAmplitudePaletteId = 3005;
constexpr uint32_t kScanId = 3008;
constexpr uint32_t kUltrasoundId = 3010;
constexpr uint32_t kUltrasound2Id = 3011;
constexpr int32_t kAmplitudeAxisType = 0;
constexpr int32_t kAngleAxisType = 1;
constexpr int32_t kVpaAxisType = 3;
constexpr int32_t kIndexAxisType = 7;
constexpr int32_t kAmplitudePaletteAxisType = 8;
constexpr int32_t kScanAxisType = 13;
constexpr int32_t kUltrasoundAxisType = 16;

// One group; `range` from 0, its ruler over the whole axis, `positions` free positions.
inline void MakeAxis(CAxis& axis, uint32_t id, double start, double range, int32_t type, uint32_t positions,
                     int32_t unit = 1) {
  ASSERT_EQ(axis.Create(1, id), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(positions, 0)));
  for (uint32_t i = 0; i < positions; ++i) axis.SetPosInputLockedState(i, false, 0);
  ASSERT_FALSE(PlotcoreFailed(axis.SetAxisLimits(start, range, false, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(start, range, true, true, false, 0)));
  ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, 0), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(axis.SetAxisType(type, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(axis.SetUnitType(unit, false, 0)));
}

// The owner view (the fixture's parent) holds the scans container stand-in, in which the scans
// under test are placed.
class ScanPATest : public plotcoretest::GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    ASSERT_TRUE(m_container.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, m_parent.m_hWnd,
                                     nullptr));
    m_containerLog = m_driver.Record(m_container.m_hWnd);
    processor.SetDataPercentLimit(100);
  }
  void TearDown() override { m_container.DestroyWindow(); }

  CWnd m_container;
  std::shared_ptr<platform::MessageLog> m_containerLog;
  CAScanDataProcessorUltrasound processor;
};

}  // namespace paplottest
