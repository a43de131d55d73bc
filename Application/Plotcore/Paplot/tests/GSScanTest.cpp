// The S-scan window: its modes, the beam lines the signal processor reports turned into angles
// and polar limits, the beam cursor and the fixed-angle lines, the sector outline, the zoom the
// processor is told, and the beam search under the mouse, with the beams running the other way
// across the screen when the probe's skew is negative.
#include "Application/Plotcore/Paplot/GSScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/Paplot/GRotatingCursor.h"
#include "Application/Plotcore/Paplot/SectorCursor.h"
#include "Application/Plotcore/Paplot/tests/PaplotTestSupport.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"

namespace sscantest {

using namespace paplottest;

constexpr RECT kScanPlace{0, 0, 171, 141};

// The beam lines the processor would report, set by the test.
class CTestSScan : public CGSScan {
 public:
  using CGSScan::CGSScan;
  std::vector<POINT> starts, ends;
  int requests = 0;
  bool answers = true;

 protected:
  int RequestBeamLines(uint16_t, uint16_t first, uint16_t last, POINT* s, POINT* e) override {
    ++requests;
    if (!answers) return 0;
    for (uint16_t beam = first, i = 0; beam <= last; ++beam, ++i) {
      const size_t at = beam - 10u;
      s[i] = at < starts.size() ? starts[at] : POINT{0, 0};
      e[i] = at < ends.size() ? ends[at] : POINT{0, 0};
    }
    return 1;
  }
};

// Keeps the beam records the scan sends when the mouse picks a beam.
class CContainer : public CWnd {
 public:
  // Only the beam records: the base's double click also moves the data cursors.
  std::vector<CGScan::SPositionRecord> records;
  int placements = 0;
  std::vector<WPARAM> defineAgain;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == plotcore_msg::kCursorsMoved) {
      const auto* list = reinterpret_cast<const CGScan::SPositionRecord*>(wParam);
      for (LPARAM i = 0; i < lParam; ++i) {
        if (list[i].axisId == CGSScan::kVpaAxisId) records.push_back(list[i]);
      }
      return 0;
    }
    if (message == plotcore_msg::kRecomputePlacement) ++placements;
    if (message == CGSScan::kDefineAgainMessage) defineAgain.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class SScanTest : public plotcoretest::GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    ASSERT_TRUE(container.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, m_parent.m_hWnd,
                                   nullptr));
    processor.SetDataPercentLimit(100);
    MakeAxis(probe, kScanId, 0, 100, kScanAxisType, 6);
    MakeAxis(depth, kUltrasound2Id, 0, 50, kUltrasoundAxisType, 11);
    MakeAxis(ultrasound, kUltrasoundId, 0, 50, kUltrasoundAxisType, 11);
    MakeAxis(angle, kAngleId, -20, 50, kAngleAxisType, 6, 4);
    ASSERT_FALSE(PlotcoreFailed(angle.SetPosResol(1, 10, false, false, 0)));
    MakeAxis(vpa, kVpaId, 0, 8, kVpaAxisType, 6, 4);
    MakeAxis(palette, kAmplitudePaletteId, 0, 100, kAmplitudePaletteAxisType, 6);
  }
  void TearDown() override {
    scan.reset();
    container.DestroyWindow();
  }
  // A sector of five beams from -20 to 20 degrees, beams 10 to 14 of the firing sequence.
  void Make(CAxis& x, CAxis& y, CGSScan::eMode mode = CGSScan::eTrueDepthSector) {
    scan = std::make_unique<CTestSScan>(101000, &x, &y, &palette, &angle, &vpa, kScanId, nullptr, &processor);
    ASSERT_EQ(scan->SetMode(mode), kPlotcoreDone);
    ASSERT_EQ(scan->Create(kScanPlace, &container, 80, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    scan->SetViewportID(0);
    scan->SetContextAngles(angles.data(), 0);
    scan->SetContextRange(SContextIndexs{0, 10}, SContextIndexs{4, 14});
    m_driver.PumpUntilIdle();
  }
  // Beam b leaves (50, 0) at angle a below the horizontal's normal and ends 50 pixels away;
  // `mirrored` draws the first beam on the right.
  void Fan(bool mirrored) {
    scan->starts.assign(5, POINT{50, 0});
    scan->ends = mirrored ? std::vector<POINT>{{67, 47}, {59, 49}, {50, 50}, {41, 49}, {33, 47}}
                          : std::vector<POINT>{{33, 47}, {41, 49}, {50, 50}, {59, 49}, {67, 47}};
  }
  POINT InData(LONG x, LONG y) const {
    const RECT data = scan->GetClientDataRect();
    return POINT{data.left + x, data.top + y};
  }

  std::vector<double> angles{-20, -10, 0, 10, 20};
  CContainer container;
  CAScanDataProcessorUltrasound processor;
  CAxis probe, depth, ultrasound, angle, vpa, palette;
  std::unique_ptr<CTestSScan> scan;
};

TEST_F(SScanTest, TheModeIsOneOfThreeAndTheContainerPlacesTheScanAgain) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth, CGSScan::eBeamRows));
  EXPECT_EQ(scan->SetMode(CGSScan::eNoMode), kPlotcoreBadArgument);
  EXPECT_EQ(m_reports.Tags(), std::vector<std::u16string>{u"GSScan"});
  EXPECT_EQ(scan->SetMode(CGSScan::eBeamRows), kPlotcoreUnchanged);
  const int before = container.placements;
  EXPECT_EQ(scan->SetMode(CGSScan::eTrueDepthSector), kPlotcoreDone);
  EXPECT_EQ(container.placements, before + 1);
  scan->SetActive(false);
  EXPECT_EQ(scan->SetMode(CGSScan::eBeamRows), kPlotcoreDone);
  EXPECT_EQ(container.placements, before + 1) << "an inactive scan tells nobody";
  scan->SetActive(true);
  EXPECT_EQ(scan->SetInterpolationState(true), kPlotcoreDone);
  EXPECT_EQ(container.defineAgain, std::vector<WPARAM>{0});
  EXPECT_TRUE(scan->GetInterpolationState());
  EXPECT_TRUE(scan->SetPolarCursorUpdateState(false));
  EXPECT_FALSE(scan->SetPolarCursorUpdateState(true));
  EXPECT_EQ(scan->SetProbePosition(10, 30, 0), kPlotcoreDone);
  EXPECT_EQ(scan->SetProbePosition(10 + 1e-10, 30, 0), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetProbePosition(10, 30, 900), kPlotcoreDone);
}

