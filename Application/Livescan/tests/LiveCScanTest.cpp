// The C-scan and the strip chart drawn from the live acquisition: the demonstration's scans
// acquired on a board of the test's own; the engine paused once every cell of the patch holds a
// cycle, the C-scan processor's readings checked against the default scene, and the acquired
// patch drawn by the C-scan window as the display's refresh would; the strip chart refreshed
// while the engine acquires; and a line scanned along the encoder over two holes, its strip
// chart followed live as the probe moves and then redrawn in analysis with its cursors and
// readings. Each compared pixel for pixel with its picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Acqengine/AcquisitionPatch.h"
#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Livescan/LiveScan.h"
#include "Application/Livescan/tests/LineScanSetup.h"
#include "Application/Livescan/tests/LiveBoard.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GTextBox.h"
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

// The axes of a strip chart of the sector's one group, along a line of `length` (in the patch's
// unit) on the scan axis.
struct ChartAxes {
  void Make(double length) {
    using Chart = CStripChartScanUT;
    sonoplottest::MakeGroupsAxis(group, Chart::kGroupAxisId, 1, 1.0, 1, 6);
    sonoplottest::MakeGroupsAxis(time, Chart::kTimeAxisId, 1, 0, 10, 15);
    sonoplottest::MakeGroupsAxis(position, Chart::kScanPositionAxisId, 1, 0, length, 13);
    sonoplottest::MakeGroupsAxis(scanAxis, 3008, 1, 0, length, 13);
    sonoplottest::MakeGroupsAxis(amplitude, 3000, 1, 0, 100, 0);
    sonoplottest::MakeGroupsAxis(ultrasound, 3010, 1, 0, 100, 16);
    sonoplottest::MakeGroupsAxis(palette, 3005, 1, 0, 100, 8);
  }
  CAxis group, time, position, scanAxis, amplitude, ultrasound, palette;
};

