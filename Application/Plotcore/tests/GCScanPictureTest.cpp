// A C-scan on the board's screen: a patch of cells coloured through the palette and drawn
// through the window's two lookup tables into its video layout, which shows through the key.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/tests/CScanTestSupport.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Platform/Mfc/GdiObject.h"

namespace {

using plotcoretest::CPatchCScan;

constexpr RECT kPlace{100, 100, 251, 241};

// Blue through green to red.
std::unique_ptr<CPalette> ThreeColours() {
  return plotcoretest::MakePalette({PALETTEENTRY{0, 0, 255, 0}, PALETTEENTRY{0, 255, 0, 0}, PALETTEENTRY{255, 0, 0, 0}});
}

class GCScanPictureTest : public plotcoretest::BoardScreenTest {
 protected:
  void SetUp() override {
    BoardScreenTest::SetUp();
    ShowVideoOver(kPlace);
    plotcoretest::MakeAxis(x, plotcoretest::kScanX, 100);
    plotcoretest::MakeAxis(y, plotcoretest::kScanY, 100);
    plotcoretest::MakeAxis(z, plotcoretest::kScanZ, 255, plotcoretest::kPaletteAxisType);
  }
  void TearDown() override {
    scan.reset();
    BoardScreenTest::TearDown();
  }

  CAxis x, y, z;
  plotcoretest::CScanPoolOwner owner;
  std::unique_ptr<CPatchCScan> scan;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GCScanPictureTest, APatchOfCellsDrawnThroughItsTables) {
  scan = std::make_unique<CPatchCScan>(9, &x, &y, &z, nullptr);
  scan->SetLUTPoolPointer(&owner.pool);
  ASSERT_NO_FATAL_FAILURE(PlaceScan(*scan, kPlace, u"C-scan"));
  auto palette = ThreeColours();
  ASSERT_EQ(scan->SetPalette(palette.get()), kPlotcoreDone);
  // Four cells across, two down: the low, middle and high ends of Z, then the same reversed.
  ASSERT_EQ(scan->SetPatchSize(4, 2), kPlotcoreDone);
  scan->SetCells({0, 128, 255, 0, 255, 128, 0, 255});
  scan->Render();
  ASSERT_EQ(scan->FrameWidth(), 101);
  // 4 cells over pixels 0 to 100: they begin at 0, 25, 50 and 75 (25.25 pixels a cell).
  using plotcoretest::Rgb565;
  EXPECT_EQ(scan->FrameAt(24, 10), Rgb565(0, 0, 255));
  EXPECT_EQ(scan->FrameAt(25, 10), Rgb565(0, 255, 0));
  EXPECT_EQ(scan->FrameAt(75, 10), Rgb565(0, 0, 255));
  EXPECT_EQ(scan->FrameAt(50, 60), Rgb565(0, 0, 255));
  EXPECT_EQ(scan->FrameAt(75, 60), Rgb565(255, 0, 0));

  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kPlace), "cscan-patch.png");
  const RECT data = scan->GetDataRect();
  EXPECT_EQ(screen->ColorOf(screen->Value(data.left + 60, data.top + 10)), RGB(0xF8, 0, 0))
      << "the high end through the key";
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
