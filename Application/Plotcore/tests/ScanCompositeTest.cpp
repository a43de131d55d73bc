// A scan window on the board's screen, with its title, palette indicator, grid, two cursors and
// a curve over the data area, and the video of its layout shown through the colour key: the
// display's snapshot, compared with a golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GVideo.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Platform/Display/Display.h"
#include "Platform/Mfc/GdiObject.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"
#include "System/Videochip/tests/VideoBoard.h"

namespace {

using plotcoretest::CTestScan;

// The scan is 151 x 141 pixels and the video window 100 x 141, with four free columns (251 to 254)
// between them. kBothPlaces has to stay their bounding box: it sizes the hardware's video window,
// and the 255 x 141 given to SetZoom is its extent written out.
constexpr RECT kScanPlace{100, 100, 251, 241};
constexpr RECT kVideoPlace{255, 100, 355, 241};
constexpr RECT kBothPlaces{100, 100, 355, 241};
// Magenta as it reads back from the screen: red and blue keep only their upper five bits there, so
// 0xFF comes back as 0xF8.
constexpr COLORREF kKeyCapture = RGB(0xF8, 0, 0xF8);

std::unique_ptr<CPalette> Ramp() {
  // LOGPALETTE ends in an array declared with one entry, so the room for all 256 is allocated as
  // raw bytes; the entry inside the struct itself leaves one to spare.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  // Entry 0 is pure blue and entry 255 pure red; entry 100, for instance, is (100, 0, 155).
  for (int i = 0; i < 256; ++i) log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
  auto palette = std::make_unique<CPalette>();
  // CreatePalette copies the entries, so the storage may go when the function returns.
  palette->CreatePalette(log);
  return palette;
}

class ScanCompositeTest : public plotcoretest::BoardScreenTest {
 protected:
  void SetUp() override {
    BoardScreenTest::SetUp();
    // The hardware's video window covers the scan and the video window; its picture is shown 1:1
    // where the screen shows the key.
    ASSERT_TRUE(CreateVideoWindow(kBothPlaces.left, kBothPlaces.top, kBothPlaces.right - kBothPlaces.left,
                                  kBothPlaces.bottom - kBothPlaces.top));
    SetZoom(255, 141, 255, 141);
    SetVideoColorKey(0xF800F8, 0xFFFFFF);
    plotcoretest::MakeAxis(x, plotcoretest::kScanX, 100);
    plotcoretest::MakeAxis(y, plotcoretest::kScanY, 100);
    // A range of 255 gives the palette axis one unit for each step between the 256 entries of
    // Ramp.
    plotcoretest::MakeAxis(z, plotcoretest::kScanZ, 255, plotcoretest::kPaletteAxisType);
  }
  // The curve was created on the scan's drawing interface and rulers, so it goes before the scan.
  // All three go before the base class takes its part down; left to the fixture's destructor, they
  // would outlive that step.
  void TearDown() override {
    curve.reset();
    scan.reset();
    video.reset();
    BoardScreenTest::TearDown();
  }

