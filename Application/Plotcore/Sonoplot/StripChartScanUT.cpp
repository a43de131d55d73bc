/*
 * Plots amplitude or thickness of the groups as curves in parallel lanes, either live against time
 * or in analysis against the scan position. The setters and the reactions to the base class
 * recompute how many points are plotted and how many data points each one condenses, and raise
 * m_redrawAll. UpdateSignal then prepares the spans, samples the processor into m_records, writes
 * the records into m_buffers from the high elements down to 0 and gives the buffers to the curves.
 * Group g occupies the positions from g + 1 to g + 2 of the group axis, which clearing, clamping,
 * mouse clicks and readings all rely on.
 */
#include "Application/Plotcore/Sonoplot/StripChartScanUT.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GTextBox.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Signalworks/CDataSequence.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/StripChartScanUT");
using Gates = CCScanDataProcessorUltrasound;

// The row is the kind of data and the column the colour scheme. COLORREF keeps red in its lowest
// byte, so 0x000000FF is red. The last row belongs to eOff and is also what DataColor returns for
// an unknown kind.
constexpr COLORREF kDataColors[4][2] = {
    {0x000000FF, 0x001515C5}, {0x0000FF00, 0x000FCB1C}, {0x00FFD27D, 0x00FF0000}, {0x00FFFFFF, 0x00FFFFFF}};
constexpr COLORREF kSeparatorColors[2] = {0x00FFFFFF, 0x00000000};
constexpr COLORREF kCreationColors[2] = {0x000000FF, 0x00008000};
constexpr double kMinimumStep = 1.0;
constexpr double kMaximumStep = 1000.0;
constexpr uint32_t kMinimumLiveQty = 6;
constexpr uint32_t kMaximumLiveQty = 50;
// The largest int32_t, so the first thickness compared with it is smaller and replaces it.
constexpr int32_t kNoThickness = 0x7FFFFFFF;
// Data points of the reference and measure cursors and of the data cursor on the scan-position axis.
constexpr uint32_t kReferencePosition = 2;
constexpr uint32_t kMeasurePosition = 3;
constexpr uint32_t kDataCursorPosition = 5;
// Masks for the change flags in UpdateRulerZoombars: one of the low four bits moves curves,
// cursors and point counts, while the next bit affects the reading colours.
constexpr uint32_t kGeometryBits = 0x0F;
constexpr uint32_t kUnitBit = 0x10;
// The grid's divisions across the lanes, by group quantity 1 to 8.
constexpr uint8_t kHorizontalDivisions[8] = {10, 10, 12, 16, 20, 24, 28, 32};
constexpr uint8_t kVerticalDivisions[8] = {10, 20, 30, 20, 25, 30, 35, 32};

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

void Report(unsigned long line) { PlotcoreReport(kSource, line); }

// Comparisons with a tolerance, so that rounding in positions and steps does not pass for a real
// difference. With a NaN both return false, which is why some callers test std::isfinite as well.
bool Below(double a, double b) { return a < b - kPlotcoreTolerance; }
bool Above(double a, double b) { return a > b + kPlotcoreTolerance; }

}  // namespace

// Fills the per-group state for kMaxGroups and not just for the current quantity, so that raising
// the quantity later finds valid values. The axes and the processor are borrowed: the destructor
// does not delete them.
CStripChartScanUT::CStripChartScanUT(const unsigned long& id, CAxis* groupAxis, CAxis* timeAxis, CAxis* z,
                                     CAxis* scanAxis, CAxis* amplitudeAxis, CAxis* ultrasoundAxis,
                                     const HINSTANCE& resources, CCScanDataProcessorUltrasound* processor)
    : CStripChartScan(id, groupAxis, timeAxis, z, resources),
      m_scanAxis(scanAxis),
      m_amplitudeAxis(amplitudeAxis),
      m_ultrasoundAxis(ultrasoundAxis),
      m_processor(processor) {
  for (uint8_t g = 0; g < kMaxGroups; ++g) {
    m_shownStart[g] = m_shownEnd[g] = m_shownLength[g] = kNone;
    m_step[g] = 1.0;
    m_dataQty[g] = kMinimumLiveQty;
    m_laneLow[g] = m_laneHigh[g] = kNone;
    m_readingAxisType[g][0] = m_readingAxisType[g][1] = 17;
    m_readingUnitType[g][0] = m_readingUnitType[g][1] = 19;
  }
  // Makes WriteValues fill the older part of a buffer with the first value it gets.
  for (bool& first : m_firstValue) first = true;
  if (!m_processor) {
    // A chart without a processor can still be built; m_sequence then stays unset and UpdateSignal
    // returns before it samples.
    Report(__LINE__);
  } else {
    m_sequence = m_processor->GetDataSequenceObject();
  }
}

CStripChartScanUT::~CStripChartScanUT() {
  delete m_laneSeparator;
  m_laneSeparator = nullptr;
}

// An unknown kind gets the eOff colour, and any scheme index other than 1 counts as 0, so the
// table is not read out of bounds.
COLORREF CStripChartScanUT::DataColor(int32_t kind, uint8_t scheme) {
  if (kind < 0 || kind > eOff) return kDataColors[eOff][0];
  return kDataColors[kind][scheme == 1 ? 1 : 0];
}

// In the horizontal orientation time runs along X and the lanes are stacked along Y; otherwise the
// two are exchanged. Code that needs a direction goes through this method and GroupIndex.
CGScan::eGraphicalAxisIndex CStripChartScanUT::TimeIndex() const {
  return m_orientation == kHorizontal ? eXAxis : eYAxis;
}

CGScan::eGraphicalAxisIndex CStripChartScanUT::GroupIndex() const {
  return m_orientation == kHorizontal ? eYAxis : eXAxis;
}

// Length in pixels of the time direction. An unknown orientation is reported and gives 0, which
// UpdateDataQtyLive refuses in turn.
long CStripChartScanUT::TimeLength() {
  if (m_orientation == kVertical) return m_dataRect.bottom - m_dataRect.top;
  if (m_orientation == kHorizontal) return m_dataRect.right - m_dataRect.left;
  Report(__LINE__);
  return 0;
}

// Finds an axis by id among those attached to X and Y at the moment. Null is a normal answer: an
// axis that belongs to the other state, or is not attached yet, is not found. Many methods use
// that to do nothing.
CAxis* CStripChartScanUT::AxisOf(uint32_t axisId) const {
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    uint32_t id = 0;
    if (!PlotcoreFailed(GetAxisID(index, 0, id)) && id == axisId) return GetAxis(index, 0);
  }
  return nullptr;
}

CGRuler* CStripChartScanUT::RulerOf(uint32_t axisId) const {
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    uint32_t id = 0;
    if (!PlotcoreFailed(GetAxisID(index, 0, id)) && id == axisId) return GetRuler(index, 0);
  }
  return nullptr;
}