TEST_F(SScanTest, BeamLinesGiveDirectionsCounterClockwiseWithYUp) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  const struct {
    POINT start, end;
    double angle, slope;
  } cases[] = {
      {{10, 10}, {10, 30}, 270, 0},  // straight below
      {{10, 30}, {10, 10}, 90, 0},   // straight above
      {{10, 20}, {20, 10}, 45, -1},  {{10, 10}, {20, 20}, 315, 1}, {{20, 10}, {10, 20}, 225, -1},
      {{20, 20}, {10, 10}, 135, 1},  {{10, 10}, {20, 10}, 0, 0},   {{20, 10}, {10, 10}, 180, 0},
  };
  for (const auto& c : cases) {
    scan->starts.push_back(c.start);
    scan->ends.push_back(c.end);
  }
  std::vector<double> eight(8, 0);
  scan->SetContextAngles(eight.data(), 0);
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 8), kPlotcoreDone);
  scan->SetContextRange(SContextIndexs{0, 10}, SContextIndexs{7, 17});
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(scan->GetBeamAngles()[i], cases[i].angle, 1e-9);
    EXPECT_NEAR(scan->GetBeamSlopes()[i], cases[i].slope, 1e-9);
  }
  EXPECT_EQ(scan->GetFirstPolarLimit().first, 0);
  EXPECT_EQ(scan->GetFirstPolarLimit().second, 10);
  EXPECT_EQ(scan->GetLastPolarLimit().first, 8) << "the end is exclusive";
  EXPECT_EQ(scan->GetLastPolarLimit().second, 18);
}

