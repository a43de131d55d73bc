// The conventions every part of the library leans on: the shared tolerance and the report of
// failures, limited per site and held back while a window paints.
#include "Application/Plotcore/GCommonTools.h"

#include <gtest/gtest.h>

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/ScreenLayout.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Kernel/Clock.h"

namespace {

using plotcoretest::ReportRecorder;

TEST(PlotcoreToleranceTest, DoublesWithinFiveTenthsOfANanoCountAsEqual) {
  // Each pair is checked in all three relations, and exactly one of them holds. A difference of
  // 4e-10 is inside the tolerance of 5e-10, so neither "above" nor "below" is true; 6e-10 is
  // outside and its sign decides.
  struct Case {
    double a, b;
    bool equal, above, below;
  };
  const Case cases[] = {
      {10.0, 10.0 + 4e-10, true, false, false},  {10.0, 10.0 - 4e-10, true, false, false},
      {10.0, 10.0 + 6e-10, false, false, true},  {10.0, 10.0 - 6e-10, false, true, false},
      {0.0, 0.0, true, false, false},            {-1.0, 1.0, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEqualWithTolerance(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(IsAboveWithTolerance(c.a, c.b), c.above) << c.a << " vs " << c.b;
    EXPECT_EQ(IsBelowWithTolerance(c.a, c.b), c.below) << c.a << " vs " << c.b;
  }
}

TEST(PlotcoreStatusTest, FailuresAreNegativeAndNotesPositive) {
  // The top bit of 0x80000005 is set, so the code is negative as an int32_t. Notes such as
  // kPlotcoreUnchanged pass the failure check, and callers that care must compare with them
  // directly.
  EXPECT_EQ(kPlotcoreBadArgument, static_cast<int32_t>(0x80000005));
  EXPECT_TRUE(PlotcoreFailed(kPlotcoreExceptionCaught));
  EXPECT_FALSE(PlotcoreFailed(kPlotcoreUnchanged));
  EXPECT_FALSE(PlotcoreFailed(kPlotcoreDone));
}

TEST(ScreenLayoutTest, DerivedRectanglesFollowTheScreen) {
  EXPECT_EQ(screen_layout::kLeftColumnWidth, 111);
  EXPECT_EQ(screen_layout::kViewLeft, 109);
  EXPECT_EQ(screen_layout::kLowerViewArea.top, 377);
  // A COLORREF holds its bytes as blue, green, red from the top, so 0xFADAC3 is red C3, green DA,
  // blue FA. SchemeEntry turns its two arguments into the one index of the flat colour tables.
  EXPECT_EQ(screen_layout::kTitleBackgroundColors[screen_layout::SchemeEntry(1, 1)], COLORREF{0xFADAC3});
  EXPECT_EQ(screen_layout::kTitleBorderColors[screen_layout::SchemeEntry(0, 1)], COLORREF{0x9BC175});
}

// The clock moves only when a test advances it, so the limit of one second can be checked to the
// millisecond. It is declared before the recorder and therefore outlives it.
class PlotcoreReportTest : public ::testing::Test {
 protected:
  platform::ManualClock clock{50000};
  ReportRecorder recorder;
};

TEST_F(PlotcoreReportTest, ASiteReportsAtMostOncePerSecond) {
  PlotcoreReport(PLOTCORE_SOURCE(u"GWndObject"), 10);
  PlotcoreReport(PLOTCORE_SOURCE(u"GWndObject"), 10);
  PlotcoreReport(PLOTCORE_SOURCE(u"GWndObject"), 11);  // another site
  // At 999 ms the site is still silent, and at 1000 ms it reports again. The call held back at 999
  // does not restart the second, or the last call, 1 ms later, would be dropped too.
  clock.Advance(999);
  PlotcoreReport(PLOTCORE_SOURCE(u"GWndObject"), 10);
  clock.Advance(1);
  PlotcoreReport(PLOTCORE_SOURCE(u"GWndObject"), 10);

  ASSERT_EQ(recorder.Reports().size(), 3u);
  EXPECT_EQ(recorder.Reports()[0].tag, u"GWndObject");
  EXPECT_EQ(recorder.Reports()[0].line, 10u);
  EXPECT_EQ(recorder.Reports()[1].line, 11u);
  EXPECT_EQ(recorder.Reports()[2].line, 10u);
}

TEST_F(PlotcoreReportTest, ReportsWhilePaintingWaitUntilPaintingIsOver) {
  {
    CPlotcorePaintScope painting;
    {
      // Leaving the inner scope does not end the painting. The outer one still holds the reports
      // back until it closes as well.
      CPlotcorePaintScope nested;
      PlotcoreReport(PLOTCORE_SOURCE(u"GRuler"), 5);
    }
    PlotcoreReport(PLOTCORE_SOURCE(u"GRuler"), 5);  // the same site waits once
    PlotcoreReport(PLOTCORE_SOURCE(u"GRuler"), 6);
    PlotcoreFlushReports();  // not while painting
    EXPECT_TRUE(recorder.Reports().empty());
  }
  // Closing the last scope sends nothing by itself. The reports wait for an explicit flush, which
  // delivers them in the order in which their sites first reported.
  EXPECT_TRUE(PlotcoreReportsWaiting());
  PlotcoreFlushReports();
  EXPECT_FALSE(PlotcoreReportsWaiting());
  ASSERT_EQ(recorder.Reports().size(), 2u);
  EXPECT_EQ(recorder.Reports()[0].line, 5u);
  EXPECT_EQ(recorder.Reports()[1].line, 6u);
}

}  // namespace
