// The test container on the board's screen: two scans of the second layout with the video
// behind them, a reference cursor moved through its axis and X zoomed by the zoom bar, compared
// with a golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"

namespace {

using plotcoretest::CTestView;

constexpr RECT kViewPlace{100, 100, 400, 300};

class GViewScansCompositeTest : public plotcoretest::BoardScreenTest {
 protected:
  void TearDown() override {
    view.reset();
    BoardScreenTest::TearDown();
  }

  std::unique_ptr<CTestView> view;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GViewScansCompositeTest, TwoScansOfALayoutOverTheVideo) {
  view = std::make_unique<CTestView>();
  ASSERT_EQ(view->Create(kViewPlace, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
  ASSERT_EQ(view->SetColorScheme(0, 0), kPlotcoreDone);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  view->ShowGDI(true);
  // The signal processor's pictures: A green, B blue.
  for (auto [scan, color] : {std::pair{view->a, 0x07E0}, std::pair{view->b, 0x001F}}) {
    CGxLayout& layout = scan->GetLayout();
    ASSERT_TRUE(layout.IsCreated()) << "placed inside the video window";
    layout.SetColor(static_cast<WORD>(color));
    layout.Fill();
  }
  // The X reference cursor moved to 30 through its axis; X zoomed to 10..90 by A's zoom bar.
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(2, 30, true, true, 0)));
  const double values[2] = {10, 80};
  view->a->SendMessage(plotcore_msg::kZoomRequest, plotcoretest::kViewX, reinterpret_cast<LPARAM>(values));
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  driver->PumpUntilIdle();

  platform::SurfacePtr screen = Snapshot("view-scans-snapshot.png");
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kViewPlace), "view-scans-composite.png");
  // The video overlay was opened over the container, 20 in, 16 down and 200 - 40 + 3 high.
  const RECT video = GetVideoRect();
  EXPECT_EQ(video.left, kViewPlace.left + 20);
  EXPECT_EQ(video.top, kViewPlace.top + 16);
  EXPECT_EQ(video.bottom - video.top + 1, 200 - 40 + 3);
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