TEST_F(SScanTest, PolarLimitsSkipHorizontalBeamsAndKeepTheLinesWhenTheDspIsSilent) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  // The first beam lies along the surface.
  scan->starts.assign(5, POINT{50, 0});
  scan->ends = {{0, 0}, {41, 49}, {50, 50}, {59, 49}, {67, 47}};
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  EXPECT_EQ(scan->GetFirstPolarLimit().first, 1);
  EXPECT_EQ(scan->GetFirstPolarLimit().second, 11);
  EXPECT_EQ(scan->GetLastPolarLimit().first, 5);
  // All horizontal: the first limit is the first context, the last first context + n.
  scan->ends = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  EXPECT_EQ(scan->GetFirstPolarLimit().first, 0);
  EXPECT_EQ(scan->GetLastPolarLimit().first, 5);
  // No answer: the previous lines stay.
  scan->answers = false;
  scan->ends = {{9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}};
  EXPECT_EQ(scan->UpdatePolarLimits(), kPlotcoreUnchanged);
  EXPECT_EQ(scan->GetBeamEnds()[1].x, 1);
  // A range wider than the beams known is refused.
  scan->SetContextRange(SContextIndexs{0, 10}, SContextIndexs{9, 19});
  EXPECT_EQ(scan->UpdatePolarLimits(), kPlotcoreBadArgument);
  // Inactive, or with the polar update off: nothing asked.
  const int asked = scan->requests;
  scan->SetPolarCursorUpdateState(false);
  EXPECT_EQ(scan->UpdatePolarLimits(), kPlotcoreUnchanged);
  EXPECT_EQ(scan->requests, asked);
}

TEST_F(SScanTest, TheBeamSearchBracketsThePointAndFlipsWithANegativeSkew) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  // Row 25 of the data zone: the left-to-right fan crosses it at 40.96, 45.41, 50, 54.59 and
  // 59.04; the mirrored fan at the same places in the other order.
  const struct {
    const char* name;
    uint32_t skew;
    bool mirrored;
    LONG x;
    long beam;
  } cases[] = {
      {"skew 180, -20 on the left", 1800, false, 42, 0},
      {"skew 180", 1800, false, 47, 1},
      {"skew 180", 1800, false, 53, 3},
      {"skew 180", 1800, false, 58, 4},
      {"skew 0 and negative angles: -20 on the right", 0, true, 58, 0},
      {"skew 0", 0, true, 53, 1},
      {"skew 0", 0, true, 47, 3},
      {"skew 90", 900, true, 42, 4},
      {"outside the fan", 1800, false, 30, -1},
      // A fan drawn the other way than the skew says is still searched.
      {"skew 0 on a left-to-right fan", 0, false, 47, 1},
      {"skew 180 on a mirrored fan", 1800, true, 58, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fan(c.mirrored);
    scan->SetProbePosition(0, 10, c.skew);
    ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
    EXPECT_EQ(scan->SearchBeam(InData(c.x, 25)), c.beam) << c.x;
  }
  EXPECT_TRUE(CGSScan::IsNegativeSkew(-30, 0));
  EXPECT_TRUE(CGSScan::IsNegativeSkew(-30, 900));
  EXPECT_FALSE(CGSScan::IsNegativeSkew(-30, 1800));
  EXPECT_TRUE(CGSScan::IsNegativeSkew(0, 2700));
  EXPECT_FALSE(CGSScan::IsNegativeSkew(30, 0));
  // On the data zone's edge nothing is searched.
  EXPECT_EQ(scan->SearchBeam(InData(0, 25)), -1);

  // Halfway between two vertical beams the skew decides: beam 0 unless it is negative.
  std::vector<double> pair{-5, 5};
  scan->SetContextAngles(pair.data(), 0);
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 2), kPlotcoreDone);
  scan->SetContextRange(SContextIndexs{0, 10}, SContextIndexs{1, 11});
  scan->starts = {{40, 0}, {50, 0}};
  scan->ends = {{40, 50}, {50, 50}};
  for (const auto& [skew, beam] : {std::pair<uint32_t, long>{1800, 0}, {0, 1}}) {
    SCOPED_TRACE(skew);
    scan->SetProbePosition(0, 10, skew);
    ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
    EXPECT_EQ(scan->SearchBeam(InData(45, 25)), beam);
    EXPECT_EQ(scan->SearchBeam(InData(44, 25)), 0);
    EXPECT_EQ(scan->SearchBeam(InData(46, 25)), 1);
  }
}

TEST_F(SScanTest, TheMouseSendsTheBeamUnderItUnlessItIsTheCurrentOne) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  Fan(false);
  scan->SetProbePosition(0, 10, 1800);
  ASSERT_FALSE(PlotcoreFailed(scan->SetCurrentContext(SContextIndexs{1, 11})));
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  CGRotatingCursor* beam = scan->GetRotatingCursor(CGSScan::eBeamCursor);
  ASSERT_TRUE(beam->IsVisible());
  EXPECT_EQ(beam->GetTextBox()->GetText(), u"-10.0");
  m_driver.DoubleClick(InData(47, 25));
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(container.records.empty()) << "beam 1 is already the current one";
  m_driver.DoubleClick(InData(58, 25));
  m_driver.PumpUntilIdle();
  ASSERT_EQ(container.records.size(), 1u);
  const CGScan::SPositionRecord& record = container.records[0];
  EXPECT_EQ(record.moving, 0);
  EXPECT_EQ(record.group, 0);
  EXPECT_EQ(record.axisId, 3002u);
  EXPECT_EQ(record.positionIndex, 5u);
  EXPECT_DOUBLE_EQ(record.value, 5) << "beam 4, numbered from 1";
  // The cursor went to the new beam at once.
  EXPECT_EQ(beam->GetEndPix().x - scan->GetClientDataRect().left, 67);
}

