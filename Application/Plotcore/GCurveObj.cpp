/*
 * Turns data values or point indices into pixel coordinates and paints them as one polyline. An
 * update runs in one direction: the ruler and its axis fill a lookup table, the table or the data
 * buffer fills one coordinate of m_points, and the points give the rectangle to repaint. Both axes
 * share m_points and m_quantity, and the same helpers serve X and Y with a flag. Create has to
 * supply the rulers and SetDataQty the buffer sizes before SetXData or SetYData can store
 * anything. Without a layout the window is invalidated and painted later; with one, an update ends
 * in Draw at once.
 */
#include "Application/Plotcore/GCurveObj.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "System/Videochip/CGxLayout.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GCurveObj");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

bool IsIndexType(ePlotcore_Curve_Data_Type type) {
  return type == ePlotcore_Curve_Axis_Point_Index || type == ePlotcore_Curve_Ruler_Point_Index;
}

}  // namespace

// The base constructor has already stored m_drawing, which the request for the white, solid shadow
// pen needs.
CGCurveObj::CGCurveObj(CDrawingInterface* drawing) : CGDynObject(drawing) {
  RequestPen(m_drawing, m_shadowPen, SCompatiblePenSettings{0xFFFFFF, CCompatiblePen::eSolid, 1});
}

// Only the shadow pen is released here. The base destructor runs afterwards and releases the other
// pooled objects, so the drawing interface has to outlive the curve.
CGCurveObj::~CGCurveObj() { ReleasePen(m_shadowPen, kSource, __LINE__); }

// The rulers are kept as plain pointers and must outlive their use here. Nothing is sized or
// converted yet.
PLOTCORE_STATUS CGCurveObj::Create(CGWndObject* parent, uint32_t id, CGRuler* x, CGRuler* y,
                                   ePlotcore_Curve_Data_Type xType, ePlotcore_Curve_Data_Type yType) {
  if (!x || !y) return kPlotcoreBadArgument;
  m_x.ruler = m_x.rulerInUse = x;
  m_y.ruler = m_y.rulerInUse = y;
  m_x.type = xType;
  m_y.type = yType;
  // A curve that was rotated before Create gets its rulers crossed here, so that rulerInUse agrees
  // with m_rotated as it does after SetRotated.
  if (m_rotated) std::swap(m_x.rulerInUse, m_y.rulerInUse);
  SetParentWnd(parent);
  SetID(id);
  return kPlotcoreDone;
}

