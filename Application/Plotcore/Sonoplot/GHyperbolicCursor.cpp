/*
 * Turns probe geometry, sound velocity and a cursor position into the points of a time-of-flight
 * curve and hands them to the curve base class. A value setter stores its field and, if the value
 * differs, runs Compute, which rebuilds the whole arc while the object is visible. Changes made
 * while hidden are kept but not worked out, and ForceCompute brings the arc up to date once it is
 * shown. Geometry is held in metres and seconds; the distance factor converts to the display units
 * of the X data, and the Y data is in microseconds. The rectangle overrides read the curve's pixel
 * points back to bound what is drawn.
 */
#include "Application/Plotcore/Sonoplot/GHyperbolicCursor.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GHyperbolicCursor");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// One millimetre of scan travel, in metres.
constexpr double kStepMetres = 0.001;
// The arc reaches this share of the probe separation on each side of its apex.
constexpr double kArcReach = 0.4;
constexpr double kMicroseconds = 1e6;

}  // namespace

CGHyperbolicCursor::CGHyperbolicCursor(CDrawingInterface* drawing) : CGCurveObj(drawing) {}

// Adds the two straight legs, probe to reflector and reflector to probe, and divides by the
// velocity. With a half separation of 3, an effective depth of 4 and no offset, each leg is 5 and
// the path 10. An offset along the probe line lengthens one horizontal part and shortens the
// other, while an offset across it lengthens both legs alike. Compute checks that the velocity is
// positive before calling.
double CGHyperbolicCursor::ArrivalTime(double u, double v) const {
  const double h = m_pcs * 0.5;
  const double d = m_depth - m_surfaceToPcs;
  const double across = d * d + v * v;
  return (std::sqrt((h + u) * (h + u) + across) + std::sqrt((h - u) * (h - u) + across)) / m_velocity + m_wedgeDelay;
}