TEST_F(SScanTest, DraggingTheBeamCursorSendsEachNewBeamAndTheLastOnRelease) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  Fan(false);
  scan->SetProbePosition(0, 10, 1800);
  ASSERT_FALSE(PlotcoreFailed(scan->SetCurrentContext(SContextIndexs{1, 11})));
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  // Beam 1 runs from (50, 0) to (41, 49): row 25 at x 45.4.
  m_driver.ButtonDown(InData(45, 25));
  m_driver.PumpUntilIdle();
  m_driver.MoveTo(InData(46, 25));
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(container.records.empty()) << "still over the current beam";
  m_driver.MoveTo(InData(53, 25));
  m_driver.PumpUntilIdle();
  m_driver.ButtonUp(InData(58, 25));
  m_driver.PumpUntilIdle();
  // The pointer reaches the release point before the button comes up: one more move there.
  ASSERT_EQ(container.records.size(), 3u);
  const struct {
    uint8_t moving;
    double value;
  } expected[] = {{1, 4}, {1, 5}, {0, 5}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(container.records[i].moving, expected[i].moving) << i;
    EXPECT_DOUBLE_EQ(container.records[i].value, expected[i].value) << i;
  }
  // A locked beam cursor cannot be grabbed.
  container.records.clear();
  m_driver.Advance(1000);  // not a double click
  scan->LockRotatingCursorMouseInput(true);
  m_driver.ButtonDown(InData(45, 25));
  m_driver.PumpUntilIdle();
  m_driver.ButtonUp(InData(58, 25));
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(container.records.empty());
}

TEST_F(SScanTest, FixedAngleLinesShowOnlyInSectorialTrueDepth) {
  angles = {30, 45, 50, 60, 70};
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  Fan(false);
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(scan->GetRotatingCursor(k)->IsVisible()) << k;
  ASSERT_FALSE(PlotcoreFailed(scan->ShowSkip(kAngleId, true)));
  const long expectedEnds[] = {33, 41, 59, 67};  // 30, 45, 60 and 70 degrees are beams 0, 1, 3, 4
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(scan->GetRotatingCursor(k)->IsVisible());
    EXPECT_EQ(scan->GetRotatingCursor(k)->GetEndPix().x - scan->GetClientDataRect().left, expectedEnds[k - 1]);
  }
  EXPECT_EQ(scan->GetRotatingCursor(3)->GetTextBox()->GetText(), u"60.0");
  // Linear scanning hides them whatever the flag says.
  ASSERT_FALSE(PlotcoreFailed(scan->ShowSkip(kAngleId, false)));
  scan->SetScanningMode(ePlotcore_UT_Linear);
  ASSERT_FALSE(PlotcoreFailed(scan->ShowSkip(kAngleId, true)));
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(scan->GetRotatingCursor(k)->IsVisible()) << k;
  // The centre line stands on the probe axis.
  CGSkipIndicator* centre = scan->GetCenterLineIndicator();
  EXPECT_TRUE(centre->IsVisible());
  EXPECT_EQ(centre->GetRuler(), scan->GetRulerZoombar(CGScan::eXAxis, 0));
  EXPECT_EQ(centre->GetPredefinedPositions(), std::vector<double>{0.0});
}

