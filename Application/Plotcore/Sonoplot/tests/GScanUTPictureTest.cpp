// An ultrasound scan on the board's screen: its gates, their marks on the zoom bars and the skip
// lines drawn together, and a software image copied into the video layout with each pixel pair
// reversed byte by byte when the overlay starts on an even column.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

namespace scanutpicturetest {

// The place is 151 wide and 91 high, which leaves a data area of 101 x 51. On an axis of 0 to 100
// one unit is then one column.
constexpr RECT kPlace{40, 40, 40 + 20 + 101 + 30, 40 + 20 + 51 + 20};

// The shift to the left is done in int, so the cast is what drops the extra high byte: 0x1234
// becomes 0x123412 and then 0x3412.
uint16_t Swapped(uint16_t pixel) { return static_cast<uint16_t>((pixel >> 8) | (pixel << 8)); }

class GScanUTPictureTest : public plotcoretest::BoardScreenTest {
 protected:
  // The scan takes the addresses of the axes and of the processor, so these are filled before it
  // is built and placed.
  void SetUp() override {
    BoardScreenTest::SetUp();
    ShowVideoOver(kPlace);
    sonoplottest::MakeScanAxis(ultrasound, 3010, 100, CGScanUT::kUltrasoundAxisType, 11);
    sonoplottest::MakeScanAxis(amplitude, 3000, 50, CGScanUT::kAmplitudeAxisType, 8);
    sonoplottest::MakeScanAxis(palette, 3005, 100, CGScanUT::kAmplitudePaletteAxisType, 6);
    processor.SetDataPercentLimit(100);
    scan = std::make_unique<sonoplottest::CTestScanUT>(301000, &ultrasound, &amplitude, &palette, nullptr, &processor);
    ASSERT_NO_FATAL_FAILURE(PlaceScan(*scan, kPlace, u"A-scan"));
  }
  void TearDown() override {
    // The scan goes while the screen of the base fixture still stands.
    scan.reset();
    BoardScreenTest::TearDown();
  }

  CAxis ultrasound, amplitude, palette;
  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<sonoplottest::CTestScanUT> scan;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GScanUTPictureTest, GatesTheirZoomBarMarksAndSkipLinesDrawnTogether) {
  // One row each for gates I, A and B, holding start, end and level. The first two go to the
  // ultrasound axis and the third to the amplitude axis.
  const double gates[3][3] = {{10, 30, 40}, {35, 55, 25}, {70, 95, 10}};
  for (int g = 0; g < 3; ++g) {
    ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(CGScanUT::kGateStartPosition[g], gates[g][0], false, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(CGScanUT::kGateEndPosition[g], gates[g][1], false, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(amplitude.SetPos(CGScanUT::kGateLevelPosition[g], gates[g][2], false, false, 0)));
  }
  ASSERT_EQ(scan->SetSkipTopName(u"T"), kPlotcoreDone);
  ASSERT_EQ(scan->SetSkipBottomName(u"B"), kPlotcoreDone);
  // The X axis is swapped away and back because the skip lines are made again with the ultrasound
  // axis, and only then carry the new names.
  ASSERT_EQ(scan->SetAxis(CGScan::eXAxis, &amplitude, 0, false), kPlotcoreDone);  // skip lines take the names
  ASSERT_EQ(scan->SetAxis(CGScan::eXAxis, &ultrasound, 0, true), kPlotcoreDone);
  // The positions were written straight to the axes, so the gates have to be placed again.
  ASSERT_EQ(scan->UpdateToolsPos(), kPlotcoreDone);
  for (int g = 0; g < 3; ++g) ASSERT_EQ(scan->ShowGate(static_cast<CGScanUT::eGate>(g), true), kPlotcoreDone);
  ASSERT_EQ(scan->ShowSkip(3010, true), kPlotcoreDone);
  // Lines at every 45 units fall on 45 and 90 of this axis.
  ASSERT_EQ(scan->SetSpecimenLength(45), kPlotcoreDone);
  // RDW_UPDATENOW paints before the call returns, so the snapshot holds the finished picture,
  // child windows included.
  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kPlace), "scan-ut-gates.png");
  // Gate A's start handle: one column in from unit 35 of the data area.
  const RECT data = scan->GetDataRect();
  // The gate rectangle is relative to the scan, hence the added top of the place, while
  // GetDataRect is already in screen coordinates.
  const RECT a = scan->GetGate(CGScanUT::eGate::eGateA)->GetGateRect();
  EXPECT_EQ(screen->ColorOf(screen->Value(data.left + 36, kPlace.top + a.top + 1)), RGB(0xF8, 0, 0)) << "red in 5:6:5";
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GScanUTPictureTest, AnImageOnAnEvenOverlayColumnIsWrittenPairReversed) {
  const RECT data = scan->GetClientDataRect();
  const int width = data.right - data.left;
  const int height = data.bottom - data.top;
  ASSERT_EQ(width, 101) << "an odd width: the last pixel of a row has no partner";
  // What the screen must show from column 40 (clear of the cursors at 0): red, blue, then green;
  // given as the overlay reads them.
  constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;
  std::vector<uint16_t> image(static_cast<size_t>(width) * height, Swapped(kGreen));
  // Columns 40 and 41 form one pair. Reversing its four bytes exchanges the two pixels and swaps
  // the bytes of each, so swapped blue and swapped red come out as plain red and plain blue.
  for (int y = 0; y < height; ++y) {
    image[static_cast<size_t>(y) * width + 40] = Swapped(kBlue);
    image[static_cast<size_t>(y) * width + 41] = Swapped(kRed);
    image[static_cast<size_t>(y) * width + 100] = 0x1234;
  }
  std::vector<uint16_t> untouched = image;

  EXPECT_EQ(scan->OutputImage(nullptr), kPlotcoreUnchanged);
  scan->SetActive(false);
  EXPECT_EQ(scan->OutputImage(image.data()), kPlotcoreUnchanged);
  EXPECT_EQ(image, untouched) << "an inactive scan leaves the image alone";
  scan->SetActive(true);
  // Only the left edge matters here: at 1 the call succeeds and changes nothing, at 0 below it
  // rewrites the caller's buffer in place.
  scan->SetOverlayRect(RECT{1, 0, 102, 51});
  ASSERT_EQ(scan->OutputImage(image.data()), kPlotcoreDone);
  EXPECT_EQ(image, untouched) << "an odd overlay column keeps the order";

  scan->SetOverlayRect(RECT{0, 0, 101, 51});
  ASSERT_EQ(scan->OutputImage(image.data()), kPlotcoreDone);
  EXPECT_EQ(image[40], kRed);
  EXPECT_EQ(image[41], kBlue);
  EXPECT_EQ(image[42], kGreen);
  EXPECT_EQ(image[0], kGreen);
  // Pairs start afresh on each row. Pairing straight through the buffer would have joined index
  // 100 to index 101, the first pixel of the next row.
  EXPECT_EQ(image[100], 0x1234) << "the unpaired last pixel";
  EXPECT_EQ(image[static_cast<size_t>(height - 1) * width + 40], kRed);

  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  const RECT onScreen = scan->GetDataRect();
  // Row 10 of the data area is read back. Five bits of red or blue come out as 0xF8 at most and
  // six bits of green as 0xFC.
  const auto at = [&](int x) { return screen->ColorOf(screen->Value(onScreen.left + x, onScreen.top + 10)); };
  EXPECT_EQ(at(40), RGB(0xF8, 0, 0));
  EXPECT_EQ(at(41), RGB(0, 0, 0xF8));
  EXPECT_EQ(at(42), RGB(0, 0xFC, 0));
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace scanutpicturetest
