// The A-scan window on the simulated board: the settings it refuses, its overlay texts and
// their layout, the sizing curves, the colour tables by scheme and by data-cursor link state,
// the tolerance indicators and skip line, and the zooms it sends the board's DSP.
#include "Application/Plotcore/Ascanplot/GAScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/Ascanplot/AScanDspDefinition.h"
#include "Application/Plotcore/Ascanplot/GCurveObjUTDacTCG.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GPoint.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Platform/Devices/DspCommands.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace ascantest {

using Message = std::pair<uint32_t, std::vector<uint32_t>>;
constexpr PLOTCORE_STATUS kBadArgument = static_cast<PLOTCORE_STATUS>(0x80000005);
constexpr PLOTCORE_STATUS kRefused = static_cast<PLOTCORE_STATUS>(0x80000001);
constexpr RECT kPlace{0, 0, 320, 200};
constexpr uint32_t kAmplitudeId = 4000;

// Three groups, all alike: the A-scan may be given any of them.
void MakeAxis(CAxis& axis, uint32_t id, double start, double range, int32_t type, int32_t unit, uint32_t positions) {
  ASSERT_EQ(axis.Create(3, id), kPlotcoreDone);
  for (uint8_t group = 0; group < 3; ++group) {
    ASSERT_FALSE(PlotcoreFailed(axis.SetPosQty(positions, group)));
    for (uint32_t i = 0; i < positions; ++i) axis.SetPosInputLockedState(i, false, group);
    ASSERT_EQ(axis.SetAxisLimits(start, range, false, true, false, group), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(start, range, true, true, false, group)));
    ASSERT_EQ(axis.SetDataType(CAxis::eDataSample, false, group), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(axis.SetAxisType(type, false, group)));
    ASSERT_FALSE(PlotcoreFailed(axis.SetUnitType(unit, false, group)));
  }
}

// The first words of a message's payload (the rest is the message's zero padding).
std::vector<uint32_t> Head(const Message& message, size_t count) {
  return std::vector<uint32_t>(message.second.begin(), message.second.begin() + std::min(count, message.second.size()));
}

class GAScanTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    MakeAxis(ultrasound, 3010, 0, 100, CGScanUT::kUltrasoundAxisType, 1, 11);
    MakeAxis(amplitude, kAmplitudeId, 0, 100, CGScanUT::kAmplitudeAxisType, 0, 8);
    MakeAxis(palette, 3005, 0, 100, CGScanUT::kAmplitudePaletteAxisType, 0, 6);
    processor.SetDataPercentLimit(100);
    ascan = std::make_unique<CGAScan>(301000, &ultrasound, &amplitude, &palette, nullptr, &processor);
    ASSERT_NO_FATAL_FAILURE(PlaceScan(*ascan, kPlace, u"A-Scan"));
    TakeDspMessages();
  }
  void TearDown() override {
    ascan.reset();
    SimulatedBoardTest::TearDown();
  }
  std::u16string Text(uint32_t box) const { return ascan->GetTextBox(box)->GetText(); }

  CAxis ultrasound, amplitude, palette;
  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<CGAScan> ascan;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GAScanTest, SettersRefuseTheNoneValuesAndChangeNothing) {
  EXPECT_FALSE(ascan->SetEnvelope(CGAScan::eEnvelopeNone));
  EXPECT_EQ(ascan->GetEnvelope(), CGAScan::eEnvelopeNone);
  EXPECT_TRUE(ascan->SetEnvelope(CGAScan::eEnvelope1000ms));
  EXPECT_FALSE(ascan->SetAppearance(CGAScan::eAppearanceNone));
  EXPECT_FALSE(ascan->SetOverlay(CGAScan::eOverlayUnset, true));
  EXPECT_EQ(ascan->GetOverlay(), CGAScan::eOverlayUnset);
  EXPECT_TRUE(reports.Reports().empty());

  EXPECT_EQ(ascan->SetSource(CGAScan::eSourceNone), kBadArgument);
  EXPECT_EQ(reports.Reports().size(), 1u) << "a refused source is reported";
  EXPECT_EQ(ascan->SetSource(CGAScan::eSourceHighestAmplitude), 1);
  EXPECT_FALSE(ascan->GetPeakOnContext()) << "the peak of all laws is no context's";
  EXPECT_EQ(ascan->SetSource(CGAScan::eSourceHighestAmplitude), kPlotcoreUnchanged);
  EXPECT_EQ(ascan->SetSource(CGAScan::eSourceNormal), 1);
  EXPECT_TRUE(ascan->GetPeakOnContext());

  EXPECT_EQ(ascan->SetContextGain(12.0), kPlotcoreDone);
  EXPECT_EQ(ascan->SetContextGain(12.0 + 1e-10), kPlotcoreUnchanged);
  EXPECT_EQ(ascan->SetTextBoxTextType(static_cast<CGAScan::eOverlay>(3), CGAScan::eTextGroup), kBadArgument);
  EXPECT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayNone, static_cast<CGAScan::eOverlayTextType>(6)), kBadArgument);
  bool visible = false;
  EXPECT_EQ(ascan->IsTextBoxVisible(static_cast<CGAScan::eOverlay>(3), visible), kBadArgument);
}

