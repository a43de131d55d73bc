// The B-scan's two diffraction arcs, placed from its measure and reference cursors, and the
// diffraction ruler that the depth of each arc is read on.
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GBScanReport.h"

using sonoplot::BScanFail;

namespace {

// Default cursors: 0 X measure, 1 X reference, 2 Y measure, 3 Y reference.
constexpr int kXMeasure = 0;
constexpr int kXReference = 1;
constexpr int kYMeasure = 2;
constexpr int kYReference = 3;
// Axis positions of the measure and reference cursors.
constexpr uint32_t kMeasurePosition = 3;
constexpr uint32_t kReferencePosition = 2;
constexpr long kOnTop = 1000;

}  // namespace

// Arc 0 is asked first; its failure keeps arc 1 as it was.
#define FOR_BOTH_ARCS(call)                                          \
  for (CGHyperbolicCursor * cursor : m_hyperbolic) {                 \
    if (!cursor) return BScanFail(__LINE__, kPlotcoreMissingObject);      \
    const PLOTCORE_STATUS status = cursor->call;                     \
    if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);       \
  }                                                                  \
  return kPlotcoreDone

// The macro is the whole body, final return included. A status from an arc that does not count as
// failed is not passed on: the setter answers kPlotcoreDone. If arc 1 fails, arc 0 keeps the value
// it was just given.
PLOTCORE_STATUS CGBScan::SetTOFDScanType(EGDITOFDScanType type) { FOR_BOTH_ARCS(SetScanType(type)); }
PLOTCORE_STATUS CGBScan::SetTOFDPCSFlat(double separation) { FOR_BOTH_ARCS(SetPCSFlat(separation)); }
PLOTCORE_STATUS CGBScan::SetTOFDDistanceBetweenSurfaceAndPCSFlat(double distance) {
  FOR_BOTH_ARCS(SetDistanceBetweenSurfaceAndPCSFlat(distance));
}
PLOTCORE_STATUS CGBScan::SetTOFDMaterialVelocity(double velocity) { FOR_BOTH_ARCS(SetMaterialVelocity(velocity)); }
PLOTCORE_STATUS CGBScan::SetTOFDWedgeDelay(double delay) { FOR_BOTH_ARCS(SetWedgeDelay(delay)); }
PLOTCORE_STATUS CGBScan::ForceTOFDHyperbolicCursorsCompute() { FOR_BOTH_ARCS(ForceCompute()); }