TEST_F(SScanTest, TheSectorOutlineFollowsItsLimitsAndRefusesLimitsPastTheBeams) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  Fan(false);
  ASSERT_EQ(scan->UpdatePolarLimits(), kPlotcoreDone);
  ASSERT_EQ(scan->SetSectorCursorLimits(1, 3), kPlotcoreDone);
  EXPECT_EQ(scan->SetSectorCursorLimits(1, 3), kPlotcoreUnchanged);
  const RECT data = scan->GetClientDataRect();
  const CGSectorCursor* sector = scan->GetSectorCursor();
  ASSERT_EQ(sector->GetOutlinePointCount(), 7);
  const POINT* outline = sector->GetOutline();
  const POINT expected[] = {{50, 0}, {50, 0}, {50, 0}, {59, 49}, {50, 50}, {41, 49}, {50, 0}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(outline[i].x - data.left, expected[i].x) << i;
    EXPECT_EQ(outline[i].y - data.top, expected[i].y) << i;
  }
  EXPECT_EQ(scan->SetSectorCursorLimits(3, 1), kPlotcoreBadArgument);
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  PlotcoreForgetReportedSites();
  EXPECT_EQ(scan->SetSectorCursorLimits(2, 5), kPlotcoreBadArgument) << "five beams: 0 to 4";
  EXPECT_EQ(m_reports.Reports().size(), 2u);
  EXPECT_EQ(sector->GetOutlinePointCount(), 7) << "the refused limits changed nothing";
  EXPECT_EQ(scan->ShowSectorCursor(true), kPlotcoreDone);
  EXPECT_EQ(scan->ShowSectorCursor(true), kPlotcoreUnchanged);
  EXPECT_TRUE(sector->IsVisible());
}

TEST_F(SScanTest, ZoomValuesInTheUnitsTheDspTakes) {
  ASSERT_NO_FATAL_FAILURE(Make(probe, depth));
  ASSERT_EQ(scan->SetContextNamesAndQuantity(nullptr, 5), kPlotcoreDone);
  CGRuler* x = scan->GetRulerZoombar(CGScan::eXAxis, 0);
  CGRuler* y = scan->GetRulerZoombar(CGScan::eYAxis, 0);
  int64_t start = -1, end = -1;
  // Not zoomed: nothing to tell.
  EXPECT_EQ(scan->GetDSPScanZoomValues(x, start, end), kPlotcoreDone);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  // The probe starts at 10 mm; 1e6 mm a second: 30 and 70 mm from the probe, in ns.
  scan->SetProbePosition(10, 30, 0);
  scan->SetSecToDistFactor(1e6);
  ASSERT_FALSE(PlotcoreFailed(probe.SetRulerLimits(20, 40, false, false, false, 0)));
  EXPECT_EQ(scan->GetDSPScanZoomValues(x, start, end), kPlotcoreDone);
  EXPECT_EQ(start, 30000);
  EXPECT_EQ(end, 70000);
  // Depth 10 to 40 mm at 2,960,000 mm/s: 3378.4 and 13513.5 ns, rounded.
  ASSERT_FALSE(PlotcoreFailed(scan->SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(2960000)));
  ASSERT_FALSE(PlotcoreFailed(depth.SetRulerLimits(10, 30, false, false, false, 0)));
  EXPECT_EQ(scan->GetDSPUSoundZoomValues(y, start, end), kPlotcoreDone);
  EXPECT_EQ(start, 3378);
  EXPECT_EQ(end, 13514);
  // A factor of zero cannot be divided by.
  scan->SetSecToDistFactor(0);
  m_reports.Clear();
  EXPECT_EQ(scan->GetDSPScanZoomValues(x, start, end), kPlotcoreNotApplicable);
  EXPECT_EQ(m_reports.Reports().size(), 1u);
  EXPECT_EQ(scan->SendZoomToDSP(), kPlotcoreNotApplicable);
  EXPECT_EQ(scan->GetDSPScanZoomValues(nullptr, start, end), kPlotcoreBadArgument);

  // Beams as rows: the angle ruler from -10 to 20 degrees is beams 1 to 4, from the sequence's
  // beam 10; the VPA ruler is taken as it stands.
  ASSERT_FALSE(PlotcoreFailed(angle.SetRulerLimits(-10, 30, false, false, false, 0)));
  ASSERT_EQ(scan->SetAxis(CGScan::eYAxis, &angle, 0, true), kPlotcoreDone);
  y = scan->GetRulerZoombar(CGScan::eYAxis, 0);
  EXPECT_EQ(scan->GetDSPAngleZoomValues(y, start, end), kPlotcoreDone);
  EXPECT_EQ(start, 11);
  EXPECT_EQ(end, 14);
  ASSERT_FALSE(PlotcoreFailed(vpa.SetRulerLimits(2.7, 2.5, false, false, false, 0)));
  ASSERT_EQ(scan->SetAxis(CGScan::eYAxis, &vpa, 0, true), kPlotcoreDone);
  y = scan->GetRulerZoombar(CGScan::eYAxis, 0);
  EXPECT_EQ(scan->GetDSPAngleZoomValues(y, start, end), kPlotcoreDone);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
}

}  // namespace sscantest