// The per-context texts read the group's tables by the scan's own context index (the first half
// of the pair); the DSP's beam number (the second half) is no index into them.
TEST_F(GAScanTest, OverlayTextsByType) {
  static const double angles[12] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
  static const std::u16string names[3] = {u"L-45", u"L-50", u"L-55"};
  ASSERT_EQ(ascan->SetContextAngles(angles, 0), kPlotcoreDone);
  ASSERT_EQ(ascan->SetCurrentGroup(2), kPlotcoreDone);
  ASSERT_EQ(ascan->SetContextGain(12.34), kPlotcoreDone);
  ASSERT_EQ(ascan->SetContextNamesAndQuantity(nullptr, 12), kPlotcoreDone);

  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayNone, CGAScan::eTextGroupAndGain), kPlotcoreDone);
  EXPECT_EQ(Text(0), u"G3 : 12.3 dB");
  ASSERT_EQ(ascan->SetContextGain(-3.06), kPlotcoreDone);
  EXPECT_EQ(Text(0), u"G3 : -3.1 dB") << "a new gain is written at once";

  // Context 9 of the group, the DSP's beam 20 (the group's beams start at 11).
  ASSERT_EQ(ascan->SetCurrentContext(SContextIndexs{9, 20}), kPlotcoreDone);
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayPeak, CGAScan::eTextBeamAngle), kPlotcoreDone);
  EXPECT_EQ(Text(1), u"45.0\u00B0");
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayPeak, CGAScan::eTextBeamNumber), kPlotcoreDone);
  EXPECT_EQ(Text(1), u"VPA 10");

  // A context beyond the group's has no angle: refused, nothing read past the table.
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayPeak, CGAScan::eTextBeamAngle), kPlotcoreDone);
  reports.Clear();
  ASSERT_EQ(ascan->SetCurrentContext(SContextIndexs{12, 3}), kPlotcoreDone);
  EXPECT_EQ(ascan->UpdateOverlayMemberValue(CGAScan::eOverlayPeak), kBadArgument);
  EXPECT_EQ(ascan->GetOverlayValue(CGAScan::eOverlayPeak), 45.0) << "the last angle stays";
  EXPECT_FALSE(reports.Reports().empty());

  // The context name of box 0: the current context counted from 1 must name one of the names.
  ASSERT_EQ(ascan->SetContextNamesAndQuantity(names, 3), kPlotcoreDone);
  ASSERT_EQ(ascan->SetCurrentContext(SContextIndexs{1, 12}), kPlotcoreDone);
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayNone, CGAScan::eTextContextName), kPlotcoreDone);
  EXPECT_EQ(Text(0), u"L-50");
  reports.Clear();
  ASSERT_EQ(ascan->SetCurrentContext(SContextIndexs{9, 1}), kPlotcoreDone);
  EXPECT_EQ(ascan->SetTextBoxText(0), kBadArgument) << "context 10 of three names";
  EXPECT_EQ(Text(0), u"") << "no name read past the table";
  EXPECT_FALSE(reports.Reports().empty());
}

