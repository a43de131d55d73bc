// The live phased-array picture as the instrument's ultrasound view puts it together: the
// demonstration's sector acquired by the engine on a board of the test's own, the ultrasound scans
// container on the screen with the A-scan and phased-array components plugged in, the A-scan and
// S-scan layout applied, the DSP's view ports laid out by the container and its scans defined
// by the components. The screen the DSP and the scans' windows both draw on is compared pixel for
// pixel with its picture; a beam picked on the S-scan with the mouse becomes the A-scan's beam.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Displaysync/PAComponentLink.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Livescan/LiveScan.h"
#include "Application/Livescan/tests/LiveSetupHolder.h"
#include "Application/Plotcore/Ascanplot/GAScan.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Paplot/GRotatingCursor.h"
#include "Application/Plotcore/Paplot/GSScan.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/tests/LinkedPlotLibraries.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Win32.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Videochip/Videochip.h"
#include "System/tests/Eventually.h"

namespace livephasedarray {

// The demonstration's sector: thirteen beams from -30 to +30 degrees in 5 degree steps, 320
// points over 12.8 us from the pulse, in 25 mm of steel (5.92 mm/us).
constexpr int kBeams = 13, kAScanBeam = 10;
constexpr double kVelocity = 5920;  // m/s
// Seconds of sound path to millimetres of depth, half the way at the steel's speed.
constexpr double kHalfPathMmPerSecond = kVelocity * 1000 / 2;
constexpr double kPi = 3.14159265358979323846;
double BeamAngleDegrees(int beam) { return -30.0 + 5.0 * beam; }

// The container on the screen: its window fills 690 x 440 pixels from the screen's corner, so
// that the DSP's 640 x 400 pixels show one to one under its rulers.
constexpr RECT kContainerPlace{0, 0, 690, 440};

// The ids the ultrasound view hands the components.
constexpr unsigned long kAScanIds[8] = {4000, 1000, 301000, 100000, 301000, 100000, 4000, 1000};
constexpr unsigned long kPAIds[8] = {2000, 1000, 101000, 100000, 101000, 100000, 2000, 1000};
constexpr uint32_t kAScanSScanLayout = 3008;
constexpr UINT kOwnerCursorsMoved = 4036;

// The ultrasound scans container as the view makes it: its own scans and overlay; its palettes
// and the refusals it would show in a message box are the view's.
class CLiveViewUT : public CGViewScansUT {
 public:
  using CGViewScansUT::CGViewScansUT;
  using CGViewScansUT::SetPaletteEntries;
  using CGViewScansUT::SetSpecialColors;
  PLOTCORE_STATUS SetPaletteEntries() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetSpecialColors() override { return kPlotcoreDone; }
  std::vector<std::u16string> refusals;