// The exact comparison keeps a repeated value from rebuilding the arc. The field is written before
// Compute runs and is not rolled back, so a failure status still leaves the new value stored. On a
// visible cursor this fails until both the velocity and the distance factor are positive.
PLOTCORE_STATUS CGHyperbolicCursor::SetValue(double& field, const double& value) {
  if (value == field) return kPlotcoreDone;
  field = value;
  const PLOTCORE_STATUS status = Compute();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGHyperbolicCursor::SetMaterialVelocity(const double& velocity) {
  // The negated comparison refuses NaN along with zero and negative values.
  if (!(velocity > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  return SetValue(m_velocity, velocity);
}

PLOTCORE_STATUS CGHyperbolicCursor::SetPCSFlat(const double& separation) { return SetValue(m_pcs, separation); }

PLOTCORE_STATUS CGHyperbolicCursor::SetDistanceBetweenSurfaceAndPCSFlat(const double& distance) {
  return SetValue(m_surfaceToPcs, distance);
}

PLOTCORE_STATUS CGHyperbolicCursor::SetWedgeDelay(const double& delay) { return SetValue(m_wedgeDelay, delay); }

PLOTCORE_STATUS CGHyperbolicCursor::SetCenterPosition(const double& centre) { return SetValue(m_centre, centre); }

PLOTCORE_STATUS CGHyperbolicCursor::SetDistanceFactor(const double& factor) {
  // The factor makes the arc's step: zero or below would never advance.
  if (!(factor > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  return SetValue(m_distanceFactor, factor);
}

PLOTCORE_STATUS CGHyperbolicCursor::SetScanType(EGDITOFDScanType type) {
  if (type == m_scanType) return kPlotcoreDone;
  m_scanType = type;
  const PLOTCORE_STATUS status = Compute();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGHyperbolicCursor::SetDepth(const double& depth, bool show) {
  // Hiding returns before the depth is looked at, so the previous depth stays stored.
  if (!show) {
    const PLOTCORE_STATUS status = ShowObj(false);
    return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
  }
  // Showing comes before the depth is stored, because Compute does nothing on a hidden cursor.
  if (m_enabled) {
    const PLOTCORE_STATUS status = ShowObj(true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // The stored depth is in metres: with a factor of 1000, a display depth of 20 becomes 0.02. The
  // factor must therefore be set before the first depth.
  if (!(m_distanceFactor > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
  return SetValue(m_depth, depth / m_distanceFactor);
}

// Only shows or hides. Values changed while the cursor was hidden do not reach the curve from here
// but at the next Compute.
PLOTCORE_STATUS CGHyperbolicCursor::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return kPlotcoreDone;
  m_enabled = enabled;
  const PLOTCORE_STATUS status = ShowObj(enabled);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGHyperbolicCursor::ForceCompute() {
  const PLOTCORE_STATUS status = Compute();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGHyperbolicCursor::Compute() {
  // A hidden arc keeps its points until it is shown and asked again.
  if (!IsVisible()) return kPlotcoreDone;
  try {
    // Without velocity or step there is no time to draw and no point to place.
    if (!(m_velocity > 0) || !(m_distanceFactor > 0)) return Fail(__LINE__, kPlotcoreBadArgument);
    const double step = m_distanceFactor * kStepMetres;
    // The factor cancels out, so the number of steps depends on the separation alone: 0.101 m
    // gives 40.4, cut to 40 steps on each side.
    const double half = std::trunc(m_pcs * m_distanceFactor * kArcReach / step);
    // Also catches NaN and negative separations. Below 2.5 mm there is no whole step; that is
    // reported but counts as success, and the previous arc stays.
    if (!(half >= 1)) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreDone;
    }
    // Keeps the cast and the doubled point count within 32 bits.
    if (2 * half > static_cast<double>(std::numeric_limits<uint32_t>::max())) {
      PlotcoreReport(kSource, __LINE__);
      return kPlotcoreDone;
    }
    const uint32_t k = static_cast<uint32_t>(half);
    std::vector<double> xs, ys;
    try {
      xs.resize(size_t{2} * k);
      ys.resize(size_t{2} * k);
    } catch (const std::bad_alloc&) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
    for (uint32_t g = 0; g < k; ++g) {
      const double x = g * step;
      double y = -m_wedgeDelay * kMicroseconds;
      // The offset x is in display units, so it is divided by the factor to get metres for
      // ArrivalTime.
      if (m_scanType == eTOFDScanAlongProbeLine) {
        y = (ArrivalTime(x / m_distanceFactor, 0) - m_wedgeDelay) * kMicroseconds;
      } else if (m_scanType == eTOFDScanAcrossProbeLine) {
        y = (ArrivalTime(0, x / m_distanceFactor) - m_wedgeDelay) * kMicroseconds;
      } else {
        PlotcoreReport(kSource, __LINE__);
      }
      // Filling outward from the middle keeps X ascending and lets one time serve both mirrored
      // sides. With k = 40, g = 0 writes the apex twice, at 39 and 40, and g = 39 writes the two
      // ends, 0 and 79.
      xs[k - 1 - g] = m_centre - x;
      ys[k - 1 - g] = y;
      xs[k + g] = m_centre + x;
      ys[k + g] = y;
    }
    PLOTCORE_STATUS status = SetDataQty(2 * k, true, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetXData(ePlotcore_Curve_Double, xs.data(), true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = SetYData(ePlotcore_Curve_Double, ys.data(), true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Replaced only after the curve has accepted the quantity and both arrays, so a failure leaves
    // the getters with the last complete arc. Moving hands over the buffers, so the addresses
    // given to the curve still point at the same values.
    m_arcX = std::move(xs);
    m_arcY = std::move(ys);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGHyperbolicCursor::ValidateRectLimits(bool xData) {
  const uint32_t quantity = GetDataQty();
  const POINT* points = GetPoints();
  // The data's pixel direction: horizontal for X data unless the curve is turned.
  const bool horizontal = xData != IsRotated();
  // References into the rectangle let one body serve both axes and both orientations.
  LONG& low = horizontal ? m_invalidateRect.left : m_invalidateRect.top;
  LONG& high = horizontal ? m_invalidateRect.right : m_invalidateRect.bottom;
  if (quantity == 0 || !points) {
    // No arc computed yet, which every update of a hidden cursor meets: nothing to report.
    low = horizontal ? m_container.left : m_container.top;
    high = horizontal ? m_container.right : m_container.bottom;
    return kPlotcoreMissingObject;
  }
  const auto at = [&](uint32_t i) { return horizontal ? points[i].x : points[i].y; };
  const LONG shadow = IsShadowEnabled() ? 2 : 0;
  LONG nearSide = 0, farSide = 0;
  // X is sorted, so its extremes are the first and last points. Time is least at the apex, at
  // quantity / 2, and greatest at the mirrored ends, so the first point stands for both.
  if (xData) {
    nearSide = at(0) - 1;
    farSide = at(quantity - 1) + 1 + shadow;
  } else {
    nearSide = at(quantity / 2) - 1;
    farSide = at(0) + 1 + shadow;
  }
  // A ruler running against the values turns the sides round; the rectangle stays ordered.
  if (nearSide > farSide) std::swap(nearSide, farSide);
  low = nearSide;
  high = farSide;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGHyperbolicCursor::ValidateXRectLimits() { return ValidateRectLimits(true); }
PLOTCORE_STATUS CGHyperbolicCursor::ValidateYRectLimits() { return ValidateRectLimits(false); }