// Quick mode: in acquisition, off projection and off the linear scanning modes, an A-scan of the
// highest amplitude or thinnest source puts its true-depth rulers in quick mode and hides the
// cursors of that axis; anything else leaves every ruler normal and every cursor shown.
TEST_F(GAScanTest, QuickModeOnTheTrueDepthAxis) {
  for (uint8_t group = 0; group < 3; ++group) ASSERT_FALSE(PlotcoreFailed(ultrasound.SetUnitType(12, false, group)));
  auto quick = [&](CGScan::eGraphicalAxisIndex index) {
    bool state = false;
    EXPECT_EQ(ascan->GetRuler(index, 0)->GetQuickModeState(state), kPlotcoreDone);
    return state;
  };
  auto shown = [&](int cursor) { return ascan->GetCursor(cursor)->IsVisible(); };
  struct Case {
    const char* name;
    CGAScan::EGdiAScanSource source;
    bool projection;
    ePlotcore_UT_Scanning_Mode mode;
    ePlotcore_Update_State update;
    bool quickX;
  };
  const Case cases[] = {
      {"highest amplitude", CGAScan::eSourceHighestAmplitude, false, ePlotcore_UT_Sectorial,
       ePlotcore_Update_Acquisition, true},
      {"thinnest", CGAScan::eSourceThinnest, false, ePlotcore_UT_Sectorial, ePlotcore_Update_Acquisition, true},
      {"normal source", CGAScan::eSourceNormal, false, ePlotcore_UT_Sectorial, ePlotcore_Update_Acquisition, false},
      {"all laws", CGAScan::eSourceAllLaws, false, ePlotcore_UT_Sectorial, ePlotcore_Update_Acquisition, false},
      {"projection", CGAScan::eSourceHighestAmplitude, true, ePlotcore_UT_Sectorial, ePlotcore_Update_Acquisition,
       false},
      {"linear", CGAScan::eSourceHighestAmplitude, false, ePlotcore_UT_Linear, ePlotcore_Update_Acquisition, false},
      {"linear at 0 degrees", CGAScan::eSourceThinnest, false, ePlotcore_UT_Linear_0Deg, ePlotcore_Update_Acquisition,
       false},
      {"analysis", CGAScan::eSourceHighestAmplitude, false, ePlotcore_UT_Sectorial, ePlotcore_Update_Analysis, false},
  };
  for (const Case& c : cases) {
    // The scanning mode is taken at the next change that runs the rule: the source's.
    ascan->SetScanningMode(c.mode);
    ascan->SetProjectionState(c.projection);
    ascan->SetUpdateState(c.update);
    ascan->SetSource(CGAScan::eSourceMaximumThickness);
    ascan->SetSource(c.source);
    EXPECT_EQ(quick(CGScan::eXAxis), c.quickX) << c.name;
    EXPECT_FALSE(quick(CGScan::eYAxis)) << c.name;
    EXPECT_EQ(shown(0), !c.quickX) << c.name;
    EXPECT_EQ(shown(1), !c.quickX) << c.name;
    EXPECT_TRUE(shown(2)) << c.name;
    EXPECT_TRUE(shown(3)) << c.name;
  }

  // Turned, with the true depth up: the mirror image.
  ascan->SetScanningMode(ePlotcore_UT_Sectorial);
  ascan->SetProjectionState(false);
  ascan->SetUpdateState(ePlotcore_Update_Acquisition);
  ascan->SetSource(CGAScan::eSourceHighestAmplitude);
  ASSERT_FALSE(PlotcoreFailed(ascan->Set2Axis(&amplitude, &ultrasound, 1)));
  EXPECT_FALSE(quick(CGScan::eXAxis));
  EXPECT_TRUE(quick(CGScan::eYAxis));
  EXPECT_TRUE(shown(0) && shown(1));
  EXPECT_FALSE(shown(2) || shown(3));

  // Not true depth: no quick mode.
  ASSERT_FALSE(PlotcoreFailed(ascan->Set2Axis(&ultrasound, &amplitude, 1)));
  for (uint8_t group = 0; group < 3; ++group) ASSERT_FALSE(PlotcoreFailed(ultrasound.SetUnitType(1, false, group)));
  ascan->SetSource(CGAScan::eSourceThinnest);
  EXPECT_FALSE(quick(CGScan::eXAxis));
  EXPECT_FALSE(quick(CGScan::eYAxis));
  EXPECT_TRUE(shown(0) && shown(1) && shown(2) && shown(3));
}

// Gate A dragged up by its level line in group 1 and let go at 47.5: the amplitude axis takes
// 47.5 as gate A's level position of that group. The amplitude ruler shows 0 to 79.5 over the
// data zone's 160 rows, half a unit a row, so that row 64 from the top is 47.5.
TEST_F(GAScanTest, AGateLevelReleasedByTheMouseIsWrittenToTheAmplitudeAxis) {
  constexpr uint32_t kGateALevel = 6;
  ASSERT_EQ(ascan->SetCurrentGroup(1), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(amplitude.SetRulerLimits(0, 79.5, true, true, false, 1)));
  // What the container does on the ruler notification.
  ASSERT_FALSE(PlotcoreFailed(ascan->UpdateYRulerZoombar(12, 0)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(7, 30, false, false, 1)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(8, 60, false, false, 1)));
  ASSERT_FALSE(PlotcoreFailed(amplitude.SetPos(kGateALevel, 25, false, false, 1)));
  ASSERT_EQ(ascan->UpdateToolsPos(), kPlotcoreDone);
  ASSERT_EQ(ascan->ShowGate(CCScanDataProcessorUltrasound::eGateA, true), kPlotcoreDone);
  driver->PumpUntilIdle();
  const RECT data = ascan->GetClientDataRect();
  ASSERT_EQ(data.bottom - data.top, 160);
  const RECT gate = ascan->GetGate(CCScanDataProcessorUltrasound::eGateA)->GetGateRect();
  const LONG x = (gate.left + gate.right) / 2;
  driver->ButtonDown(POINT{x, (gate.top + gate.bottom) / 2});
  driver->PumpUntilIdle();
  ASSERT_EQ(ascan->GetGrabbedGate(), ascan->GetGate(CCScanDataProcessorUltrasound::eGateA));
  driver->MoveTo(POINT{x, data.top + 80});
  driver->ButtonUp(POINT{x, data.top + 64});
  driver->PumpUntilIdle();
  EXPECT_EQ(ascan->GetGrabbedGate(), nullptr);
  PLOTCORE_STATUS status = 0;
  EXPECT_DOUBLE_EQ(amplitude.GetPos(kGateALevel, status, 1), 47.5) << "where the button came up";
  EXPECT_DOUBLE_EQ(amplitude.GetPos(kGateALevel, status, 0), 0) << "the other groups keep theirs";
}

