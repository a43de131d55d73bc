// The gates of an ultrasound scan: made and bound when an axis shows gate values, shown by the
// user's request corrected by the edition mode and synchronisation, marked on the ruler zoom
// bars, dragged with the mouse and written back to the axes on release, and zoomed on.
#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/GRulerZoombarUT.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GScanUTReport.h"

using sonoplot::ScanFail;

namespace {

constexpr long kGateDrawingPlace = 0;
constexpr long kGrabbedGatePlace = 1000;
// The value is 3. An ultrasound axis on one side and an amplitude axis on the other combine to 7,
// since the level part is 4.
constexpr uint8_t kStartAndEnd = CGGateObj::kStartPart | CGGateObj::kEndPart;

}  // namespace

// A null axis and an axis without a type for the group both give 0, so the result of GetAxis can
// be passed unchecked. The type is read for m_currentGroup, so the same axis may answer
// differently after a group change.
uint8_t CGScanUT::GateValuesShownBy(CAxis* axis) const {
  if (!axis) return 0;
  CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
  if (PlotcoreFailed(axis->GetAxisType(type, m_currentGroup))) return 0;
  if (type == kUltrasoundAxisType) return kStartAndEnd;
  if (type == kAmplitudeAxisType) return CGGateObj::kLevelPart;
  return 0;
}

// Decides whether the mouse may act on a gate: the user asked for it, it exists and it is not
// synchronised to another source. Callers dereference m_gates[gate] straight after this test, so
// the pointer check must stay in it.
bool CGScanUT::IsGateCandidate(int gate) const {
  return ValidGate(gate) && m_gateShown[gate] && m_gates[gate] && m_gateReferences[gate].synchronized == 0;
}

bool CGScanUT::AnyGateAsked() const { return m_gateShown[0] || m_gateShown[1] || m_gateShown[2]; }

