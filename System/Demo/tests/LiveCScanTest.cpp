// The C-scan and the strip chart drawn from the live acquisition: the demonstration's scans
// acquired on a board of the test's own; the engine paused once every cell of the patch holds a
// cycle, the C-scan processor's readings checked against the default scene, and the acquired
// patch drawn by the C-scan window as the display's refresh would; the strip chart refreshed
// while the engine acquires. Each compared pixel for pixel with its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/StripChartUTTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/tests/CScanTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CDataSequence.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/GdiObject.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Win32.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Demo/LiveScan.h"
#include "System/Demo/tests/LiveBoard.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"
#include "System/tests/Eventually.h"

namespace {

using Processor = CCScanDataProcessorUltrasound;

// The demonstration's sector on the default scene: thirteen beams from -30 to +30 degrees in 5
// degree steps over 25 mm of steel (5.92 mm/us), each focused 14 mm along its ray from the centre
// of sixteen elements 0.6 mm apart; the patch is a line of 401 cells paced on time.
constexpr int kBeams = 13, kCentreBeam = 6, kElements = 16;
constexpr double kThickness = 25, kVelocity = 5.92, kPitch = 0.6, kFocus = 14;
constexpr DWORD kColumns = 401;

// The round trip to the back wall under the probe's centre, in ns, with the delay the normal
// beam's law adds there: the outermost element lies farther from the focus than the centre, both
// ways.
double NormalBackWallNs() {
  const double outer = std::hypot((kElements - 1) / 2.0 * kPitch, kFocus);
  return 2 * kThickness / kVelocity * 1000 + 2 * (outer - kFocus) / kVelocity * 1000;
}

// The data area: every cell of the patch a column, every beam three rows.
constexpr int kRowsPerBeam = 3;
constexpr int kWidth = static_cast<int>(kColumns), kHeight = kBeams * kRowsPerBeam;
constexpr RECT kPlace{10, 200, 10 + 20 + kWidth + 30, 200 + 20 + kHeight + 20};

// A layout's pixels as the C-scan window left them, read where the layout draws.
class LayoutPixels : public CGxLayout {
 public:
  static platform::SurfacePtr Picture(CGxLayout& layout) {
    WORD lineSize = 0;
    size_t bytes = 0;
    const BYTE* origin = (layout.*(&LayoutPixels::GetCurrentBuffer))(lineSize, bytes);
    const RECT rect = layout.GetLayoutRect();
    const int width = Width(rect), height = Height(rect);
    if (!origin || size_t{lineSize} * 2 * static_cast<size_t>(height) > bytes) return nullptr;
    platform::SurfacePtr picture = platform::Surface::Create(width, height, platform::PixelFormat::Rgb888);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const BYTE* at = origin + (size_t(y) * lineSize + size_t(x)) * 2;
        const unsigned pixel = at[0] | at[1] << 8;
        const COLORREF colour = RGB((pixel >> 11 & 31) << 3, (pixel >> 5 & 63) << 2, (pixel & 31) << 3);
        picture->SetValue(x, y, picture->ValueOf(colour));
      }
    return picture;
  }
};

// Dark blue through green to red over the amplitude ruler, each colour its own in 5:6:5.
std::unique_ptr<CPalette> AmplitudePalette() {
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i) {
    const BYTE up = static_cast<BYTE>(i), down = static_cast<BYTE>(255 - i);
    entries[i] = PALETTEENTRY{up, static_cast<BYTE>(i < 128 ? 2 * i : 2 * (255 - i)), down, 0};
  }
  return plotcoretest::MakePalette(entries);
}

// The screen the scans are drawn on, opened once the engine is paused: its window driver puts
// the kernel on a manual clock. A headless display, a parent window over it, a view port
// manager, and the scans' video window over `place` in place of the demonstration's captured
// video, which would otherwise land on the layouts with the next field.
struct ScansScreen {
  void Open(const RECT& place) {
    display = platform::Display::Open(platform::DisplayMode::Headless);
    ASSERT_TRUE(display);
    driver = std::make_unique<platform::WindowTestDriver>();
    manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    EnableVideoCapture(0);
    ASSERT_TRUE(CreateVideoWindow(place.left, place.top, place.right - place.left, place.bottom - place.top));
  }
  ~ScansScreen() {
    if (parent.m_hWnd) parent.DestroyWindow();
  }