 protected:
  void ShowDSPRefusal(const std::u16string& text) override { refusals.push_back(text); }
};

// The ultrasound view: the window the container and the components report to. A beam the user
// picks with the mouse becomes the setup's current context, and the display updates follow it.
class CUltrasoundView : public CWnd {
 public:
  std::function<void(uint16_t)> onBeamPicked;
  std::vector<uint32_t> pickedBeams;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kOwnerCursorsMoved) {
      const auto* moved = reinterpret_cast<const CGViewScansUT::SCursorMovedToOwner*>(wParam);
      if (moved && moved->context.set) {
        pickedBeams.push_back(moved->context.value);
        if (onBeamPicked) onBeamPicked(static_cast<uint16_t>(moved->context.value));
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class LivePhasedArray : public livescantest::LiveBoardTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveBoardTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(plotcoretest::UseLinkedPlotLibraries(root.path()));
    ASSERT_EQ(scans.Beams(), static_cast<unsigned long>(kBeams));
    // Every beam acquired, then the engine holds still while the screen is read.
    ASSERT_TRUE(Eventually([&] { return scans.Engine()->GetAcquisitionQuantity() > 2u * kBeams; }, 600));
    ASSERT_EQ(scans.Engine()->Pause(), 1);
    scans.AScans()->SetDataPercentLimit(100);
    scans.CScans()->SetDataPercentLimit(100);

    display = platform::Display::Open(platform::DisplayMode::Headless);
    ASSERT_TRUE(display);
    driver = std::make_unique<platform::WindowTestDriver>();
    manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
    ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    TakeDspMessages();
    ASSERT_NO_FATAL_FAILURE(PutUpTheScans());
    setUpMessages = TakeDspMessages();
    driver->PumpUntilIdle();
    // Nothing of the set-up is a failure: the container makes every scan its layouts name, and an
    // A-scan's DAC curve without points is normal.
    EXPECT_EQ(Reports(), "");
    reports.Clear();
  }
  void TearDown() override {
    view.onBeamPicked = nullptr;
    if (pa && pa->IsInitialised()) pa->Uninitialise();
    if (container && shownAScan) container->RemoveAScanPointer(shownAScan);
    if (ascan && ascan->IsInitialised()) ascan->Uninitialise();
    paLink.reset();
    pa.reset();
    ascan.reset();
    container.reset();
    setup.reset();
    if (view.m_hWnd) view.DestroyWindow();
    driver.reset();
    display.reset();
    LiveBoardTest::TearDown();
  }

  // What the view does when it shows an ultrasound setup: the container on its window, the
  // components initialised inside it and plugged in, the group and its beams, the sound path,
  // the ultrasound axis from the A-scan's window, the gates, then the layout.
  void PutUpTheScans() {
    container = std::make_unique<CLiveViewUT>(scans.AScans(), scans.CScans());
    ASSERT_EQ(container->SetCScanPairQuantity(1), kPlotcoreDone);
    ASSERT_EQ(container->Create(kContainerPlace, &view, 400, CGWndObject::eDeviceContextWindow, &manager),
              kPlotcoreDone);
    containerLog = driver->Record(container->m_hWnd);

    // Each component shares the container's axes it is given before it is initialised.
    ascan = std::make_unique<CUTBaseComponent>(1113, scans.AScans());
    for (const auto& [entry, id] : {std::pair<unsigned long, uint32_t>{1, 3010}, {2, 3011}, {3, 3005}})
      ASSERT_EQ(ascan->PresetAxis(entry, container->GetAxisPtr(id)), kPlotcoreDone);
    ASSERT_EQ(ascan->Initialise(container.get(), &view, CGWndObject::eDeviceContextWindow, &manager, kAScanIds[0],
                                kAScanIds[1], kAScanIds[2], kAScanIds[3], kAScanIds[4], kAScanIds[5], kAScanIds[6],
                                kAScanIds[7]),
              kPlotcoreDone);
    pa = std::make_unique<CPABaseComponent>(1112, scans.AScans(), scans.CScans());
    const std::pair<unsigned long, uint32_t> presets[] = {{1, 3001}, {2, 3002}, {3, 3004}, {5, 3008},
                                                          {7, 3010}, {8, 3011}, {10, 3005}};
    for (const auto& [entry, id] : presets) ASSERT_EQ(pa->PresetAxis(entry, container->GetAxisPtr(id)), kPlotcoreDone);
    ASSERT_EQ(pa->Initialise(container.get(), &view, CGWndObject::eDeviceContextWindow, &manager, kPAIds[0],
                             kPAIds[1], kPAIds[2], kPAIds[3], kPAIds[4], kPAIds[5], kPAIds[6], kPAIds[7]),
              kPlotcoreDone)
        << Reports();
    // The container draws the A-scans it lists as such.
    ASSERT_EQ(ascan->GetAScanPointer(0, shownAScan), kPlotcoreDone);
    ASSERT_GE(container->AddAScanPointer(shownAScan, kAScanIds[4]), 0) << Reports();
    ASSERT_EQ(container->AddGraphicComponent(ascan.get()), kPlotcoreDone);
    ASSERT_EQ(container->AddGraphicComponent(pa.get()), kPlotcoreDone);

    // The display updates on the setup the engine acquires.
    setup = std::make_unique<CLiveSetup>(scans.Document());
    paLink = std::make_unique<CPAComponentLink>(pa.get());
    updates.InitializeMainModules(view.m_hWnd);
    updates.InitializeGDIModules(container.get(), ascan.get(), paLink.get());
    updates.SetInstrumentContainer(setup->Instrument());
    updates.InitializeConverterPointers(angleCorrected, probeFactors, &distanceFactor);

    // One group of the thirteen beams, drawn in true depth.
    ASSERT_GE(container->SetGroupQty(1), 0);
    std::vector<double> angles;
    for (int b = 0; b < kBeams; ++b) angles.push_back(BeamAngleDegrees(b));
    ASSERT_GE(container->SetContextQty(SContextIndexs{0, 0}, SContextIndexs{kBeams - 1, kBeams - 1}, angles.data(), 0),
              0);
    // The view names each beam by its angle, as the beam cursor labels it.
    std::vector<std::u16string> names;
    for (int b = 0; b < kBeams; ++b) {
      char text[16];
      std::snprintf(text, sizeof text, "%.1f", BeamAngleDegrees(b));
      names.emplace_back(text, text + std::strlen(text));
    }
    ASSERT_EQ(container->SetContextNames(names.data(), kBeams, 0), kPlotcoreDone);
    // The demonstration's beams are steered from one aperture: a sector, in true depth.
    ASSERT_NO_FATAL_FAILURE(setup->SetSectorialLaws());
    ASSERT_NO_FATAL_FAILURE(setup->SetTrueDepth(true));
    ASSERT_NO_FATAL_FAILURE(setup->SetAScanProjection(false));
    ASSERT_GE(container->SetUSoundPath(0, eTrueDepth), 0);
    ASSERT_GE(container->SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(kHalfPathMmPerSecond, 0), 0);
    ASSERT_GE(container->SetUpdateState(ePlotcore_Update_Acquisition), 0) << Reports();
    // The A-scan on beam 10, the one the demonstration shows, with the gates of its context.
    ASSERT_NO_FATAL_FAILURE(PickBeam(kAScanBeam));
    for (uint32_t gate = 0; gate < 3; ++gate) {
      const CLiveSetup::SGate g = setup->Gate(gate);
      const auto which = static_cast<CCScanDataProcessorUltrasound::eGate>(gate);
      ASSERT_GE(container->SetGateLimits(which, g.start * angleCorrected[0], g.range * angleCorrected[0], 0, 0), 0);
      ASSERT_GE(ascan->SetGateLevel(which, g.level, 0), 0);
      // The container starts a group with its gates hidden; the view shows the setup's.
      ASSERT_GE(container->ShowGate(0, which, true), 0);
    }
    // The demonstration's A-scans are rectified: amplitudes from 0 to full screen.
    ASSERT_GE(container->SetDataRectified(true, 0), 0);
    // The signal in the demonstration's yellow, as the view colours the curves.
    ASSERT_GE(container->SetCurveColor(0, 0, RGB(255, 255, 0)), 0);
    ASSERT_NO_FATAL_FAILURE(setup->ShowAScanAndSScan());
    updates.UpdateFromLayoutChange();
    ASSERT_EQ(container->GetLayout(), kAScanSScanLayout);
    ASSERT_EQ(container->ShowGDI(true), kPlotcoreDone);
    uint8_t group = 0;
    updates.UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
    view.onBeamPicked = [this](uint16_t beam) { PickBeam(beam); };
    driver->PumpUntilIdle();
  }

  // The beam the view makes the setup's current context: the ultrasound axis converts its sound
  // path at the beam's angle.
  void PickBeam(uint16_t beam) {
    ASSERT_NO_FATAL_FAILURE(setup->SetCurrentContext(beam));
    angleCorrected[0] = kHalfPathMmPerSecond * std::cos(BeamAngleDegrees(beam) * kPi / 180);
    updates.UpdateFromContextChange();
  }

  // What the DSP was sent since the last call.
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> TakeDspMessages() {
    const auto log = board->FindModel<sim::Mainboard>()->Dsp().UtState().log;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> fresh(
        log.begin() + static_cast<long>(std::min(dspSeen, log.size())), log.end());
    dspSeen = log.size();
    return fresh;
  }

  // The screen once the DSP has drawn from its last cycle and the capture has taken the field:
  // the capture takes a field when the video input port is next touched after one has passed,
  // which the view's refresh does every 30 ms.
  platform::SurfacePtr Screen(const std::string& name) {
    driver->PumpUntilIdle();
    for (int field = 0; field < 3; ++field) {
      driver->Clock().Advance(40);
      EnableVideoCapture(1);
    }
    driver->PumpUntilIdle();
    const std::string path = ::testing::TempDir() + name;
    if (!display->Snapshot(path)) return nullptr;
    platform::SurfacePtr screen = platform::LoadPng(path);
    std::remove(path.c_str());
    return screen;
  }

  // The sites that reported a failure, as file:line.
  std::string Reports() const {
    std::string sites;
    for (const plotcoretest::Report& r : reports.Reports())
      sites += std::string(r.tag.begin(), r.tag.end()) + ":" + std::to_string(r.line) + " ";
    return sites;
  }

  std::unique_ptr<platform::Display> display;
  std::unique_ptr<platform::WindowTestDriver> driver;
  CViewportManager manager;
  CUltrasoundView view;
  std::unique_ptr<CLiveViewUT> container;
  std::unique_ptr<CUTBaseComponent> ascan;
  CGAScan* shownAScan = nullptr;
  std::unique_ptr<CPABaseComponent> pa;
  std::unique_ptr<CLiveSetup> setup;
  std::unique_ptr<CPAComponentLink> paLink;
  CDataDisplayUpdates updates;
  // The view's converters: seconds of sound path to millimetres of depth at the current beam's
  // angle, the DSP's S-scan dimensions (ns) to millimetres across the probe, and distances.
  double angleCorrected[1] = {kHalfPathMmPerSecond};
  double probeFactors[1] = {kHalfPathMmPerSecond};
  double distanceFactor = 1.0;
  size_t dspSeen = 0;
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> setUpMessages;
  std::shared_ptr<platform::MessageLog> containerLog;
  plotcoretest::ReportRecorder reports;
};

using Message = std::pair<uint32_t, std::vector<uint32_t>>;

// The messages of a kind, in order.
std::vector<Message> OfKind(const std::vector<Message>& log, uint32_t code) {
  std::vector<Message> found;
  for (const Message& m : log) {
    if (m.first == code) found.push_back(m);
  }
  return found;
}

// The live picture of the default scene: in the A-scan and S-scan layout, in true depth, the
// A-scan takes the left third of the container at full height, ultrasound path down, and the
// S-scan the rest; the DSP draws both in the view ports the container gives it, under the rulers,
// gate bars and beam cursor of the scan windows.
TEST_F(LivePhasedArray, TheAScanWithItsGatesAndTheSScanOfTheTwoHoles) {
  CGSScan* sscan = nullptr;
  ASSERT_EQ(pa->GetSScanPointer(0, &sscan), kPlotcoreDone);
  ASSERT_TRUE(sscan->IsActive());
  ASSERT_TRUE(shownAScan->IsActive());
  RECT ascanWindow{}, sscanWindow{};
  shownAScan->GetWindowRect(&ascanWindow);
  sscan->GetWindowRect(&sscanWindow);
  EXPECT_EQ(ascanWindow, (RECT{0, 0, 230, 440})) << "a third of 690 pixels, full height";
  EXPECT_EQ(sscanWindow, (RECT{230, 0, 690, 440}));

  // The DSP's view ports, the A-scan's 0 (the DSP's scans are numbered first), flagged as drawn
  // with its ultrasound path down, and the S-scan's 1; each the scan's data area, counted from 20
  // pixels into the container. The A-scan of beam 10 with its three gates, the sector of all
  // thirteen beams in true depth.
  const std::vector<Message> sent = setUpMessages;
  const auto lastPort = [&](uint32_t id) {
    Message last{};
    for (const Message& m : OfKind(sent, 0x101)) {
      if (!m.second.empty() && m.second[0] == id) last = m;
    }
    return last;
  };
  const auto port = [](const RECT& data, uint32_t id, uint32_t flag) {
    return Message{0x101, {id, static_cast<uint32_t>(data.left - 20), static_cast<uint32_t>(data.top - 20),
                           static_cast<uint32_t>(data.right - data.left), static_cast<uint32_t>(data.bottom - data.top),
                           flag}};
  };
  EXPECT_EQ(shownAScan->GetViewportID(), 0u);
  EXPECT_EQ(sscan->GetViewportID(), 1u);
  EXPECT_EQ(lastPort(0), port(shownAScan->GetDataRect(), 0, 1));
  EXPECT_EQ(lastPort(1), port(sscan->GetDataRect(), 1, 0));
  const std::vector<Message> ascans = OfKind(sent, 0x201);
  ASSERT_FALSE(ascans.empty());
  const std::vector<uint32_t>& ascan = ascans.back().second;
  ASSERT_EQ(ascan.size(), 26u);
  EXPECT_EQ(ascan[1], 0u) << "view port";
  EXPECT_EQ(ascan[3], static_cast<uint32_t>(kAScanBeam)) << "beam";
  EXPECT_EQ(std::vector<uint32_t>(ascan.end() - 3, ascan.end()), (std::vector<uint32_t>{1, 1, 1})) << "gates shown";
  const std::vector<Message> sectors = OfKind(sent, 0x202);
  ASSERT_FALSE(sectors.empty());
  EXPECT_EQ(std::vector<uint32_t>(sectors.back().second.begin(), sectors.back().second.begin() + 5),
            (std::vector<uint32_t>{1, 1, 0, kBeams - 1, 1}))
      << "view port 1, beams 0 to 12, true depth";

  // The beam cursor lies on the A-scan's beam where the DSP draws it.
  POINT start{}, end{};
  ASSERT_EQ(DspUtRequestSScanCursors(1, kAScanBeam, kAScanBeam, &start, &end), 1);
  const RECT data = sscan->GetClientDataRect();
  EXPECT_EQ(sscan->GetRotatingCursor(CGSScan::eBeamCursor)->GetEndPix(), (POINT{end.x + data.left, end.y + data.top}));

  // The rulers show the sector in millimetres, one scale both ways: a beam's first to last sample
  // is 319 steps of 40 ns of round trip, 319 x 0.04 us x 5.92 / 2 mm/us = 37.77 mm of path, all
  // of it down for the normal beam and half of it across for the beam at 30 degrees.
  const auto millimetresPerPixel = [&](uint32_t axisId, long pixels) {
    CAxis* axis = container->GetAxisPtr(axisId);
    double range = 0;
    if (!axis || PlotcoreFailed(axis->GetAxisRange(range, 0))) return 0.0;
    return range / static_cast<double>(pixels);
  };
  const RECT sscanData = sscan->GetDataRect();
  const double across = millimetresPerPixel(kPAIds[0] + 4, sscanData.right - sscanData.left);
  const double down = millimetresPerPixel(3011, sscanData.bottom - sscanData.top);
  EXPECT_NEAR(across, down, 1e-3) << "square pixels";
  constexpr double kPathMm = 319 * 0.04 * 5.92 / 2;
  POINT normalStart{}, normalEnd{}, steepStart{}, steepEnd{};
  ASSERT_EQ(DspUtRequestSScanCursors(1, 6, 6, &normalStart, &normalEnd), 1);
  ASSERT_EQ(DspUtRequestSScanCursors(1, kBeams - 1, kBeams - 1, &steepStart, &steepEnd), 1);
  EXPECT_NEAR((normalEnd.y - normalStart.y) * down, kPathMm, 2 * down);
  EXPECT_NEAR((steepEnd.x - steepStart.x) * across, kPathMm / 2, 2 * across);

  platform::SurfacePtr screen = Screen("live-pa-holes.png");
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, ascanWindow), "live-pa-ascan-gates.png");
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, sscanWindow), "live-pa-sscan-holes.png");
  EXPECT_EQ(Reports(), "");
}

