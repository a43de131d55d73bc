// The scan and index axes of a created ultrasound container: resolutions and limits from the
// patch and the offsets, the data cursor's bounds by scan positioning, the skew angles taken,
// and the patch cell and context under a position.
#include <gtest/gtest.h>

#include <string>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"

namespace {

using sonoplottest::CLoggingViewUT;

class GViewScansUTPatchTest : public sonoplottest::CreatedViewUTTest {
 protected:
  // The public face of the container, past the logging overrides.
  CGViewScansUT& Container() { return m_view; }
  double Start(uint32_t id, uint8_t group) {
    double value = 0;
    EXPECT_EQ(m_view.GetAxisPtr(id)->GetAxisStart(value, group), 0);
    return value;
  }
  double Resolution(uint32_t id, uint32_t position, uint8_t group) {
    double value = 0;
    EXPECT_EQ(m_view.GetAxisPtr(id)->GetPosResol(position, group, value), 0);
    return value;
  }
  std::pair<double, double> Bounds(uint32_t id, uint32_t position, uint8_t group) {
    double minimum = 0, maximum = 0;
    m_view.GetAxisPtr(id)->GetPosMin(position, group, &minimum, nullptr);
    m_view.GetAxisPtr(id)->GetPosMax(position, group, &maximum, nullptr);
    return {minimum, maximum};
  }
};

TEST_F(GViewScansUTPatchTest, PatchGivesScanResolutionAndAxisStart) {
  ASSERT_EQ(m_view.SetGroupQty(2), 0);
  ASSERT_EQ(m_view.SetScanOffset(1, 10.0), 0);
  m_view.log.clear();
  // 100 cells over 50 mm: half a millimetre each, the axis starting half a cell early.
  ASSERT_EQ(m_view.SetPatchSize(20.0, 50.0, 0.0, 30.0, 100, 60), 0);
  EXPECT_EQ(m_view.log.front(), "SetScansPatchCells 100 60");
  EXPECT_EQ(m_view.log.back(), "UpdateBScanZoomArea");
  for (uint8_t group = 0; group < 2; ++group) {
    EXPECT_DOUBLE_EQ(m_view.GetGroupInformation(group)->scanResolution, 0.5);
    EXPECT_DOUBLE_EQ(Resolution(3008, 0, group), 0.5);
    EXPECT_DOUBLE_EQ(Resolution(3008, 2, group), 0.25);
    EXPECT_DOUBLE_EQ(Resolution(3008, 5, group), 0.5);
    EXPECT_DOUBLE_EQ(m_view.GetGroupInformation(group)->indexResolution, 0.5);
  }
  EXPECT_DOUBLE_EQ(Start(3008, 0), 20.0 - 0.25);
  EXPECT_DOUBLE_EQ(Start(3008, 1), 30.0 - 0.25);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTPatchTest, TimedDataCursorStaysInsideTheCells) {
  // Start 2, length 10, 10 cells: resolution 1, axis start 1.5; a timed cursor sits in the
  // middle of a cell, from the first to the last.
  ASSERT_EQ(m_view.SetPatchSize(2.0, 10.0, 0.0, 4.0, 10, 4), 0);
  const auto [minimum, maximum] = Bounds(3008, 5, 0);
  EXPECT_DOUBLE_EQ(minimum, 2.0);
  EXPECT_DOUBLE_EQ(maximum, 11.0);
}

TEST_F(GViewScansUTPatchTest, IndexResolutionSplitsIntoContexts) {
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, nullptr, 0), 0);
  ASSERT_EQ(m_view.SetPatchSize(0.0, 10.0, 5.0, 8.0, 10, 4), 0);
  const SGroupInformationUT* record = m_view.GetGroupInformation(0);
  EXPECT_DOUBLE_EQ(record->indexResolution, 2.0);
  EXPECT_DOUBLE_EQ(record->contextIndexStep, 0.5);
  // One-line scan: the index axis starts at the patch start.
  EXPECT_DOUBLE_EQ(Start(3004, 0), 5.0);
  EXPECT_DOUBLE_EQ(Resolution(3004, 6, 0), 0.5);
  // Sectorial mode: the data cursor steps by whole index cells.
  EXPECT_DOUBLE_EQ(Resolution(3004, 5, 0), 2.0);

  int32_t cell = -1;
  uint16_t context = 99;
  ASSERT_EQ(m_view.GetPatchIndexAndContextIndexFromIndexPosition(0, 5.0 + 2.0 * 2 + 1.2, cell, context), 0);
  EXPECT_EQ(cell, 2);
  EXPECT_EQ(context, 2);
  // Beyond the cells' last context: the last one, never the quantity.
  ASSERT_EQ(m_view.GetPatchIndexAndContextIndexFromIndexPosition(0, 5.0 - 1.9, cell, context), 0);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(context, 0);
  ASSERT_EQ(m_view.GetPatchScanIndexFromScanPosition(0, -0.5 + 1.9, cell), 0);
  EXPECT_EQ(cell, 1);
}