TEST_F(GAScanTest, OverlayBoxesShownAndLaidOutFromTheRight) {
  ASSERT_TRUE(ascan->SetOverlay(CGAScan::eOverlayPeak, false));
  ASSERT_EQ(ascan->ShowTextBox(CGAScan::eOverlayPeak, true), kPlotcoreDone);
  bool shown[3] = {};
  for (int box = 0; box < 3; ++box) ascan->IsTextBoxVisible(static_cast<CGAScan::eOverlay>(box), shown[box]);
  EXPECT_TRUE(shown[0]);
  EXPECT_TRUE(shown[1]);
  EXPECT_FALSE(shown[2]) << "box 2 belongs to the reference overlay";

  // Cursors shown: the row starts 22 below the data zone's top, each box 5 left of the last.
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayNone, CGAScan::eTextGroup), kPlotcoreDone);
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayPeak, CGAScan::eTextGroupAndGain), kPlotcoreDone);
  const RECT data = ascan->GetClientDataRect();
  PLOTCORE_STATUS status = 0;
  const long w0 = ascan->GetTextBox(0)->GetTextPixLength(ascan->GetDrawingInterface(), status).cx;
  const long w1 = ascan->GetTextBox(1)->GetTextPixLength(ascan->GetDrawingInterface(), status).cx;
  ASSERT_GT(w0, 0);
  const RECT r0 = ascan->GetTextBox(0)->GetRect();
  const RECT r1 = ascan->GetTextBox(1)->GetRect();
  EXPECT_EQ(r0.right, data.right - 5);
  EXPECT_EQ(r0.left, data.right - w0 - 9);
  EXPECT_EQ(r1.right, r0.left - 5);
  EXPECT_EQ(r1.left, r0.left - w1 - 9);
  EXPECT_EQ(r0.top, data.top + 22);
  EXPECT_EQ(r0.bottom, data.top + 62);

  ASSERT_EQ(ascan->ShowTextBox(CGAScan::eOverlayNone, false), kPlotcoreDone);
  for (int box = 0; box < 3; ++box) ascan->IsTextBoxVisible(static_cast<CGAScan::eOverlay>(box), shown[box]);
  EXPECT_FALSE(shown[0]);
  EXPECT_FALSE(shown[1]) << "hiding box 0 hides the overlay's box too";
}

TEST_F(GAScanTest, ASizingCurveOfMoreThanEighteenPointsIsRefused) {
  std::vector<double> xs(19), ys(19);
  for (int i = 0; i < 19; ++i) {
    xs[i] = 5.0 * i;
    ys[i] = 80.0 - 2.0 * i;
  }
  EXPECT_EQ(ascan->SetSizingCurve(19, xs.data(), ys.data(), CGAScan::eSizingDAC, 6.0, true), kBadArgument);
  EXPECT_EQ(ascan->GetSizingCurveType(), CGAScan::eSizingNone);
  EXPECT_EQ(ascan->GetSizingPointQty(), 0u);
  EXPECT_FALSE(ascan->GetSizingCurve(0)->IsVisible());
  EXPECT_FALSE(reports.Reports().empty());

  ASSERT_EQ(ascan->SetSizingCurve(18, xs.data(), ys.data(), CGAScan::eSizingTCG, 6.0, true), kPlotcoreDone);
  EXPECT_EQ(ascan->GetSizingPointQty(), 18u);
  EXPECT_TRUE(ascan->GetSizingCurve(0)->IsVisible());
  EXPECT_FALSE(ascan->GetSizingCurve(1)->IsVisible()) << "a TCG has no offset curves";
  EXPECT_TRUE(ascan->GetSizingPoint(17)->IsVisible());
  EXPECT_EQ(ascan->ClearSizingCurve(), kPlotcoreDone);
  EXPECT_FALSE(ascan->GetSizingPoint(0)->IsVisible());
  EXPECT_EQ(ascan->GetSizingCurveType(), CGAScan::eSizingNone);
}

TEST_F(GAScanTest, TheDacOffsetCurvesLieTwoAndOneStepsAboveAndBelow) {
  const double xs[3] = {10, 50, 90};
  const double ys[3] = {20, 16, 10};
  ASSERT_EQ(ascan->SetSizingCurve(3, xs, ys, CGAScan::eSizingDAC, 6.0, true), kPlotcoreDone);
  // 6 dB steps: x 10^(12/20), 10^(6/20), 10^(-6/20), 10^(-12/20).
  const double factors[5] = {1.0, 3.9811, 1.9953, 0.5012, 0.2512};
  CGRuler* y = ascan->GetRuler(CGScan::eYAxis, 0);
  for (uint32_t curve = 0; curve < 5; ++curve) {
    SCOPED_TRACE(curve);
    EXPECT_TRUE(ascan->GetSizingCurve(curve)->IsVisible());
    for (int i = 0; i < 3; ++i) {
      long pixel = 0;
      ASSERT_EQ(y->PositionToPixel(ys[i] * factors[curve], pixel), kPlotcoreDone);
      // The points are in the window's pixels, the ruler's from the data zone's top.
      const long top = ascan->GetClientDataRect().top;
      EXPECT_NEAR(ascan->GetSizingCurve(curve)->GetPoints()[i].y, top + pixel, 1);
    }
  }
}