// The group must exist on the axis of the ruler in use: with 3 groups, 0 to 2 pass and 3 is
// refused. Without `update` the table keeps the pixels of the former group until the next rebuild.
PLOTCORE_STATUS CGCurveObj::SetGroup(SAxisData& axis, uint8_t group, bool update) {
  if (group == axis.group) return kPlotcoreUnchanged;
  if (!axis.rulerInUse || !axis.rulerInUse->GetAxis()) return Fail(__LINE__, kPlotcoreMissingObject);
  if (group >= axis.rulerInUse->GetAxis()->GetGroupQty()) return kPlotcoreBadArgument;
  axis.group = group;
  return update ? Update() : kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::SetXCurrentGroup(uint8_t group, bool update) { return SetGroup(m_x, group, update); }
PLOTCORE_STATUS CGCurveObj::SetYCurrentGroup(uint8_t group, bool update) { return SetGroup(m_y, group, update); }

// Fills the buffer of the axis's type with m_quantity zeros and empties the other one, so earlier
// values are lost. An index type ends with both buffers empty.
PLOTCORE_STATUS CGCurveObj::ResizeBuffer(SAxisData& axis) {
  try {
    axis.shorts.assign(axis.type == ePlotcore_Curve_Int16 ? m_quantity : 0, 0);
    axis.doubles.assign(axis.type == ePlotcore_Curve_Double ? m_quantity : 0, 0.0);
  } catch (const std::bad_alloc&) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::ResizeXBuffer() { return ResizeBuffer(m_x); }
PLOTCORE_STATUS CGCurveObj::ResizeYBuffer() { return ResizeBuffer(m_y); }

PLOTCORE_STATUS CGCurveObj::SetDataQty(uint32_t quantity, bool updateTables, bool clear) {
  if (quantity == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  if (quantity != m_quantity) {
    try {
      // The array only grows, and m_quantity tells how many entries count. Going from 1000 points
      // to 200 keeps 1000 entries and uses the first 200.
      if (m_points.size() < quantity) m_points.resize(quantity);
    } catch (const std::bad_alloc&) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
    // UpdateData does not write index points beyond the table, so without this reset they would
    // keep coordinates from the former quantity.
    std::fill(m_points.begin(), m_points.end(), POINT{0, 0});
    m_quantity = quantity;
    // The resize reads m_quantity, which is why that is set first. If it fails, the new quantity
    // stands and SetData refuses data while the buffer is shorter than that.
    if (PlotcoreFailed(ResizeXBuffer()) || PlotcoreFailed(ResizeYBuffer())) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
  }
  if (updateTables) {
    UpdateLUTX();
    UpdateLUTY();
  }
  if (clear) return ClearData(true);
  return kPlotcoreDone;
}

// A double axis refuses a table, since UpdateData converts its values through the ruler. Length 0
// removes the table. Without `update` the new table holds zeros until UpdateLUT fills it.
PLOTCORE_STATUS CGCurveObj::SetLUTLength(SAxisData& axis, uint32_t length, bool update, bool isX) {
  if (axis.type == ePlotcore_Curve_Double) return Fail(__LINE__, kPlotcoreNotApplicable);
  try {
    axis.table.assign(length, 0);
  } catch (const std::bad_alloc&) {
    axis.tableLength = 0;
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  axis.tableLength = length;
  if (!update) return kPlotcoreDone;
  return isX ? UpdateLUTX() : UpdateLUTY();
}

PLOTCORE_STATUS CGCurveObj::SetXLUTLength(uint32_t length, bool update) {
  return SetLUTLength(m_x, length, update, true);
}
PLOTCORE_STATUS CGCurveObj::SetYLUTLength(uint32_t length, bool update) {
  return SetLUTLength(m_y, length, update, false);
}

// Fills the table with the pixels of evenly spaced positions, rewrites the points and shows the
// result. Without a table it still converts the data and redraws, which lets the offset setters
// call it for either kind of axis; the result is then kPlotcoreUnchanged.
PLOTCORE_STATUS CGCurveObj::UpdateLUT(SAxisData& axis, bool isX) {
  if (axis.tableLength == 0 || axis.table.empty()) {
    UpdateData(axis, isX);
    DrawOrInvalidate();
    return kPlotcoreUnchanged;
  }
  CGRuler* ruler = axis.rulerInUse;
  CAxis* owner = ruler ? ruler->GetAxis() : nullptr;
  if (!owner) return Fail(__LINE__, kPlotcoreMissingObject);
  double axisStart = 0, axisRange = 0, rulerStart = 0, rulerRange = 0;
  owner->GetAxisStart(axisStart, axis.group);
  owner->GetAxisRange(axisRange, axis.group);
  owner->GetRulerStart(rulerStart, axis.group);
  owner->GetRulerRange(rulerRange, axis.group);
  double start = axisStart + axis.offset;
  double range = axisRange;
  if (axis.type == ePlotcore_Curve_Ruler_Point_Index) {
    // The table starts at the later of the curve's start and the ruler's. With axis start 0 and
    // offset 5, a ruler starting at 20 gives 20 and one starting at 2 gives 5.
    start = IsAboveWithTolerance(axisStart + axis.offset, rulerStart) ? axisStart + axis.offset : rulerStart;
    range = rulerRange;
    // A maximum of zero means no limit. Here it can only shorten the range: with a ruler range of
    // 30, a maximum of 50 changes nothing and 10 gives 10. In the branch below it replaces the
    // axis range, even by a larger one.
    if (!IsEqualWithTolerance(axis.maximumTableRange, 0) && axis.maximumTableRange < range) {
      range = axis.maximumTableRange;
    }
  } else if (!IsEqualWithTolerance(axis.maximumTableRange, 0)) {
    range = axis.maximumTableRange;
  }
  const uint32_t n = axis.tableLength;
  for (uint32_t k = 0; k < n; ++k) {
    // Dividing by n - 1 puts the last entry exactly on start + range: start 10, range 100 and n 5
    // give 10, 35, 60, 85 and 110. A single entry would divide by zero, so it takes the start.
    const double value = n > 1 ? start + static_cast<double>(k) * range / static_cast<double>(n - 1) : start;
    long pixel = 0;
    if (PlotcoreFailed(ruler->PositionToPixel(value, pixel))) return Fail(__LINE__, kPlotcoreMissingObject);
    axis.table[k] = static_cast<int32_t>(pixel);
  }
  // This is the private helper, so an override of UpdateXData or UpdateYData is not reached from
  // here; in this class Update and ClearData call those.
  UpdateData(axis, isX);
  return DrawOrInvalidate();
}

PLOTCORE_STATUS CGCurveObj::UpdateLUTX() { return UpdateLUT(m_x, true); }
PLOTCORE_STATUS CGCurveObj::UpdateLUTY() { return UpdateLUT(m_y, false); }

// Writes one coordinate of the points and leaves the other alone. On a rotated curve the X data
// land in y and the Y data in x.
PLOTCORE_STATUS CGCurveObj::UpdateData(SAxisData& axis, bool isX) {
  if (m_points.empty() || m_quantity == 0) return kPlotcoreUnchanged;
  const bool fillsX = FillsX(isX);
  // Ruler pixels get the container's corner added: pixel 30 with a container left of 50 becomes
  // 80. The corner follows the coordinate being filled, so rotated X data are shifted by the top.
  // With a layout the pixels are used as they are.
  const long base = m_layout ? 0 : (fillsX ? m_container.left : m_container.top);
  auto put = [&](uint32_t i, long pixel) {
    LONG& coordinate = fillsX ? m_points[i].x : m_points[i].y;
    coordinate = static_cast<LONG>(pixel + base);
  };
  switch (axis.type) {
    case ePlotcore_Curve_Int16:
    case ePlotcore_Curve_Double: {
      if (!axis.rulerInUse) return Fail(__LINE__, kPlotcoreMissingObject);
      // All points in one call to the ruler: the display refresh converts every point each time.
      const double* values = axis.doubles.data();
      // The ruler takes doubles, so 16-bit values are widened into the scratch buffer. Doubles are
      // passed in place unless there are fewer than m_quantity; then the missing ones count as
      // zero, because the ruler would otherwise read past the end.
      if (axis.type == ePlotcore_Curve_Int16 || axis.doubles.size() < m_quantity) {
        m_values.assign(m_quantity, 0.0);
        if (axis.type == ePlotcore_Curve_Int16) {
          std::copy_n(axis.shorts.begin(), std::min<size_t>(m_quantity, axis.shorts.size()), m_values.begin());
        } else {
          std::copy(axis.doubles.begin(), axis.doubles.end(), m_values.begin());
        }
        values = m_values.data();
      }
      m_pixels.resize(m_quantity);
      // The offset goes to the ruler and is not added to the stored values, so it can change
      // without new data.
      if (PlotcoreFailed(axis.rulerInUse->PositionsToPixels(values, m_quantity, axis.offset, m_pixels.data()))) {
        return Fail(__LINE__, kPlotcoreMissingObject);
      }
      for (uint32_t i = 0; i < m_quantity; ++i) put(i, m_pixels[i]);
      break;
    }
    case ePlotcore_Curve_Axis_Point_Index:
    case ePlotcore_Curve_Ruler_Point_Index: {
      if (axis.counter != eCountUp && axis.counter != eCountDown) return Fail(__LINE__, kPlotcoreNotApplicable);
      const uint32_t length = axis.tableLength;
      // A point beyond the table keeps its coordinate.
      for (uint32_t i = 0; i < m_quantity && i < length; ++i) {
        // Counting down reads the table from its end: with 5 entries, point 0 takes entry 4 and
        // point 4 takes entry 0. With only 3 points, entries 4, 3 and 2 are used.
        put(i, axis.table[axis.counter == eCountUp ? i : length - 1 - i]);
      }
      break;
    }
    default:
      break;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::UpdateXData() { return UpdateData(m_x, true); }
PLOTCORE_STATUS CGCurveObj::UpdateYData() { return UpdateData(m_y, false); }

// The type must equal the axis's own, and `data` must hold m_quantity values, as no length is
// passed. The values are copied, so the caller keeps its buffer.
PLOTCORE_STATUS CGCurveObj::SetData(SAxisData& axis, ePlotcore_Curve_Data_Type type, const void* data, bool update,
                                    bool isX) {
  if (type != axis.type || !data) return kPlotcoreBadArgument;
  if (type != ePlotcore_Curve_Int16 && type != ePlotcore_Curve_Double) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (type == ePlotcore_Curve_Int16) {
    if (axis.shorts.size() < m_quantity) return Fail(__LINE__, kPlotcoreMissingObject);
    std::memcpy(axis.shorts.data(), data, sizeof(int16_t) * m_quantity);
  } else {
    if (axis.doubles.size() < m_quantity) return Fail(__LINE__, kPlotcoreMissingObject);
    std::memcpy(axis.doubles.data(), data, sizeof(double) * m_quantity);
  }
  const PLOTCORE_STATUS status = UpdateData(axis, isX);
  if (PlotcoreFailed(status)) return status;
  // This only widens the rectangle to take in the new coordinates. Without a layout,
  // DrawOrInvalidate computes it afresh.
  ValidateLimits(FillsX(isX));
  return update ? DrawOrInvalidate() : kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::SetXData(ePlotcore_Curve_Data_Type type, const void* data, bool update) {
  return SetData(m_x, type, data, update, true);
}
PLOTCORE_STATUS CGCurveObj::SetYData(ePlotcore_Curve_Data_Type type, const void* data, bool update) {
  return SetData(m_y, type, data, update, false);
}

// The resize zeroes the buffer even if the type stays the same, so the data have to be set again.
// Points and table wait for the next update.
PLOTCORE_STATUS CGCurveObj::SetXDataType(ePlotcore_Curve_Data_Type type) {
  m_x.type = type;
  ResizeXBuffer();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::SetYDataType(ePlotcore_Curve_Data_Type type) {
  m_y.type = type;
  ResizeYBuffer();
  return kPlotcoreDone;
}

// The table stays as it is and is only read in the other direction. No repaint is requested here;
// that is left to the caller.
PLOTCORE_STATUS CGCurveObj::SetCounterMode(SAxisData& axis, EGDIDataTypeCounterMode mode, bool isX) {
  if (!IsIndexType(axis.type)) return Fail(__LINE__, kPlotcoreUnchanged);
  if (mode == axis.counter) return kPlotcoreUnchanged;
  axis.counter = mode;
  return UpdateData(axis, isX);
}

PLOTCORE_STATUS CGCurveObj::SetXDataTypeCounterMode(EGDIDataTypeCounterMode mode) {
  return SetCounterMode(m_x, mode, true);
}
PLOTCORE_STATUS CGCurveObj::SetYDataTypeCounterMode(EGDIDataTypeCounterMode mode) {
  return SetCounterMode(m_y, mode, false);
}

PLOTCORE_STATUS CGCurveObj::SetXOffset(double offset, bool update) {
  if (IsEqualWithTolerance(offset, m_x.offset)) return kPlotcoreUnchanged;
  m_x.offset = offset;
  return update ? UpdateLUTX() : kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::SetYOffset(double offset, bool update) {
  if (IsEqualWithTolerance(offset, m_y.offset)) return kPlotcoreUnchanged;
  m_y.offset = offset;
  return update ? UpdateLUTY() : kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::SetMaxXLUTRange(double range) {
  if (IsEqualWithTolerance(range, m_x.maximumTableRange)) return kPlotcoreUnchanged;
  m_x.maximumTableRange = range;
  return UpdateLUTX();
}

PLOTCORE_STATUS CGCurveObj::SetMaxYLUTRange(double range) {
  if (IsEqualWithTolerance(range, m_y.maximumTableRange)) return kPlotcoreUnchanged;
  m_y.maximumTableRange = range;
  return UpdateLUTY();
}

// Data, type and table stay with their axis. The flag moves them to the other coordinate and the
// swap gives them the matching ruler, so both must change before Update. The `ruler` members keep
// what Create assigned.
PLOTCORE_STATUS CGCurveObj::SetRotated(bool rotated) {
  if (rotated == m_rotated) return kPlotcoreUnchanged;
  m_rotated = rotated;
  std::swap(m_x.rulerInUse, m_y.rulerInUse);
  return Update();
}

PLOTCORE_STATUS CGCurveObj::EnableShadow(bool enable) {
  if (enable == m_shadow) return kPlotcoreUnchanged;
  m_shadow = enable;
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::SetShadowColor(COLORREF color) {
  SCompatiblePenSettings pen;
  if (!m_drawing || m_shadowPen == kNoPooledObject || !m_drawing->DIGetPenSettings(m_shadowPen, pen)) {
    return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  if (pen.color == color) return kPlotcoreUnchanged;
  pen.color = color;
  RequestPen(m_drawing, m_shadowPen, pen);
  WndInvalidateRect();
  return kPlotcoreDone;
}

// The shadow pen follows the style but keeps its own colour. The returned status is that of the
// main pen alone.
PLOTCORE_STATUS CGCurveObj::SetPenStyle(CCompatiblePen::eCompatiblePenStyle style) {
  const PLOTCORE_STATUS status = CGDynObject::SetPenStyle(style);
  SCompatiblePenSettings pen;
  if (m_drawing && m_shadowPen != kNoPooledObject && m_drawing->DIGetPenSettings(m_shadowPen, pen) &&
      pen.style != style) {
    pen.style = style;
    RequestPen(m_drawing, m_shadowPen, pen);
  }
  return status;
}

PLOTCORE_STATUS CGCurveObj::ClearXData() {
  std::fill(m_x.shorts.begin(), m_x.shorts.end(), 0);
  std::fill(m_x.doubles.begin(), m_x.doubles.end(), 0.0);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::ClearYData() {
  std::fill(m_y.shorts.begin(), m_y.shorts.end(), 0);
  std::fill(m_y.doubles.begin(), m_y.doubles.end(), 0.0);
  return kPlotcoreDone;
}

// Zero is a data value here, not a pixel, so a cleared curve lies where the ruler puts 0. Index
// axes have no values to clear and keep their shape.
PLOTCORE_STATUS CGCurveObj::ClearData(bool update) {
  ClearXData();
  ClearYData();
  if (!update) return kPlotcoreDone;
  UpdateXData();
  UpdateYData();
  return DrawOrInvalidate();
}

PLOTCORE_STATUS CGCurveObj::Clear(bool update) {
  ClearData(update);
  ClearPixRectangle();
  return kPlotcoreDone;
}

// The rectangle is turned inside out so that the first point sets both edges. For a container from
// 0 to 100 and one point at 40, left goes from 100 to 39 and right from 0 to 41.
void CGCurveObj::ClearPixRectangle() {
  m_invalidateRect = RECT{m_container.right, m_container.bottom, m_container.left, m_container.top};
}

// Edges only move outwards, so ClearPixRectangle has to come first for a close fit. Without points
// the whole extent of the container is taken.
PLOTCORE_STATUS CGCurveObj::ValidateLimits(bool horizontal) {
  RECT& r = m_invalidateRect;
  if (m_quantity == 0 || m_points.empty()) {
    if (horizontal) {
      r.left = m_container.left;
      r.right = m_container.right;
    } else {
      r.top = m_container.top;
      r.bottom = m_container.bottom;
    }
    return kPlotcoreDone;
  }
  for (uint32_t i = 0; i < m_quantity; ++i) {
    const LONG value = horizontal ? m_points[i].x : m_points[i].y;
    LONG& low = horizontal ? r.left : r.top;
    LONG& high = horizontal ? r.right : r.bottom;
    low = std::min<LONG>(low, value - 1);
    high = std::max<LONG>(high, value + 1);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::ValidateXRectLimits() { return ValidateLimits(true); }
PLOTCORE_STATUS CGCurveObj::ValidateYRectLimits() { return ValidateLimits(false); }

PLOTCORE_STATUS CGCurveObj::SetContRect(const RECT& rect, bool update) {
  const PLOTCORE_STATUS status = CGDynObject::SetContRect(rect, update);
  if (status == kPlotcoreDone) ClearPixRectangle();
  return status;
}

// The tables come first because index points are read from them, and the rectangle last because it
// is measured on the finished points.
PLOTCORE_STATUS CGCurveObj::Update() {
  UpdateLUTX();
  UpdateLUTY();
  UpdateXData();
  UpdateYData();
  ClearPixRectangle();
  ValidateXRectLimits();
  ValidateYRectLimits();
  return WndInvalidate();
}

// A layout is drawn into at once, as nothing else would trigger a paint: the invalidation methods
// do nothing when one is set.
PLOTCORE_STATUS CGCurveObj::DrawOrInvalidate() {
  if (m_layout) {
    if (m_drawing) return Draw(*m_drawing);
    return kPlotcoreDone;
  }
  ClearPixRectangle();
  ValidateXRectLimits();
  ValidateYRectLimits();
  WndInvalidateRect();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCurveObj::Draw(CDrawingInterface& drawing) {
  // Any result but kPlotcoreDone ends the drawing, including kPlotcoreUnchanged for a hidden
  // curve, which is passed on without a report.
  const PLOTCORE_STATUS base = CGDynObject::Draw(drawing);
  if (base != kPlotcoreDone) {
    if (PlotcoreFailed(base)) PlotcoreReport(kSource, __LINE__);
    return base;
  }
  if (m_layout) {
    const WORD previous = m_layout->GetColor();
    m_layout->SetColor(m_color16);
    // The count is a WORD, so it is capped at 65535; a plain cast would turn 65536 into 0. The
    // layout's colour is put back afterwards.
    m_layout->Polyline(m_points.data(), static_cast<WORD>(std::min<uint32_t>(m_quantity, 0xFFFF)));
    m_layout->SetColor(previous);
    return kPlotcoreDone;
  }
  if (m_quantity < 2) return kPlotcoreDone;
  const int count = static_cast<int>(m_quantity);
  bool done = drawing.DISelectPen(m_pen) && drawing.DIDrawPolyline(m_points.data(), count);
  // The call stands before `&& done` so that the pen is deselected even when drawing failed.
  done = drawing.DISelectPen(0xFFFFFFFF) && done;
  if (done && m_shadow) {
    try {
      if (m_shadowPoints.size() != m_quantity) m_shadowPoints.assign(m_quantity, POINT{0, 0});
    } catch (const std::bad_alloc&) {
      return Fail(__LINE__, kPlotcoreMissingObject);
    }
    // The shadow is the same polyline moved one pixel right and down: point 10,20 gives 11,21. It
    // needs its own array because m_points must stay intact for the next paint.
    for (uint32_t i = 0; i < m_quantity; ++i) m_shadowPoints[i] = POINT{m_points[i].x + 1, m_points[i].y + 1};
    done = drawing.DISelectPen(m_shadowPen) && drawing.DIDrawPolyline(m_shadowPoints.data(), count);
    done = drawing.DISelectPen(0xFFFFFFFF) && done;
  }
  if (!done) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  return kPlotcoreDone;
}