// A created strip chart of gate A's amplitude over the sector's beams, one lane, horizontal, live
// on the time axis over `cells` data points of `cellLength` each: 60 points a second over 400
// pixels in 400/60 s, a plotted point a data point; prepared by its first refresh.
void StartLiveGateAChart(CStripChartScanUT& chart, ChartAxes& axes, CDataSequence& sequence, DWORD cells,
                         double cellLength) {
  using Chart = CStripChartScanUT;
  chart.SetGroupQty(1);
  chart.SetContextQty(0, kBeams);
  ASSERT_EQ(chart.SetMode(Chart::eAllGroups), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(chart.SetData1(Chart::eGateAAmplitude)));
  ASSERT_FALSE(PlotcoreFailed(chart.SetData2(Chart::eOff)));
  ASSERT_FALSE(PlotcoreFailed(
      chart.SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(Chart::kHorizontal))));
  chart.SetScanPatchLength(cells);
  chart.SetScanPatchResolution(cellLength);
  chart.SetUnitFactor(1.0);
  ASSERT_FALSE(PlotcoreFailed(chart.SetUpdateState(ePlotcore_Update_Acquisition)));
  ASSERT_FALSE(PlotcoreFailed(chart.SetAxis(CGScan::eXAxis, &axes.time, 0, true)));
  ASSERT_FALSE(PlotcoreFailed(chart.SetAxis(CGScan::eYAxis, &axes.group, 0, true)));
  chart.SetPRFSpeed(60);
  chart.SetRealTimeRange(400.0 / 60);
  sequence.SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
  ASSERT_EQ(chart.UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  EXPECT_EQ(chart.GetStep(0), 1.0);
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
  ChartAxes axes;
  ASSERT_NO_FATAL_FAILURE(axes.Make(kColumns));
  plotcoretest::ReportRecorder reports;
  {
    Chart chart(201005, &axes.group, &axes.time, &axes.palette, &axes.scanAxis, &axes.amplitude, &axes.ultrasound,
                nullptr, &processor);
    ASSERT_EQ(chart.Create(kChartPlace, &parent, 51, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    chart.SetActive(true);
    chart.SizeChanged();
    ASSERT_NO_FATAL_FAILURE(StartLiveGateAChart(chart, axes, *processor.GetDataSequenceObject(), kColumns, 1.0));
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

// The demonstration's sector scanning a line along encoder 1 instead of on time: 300 cells of
// 0.25 mm, each cycle paced by a move of the probe by one cell (2 counts at 8 counts a
// millimetre), over a plate without a back wall whose two side-drilled holes lie in gate A.
constexpr double kCountsPerMm = 8, kCellMm = 0.25;
constexpr DWORD kLineCells = 300;
constexpr int kCountsPerCell = 2;
// Element 0 leads the probe: its centre line lies half the aperture further along.
constexpr double kApertureCentreMm = (kElements - 1) / 2.0 * kPitch;
struct Hole {
  double x, depth, diameter;
};
constexpr Hole kHoles[] = {{22, 22, 2}, {52, 23, 1}};

constexpr livescantest::LineScan kLine{kCountsPerMm, kCellMm, kLineCells};

// Whether the condition comes true within five seconds, asked every millisecond: a cycle a move
// takes a few steps of the pumped clock.
bool Soon(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class LiveLineScan : public LiveCScan {
 protected:
  LiveLineScan() {
    change = [](IHXTIFF50* document, CUTDrvLink& link) { return livescantest::ScanAlongEncoder(document, link, kLine); };
  }
  void SetUp() override {
    LiveCScan::SetUp();
    if (HasFatalFailure()) return;
    std::ofstream scene(root.path() + "/Flash Disk/line.txt");
    scene << "specimen thickness=25 longitudinal=5.92 shear=3.23 attenuation=0.002\ncontact\n"
             "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n"
             "position x=0 encoder=1 resolution=" << kCountsPerMm << "\n";
    for (const Hole& hole : kHoles)
      scene << "sdh x=" << hole.x << " depth=" << hole.depth << " diameter=" << hole.diameter << "\n";
    scene.close();
    std::string error;
    ASSERT_TRUE(board->Controls().Set("scene.file", "\\Flash Disk\\line.txt", &error)) << error;
  }
  // The probe one cell further, and the cycle that move paced taken by the engine.
  bool MoveOneCell(CUTAcquisition& engine) {
    const unsigned long before = engine.GetAcquisitionQuantity();
    std::string error;
    if (!board->Controls().Set("io.encoder0", std::to_string(kCountsPerCell), &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return Soon([&] { return engine.GetAcquisitionQuantity() > before; });
  }
};

// The largest amplitude of gate A among the beams of a cell, in hundredths of a per cent, and the
// beam that gave it; -1 for a cell without data.
std::pair<LONG, int> GateAOf(Processor& processor, DWORD cell) {
  std::pair<LONG, int> largest{-1, -1};
  for (DWORD c = 0; c < kBeams; ++c) {
    HDATA handle = 0;
    processor.SetCurrentPosition(cell, 0, 0, c, handle);
    Processor::ECScanDataState state = Processor::eNoData;
    LONG value = 0;
    processor.GetAmplitude(handle, Processor::eGateA, state, value);
    processor.CloseHDATA(handle);
    if (state != Processor::eNoData && value > largest.first) largest = {value, static_cast<int>(c)};
  }
  return largest;
}

TEST_F(LiveLineScan, TheStripChartFollowsTheProbeLiveAndIsRedrawnInAnalysis) {
  using Chart = CStripChartScanUT;
  CUTAcquisition& engine = *scans.Engine();
  Processor& processor = *scans.CScans();
  ASSERT_EQ(engine.GetScanMode(), acq::eEnc1Off);
  ASSERT_EQ(engine.GetColumnQty(), kLineCells);
  ASSERT_EQ(engine.GetAcquisitionQuantity(), 0u) << "nothing is paced before the probe moves";
  ASSERT_EQ(engine.Pause(), 1);
  processor.SetDataPercentLimit(100);

  constexpr int kChartWidth = 400, kChartHeight = 80;
  constexpr RECT kChartPlace{40, 40, 40 + 20 + kChartWidth + 30, 40 + 20 + kChartHeight + 20};
  ScansScreen screen;
  ASSERT_NO_FATAL_FAILURE(screen.Open(kChartPlace));
  // The layout shows through the screen wherever the windows paint the key colour.
  SetZoom(kChartPlace.right - kChartPlace.left, kChartPlace.bottom - kChartPlace.top,
          kChartPlace.right - kChartPlace.left, kChartPlace.bottom - kChartPlace.top);
  SetVideoColorKey(0xF800F8, 0xFFFFFF);
  ChartAxes axes;
  ASSERT_NO_FATAL_FAILURE(axes.Make(kLineCells * kCellMm));
  for (CAxis* along : {&axes.position, &axes.scanAxis}) {
    ASSERT_FALSE(PlotcoreFailed(along->SetDataType(CAxis::eDataMillimeter, false, 0)));
  }
  plotcoretest::ReportRecorder reports;
  {
    Chart chart(201005, &axes.group, &axes.time, &axes.palette, &axes.scanAxis, &axes.amplitude, &axes.ultrasound,
                nullptr, &processor);
    ASSERT_EQ(chart.Create(kChartPlace, &screen.parent, 51, CGWndObject::eDeviceContextWindow, &screen.manager),
              kPlotcoreDone);
    chart.SetActive(true);
    chart.SizeChanged();
    ASSERT_EQ(chart.SetColorScheme(0, 0), kPlotcoreDone);
    ASSERT_EQ(chart.SetFormatTitleString(u"%s"), kPlotcoreDone);
    ASSERT_EQ(chart.ShowCoderPositionInTitleBar(false), kPlotcoreDone);
    ASSERT_EQ(chart.SetName(u"Strip chart"), kPlotcoreDone);
    CDataSequence& sequence = *processor.GetDataSequenceObject();
    ASSERT_NO_FATAL_FAILURE(StartLiveGateAChart(chart, axes, sequence, kLineCells, kCellMm));

    // Live: the probe moved cell by cell along the line, the chart refreshed every ten cells.
    constexpr DWORD kMoves = kLineCells - 1;
    {
      testing_board::ClockPump pump(screen.driver->Clock(), 50);
      ASSERT_EQ(engine.Resume(), 1);
      for (DWORD move = 1; move <= kMoves; ++move) {
        ASSERT_TRUE(MoveOneCell(engine)) << "move " << move << ", cycles " << engine.GetAcquisitionQuantity();
        if (move % 10 == 0) {
          ASSERT_EQ(chart.UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
        }
      }
      ASSERT_EQ(engine.Pause(), 1);
    }
    ASSERT_EQ(engine.GetAcquisitionQuantity(), kMoves) << "one cycle a cell";
    ASSERT_EQ(chart.UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);

    // The engine's line against the scene: cell 0 was never paced, every other cell holds its
    // cycle. Over the smaller hole the beam that hears it best is the one steered nearest the
    // ray from the aperture's centre to the hole, so the best beam sweeps from +30 to -30
    // degrees as the probe passes; right above it the normal beam's echo comes back after the
    // round trip to the hole's top, between what the outermost and the centre element pairs'
    // paths and focal-law delays give.
    EXPECT_EQ(GateAOf(processor, 0).first, -1);
    for (DWORD cell = 1; cell < kLineCells; ++cell) EXPECT_GE(GateAOf(processor, cell).first, 0) << "cell " << cell;
    const Hole& small = kHoles[1];
    for (DWORD cell = 140; cell <= 230; cell += 10) {
      const double ahead = small.x - (cell * kCellMm + kApertureCentreMm);
      const double degrees = std::atan2(ahead, small.depth) * 180 / 3.14159265358979323846;
      const int nearest = static_cast<int>(std::lround((degrees + 30) / 5));
      EXPECT_NEAR(GateAOf(processor, cell).second, nearest, 1) << "cell " << cell << ", ray at " << degrees;
    }
    const DWORD above = static_cast<DWORD>(std::lround((small.x - kApertureCentreMm) / kCellMm));
    ASSERT_EQ(GateAOf(processor, above).second, kCentreBeam);
    {
      HDATA handle = 0;
      processor.SetCurrentPosition(above, 0, 0, kCentreBeam, handle);
      Processor::ECScanDataState state = Processor::eNoData;
      LONG peak = 0;
      processor.GetPosition(handle, Processor::eGateA, Processor::ePeak, state, peak);
      processor.CloseHDATA(handle);
      EXPECT_EQ(state, Processor::eDetection);
      const double top = small.depth - small.diameter / 2, outer = (kElements - 1) / 2.0 * kPitch;
      const double outerPairNs = 2 * std::hypot(outer, top) / kVelocity * 1000;
      const double centrePairNs = 2 * (top + std::hypot(outer, kFocus) - kFocus) / kVelocity * 1000;
      EXPECT_GE(peak, outerPairNs - 80);
      EXPECT_LE(peak, centrePairNs + 80);
    }

    // Live, the newest point stands at the right edge: the 299 points fill the chart from the
    // right and leave its first hundred columns empty (but for the lane's last row, which the
    // layout's clearing never reaches); the bigger hole saturates its echoes at the lane's top,
    // and the last cells, past both holes, lie near its bottom.
    platform::SurfacePtr live = LayoutPixels::Picture(chart.GetLayout());
    ASSERT_TRUE(live);
    const COLORREF background = live->ColorOf(live->Value(0, 0));
    auto drawn = [&](int x, int fromY, int toY) {
      for (int y = fromY; y <= toY; ++y)
        if (live->ColorOf(live->Value(x, y)) != background) return true;
      return false;
    };
    const int lastRow = live->Height() - 1;
    for (int x = 0; x < kChartWidth - static_cast<int>(kMoves); ++x) {
      EXPECT_FALSE(drawn(x, 0, lastRow - 1)) << "column " << x;
    }
    int saturated = 0;
    for (int x = 0; x < live->Width(); ++x) saturated += drawn(x, 0, 1);
    EXPECT_GT(saturated, 10) << "the bigger hole's echoes at full screen";
    EXPECT_FALSE(drawn(kChartWidth - 1, 0, lastRow - lastRow / 10)) << "the newest point, past both holes";
    plotcoretest::ExpectMatchesGolden(*live, "live-strip-chart-line.png");

    // Frozen: the chart in analysis on the scan-position axis, as the instrument puts it there,
    // the whole line shown; the reference and measure cursors on the two holes' peaks.
    ASSERT_FALSE(PlotcoreFailed(chart.SetUpdateState(ePlotcore_Update_Analysis)));
    ASSERT_FALSE(PlotcoreFailed(chart.SetAxis(CGScan::eXAxis, &axes.position, 0, true)));
    chart.ForceUpdateDataQty();
    const double reference = kHoles[0].x - kApertureCentreMm, measure = kHoles[1].x - kApertureCentreMm;
    ASSERT_FALSE(PlotcoreFailed(axes.position.SetPos(2, reference, true, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(axes.position.SetPos(3, measure, true, false, 0)));
    chart.ShowReferenceAndMeasureCursors(true);
    ASSERT_FALSE(PlotcoreFailed(chart.UpdateReferenceCursors(Chart::kScanPositionAxisId, ePlotcore_Update_Cursor_Positions)));
    ASSERT_FALSE(PlotcoreFailed(chart.UpdateMeasureCursors(Chart::kScanPositionAxisId, ePlotcore_Update_Cursor_Positions)));
    // The view's readings at the measure cursor: the cell under it and its largest echo.
    const DWORD measured = static_cast<DWORD>(measure / kCellMm);
    char text[32];
    std::snprintf(text, sizeof text, "%ld %%", static_cast<long>(GateAOf(processor, measured).first / 100));
    chart.SetReadingValue(0, 0, 0, std::u16string(text, text + std::char_traits<char>::length(text)));
    std::snprintf(text, sizeof text, "%.2f mm", measure);
    chart.SetReadingValue(0, 0, 1, std::u16string(text, text + std::char_traits<char>::length(text)));
    void* data = nullptr;
    CAcquisitionDataLink::Zone acquired{};
    bool wrapped = false;
    ASSERT_TRUE(engine.GetCScanDataAcquired(&data, &acquired, &wrapped, true, CAcquisitionDataLink::kNoClient));
    EXPECT_FALSE(wrapped);
    sequence.SetSequenceToUse(CDataSequence::eScanLineSequence);
    sequence.SetScanLine(0);
    ASSERT_EQ(chart.UpdateSignal(false, wrapped, acquired.first, acquired.last), kPlotcoreDone);
    EXPECT_EQ(chart.GetDataQuantity(0), kLineCells) << "one plotted point a cell";
    EXPECT_TRUE(chart.GetReading(0)->IsVisible());
    EXPECT_TRUE(chart.GetReading(1)->IsVisible());
    EXPECT_FALSE(chart.GetReading(2)->IsVisible()) << "data 2 is off";
    ASSERT_NE(chart.GetCursor(0), nullptr);
    EXPECT_TRUE(chart.GetCursor(0)->IsVisible());
    EXPECT_TRUE(chart.GetCursor(1)->IsVisible());
    chart.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    screen.driver->PumpUntilIdle();
    const std::string path = ::testing::TempDir() + "live-line-analysis-snapshot.png";
    ASSERT_TRUE(screen.display->Snapshot(path));
    platform::SurfacePtr shown = platform::LoadPng(path);
    std::remove(path.c_str());
    ASSERT_TRUE(shown);
    plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*shown, kChartPlace), "strip-chart-line-analysis.png");
  }
  EXPECT_TRUE(reports.Reports().empty());
  ASSERT_EQ(engine.Resume(), 1);
}

}  // namespace