PLOTCORE_STATUS CGBScan::ShowTOFDHyperbolicCursors(bool show) {
  for (CGHyperbolicCursor* cursor : m_hyperbolic) {
    if (!cursor) return BScanFail(__LINE__, kPlotcoreMissingObject);
    // The enabled state follows `show` even while live; the second call hides the arc without
    // touching that choice.
    PLOTCORE_STATUS status = cursor->SetEnabled(show);
    // While live the processor draws the picture and the arcs stay hidden.
    if (!PlotcoreFailed(status) && IsLive()) status = cursor->ShowObj(false);
    if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

#undef FOR_BOTH_ARCS

// Carries the cursor's value over to the diffraction ruler by way of the screen. Ruler 0 turns the
// value into a pixel and ruler 1, on the same side, reads that pixel as a depth. If the value
// falls on pixel 120, the arc's depth is whatever the diffraction ruler shows at pixel 120.
PLOTCORE_STATUS CGBScan::SetHyperbolicCursorDepth(CGHyperbolicCursor* cursor, int cursorIndex, uint32_t position) {
  if (!cursor) return BScanFail(__LINE__, kPlotcoreMissingObject);
  eGraphicalAxisIndex direction = eNoAxis;
  // The side that holds two rulers is the one with the diffraction ruler. With no such side there
  // is nothing to read a depth on, so the arc stays as it is and this is not an error.
  if (GetRulerQty(eXAxis) >= 2) {
    direction = eXAxis;
  } else if (GetRulerQty(eYAxis) >= 2) {
    direction = eYAxis;
  } else {
    return kPlotcoreDone;
  }
  CGRuler* ruler = GetRuler(direction, 0);
  CGRuler* tofd = GetRuler(direction, 1);
  CGCursorObj* source = GetCursor(cursorIndex);
  CAxis* axis = source ? source->GetAxis(0) : nullptr;
  if (!ruler || !tofd || !axis) return BScanFail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double value = axis->GetPos(position, status, m_currentGroup);
  if (PlotcoreFailed(status)) return status;
  long pixel = 0;
  status = ruler->PositionToPixel(value, pixel);
  if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  double depth = 0;
  status = tofd->PixelToPosition(pixel, depth);
  if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  // A pixel off the diffraction ruler is not a failure. The depth is still handed on, but with a
  // false flag, as it also is while the scan is live.
  const bool inside = status != kPlotcoreNoPixelPosition;
  status = cursor->SetDepth(depth, inside && !IsLive());
  return PlotcoreFailed(status) ? BScanFail(__LINE__, status) : kPlotcoreDone;
}

// The apex needs no second ruler: the position on the source cursor's own axis, for the current
// group, is used as it stands.
PLOTCORE_STATUS CGBScan::SetHyperbolicCursorCenter(CGHyperbolicCursor* cursor, int cursorIndex, uint32_t position) {
  CGCursorObj* source = GetCursor(cursorIndex);
  CAxis* axis = source ? source->GetAxis(0) : nullptr;
  if (!cursor || !axis) return BScanFail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double centre = axis->GetPos(position, status, m_currentGroup);
  if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  status = cursor->SetCenterPosition(centre);
  return PlotcoreFailed(status) ? BScanFail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::UpdateTOFDHyperbolicCursors() {
  struct SPlace {
    uint32_t position;
    int centreFrom[2];  // not rotated, rotated
    int depthFrom[2];
  };
  // Row i belongs to arc i, and `layout` picks the column. Not rotated, arc 0 takes its centre
  // from cursor 2 (Y measure) and its depth from cursor 0 (X measure); rotated, the two trade
  // places. UpdateCursor works out the same pairing by comparison, so both must change together.
  const SPlace places[kHyperbolicCursorCount] = {{kMeasurePosition, {kYMeasure, kXMeasure}, {kXMeasure, kYMeasure}},
                                                 {kReferencePosition, {kYReference, kXReference}, {kXReference, kYReference}}};
  const int layout = m_rotated ? 1 : 0;
  for (int i = 0; i < kHyperbolicCursorCount; ++i) {
    PLOTCORE_STATUS status = SetHyperbolicCursorCenter(m_hyperbolic[i], places[i].centreFrom[layout], places[i].position);
    if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
    status = SetHyperbolicCursorDepth(m_hyperbolic[i], places[i].depthFrom[layout], places[i].position);
    if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Moves just the half of one arc that depends on the cursor that moved, whereas
// UpdateTOFDHyperbolicCursors places both arcs in full. When the base class reports no change, the
// arcs are left alone.
PLOTCORE_STATUS CGBScan::UpdateCursor(int index, int32_t cause) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateCursor(index, cause);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  if (cause != 1 && cause != 3) return kPlotcoreDone;
  // This relies on the four default cursors being numbered 0 to 3 without a gap; an index of 4 or
  // more has no arc.
  if (index < kXMeasure || index > kYReference) return kPlotcoreDone;
  const bool measure = index == kXMeasure || index == kYMeasure;
  CGHyperbolicCursor* cursor = m_hyperbolic[measure ? 0 : 1];
  const uint32_t position = measure ? kMeasurePosition : kReferencePosition;
  // The ultrasound direction gives the depth, the scan direction the apex.
  const bool onX = index == kXMeasure || index == kXReference;
  // True when exactly one of the two holds. Cursor 2 (Y measure) gives onX false, so it sets the
  // centre when not rotated and the depth when rotated.
  const bool depth = onX != m_rotated;
  const PLOTCORE_STATUS status = depth ? SetHyperbolicCursorDepth(cursor, index, position)
                                       : SetHyperbolicCursorCenter(cursor, index, position);
  return PlotcoreFailed(status) ? BScanFail(__LINE__, status) : kPlotcoreDone;
}

// Finds the arc through the grabbed cursor's type, measure for arc 0 and reference for arc 1.
// Nothing grabbed, or an object of another type, is a normal case and changes nothing.
PLOTCORE_STATUS CGBScan::RaiseHyperbolicCursor(bool grabbed) {
  if (!m_grabbed) return kPlotcoreDone;
  const CGCursorObj::eType type = m_grabbed->GetType();
  if (type != CGCursorObj::eMeasure && type != CGCursorObj::eReference) return kPlotcoreDone;
  CGHyperbolicCursor* cursor = m_hyperbolic[type == CGCursorObj::eMeasure ? 0 : 1];
  if (!cursor) return BScanFail(__LINE__, kPlotcoreMissingObject);
  // Off the background while dragged, so that it is redrawn with the moving cursor.
  PLOTCORE_STATUS status = SetZOrderedObjectIndex(cursor, -1);
  // The background flag is changed between the two index changes, and a step runs only if the one
  // before it succeeded.
  if (!PlotcoreFailed(status)) status = cursor->SetOnBkgnd(!grabbed);
  if (!PlotcoreFailed(status)) status = SetZOrderedObjectIndex(cursor, kOnTop);
  return PlotcoreFailed(status) ? BScanFail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::GrabObject(UINT flags, CPoint point) {
  const PLOTCORE_STATUS base = CGScanUT::GrabObject(flags, point);
  if (PlotcoreFailed(base)) return base;
  // The arc is looked up through m_grabbed, so this follows the base grab here but comes before
  // the base release in ReleaseObject.
  const PLOTCORE_STATUS status = RaiseHyperbolicCursor(true);
  return PlotcoreFailed(status) ? status : base;
}

PLOTCORE_STATUS CGBScan::ReleaseObject(UINT flags, CPoint point) {
  // The base release runs whatever status this step gives.
  RaiseHyperbolicCursor(false);
  return CGScanUT::ReleaseObject(flags, point);
}

PLOTCORE_STATUS CGBScan::SetTOFDRulerPosition(eGraphicalAxisIndex index) {
  try {
    // The ruler can sit on just two sides, so the side it leaves is the opposite of the one asked
    // for.
    if (index == eXAxis) return MoveTOFDRuler(eYAxis, eXAxis);
    if (index == eYAxis) return MoveTOFDRuler(eXAxis, eYAxis);
    return BScanFail(__LINE__, kPlotcoreBadArgument);
  } catch (...) {
    return BScanFail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGBScan::MoveTOFDRuler(eGraphicalAxisIndex from, eGraphicalAxisIndex to) {
  std::vector<SGraphicalAxisObjects>& source = m_axes[from].entries;
  std::vector<SGraphicalAxisObjects>& target = m_axes[to].entries;
  // Entry 0 is the side's ordinary ruler and entry 1 the diffraction ruler. Fewer than two entries
  // means it is not on this side, for instance because it was moved before, so a repeated call
  // does nothing.
  if (source.size() < 2) return kPlotcoreDone;
  // Taken by value, because the erase below would leave a reference into `source` pointing at a
  // removed element.
  const SGraphicalAxisObjects moved = source[1];
  target.push_back(moved);
  source.erase(source.begin() + 1);
  CGRulerZoombar* bar = moved.zoombar;
  if (!bar) return BScanFail(__LINE__, kPlotcoreMissingObject);
  const bool toX = to == eXAxis;
  PLOTCORE_STATUS status = bar->SetOrientation(toX ? ePlotcore_Horizontal : ePlotcore_Vertical, true);
  // On the Y side the bar is vertical and flipped; on the X side it is horizontal and not flipped.
  if (!PlotcoreFailed(status)) status = bar->SetFlippedState(!toX, true);
  if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  // The cursors across the new side show their position on it.
  const int losing[2] = {toX ? kYMeasure : kXMeasure, toX ? kYReference : kXReference};
  // Moving to X takes the ruler from cursors 2 and 3 and gives it to 0 and 1; moving to Y does the
  // reverse. A cursor that does not exist is passed over.
  const int gaining[2] = {toX ? kXMeasure : kYMeasure, toX ? kXReference : kYReference};
  for (int i : losing) {
    if (CGCursorObj* cursor = GetCursor(i)) {
      status = cursor->RemoveRuler();
      if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
    }
  }
  for (int i : gaining) {
    if (CGCursorObj* cursor = GetCursor(i)) {
      status = cursor->AddRuler(bar, ePlotcore_Cursor_Text_Position);
      if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
    }
  }
  status = RecalcObjPos();
  if (PlotcoreFailed(status)) return BScanFail(__LINE__, status);
  // This is the entry pushed above. Its axis is made to announce start and range after the
  // positions are recalculated, for the group its own bar shows.
  const SGraphicalAxisObjects& last = target.back();
  if (!last.axis || !last.zoombar) return BScanFail(__LINE__, kPlotcoreMissingObject);
  status = last.axis->ForceMessage(plotcore_msg::kAxisStartAndRange, -1, last.zoombar->GetCurrentGroup(), true);
  return PlotcoreFailed(status) ? BScanFail(__LINE__, status) : kPlotcoreDone;
}