TEST_F(GAScanTest, ColoursOfTheSecondSchemeIndex) {
  const double xs[2] = {10, 90};
  const double ys[2] = {50, 30};
  ASSERT_EQ(ascan->SetSizingCurve(2, xs, ys, CGAScan::eSizingDAC, 6.0, true), kPlotcoreDone);
  ASSERT_EQ(ascan->SetColorScheme(1, 1), kPlotcoreDone);
  EXPECT_EQ(ascan->GetCurveColor(eCurveDsp1), 0x00FF00u);
  EXPECT_EQ(ascan->GetCurveColor(eCurveDsp2), 0x00FF00u);
  EXPECT_EQ(ascan->GetCurveColor(eCurveReference), 0xFF0000u);
  EXPECT_EQ(ascan->GetSizingCurve(0)->GetColor(), 0x0FCB1Cu) << "the main DAC curve";
  EXPECT_EQ(ascan->GetSizingCurve(3)->GetColor(), 0x000000u);
  EXPECT_EQ(ascan->GetSizingPoint(0)->GetColor(), 0x000000u);
  EXPECT_EQ(ascan->GetSizingPoint(1)->GetColor(), 0x0000FFu) << "the selected point";
  ASSERT_EQ(ascan->SetSizingCurveSynchroOnI(true), kPlotcoreDone);
  EXPECT_EQ(ascan->GetSizingCurve(2)->GetColor(), 0x00DDDDu);
  EXPECT_FALSE(ascan->GetSizingCurve(2)->IsOnBkgnd()) << "a curve on gate I is redrawn over the signal";
  ASSERT_EQ(ascan->SetSizingCurvePointColor(0), kPlotcoreDone);
  EXPECT_EQ(ascan->GetSizingPoint(0)->GetColor(), 0x0000FFu);
  EXPECT_EQ(ascan->GetSizingPoint(1)->GetColor(), 0x000000u);

  // Title colours by data-cursor link state, scheme entry 1 x 2 + 1.
  const struct {
    EGDIDataCursorLinkState state;
    COLORREF background, border;
  } titles[] = {{eDataCursorsOnReference, 0x0000FF, 0xFFFFFF},
                {eDataCursorsOnMeasure, 0x008000, 0xC0FFC0},
                {eDataCursorsFreeMouseIgnored, 0xFADAC3, 0xC19B75},
                {eDataCursorsFree, 0xFADAC3, 0xC19B75}};
  for (const auto& t : titles) {
    SCOPED_TRACE(t.state);
    ASSERT_EQ(ascan->SetDataSource(t.state, false), kPlotcoreDone);
    EXPECT_EQ(ascan->GetTitlePtr()->GetColor(), t.background);
    EXPECT_EQ(ascan->GetTitlePtr()->GetBorderColor(), t.border);
  }
}

TEST_F(GAScanTest, ToleranceBoundsAndTheAmplitudeSkipLine) {
  EXPECT_EQ(ascan->SetAmplitudeToleranceValue(static_cast<CGScanUT::eToleranceIndex>(2), 10.0), kBadArgument);
  EXPECT_EQ(ascan->SetUSoundToleranceValue(static_cast<CGAScan::EToleranceIndicatorIndex>(3), CGScanUT::eToleranceLow,
                                           10.0),
            kBadArgument);
  ASSERT_EQ(ascan->SetAmplitudeToleranceValue(CGScanUT::eToleranceLow, 75.0), kPlotcoreDone);
  ASSERT_EQ(ascan->SetAmplitudeToleranceValue(CGScanUT::eToleranceHigh, 85.0), kPlotcoreDone);
  EXPECT_EQ(ascan->GetToleranceValues(0), (std::vector<double>{75.0, 85.0}));
  EXPECT_TRUE(ascan->GetToleranceIndicator(0)->IsVisible());
  const RECT data = ascan->GetClientDataRect();
  for (uint32_t i = 0; i < 3; ++i) {
    const RECT place = ascan->GetToleranceIndicator(i)->GetContRect();
    EXPECT_TRUE(place.left == data.left && place.top == data.top && place.right == data.right &&
                place.bottom == data.bottom)
        << "indicator " << i << " kept inside the data zone";
  }
  EXPECT_EQ(ascan->GetToleranceIndicator(0)->GetRuler(), ascan->GetRuler(CGScan::eYAxis, 0)) << "amplitude ruler";
  EXPECT_EQ(ascan->GetToleranceIndicator(1)->GetRuler(), ascan->GetRuler(CGScan::eXAxis, 0));

  uint32_t index = 0;
  ascan->AxisIDToSkipArrayIndex(kAmplitudeId, index);
  EXPECT_EQ(index, 2u);
  ascan->AxisIDToSkipArrayIndex(3010, index);
  EXPECT_EQ(index, 0u);
  ascan->AxisIDToSkipArrayIndex(3008, index);
  EXPECT_EQ(index, 3u) << "no line";
}

