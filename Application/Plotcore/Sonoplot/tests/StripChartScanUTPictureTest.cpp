// The ultrasound strip chart on the board's screen: two groups in lanes scrolling live chunk by
// chunk in the video layout, then the same scan line redrawn in analysis with its cursors and
// reading boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/StripChartUTTestSupport.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Signalworks/CDataSequence.h"

namespace stripchartpicturetest {

using Chart = CStripChartScanUT;
using Gates = CCScanDataProcessorUltrasound;

// Spans x 40 to 490 and y 40 to 180: a data zone of 400 x 100 pixels with margins of 20 left, 30
// right, 20 above and 20 below. The step and scroll figures in the tests depend on the 400.
constexpr RECT kPlace{40, 40, 40 + 20 + 400 + 30, 40 + 20 + 100 + 20};
constexpr DWORD kCells = 100;
constexpr uint8_t kGroups = 2;


// Holds a two-group chart over known C-scan data. SetUp fills the data and configures the chart
// without choosing an update state; Live then selects acquisition and runs the data through, and
// the analysis test continues from there.
class StripChartScanUTPictureTest : public plotcoretest::BoardScreenTest {
 protected:
  void SetUp() override {
    BoardScreenTest::SetUp();
    ShowVideoOver(kPlace);
    sonoplottest::MakeGroupsAxis(group, Chart::kGroupAxisId, kGroups, 1.0, kGroups, 6);
    sonoplottest::MakeGroupsAxis(time, Chart::kTimeAxisId, kGroups, 0, 10, 15);
    sonoplottest::MakeGroupsAxis(position, Chart::kScanPositionAxisId, kGroups, 0, 100, 13);
    sonoplottest::MakeGroupsAxis(scanAxis, 3008, kGroups, 0, 100, 13);
    sonoplottest::MakeGroupsAxis(amplitude, 3000, kGroups, 0, 100, 0);
    sonoplottest::MakeGroupsAxis(ultrasound, 3010, kGroups, 0, 100, 16);
    sonoplottest::MakeGroupsAxis(palette, 3005, kGroups, 0, 100, 8);
    // Gate A of group 0 a triangle of period 40 points, gate B of group 1 a slow ramp, over the
    // two contexts of each group (the larger counts); every gate block holds data (bit 24).
    for (size_t i = 2; i < data.words.size(); i += 3) data.words[i] |= 1u << 24;
    for (DWORD x = 0; x < kCells; ++x) {
      // Runs from 9000 at x = 0 down to 1000 at x = 20 and back, in hundredths of a percent, so 90
      // % to 10 %. Context 1 gets half of it, which leaves context 0 the larger at every point.
      const LONG triangle = static_cast<LONG>(std::abs(static_cast<int>(x % 40) - 20) * 400 + 1000);
      Set(x, 0, 0, Gates::eGateA, triangle);
      Set(x, 0, 1, Gates::eGateA, triangle / 2);
      // Climbs from 500 at x = 0 to 8420 at x = 99, that is from 5 % to 84.2 %. Context 1 of this
      // group gets no amplitude.
      Set(x, 1, 0, Gates::eGateB, static_cast<LONG>(x * 80 + 500));
    }
    chart = std::make_unique<Chart>(201005, &group, &time, &palette, &scanAxis, &amplitude, &ultrasound, nullptr,
                                    &data.cscan);
    ASSERT_NO_FATAL_FAILURE(PlaceScan(*chart, kPlace, u"Strip chart"));
    chart->SetGroupQty(kGroups);
    for (uint8_t g = 0; g < kGroups; ++g) chart->SetContextQty(g, 2);
    // A new chart shows only the current group and has its second data kind off; without these two
    // calls the second lane and the gate B curves would be missing from the pictures.
    ASSERT_EQ(chart->SetMode(Chart::eAllGroups), kPlotcoreDone);
    ASSERT_EQ(chart->SetData2(Chart::eGateBAmplitude), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(
        chart->SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(Chart::kHorizontal))));
    // 100 points at a resolution of 1.0 cover the position axis's 0 to 100, and the sequence
    // object must be given the same 100 x 1 grid as the data.
    chart->SetScanPatchLength(kCells);
    chart->SetScanPatchResolution(1.0);
    chart->SetUnitFactor(1.0);
    data.cscan.GetDataSequenceObject()->SetDataArrayDimensions(kCells, 1);
  }
  // The chart holds pointers to the axes and the C-scan processor and is placed on the base
  // fixture's screen, so it goes before the base teardown.
  void TearDown() override {
    chart.reset();
    BoardScreenTest::TearDown();
  }
  // Writes one gate's amplitude for a point, group and context, and flags the threshold as
  // crossed. Without that flag the gate does not read back as a detection, whatever its amplitude.
  void Set(DWORD x, DWORD g, DWORD context, Gates::eGate gate, LONG value) {
    HDATA handle{};
    data.cscan.SetCurrentPosition(x, g, context, handle);
    data.cscan.SetAmplitude(handle, gate, value);
    data.cscan.SetThresholdPresent(handle, gate, true);
    data.cscan.CloseHDATA(handle);
  }
  // State and axes are set before the range, and the first UpdateSignal only prepares the drawing,
  // so data added earlier would be skipped.
  void Live() {
    ASSERT_FALSE(PlotcoreFailed(chart->SetUpdateState(ePlotcore_Update_Acquisition)));
    ASSERT_FALSE(PlotcoreFailed(chart->SetAxis(CGScan::eXAxis, &time, 0, true)));
    ASSERT_FALSE(PlotcoreFailed(chart->SetAxis(CGScan::eYAxis, &group, 0, true)));
    // 60 points a second over 20 s on 400 pixels: 3 points a plotted point, 6 plotted points a chunk.
    chart->SetRealTimeRange(20);
    CDataSequence* sequence = data.cscan.GetDataSequenceObject();
    sequence->SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
    ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
    // Six passes over the line: 200 plotted points, half the chart.
    for (DWORD i = 0; i < 6 * kCells; ++i) {
      sequence->AddData(i % kCells);
      // An update after every 12 data points, which is 4 plotted points at step 3. The 600 points
      // thus make 50 updates and 200 plotted points.
      if (i % 12 == 11) {
        ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
      }
    }
  }