  std::unique_ptr<platform::Display> display;
  std::unique_ptr<platform::WindowTestDriver> driver;
  CViewportManager manager;
  CWnd parent;
};

using LiveCScan = livescantest::LiveBoardTest;

TEST_F(LiveCScan, TheAcquiredPatchIsDrawnByTheCScanWindow) {
  CUTAcquisition& engine = *scans.Engine();
  Processor& processor = *scans.CScans();
  ASSERT_EQ(scans.Beams(), static_cast<unsigned long>(kBeams));
  ASSERT_EQ(engine.GetColumnQty(), kColumns);
  ASSERT_EQ(engine.GetRowQty(), 1u);
  // Every cell holds a cycle, then nothing moves while the picture is read and drawn.
  ASSERT_TRUE(Eventually([&] { return engine.GetAcquisitionQuantity() > kColumns; }, 600))
      << "cycles: " << engine.GetAcquisitionQuantity();
  ASSERT_EQ(engine.Pause(), 1);
  // The module's limit of the C-scan amplitudes, as the instrument passes it on.
  processor.SetDataPercentLimit(100);

  // Gate A holds the back wall's echo. The probe stands still: along the patch each beam reads
  // the same. The normal beam meets the wall square on and saturates, at the wall's round trip
  // (within two samples of 40 ns, the pulse's own rise); the more a beam is steered, the weaker
  // its echo, down to the outer beams, whose echoes stay under the gate's threshold.
  LONG amplitude[kBeams] = {};
  Processor::ECScanDataState state[kBeams] = {};
  for (DWORD c = 0; c < kBeams; ++c) {
    for (DWORD x = 0; x < kColumns; ++x) {
      HDATA handle = 0;
      processor.SetCurrentPosition(x, 0, 0, c, handle);
      Processor::ECScanDataState cell = Processor::eNoData;
      LONG value = -1;
      processor.GetAmplitude(handle, Processor::eGateA, cell, value);
      if (x == 0) {
        amplitude[c] = value, state[c] = cell;
      } else {
        ASSERT_EQ(value, amplitude[c]) << "beam " << c << " cell " << x;
        ASSERT_EQ(cell, state[c]) << "beam " << c << " cell " << x;
      }
      if (c == kCentreBeam && x == 0) {
        EXPECT_TRUE(processor.IsSaturationPresent(handle, Processor::eGateA));
        LONG peak = 0;
        processor.GetPosition(handle, Processor::eGateA, Processor::ePeak, cell, peak);
        EXPECT_EQ(cell, Processor::eDetection);
        EXPECT_NEAR(peak, NormalBackWallNs(), 80);
      }
      processor.CloseHDATA(handle);
    }
  }
  EXPECT_EQ(amplitude[kCentreBeam], 10000) << "full screen, in hundredths of a per cent";
  for (int c = 0; c < kBeams; ++c) {
    const int outward = c < kCentreBeam ? c + 1 : c - 1;
    if (c != kCentreBeam) {
      EXPECT_LE(amplitude[c], amplitude[outward]) << "beam " << c;
    }
    EXPECT_GT(amplitude[c], 0) << "beam " << c;
  }
  for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(state[c], Processor::eDetection) << "beam " << c;
  for (int c : {0, 1, 11, 12}) EXPECT_EQ(state[c], Processor::eDataWithoutDetection) << "beam " << c;

  // The C-scan window over a data area of a pixel a cell and three rows a beam, amplitude of
  // gate A on a 0 to 100 % ruler; the engine's data as the display's refresh takes it.
  {
    ScansScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Open(kPlace));
    CWnd& parent = screen.parent;
    CViewportManager& manager = screen.manager;
    CAxis scanAxis, indexAxis, paletteAxis;
    sonoplottest::MakeScanAxis(scanAxis, CGCScanUT::kScanAxisId, kColumns, 13, 8);
    sonoplottest::MakeScanAxis(indexAxis, CGCScanUT::kIndexAxisId, 1, 7, 8);
    sonoplottest::MakeScanAxis(paletteAxis, 3005, 100, 8, 8);
    plotcoretest::CScanPoolOwner pool;
    std::unique_ptr<CPalette> palette = AmplitudePalette();
    plotcoretest::ReportRecorder reports;
    {
      CGCScanUT scan(201001, &scanAxis, &indexAxis, &paletteAxis, nullptr, &processor);
      scan.SetLUTPoolPointer(&pool.pool);
      ASSERT_EQ(scan.Create(kPlace, &parent, 50, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
      scan.SetActive(true);
      scan.SizeChanged();
      const RECT area = scan.GetClientDataRect();
      ASSERT_EQ(area.right - area.left, kWidth);
      ASSERT_EQ(area.bottom - area.top, kHeight);
      ASSERT_FALSE(PlotcoreFailed(scan.SetContextNamesAndQuantity(nullptr, kBeams)));
      ASSERT_EQ(scan.SetGroupFirstContext(SContextIndexs{0, 0}), kPlotcoreDone);
      ASSERT_EQ(scan.SetPatchSize(kColumns, 1), kPlotcoreDone);
      ASSERT_EQ(scan.SetPalette(palette.get()), kPlotcoreDone);

      void* data = nullptr;
      CAcquisitionDataLink::Zone acquired{};
      bool wrapped = false;
      ASSERT_TRUE(engine.GetCScanDataAcquired(&data, &acquired, &wrapped, true, CAcquisitionDataLink::kNoClient));
      EXPECT_TRUE(wrapped) << "more cycles than cells";
      const CDataZone::SZone zone{acquired.rectangle, acquired.first, acquired.last};
      ASSERT_EQ(scan.UpdateSignal(&zone, wrapped, POINT{0, 0}, true), kPlotcoreDone);
      platform::SurfacePtr picture = LayoutPixels::Picture(scan.GetLayout());
      ASSERT_TRUE(picture);
      // The normal beam's saturated echo takes the ruler's last entry, pure red in 5:6:5, in
      // every cell of its band.
      for (int x : {0, kWidth / 2, kWidth - 1}) {
        const int y = kCentreBeam * kRowsPerBeam + 1;
        EXPECT_EQ(picture->ColorOf(picture->Value(x, y)), RGB(248, 0, 0)) << "column " << x;
      }
      plotcoretest::ExpectMatchesGolden(*picture, "live-cscan-gate-a.png");
    }
    EXPECT_TRUE(reports.Reports().empty());
  }
  ASSERT_EQ(engine.Resume(), 1);
}

// The strip chart of gate A's amplitude refreshed as the engine acquires, one lane for the
// sector's group: the chart scrolls chunk by chunk until the last 400 data points span it. The
// probe stands still, so once full the chart shows one value all along, whatever the refreshes
// took each time: the largest echo of the sector, the normal beam's full screen.
TEST_F(LiveCScan, TheStripChartScrollsFromTheAcquiredData) {
  using Chart = CStripChartScanUT;
  CUTAcquisition& engine = *scans.Engine();
  Processor& processor = *scans.CScans();
  ASSERT_TRUE(Eventually([&] { return engine.GetAcquisitionQuantity() > 0; }, 600));
  ASSERT_EQ(engine.Pause(), 1);
  processor.SetDataPercentLimit(100);

  constexpr RECT kChartPlace{40, 40, 40 + 20 + 400 + 30, 40 + 20 + 60 + 20};
  ScansScreen screen;
  ASSERT_NO_FATAL_FAILURE(screen.Open(kChartPlace));
  CWnd& parent = screen.parent;
  CViewportManager& manager = screen.manager;
  platform::WindowTestDriver& driver = *screen.driver;
  CAxis group, time, position, scanAxis, amplitudeAxis, ultrasound, palette;
  sonoplottest::MakeGroupsAxis(group, Chart::kGroupAxisId, 1, 1.0, 1, 6);
  sonoplottest::MakeGroupsAxis(time, Chart::kTimeAxisId, 1, 0, 10, 15);
  sonoplottest::MakeGroupsAxis(position, Chart::kScanPositionAxisId, 1, 0, kColumns, 13);
  sonoplottest::MakeGroupsAxis(scanAxis, 3008, 1, 0, kColumns, 13);
  sonoplottest::MakeGroupsAxis(amplitudeAxis, 3000, 1, 0, 100, 0);
  sonoplottest::MakeGroupsAxis(ultrasound, 3010, 1, 0, 100, 16);
  sonoplottest::MakeGroupsAxis(palette, 3005, 1, 0, 100, 8);
  plotcoretest::ReportRecorder reports;
  {
    Chart chart(201005, &group, &time, &palette, &scanAxis, &amplitudeAxis, &ultrasound, nullptr, &processor);
    ASSERT_EQ(chart.Create(kChartPlace, &parent, 51, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    chart.SetActive(true);
    chart.SizeChanged();
    chart.SetGroupQty(1);
    chart.SetContextQty(0, kBeams);
    ASSERT_EQ(chart.SetMode(Chart::eAllGroups), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(chart.SetData1(Chart::eGateAAmplitude)));
    ASSERT_FALSE(PlotcoreFailed(chart.SetData2(Chart::eOff)));
    ASSERT_FALSE(PlotcoreFailed(
        chart.SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(Chart::kHorizontal))));
    chart.SetScanPatchLength(kColumns);
    chart.SetScanPatchResolution(1.0);
    chart.SetUnitFactor(1.0);
    ASSERT_FALSE(PlotcoreFailed(chart.SetUpdateState(ePlotcore_Update_Acquisition)));
    ASSERT_FALSE(PlotcoreFailed(chart.SetAxis(CGScan::eXAxis, &time, 0, true)));
    ASSERT_FALSE(PlotcoreFailed(chart.SetAxis(CGScan::eYAxis, &group, 0, true)));
    // 60 points a second over 400 pixels in 400/60 s: a plotted point a data point.
    chart.SetPRFSpeed(60);
    chart.SetRealTimeRange(400.0 / 60);
    processor.GetDataSequenceObject()->SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
    ASSERT_EQ(chart.UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
    EXPECT_EQ(chart.GetStep(0), 1.0);
    {
      // The engine's waits run on the driver's clock from here on.
      testing_board::ClockPump pump(driver.Clock());
      const unsigned long from = engine.GetAcquisitionQuantity();
      ASSERT_EQ(engine.Resume(), 1);
      int refreshes = 0;
      ASSERT_TRUE(Eventually(
          [&] {
            EXPECT_EQ(chart.UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
            ++refreshes;
            return engine.GetAcquisitionQuantity() > from + 600;
          },
          1200))
          << "cycles: " << engine.GetAcquisitionQuantity() - from;
      ASSERT_EQ(engine.Pause(), 1);
      EXPECT_GT(refreshes, 3) << "the chart scrolled as the data came";
    }
    ASSERT_EQ(chart.UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
    platform::SurfacePtr picture = LayoutPixels::Picture(chart.GetLayout());
    ASSERT_TRUE(picture);
    // Full screen is the lane's top: every column shows the curve there, the same colour.
    const COLORREF curve = picture->ColorOf(picture->Value(0, 1));
    EXPECT_NE(curve, RGB(0, 0, 0));
    for (int x = 0; x < picture->Width(); ++x) {
      EXPECT_EQ(picture->ColorOf(picture->Value(x, 1)), curve) << "column " << x;
    }
    plotcoretest::ExpectMatchesGolden(*picture, "live-strip-chart-gate-a.png");
  }
  EXPECT_TRUE(reports.Reports().empty());
  ASSERT_EQ(engine.Resume(), 1);
}

}  // namespace
