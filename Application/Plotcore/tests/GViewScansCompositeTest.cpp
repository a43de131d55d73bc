// The test container on the board's screen: two scans of the second layout, then all four
// scans in quarters, with the video behind them, a reference cursor moved through its axis and
// X zoomed by the zoom bar, compared with golden pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"

namespace {

using plotcoretest::CTestView;

constexpr RECT kViewPlace{100, 100, 400, 300};
constexpr RECT kFourPlace{100, 60, 500, 340};

class GViewScansCompositeTest : public plotcoretest::BoardScreenTest {
 protected:
  void TearDown() override {
    view.reset();
    BoardScreenTest::TearDown();
  }

  // The view created at `place`, in the first colour scheme, shown with `layout` applied.
  void ShowView(const RECT& place, uint32_t layout) {
    view = std::make_unique<CTestView>();
    ASSERT_EQ(view->Create(place, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    ASSERT_EQ(view->SetColorScheme(0, 0), kPlotcoreDone);
    ASSERT_EQ(view->SetLayout(layout), kPlotcoreLayoutApplied);
    ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
    view->ShowGDI(true);
  }
  // The signal processor's pictures of A and B: A green, B blue.
  void PaintSignalPictures() {
    for (auto [scan, color] : {std::pair{view->a, 0x07E0}, std::pair{view->b, 0x001F}}) {
      CGxLayout& layout = scan->GetLayout();
      ASSERT_TRUE(layout.IsCreated()) << "placed inside the video window";
      layout.SetColor(static_cast<WORD>(color));
      layout.Fill();
    }
  }

  std::unique_ptr<CTestView> view;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GViewScansCompositeTest, TwoScansOfALayoutOverTheVideo) {
  ASSERT_NO_FATAL_FAILURE(ShowView(kViewPlace, plotcoretest::kLayoutAB));
  ASSERT_NO_FATAL_FAILURE(PaintSignalPictures());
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

TEST_F(GViewScansCompositeTest, FourScansInQuartersOverTheVideo) {
  ASSERT_NO_FATAL_FAILURE(ShowView(kFourPlace, plotcoretest::kLayoutAll));
  // X zoomed to 10..90 by A's zoom bar and the reference cursor moved to 30, before the data.
  const double values[2] = {10, 80};
  view->a->SendMessage(plotcore_msg::kZoomRequest, plotcoretest::kViewX, reinterpret_cast<LPARAM>(values));
  ASSERT_FALSE(PlotcoreFailed(view->x->SetPos(2, 30, true, true, 0)));
  ASSERT_NO_FATAL_FAILURE(PaintSignalPictures());
  // The C-scan: 10 x 5 cells, the left half at the low end of Z, the right half at the high
  // end, and the middle row half way.
  ASSERT_EQ(view->SetPatchSize(0, 0, 0, 0, 10, 5), kPlotcoreDone);
  std::vector<uint8_t> cells(50);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = i / 10 == 2 ? 128 : (i % 10 < 5 ? 0 : 255);
  view->cscan->SetCells(cells);
  ASSERT_TRUE(view->cscan->GetLayout().IsCreated());
  view->cscan->Render();
  // The strip chart started over after the zoom, then a dozen samples.
  const bool none = false;
  for (int step = 0; step < 13; ++step) {
    ASSERT_EQ(view->chart->UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  }
  EXPECT_EQ(view->chart->Values(0)[0], 36);
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  driver->PumpUntilIdle();

  platform::SurfacePtr screen = Snapshot("view-scans-four-snapshot.png");
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kFourPlace), "view-scans-four.png");
  // Through the key: the C-scan's outer rows blue on the left, red on the right, its middle row
  // green (the cursors' labels sit at the top).
  const RECT data = view->cscan->GetDataRect();
  const int middle = (data.top + data.bottom) / 2;
  EXPECT_EQ(screen->ColorOf(screen->Value(data.left + 3, data.bottom - 3)), RGB(0, 0, 0xF8));
  EXPECT_EQ(screen->ColorOf(screen->Value(data.right - 3, data.bottom - 3)), RGB(0xF8, 0, 0));
  EXPECT_EQ(screen->ColorOf(screen->Value(data.right - 3, middle)), RGB(0, 0xFC, 0));
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