TEST_F(GViewScansUTPatchTest, OffsetsWithinToleranceChangeNothing) {
  int fired = 0;
  m_view.IndexOffsetChangeEvent->Register(new sonoplottest::SCountingHandler<uint8_t, double>(&fired));
  ASSERT_EQ(m_view.SetIndexOffset(0, 3.0), 0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(m_view.SetIndexOffset(0, 3.0 + 1e-10), kPlotcoreUnchanged);
  EXPECT_EQ(m_view.SetIndexOffset(0, 3.0 - 1e-10), kPlotcoreUnchanged);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(m_view.SetIndexOffset(1, 3.0), static_cast<PLOTCORE_STATUS>(0x80000005));
}

TEST_F(GViewScansUTPatchTest, OnlySquareSkewsTurnTheAxes) {
  int fired = 0;
  m_view.SkewAngleChangeEvent->Register(new sonoplottest::SCountingHandler<uint8_t, double>(&fired));
  auto units = [&]() {
    CAxis::eUnitType scan{}, index{};
    m_view.GetAxisPtr(3008)->GetUnitType(scan, 0);
    m_view.GetAxisPtr(3004)->GetUnitType(index, 0);
    return std::pair{static_cast<int>(scan), static_cast<int>(index)};
  };
  struct Case {
    uint32_t skew;
    uint32_t taken;  // the skew in force afterwards
    std::pair<int, int> units;
  };
  const Case cases[] = {{450, 0, {2, 2}},     {900, 900, {15, 2}}, {1800, 1800, {2, 15}},
                        {2700, 2700, {15, 2}}, {1350, 2700, {15, 2}},
                        // Modulo a full turn: 4500 is a quarter turn.
                        {4500, 4500, {15, 2}}, {3600, 3600, {2, 15}}, {0, 0, {2, 15}}};
  int expectedFired = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(m_view.SetInterfaceSkewAngle(c.skew, c.skew, 0), 0) << c.skew;
    uint32_t skew = 99;
    ASSERT_EQ(m_view.GetInterfaceSkewAngle(0, skew), 0);
    EXPECT_EQ(skew, c.taken) << c.skew;
    if (c.skew % 900 == 0) {
      ++expectedFired;
      EXPECT_EQ(units(), c.units) << c.skew;
    }
    EXPECT_EQ(fired, expectedFired) << c.skew;
  }
  // The same two angles again: nothing fires.
  EXPECT_EQ(m_view.SetInterfaceSkewAngle(0, 0, 0), 0);
  EXPECT_EQ(fired, expectedFired);
  EXPECT_EQ(m_view.SetInterfaceSkewAngle(900, 900, 3), static_cast<PLOTCORE_STATUS>(0x80000005));
}

TEST_F(GViewScansUTPatchTest, LinkStatesAreCheckedPerTableAndGroup) {
  bool enabled = false;
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSGateLinks, true), 0);
  ASSERT_EQ(m_view.GetLinksState(0, CGViewScansUT::eUSGateLinks, enabled), 0);
  EXPECT_TRUE(enabled);
  ASSERT_EQ(m_view.SetLinksState(0, CGViewScansUT::eUSGateLinks, false), 0);
  ASSERT_EQ(m_view.GetLinksState(0, CGViewScansUT::eUSGateLinks, enabled), 0);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(m_view.SetLinksState(0, static_cast<CGViewScansUT::eUSToUSCorrLinks>(3), true),
            static_cast<PLOTCORE_STATUS>(0x80000005));
  EXPECT_EQ(m_view.SetLinksState(1, CGViewScansUT::eUSCursorLinks, true), static_cast<PLOTCORE_STATUS>(0x80000005));
}