// A beam picked with the mouse on the S-scan: the S-scan tells the container (4034), the
// container tells the view, the view makes it the setup's current context, and the display
// updates move the A-scan's DSP definition to the beam and the beam cursor onto it.
TEST_F(LivePhasedArray, ABeamPickedOnTheSScanBecomesTheAScansBeam) {
  CGSScan* sscan = nullptr;
  ASSERT_EQ(pa->GetSScanPointer(0, &sscan), kPlotcoreDone);
  constexpr uint16_t kPicked = 4;
  POINT start{}, end{};
  ASSERT_EQ(DspUtRequestSScanCursors(1, kPicked, kPicked, &start, &end), 1);
  RECT window{};
  sscan->GetWindowRect(&window);
  const RECT data = sscan->GetClientDataRect();
  // Two thirds down the beam the DSP drew.
  const POINT on{window.left + data.left + start.x + (end.x - start.x) * 2 / 3,
                 window.top + data.top + start.y + (end.y - start.y) * 2 / 3};
  containerLog->Clear();
  TakeDspMessages();
  driver->DoubleClick(on);
  driver->PumpUntilIdle();

  EXPECT_EQ(containerLog->Count(plotcore_msg::kCursorsMoved), 1u);
  EXPECT_EQ(view.pickedBeams, (std::vector<uint32_t>{kPicked}));
  EXPECT_EQ(setup->GetCurrentContext(), kPicked);
  SContextIndexs current{};
  ASSERT_EQ(container->GetCurrentContextIndex(0, current), kPlotcoreDone);
  EXPECT_EQ(current.first, kPicked);
  const std::vector<Message> ascans = OfKind(TakeDspMessages(), 0x201);
  ASSERT_EQ(ascans.size(), 1u) << "one new A-scan definition";
  EXPECT_EQ(ascans[0].second[1], 0u) << "view port";
  EXPECT_EQ(ascans[0].second[3], kPicked) << "beam";
  EXPECT_EQ(sscan->GetRotatingCursor(CGSScan::eBeamCursor)->GetEndPix(), (POINT{end.x + data.left, end.y + data.top}));

  platform::SurfacePtr screen = Screen("live-pa-picked.png");
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, window), "live-pa-sscan-beam-picked.png");
  EXPECT_EQ(Reports(), "");
}

}  // namespace livephasedarray