// The base creates the window and what belongs to it, so it runs first; the lane separator and the
// readings are added afterwards. The readings are appended in the order that SetReadingValue
// computes its box numbers from.
PLOTCORE_STATUS CStripChartScanUT::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                          CViewportManager* manager) {
  try {
    PLOTCORE_STATUS status = CStripChartScan::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = ConfigureLaneSeparator();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (uint32_t box = 0; box < kReadingQty; ++box) {
      status = AddReading();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // The box just added is the last one of the list.
      CGTextBox* reading = GetReading(GetReadingQty() - 1);
      if (reading) reading->SetText(u"");
    }
    UpdateReadingColors();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The curves of a group follow each other, the first data kind at the even index and the second at
// the odd one. Index 5, for example, is the second curve of group 2.
PLOTCORE_STATUS CStripChartScanUT::CreateCurves() {
  try {
    const PLOTCORE_STATUS status = CStripChartScan::CreateCurves();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (uint32_t c = 0; c < m_curves.size(); ++c) {
      CGCurveObj* curve = m_curves[c];
      if (!curve) continue;
      curve->SetColor(kCreationColors[c % 2]);
      curve->SetDataQty(m_dataQty[c / 2], true, true);
    }
    UpdateCurveVisibility();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// An unknown group is reported but still gets a usable length: its own if the arrays have one,
// otherwise that of group 0.
uint32_t CStripChartScanUT::GetCurveLength(const unsigned char& group) {
  if (group >= m_groupQty || group >= kMaxGroups) {
    Report(__LINE__);
    return group < kMaxGroups ? m_dataQty[group] : m_dataQty[0];
  }
  return m_dataQty[group];
}

// Creates the lines between the lanes on the first call and sets them up again on later ones, when
// the orientation or the group axis has changed. It needs a ruler for the group axis, and the
// closing Update brings the settings into effect together.
PLOTCORE_STATUS CStripChartScanUT::ConfigureLaneSeparator() {
  if (!m_laneSeparator) {
    m_laneSeparator = new (std::nothrow) CGSkipIndicator(m_drawingInterface);
    if (!m_laneSeparator) return Fail(__LINE__, kPlotcoreMissingObject);
  }
  CGSkipIndicator& lines = *m_laneSeparator;
  lines.SetParentWnd(this);
  CGRuler* ruler = RulerOf(kGroupAxisId);
  if (!ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = lines.SetRuler(ruler, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  lines.SetPenStyle(CCompatiblePen::eSolid);
  lines.SetTransparentColor(GetColor());
  const COLORREF color = kSeparatorColors[m_schemeIndex == 1 ? 1 : 0];
  lines.SetColor(color);
  lines.SetShadowColor(color);
  lines.SetOnBkgnd(true);
  lines.ShowObj(true);
  lines.SetContRect(m_dataRect, false);
  SetZOrderedObjectIndex(&lines, 0);
  status = lines.SetMode(CGSkipIndicator::eConstantSpacing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Lines at a spacing of 1 counted from -1 fall on whole positions, and those are the borders of
  // the lanes.
  status = lines.SetStartOffset(-1.0, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = lines.SetSpacing(1.0, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = lines.SetQuantityOfLineLimits(0, 9);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = lines.Update();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

// Gives the two pixel borders of a group's lane, which may come in descending order. False means
// there is no such group or no usable ruler, and callers then skip the lane.
bool CStripChartScanUT::GetLanePixels(uint8_t group, long& p1, long& p2) {
  if (group >= m_groupQty) return false;
  CGRuler* ruler = RulerOf(kGroupAxisId);
  if (!ruler) return false;
  // When only the current group is shown there is a single visible lane, so any valid group is
  // mapped onto it.
  const uint8_t g = m_mode == eCurrentGroup ? m_currentGroup : group;
  if (PlotcoreFailed(ruler->PositionToPixel(g + 1.0, p1)) || PlotcoreFailed(ruler->PositionToPixel(g + 2.0, p2))) {
    Report(__LINE__);
    return false;
  }
  return true;
}

// Computes the lowest and highest position a curve may take in its lane, one pixel inside each
// border, so that a clamped curve does not draw over the separator. It has to run again whenever
// the group ruler or the data rectangle changes.
PLOTCORE_STATUS CStripChartScanUT::UpdateLaneLimits() {
  CGRuler* ruler = RulerOf(kGroupAxisId);
  if (!ruler || !ruler->GetTickGeneratorPointer()) return Fail(__LINE__, kPlotcoreMissingObject);
  // The lane ruler ascends in the vertical orientation and descends in the horizontal one, as
  // SetAxis sets it, so one pixel inwards has the opposite sign.
  const long a = m_orientation == kVertical ? 1 : -1;
  for (uint8_t g = 0; g < m_groupQty; ++g) {
    long p1 = 0, p2 = 0;
    if (PlotcoreFailed(ruler->PositionToPixel(g + 1.0, p1)) || PlotcoreFailed(ruler->PositionToPixel(g + 2.0, p2)) ||
        PlotcoreFailed(ruler->PixelToPosition(p1 + a, m_laneLow[g])) ||
        PlotcoreFailed(ruler->PixelToPosition(p2 - a, m_laneHigh[g]))) {
      Report(__LINE__);
    }
  }
  return kPlotcoreDone;
}

// With several groups shown, the current lane has the chart's own background style and the others
// have its counterpart. With one group shown, every lane gets the chart's own style.
void CStripChartScanUT::UpdateLaneBackgroundColors() {
  const eBackgroundStyle other = m_backgroundStyle == eBackgroundStyle0   ? eBackgroundStyle1
                                 : m_backgroundStyle == eBackgroundStyle1 ? eBackgroundStyle0
                                                                          : static_cast<eBackgroundStyle>(2);
  for (uint8_t g = 0; g < m_groupQty; ++g) {
    const bool current = m_mode != eAllGroups || g == m_currentGroup;
    m_laneColor[g] = GetDataZoneBackgroundColor(current ? m_backgroundStyle : other);
  }
}

void CStripChartScanUT::ClearLane(uint8_t group) {
  long p1 = 0, p2 = 0;
  if (!m_layout.IsCreated() || !GetLanePixels(group, p1, p2)) return;
  if (m_orientation == kHorizontal) {
    m_layout.ClearLines(static_cast<int>(p1), static_cast<int>(p2), m_laneColor[group]);
  } else {
    m_layout.ClearColumns(static_cast<int>(p1), static_cast<int>(p2), m_laneColor[group]);
  }
}

// In current-group mode each pass maps to the same visible lane; the passes then just repeat the
// clearing.
void CStripChartScanUT::ClearAllLanes() {
  for (uint8_t g = 0; g < m_groupQty; ++g) ClearLane(g);
}

// Exchanges one colour for another inside the lane and leaves the pixels of the curves as they
// are, which spares a redraw when only the background changes.
void CStripChartScanUT::RecolorLane(uint8_t group, COLORREF from, COLORREF to) {
  long p1 = 0, p2 = 0;
  if (!m_layout.IsCreated() || !GetLanePixels(group, p1, p2)) return;
  // A descending ruler gives the borders in reverse order, so they are sorted before they are used
  // as a range.
  const int low = static_cast<int>(std::min(p1, p2));
  const int high = static_cast<int>(std::max(p1, p2));
  const CGxLayout::SReplaceColor pair{from, to};
  const int width = static_cast<int>(m_dataRect.right - m_dataRect.left);
  const int height = static_cast<int>(m_dataRect.bottom - m_dataRect.top);
  if (m_orientation == kHorizontal) {
    m_layout.ReplaceColor(low, high, 0, width - 1, &pair, 1);
  } else {
    m_layout.ReplaceColor(0, height - 1, low, high, &pair, 1);
  }
}

// Divides the grid across the lanes by the number of groups shown and uses 10 divisions along
// time. Three groups in the horizontal orientation give 12 divisions, or 15 if the data rectangle
// is exactly 400 pixels high. A quantity outside 1 to 8 leaves n at 0.
void CStripChartScanUT::UpdateGrid() {
  if (!m_grid) return;
  uint8_t n = 0;
  if (m_mode == eCurrentGroup) {
    n = 10;
  } else if (m_mode == eAllGroups) {
    if (m_groupQty >= 1 && m_groupQty <= 8) {
      n = m_orientation == kHorizontal ? kHorizontalDivisions[m_groupQty - 1] : kVerticalDivisions[m_groupQty - 1];
      if (m_orientation == kHorizontal && m_groupQty == 3 && m_dataRect.bottom - m_dataRect.top == 400) n = 15;
    }
  } else {
    Report(__LINE__);
  }
  if (m_orientation == kHorizontal) {
    m_grid->SetRowQty(n, true);
    m_grid->SetColQty(10, true);
  } else if (m_orientation == kVertical) {
    m_grid->SetColQty(n, true);
    m_grid->SetRowQty(10, true);
  } else {
    Report(__LINE__);
  }
}

// Recomputes points and steps for the current state, then resizes the curves and asks for a full
// redraw. Much else relies on it: the orientation, the state, the group quantity, the pulse rate
// and the time range all end here.
void CStripChartScanUT::UpdateDataQty() {
  const double range = m_realTimeRange;
  if (m_updateState == ePlotcore_Update_Acquisition) {
    UpdateDataQtyLive();
  } else if (m_updateState == ePlotcore_Update_Analysis) {
    UpdateDataQtyAnalysis();
  } else {
    Report(__LINE__);
  }
  // The calculation may have had to change the time range, so the parent is told. SendMessage
  // returns after the message is handled, so the address of the member is good for the duration of
  // the call.
  if (std::fabs(m_realTimeRange - range) >= kPlotcoreTolerance && GetParent()) {
    GetParent()->SendMessage(kRealTimeRangeMessage, reinterpret_cast<WPARAM>(&m_realTimeRange), 0);
  }
  for (uint32_t c = 0; c < m_curves.size(); ++c) {
    const uint8_t g = static_cast<uint8_t>(c / kCurvesPerGroup);
    if (g >= m_groupQty || !m_curves[c]) continue;
    m_curves[c]->SetDataQty(m_dataQty[g], true, true);
    m_curves[c]->SetYLUTLength(m_dataQty[g], true);
  }
  m_redrawAll = true;
}

// Finds the live step, the number of data points condensed into one pixel, and the size of a
// chunk, which covers about 0.1 s. At a rate of 1000, a range of 4 s and 500 pixels the step is
// 1000 * 4 / 500 = 8. A tenth of a second has 100 data points, so q is 12.5 and a chunk has 12
// points.
void CStripChartScanUT::UpdateDataQtyLive() {
  long length = TimeLength();
  // The buffers hold one plotted point a pixel at most.
  if (length > static_cast<long>(kBufferLength)) length = kBufferLength;
  // Both values are divisors further down; on failure the former steps and quantities stay in
  // force.
  if (length <= 0 || m_prfSpeed == 0) {
    Report(__LINE__);
    return;
  }
  const double pixels = static_cast<double>(length);
  double step = static_cast<double>(m_prfSpeed) * m_realTimeRange / pixels;
  bool limited = false;
  if (Below(step, kMinimumStep) || !std::isfinite(step)) {
    step = kMinimumStep;
    limited = true;
  } else if (Above(step, kMaximumStep)) {
    step = kMaximumStep;
    limited = true;
  }
  for (double& s : m_step) s = step;
  // A limited step no longer fits the requested range, so the range is adapted. At a rate of 100,
  // a range of 1 s and 500 pixels the step of 0.2 is raised to 1, and the range becomes 500 * 1 /
  // 100 = 5 s.
  if (limited) m_realTimeRange = pixels * step / m_prfSpeed;
  // The data points of 0.1 s and the plotted points they make.
  const double tenth = m_prfSpeed * (1.0 / 60.0) * 6.0;
  const double q = tenth / step;
  if (Below(q, kMinimumLiveQty)) {
    m_dataQty[0] = kMinimumLiveQty;
  } else if (Above(q, kMaximumLiveQty)) {
    // Too many points for a chunk: the step is widened to a fiftieth of the 0.1 s, and the range
    // grows with it. Only element 0 is changed, which is enough because UpdateSignal reads
    // m_step[0] in the live state.
    m_step[0] = tenth * 0.02;
    if (!(m_step[0] > 0)) Report(__LINE__);
    const double quantity = m_step[0] > 0 ? std::trunc(tenth / m_step[0]) : kMaximumLiveQty;
    if (quantity < kMinimumLiveQty || quantity > kMaximumLiveQty) Report(__LINE__);
    m_dataQty[0] = static_cast<uint32_t>(std::clamp(quantity, 1.0, static_cast<double>(kBufferLength)));
    m_realTimeRange = pixels * m_step[0] / m_prfSpeed;
  } else {
    m_dataQty[0] = static_cast<uint32_t>(std::trunc(q));
  }
  // The index counts down inside a chunk. If it lies outside the new chunk size it starts again at
  // the top, otherwise the chunk in progress goes on from where it is.
  if (m_writeIndex == 0 || m_writeIndex >= m_dataQty[0]) m_writeIndex = m_dataQty[0] - 1;
  for (uint8_t g = 1; g < kMaxGroups; ++g) m_dataQty[g] = m_dataQty[0];
}

// Finds for each group which part of its scan range the ruler shows, how many points that part
// gets and how many data points go into each. If the ruler spans 0 to 200 on 800 pixels and the
// scan 0 to 100, half the length is used: 400 points. With 0.05 for each data point the part holds
// 2000 of them, so the step is 5.
void CStripChartScanUT::UpdateDataQtyAnalysis() {
  CAxis* position = AxisOf(kScanPositionAxisId);
  if (!position) return;
  double rulerStart = 0, rulerEnd = 0, rulerRange = 0;
  if (PlotcoreFailed(position->GetRulerStart(rulerStart, 0)) || PlotcoreFailed(position->GetRulerEnd(rulerEnd, 0)) ||
      PlotcoreFailed(position->GetRulerRange(rulerRange, 0))) {
    Report(__LINE__);
  }
  // The live step is saved on the first analysis pass only; kNone marks it as not saved. Later
  // passes would otherwise save an analysis step, and SetUpdateState would bring that back for the
  // live chart.
  if (m_savedLiveStep == kNone) m_savedLiveStep = m_step[0];
  const double length = static_cast<double>(TimeLength());
  for (uint8_t g = 0; g < m_groupQty; ++g) {
    double scanStart = 0, scanEnd = 0;
    if (m_scanAxis) {
      m_scanAxis->GetAxisStart(scanStart, g);
      m_scanAxis->GetAxisEnd(scanEnd, g);
    }
    m_shownStart[g] = Above(scanStart, rulerStart) ? scanStart : rulerStart;
    m_shownEnd[g] = Below(scanEnd, rulerEnd) ? scanEnd : rulerEnd;
    m_shownLength[g] = m_shownEnd[g] - m_shownStart[g];
    // The group lies outside the ruler. Its former quantity and step stay, and UpdateSignal sees
    // from the length that there is nothing to read.
    if (!Above(m_shownLength[g], 0)) continue;
    const double f = rulerRange > 0 ? m_shownLength[g] / rulerRange : 0;
    if (Above(f, 1)) Report(__LINE__);
    const double d = m_unitFactor * m_scanPatchResolution;
    double quantity = std::trunc(length * f);
    double step = quantity > 0 ? (m_shownLength[g] / d) / quantity : 0;
    if (Below(step, 1) || !std::isfinite(step)) {
      step = 1;
      quantity = std::trunc(m_shownLength[g] / d + 0.5 * d);
    }
    // One plotted point a buffer element: more data points are condensed instead.
    if (!(quantity >= 1) || quantity > kBufferLength) {
      quantity = std::clamp(std::isfinite(quantity) ? quantity : 1.0, 1.0, static_cast<double>(kBufferLength));
      const double recomputed = (m_shownLength[g] / d) / quantity;
      step = std::isfinite(recomputed) && recomputed >= 1 ? recomputed : 1;
    }
    m_dataQty[g] = static_cast<uint32_t>(quantity);
    m_step[g] = step;
  }
}

// A curve is shown if its group belongs to the mode, its data kind is on and the chart is active.
// UpdateSignal does not draw hidden curves, so this has to run after a change in any of the three.
void CStripChartScanUT::UpdateCurveVisibility() {
  for (uint32_t c = 0; c < m_curves.size(); ++c) {
    if (!m_curves[c]) continue;
    const uint8_t g = static_cast<uint8_t>(c / kCurvesPerGroup);
    bool shown = false;
    if (m_mode == eAllGroups) {
      shown = g < m_groupQty && CurveOn(c) && IsActive();
    } else if (m_mode == eCurrentGroup) {
      shown = g == m_currentGroup && CurveOn(c) && IsActive();
    } else {
      Report(__LINE__);
    }
    m_curves[c]->ShowObj(shown);
  }
}

// The even curves take the colour of the first data kind and the odd ones that of the second. The
// readings follow because their boxes carry the same colours.
void CStripChartScanUT::UpdateCurveColors() {
  for (uint32_t c = 0; c < m_curves.size(); ++c) {
    const int32_t kind = c % 2 == 0 ? m_data1 : m_data2;
    if (kind < 0 || kind > eOff) {
      Report(__LINE__);
      continue;
    }
    if (m_curves[c]) m_curves[c]->SetColor(DataColor(kind, m_schemeIndex));
  }
  UpdateReadingColors();
}

void CStripChartScanUT::UpdateCurveYDataType() {
  const ePlotcore_Curve_Data_Type type = m_updateState == ePlotcore_Update_Acquisition       ? ePlotcore_Curve_Axis_Point_Index
                                         : m_updateState == ePlotcore_Update_Analysis ? ePlotcore_Curve_Ruler_Point_Index
                                                                                      : ePlotcore_Curve_None;
  // Element 0 holds the point condensed last: live that is the newest, at time 0 where the span
  // starts; in analysis it is the end of the shown line, so the points count down the span.
  const CGCurveObj::EGDIDataTypeCounterMode counter =
      m_updateState == ePlotcore_Update_Analysis ? CGCurveObj::eCountDown : CGCurveObj::eCountUp;
  for (CGCurveObj* curve : m_curves) {
    if (!curve) continue;
    curve->SetYDataType(type);
    curve->SetYDataTypeCounterMode(counter);
  }
}

// Moves each group's curve to where its scan starts on the position axis, since the points
// themselves count from the start of the scan. The extra half cell puts a value in the middle of
// its cell. If the scan starts at 30, the axis at 10 and a cell is 2 wide, the offset is 30 - 10 +
// 1 = 21.
void CStripChartScanUT::UpdateCurveOffsets() {
  if (m_updateState != ePlotcore_Update_Analysis) return;
  CAxis* position = AxisOf(kScanPositionAxisId);
  double positionStart = 0;
  if (position) position->GetAxisStart(positionStart, 0);
  // Until the patch's resolution is known the curves are not shifted by half a cell.
  const double half = m_scanPatchResolution == kNone ? 0.0 : m_unitFactor * m_scanPatchResolution * 0.5;
  for (uint32_t c = 0; c < m_curves.size(); ++c) {
    const uint8_t g = static_cast<uint8_t>(c / kCurvesPerGroup);
    if (g >= m_groupQty || !m_curves[c]) continue;
    double scanStart = 0;
    if (m_scanAxis) m_scanAxis->GetAxisStart(scanStart, g);
    m_curves[c]->SetYOffset(scanStart - positionStart + half, true);
    m_curves[c]->SetXOffset(0.0, true);
    m_curves[c]->Update();
  }
}

void CStripChartScanUT::ResetCurveOffsets() {
  for (CGCurveObj* curve : m_curves) {
    if (!curve) continue;
    curve->SetXOffset(0.0, true);
    curve->SetYOffset(0.0, true);
    curve->Update();
  }
}

// Starts a new condensed point. Thickness keeps the smallest reading and so begins at the largest
// number, while amplitude keeps the largest and begins at 0. The context 0xFFFF marks that nothing
// has been sampled yet.
void CStripChartScanUT::ResetRecords(uint32_t curve) {
  if (curve >= kCurveQty) return;
  const int32_t kind = curve % 2 == 0 ? m_data1 : m_data2;
  m_records[curve].value = kind == eThickness ? kNoThickness : 0;
  m_records[curve].context = 0xFFFF;
}

// The quantity is capped before anything else uses it, because the member arrays have kMaxGroups
// elements. Visibility, grid, point counts and lane colours all depend on it and are renewed in
// turn.
void CStripChartScanUT::SetGroupQty(uint8_t quantity) {
  if (quantity == m_groupQty) return;
  m_groupQty = std::min<uint8_t>(quantity, kMaxGroups);
  UpdateCurveVisibility();
  UpdateGrid();
  UpdateDataQty();
  UpdateLaneBackgroundColors();
  m_redrawAll = true;
}

void CStripChartScanUT::SetContextQty(uint8_t group, uint16_t quantity) {
  if (group >= kMaxGroups) {
    Report(__LINE__);
    return;
  }
  m_contextQty[group] = quantity;
}

// Changes the data kind of the first curve of each group. The records are reset because their
// starting value depends on the kind, and m_firstValue keeps old values of the other kind out of
// the buffer.
PLOTCORE_STATUS CStripChartScanUT::SetData1(EGDIStripChartData data) {
  try {
    if (data == m_data1) return kPlotcoreUnchanged;
    m_data1 = data;
    UpdateCurveVisibility();
    for (uint32_t c = 0; c < kCurveQty; c += 2) {
      ResetRecords(c);
      m_firstValue[c] = true;
    }
    // The curve colour is not changed here but when UpdateSignal completes the next chunk, just
    // before it hands over the new points.
    m_colorChange = true;
    UpdateReadingColors();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Does for the odd curves what SetData1 does for the even ones. Switching the second kind on or
// off also changes how many readings a group has, so their visibility and places are renewed.
PLOTCORE_STATUS CStripChartScanUT::SetData2(EGDIStripChartData data) {
  try {
    if (data == m_data2) return kPlotcoreUnchanged;
    m_data2 = data;
    UpdateCurveVisibility();
    for (uint32_t c = 1; c < kCurveQty; c += 2) {
      ResetRecords(c);
      m_firstValue[c] = true;
    }
    m_colorChange = true;
    UpdateReadingVisibility();
    UpdateReadingColors();
    UpdateReadingsRects();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The mode decides which lanes, curves and readings exist on screen, so everything derived from it
// is recomputed. The redraw flag also makes UpdateSignal choose the groups to sample again.
PLOTCORE_STATUS CStripChartScanUT::SetMode(EGDIStripChartMode mode) {
  try {
    if (mode == m_mode) return kPlotcoreUnchanged;
    m_mode = mode;
    UpdateCurveVisibility();
    UpdateGrid();
    UpdateReadingVisibility();
    UpdateReadingsRects();
    UpdateLaneBackgroundColors();
    m_redrawAll = true;
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CStripChartScanUT::SetRealTimeRange(double seconds) {
  if (std::fabs(seconds - m_realTimeRange) < kPlotcoreTolerance) return;
  m_realTimeRange = seconds;
  UpdateDataQty();
}

// Chooses the gates and measurements that Sample reads the thickness from. With eNoGate as second
// gate, WriteValues also subtracts the beam and wedge delay, so that combination needs a delay
// table.
void CStripChartScanUT::SetThicknessSource(uint8_t group, Gates::eGate gate, Gates::eMeasurementIndex measurement,
                                           Gates::eGate secondGate, Gates::eMeasurementIndex secondMeasurement) {
  if (group >= kMaxGroups) {
    Report(__LINE__);
    return;
  }
  m_thicknessSource[group] = {gate, measurement, secondGate, secondMeasurement};
}

// Keeps the pointer and not a copy, so the table has to outlive its use here. It is taken only if
// the group exists and the count matches its contexts, which means SetGroupQty and SetContextQty
// must be called before. Otherwise the pointer becomes null, and WriteValues skips the values that
// need it.
void CStripChartScanUT::SetBeamAndWedgeDelays(uint8_t group, const double* delays, uint16_t count) {
  if (group >= kMaxGroups) return;
  m_delays[group] = group < m_groupQty && delays && count == m_contextQty[group] ? delays : nullptr;
}

// The same rules apply to the converters as to the delays. Without them no thickness is plotted at
// all, whichever gates are chosen.
void CStripChartScanUT::SetSoundPathInSecondToDepthInDisplayUnitConverters(uint8_t group, const double* converters,
                                                                           uint16_t count) {
  if (group >= kMaxGroups) return;
  m_converters[group] = group < m_groupQty && converters && count == m_contextQty[group] ? converters : nullptr;
}

// Stores the limits as minimum and range, the form in which WriteValues scales a thickness to a
// share of the lane. Refused values leave the former limits in force.
PLOTCORE_STATUS CStripChartScanUT::SetMinMaxThickness(double minimum, double maximum, uint32_t divisor) {
  const double range = maximum - minimum;
  // Either would make every thickness point of the chart not a number.
  if (divisor == 0 || !std::isfinite(range) || !std::isfinite(minimum) || range == 0) {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  m_thicknessMinimum = minimum;
  m_thicknessRange = range;
  m_thicknessDivisor = divisor;
  return kPlotcoreDone;
}

// The rate sets how many data points fall on a pixel, so the step and chunk size are recomputed at
// once.
void CStripChartScanUT::SetPRFSpeed(uint32_t speed) {
  if (speed == m_prfSpeed) return;
  m_prfSpeed = speed;
  UpdateDataQty();
}

// The length of a scan line is the divisor that turns a data index into a line number, so what was
// drawn with the old length is cleared.
void CStripChartScanUT::SetScanPatchLength(uint32_t length) {
  if (length == m_scanPatchLength) return;
  m_scanPatchLength = length;
  Clear();
}

void CStripChartScanUT::SetScanPatchResolution(double resolution) { m_scanPatchResolution = resolution; }

void CStripChartScanUT::SetUnitFactor(double factor) { m_unitFactor = factor; }

// ---- drawing ----

void CStripChartScanUT::PrepareLive() {
  // The step, the chunk size and perhaps the time range are renewed first, because the axis, the
  // span and the scroll distances below are all derived from them.
  UpdateDataQty();
  long length = TimeLength();
  if (length > static_cast<long>(kBufferLength)) {
    Report(__LINE__);
    length = kBufferLength;
  }
  CAxis* time = AxisOf(kTimeAxisId);
  if (!time) {
    Report(__LINE__);
  } else {
    for (uint8_t g = 0; g < m_groupQty; ++g) {
      time->SetAxisStart(0.0, true, true, true, g);
      time->SetAxisRange(m_realTimeRange, true, true, true, g);
    }
  }
  CGRuler* ruler = RulerOf(kTimeAxisId);
  if (!ruler) {
    Report(__LINE__);
  } else {
    double span = 0;
    long pixel = 0;
    // Converts the length of a chunk into a time span and back into a pixel. With 500 pixels and
    // 12 points the pixel is 488, so the shift is 500 - 488 - 1 = 11: one less than the points,
    // because neighbouring chunks share one.
    if (PlotcoreFailed(ruler->PixelToPosition(length - static_cast<long>(m_dataQty[0]), span)) ||
        PlotcoreFailed(ruler->PositionToPixel(span, pixel))) {
      Report(__LINE__);
    }
    for (uint8_t g = 0; g < m_groupQty; ++g) m_chunkSpan[g] = span;
    m_scrollLast = static_cast<int32_t>(length - 1);
    m_scrollShift = static_cast<int32_t>(length - pixel - 1);
    m_scrollFirst = m_scrollShift;
  }
  // Data that piled up before the redraw is dropped, so the live chart starts with the newest.
  if (m_sequence) m_sequence->SkipOldData();
  // All live groups are read from one common sequence: the group loop in UpdateSignal runs once
  // and the offsets select the groups. Analysis does the reverse and reads a sequence for each
  // group.
  m_firstGroup = m_lastGroup = 0;
  if (m_mode == eAllGroups) {
    m_firstOffset = 0;
    // Without groups this wraps to 255; UpdateSignal compares every group with m_groupQty, so
    // nothing is sampled then.
    m_lastOffset = static_cast<uint8_t>(m_groupQty - 1);
  } else {
    if (m_mode != eCurrentGroup) Report(__LINE__);
    m_firstOffset = m_lastOffset = m_currentGroup;
  }
}

void CStripChartScanUT::PrepareAnalysis() {
  const double d = m_unitFactor * m_scanPatchResolution;
  CAxis* position = AxisOf(kScanPositionAxisId);
  double rulerStart = 0, rulerEnd = 0;
  if (!position) {
    Report(__LINE__);
  } else {
    position->GetRulerStart(rulerStart, 0);
    position->GetRulerEnd(rulerEnd, 0);
  }
  for (uint8_t g = 0; g < m_groupQty; ++g) {
    double scanStart = 0, scanEnd = 0;
    if (m_scanAxis) {
      m_scanAxis->GetAxisStart(scanStart, g);
      m_scanAxis->GetAxisEnd(scanEnd, g);
    }
    // The span is the part of the scan that the ruler shows, less one cell, because n points have
    // n - 1 intervals between them.
    m_chunkSpan[g] = std::min(rulerEnd, scanEnd) - std::max(rulerStart, scanStart) - d;
  }
  if (m_mode == eAllGroups) {
    m_firstGroup = 0;
    m_lastGroup = static_cast<uint8_t>(m_groupQty - 1);
  } else {
    if (m_mode != eCurrentGroup) Report(__LINE__);
    m_firstGroup = m_lastGroup = m_currentGroup;
  }
  // With the offset fixed at 0 each group gets its own pass in UpdateSignal, which sets a
  // scan-line zoom of its own for it.
  m_firstOffset = m_lastOffset = 0;
}

// Turns a position into a data index, or, if count is set, a length into a number of data points.
// With cells of 0.5 and a scan that starts at 10, position 60 gives (60 - 10) / 0.5 = 100, and a
// length of 50 also gives 100 since no start is subtracted.
uint32_t CStripChartScanUT::DataIndexOf(uint8_t group, double position, bool count) {
  if (!AxisOf(kScanPositionAxisId)) return 0xFFFFFFFF;
  const double d = m_unitFactor * m_scanPatchResolution;
  double start = 0;
  if (!count && m_scanAxis) m_scanAxis->GetAxisStart(start, group);
  const double value = std::trunc((position - start) / d);
  // The negated test also catches a NaN. A finite value that is too large is limited to the patch
  // length, and the rest becomes 0, so the conversion to an unsigned number stays defined.
  if (!(value >= 0) || value > m_scanPatchLength) {
    Report(__LINE__);
    return value > 0 && std::isfinite(value) ? m_scanPatchLength : 0;
  }
  return static_cast<uint32_t>(value);
}

// Reads one data index for the contexts of a group and merges it into the records. A record
// survives several calls, until UpdateSignal has condensed a full step and resets it. The caller
// makes sure that the processor exists.
void CStripChartScanUT::Sample(uint8_t group, DWORD index, uint32_t activeCurves) {
  for (uint16_t k = 0; k < m_contextQty[group]; ++k) {
    HDATA handle{};
    const DWORD g = group, context = k;
    m_processor->SetCurrentPosition(index, g, context, handle);
    for (uint32_t j = 0; j < activeCurves; ++j) {
      const uint32_t c = group * kCurvesPerGroup + j;
      SRecord& record = m_records[c];
      const int32_t kind = j == 0 ? m_data1 : m_data2;
      if (kind == eGateAAmplitude || kind == eGateBAmplitude) {
        Gates::ECScanDataState state = Gates::eNoData;
        LONG amplitude = 0;
        m_processor->GetAmplitude(handle, kind == eGateAAmplitude ? Gates::eGateA : Gates::eGateB, state, amplitude);
        // Without data or synchronisation the amplitude counts as 0, so it cannot beat a real one.
        // The sign is dropped because the strongest deflection is wanted in either direction.
        if (state == Gates::eNoData || state == Gates::eGateNotSynchronized) amplitude = 0;
        const int32_t v = amplitude < 0 ? -amplitude : amplitude;
        // The first sampled context always counts: a record still without context was never sampled.
        if (v > record.value || record.context == 0xFFFF) record = {v, k};
      } else if (kind == eThickness) {
        const SThicknessSource& source = m_thicknessSource[group];
        Gates::ECScanDataState state = Gates::eNoData;
        LONG thickness = 0;
        m_processor->GetThickness(handle, source.gate, source.measurement, source.secondGate,
                                  source.secondMeasurement, state, thickness);
        if (state != Gates::eDetection) thickness = 0;
        // The smallest thickness wins, and its context is kept with it because the delay and the
        // converter differ from context to context.
        if (thickness < record.value || record.context == 0xFFFF) record = {static_cast<int32_t>(thickness), k};
      } else {
        Report(__LINE__);
      }
    }
    // The handle belongs to this position alone and is closed after both curves have read from it,
    // before the next context opens another.
    m_processor->CloseHDATA(handle);
  }
}

// Scales each record to a position in the group's lane and stores it in the buffer element that
// m_writeIndex stands for. A record that cannot be scaled leaves its element as it was.
void CStripChartScanUT::WriteValues(uint8_t group, uint32_t activeCurves) {
  for (uint32_t j = 0; j < activeCurves; ++j) {
    const uint32_t c = group * kCurvesPerGroup + j;
    const SRecord& record = m_records[c];
    // Nothing was sampled for this point (a group without contexts): nothing to plot.
    if (record.context == 0xFFFF) continue;
    const int32_t kind = j == 0 ? m_data1 : m_data2;
    double value = 0;
    if (kind == eGateAAmplitude || kind == eGateBAmplitude) {
      // Turns the raw amplitude into a share of the lane: 5000 becomes 0.5, the middle.
      value = record.value * 0.0001;
    } else if (kind == eThickness) {
      const double* delays = m_delays[group];
      const double* converters = m_converters[group];
      if (!converters || (m_thicknessSource[group].secondGate == Gates::eNoGate && !delays) ||
          record.context >= m_contextQty[group]) {
        continue;
      }
      // The record is divided down to seconds, which the converter turns into a depth. With 2000,
      // no delay and a converter of 3000000 the depth is 0.000002 * 3000000 = 6; a divisor of 1, a
      // minimum of 2 and a range of 8 give (6 - 2) / 8 = 0.5.
      double t = record.value / 1e9;
      if (m_thicknessSource[group].secondGate == Gates::eNoGate) t -= delays[record.context];
      value = (t * converters[record.context] / m_thicknessDivisor - m_thicknessMinimum) / m_thicknessRange;
    } else {
      Report(__LINE__);
      continue;
    }
    // The share is added to the lower limit of the lane and then clamped, so a reading out of
    // scale runs along the edge and does not enter the neighbouring lane.
    value += m_laneLow[group];
    if (Below(value, m_laneLow[group])) value = m_laneLow[group];
    if (Above(value, m_laneHigh[group])) value = m_laneHigh[group];
    if (m_writeIndex == 0) continue;
    // The index counts from 1, so element m_writeIndex - 1 is written; the minimum keeps it inside
    // the buffer.
    const uint32_t element = std::min(m_writeIndex, kBufferLength) - 1;
    m_buffers[c][element] = value;
    // The first value after a start or a change of kind also fills the elements above it, which no
    // earlier chunk has written. The curve then begins as a level line and not with old content.
    if (m_firstValue[c]) {
      const uint32_t end = std::min(m_dataQty[group], kBufferLength);
      for (uint32_t e = element + 1; e < end; ++e) m_buffers[c][e] = value;
      m_firstValue[c] = false;
    }
  }
}

// Erases the part of a lane from the last acquired cell to the end of the scan. UpdateSignal calls
// it after drawing, while the current scan line is only partly acquired, so that points without
// new data do not show.
void CStripChartScanUT::ClearUnacquiredBand(uint8_t group) {
  if (!m_layout.IsCreated() || m_scanPatchLength == 0 || m_scanPatchLength == 0xFFFFFFFF) return;
  const double d = m_unitFactor * m_scanPatchResolution;
  double scanStart = 0, scanEnd = 0;
  if (m_scanAxis) {
    m_scanAxis->GetAxisStart(scanStart, group);
    m_scanAxis->GetAxisEnd(scanEnd, group);
  }
  // The band begins one cell after the last point. With 100 cells of width 1 and the last point at
  // 39 it begins at 40; after cell 99 the remainder is 0, and the band begins at the start of the
  // scan.
  double a = static_cast<double>((static_cast<uint32_t>(m_lastPoint.x) + 1) % m_scanPatchLength) * d + scanStart;
  double b = scanEnd;
  if (Above(a, b)) Report(__LINE__);
  CAxis* position = AxisOf(kScanPositionAxisId);
  CGRuler* ruler = RulerOf(kScanPositionAxisId);
  if (!position || !ruler) return;
  double rulerStart = 0, rulerEnd = 0;
  position->GetRulerStart(rulerStart, 0);
  position->GetRulerEnd(rulerEnd, 0);
  // Both ends are brought into the visible part of the ruler, and the std::max keeps the clamp
  // valid should the ruler end lie before its start.
  a = std::clamp(a, rulerStart, std::max(rulerStart, rulerEnd));
  b = std::clamp(b, rulerStart, std::max(rulerStart, rulerEnd));
  long pa = 0, pb = 0, p1 = 0, p2 = 0;
  if (PlotcoreFailed(ruler->PositionToPixel(a, pa)) || PlotcoreFailed(ruler->PositionToPixel(b, pb))) {
    Report(__LINE__);
    return;
  }
  if (!GetLanePixels(group, p1, p2)) return;
  if (m_orientation == kHorizontal) {
    m_layout.Clear(static_cast<int>(p1), static_cast<int>(p2), static_cast<int>(pa), static_cast<int>(pb),
                   m_laneColor[group]);
  } else {
    m_layout.Clear(static_cast<int>(pa), static_cast<int>(pb), static_cast<int>(p1), static_cast<int>(p2),
                   m_laneColor[group]);
  }
}

// Takes in what was acquired since the last call and draws the chunks it completes. In the live
// state a chunk may stay open from one call to the next, held in m_writeIndex, m_accumulator and
// m_records. In analysis the shown line is read and drawn afresh on each call.
PLOTCORE_STATUS CStripChartScanUT::UpdateSignal(const bool& canWrap, const bool& wrapped, const POINT& first,
                                                const POINT& last) {
  try {
    const bool analysis = m_updateState == ePlotcore_Update_Analysis;
    if (analysis) {
      m_wrapped = wrapped;
      m_firstPoint = first;
      m_lastPoint = last;
      // Analysis begins a new line, so no fraction of a step may be left over from the last one.
      // The live state keeps it.
      m_accumulator = 0.0;
    }
    if (m_redrawAll) {
      ClearAllLanes();
      if (analysis) {
        PrepareAnalysis();
      } else {
        PrepareLive();
      }
      for (uint32_t c = 0; c < m_curves.size(); ++c) {
        const uint8_t g = static_cast<uint8_t>(c / kCurvesPerGroup);
        if (g >= m_groupQty || !m_curves[c]) continue;
        // The curve keeps the span; its points follow once its tables are rebuilt.
        m_curves[c]->SetMaxYLUTRange(m_chunkSpan[g]);
        if (PlotcoreFailed(m_curves[c]->Update())) Report(__LINE__);
      }
      // Lowered only after the preparation, because PrepareLive runs UpdateDataQty, which raises
      // the flag itself.
      m_redrawAll = false;
    }
    if (analysis) ClearAllLanes();
    if (!m_processor || !m_sequence || m_firstGroup >= kMaxGroups) return kPlotcoreDone;
    const uint32_t active = m_data2 == eOff ? 1 : 2;
    // Live, this loop runs for index 0 alone and the offsets below cover the groups; in analysis
    // it covers the groups and the offset stays 0. The sum g + offset is therefore the group in
    // both states.
    for (uint32_t g = m_firstGroup; g <= m_lastGroup && g < m_groupQty; ++g) {
      if (analysis) {
        if (Above(m_shownLength[g], 0)) {
          const uint32_t start = DataIndexOf(static_cast<uint8_t>(g), m_shownStart[g], false);
          const uint32_t n = DataIndexOf(static_cast<uint8_t>(g), m_shownLength[g], true);
          // Cross-check of two ways to count: points times step must lie between n and n + 1. With
          // 400 points, a step of 5 and n = 2000 it fits exactly.
          const double s = m_dataQty[g] * m_step[g];
          if (Below(s, n) || Above(s, n + 1.0)) Report(__LINE__);
          // Analysis fills the buffer from its top element, as no point is shared with an earlier
          // chunk; the live state begins one lower.
          m_writeIndex = m_dataQty[g];
          m_sequence->SetScanLineZoom(start, static_cast<DWORD>(std::trunc(s)));
        } else {
          m_sequence->SetScanLineZoom(0, 0);
        }
      }
      // The scan-line sequence starts its batch over after the last data: one batch an update.
      for (bool batchDone = false; !batchDone;) {
        DWORD index = 0;
        const CDataSequence::EDataState state = m_sequence->GetNextData(&index);
        if (state == CDataSequence::eNoData) break;
        batchDone = state == CDataSequence::eDataLast;
        const bool lastOfBatch = analysis && state == CDataSequence::eDataLast;
        for (uint32_t offset = m_firstOffset; offset <= m_lastOffset; ++offset) {
          if (g > 0 && offset > 0) Report(__LINE__);
          const uint32_t group = g + offset;
          if (group < m_groupQty) Sample(static_cast<uint8_t>(group), index, active);
        }
        m_accumulator += 1.0;
        // A point is due once a full step of data has been sampled. Only the step is subtracted,
        // so the fraction carries over: with a step of 2.5 the points take 3, 2, 3 and 2 data
        // points. The last data of an analysis batch makes a point even if the step is not full.
        if (!(m_accumulator >= m_step[g] - kPlotcoreTolerance) && !lastOfBatch) continue;
        m_accumulator -= m_step[g];
        for (uint32_t offset = m_firstOffset; offset <= m_lastOffset; ++offset) {
          const uint32_t group = g + offset;
          if (group < m_groupQty) WriteValues(static_cast<uint8_t>(group), active);
        }
        // The records have been written, so the next point starts from nothing. The second kind is
        // reset only while it is in use.
        for (uint32_t c = 0; c < kCurveQty; ++c) {
          if (c % 2 == 0 || active == 2) ResetRecords(c);
        }
        if (m_writeIndex == 0) {
          Report(__LINE__);
        } else {
          --m_writeIndex;
        }
        // The chunk is still open; drawing waits until its last element is written or the batch
        // ends.
        if (m_writeIndex > 0 && !lastOfBatch) continue;
        // A chunk is complete.
        if (lastOfBatch && m_writeIndex > 0) {
          if (m_writeIndex != 1) Report(__LINE__);
          for (uint32_t j = 0; j < active; ++j) {
            double* buffer = m_buffers[g * kCurvesPerGroup + j];
            const uint32_t from = std::min(m_writeIndex, kBufferLength - 1);
            std::fill(buffer, buffer + from, buffer[from]);
          }
        }
        if (!analysis) {
          // The next live chunk leaves the top element free, because that one holds the point
          // shared with this chunk.
          m_writeIndex = m_dataQty[0] - 1;
          if (m_layout.IsCreated()) {
            // The layout's range operations stop one short of its last column (line): the newest
            // column is neither moved nor cleared by them, so the column it should have moved into
            // is cleared with the freed band and the newest one by a line; the next chunk redraws
            // the point they shared.
            const int freedFirst = m_scrollLast - m_scrollShift;
            const WORD kept = m_layout.GetColor();
            if (m_orientation == kHorizontal) {
              // The picture moves back by one chunk to make room at the newest end. With the last
              // column 499 and a shift of 11, columns from 11 on move to 0 and onwards, and the
              // band from 488 is cleared for the new points.
              m_layout.ScrollColumns(m_scrollFirst, m_scrollLast, -m_scrollShift);
            } else {
              m_layout.ScrollLines(m_scrollFirst, m_scrollLast, -m_scrollShift);
            }
            for (uint8_t lane = 0; lane < m_groupQty; ++lane) {
              long p1 = 0, p2 = 0;
              if (!GetLanePixels(lane, p1, p2)) continue;
              m_layout.SetColor(CColorUtil::Convert24BitTo16Bit(m_laneColor[lane]));
              if (m_orientation == kHorizontal) {
                m_layout.Clear(static_cast<int>(p1), static_cast<int>(p2), freedFirst, m_scrollLast, m_laneColor[lane]);
                m_layout.Line(m_scrollLast, static_cast<int>(p1), m_scrollLast, static_cast<int>(p2));
              } else {
                m_layout.Clear(freedFirst, m_scrollLast, static_cast<int>(p1), static_cast<int>(p2), m_laneColor[lane]);
                m_layout.Line(static_cast<int>(p1), m_scrollLast, static_cast<int>(p2), m_scrollLast);
              }
            }
            m_layout.SetColor(kept);
          }
        }
        // Done after scrolling and before the points are handed over, so the new colour begins
        // exactly with this chunk and the older part of the live chart keeps the former one.
        if (m_colorChange) {
          UpdateCurveColors();
          m_colorChange = false;
        }
        for (uint32_t offset = m_firstOffset; offset <= m_lastOffset; ++offset) {
          const uint32_t group = g + offset;
          if (group >= m_groupQty) continue;
          for (uint32_t j = 0; j < active; ++j) {
            const uint32_t c = group * kCurvesPerGroup + j;
            CGCurveObj* curve = c < m_curves.size() ? m_curves[c] : nullptr;
            if (!curve || !curve->IsVisible()) continue;
            const PLOTCORE_STATUS status = curve->SetXData(ePlotcore_Curve_Double, m_buffers[c], true);
            if (PlotcoreFailed(status)) return Fail(__LINE__, status);
            if (!analysis) {
              // The newest point is copied to the top element, where the next chunk begins, so the
              // line has no gap. In a chunk of 12 points, elements 10 to 0 are written anew and
              // element 11 is this copy. It must follow SetXData, which still needs the old top
              // element.
              const uint32_t newest = std::min(m_dataQty[group], kBufferLength) - 1;
              m_buffers[c][newest] = m_buffers[c][0];
            }
          }
          // The quotient is the scan line of the last data read. The band is erased only if that
          // is the line being acquired now and the acquisition has not wrapped yet.
          if (analysis && canWrap && !wrapped && m_scanPatchLength > 0 &&
              index / m_scanPatchLength == static_cast<DWORD>(m_lastPoint.y)) {
            ClearUnacquiredBand(static_cast<uint8_t>(group));
          }
        }
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// ---- reactions to the base ----

PLOTCORE_STATUS CStripChartScanUT::SetOrientation(const EGDIStripChartOrientation& orientation) {
  try {
    const PLOTCORE_STATUS base = CStripChartScan::SetOrientation(orientation);
    // An unchanged orientation ends here; otherwise the grid, the separator, the cursors and the
    // time length in pixels all have to follow the exchanged directions.
    if (base == kPlotcoreUnchanged) return base;
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    UpdateGrid();
    // The separator needs the window and its rulers; before creation this is left to Create.
    if (m_hWnd) {
      const PLOTCORE_STATUS status = ConfigureLaneSeparator();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    ShowReferenceAndMeasureCursors(m_referenceAndMeasureShown);
    UpdateDataQty();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Called when a direction gets another axis, as on the change between time and scan position. What
// depends on the axis is chosen by its id and not by the direction, because the orientation can
// put either axis on X or Y.
PLOTCORE_STATUS CStripChartScanUT::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry,
                                           const bool& update) {
  try {
    const PLOTCORE_STATUS base = CStripChartScan::SetAxis(index, axis, entry, update);
    if (base == kPlotcoreUnchanged) return base;
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (index == TimeIndex()) {
      for (CGCurveObj* curve : m_curves) {
        if (curve && PlotcoreFailed(curve->Update())) Report(__LINE__);
      }
      const bool analysis = m_updateState == ePlotcore_Update_Analysis;
      // Zooming makes sense along the scan position alone: the live time axis is set by the chart
      // itself, and the lanes are not zoomable in either state.
      EnableMouseZoom(analysis);
      CGRulerZoombar* time = GetRulerZoombar(TimeIndex(), 0);
      CGRulerZoombar* lanes = GetRulerZoombar(GroupIndex(), 0);
      if (time) time->SetZoomable(analysis);
      if (lanes) lanes->SetZoomable(false);
    }
    uint32_t id = 0;
    if (axis && PlotcoreFailed(GetAxisID(index, 0, id))) Report(__LINE__);
    // Sets the direction of the ruler. Time descends, so that the newest data at time 0 lies at
    // the far end; the scan position ascends. The group axis ascends only in the vertical
    // orientation, which UpdateLaneLimits relies on for its sign.
    if (index == eXAxis || index == eYAxis) {
      bool ascending = false;
      if (id == kGroupAxisId) {
        ascending = m_orientation == kVertical;
      } else if (id == kScanPositionAxisId) {
        ascending = true;
      } else if (id != kTimeAxisId) {
        Report(__LINE__);
      }
      if (PlotcoreFailed(SetRulerAscendant(index, 0, ascending))) Report(__LINE__);
    }
    if (id == kTimeAxisId || id == kScanPositionAxisId) {
      // The curves hold values in their X data: the time direction across turns them.
      for (CGCurveObj* curve : m_curves) {
        if (curve) curve->SetRotated(index == eXAxis);
      }
    }
    ShowReferenceAndMeasureCursors(m_referenceAndMeasureShown);
    if (id == kGroupAxisId) {
      UpdateReadingsRects();
      if (m_hWnd && PlotcoreFailed(ConfigureLaneSeparator())) Report(__LINE__);
      if (PlotcoreFailed(UpdateLaneLimits())) Report(__LINE__);
    }
    if (id == kScanPositionAxisId) {
      UpdateCurveOffsets();
      LimitCursorPositions();
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Common end of the X and Y ruler updates. A change to the group ruler moves the lanes, so the
// separator and the clamping limits are recomputed from it.
PLOTCORE_STATUS CStripChartScanUT::AfterRulerZoombar(PLOTCORE_STATUS base, eGraphicalAxisIndex index) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  // Only the group axis moves the lanes.
  if (GroupIndex() != index) return kPlotcoreDone;
  if (m_laneSeparator && PlotcoreFailed(m_laneSeparator->Update())) return Fail(__LINE__, kPlotcoreMissingObject);
  const PLOTCORE_STATUS status = UpdateLaneLimits();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CStripChartScanUT::UpdateXRulerZoombar(uint32_t changes, long entry) {
  try {
    return AfterRulerZoombar(CStripChartScan::UpdateXRulerZoombar(changes, entry), eXAxis);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CStripChartScanUT::UpdateYRulerZoombar(uint32_t changes, long entry) {
  try {
    return AfterRulerZoombar(CStripChartScan::UpdateYRulerZoombar(changes, entry), eYAxis);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Reacts to axis changes that do not replace the axis. A moved scan axis shifts the curves and the
// cursor limits, and a changed unit of the ultrasound axis alters the reading colours if thickness
// is shown. A zoomed position axis needs new point counts.
PLOTCORE_STATUS CStripChartScanUT::UpdateRulerZoombars(uint32_t axisId, uint32_t changes) {
  try {
    const PLOTCORE_STATUS base = CStripChartScan::UpdateRulerZoombars(axisId, changes);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    uint32_t scanId = 0, ultrasoundId = 0;
    if (m_scanAxis) scanId = m_scanAxis->GetRegisteredID();
    if (m_ultrasoundAxis) ultrasoundId = m_ultrasoundAxis->GetRegisteredID();
    if (m_scanAxis && axisId == scanId && (changes & kGeometryBits)) {
      UpdateCurveOffsets();
      LimitCursorPositions();
    }
    if (m_ultrasoundAxis && axisId == ultrasoundId && (changes & kUnitBit) &&
        (m_data1 == eThickness || m_data2 == eThickness)) {
      UpdateReadingColors();
    }
    if (m_updateState == ePlotcore_Update_Analysis && axisId == kScanPositionAxisId && (changes & kGeometryBits)) {
      UpdateDataQty();
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The data rectangle may have changed, so the separator gets the new one and the lane limits are
// converted again from pixels.
PLOTCORE_STATUS CStripChartScanUT::RecalcObjPos() {
  try {
    const PLOTCORE_STATUS base = CStripChartScan::RecalcObjPos();
    if (base == kPlotcoreUnchanged) return base;
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (m_laneSeparator) m_laneSeparator->SetContRect(m_dataRect, true);
    const PLOTCORE_STATUS status = UpdateLaneLimits();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Changes between the live and the analysis state. The curve type and the steps are settled before
// UpdateDataQty, which computes from the new state, and the readings come after it.
PLOTCORE_STATUS CStripChartScanUT::SetUpdateState(ePlotcore_Update_State state) {
  try {
    const PLOTCORE_STATUS base = CStripChartScan::SetUpdateState(state);
    if (base == kPlotcoreUnchanged) return base;
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    UpdateCurveYDataType();
    if (state == ePlotcore_Update_Acquisition) {
      // Brings back the live step saved by UpdateDataQtyAnalysis. It matters when
      // UpdateDataQtyLive has to give up for lack of a length or a rate, since the analysis steps
      // would stay otherwise.
      if (m_savedLiveStep != kNone) {
        for (double& step : m_step) step = m_savedLiveStep;
        m_savedLiveStep = kNone;
      }
      ResetCurveOffsets();
    } else {
      UpdateReadingColors();
    }
    ShowReferenceAndMeasureCursors(m_referenceAndMeasureShown);
    UpdateDataQty();
    UpdateReadingVisibility();
    if (PlotcoreFailed(UpdateReadingsSide(true))) Report(__LINE__);
    m_redrawAll = true;
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// In the mode with all groups the lanes are recoloured in place, so the curves already drawn
// survive the change of group.
PLOTCORE_STATUS CStripChartScanUT::SetCurrentGroup(const uint8_t& group) {
  try {
    // The old colours are copied first because UpdateLaneBackgroundColors overwrites them, and
    // RecolorLane needs both the old and the new one.
    COLORREF kept[kMaxGroups];
    std::copy(std::begin(m_laneColor), std::end(m_laneColor), kept);
    const PLOTCORE_STATUS base = CStripChartScan::SetCurrentGroup(group);
    if (base == kPlotcoreUnchanged) return base;
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    UpdateReadingVisibility();
    UpdateReadingsRects();
    if (m_mode == eAllGroups) {
      UpdateLaneBackgroundColors();
      for (uint8_t g = 0; g < m_groupQty; ++g) RecolorLane(g, kept[g], m_laneColor[g]);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// In the live state the mode decides; in analysis every group counts as visible, even if the mode
// shows a single one.
bool CStripChartScanUT::IsGroupVisible(uint8_t group) const {
  if (m_updateState == ePlotcore_Update_Acquisition) {
    if (m_mode == eAllGroups) return true;
    if (m_mode == eCurrentGroup) return group == m_currentGroup;
    Report(__LINE__);
    return false;
  }
  if (m_updateState == ePlotcore_Update_Analysis) return true;
  Report(__LINE__);
  return false;
}

// If only the current group is shown, another group means other curves in the same lane, so the
// lane is drawn afresh. With all groups shown, just the limits are renewed.
PLOTCORE_STATUS CStripChartScanUT::UpdateObjectsGroupIndex() {
  const PLOTCORE_STATUS base = CStripChartScan::UpdateObjectsGroupIndex();
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (m_mode == eCurrentGroup) {
    UpdateCurveVisibility();
    m_redrawAll = true;
  }
  if (PlotcoreFailed(UpdateLaneLimits())) Report(__LINE__);
  return kPlotcoreDone;
}

// The base changes the state first, because the visibility of the curves is computed from
// IsActive.
void CStripChartScanUT::SetActive(bool active) {
  CStripChartScan::SetActive(active);
  LimitCursorPositions();
  UpdateCurveVisibility();
}

PLOTCORE_STATUS CStripChartScanUT::SetColorScheme(const int32_t& set, const uint8_t& index) {
  try {
    // Taken before the base changes the scheme index; afterwards the old colours could no longer
    // be looked up.
    const COLORREF old[2] = {DataColor(m_data1, m_schemeIndex), DataColor(m_data2, m_schemeIndex)};
    const PLOTCORE_STATUS base = CStripChartScan::SetColorScheme(set, index);
    if (base != kPlotcoreDone) return base;
    UpdateCurveColors();
    if (m_laneSeparator) {
      const COLORREF color = kSeparatorColors[m_schemeIndex == 1 ? 1 : 0];
      m_laneSeparator->SetColor(color);
      m_laneSeparator->SetShadowColor(color);
    }
    if (m_updateState == ePlotcore_Update_Analysis) {
      for (CGCurveObj* curve : m_curves) {
        if (curve && PlotcoreFailed(curve->Update())) Report(__LINE__);
      }
    }
    // Recolours the curves already in the picture, which the live chart cannot draw again because
    // its older data is gone. Both exchanges go into one call with two pairs.
    if (IsActive() && m_layout.IsCreated()) {
      const CGxLayout::SReplaceColor pairs[2] = {{old[0], DataColor(m_data1, m_schemeIndex)},
                                                 {old[1], DataColor(m_data2, m_schemeIndex)}};
      m_layout.ReplaceColor(0, static_cast<int>(m_dataRect.bottom - m_dataRect.top - 1), 0,
                            static_cast<int>(m_dataRect.right - m_dataRect.left - 1), pairs, 2);
    }
    return base;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Reads the old colour before the base replaces it, then exchanges it over the whole picture, so
// no lane has to be drawn again.
PLOTCORE_STATUS CStripChartScanUT::SetDataZoneBackgroundColor(eBackgroundStyle style, COLORREF color) {
  try {
    const COLORREF old = GetDataZoneBackgroundColor(style);
    const PLOTCORE_STATUS base = CStripChartScan::SetDataZoneBackgroundColor(style, color);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    UpdateLaneBackgroundColors();
    if (m_layout.IsCreated()) {
      const CGxLayout::SReplaceColor pair{old, color};
      m_layout.ReplaceColor(0, static_cast<int>(m_dataRect.bottom - m_dataRect.top - 1), 0,
                            static_cast<int>(m_dataRect.right - m_dataRect.left - 1), &pair, 1);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Zooming with the mouse is possible along the time direction alone, so the direction of the lanes
// answers false and the other one leaves the decision to the base. IsYZoomEnable mirrors this.
bool CStripChartScanUT::IsXZoomEnable() {
  if (m_orientation == kVertical) return false;
  if (m_orientation == kHorizontal) return CStripChartScan::IsXZoomEnable();
  Report(__LINE__);
  return false;
}

bool CStripChartScanUT::IsYZoomEnable() {
  if (m_orientation == kVertical) return CStripChartScan::IsYZoomEnable();
  if (m_orientation == kHorizontal) return false;
  Report(__LINE__);
  return false;
}

// A click in a lane makes its group the current one before the base handles the click, so the base
// already works with the new group.
void CStripChartScanUT::OnLButtonDown(UINT flags, CPoint point) {
  CGRuler* ruler = RulerOf(kGroupAxisId);
  if (!ruler) {
    Report(__LINE__);
  } else {
    const long pixel = m_orientation == kHorizontal ? point.y - m_dataRect.top : point.x - m_dataRect.left;
    double value = 0;
    if (m_orientation != kVertical && m_orientation != kHorizontal) {
      Report(__LINE__);
    } else if (!PlotcoreFailed(ruler->PixelToPosition(pixel, value))) {
      // Group g lies between g + 1 and g + 2, so a position of 2.4 gives group 1. A click below
      // position 1 gives -1 or less and is ignored, as is one beyond the last group.
      const double group = std::trunc(value) - 1;
      if (group >= 0 && group < m_groupQty) SetCurrentGroup(static_cast<uint8_t>(group));
    }
  }
  CStripChartScan::OnLButtonDown(flags, point);
}

// ---- readings and analysis cursors ----

uint32_t CStripChartScanUT::ReadingQtyOfGroup() const {
  // Two readings belong to each data kind that is on, so a group has 0, 2 or 4. The layout methods
  // multiply this by the size of a box.
  return (m_data1 != eOff ? 2u : 0u) + (m_data2 != eOff ? 2u : 0u);
}

// The boxes are numbered by group, curve and reading: group 2, curve 1, reading 0 is box 4 * 2 + 2
// + 0 = 10. A group beyond the quantity is reported, yet its text is still set if the box exists;
// a bad curve or reading ends the call.
void CStripChartScanUT::SetReadingValue(uint8_t group, int32_t curve, int32_t reading, const std::u16string& text) {
  if (group >= m_groupQty || curve < 0 || curve >= 2 || reading < 0 || reading >= 2) Report(__LINE__);
  if (curve < 0 || curve >= 2 || reading < 0 || reading >= 2) return;
  const uint32_t box = 4u * group + 2u * static_cast<uint32_t>(curve) + static_cast<uint32_t>(reading);
  CGTextBox* text_box = box < kReadingQty ? GetReading(box) : nullptr;
  if (!text_box) return;
  if (PlotcoreFailed(text_box->SetText(text))) Report(__LINE__);
  text_box->WndInvalidate();
}

// Works in analysis alone, since the colours come from the ruler of the scan position. Reading 0
// is the value and takes the colours that belong to its own axis type; reading 1 is the position
// and takes those of the ruler.
void CStripChartScanUT::UpdateReadingColors() {
  if (m_updateState != ePlotcore_Update_Analysis) return;
  CGRuler* position = RulerOf(kScanPositionAxisId);
  if (!position) return;
  const COLORREF positionText = position->GetTextColor();
  const COLORREF positionBack = position->GetBkColor();
  for (uint8_t g = 0; g < m_groupQty; ++g) {
    for (uint32_t j = 0; j < 2; ++j) {
      const int32_t kind = j == 0 ? m_data1 : m_data2;
      if (kind == eOff) continue;
      CAxis* axis = kind == eThickness ? m_ultrasoundAxis : kind == eInvalid ? nullptr : m_amplitudeAxis;
      if (!axis) {
        Report(__LINE__);
      } else {
        CAxis::eAxisType type{};
        CAxis::eUnitType unit{};
        if (PlotcoreFailed(axis->GetAxisType(type, g)) || PlotcoreFailed(axis->GetUnitType(unit, g))) {
          Report(__LINE__);
        } else {
          // Kept for each group and kind, so that when the axis cannot be asked the last known
          // types still give a colour.
          m_readingAxisType[g][j] = type;
          m_readingUnitType[g][j] = unit;
        }
      }
      const COLORREF valueText = position->GetTextColorFromAxisType(m_readingAxisType[g][j], m_readingUnitType[g][j]);
      const COLORREF valueBack = position->GetBkgndColorFromAxisType(m_readingAxisType[g][j], m_readingUnitType[g][j]);
      for (uint32_t r = 0; r < 2; ++r) {
        CGTextBox* box = GetReading(4u * g + 2u * j + r);
        if (!box) continue;
        box->SetColor(DataColor(kind, m_schemeIndex));
        box->SetTextColor(r == 0 ? valueText : positionText);
        box->SetTextBkColor(r == 0 ? valueBack : positionBack);
      }
    }
  }
}

// Walks all boxes, including those of groups that no longer exist, so that these are hidden as
// well. In the live state no reading is shown.
void CStripChartScanUT::UpdateReadingVisibility() {
  for (uint32_t box = 0; box < kReadingQty; ++box) {
    CGTextBox* reading = GetReading(box);
    if (!reading) continue;
    const uint8_t g = static_cast<uint8_t>(box / 4);
    const int32_t kind = (box / 2) % 2 == 0 ? m_data1 : m_data2;
    bool shown = false;
    if (m_updateState == ePlotcore_Update_Analysis) {
      if (m_referenceAndMeasureShown) {
        if (m_mode == eAllGroups) {
          shown = g < m_groupQty && kind != eOff;
        } else if (m_mode == eCurrentGroup) {
          shown = kind != eOff && g == m_currentGroup;
        } else {
          Report(__LINE__);
        }
      }
    } else if (m_updateState != ePlotcore_Update_Acquisition) {
      Report(__LINE__);
    }
    reading->ShowObj(shown);
  }
}

// Places the boxes side by side in the horizontal orientation and one above the other in the
// vertical one. Each group's block lies at its lane, on the side that UpdateReadingsSide has
// chosen.
PLOTCORE_STATUS CStripChartScanUT::UpdateReadingsRects() {
  if (m_updateState != ePlotcore_Update_Analysis || !m_referenceAndMeasureShown) return kPlotcoreDone;
  uint8_t first = 0, last = 0;
  if (m_mode == eAllGroups) {
    last = static_cast<uint8_t>(m_groupQty - 1);
  } else if (m_mode == eCurrentGroup) {
    first = last = m_currentGroup;
  } else {
    Report(__LINE__);
  }
  const long n = static_cast<long>(ReadingQtyOfGroup());
  CGRuler* lanes = RulerOf(kGroupAxisId);
  if (!lanes) return kPlotcoreDone;
  const bool horizontal = m_orientation == kHorizontal;
  if (!horizontal && m_orientation != kVertical) return kPlotcoreDone;
  for (uint32_t g = first; g <= last && g < kMaxGroups; ++g) {
    long edge = 0;
    // With several groups the block hangs from the border at position g + 2. The last lane of the
    // vertical orientation ends at the edge of the picture, so the edge itself is used there.
    if (m_mode == eAllGroups && !(m_orientation == kVertical && g + 1 == m_groupQty)) {
      if (PlotcoreFailed(lanes->PositionToPixel(g + 2.0, edge))) Report(__LINE__);
      edge += 20;
    } else {
      edge = horizontal ? m_dataRect.top : m_dataRect.right - 1;
    }
    long x = m_readingsSide ? m_dataRect.right : m_dataRect.left + kReadingWidth * n;
    long y = m_readingsSide ? m_dataRect.top : m_dataRect.bottom - kReadingHeight * n;
    // In the horizontal orientation the boxes are placed from right to left, so the order is
    // reversed; read from the left it is again curve 0 before curve 1, and value before position.
    const uint32_t curves[2] = {horizontal ? 1u : 0u, horizontal ? 0u : 1u};
    for (uint32_t j : curves) {
      if ((j == 0 ? m_data1 : m_data2) == eOff) continue;
      const uint32_t readings[2] = {horizontal ? 1u : 0u, horizontal ? 0u : 1u};
      for (uint32_t r : readings) {
        CGTextBox* box = GetReading(4 * g + 2 * j + r);
        RECT rect{};
        if (horizontal) {
          rect.top = edge + 1;
          rect.bottom = rect.top + kReadingHeight;
          rect.right = x;
          rect.left = x - kReadingWidth;
          x -= kReadingWidth;
        } else {
          rect.right = edge;
          rect.left = edge - kReadingWidth;
          rect.top = y;
          rect.bottom = y + kReadingHeight;
          y += kReadingHeight;
        }
        if (!box) continue;
        if (PlotcoreFailed(box->SetContRect(m_dataRect, false)) || PlotcoreFailed(box->SetRect(rect, true))) {
          Report(__LINE__);
        }
      }
    }
  }
  return kPlotcoreDone;
}

// Chooses the end of the time direction where the readings cover neither cursor, and moves the
// boxes if the side changed or the caller forces it. The cursor positions come from the current
// group.
PLOTCORE_STATUS CStripChartScanUT::UpdateReadingsSide(bool force) {
  if (m_updateState != ePlotcore_Update_Analysis || !m_referenceAndMeasureShown) return kPlotcoreDone;
  const long n = static_cast<long>(ReadingQtyOfGroup());
  CAxis* position = AxisOf(kScanPositionAxisId);
  CGRuler* ruler = RulerOf(kScanPositionAxisId);
  if (!position || !ruler) return kPlotcoreDone;
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double reference = position->GetPos(kReferencePosition, status, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const double measure = position->GetPos(kMeasurePosition, status, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  long p1 = 0, p2 = 0;
  if (PlotcoreFailed(ruler->PositionToPixel(reference, p1)) || PlotcoreFailed(ruler->PositionToPixel(measure, p2))) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  const bool previous = m_readingsSide;
  bool side = true;
  if (m_orientation == kHorizontal) {
    const long w = kReadingWidth * n;
    const long right = m_dataRect.right - w, left = m_dataRect.left + w;
    // With the data rectangle from 0 to 1000 and a block 200 wide, cursors at 790 and 400 reach
    // 810 and 420: the first would be covered at the right and both clear the left block, so the
    // readings go left. With the second at 100 they stay right.
    if ((p1 + 20 >= right || p2 + 20 >= right) && p1 + 20 >= left && p2 + 20 >= left) side = false;
  } else if (m_orientation == kVertical) {
    const long h = kReadingHeight * n;
    // If both cursors lie below the block the readings stay at the top. Otherwise they go to the
    // bottom, unless a cursor is near the bottom too.
    if (!(p1 > h && p2 > h)) {
      const long limit = m_dataRect.bottom - h - 20;
      side = p1 > limit || p2 > limit;
    }
  } else {
    Report(__LINE__);
  }
  m_readingsSide = side;
  if (side != previous || force) {
    status = UpdateReadingsRects();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

bool CStripChartScanUT::ShowReferenceAndMeasureCursors(bool show) {
  m_referenceAndMeasureShown = !show;
  const bool base = CStripChartScan::ShowReferenceAndMeasureCursors(show);
  // The base shows every cursor alike: the chart's rule decides cursor by cursor.
  for (int index = 0; index < kCursorCount; ++index) ShowCursorByIndex(index, show);
  if (show) {
    if (PlotcoreFailed(UpdateReadingsSide(true))) Report(__LINE__);
    UpdateReadingColors();
  }
  UpdateReadingVisibility();
  return base;
}

// Decides the visibility of a cursor by state and orientation. In the vertical orientation cursors
// 2 and 3 follow the argument, cursor 5 is shown in any case and the rest are hidden; horizontally
// the same holds for 0, 1 and 4. The live chart shows none.
PLOTCORE_STATUS CStripChartScanUT::ShowCursorByIndex(int index, bool show) {
  bool visible = show;
  if (m_updateState == ePlotcore_Update_Analysis) {
    if (m_orientation == kVertical) {
      visible = index == 2 || index == 3 ? show : index == 5;
    } else if (m_orientation == kHorizontal) {
      visible = index == 0 || index == 1 ? show : index == 4;
    } else {
      Report(__LINE__);
    }
  } else {
    visible = false;
  }
  return CStripChartScan::ShowCursorByIndex(index, visible);
}

// Moved cursors may now lie under the readings, so the side is checked again. It is not forced, so
// the boxes move only if the side really changes.
PLOTCORE_STATUS CStripChartScanUT::AfterCursorUpdate(PLOTCORE_STATUS base) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  const PLOTCORE_STATUS status = UpdateReadingsSide(false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CStripChartScanUT::UpdateReferenceCursors(uint32_t axisId, int32_t cause) {
  return AfterCursorUpdate(CStripChartScan::UpdateReferenceCursors(axisId, cause));
}

PLOTCORE_STATUS CStripChartScanUT::UpdateMeasureCursors(uint32_t axisId, int32_t cause) {
  return AfterCursorUpdate(CStripChartScan::UpdateMeasureCursors(axisId, cause));
}

// An answer from the base has priority. Otherwise a data cursor is needed only along the time
// direction, and only while that direction shows the scan position; 0xFFFFFFFF means none.
uint32_t CStripChartScanUT::IsDataCursorNeeded(eGraphicalAxisIndex axis) {
  const uint32_t base = CStripChartScan::IsDataCursorNeeded(axis);
  if (base != 0xFFFFFFFF) return base;
  if (axis != TimeIndex()) return 0xFFFFFFFF;
  uint32_t id = 0;
  if (PlotcoreFailed(GetAxisID(axis, 0, id))) {
    Report(__LINE__);
    return 0xFFFFFFFF;
  }
  return id == kScanPositionAxisId ? kDataCursorPosition : 0xFFFFFFFF;
}

// Limits a position to the range allowed for the data cursor. If the axis or its limits are not
// available the position comes back unchanged, so callers then move nothing.
double CStripChartScanUT::DataCursorLimit(double x) {
  CAxis* position = AxisOf(kScanPositionAxisId);
  if (!position) {
    Report(__LINE__);
    return x;
  }
  double minimum = 0, maximum = 0;
  if (PlotcoreFailed(position->GetPosMin(kDataCursorPosition, 0, &minimum, nullptr)) ||
      PlotcoreFailed(position->GetPosMax(kDataCursorPosition, 0, &maximum, nullptr))) {
    Report(__LINE__);
    return x;
  }
  if (Below(x, minimum)) return minimum;
  if (Above(x, maximum)) return maximum;
  return x;
}

// After the scan range or the axis has changed, the reference, measure and data cursors are
// brought back inside the data. A cursor that cannot be read is reported and the others are still
// handled.
void CStripChartScanUT::LimitCursorPositions() {
  if (m_updateState != ePlotcore_Update_Analysis) return;
  CAxis* position = AxisOf(kScanPositionAxisId);
  if (!position) return;
  for (uint32_t p : {kReferencePosition, kMeasurePosition, kDataCursorPosition}) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    const double value = position->GetPos(p, status, 0);
    if (PlotcoreFailed(status)) {
      Report(__LINE__);
      continue;
    }
    const double limited = DataCursorLimit(value);
    // Set only on a real difference, so a cursor that is already inside causes no further axis
    // update.
    if (std::fabs(limited - value) >= kPlotcoreTolerance) position->SetPos(p, limited, true, true, 0);
  }
}

void CStripChartScanUT::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_updateState == ePlotcore_Update_Analysis) {
    eGraphicalAxisIndex time = eXAxis;
    if (m_orientation == kVertical) {
      time = eYAxis;
    } else if (m_orientation != kHorizontal) {
      Report(__LINE__);
    }
    // The cursor serves to convert between pixels and positions along the time direction; it is
    // not moved here.
    const int index = ConvertCursorTypeToCursorIndex(m_doubleClickTypes[0], time);
    CGCursorObj* cursor = GetCursor(index);
    double x = 0;
    if (!cursor) {
      Report(__LINE__);
    } else if (PlotcoreFailed(cursor->PixelToPosition(POINT{point.x, point.y}, x))) {
      Report(__LINE__);
    } else {
      // A double click beyond the scan-position data puts the cursors at its limit.
      const double limited = DataCursorLimit(x);
      POINT moved{point.x, point.y};
      if (std::fabs(limited - x) >= kPlotcoreTolerance) {
        if (PlotcoreFailed(cursor->PositionToPixel(limited, moved))) {
          Report(__LINE__);
        } else if (time == eXAxis) {
          point.x = moved.x;
        } else {
          point.y = moved.y;
        }
      }
    }
  }
  // The base places the cursors from the point, which by now lies within the data. Outside
  // analysis the point is passed on as it came.
  CStripChartScan::OnLButtonDblClk(flags, point);
}

// While a data cursor is dragged, the mouse may leave the range of the data. The point is limited
// before the base moves the cursor, so the cursor stops at the end of the data; other objects move
// without this limit.
PLOTCORE_STATUS CStripChartScanUT::MoveObject(UINT flags, CPoint point) {
  CGCursorObj* cursor = GetGrabbedCursor();
  if (cursor && cursor->GetType() == CGCursorObj::eData) {
    double x = 0;
    const PLOTCORE_STATUS status = cursor->PixelToPosition(POINT{point.x, point.y}, x);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    const double limited = DataCursorLimit(x);
    if (std::fabs(limited - x) >= kPlotcoreTolerance) {
      POINT moved{point.x, point.y};
      if (PlotcoreFailed(cursor->PositionToPixel(limited, moved))) {
        Report(__LINE__);
      } else {
        // Only the time direction moves: the other coordinate stays the mouse's.
        if (m_orientation == kHorizontal) point.x = moved.x; else point.y = moved.y;
      }
    }
  }
  return CStripChartScan::MoveObject(flags, point);
}