  // The scan is given the addresses of these axes. Members are destroyed in reverse order, so
  // declaring the axes first keeps them alive longer than the windows.
  CAxis x, y, z;
  std::unique_ptr<CTestScan> scan;
  std::unique_ptr<CGCurveObj> curve;
  std::unique_ptr<CGVideo> video;
  plotcoretest::ReportRecorder reports;
};

TEST_F(ScanCompositeTest, TheScanAndItsVideoMakeOneScreen) {
  scan = std::make_unique<CTestScan>(7, &x, &y, &z, nullptr);
  ASSERT_EQ(scan->Create(kScanPlace, &parent, 50, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
  scan->SetActive(true);
  scan->SizeChanged();
  ASSERT_EQ(scan->SetColorScheme(0, 0), kPlotcoreDone);
  ASSERT_EQ(scan->SetFormatTitleString(u"%s"), kPlotcoreDone);
  ASSERT_EQ(scan->ShowCoderPositionInTitleBar(false), kPlotcoreDone);
  ASSERT_EQ(scan->SetName(u"S-scan"), kPlotcoreDone);
  auto palette = Ramp();
  ASSERT_EQ(scan->SetPalette(palette.get()), kPlotcoreDone);
  ASSERT_EQ(scan->SetGridColor(RGB(255, 255, 255)), kPlotcoreDone);
  // Two cursors: the X reference at 30 and the X measure at 70; the Y cursors hidden.
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, 30, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(3, 70, true, false, 0)));
  scan->ShowCursor(CGScan::eYAxis, CGScan::eMeasureCursor, false);
  scan->ShowCursor(CGScan::eYAxis, CGScan::eReferenceCursor, false);
  scan->UpdateXCursors(ePlotcore_Update_Cursor_Positions);
  curve = std::make_unique<CGCurveObj>(scan->GetDrawingInterface());
  ASSERT_EQ(curve->Create(scan.get(), 9, scan->GetRuler(CGScan::eXAxis, 0), scan->GetRuler(CGScan::eYAxis, 0),
                          ePlotcore_Curve_Axis_Point_Index, ePlotcore_Curve_Int16),
            kPlotcoreDone);
  ASSERT_EQ(curve->SetContRect(scan->GetClientDataRect(), false), kPlotcoreDone);
  ASSERT_EQ(curve->SetColor(RGB(255, 255, 0)), kPlotcoreDone);
  // SetYData gets a bare pointer without a length, so the quantity set here has to match the six
  // values of the array.
  ASSERT_EQ(curve->SetDataQty(6, false, false), kPlotcoreDone);
  ASSERT_EQ(curve->SetXLUTLength(6, true), kPlotcoreDone);
  const int16_t values[6] = {90, 80, 20, 10, 60, 90};
  ASSERT_EQ(curve->SetYData(ePlotcore_Curve_Int16, values, true), kPlotcoreDone);
  ASSERT_EQ(scan->SetZOrderedObjectIndex(curve.get(), 1000), kPlotcoreDone);

  // The signal processor's picture in the layout: green, with a blue left half.
  CGxLayout& layout = scan->GetLayout();
  ASSERT_TRUE(layout.IsCreated());
  // A 5-6-5 pixel value with all six green bits set. Clear takes a COLORREF instead, where
  // 0x00FF0000 is blue because the red byte is the lowest. Fill comes first, or it would paint
  // over the blue part.
  layout.SetColor(0x07E0);
  layout.Fill();
  layout.Clear(-1, -1, 0, 50, 0x00FF0000);

  // Beside it, a video window with its own title and picture: red.
  video = std::make_unique<CGVideo>();
  ASSERT_EQ(video->Create(kVideoPlace, &parent, 51, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
  video->SizeChanged();
  ASSERT_EQ(video->SetColorScheme(0, 0), kPlotcoreDone);
  // Full magenta lands on the screen as 0xF800F8, the colour key set in SetUp; without it the red
  // layout would not show in this window.
  ASSERT_EQ(video->SetDataZoneBackgroundColor(0xFF00FF), kPlotcoreDone);
  ASSERT_EQ(video->SetName(u"Camera"), kPlotcoreDone);
  ASSERT_TRUE(video->GetLayout()->IsCreated());
  video->GetLayout()->SetColor(0xF800);
  video->GetLayout()->Fill();

  // RDW_UPDATENOW paints before the call returns, and the pump then handles what is still queued,
  // so the snapshot sees finished windows.
  scan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  video->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  driver->PumpUntilIdle();
  // The snapshot has the video merged in, while display->Screen(), read further down, is the bare
  // desktop that still holds the key at the same points.
  platform::SurfacePtr screen = Snapshot("scan-composite-snapshot.png");
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kBothPlaces), "scan-composite.png");
  const RECT inner = video->GetDataRect();
  EXPECT_EQ(screen->ColorOf(screen->Value(inner.left + 50, inner.top + 60)), RGB(0xF8, 0, 0)) << "the video window's picture";
  const RECT data = scan->GetDataRect();
  // Column 45 lies within the 50 columns cleared to blue and between the cursors at 30 and 70.
  EXPECT_EQ(screen->ColorOf(screen->Value(data.left + 45, data.top + 55)), RGB(0, 0, 0xF8))
      << "the blue half of the video through the key";

  // The same picture captured into a bitmap: the key pixels of the desktop take the video.
  CDIBSectionLite capture;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[1];
  } info{};
  // A positive height makes the bitmap bottom-up: screen row 0 is stored as row 599.
  info.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 800, 600, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  ASSERT_TRUE(capture.SetBitmap(reinterpret_cast<const BITMAPINFO*>(&info), nullptr));
  auto* bits = static_cast<BYTE*>(capture.GetDIBits());
  const size_t row = static_cast<size_t>(CDIBSectionLite::BytesPerLine(800, 24));
  // The whole 800 x 600 desktop is copied, so a screen position is also a position in the capture
  // and the windows' places can be passed to GetScreenShot unshifted.
  for (int yy = 0; yy < 600; ++yy) {
    for (int xx = 0; xx < 800; ++xx) {
      const COLORREF c = display->Screen()->ColorOf(display->Screen()->Value(xx, yy));
      // Screen pixel (10, 0) goes to byte 599 * 2400 + 30; the three bytes are stored blue first.
      BYTE* p = bits + row * static_cast<size_t>(599 - yy) + 3 * static_cast<size_t>(xx);
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  }
  const BYTE* key = bits + row * static_cast<size_t>(599 - (data.top + 55)) + 3 * static_cast<size_t>(data.left + 45);
  // Without the key here beforehand, the check after GetScreenShot would prove nothing. The
  // pointer stays in use because the capture is filled in place.
  ASSERT_EQ(RGB(key[2], key[1], key[0]), kKeyCapture) << "the desktop shows the key there";
  ASSERT_EQ(scan->GetScreenShot(&capture, kScanPlace), kPlotcoreDone);
  EXPECT_NE(RGB(key[2], key[1], key[0]), kKeyCapture) << "filled with the video";
  const BYTE* inside = bits + row * static_cast<size_t>(599 - (inner.top + 60)) + 3 * static_cast<size_t>(inner.left + 50);
  // The scan's capture has left the neighbour's pixels alone: each window fills in only its own
  // place.
  ASSERT_EQ(RGB(inside[2], inside[1], inside[0]), kKeyCapture);
  ASSERT_EQ(video->GetScreenShot(&capture, kVideoPlace), kPlotcoreDone);
  EXPECT_EQ(RGB(inside[2], inside[1], inside[0]), RGB(0xF8, 0, 0)) << "the video window's capture";
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