  sonoplottest::ArrayDataProcessors data{kCells, 1, {2, 2}, {16, 16}};
  CAxis group, time, position, scanAxis, amplitude, ultrasound, palette;
  std::unique_ptr<Chart> chart;
  plotcoretest::ReportRecorder reports;
};

TEST_F(StripChartScanUTPictureTest, TwoLanesScrollLiveChunkByChunk) {
  ASSERT_NO_FATAL_FAILURE(Live());
  // Step 3 is 60 x 20 / 400. A tenth of a second brings 6 data points, only 2 plotted ones, yet
  // the chunk is still 6. It scrolls by 5 because neighbouring chunks share a point.
  EXPECT_EQ(chart->GetStep(0), 3.0);
  EXPECT_EQ(chart->GetDataQuantity(0), 6u);
  EXPECT_EQ(chart->GetScrollShift(), 5);
  // RDW_UPDATENOW paints before the call returns, so the snapshot taken next holds the finished
  // chart and its child windows.
  chart->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kPlace), "strip-chart-live.png");
  EXPECT_TRUE(reports.Reports().empty());
}

// Starts from a chart already filled live, so anything left of the live curves after the switch
// would show up in the golden picture.
TEST_F(StripChartScanUTPictureTest, AnalysisRedrawsTheLineWithCursorsAndReadings) {
  ASSERT_NO_FATAL_FAILURE(Live());
  ASSERT_FALSE(PlotcoreFailed(chart->SetUpdateState(ePlotcore_Update_Analysis)));
  ASSERT_FALSE(PlotcoreFailed(chart->SetAxis(CGScan::eXAxis, &position, 0, true)));
  // What the container does once the scan-position axis is bound.
  chart->ForceUpdateDataQty();
  // Positions 2 and 3 of the scan-position axis belong to the reference and the measure cursor,
  // placed at 30 and 60. They are set before the cursors are shown and updated from the axis.
  ASSERT_FALSE(PlotcoreFailed(position.SetPos(2, 30, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(position.SetPos(3, 60, true, false, 0)));
  chart->ShowReferenceAndMeasureCursors(true);
  // What the container does on the axis's position notifications.
  ASSERT_FALSE(PlotcoreFailed(chart->UpdateReferenceCursors(Chart::kScanPositionAxisId, ePlotcore_Update_Cursor_Positions)));
  ASSERT_FALSE(PlotcoreFailed(chart->UpdateMeasureCursors(Chart::kScanPositionAxisId, ePlotcore_Update_Cursor_Positions)));
  // The arguments are group, data kind and box within the pair, so the box index is group x 4 +
  // kind x 2 + box: (1, 1, 1) is box 7. The texts are fixed here, not computed from the samples.
  chart->SetReadingValue(0, 0, 0, u"81 %");
  chart->SetReadingValue(0, 0, 1, u"60 mm");
  chart->SetReadingValue(0, 1, 0, u"5 %");
  chart->SetReadingValue(0, 1, 1, u"60 mm");
  chart->SetReadingValue(1, 0, 0, u"10 %");
  chart->SetReadingValue(1, 0, 1, u"60 mm");
  chart->SetReadingValue(1, 1, 0, u"53 %");
  chart->SetReadingValue(1, 1, 1, u"60 mm");
  CDataSequence* sequence = data.cscan.GetDataSequenceObject();
  sequence->SetSequenceToUse(CDataSequence::eScanLineSequence);
  sequence->SetScanLine(0);
  // The two points are the first and last cell of the line, both included, so 99 is kCells - 1.
  ASSERT_EQ(chart->UpdateSignal(true, true, POINT{0, 0}, POINT{99, 0}), kPlotcoreDone);
  // 100 points over 400 pixels is less than one a pixel, so the quantity follows the data and not
  // the zone's width.
  EXPECT_EQ(chart->GetDataQuantity(0), 100u) << "one plotted point a data point";
  // Boxes 0 and 7 are the first and the last of the eight that two groups with two data kinds use.
  EXPECT_TRUE(chart->GetReading(0)->IsVisible());
  EXPECT_TRUE(chart->GetReading(7)->IsVisible());
  ASSERT_NE(chart->GetCursor(0), nullptr);
  EXPECT_TRUE(chart->GetCursor(0)->IsVisible());
  EXPECT_TRUE(chart->GetCursor(1)->IsVisible());
  chart->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kPlace), "strip-chart-analysis.png");
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace stripchartpicturetest