TEST_F(GAScanTest, TheAmplitudeZoomOfTheWorkedExampleReachesTheDsp) {
  processor.SetDataPercentLimit(128);
  ASSERT_EQ(ascan->SetDataRectified(true), kPlotcoreDone);
  ascan->SetViewportID(2);
  ASSERT_FALSE(PlotcoreFailed(amplitude.SetRulerLimits(20, 40, true, true, false, 0)));
  double a0 = 0, a1 = 0;
  ASSERT_EQ(ascan->GetDSPAmplitudeZoomValues(a0, a1), kPlotcoreDone);
  EXPECT_NEAR(a0, 5100, 1e-6);
  EXPECT_NEAR(a1, 15300, 1e-6);
  TakeDspMessages();
  ASSERT_EQ(ascan->SendZoomToDSP(), kPlotcoreDone);
  const std::vector<Message> sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, dspcode::kAScanAmplitudeZoom);
  EXPECT_EQ(Head(sent[0], 5), (std::vector<uint32_t>{2, 2, 1, 5100, 15300}));
  EXPECT_EQ(sent[1].first, dspcode::kAScanUtAxisZoom);
  EXPECT_EQ(Head(sent[1], 5), (std::vector<uint32_t>{2, 2, 0, 0, 0}));

  // Unzoomed, the axis ending at the data limit: the whole range.
  processor.SetDataPercentLimit(100);
  ASSERT_FALSE(PlotcoreFailed(amplitude.SetRulerLimits(0, 100, true, true, false, 0)));
  ASSERT_EQ(ascan->SendZoomToDSP(), kPlotcoreDone);
  EXPECT_EQ(Head(TakeDspMessages().front(), 5), (std::vector<uint32_t>{2, 2, 0, 0, 0}));
  EXPECT_TRUE(reports.Reports().empty());

  processor.SetDataPercentLimit(50);
  EXPECT_EQ(ascan->SendZoomToDSP(), kRefused);
  EXPECT_TRUE(TakeDspMessages().empty());
}

TEST_F(GAScanTest, TheSoundPathZoomInNanosecondsIsClampedToWhatTheDspTakes) {
  ascan->SetViewportID(1);
  ASSERT_EQ(ascan->SetUltrasoundConverterFactorSecondToDisplayUnit(1e6), kPlotcoreDone);  // 1 unit a microsecond
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetRulerLimits(20, 30, true, true, false, 0)));
  ASSERT_EQ(ascan->SendZoomToDSP(), kPlotcoreDone);
  // Start 20 us and length 30 us, each rounded by half a nanosecond before the cut.
  EXPECT_EQ(Head(TakeDspMessages().back(), 5), (std::vector<uint32_t>{1, 1, 1, 20000, 50001}));

  // 10 units a nanosecond the other way: a start before the axis would wrap; it stops at 0.
  ASSERT_EQ(ascan->SetUltrasoundConverterFactorSecondToDisplayUnit(-1e6), kPlotcoreDone);
  ASSERT_EQ(ascan->SendZoomToDSP(), kPlotcoreDone);
  const Message sent = TakeDspMessages().back();
  EXPECT_EQ(sent.second[3], 0u);
  EXPECT_FALSE(reports.Reports().empty()) << "the out-of-range value is reported";

  reports.Clear();
  ASSERT_EQ(ascan->SetUltrasoundConverterFactorSecondToDisplayUnit(1e-12), kPlotcoreDone);
  EXPECT_EQ(ascan->SendZoomToDSP(), kRefused);
  EXPECT_TRUE(TakeDspMessages().empty()) << "neither zoom is sent";
  EXPECT_FALSE(reports.Reports().empty());

  ascan->SetDSPZoomState(false);
  ASSERT_EQ(ascan->SetUltrasoundConverterFactorSecondToDisplayUnit(1e6), kPlotcoreDone);
  EXPECT_EQ(ascan->SendZoomToDSP(), kPlotcoreUnchanged) << "while the zoom is locked";
}

