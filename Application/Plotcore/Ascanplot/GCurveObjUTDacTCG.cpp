/*
 * Draws a DAC or TCG curve as straight segments and changes pen where the curve rises above a
 * maximum gain. SetDataQty sizes two work buffers beside the base class's points, and Draw copies
 * the pixel points into them as a position along the curve and a height, so that one set of
 * comparisons serves both orientations. SetMaxGain supplies the limit and SetUnApplyColor the
 * colour of the part above it. The buffers must be sized before a curve with points is drawn, as
 * Draw reports an error otherwise. A separate function gives the factors for the offset curves.
 */
#include "Application/Plotcore/Ascanplot/GCurveObjUTDacTCG.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"

namespace {

// Passed to PlotcoreReport together with a line number, so that a report can be traced to this
// source.
const WCHAR* const kSource = PLOTCORE_SOURCE(u"Ascanplot/GCurveObjUTDacTCG");
// Steps of the offset curves 1 to 4, in steps of the DAC's decibel step.
constexpr double kOffsetSteps[ascanplot::kDacCurveQty] = {0, 2, 1, -1, -2};

// Reports the failure and hands the status back, so a caller can report and return in one
// statement; pass __LINE__ at the place of failure.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

namespace ascanplot {

// Turns a decibel offset into an amplitude factor, with 20 dB to a factor of ten. With a step of
// 6, curve 1 is at +12 dB, 10^(12/20) = about 3.98, and curve 4 at -12 dB, about 0.25. Curve 0
// gives 1 whatever the step; an index out of range gives 0.
double DacOffsetFactor(uint32_t curve, double stepDecibels) {
  if (curve >= kDacCurveQty) return 0.0;
  return std::pow(10.0, kOffsetSteps[curve] * stepDecibels / 20.0);
}

}  // namespace ascanplot

// The pen for the part above the limit is requested here, black and dashed, so it can be used
// before SetUnApplyColor is called.
CGCurveObjUTDacTCG::CGCurveObjUTDacTCG(CDrawingInterface* drawing, const uint32_t& dataPercentLimit)
    : CGCurveObjUT(drawing, dataPercentLimit) {
  RequestPen(m_drawing, m_unappliedPen, SCompatiblePenSettings{0x000000, CCompatiblePen::eDashed, 1});
}

CGCurveObjUTDacTCG::~CGCurveObjUTDacTCG() { ReleasePen(m_unappliedPen, kSource, __LINE__); }

PLOTCORE_STATUS CGCurveObjUTDacTCG::Create(CGWndObject* parent, const uint32_t& id, CGRuler* x, CGRuler* y) {
  return CGCurveObjUT::Create(parent, id, x, y, ePlainCurve, ePlotcore_Curve_Double, ePlotcore_Curve_Double);
}

// Reads the existing pen's settings first, so that only the colour changes and its style and width
// stay. An equal colour returns early without a redraw.
PLOTCORE_STATUS CGCurveObjUTDacTCG::SetUnApplyColor(const COLORREF& color) {
  SCompatiblePenSettings pen{color, CCompatiblePen::eDashed, 1};
  if (m_unappliedPen != kNoPooledObject) {
    SCompatiblePenSettings current;
    if (!m_drawing || !m_drawing->DIGetPenSettings(m_unappliedPen, current)) {
      return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
    }
    if (current.color == color) return kPlotcoreUnchanged;
    pen = current;
    pen.color = color;
  }
  RequestPen(m_drawing, m_unappliedPen, pen);
  WndInvalidateRect();
  return kPlotcoreDone;
}

// The gain is in units of the Y value ruler, since Draw converts it with that ruler. Nothing is
// redrawn here; the new limit shows at the next Draw.
PLOTCORE_STATUS CGCurveObjUTDacTCG::SetMaxGain(const double& maximumGain, const bool& enabled) {
  m_maximumGain = maximumGain;
  m_maximumGainEnabled = enabled;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUTDacTCG::SetDataQty(uint32_t quantity, bool updateTables, bool clear) {
  try {
    const uint32_t previous = GetDataQty();
    // The call names CGCurveObj, not the direct base CGCurveObjUT. It runs before the buffers are
    // resized, so if the allocation then fails the quantity may already be larger than the
    // buffers; the size check in Draw covers that case.
    const PLOTCORE_STATUS status = CGCurveObj::SetDataQty(quantity, updateTables, clear);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (status == kPlotcoreUnchanged) return status;
    if (quantity != previous) {
      // The buffers only grow, so that drawing never allocates.
      if (m_along.size() < quantity) m_along.resize(quantity);
      if (m_across.size() < quantity) m_across.resize(quantity);
      std::fill(m_along.begin(), m_along.end(), 0);
      std::fill(m_across.begin(), m_across.end(), 0);
    }
  } catch (const std::bad_alloc&) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  } catch (const std::exception&) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
  return kPlotcoreDone;
}

// Only widens the rectangle, never narrows it, leaving one pixel beside the outermost points: a
// point at x = 100 pushes left to 99 or less and right to 101 or more.
PLOTCORE_STATUS CGCurveObjUTDacTCG::ValidateXRectLimits() {
  // A curve without points is normal (no DAC defined yet): its sides stay where they are.
  const uint32_t quantity = GetDataQty();
  if (quantity == 0) return kPlotcoreDone;
  const std::vector<POINT>& points = Points();
  if (points.size() < quantity) return Fail(__LINE__, kPlotcoreMissingObject);
  for (uint32_t i = 0; i < quantity; ++i) {
    m_invalidateRect.left = std::min<LONG>(m_invalidateRect.left, points[i].x - 1);
    m_invalidateRect.right = std::max<LONG>(m_invalidateRect.right, points[i].x + 1);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObjUTDacTCG::DrawLine(CDrawingInterface& drawing, unsigned long pen, const POINT& from,
                                             const POINT& to) {
  const bool drawn = drawing.DISelectPen(pen) && drawing.DIDrawLine(from, to);
  // Runs even if selecting or drawing failed, so the pen does not stay selected in the shared
  // drawing interface.
  const bool deselected = drawing.DISelectPen(kNoPooledObject);
  return drawn && deselected ? kPlotcoreDone : Fail(__LINE__, kPlotcoreDrawingLayerFailed);
}

PLOTCORE_STATUS CGCurveObjUTDacTCG::Draw(CDrawingInterface& drawing) {
  // The base object's part only: the curve's own polyline is drawn here, split at the line.
  PLOTCORE_STATUS status = CGDynObject::Draw(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  const uint32_t n = GetDataQty();
  const std::vector<POINT>& points = Points();
  // A curve without points is not an error here, so nothing is reported.
  if (n == 0 || points.size() < n) return kPlotcoreUnchanged;
  if (m_along.size() < n || m_across.size() < n) return Fail(__LINE__, kPlotcoreMissingObject);
  CGRuler* ruler = GetYValueRuler();
  if (!ruler) return Fail(__LINE__, kPlotcoreMissingObject);
  long line = 0;
  status = ruler->PositionToPixel(m_maximumGain, line);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const bool rotated = IsRotated();
  // The ruler's pixel is taken as relative to the container, so the container's origin is added to
  // bring it into the frame of the points.
  line += rotated ? m_container.left : m_container.top;
  if (!drawing.DISetBackgroundColor(GetTransparentColor())) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);

  // A runs along the curve, B grows with the value in both orientations; M is the line in B.
  const long height = m_container.bottom - m_container.top;
  int32_t m = 0;
  if (rotated) {
    for (uint32_t i = 0; i < n; ++i) {
      m_along[i] = points[i].y;
      m_across[i] = points[i].x;
    }
    m = static_cast<int32_t>(line);
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      m_along[i] = points[i].x;
      // Pixel y grows downwards, so it is subtracted from the height to make larger mean higher;
      // the pixel lambda undoes this for the cut point.
      m_across[i] = static_cast<int32_t>(height - points[i].y);
    }
    m = static_cast<int32_t>(height - line);
  }
  auto pixel = [&](int32_t along, int32_t across) {
    return rotated ? POINT{across, along} : POINT{along, static_cast<LONG>(height - across)};
  };
  const unsigned long own = GetPenIndex();
  // Written as i + 1 < n because n is unsigned; a single point gives no segment.
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const int32_t* a = m_along.data();
    const int32_t* b = m_across.data();
    const int32_t dA = a[i + 1] - a[i];
    const double slope = dA == 0 ? 0.0 : static_cast<double>(b[i + 1] - b[i]) / dA;
    const bool sloped = std::fabs(slope) >= kPlotcoreTolerance;
    // The ends are ranked by height, not by the slope's sign, so that a segment running back
    // along A keeps the unapplied pen on its part above the line.
    const uint32_t high = b[i] <= b[i + 1] ? i + 1 : i;
    const uint32_t low = high == i ? i + 1 : i;
    const POINT from = points[i], to = points[i + 1];
    // A segment that only touches the line counts as below it and keeps the curve's own pen.
    if (!m_maximumGainEnabled || b[high] <= m) {
      status = DrawLine(drawing, own, from, to);
    } else if (b[low] > m) {
      status = DrawLine(drawing, m_unappliedPen, from, to);
    } else if ((a[high] < m_container.left && a[low] < m_container.left) ||
               (a[high] > m_container.right && a[low] > m_container.right)) {
      status = DrawLine(drawing, own, from, to);
    } else {
      // Solves the segment's line equation for height m. From (10, 20) to (30, 60) with m = 40 the
      // slope is 2, the intercept 0 and the crossing 20. A segment with equal A at both ends has
      // slope 0 here and is cut at that A, which avoids dividing by zero.
      const int32_t crossing = sloped ? static_cast<int32_t>((m - (b[i] - slope * a[i])) / slope) : a[i];
      const POINT cut = pixel(crossing, m);
      // Each half takes its pen from its own end point, so rising and falling segments both work.
      status = DrawLine(drawing, b[i] > m ? m_unappliedPen : own, from, cut);
      if (!PlotcoreFailed(status)) status = DrawLine(drawing, b[i + 1] > m ? m_unappliedPen : own, cut, to);
    }
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}
