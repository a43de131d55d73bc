// A strip chart on the board's screen: three curves drawn into the video layout against a
// running Y axis, after a start-over and a dozen steps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Application/Plotcore/tests/StripChartTestSupport.h"

namespace {

using plotcoretest::CTestStripChart;

constexpr RECT kStripPlace{100, 100, 251, 241};

class StripChartPictureTest : public plotcoretest::BoardScreenTest {
 protected:
  void SetUp() override {
    BoardScreenTest::SetUp();
    ShowVideoOver(kStripPlace);
    plotcoretest::MakeAxis(x, plotcoretest::kScanX, 100);
    plotcoretest::MakeAxis(y, plotcoretest::kScanY, 100, CStripChartScan::kRunningAxisType);
  }
  void TearDown() override {
    scan.reset();
    BoardScreenTest::TearDown();
  }

  CAxis x, y;
  std::unique_ptr<CTestStripChart> scan;
  plotcoretest::ReportRecorder reports;
};

TEST_F(StripChartPictureTest, ThreeCurvesRunningDownTheChart) {
  scan = std::make_unique<CTestStripChart>(&x, &y, 3, 20);
  ASSERT_NO_FATAL_FAILURE(PlaceScan(*scan, kStripPlace, u"Strip"));
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(scan->GetCurve(i)->SetColor(colours[i]), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(scan->GetCurve(i)->ShowObj(true)));
    ASSERT_TRUE(scan->GetCurve(i)->IsVisible());
  }
  ASSERT_TRUE(scan->GetLayout().IsCreated());
  const bool none = false;
  for (int step = 0; step < 13; ++step) {
    ASSERT_EQ(scan->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  }
  // The newest sample of the first curve: step 13 of its triangle, 10 + 2 x 13.
  EXPECT_EQ(scan->Values(0)[0], 36);
  // The newest point at the bottom of the backwards-running Y ruler, the oldest at the top.
  EXPECT_EQ(scan->GetCurve(0)->GetPoints()[0].y, 100);
  EXPECT_EQ(scan->GetCurve(0)->GetPoints()[19].y, 0);

  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kStripPlace), "strip-chart.png");
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
