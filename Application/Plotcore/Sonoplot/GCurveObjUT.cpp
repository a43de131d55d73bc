/*
 * Turns 8-bit amplitudes into pixels through the base curve's Y table, and merges new data with
 * old for peak curves. Create lets the base take the rulers, then derives the ratio of the
 * amplitude axis end to the data percent limit. UpdateLUTY multiplies that ratio into its step, so
 * a new ratio shows only once the table is rebuilt. SetYData can first paint over the old trace,
 * then hands the values or their point-by-point maxima to the base. Failures are reported at each
 * level and passed up; kPlotcoreUnchanged does not count as one.
 */
#include "Application/Plotcore/Sonoplot/GCurveObjUT.h"

#include <algorithm>
#include <new>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GCurveObjUT");
constexpr double kTableSteps = 256.0;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

bool IsAmplitudeAxisType(int32_t type) { return type == 0 || type == 12; }

}  // namespace

CGCurveObjUT::CGCurveObjUT(CDrawingInterface* drawing, uint32_t dataPercentLimit)
    : CGCurveObj(drawing), m_dataPercentLimit(dataPercentLimit) {}

CGCurveObjUT::~CGCurveObjUT() = default;

// The ratio comes last because it is read from the rulers that the base Create receives.
// UpdateRawDataRangeRatio is virtual, so a derived curve sets its own scaling here too. Without an
// amplitude ruler it answers kPlotcoreUnchanged and Create still succeeds.
PLOTCORE_STATUS CGCurveObjUT::Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y, uint32_t kind,
                                     ePlotcore_Curve_Data_Type xType, ePlotcore_Curve_Data_Type yType) {
  PLOTCORE_STATUS status = CGCurveObj::Create(parent, id, x, y, xType, yType);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  m_kind = kind;
  status = UpdateRawDataRangeRatio();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

void CGCurveObjUT::SetClearByDrawingBackgroundColor(bool clear, COLORREF background) {
  m_clearByBackground = clear;
  m_background = background;
}

// The flag changes before the table is rebuilt because UpdateLUTY reads it to choose between one
// rising table and two halves. A call with the present value returns at once, without rebuilding
// or clearing, whatever the other arguments say.
PLOTCORE_STATUS CGCurveObjUT::SetDataRectified(bool rectified, bool updateTable, bool clear) {
  if (rectified == m_rectified) return kPlotcoreUnchanged;
  m_rectified = rectified;
  if (updateTable) {
    const PLOTCORE_STATUS status = UpdateLUTY();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  if (clear) {
    const PLOTCORE_STATUS status = ClearData(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Without a Y ruler the search ends at once, even if the X ruler holds amplitudes. The pointer
// stays null unless the result is kPlotcoreDone. A ruler without an axis is a failure and not a
// reason to try the next one.
PLOTCORE_STATUS CGCurveObjUT::GetAmplitudeRulerPointer(CGRuler*& ruler) {
  ruler = nullptr;
  if (!GetYRuler()) return kPlotcoreUnchanged;
  for (CGRuler* candidate : {GetXRuler(), GetYRuler()}) {
    if (!candidate) continue;
    CAxis* axis = candidate->GetAxis();
    if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
    CAxis::eAxisType type = CAxis::eAxisNone;
    const PLOTCORE_STATUS status = axis->GetAxisType(type, candidate->GetCurrentGroup());
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (IsAmplitudeAxisType(static_cast<int32_t>(type))) {
      ruler = candidate;
      return kPlotcoreDone;
    }
  }
  return kPlotcoreUnchanged;
}

// An axis that ends at 200 with a limit of 100 gives a ratio of 2. If no ruler holds amplitudes
// the former ratio stays, 0 at first.
PLOTCORE_STATUS CGCurveObjUT::UpdateRawDataRangeRatio() {
  CGRuler* ruler = nullptr;
  PLOTCORE_STATUS status = GetAmplitudeRulerPointer(ruler);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (!ruler) return kPlotcoreUnchanged;
  CAxis* axis = ruler->GetAxis();
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  // A limit of 0 would divide by zero; the ratio stays as it was.
  if (m_dataPercentLimit == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  double end = 0;
  status = axis->GetAxisEnd(end, ruler->GetCurrentGroup());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  m_rawDataRangeRatio = end / static_cast<double>(m_dataPercentLimit);
  return kPlotcoreDone;
}

// The start may already be written when reading the range fails, so both values count only after
// kPlotcoreDone.
PLOTCORE_STATUS CGCurveObjUT::GetConvertingAxisSpan(CGRuler* ruler, uint8_t group, double& start, double& range) {
  if (!ruler || !ruler->GetTickGeneratorPointer()) return Fail(__LINE__, kPlotcoreMissingObject);
  CAxis* axis = ruler->GetAxis();
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = axis->GetAxisStart(start, group);
  if (!PlotcoreFailed(status)) status = axis->GetAxisRange(range, group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUT::PrepareYTable(uint32_t& length, CGRuler*& ruler, double& start, double& range) {
  length = std::min<uint32_t>(GetYLUTLength(), static_cast<uint32_t>(YTable().size()));
  // This early answer tells UpdateLUTY to stop: ruler, start and range have not been filled in.
  if (length == 0) {
    UpdateYData();
    WndInvalidateRect();
    return kPlotcoreUnchanged;
  }
  ruler = GetYValueRuler();
  const PLOTCORE_STATUS status = GetConvertingAxisSpan(ruler, GetYCurrentGroup(), start, range);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUT::FillTable(CGRuler& ruler, std::vector<int32_t>& table, uint32_t from, uint32_t to,
                                        double first, double step) {
  // The end is cut to the vector's size, and a `from` at or past it writes nothing. Each position
  // is computed from `first`, not by repeated adding, so rounding errors do not pile up. Entries
  // written before a failed conversion keep their new pixels.
  to = std::min<uint32_t>(to, static_cast<uint32_t>(table.size()));
  for (uint32_t i = from; i < to; ++i) {
    long pixel = 0;
    const PLOTCORE_STATUS status = ruler.PositionToPixel(first + static_cast<double>(i - from) * step, pixel);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    table[i] = static_cast<int32_t>(pixel);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUT::UpdateLUTY() {
  if (m_kind != ePeakAmplitudeCurve && m_kind != eAmplitudeCurve) return CGCurveObj::UpdateLUTY();
  uint32_t n = 0;
  CGRuler* ruler = nullptr;
  double start = 0, range = 0;
  PLOTCORE_STATUS status = PrepareYTable(n, ruler, start, range);
  if (status != kPlotcoreDone) return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
  std::vector<int32_t>& table = YTable();
  // With a range of 200 and a ratio of 1 the step is 0.78125. In a signed table of 256 entries and
  // offset 0, entry 127 then lies at 99.21875, entry 128 at -100 and entry 255 at -0.78125, which
  // is the order of signed bytes read as unsigned indexes.
  const double step = range * m_rawDataRangeRatio / kTableSteps;
  if (m_rectified) {
    status = FillTable(*ruler, table, 0, n, GetYOffset(), step);
  } else if (n > 1) {
    // Values 0 to 127 rise from the offset, the negative ones (128 to 255) from the signed start.
    status = FillTable(*ruler, table, 0, n / 2, GetYOffset(), step);
    if (!PlotcoreFailed(status)) status = FillTable(*ruler, table, n / 2, n / 2 * 2, kSignedHalfStart, step);
  }
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The points are placed from the table, so this must follow the filling and come before the
  // drawing.
  status = UpdateYData();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = DrawOrInvalidate();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUT::SetYData(ePlotcore_Curve_Data_Type type, const void* data, bool update) {
  if (m_clearByBackground) {
    const COLORREF saved = GetColor();
    PLOTCORE_STATUS status = SetColor(m_background);
    if (!PlotcoreFailed(status)) {
      if (GetGxWndPtr()) {
        status = GetDrawingInterface() ? Draw(*GetDrawingInterface()) : kPlotcoreMissingObject;
      } else {
        status = WndInvalidateRect();
      }
    }
    // The curve's own colour returns even when the drawing failed, or new data would be drawn in
    // the background colour. A drawing error is returned ahead of an error in restoring.
    const PLOTCORE_STATUS restored = SetColor(saved);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (PlotcoreFailed(restored)) return Fail(__LINE__, restored);
  }
  if (GetYDataType() == ePlotcore_Curve_Double && m_kind == ePeakAmplitudeCurve) {
    if (!data || type != ePlotcore_Curve_Double) return kPlotcoreBadArgument;
    const std::vector<double>& own = YDoubles();
    const uint32_t quantity = GetDataQty();
    if (own.size() < quantity) return Fail(__LINE__, kPlotcoreMissingObject);
    try {
      // The maxima go to a separate buffer, so the curve's own values stay untouched until the
      // base receives the merged list. As a member it keeps its storage from one call to the next.
      m_peak.resize(quantity);
    } catch (const std::bad_alloc&) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
    const double* fresh = static_cast<const double*>(data);
    // Own values 40 and 10 with fresh values 25 and 30 give 40 and 30. `data` must therefore hold
    // at least GetDataQty() doubles.
    for (uint32_t i = 0; i < quantity; ++i) m_peak[i] = std::max(own[i], fresh[i]);
    return CGCurveObj::SetYData(type, m_peak.data(), update);
  }
  return CGCurveObj::SetYData(type, data, update);
}
