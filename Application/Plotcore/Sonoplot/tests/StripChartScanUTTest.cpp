// The ultrasound strip chart: the live step and data quantity worked out by hand from the PRF,
// the range and the chart's length (with message 4077 when the range had to change), the
// 749-point buffers, the grid, the curve colours and visibility, sampling the C-scan data of a
// scan line in analysis and of the newest points live, the lanes and the reading boxes.
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/StripChartUTTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Signalworks/CDataSequence.h"

namespace stripcharttest {

using Chart = CStripChartScanUT;
using Gates = CCScanDataProcessorUltrasound;

constexpr uint32_t kScanCells = 100;
constexpr int32_t kGroupAxisType = 6;
constexpr int32_t kTimeAxisType = 15;
constexpr int32_t kScanAxisType = 13;


class StripChartScanUTTest : public plotcoretest::GraphicWindowTest {
 protected:
  // A chart whose data zone is `length` pixels along time and `across` pixels across the lanes,
  // time across (horizontal orientation), the rulers laid out as every scan lays them.
  void Make(long length, long across, uint8_t groups, ePlotcore_Update_State state) {
    data = std::make_unique<sonoplottest::ArrayDataProcessors>(kScanCells, 1, std::vector<DWORD>(groups, 2),
                                                               std::vector<DWORD>(groups, 16));
    sonoplottest::MakeGroupsAxis(group, Chart::kGroupAxisId, groups, 1.0, groups, kGroupAxisType);
    sonoplottest::MakeGroupsAxis(time, Chart::kTimeAxisId, groups, 0, 10, kTimeAxisType);
    sonoplottest::MakeGroupsAxis(position, Chart::kScanPositionAxisId, groups, 0, 100, kScanAxisType);
    sonoplottest::MakeGroupsAxis(scanAxis, 3008, groups, 0, 100, kScanAxisType);
    sonoplottest::MakeGroupsAxis(amplitude, 3000, groups, 0, 100, 0);
    sonoplottest::MakeGroupsAxis(ultrasound, 3010, groups, 0, 100, 16);
    sonoplottest::MakeGroupsAxis(palette, 3005, groups, 0, 100, 8);
    chart = std::make_unique<Chart>(201005, &group, &time, &palette, &scanAxis, &amplitude, &ultrasound, nullptr,
                                    &data->cscan);
    const RECT place{0, 0, static_cast<LONG>(20 + length + 30), static_cast<LONG>(20 + across + 20)};
    ASSERT_EQ(chart->Create(place, &m_parent, 207000, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    chart->SetActive(true);
    chart->SizeChanged();
    const RECT zone = chart->GetClientDataRect();
    ASSERT_EQ(zone.right - zone.left, length);
    ASSERT_EQ(zone.bottom - zone.top, across);
    chart->SetGroupQty(groups);
    for (uint8_t g = 0; g < groups; ++g) chart->SetContextQty(g, 2);
    ASSERT_FALSE(PlotcoreFailed(chart->SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(
        Chart::kHorizontal))));
    ASSERT_FALSE(PlotcoreFailed(chart->SetUpdateState(state)));
    CAxis* timeAxis = state == ePlotcore_Update_Analysis ? &position : &time;
    ASSERT_FALSE(PlotcoreFailed(chart->SetAxis(CGScan::eXAxis, timeAxis, 0, true)));
    ASSERT_FALSE(PlotcoreFailed(chart->SetAxis(CGScan::eYAxis, &group, 0, true)));
    chart->SetScanPatchLength(kScanCells);
    chart->SetScanPatchResolution(1.0);
    chart->SetUnitFactor(1.0);
    data->cscan.GetDataSequenceObject()->SetDataArrayDimensions(kScanCells, 1);
  }
  void TearDown() override { chart.reset(); }

  // Every gate of every record holds data: the third word of each 12-byte gate block carries
  // the data-present bit (bit 24).
  void MarkAllDataPresent() {
    for (size_t i = 2; i < data->words.size(); i += 3) data->words[i] |= 1u << 24;
  }
  // A gate's amplitude, in hundredths of a percent, detected, at a point of the scan line; the
  // amplitude the processor gives back (its raw data has 10 bits).
  LONG SetAmplitude(DWORD point, DWORD groupIndex, DWORD context, Gates::eGate gate, LONG value) {
    HDATA handle{};
    data->cscan.SetCurrentPosition(point, groupIndex, context, handle);
    data->cscan.SetAmplitude(handle, gate, value);
    data->cscan.SetThresholdPresent(handle, gate, true);
    Gates::ECScanDataState state = Gates::eNoData;
    LONG stored = 0;
    data->cscan.GetAmplitude(handle, gate, state, stored);
    EXPECT_EQ(state, Gates::eDetection);
    data->cscan.CloseHDATA(handle);
    return stored;
  }
  // What the descending group ruler of `across` pixels shows at a pixel: group-axis units.
  static double GroupValue(long pixel, long across, double groups) {
    return 1.0 + static_cast<double>(across - 1 - pixel) / static_cast<double>(across - 1) * groups;
  }

  std::unique_ptr<sonoplottest::ArrayDataProcessors> data;
  CAxis group, time, position, scanAxis, amplitude, ultrasound, palette;
  std::unique_ptr<Chart> chart;
};

TEST_F(StripChartScanUTTest, TheLiveStepAndQuantityFollowThePRFTheRangeAndTheLength) {
  // 600 pixels along time; t = PRF / 10 data points a tenth of a second, q = t / step.
  const struct {
    uint32_t prf;
    double range;
    double step;
    uint32_t quantity;
    double rangeAfter;
    size_t messages;
  } cases[] = {
      {60, 10, 1, 6, 10, 0},          // 60 x 10 / 600 = 1: one point a pixel, 5 pixels a chunk
      {60, 5, 1, 6, 10, 1},           // 0.5 raised to 1: the range becomes 600 x 1 / 60
      {6000, 200, 1000, 6, 100, 1},   // 2000 lowered to 1000: 600 x 1000 / 6000
      {600, 2, 2, 30, 2, 0},          // q = 60 / 2
      {600, 3, 3, 20, 3, 0},          // q = 60 / 3
      {3000, 10, 50, 6, 10, 0},       // q = 300 / 50
      {1200, 1, 2.4, 50, 1.2, 1},     // q = 60 above 50: step 120 x 0.02, range 600 x 2.4 / 1200
  };
  ASSERT_NO_FATAL_FAILURE(Make(600, 100, 1, ePlotcore_Update_Acquisition));
  for (const auto& c : cases) {
    // From one point a pixel at 60 Hz over 10 s: no PRF of the table limits the step there.
    chart->SetPRFSpeed(60);
    chart->SetRealTimeRange(10);
    chart->SetPRFSpeed(c.prf);
    m_parentLog->Clear();
    chart->SetRealTimeRange(c.range);
    chart->ForceUpdateDataQty();
    EXPECT_NEAR(chart->GetStep(0), c.step, 1e-9) << c.prf << " " << c.range;
    EXPECT_EQ(chart->GetDataQuantity(0), c.quantity) << c.prf << " " << c.range;
    EXPECT_EQ(chart->GetDataQuantity(7), c.quantity) << "every group";
    EXPECT_NEAR(chart->GetRealTimeRange(), c.rangeAfter, 1e-9) << c.prf << " " << c.range;
    EXPECT_EQ(m_parentLog->Count(Chart::kRealTimeRangeMessage), c.messages) << c.prf << " " << c.range;
    EXPECT_LT(chart->GetWriteIndex(), c.quantity) << "the next element to fill lies in the chunk";
    // The first update prepares the drawing: consecutive chunks share one point.
    ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
    EXPECT_EQ(chart->GetScrollShift(), static_cast<int32_t>(c.quantity) - 1) << c.prf << " " << c.range;
    EXPECT_TRUE(m_reports.Reports().empty());
    chart->Clear();
  }
}

TEST_F(StripChartScanUTTest, AChartLongerThanTheBuffersIsHeldTo749Points) {
  ASSERT_NO_FATAL_FAILURE(Make(750, 60, 1, ePlotcore_Update_Acquisition));
  chart->ForceUpdateDataQty();
  // Live the time direction counts 749 pixels: 60 x 10 / 749 is below 1, the range 749 / 60.
  EXPECT_NEAR(chart->GetRealTimeRange(), 749.0 / 60.0, 1e-9);
  EXPECT_EQ(m_parentLog->Count(Chart::kRealTimeRangeMessage), 1u) << "once, when the range first changed";
  EXPECT_TRUE(m_reports.Reports().empty());
  ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  EXPECT_EQ(m_reports.Reports().size(), 1u) << "a time direction above 749 pixels is reported";
}

TEST_F(StripChartScanUTTest, AnAnalysisLineOfMorePointsThanTheBuffersIsHeldTo749) {
  // Analysis: 750 pixels of a 1000 mm line of 1 mm points would be 750 points: held to 749, the
  // step recomputed so that the points still cover the line.
  ASSERT_NO_FATAL_FAILURE(Make(750, 60, 1, ePlotcore_Update_Analysis));
  ASSERT_FALSE(PlotcoreFailed(position.SetAxisLimits(0, 1000, false, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(position.SetRulerLimits(0, 1000, true, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetAxisLimits(0, 1000, false, true, false, 0)));
  chart->ForceUpdateDataQty();
  EXPECT_EQ(chart->GetDataQuantity(0), 749u);
  EXPECT_NEAR(chart->GetStep(0), 1000.0 / 749.0, 1e-9);
  EXPECT_EQ(chart->GetCurve(0)->GetDataQty(), 749u);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(StripChartScanUTTest, TheGridDividesTheLanesByGroupQuantity) {
  const uint8_t horizontal[8] = {10, 10, 12, 16, 20, 24, 28, 32};
  const uint8_t vertical[8] = {10, 20, 30, 20, 25, 30, 35, 32};
  ASSERT_NO_FATAL_FAILURE(Make(200, 100, 8, ePlotcore_Update_Acquisition));
  ASSERT_EQ(chart->SetMode(Chart::eAllGroups), kPlotcoreDone);
  for (uint8_t n = 1; n <= 8; ++n) {
    chart->SetGroupQty(n);
    EXPECT_EQ(chart->GetGrid()->GetRowQty(), horizontal[n - 1]) << int{n};
    EXPECT_EQ(chart->GetGrid()->GetColQty(), 10) << "ten along time";
  }
  ASSERT_FALSE(PlotcoreFailed(
      chart->SetOrientation(static_cast<CStripChartScan::EGDIStripChartOrientation>(Chart::kVertical))));
  for (uint8_t n = 1; n <= 8; ++n) {
    chart->SetGroupQty(n);
    EXPECT_EQ(chart->GetGrid()->GetColQty(), vertical[n - 1]) << int{n};
    EXPECT_EQ(chart->GetGrid()->GetRowQty(), 10);
  }
  ASSERT_EQ(chart->SetMode(Chart::eCurrentGroup), kPlotcoreDone);
  EXPECT_EQ(chart->GetGrid()->GetColQty(), 10) << "one lane shown";
}

TEST_F(StripChartScanUTTest, ThreeGroupsInA400PixelHighChartGetFifteenRows) {
  ASSERT_NO_FATAL_FAILURE(Make(200, 400, 3, ePlotcore_Update_Acquisition));
  ASSERT_EQ(chart->SetMode(Chart::eAllGroups), kPlotcoreDone);
  EXPECT_EQ(chart->GetGrid()->GetRowQty(), 15);
}

TEST_F(StripChartScanUTTest, CurvesShowTheirDataKindsInTheSchemesColours) {
  ASSERT_NO_FATAL_FAILURE(Make(200, 100, 2, ePlotcore_Update_Acquisition));
  const struct {
    Chart::EGDIStripChartData kind;
    COLORREF scheme0, scheme1;
  } colours[] = {{Chart::eGateAAmplitude, 0x000000FF, 0x001515C5},
                 {Chart::eGateBAmplitude, 0x0000FF00, 0x000FCB1C},
                 {Chart::eThickness, 0x00FFD27D, 0x00FF0000},
                 {Chart::eOff, 0x00FFFFFF, 0x00FFFFFF}};
  for (const auto& c : colours) {
    EXPECT_EQ(Chart::DataColor(c.kind, 0), c.scheme0) << c.kind;
    EXPECT_EQ(Chart::DataColor(c.kind, 1), c.scheme1) << c.kind;
  }
  // Mode 1 (at construction): only the current group's curves; data 2 off hides curve 1.
  EXPECT_TRUE(chart->GetCurve(0)->IsVisible());
  EXPECT_FALSE(chart->GetCurve(1)->IsVisible()) << "data 2 is off";
  EXPECT_FALSE(chart->GetCurve(2)->IsVisible()) << "group 1 is not the current group";
  ASSERT_EQ(chart->SetData2(Chart::eThickness), kPlotcoreDone);
  EXPECT_EQ(chart->SetData2(Chart::eThickness), kPlotcoreUnchanged);
  EXPECT_TRUE(chart->GetCurve(1)->IsVisible());
  ASSERT_EQ(chart->SetMode(Chart::eAllGroups), kPlotcoreDone);
  EXPECT_TRUE(chart->GetCurve(2)->IsVisible());
  EXPECT_TRUE(chart->GetCurve(3)->IsVisible());
  EXPECT_FALSE(chart->GetCurve(4)->IsVisible()) << "no third group";
  chart->SetActive(false);
  EXPECT_FALSE(chart->GetCurve(0)->IsVisible()) << "an inactive chart shows nothing";
  chart->SetActive(true);
  // The colours are renewed with the next chunk.
  ASSERT_EQ(chart->SetColorScheme(0, 1), kPlotcoreDone);
  EXPECT_EQ(chart->GetCurve(2)->GetColor(), 0x001515C5u);
  EXPECT_EQ(chart->GetCurve(3)->GetColor(), 0x00FF0000u);
}

TEST_F(StripChartScanUTTest, AnalysisPlotsTheLargestAmplitudeOfTheContextsAtEachPointOfTheLine) {
  ASSERT_NO_FATAL_FAILURE(Make(600, 100, 1, ePlotcore_Update_Analysis));
  MarkAllDataPresent();
  std::vector<LONG> largest(kScanCells);
  for (DWORD x = 0; x < kScanCells; ++x) {
    const LONG first = SetAmplitude(x, 0, 0, Gates::eGateA, static_cast<LONG>(x * 50));
    const LONG second = SetAmplitude(x, 0, 1, Gates::eGateA, static_cast<LONG>((99 - x) * 50));
    largest[x] = std::max(first, second);
  }
  CDataSequence* sequence = data->cscan.GetDataSequenceObject();
  sequence->SetSequenceToUse(CDataSequence::eScanLineSequence);
  sequence->SetScanLine(0);
  chart->ForceUpdateDataQty();
  // 100 points of 1 mm shown over 600 pixels: below one point a pixel, so one plotted point a
  // data point, and half a point more (0.5 x d).
  EXPECT_EQ(chart->GetDataQuantity(0), 100u);
  EXPECT_EQ(chart->GetStep(0), 1.0);
  ASSERT_EQ(chart->UpdateSignal(true, true, POINT{0, 0}, POINT{99, 0}), kPlotcoreDone);
  // One pixel inside each border of the lane on the descending group ruler.
  const double low = GroupValue(98, 100, 1), high = GroupValue(1, 100, 1);
  EXPECT_NEAR(chart->GetLaneLow(0), low, 1e-9);
  EXPECT_NEAR(chart->GetLaneHigh(0), high, 1e-9);
  const double* buffer = chart->GetBuffer(0);
  for (DWORD x = 0; x < kScanCells; ++x) {
    // Filled from the last element: the first point of the line is element 99.
    EXPECT_NEAR(buffer[99 - x], low + largest[x] * 1e-4, 1e-9) << x;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(StripChartScanUTTest, NoDetectionAnywhereDrawsOnTheLanesLowBorder) {
  ASSERT_NO_FATAL_FAILURE(Make(600, 100, 1, ePlotcore_Update_Analysis));
  CDataSequence* sequence = data->cscan.GetDataSequenceObject();
  sequence->SetSequenceToUse(CDataSequence::eScanLineSequence);
  chart->ForceUpdateDataQty();
  ASSERT_EQ(chart->UpdateSignal(true, true, POINT{0, 0}, POINT{99, 0}), kPlotcoreDone);
  for (uint32_t e = 0; e < 100; ++e) EXPECT_NEAR(chart->GetBuffer(0)[e], chart->GetLaneLow(0), 1e-9) << e;
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(StripChartScanUTTest, AGroupWithoutContextsPlotsNothing) {
  ASSERT_NO_FATAL_FAILURE(Make(600, 100, 1, ePlotcore_Update_Analysis));
  chart->SetContextQty(0, 0);
  ASSERT_EQ(chart->SetData1(Chart::eThickness), kPlotcoreDone);
  data->cscan.GetDataSequenceObject()->SetSequenceToUse(CDataSequence::eScanLineSequence);
  chart->ForceUpdateDataQty();
  ASSERT_EQ(chart->UpdateSignal(true, true, POINT{0, 0}, POINT{99, 0}), kPlotcoreDone);
  // No sampled context: no thickness converted from absent tables, the buffer left as it was.
  for (uint32_t e = 0; e < 100; ++e) EXPECT_EQ(chart->GetBuffer(0)[e], 0.0) << e;
  EXPECT_TRUE(m_reports.Reports().empty());
}

// Thickness: at each point the thinnest of the contexts, a context without a valid thickness
// counting as 0, is put on the scale: (t x the context's converter / divisor - minimum) / range
// above the lane's low border. A scale without range or with a divisor of 0 is refused.
TEST_F(StripChartScanUTTest, ThicknessTakesTheThinnestContextOnTheScale) {
  ASSERT_NO_FATAL_FAILURE(Make(600, 100, 1, ePlotcore_Update_Analysis));
  MarkAllDataPresent();
  ASSERT_EQ(chart->SetData1(Chart::eThickness), kPlotcoreDone);
  // Gate B's peak less gate A's: no wedge delay comes off a difference.
  chart->SetThicknessSource(0, Gates::eGateB, Gates::ePeak, Gates::eGateA, Gates::ePeak);
  static const double delays[2] = {1e-6, 2e-6};
  static const double converters[2] = {4e5, 8e5};  // display units a second of sound path
  chart->SetBeamAndWedgeDelays(0, delays, 2);
  chart->SetSoundPathInSecondToDepthInDisplayUnitConverters(0, converters, 2);
  ASSERT_EQ(chart->SetMinMaxThickness(-0.25, 0.75, 2), kPlotcoreDone);

  // Context 0 grows thicker along the line and context 1 thinner; at point 40 context 1 has no
  // detection in gate B.
  std::vector<double> thinnest(kScanCells);
  std::vector<int> which(kScanCells);
  for (DWORD x = 0; x < kScanCells; ++x) {
    LONG thickness[2] = {};
    for (DWORD k = 0; k < 2; ++k) {
      const DWORD a = 100, b = a + (k == 0 ? 2 * x + 10 : 2 * (99 - x) + 12);
      HDATA handle{};
      data->cscan.SetCurrentPosition(x, 0, k, handle);
      data->cscan.SetPosition(handle, Gates::eGateA, Gates::ePeak, a);
      data->cscan.SetPosition(handle, Gates::eGateB, Gates::ePeak, b);
      data->cscan.SetThresholdPresent(handle, Gates::eGateA, true);
      data->cscan.SetThresholdPresent(handle, Gates::eGateB, !(x == 40 && k == 1));
      Gates::ECScanDataState state = Gates::eNoData;
      data->cscan.GetThickness(handle, Gates::eGateB, Gates::ePeak, Gates::eGateA, Gates::ePeak, state,
                               thickness[k]);
      if (state != Gates::eDetection) thickness[k] = 0;
      data->cscan.CloseHDATA(handle);
    }
    which[x] = thickness[1] < thickness[0] ? 1 : 0;
    thinnest[x] = thickness[which[x]];
  }
  CDataSequence* sequence = data->cscan.GetDataSequenceObject();
  sequence->SetSequenceToUse(CDataSequence::eScanLineSequence);
  sequence->SetScanLine(0);
  chart->ForceUpdateDataQty();
  ASSERT_EQ(chart->UpdateSignal(true, true, POINT{0, 0}, POINT{99, 0}), kPlotcoreDone);
  const double low = chart->GetLaneLow(0), high = chart->GetLaneHigh(0);
  const double* buffer = chart->GetBuffer(0);
  for (DWORD x = 0; x < kScanCells; ++x) {
    const double seconds = thinnest[x] / 1e9;
    const double expected = std::clamp(low + (seconds * converters[which[x]] / 2 + 0.25) / 1.0, low, high);
    EXPECT_NEAR(buffer[99 - x], expected, 1e-9) << x;
  }
  EXPECT_EQ(thinnest[40], 0.0);
  EXPECT_NEAR(buffer[99 - 40], low + 0.25, 1e-9) << "one invalid context: thickness 0, the scale's zero";
  EXPECT_TRUE(m_reports.Reports().empty());

  // Refused scales leave the last one: the next picture is the same, with no point not a number.
  const std::vector<double> before(buffer, buffer + kScanCells);
  struct Case {
    const char* name;
    double minimum, maximum;
    uint32_t divisor;
  };
  const Case cases[] = {{"range 0", 0.5, 0.5, 2}, {"divisor 0", -0.25, 0.75, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(chart->SetMinMaxThickness(c.minimum, c.maximum, c.divisor), static_cast<PLOTCORE_STATUS>(0x80000005))
        << c.name;
    ASSERT_EQ(chart->UpdateSignal(true, true, POINT{0, 0}, POINT{99, 0}), kPlotcoreDone) << c.name;
    for (DWORD e = 0; e < kScanCells; ++e) {
      ASSERT_TRUE(std::isfinite(buffer[e])) << c.name << " element " << e;
      EXPECT_EQ(buffer[e], before[e]) << c.name << " element " << e;
    }
  }
  EXPECT_FALSE(m_reports.Reports().empty());
}

TEST_F(StripChartScanUTTest, LiveChunksTakeTheNewestPointsAndShareOneWithTheNext) {
  ASSERT_NO_FATAL_FAILURE(Make(600, 100, 1, ePlotcore_Update_Acquisition));
  CDataSequence* sequence = data->cscan.GetDataSequenceObject();
  sequence->SetSequenceToUse(CDataSequence::eLastAcquiredDataSequence);
  MarkAllDataPresent();
  std::vector<LONG> stored(20);
  for (DWORD x = 0; x < 20; ++x) stored[x] = SetAmplitude(x, 0, 0, Gates::eGateA, static_cast<LONG>(500 * (x + 1)));
  sequence->AddData(0);  // old data: skipped when the drawing is prepared
  ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  const double low = chart->GetLaneLow(0);
  for (DWORD x = 1; x <= 5; ++x) sequence->AddData(x);
  ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  const double* buffer = chart->GetBuffer(0);
  // Points 1 to 5 in elements 4 down to 0; the first value also filled element 5; element 5
  // then takes the newest point for the next chunk.
  for (DWORD x = 1; x <= 5; ++x) EXPECT_NEAR(buffer[5 - x], low + stored[x] * 1e-4, 1e-9) << x;
  EXPECT_NEAR(buffer[5], buffer[0], 1e-12);
  EXPECT_EQ(chart->GetWriteIndex(), 5u);
  for (DWORD x = 6; x <= 8; ++x) sequence->AddData(x);
  ASSERT_EQ(chart->UpdateSignal(false, false, POINT{0, 0}, POINT{0, 0}), kPlotcoreDone);
  EXPECT_EQ(chart->GetWriteIndex(), 2u) << "three points of the next chunk";
  EXPECT_NEAR(buffer[4], low + stored[6] * 1e-4, 1e-9);
  EXPECT_NEAR(buffer[2], low + stored[8] * 1e-4, 1e-9);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(StripChartScanUTTest, AClickInALaneSelectsItsGroup) {
  ASSERT_NO_FATAL_FAILURE(Make(200, 100, 2, ePlotcore_Update_Acquisition));
  ASSERT_EQ(chart->SetMode(Chart::eAllGroups), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(chart->SetDataZoneBackgroundColor(CGScan::eBackgroundStyle1, RGB(60, 60, 60))));
  const RECT zone = chart->GetClientDataRect();
  // Two lanes on the descending group ruler: group 1 above, group 0 below.
  m_driver.Click(POINT{zone.left + 50, zone.top + 10});
  m_driver.PumpUntilIdle();
  EXPECT_EQ(chart->GetCurrentGroup(), 1);
  m_driver.Advance(1000);  // not a double click
  m_driver.Click(POINT{zone.left + 50, zone.bottom - 10});
  m_driver.PumpUntilIdle();
  EXPECT_EQ(chart->GetCurrentGroup(), 0);
  EXPECT_NE(chart->GetLaneBackgroundColor(0), chart->GetLaneBackgroundColor(1)) << "the other lane in the other style";
}

// In analysis the data cursor's limits (position 5 of the scan-position axis) bound where the
// cursors go: a double click past them puts the reference cursor at the limit, and the data
// cursor dragged past them stops there. One pixel is 100 / 299 of a unit on the 300-pixel axis.
class StripChartCursorLimitTest : public StripChartScanUTTest {
 protected:
  void SetUp() override {
    StripChartScanUTTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Make(300, 100, 1, ePlotcore_Update_Analysis));
    ASSERT_FALSE(PlotcoreFailed(position.SetPosMinLimitType(kData, CAxis::eLimitValue, false, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(position.SetPosMaxLimitType(kData, CAxis::eLimitValue, false, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(position.SetPosMax(kData, 70, false, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(position.SetPosMin(kData, 20, false, false, 0)));
    // No curve, no reading boxes over the data zone to take the clicks.
    ASSERT_FALSE(PlotcoreFailed(chart->SetData1(Chart::eOff)));
    ASSERT_FALSE(PlotcoreFailed(chart->SetData2(Chart::eOff)));
    chart->ShowReferenceAndMeasureCursors(true);
    m_driver.PumpUntilIdle();
    // The record of a 4034 lives only while the message is sent: the parent keeps a copy.
    s_kept = &m_told;
    s_parentProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(m_parent.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeepToldRecords)));
  }
  void TearDown() override {
    SetWindowLongPtr(m_parent.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_parentProcedure));
    s_kept = nullptr;
    StripChartScanUTTest::TearDown();
  }
  static LRESULT CALLBACK KeepToldRecords(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == plotcore_msg::kCursorsMoved && wParam && s_kept)
      s_kept->push_back(*reinterpret_cast<const CGScan::SPositionRecord*>(wParam));
    return CallWindowProc(s_parentProcedure, hwnd, message, wParam, lParam);
  }
  static inline std::vector<CGScan::SPositionRecord>* s_kept = nullptr;
  static inline WNDPROC s_parentProcedure = nullptr;
  std::vector<CGScan::SPositionRecord> m_told;
  // The screen point of a scan position, in the middle of the lane.
  POINT At(double value) {
    long pixel = 0;
    EXPECT_EQ(chart->GetRuler(CGScan::eXAxis, 0)->PositionToPixel(value, pixel), kPlotcoreDone);
    const RECT data = chart->GetClientDataRect();
    return POINT{data.left + static_cast<LONG>(pixel), (data.top + data.bottom) / 2};
  }
  double Position(uint32_t index) {
    PLOTCORE_STATUS status = 0;
    return position.GetPos(index, status, 0);
  }
  static constexpr uint32_t kReference = 2, kData = 5;
  static constexpr double kPixel = 100.0 / 299.0;
};

TEST_F(StripChartCursorLimitTest, ADoubleClickPastTheLimitPutsTheCursorAtIt) {
  struct Case {
    const char* name;
    double clicked, expected;
  };
  const Case cases[] = {{"inside", 40, 40}, {"past the maximum", 90, 70}, {"below the minimum", 5, 20}};
  for (const Case& c : cases) {
    m_driver.Advance(1000);
    m_driver.DoubleClick(At(c.clicked));
    m_driver.PumpUntilIdle();
    EXPECT_NEAR(Position(kReference), c.expected, kPixel) << c.name;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

// The data cursor is not moved by the window itself: each step of the drag tells the container
// (4034) where the cursor goes, and the container moves it.
TEST_F(StripChartCursorLimitTest, TheDataCursorDraggedPastTheLimitStopsAtIt) {
  ASSERT_FALSE(PlotcoreFailed(position.SetPos(kData, 50, true, true, 0)));
  ASSERT_NE(chart->GetCursor(4), nullptr) << "the data cursor of the time direction";
  // What the container does on the axis notification.
  ASSERT_FALSE(PlotcoreFailed(chart->UpdateDataCursors(Chart::kScanPositionAxisId, 1)));
  ASSERT_FALSE(PlotcoreFailed(chart->ShowCursorByIndex(4, true)));
  m_driver.PumpUntilIdle();
  m_driver.ButtonDown(At(50));
  m_driver.PumpUntilIdle();
  ASSERT_EQ(chart->GetGrabbedCursor(), chart->GetCursor(4));
  auto told = [&] {
    if (m_told.empty()) return -1.0;
    EXPECT_EQ(m_told.back().positionIndex, kData);
    return m_told.back().value;
  };
  struct Step {
    const char* name;
    double to, expected;
  };
  const Step steps[] = {{"inside", 60, 60}, {"past the maximum", 95, 70}, {"below the minimum", 2, 20}};
  for (const Step& step : steps) {
    const size_t before = m_told.size();
    m_driver.MoveTo(At(step.to));
    m_driver.PumpUntilIdle();
    ASSERT_GT(m_told.size(), before) << step.name;
    EXPECT_NEAR(told(), step.expected, kPixel) << step.name;
  }
  m_driver.ButtonUp(At(2));
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(StripChartScanUTTest, ReadingsShowOnlyInAnalysisBesideTheCursors) {
  ASSERT_NO_FATAL_FAILURE(Make(400, 100, 2, ePlotcore_Update_Acquisition));
  ASSERT_EQ(chart->GetReadingQty(), 32u);
  chart->ShowReferenceAndMeasureCursors(true);
  for (uint32_t box = 0; box < 32; ++box) EXPECT_FALSE(chart->GetReading(box)->IsVisible()) << box;
  for (int cursor = 0; cursor < CGScan::kCursorCount; ++cursor) {
    if (chart->GetCursor(cursor)) {
      EXPECT_FALSE(chart->GetCursor(cursor)->IsVisible()) << cursor;
    }
  }

  ASSERT_FALSE(PlotcoreFailed(chart->SetUpdateState(ePlotcore_Update_Analysis)));
  ASSERT_FALSE(PlotcoreFailed(chart->SetAxis(CGScan::eXAxis, &position, 0, true)));
  // Both cursors clear of the right edge: the boxes stand against it.
  ASSERT_FALSE(PlotcoreFailed(position.SetPos(2, 50, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(position.SetPos(3, 10, true, false, 0)));
  chart->ShowReferenceAndMeasureCursors(true);
  EXPECT_TRUE(chart->GetReadingsSide());
  const RECT zone = chart->GetClientDataRect();
  const RECT value = chart->GetReading(0)->GetRect();
  const RECT where = chart->GetReading(1)->GetRect();
  EXPECT_EQ(value.left, zone.right - 140);
  EXPECT_EQ(value.right, zone.right - 70);
  EXPECT_EQ(where.left, zone.right - 70);
  EXPECT_EQ(where.right, zone.right);
  EXPECT_EQ(where.bottom - where.top, 17);
  EXPECT_TRUE(chart->GetReading(0)->IsVisible());
  EXPECT_FALSE(chart->GetReading(2)->IsVisible()) << "data 2 is off";
  EXPECT_FALSE(chart->GetReading(4)->IsVisible()) << "mode 1 shows the current group only";

  // A cursor near the right edge, both beyond the boxes' width from the left, sends the boxes
  // to the left side.
  ASSERT_FALSE(PlotcoreFailed(position.SetPos(3, 95, true, false, 0)));
  ASSERT_EQ(chart->UpdateReadingsSide(false), kPlotcoreDone);
  EXPECT_FALSE(chart->GetReadingsSide());
  EXPECT_EQ(chart->GetReading(1)->GetRect().right, zone.left + 140);
  EXPECT_EQ(chart->GetReading(0)->GetRect().right, zone.left + 70);

  chart->SetReadingValue(0, 0, 0, u"42.0 %");
  EXPECT_EQ(chart->GetReading(0)->GetText(), u"42.0 %");
  EXPECT_TRUE(m_reports.Reports().empty());
  chart->SetReadingValue(5, 0, 1, u"12.5 mm");
  EXPECT_FALSE(m_reports.Reports().empty()) << "group 5 of 2 is reported";
  EXPECT_EQ(chart->GetReading(21)->GetText(), u"12.5 mm") << "and still reaches its box";
}

}  // namespace stripcharttest