TEST_F(GViewScansUTPatchTest, DataCursorsTakeTheCurrentContextAndCell) {
  const double angles[4] = {-10.0, 0.0, 10.0, 20.0};
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {3, 0}, angles, 0), 0);
  ASSERT_EQ(m_view.SetPatchSize(0.0, 10.0, 0.0, 8.0, 10, 4), 0);
  // The data cursors' ranges, which the scanning mode and the index bounds give.
  for (auto [id, minimum, maximum] : {std::tuple{3001u, -10.0, 20.0}, {3002u, 1.0, 4.0}, {3004u, 0.0, 8.0}}) {
    CAxis* axis = m_view.GetAxisPtr(id);
    ASSERT_GE(axis->SetAxisLimits(minimum, maximum - minimum, false, true, false, 0), 0);
    ASSERT_GE(axis->SetPosMinLimitType(5, CAxis::eLimitValue, false, false, 0), 0);
    ASSERT_GE(axis->SetPosMaxLimitType(5, CAxis::eLimitValue, false, false, 0), 0);
    ASSERT_GE(axis->SetPosMax(5, maximum, false, false, 0), 0);
    ASSERT_GE(axis->SetPosMin(5, minimum, false, false, 0), 0);
  }
  ASSERT_EQ(m_view.SetCurrentContextIndex({2, 0}, 0), 0);
  PLOTCORE_STATUS status = 1;
  EXPECT_DOUBLE_EQ(m_view.GetAxisPtr(3001)->GetPos(5, status, 0), 10.0);
  // Beams count from 1: context 2 is beam 3, shown in the middle of its cell [3, 4].
  EXPECT_DOUBLE_EQ(m_view.GetAxisPtr(3002)->GetPos(5, status, 0), 3.5);

  // Index cells of 2 mm, the cursor in the middle of cell 1.
  m_view.m_coderIndexPosition = 1;
  ASSERT_EQ(Container().UpdateIndexAxisContextDataCursor(0), 0);
  EXPECT_DOUBLE_EQ(m_view.GetAxisPtr(3004)->GetPos(5, status, 0), 3.0);
  EXPECT_EQ(m_view.log.back(), "ValidateContextIndicatorPos 0");
  EXPECT_EQ(Container().UpdateIndexAxisContextDataCursor(1), static_cast<PLOTCORE_STATUS>(0x80000005));

  // Scan cells of 1 mm from -0.5: cell 3 is centred on 3.
  m_view.m_coderScanPosition = 3;
  ASSERT_EQ(m_view.UpdateScanAxisContextDataCursor(0), 0);
  EXPECT_DOUBLE_EQ(m_view.GetAxisPtr(3008)->GetPos(5, status, 0), 3.0);
  double index = 0, scan = 0;
  ASSERT_EQ(m_view.GetCurrentCoderPos(0, index, scan), 0);
  EXPECT_DOUBLE_EQ(index, 2.0);
  EXPECT_DOUBLE_EQ(scan, 3.0);

  double resolution = 0;
  ASSERT_EQ(m_view.GetAngleResolution(0, resolution), 0);
  EXPECT_DOUBLE_EQ(resolution, 10.0);
}

TEST_F(GViewScansUTPatchTest, AngleResolutionOfASingleContextIsOne) {
  const double angle = 45.0;
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {0, 0}, &angle, 0), 0);
  double resolution = 0;
  ASSERT_EQ(m_view.GetAngleResolution(0, resolution), 0);
  EXPECT_EQ(resolution, 1.0);
  EXPECT_EQ(m_view.GetAngleResolution(1, resolution), static_cast<PLOTCORE_STATUS>(0x80000005));
}

}  // namespace