TEST_F(GAScanTest, ADefinitionWithTheReferenceOverlayShowsTheReferenceFirst) {
  ascan->SetViewportID(0);
  ASSERT_TRUE(ascan->SetOverlay(CGAScan::eOverlayReference, false));
  ASSERT_TRUE(ascan->SetEnvelope(CGAScan::eEnvelope2000ms));
  ASSERT_TRUE(ascan->SetAppearance(CGAScan::eAppearance1));
  ASSERT_EQ(ascan->SetSource(CGAScan::eSourceAllLaws), 1);
  ASSERT_EQ(ascan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  ASSERT_EQ(ascan->SetCurrentGroup(1), kPlotcoreDone);
  TakeDspMessages();
  ASSERT_EQ(ascanplot::SendAScanDefinition(*ascan, 7), kPlotcoreDone);
  const std::vector<Message> sent = TakeDspMessages();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].first, dspcode::kAScanReferenceDisplay);
  EXPECT_EQ(Head(sent[0], 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(sent[1].first, dspcode::kAScanReferenceDisplay);
  EXPECT_EQ(Head(sent[1], 3), (std::vector<uint32_t>{0, 0, 1}));
  ASSERT_EQ(sent[2].first, dspcode::kAScanDefine);
  // After the two view-port words, the definition: all laws of group 1.
  const std::vector<uint32_t>& words = sent[2].second;
  ASSERT_GE(words.size(), 2u + 24u);
  EXPECT_EQ(words[2 + 0], 8u);
  EXPECT_EQ(words[2 + 1], 257u);
  EXPECT_EQ(words[2 + 2], 1u);
  EXPECT_EQ(words[2 + 3], 2u);
  EXPECT_EQ(words[2 + 4], 2000u);
  EXPECT_EQ(words[2 + 18], 1u);

  // In analysis the same A-scan is described as the normal source on its beam.
  ASSERT_EQ(ascan->SetUpdateState(ePlotcore_Update_Analysis), kPlotcoreDone);
  ASSERT_EQ(ascanplot::SendAScanDefinition(*ascan, 7), kPlotcoreDone);
  const std::vector<uint32_t> analysis = TakeDspMessages()[2].second;
  EXPECT_EQ(analysis[2 + 0], 1u);
  EXPECT_EQ(analysis[2 + 1], 7u);
  EXPECT_EQ(analysis[2 + 17], 3u);
}

TEST_F(GAScanTest, ADacCurveWithItsPointsTextsAndToleranceOnTheScreen) {
  const double xs[4] = {10, 35, 60, 90};
  const double ys[4] = {60, 45, 30, 20};
  ASSERT_EQ(ascan->SetSizingCurve(4, xs, ys, CGAScan::eSizingDAC, 4.0, true), kPlotcoreDone);
  ASSERT_EQ(ascan->SetCurrentGroup(1), kPlotcoreDone);
  ASSERT_EQ(ascan->SetTextBoxTextType(CGAScan::eOverlayNone, CGAScan::eTextGroup), kPlotcoreDone);
  ASSERT_EQ(ascan->SetAmplitudeToleranceValue(CGScanUT::eToleranceLow, 75.0), kPlotcoreDone);
  ASSERT_EQ(ascan->SetAmplitudeToleranceValue(CGScanUT::eToleranceHigh, 85.0), kPlotcoreDone);
  ascan->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, kPlace), "ascan-dac.png");
  for (const plotcoretest::Report& r : reports.Reports()) ADD_FAILURE() << std::string(r.tag.begin(), r.tag.end()) << ":" << r.line;
}

}  // namespace ascantest

namespace ascantest {

TEST_F(GAScanTest, AmplitudeAcrossTurnsTheAScanAndMovesTheTolerances) {
  EXPECT_FALSE(ascan->IsTurned());
  EXPECT_FALSE(ascan->GetRulerAscendant(CGScan::eYAxis, 0)) << "amplitude grows upwards";
  ASSERT_FALSE(PlotcoreFailed(ascan->Set2Axis(&amplitude, &ultrasound, 1)));
  EXPECT_TRUE(ascan->IsTurned());
  EXPECT_TRUE(ascan->GetSizingPoint(5)->IsRotated());
  EXPECT_TRUE(ascan->GetSizingCurve(4)->IsRotated());
  EXPECT_EQ(ascan->GetToleranceIndicator(0)->GetRuler(), ascan->GetRuler(CGScan::eXAxis, 0));
  EXPECT_EQ(ascan->GetToleranceIndicator(2)->GetRuler(), ascan->GetRuler(CGScan::eYAxis, 0));
  uint32_t index = 0;
  ascan->AxisIDToSkipArrayIndex(kAmplitudeId, index);
  EXPECT_EQ(index, 2u) << "the amplitude skip line follows the amplitude axis";
  ASSERT_FALSE(PlotcoreFailed(ascan->Set2Axis(&ultrasound, &amplitude, 1)));
  EXPECT_FALSE(ascan->IsTurned());
}

}  // namespace ascantest