// Works before the gates exist too: the flags are still computed, and RefreshVisibleGateState
// leaves a missing gate alone.
PLOTCORE_STATUS CGScanUT::RefreshGates() {
  for (int gate = 0; gate < kGateCount; ++gate) {
    const PLOTCORE_STATUS status = UpdateCorrectedGateVisibleState(static_cast<eGate>(gate));
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::DeleteGates() {
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    CGRulerZoombarUT* bar = GetRulerZoombarUT(index);
    // The bars hold the gate pointers given to them by SetGate, so they have to let go before the
    // gates are deleted.
    if (bar) bar->SetGate(nullptr, nullptr, nullptr);
  }
  for (CGGateObj*& gate : m_gates) {
    if (!gate) continue;
    SetZOrderedObjectIndex(gate, -1);
    // Without this, the next mouse move or release would reach a deleted gate through
    // m_grabbedGate.
    if (m_grabbedGate == gate) m_grabbedGate = nullptr;
    delete gate;
    gate = nullptr;
  }
  // The requests in m_gateShown are left as they are, so gates made later appear as the user last
  // asked.
  m_gatesExist = false;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::BindGatesOn(CGRulerZoombarUT& bar) {
  using Index = CGRulerZoombarUT::eGateValueIndex;
  for (int gate = 0; gate < kGateCount; ++gate) {
    // The bar numbers its values in threes: start, end and level of gate 0, then of gate 1, then
    // of gate 2. For gate 1, first is 3, so values 3, 4 and 5 get axis positions 7, 8 and 6. The
    // order of eGateValueIndex must keep to this pattern.
    const int first = 3 * gate;
    PLOTCORE_STATUS status = bar.SetGateAxisValueIndex(static_cast<Index>(first), kGateStartPosition[gate]);
    if (!PlotcoreFailed(status)) status = bar.SetGateAxisValueIndex(static_cast<Index>(first + 1), kGateEndPosition[gate]);
    if (!PlotcoreFailed(status)) {
      status = bar.SetGateAxisValueIndex(static_cast<Index>(first + 2), kGateLevelPosition[gate]);
    }
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Brings the set of gates in line with what X and Y can show. Without gate values on either axis
// the gates are removed; with the same parts as before they are kept; otherwise all three are made
// anew, bound to the bars that show their values and refreshed.
PLOTCORE_STATUS CGScanUT::UpdateGatePointersAndGateOnZoombar() {
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  const uint8_t xValues = GateValuesShownBy(x);
  const uint8_t yValues = GateValuesShownBy(y);
  const uint8_t parts = xValues | yValues;
  if (parts == 0) {
    // Runs while the gates still exist, so that the flags turn false and the gates and bars are
    // hidden before anything is deleted.
    PLOTCORE_STATUS status = RefreshGates();
    if (PlotcoreFailed(status)) return status;
    return m_gatesExist ? DeleteGates() : kPlotcoreDone;
  }
  if (m_gatesExist) {
    // Only the mask of parts is compared. A new axis of the same kind leaves the mask as it was
    // and ends here, and SetAxis then hands the gates the new axis.
    if (m_gates[0] && m_gates[0]->GetPartsMask() == parts) return kPlotcoreDone;
    // The axes now show other gate values: gates that kept their parts would read a start or a
    // level from an axis that has none.
    DeleteGates();
  }
  // Set before the gates are made, so a failure further down can leave it true with some slots
  // still null. Code that uses the slots therefore tests the pointer as well. If slot 0 is null,
  // the next call clears everything and starts again.
  m_gatesExist = true;

  CAxis::eAxisType xType = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
  CAxis::eAxisType yType = xType;
  // A gate needs both axes, even when only one of them shows gate values, because the orientation
  // is derived from the two types together.
  if (!x || !y || PlotcoreFailed(x->GetAxisType(xType, m_currentGroup)) ||
      PlotcoreFailed(y->GetAxisType(yType, m_currentGroup))) {
    return ScanFail(__LINE__, kPlotcoreNotApplicable);
  }
  // Ultrasound on X with amplitude on Y gives a horizontal gate; ultrasound on Y, or amplitude on
  // X, gives a vertical one. This agrees with the orientation SetAxis sets from the side of the
  // ultrasound axis.
  const ePlotcore_Orientation orientation =
      xType == kAmplitudeAxisType || yType == kUltrasoundAxisType ? ePlotcore_Vertical : ePlotcore_Horizontal;
  CGRulerZoombarUT* xBar = GetRulerZoombarUT(eXAxis);
  CGRulerZoombarUT* yBar = GetRulerZoombarUT(eYAxis);
  if (!xBar || !yBar) PlotcoreReport(sonoplot::ScanSource(), __LINE__);
  for (int index = 0; index < kGateCount; ++index) {
    const eGate gate = static_cast<eGate>(index);
    if (!m_gates[index]) {
      m_gates[index] = new (std::nothrow) CGGateObj(m_drawingInterface);
      if (!m_gates[index]) return ScanFail(__LINE__, kPlotcoreMissingObject);
    }
    CGGateObj& object = *m_gates[index];
    PLOTCORE_STATUS status = object.Create(this, static_cast<uint32_t>(index), xBar, yBar, gate, parts);
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    object.SetContRect(m_dataRect, true);
    object.SetMouseGrabTolerance(m_gateTolerance);
    object.SetGrabbableState(m_gatesGrabbable);
  }
  // A separate loop, so that drawing order and positions are set only once all three gates have
  // been made.
  for (int index = 0; index < kGateCount; ++index) {
    CGGateObj& object = *m_gates[index];
    object.SetOrientation(orientation, false);
    object.SetPenStyle(CCompatiblePen::eDashed);
    object.SetTransparentColor(GetColor());
    // Gates rest in the background until ShowTempGate brings the one in edition forward.
    object.SetOnBkgnd(true);
    object.SetContRect(m_dataRect, false);
    SetZOrderedObjectIndex(&object, kGateDrawingPlace);
    object.SetStartIndex(kGateStartPosition[index], false);
    object.SetEndIndex(kGateEndPosition[index], false);
    object.SetLevelIndex(kGateLevelPosition[index], false);
  }
  if (xBar) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    if (xValues) {
      // The axis positions are bound before the bar receives the gates, so it has the right
      // positions when they arrive.
      status = BindGatesOn(*xBar);
      if (!PlotcoreFailed(status)) status = xBar->SetGate(m_gates[0], m_gates[1], m_gates[2]);
      if (!PlotcoreFailed(status)) status = xBar->ShowAllGates(true);
    } else {
      // A bar whose axis has no gate values hides its marks while it still holds the gates, and
      // then lets go of them.
      status = xBar->ShowAllGates(false);
      if (!PlotcoreFailed(status)) status = xBar->SetGate(nullptr, nullptr, nullptr);
    }
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  }
  if (yBar) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    if (yValues) {
      status = BindGatesOn(*yBar);
      // The gates take the current group before the Y bar receives them.
      if (!PlotcoreFailed(status)) UpdateGatesGroupID();
      if (!PlotcoreFailed(status)) status = yBar->SetGate(m_gates[0], m_gates[1], m_gates[2]);
    } else {
      status = yBar->SetGate(nullptr, nullptr, nullptr);
    }
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  }
  // Comes last, so that the new gates and the bars take on the corrected state of each gate after
  // ShowAllGates.
  return RefreshGates();
}

// --- Visibility -----------------------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::UpdateCorrectedGateVisibleState(eGate gate) {
  if (!ValidGate(gate)) return ScanFail(__LINE__, kPlotcoreBadArgument);
  bool onScan = m_gateShown[gate];
  // The bar marks do not depend on the user's request: a gate switched off on the scan keeps its
  // marks unless a case below removes them.
  bool onBars = true;
  if (m_editionMode == eGatesHidden) {
    onScan = onBars = false;
  } else if (gate == m_gateInEdition) {
    onScan = true;
  } else if (m_ascanSynchro == eGdiAScanSynchroGateI) {
    if (gate == CCScanDataProcessorUltrasound::eGateI) onBars = false;
  } else if (m_gateReferences[gate].synchronized != 0) {
    onScan = onBars = false;
  }
  // Overrides even the gate in edition, since no axis is left on which it could be placed.
  if (GateValuesShownBy(GetAxis(eXAxis, 0)) == 0 && GateValuesShownBy(GetAxis(eYAxis, 0)) == 0) {
    onScan = onBars = false;
  }
  m_shownOnScan[gate] = onScan;
  m_shownOnZoombars[gate] = onBars;
  return RefreshVisibleGateState(gate);
}

PLOTCORE_STATUS CGScanUT::RefreshVisibleGateState(eGate gate) {
  // Allows the flags to be computed before the gates are made; they are applied when the gates are
  // refreshed after creation.
  if (!ValidGate(gate) || !m_gates[gate]) return kPlotcoreUnchanged;
  m_gates[gate]->ShowObj(m_shownOnScan[gate]);
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    CGRulerZoombarUT* bar = GetRulerZoombarUT(index);
    if (!bar) return ScanFail(__LINE__, kPlotcoreMissingObject);
    const PLOTCORE_STATUS status = bar->ShowGate(gate, m_shownOnZoombars[gate]);
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::ShowGate(eGate gate, bool show) {
  if (!ValidGate(gate)) return ScanFail(__LINE__, kPlotcoreBadArgument);
  // Without gates the request is not recorded, so it has to be made again once an axis shows gate
  // values.
  if (!m_gatesExist) return kPlotcoreUnchanged;
  m_gateShown[gate] = show;
  PLOTCORE_STATUS status = UpdateCorrectedGateVisibleState(gate);
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  if (m_gates[gate]) m_gates[gate]->SetContRect(m_dataRect, true);
  WndInvalidate();
  return kPlotcoreDone;
}

bool CGScanUT::IsGateVisible(eGate gate) const {
  if (!ValidGate(gate)) {
    PlotcoreReport(sonoplot::ScanSource(), __LINE__);
    return true;
  }
  // This is what the user asked for. Whether the gate is really drawn, after edition mode and
  // synchronisation, is told by IsGateShownOnScan.
  return m_gateShown[gate];
}

PLOTCORE_STATUS CGScanUT::ShowTempGate(eGate gate, bool show, bool force) {
  if (!ValidGate(gate)) return kPlotcoreBadArgument;
  if (!m_gates[gate]) return kPlotcoreDone;
  const eGate previous = m_gateInEdition;
  if (!force) {
    // At most one gate is in edition. If gate 0 is in edition and gate 1 is shown, gate 1 takes
    // its place and gate 0 is restored below. Hiding gate 0 after that changes nothing, because it
    // is no longer the one in edition.
    if (show && gate != m_gateInEdition) {
      m_gateInEdition = gate;
    } else if (!show && gate == m_gateInEdition) {
      m_gateInEdition = CCScanDataProcessorUltrasound::eNoGate;
    } else {
      return kPlotcoreUnchanged;
    }
  }
  // The gate that was in edition before goes back to the background and to its own request.
  if (previous != gate && ValidGate(previous) && m_gates[previous]) {
    m_gates[previous]->SetOnBkgnd(true);
    UpdateCorrectedGateVisibleState(previous);
  }
  // Only the gate in edition leaves the background, so hiding it here also sends it back there.
  m_gates[gate]->SetOnBkgnd(gate != m_gateInEdition);
  return UpdateCorrectedGateVisibleState(gate);
}

PLOTCORE_STATUS CGScanUT::SetGateRef(eGate gate, const SReferenceSource& reference) {
  if (!m_gatesExist) return kPlotcoreUnchanged;
  if (!ValidGate(gate)) return ScanFail(__LINE__, kPlotcoreBadArgument);
  SReferenceSource& held = m_gateReferences[gate];
  // The fields are compared one by one. A field added to SReferenceSource has to be added here, or
  // a change in it alone would be dropped.
  if (held.synchronized == reference.synchronized && held.gate == reference.gate &&
      held.measurement == reference.measurement) {
    return kPlotcoreUnchanged;
  }
  held = reference;
  return UpdateCorrectedGateVisibleState(gate);
}

PLOTCORE_STATUS CGScanUT::SetGateEditionMode(eGateEditionMode mode) {
  if (mode != eGatesFollowVisibility && mode != eGatesHidden) return ScanFail(__LINE__, kPlotcoreBadArgument);
  if (mode == m_editionMode) return kPlotcoreUnchanged;
  m_editionMode = mode;
  // Goes through the virtual method, as SetAScanSynchro does, so a derived scan can react to both
  // changes in one place.
  return UpdateFromGateEditionModeChange();
}

PLOTCORE_STATUS CGScanUT::UpdateFromGateEditionModeChange() { return RefreshGates(); }

PLOTCORE_STATUS CGScanUT::SetAScanSynchro(EGdiAScanSynchro synchro) {
  if (synchro == m_ascanSynchro) return kPlotcoreUnchanged;
  m_ascanSynchro = synchro;
  return UpdateFromGateEditionModeChange();
}

PLOTCORE_STATUS CGScanUT::SetGateMouseGrabTolerance(uint8_t pixels) {
  if (pixels == m_gateTolerance) return kPlotcoreUnchanged;
  // Kept as well as passed on, because UpdateGatePointersAndGateOnZoombar gives it to gates made
  // later.
  m_gateTolerance = pixels;
  for (CGGateObj* gate : m_gates) {
    if (gate) gate->SetMouseGrabTolerance(pixels);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetGateMouseGrabState(bool grabbable) {
  if (grabbable == m_gatesGrabbable) return kPlotcoreUnchanged;
  m_gatesGrabbable = grabbable;
  for (CGGateObj* gate : m_gates) {
    if (gate) gate->SetGrabbableState(grabbable);
  }
  return kPlotcoreDone;
}

// --- Mouse ----------------------------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::GrabObject(UINT flags, CPoint point) {
  // Gates take precedence over cursors and the mouse zoom.
  if (AnyGateAsked() && !m_zoomTracking) {
    for (int index = 0; index < kGateCount; ++index) {
      // Gates are tried in index order, so where gates 0 and 1 overlap under the mouse, gate 0 is
      // taken first.
      if (!IsGateCandidate(index) || m_gates[index]->IsUnder(point) == ePlotcore_Is_Under_Nothing) continue;
      m_grabbedGate = m_gates[index];
      // A gate that reports no change did not accept the grab. The pointer is cleared again and
      // the search goes on, so another gate at the same point can still be taken.
      if (m_grabbedGate->Grab(&point) == kPlotcoreUnchanged) {
        m_grabbedGate = nullptr;
        continue;
      }
      SetZOrderedObjectIndex(m_grabbedGate, kGrabbedGatePlace);
      if (m_parent && m_parent->m_hWnd) {
        // Posted and not sent, so the parent handles it after this mouse call has returned.
        m_parent->PostMessage(kGateGrabbedMessage, static_cast<WPARAM>(index), m_currentGroup);
      }
      return kPlotcoreDone;
    }
  }
  return CGScan::GrabObject(flags, point);
}

PLOTCORE_STATUS CGScanUT::MoveObject(UINT flags, CPoint point) {
  // A grabbed gate receives every move, even when the mouse has left it.
  if (m_grabbedGate) return m_grabbedGate->SetPixPos(flags, point, true);
  if (AnyGateAsked() && !m_grabbed && !m_zoomTracking) {
    for (int index = 0; index < kGateCount; ++index) {
      if (!IsGateCandidate(index)) continue;
      const ePlotcore_Is_Under_Type part = m_gates[index]->IsUnder(point);
      if (part == ePlotcore_Is_Under_Nothing) continue;
      // Nothing is held at this point, so only the mouse shape changes: the move shape over the
      // body, a resize shape along the gate's direction over its other parts.
      if (part == ePlotcore_Is_Under_Body) {
        SetShape(m_moveShape);
      } else {
        const bool horizontal = m_gates[index]->GetOrientation() == ePlotcore_Horizontal;
        SetShape(horizontal ? m_horizontalResizeShape : m_verticalResizeShape);
      }
      return kPlotcoreDone;
    }
  }
  return CGScan::MoveObject(flags, point);
}

PLOTCORE_STATUS CGScanUT::ReleaseObject(UINT flags, CPoint point) {
  if (!m_grabbedGate) return CGScan::ReleaseObject(flags, point);
  CGGateObj& gate = *m_grabbedGate;
  // The release point is applied before the grab ends, so the start and range read below include
  // the last bit of movement.
  PLOTCORE_STATUS status = gate.SetPixPos(flags, point, true);
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  status = gate.Grab(nullptr);
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  const double start = gate.GetStart();
  const double end = start + gate.GetRange();
  const int index = gate.GetGateIndex();
  m_grabbedGate = nullptr;
  if (!ValidGate(index)) return ScanFail(__LINE__, kPlotcoreBadArgument);
  const uint32_t position = kGateStartPosition[index];
  CAxis* targets[2] = {GetAxis(eXAxis, 0), GetAxis(eYAxis, 0)};
  const uint8_t groups[2] = {gate.GetXCurrentGroup(), gate.GetYCurrentGroup()};
  // Writes the new limits to the first ultrasound axis, X before Y, and stops there. For gate 1
  // with start 10 and range 5, position 7 gets 10 and position 8 gets 15. An amplitude axis is
  // passed over, so no level is written here. Using position + 1 for the end relies on each end
  // position directly following its start.
  for (int side = 0; side < 2; ++side) {
    CAxis* axis = targets[side];
    CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
    if (!axis || PlotcoreFailed(axis->GetAxisType(type, groups[side])) || type != kUltrasoundAxisType) continue;
    status = axis->SetPos(position, start, true, false, groups[side]);
    if (!PlotcoreFailed(status)) status = axis->SetPos(position + 1, end, true, false, groups[side]);
    if (!PlotcoreFailed(status)) {
      // Sent after both positions are written, so a receiver finds a matching start and end.
      status = axis->ForceMessage(kGateMovedNotification, static_cast<int32_t>(position), groups[side], true);
    }
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    break;
  }
  CWnd* owner = m_parent ? m_parent->GetParent() : nullptr;
  if (owner && owner->m_hWnd) owner->PostMessage(kGateReleasedMessage, static_cast<WPARAM>(index), m_currentGroup);
  return kPlotcoreDone;
}

// --- Zoom on a gate -------------------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::SetCurrentZoomType(eZoomType type) {
  // Read before the base call, which may replace m_zoomType, so that the earlier type can be
  // restored at the end.
  const eZoomType previous = m_zoomType;
  const PLOTCORE_STATUS base = CGScan::SetCurrentZoomType(type);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  if (!m_gatesExist) return base;
  CGGateObj* gate = type == eZoomStartEndOnce        ? m_gates[CCScanDataProcessorUltrasound::eGateA]
                    : type == eZoomStartEndOnceAgain ? m_gates[CCScanDataProcessorUltrasound::eGateB]
                                                     : nullptr;
  if (!gate) return base;
  const int16_t startIndex = gate->GetStartIndex();
  const int16_t endIndex = gate->GetEndIndex();
  // A negative index means the gate has no such position on the axis, so there is nothing to zoom
  // on.
  if (startIndex < 0 || endIndex < 0) return base;
  const eGraphicalAxisIndex zoomAxis = gate->GetOrientation() == ePlotcore_Horizontal ? eXAxis : eYAxis;
  CGRulerZoombar* bar = GetRulerZoombar(zoomAxis, 0);
  CAxis* axis = GetAxis(zoomAxis, 0);
  if (!bar || !axis) return ScanFail(__LINE__, kPlotcoreMissingObject);
  PLOTCORE_STATUS status = kPlotcoreDone;
  // The limits come from the axis and not from the gate, in the group the zoom bar currently
  // shows.
  const double start = axis->GetPos(static_cast<uint32_t>(startIndex), status, bar->GetCurrentGroup());
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  const double end = axis->GetPos(static_cast<uint32_t>(endIndex), status, bar->GetCurrentGroup());
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  // The zoom takes a start and an extent: limits of 20 and 35 give 20 and 15.
  status = SetZoomStruct(&m_gateZoom, zoomAxis, start, end - start);
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  if (m_parent && m_parent->m_hWnd) {
    // SendMessage returns only after the parent has handled the request, so the zoom structure has
    // been read before the type is put back.
    m_parent->SendMessage(plotcore_msg::kZoomRequest, reinterpret_cast<WPARAM>(&m_gateZoom), 0);
  }
  // These zoom types work once, so the earlier type returns after the request. The base method is
  // called directly, which keeps this override from running again.
  CGScan::SetCurrentZoomType(previous);
  return base;
}