namespace ascantest {

// One acquisition cycle given to the board's display DSP by hand: one rectified beam of 200
// samples, raw 5 but for an echo at sample 100 (raw 200), gates I, A and B at levels 150, 100
// and 50 of the 255.5 of 8-bit data; the DSP's picture of `port` after a refresh.
platform::SurfacePtr DrawOneCycle(sim::DisplayDsp& display, const RECT& port) {
  constexpr uint32_t kPoints = 200;
  std::vector<sim::DspContextSetup> contexts(1);
  sim::DspContextSetup& c = contexts[0];
  c.ascan = true;
  c.rectification = 2;
  c.range = kPoints;
  c.gates[0] = {true, 20, 40, 150, 0};
  c.gates[1] = {true, 80, 40, 100, 0};
  c.gates[2] = {true, 140, 40, 50, 0};
  std::vector<uint8_t> samples(kPoints, 5);
  for (uint32_t p = 90; p <= 110; ++p) samples[p] = static_cast<uint8_t>(200 - 10 * std::abs(int(p) - 100));
  const int32_t encoders[2] = {0, 0};
  display.TakeCycle(contexts, samples.data(), encoders, 0);
  display.Refresh(0);
  const int width = port.right - port.left, height = port.bottom - port.top;
  platform::SurfacePtr picture = platform::Surface::Create(width, height, platform::PixelFormat::Rgb565);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture->SetValue(x, y, display.Pixel(port.left + x, port.top + y));
  return picture;
}

bool IsYellow(COLORREF seen) { return GetRValue(seen) >= 0xF0 && GetGValue(seen) >= 0xF0 && GetBValue(seen) < 0x10; }

// The board's display DSP draws what the A-scan defines: the echo and the three gates the scan
// shows.
TEST_F(GAScanTest, TheBoardsDspDrawsTheDefinedAScanWithItsGates) {
  const RECT data = ascan->GetDataRect();
  const RECT port{data.left, data.top, data.left + 120, data.top + 80};
  ASSERT_TRUE(DspUtViewPortDefine(0, port, 0));
  ascan->SetViewportID(0);
  for (int g = 0; g < 3; ++g) ASSERT_EQ(ascan->ShowGate(static_cast<CGScanUT::eGate>(g), true), kPlotcoreDone);
  ASSERT_EQ(ascan->SetCurveColor(eCurveSignal, 0x00FFFF), kPlotcoreDone);
  ascanplot::SendAScanColors(*ascan);
  ASSERT_EQ(ascanplot::SendAScanDefinition(*ascan, 0), kPlotcoreDone);

  platform::SurfacePtr picture = DrawOneCycle(Dsp().Display(), port);
  plotcoretest::ExpectMatchesGolden(*picture, "ascan-dsp-live.png");
  // The signal's colour (0x00FFFF, yellow) where the echo stands, near the middle of the port.
  bool yellow = false;
  for (int y = 0; y < picture->Height(); ++y) yellow = yellow || IsYellow(picture->ColorOf(picture->Value(60, y)));
  EXPECT_TRUE(yellow) << "the echo is drawn in the signal colour";
}

// Zoomed on 50 to 100 % of its rectified amplitude (data limit 100), the window sends the DSP
// 16320 to 32640 of the data's 32640 and the DSP draws that half of the scale over the port's
// height: the echo (raw 200, 78 %) and gate I (level 150 of 255.5, 59 %) stand in it; the noise
// (raw 5, 2 %) and gates A and B (39 % and 20 %) lie below it and are not drawn.
TEST_F(GAScanTest, TheBoardsDspDrawsTheAmplitudeZoomTheWindowSends) {
  const RECT data = ascan->GetDataRect();
  const RECT port{data.left, data.top, data.left + 120, data.top + 80};
  ASSERT_TRUE(DspUtViewPortDefine(0, port, 0));
  ascan->SetViewportID(0);
  ASSERT_EQ(ascan->SetDataRectified(true), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(amplitude.SetRulerLimits(50, 50, true, true, false, 0)));
  for (int g = 0; g < 3; ++g) ASSERT_EQ(ascan->ShowGate(static_cast<CGScanUT::eGate>(g), true), kPlotcoreDone);
  ASSERT_EQ(ascan->SetCurveColor(eCurveSignal, 0x00FFFF), kPlotcoreDone);
  ascanplot::SendAScanColors(*ascan);
  TakeDspMessages();
  ASSERT_EQ(ascanplot::SendAScanDefinition(*ascan, 0), kPlotcoreDone);
  const std::vector<Message> sent = TakeDspMessages();
  const auto zoom = std::find_if(sent.begin(), sent.end(),
                                 [](const Message& m) { return m.first == dspcode::kAScanAmplitudeZoom; });
  ASSERT_NE(zoom, sent.end());
  EXPECT_EQ(Head(*zoom, 5), (std::vector<uint32_t>{0, 0, 1, 16320, 32640}));

  platform::SurfacePtr picture = DrawOneCycle(Dsp().Display(), port);
  plotcoretest::ExpectMatchesGolden(*picture, "ascan-dsp-amplitude-zoom.png");
  // The echo's samples 90 to 110 fall in columns 54 to 66 of the 120; its top (56 % of the way
  // up the zoomed half) in the upper half of the port.
  const int width = picture->Width(), height = picture->Height();
  const uint32_t background = picture->Value(0, 0);
  bool echoHigh = false;
  int noise = 0;
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width; ++x) echoHigh = echoHigh || IsYellow(picture->ColorOf(picture->Value(x, y)));
  for (int x = 0; x < width; ++x) {
    if ((x < 50 || x > 70) && picture->Value(x, height - 1) != background) ++noise;
  }
  EXPECT_TRUE(echoHigh) << "the echo climbs into the upper half";
  EXPECT_EQ(noise, 0) << "the noise below 50 % is not drawn on the bottom row";
}

}  // namespace ascantest
