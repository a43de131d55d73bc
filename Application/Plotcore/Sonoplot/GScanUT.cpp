/*
 * Keeps the gates and skip lines of an ultrasound scan window in step with its axes, rulers,
 * colours and groups. Most overrides call the CGScan method first and stop when it fails or
 * reports no change; after that they pass the change on to the overlays. Skip lines live in
 * m_skips, in slots that AxisIDToSkipArrayIndex derives from an axis ID, and a slot has an
 * indicator only while its axis is shown on X or Y. Gates live in m_gates, whose slots may be
 * null, so loops over them test each pointer. Create has to run before the overlays exist, and
 * SetAxis rebuilds or rebinds them later.
 */
#include "Application/Plotcore/Sonoplot/GScanUT.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/GRulerZoombarUT.h"
#include "Application/Plotcore/Sonoplot/GScanUTReport.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

using sonoplot::ScanFail;

namespace {

namespace axes = sonoplot::axes;
constexpr COLORREF kSkipLineColor = 0x00000000;
constexpr COLORREF kSkipShadowColor = 0x00FFFFFF;
constexpr uint32_t kSkipLineMinimum = 0;
constexpr uint32_t kSkipLineMaximum = 32;
// The data cursor follows position 5 of the angle, VPA, index and scan axes.
constexpr uint32_t kDataCursorAxes[] = {axes::kAngleAxis, axes::kVpaAxis, axes::kIndexAxis, axes::kScanAxis};
constexpr uint32_t kDataCursorPosition = 5;
// Change bits of the ruler zoom bars after which gates and skip lines are placed again.
constexpr uint32_t kGateLayoutChanges = 0x8E;
// Bits 1, 2 and 3. The gate mask has the same three and bit 7 as well, so a change of bit 7 alone
// moves gates but not skip lines.
constexpr uint32_t kSkipLayoutChanges = 0x0E;

// A null axis gives false, so callers can hand over the result of GetAxis unchecked.
bool FollowsDataCursor(CAxis* axis) {
  if (!axis) return false;
  for (uint32_t id : kDataCursorAxes) {
    if (axis->GetRegisteredID() == id) return true;
  }
  return false;
}

}  // namespace

// The processor is held as a plain pointer that the destructor does not delete, so it stays the
// caller's. No gate or skip line is made here; that waits for Create.
CGScanUT::CGScanUT(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
                   CAScanDataProcessorUltrasound* processor)
    : CGScan(scanTypeId, x, y, z, resources), m_ascanProcessor(processor) {
  // Zooms on gate A and gate B are asked through these two types.
  m_zoomTypes[eZoomStartEndOnce] = true;
  m_zoomTypes[eZoomStartEndOnceAgain] = true;
}

CGScanUT::~CGScanUT() {
  for (CGGateObj*& gate : m_gates) {
    if (!gate) continue;
    // The gate leaves the drawing order before it is deleted, so that the order does not keep a
    // pointer to freed memory. The skip lines below follow the same sequence.
    SetZOrderedObjectIndex(gate, -1);
    delete gate;
    gate = nullptr;
  }
  m_grabbedGate = nullptr;
  for (SSkipEntry& entry : m_skips) {
    if (!entry.skip) continue;
    SetZOrderedObjectIndex(entry.skip, -1);
    delete entry.skip;
  }
  m_skips.clear();
}

// Makes the zoom bars of the ultrasound kind, which is what lets the dynamic_cast in
// GetRulerZoombarUT succeed. The result is null when memory runs out, since the nothrow form of
// new is used.
CGRulerZoombar* CGScanUT::GetNewRulerZoombarPointer() { return new (std::nothrow) CGRulerZoombarUT; }

// Looks at entry 0 only, the bar that carries gates. The result is null when there is no bar or it
// is of another class, so callers must test it.
CGRulerZoombarUT* CGScanUT::GetRulerZoombarUT(eGraphicalAxisIndex index) const {
  return dynamic_cast<CGRulerZoombarUT*>(GetRulerZoombar(index, 0));
}

CGGateObj* CGScanUT::GetGate(eGate gate) const { return ValidGate(gate) ? m_gates[gate] : nullptr; }

// An index past the end gives null, which covers the index AxisIDToSkipArrayIndex returns for an
// axis without skip lines.
CGSkipIndicator* CGScanUT::GetSkipIndicator(uint32_t index) const {
  return index < m_skips.size() ? m_skips[index].skip : nullptr;
}

// Builds the window first and the overlays after it, because gates and skip lines take their
// parent, rulers and data rectangle from the finished base. A failing step ends the call at once
// and leaves what was already made in the members, where the destructor frees it. The try block
// turns exceptions, such as one from growing m_skips, into a status.
PLOTCORE_STATUS CGScanUT::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                 CViewportManager* manager) {
  try {
    PLOTCORE_STATUS status = CGScan::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    status = UpdateGatePointersAndGateOnZoombar();
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    m_skips.resize(GetSkipIndexsQuantity());
    status = UpdateSkipPointersFromAxis();
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    if (!m_grid) return ScanFail(__LINE__, kPlotcoreMissingObject);
    status = m_grid->ShowCenterRowFull(true, true);
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    status = UpdateGatesGroupID();
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return ScanFail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// --- Plain settings -------------------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::SetContextAngles(const double* angles, double zeroAngle) {
  // Only the pointer is kept, so the caller's array must stay alive until another pointer is set
  // here or the window is gone.
  m_contextAngles = angles;
  m_zeroAngle = zeroAngle;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetDataRectified(bool rectified) {
  if (rectified == m_dataRectified) return kPlotcoreUnchanged;
  m_dataRectified = rectified;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetUltrasoundConverterFactorSecondToDisplayUnit(double factor) {
  // The comparison is with the stored factor, which a change within the tolerance leaves alone.
  // Several small steps therefore add up until their sum reaches the tolerance, and then the new
  // factor is taken.
  if (std::fabs(factor - m_converterFactor) < kPlotcoreTolerance) return kPlotcoreUnchanged;
  m_converterFactor = factor;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(double factor) {
  if (std::fabs(factor - m_zeroAngleFactor) < kPlotcoreTolerance) return kPlotcoreUnchanged;
  m_zeroAngleFactor = factor;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetScanningMode(ePlotcore_UT_Scanning_Mode mode) {
  // The range test relies on the order of the enumeration: a new mode has to lie between the
  // sectorial and the custom one to be accepted.
  if (mode < ePlotcore_UT_Sectorial || mode > ePlotcore_UT_Custom) return ScanFail(__LINE__, kPlotcoreBadArgument);
  if (mode == m_scanningMode) return kPlotcoreUnchanged;
  m_scanningMode = mode;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetColor(COLORREF color) {
  const PLOTCORE_STATUS status = CGScan::SetColor(color);
  // An unchanged colour needs no further work, since gates and skip lines read GetColor when they
  // are set up and receive later changes through the loops below.
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  if (m_gatesExist) {
    for (CGGateObj* gate : m_gates) {
      if (gate) gate->SetTransparentColor(color);
    }
  }
  for (SSkipEntry& entry : m_skips) {
    if (entry.skip) entry.skip->SetTransparentColor(color);
  }
  return status;
}

PLOTCORE_STATUS CGScanUT::SetColorScheme(const int32_t& set, const uint8_t& index) {
  const PLOTCORE_STATUS status = CGScan::SetColorScheme(set, index);
  if (status == kPlotcoreUnchanged || PlotcoreFailed(status)) return status;
  for (CGGateObj* gate : m_gates) {
    // The gates get m_schemeIndex, the index the scan holds after the base call, and not the
    // argument.
    if (gate) gate->SetColorScheme(m_schemeIndex);
  }
  return status;
}

// --- Axes, rulers and places ----------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS base = CGScan::SetAxis(index, axis, entry, update);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // Gates and skip lines lie along X and Y only, so a change of another axis, such as the colour
  // axis, is finished once the base has taken it.
  if (index != eXAxis && index != eYAxis) return base;
  CGRulerZoombarUT* bar = dynamic_cast<CGRulerZoombarUT*>(GetRulerZoombar(index, entry));
  if (!bar) PlotcoreReport(sonoplot::ScanSource(), __LINE__);
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  // This may delete the gates and make new ones, so it has to come before the code below reads
  // m_gates. It keeps the existing gates when the axes still show the same gate values, which is
  // why the loop below hands them the new axes itself.
  PLOTCORE_STATUS status = UpdateGatePointersAndGateOnZoombar();
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
  if (!PlotcoreFailed(axis->GetAxisType(type, m_currentGroup)) && type == kUltrasoundAxisType && x && y) {
    for (CGGateObj* gate : m_gates) {
      if (!gate) continue;
      gate->SetXAxis(x, false);
      gate->SetYAxis(y, false);
      // The gate runs along the ultrasound axis: vertical when that axis was set on Y, horizontal
      // when it was set on X. The two axis calls pass false, and only this last one passes on the
      // caller's update flag.
      gate->SetOrientation(index == eYAxis ? ePlotcore_Vertical : ePlotcore_Horizontal, update);
    }
    if (bar) {
      status = bar->SetGate(m_gates[0], m_gates[1], m_gates[2]);
      if (!PlotcoreFailed(status)) status = bar->ShowAllGates(true);
      if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    }
  }
  // Comes after ShowAllGates(true), so that the corrected state of each gate has the last word on
  // what the bars show.
  status = RefreshGates();
  if (PlotcoreFailed(status)) return status;
  status = UpdateSkipPointersFromAxis();
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  CAxis* shown = index == eYAxis ? y : x;
  if (shown) UpdateSkipsPos(shown->GetRegisteredID());
  return base;
}

// The base updates the ruler first, so gates and skip lines are placed against a bar that already
// has its new state. The base status goes along because it decides whether they need placing at
// all.
PLOTCORE_STATUS CGScanUT::UpdateXRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScan::UpdateXRulerZoombar(changes, entry);
  return AfterRulerZoombarUpdate(eXAxis, changes, entry, base);
}

PLOTCORE_STATUS CGScanUT::UpdateYRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScan::UpdateYRulerZoombar(changes, entry);
  return AfterRulerZoombarUpdate(eYAxis, changes, entry, base);
}

PLOTCORE_STATUS CGScanUT::AfterRulerZoombarUpdate(eGraphicalAxisIndex index, uint32_t changes, long entry,
                                                  PLOTCORE_STATUS base) {
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // Added bars beside the first carry no gates and no skip lines.
  if (entry != 0) return kPlotcoreDone;
  // Bit 0 places both gates and skip lines again, whatever the masks say. With changes = 0x80 the
  // gates are updated, since 0x80 & 0x8E is not zero, but the skip lines stay, since 0x80 & 0x0E
  // is zero. With changes = 0x10 neither moves, and only the skip colours are read again.
  if ((changes & 1) || (changes & kGateLayoutChanges)) {
    for (CGGateObj* gate : m_gates) {
      if (gate) gate->Update();
    }
  }
  CAxis* axis = GetAxis(index, 0);
  if (!axis) return base;
  if ((changes & 1) || (changes & kSkipLayoutChanges)) UpdateSkipsPos(axis->GetRegisteredID());
  UpdateSkipsColor(axis->GetRegisteredID());
  return base;
}

// The base call comes first, because the overlays are given m_dataRect as it stands afterwards.
PLOTCORE_STATUS CGScanUT::RecalcObjPos() {
  const PLOTCORE_STATUS base = CGScan::RecalcObjPos();
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  for (CGGateObj* gate : m_gates) {
    if (gate) gate->SetContRect(m_dataRect, true);
  }
  for (SSkipEntry& entry : m_skips) {
    if (entry.skip) entry.skip->SetContRect(m_dataRect, true);
  }
  return base;
}

// Here the base runs last, after the gates, skip lines and grid, and its status alone is returned.
PLOTCORE_STATUS CGScanUT::UpdateToolsPos() {
  for (int gate = kGateCount - 1; gate >= 0; --gate) {
    if (m_gates[gate]) m_gates[gate]->Update();
  }
  for (SSkipEntry& entry : m_skips) {
    if (entry.skip) entry.skip->Update();
  }
  if (m_grid) m_grid->Update();
  return CGScan::UpdateToolsPos();
}

PLOTCORE_STATUS CGScanUT::UpdateObjectsGroupIndex() {
  const PLOTCORE_STATUS base = CGScan::UpdateObjectsGroupIndex();
  const PLOTCORE_STATUS gates = UpdateGatesGroupID();
  const PLOTCORE_STATUS result = base == kPlotcoreDone || gates == kPlotcoreDone ? kPlotcoreDone : kPlotcoreUnchanged;
  // Skip lines come after the group change because both their offset and their colours are read
  // from the ruler, and an axis may start elsewhere in another group.
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    CAxis* axis = GetAxis(index, 0);
    if (!axis) continue;
    UpdateSkipsPos(axis->GetRegisteredID());
    UpdateSkipsColor(axis->GetRegisteredID());
  }
  return result;
}

// Gives the gates the current group separately for X and Y, and only where that axis has such a
// group. With m_currentGroup = 2, three groups on X and one on Y, the X group becomes 2, the Y
// group keeps its earlier value and the result is kPlotcoreDone. The gates are updated once at the
// end, after both sides are set.
PLOTCORE_STATUS CGScanUT::UpdateGatesGroupID() {
  bool set = false;
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  if (x && m_currentGroup < x->GetGroupQty()) {
    for (CGGateObj* gate : m_gates) {
      if (gate) gate->SetXCurrentGroup(m_currentGroup, false);
    }
    set = true;
  }
  if (y && m_currentGroup < y->GetGroupQty()) {
    for (CGGateObj* gate : m_gates) {
      if (gate) gate->SetYCurrentGroup(m_currentGroup, false);
    }
    set = true;
  }
  for (CGGateObj* gate : m_gates) {
    if (gate) gate->Update();
  }
  return set ? kPlotcoreDone : kPlotcoreUnchanged;
}

uint32_t CGScanUT::IsDataCursorNeeded(eGraphicalAxisIndex axis) {
  const uint32_t base = CGScan::IsDataCursorNeeded(axis);
  // An answer from the base other than 0xFFFFFFFF stands. Only that value lets the axis ID decide,
  // and only for X and Y.
  if (base != 0xFFFFFFFF || (axis != eXAxis && axis != eYAxis)) return base;
  return FollowsDataCursor(GetAxis(axis, 0)) ? kDataCursorPosition : base;
}

PLOTCORE_STATUS CGScanUT::UpdateZoomOnObjectIndex(eGraphicalAxisIndex axis) {
  // The data cursor takes precedence over the base here, the reverse of the order in
  // IsDataCursorNeeded. Both use the same position, so the zoom centres on the cursor that is
  // followed.
  if ((axis == eXAxis || axis == eYAxis) && FollowsDataCursor(GetAxis(axis, 0))) {
    m_zoomCentre[axis] = kDataCursorPosition;
    return kPlotcoreDone;
  }
  return CGScan::UpdateZoomOnObjectIndex(axis);
}

// --- Skip lines -----------------------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::AxisIDToSkipArrayIndex(uint32_t axisId, uint32_t& index) const {
  // The value 2 lies outside the slots only while GetSkipIndexsQuantity returns 2. A class that
  // raises the quantity has to override this method as well, or all other axes would land on slot
  // 2.
  index = axisId == axes::kUltrasoundAxis ? 0 : axisId == axes::kSecondUltrasoundAxis ? 1 : 2;
  return kPlotcoreDone;
}

// Makes or rebinds the indicator of each slot whose axis is shown and deletes the others. With the
// ultrasound axis on X and the scan axis on Y, xIndex is 0 and yIndex is 2: slot 0 is set up on
// the X bar and slot 1 is emptied. The shown flag of an emptied slot is kept, so the user's
// request returns with the axis.
PLOTCORE_STATUS CGScanUT::UpdateSkipPointersFromAxis() {
  const uint32_t quantity = GetSkipIndexsQuantity();
  if (m_skips.size() < quantity) m_skips.resize(quantity);
  CAxis* x = GetAxis(eXAxis, 0);
  CAxis* y = GetAxis(eYAxis, 0);
  // Starting at the quantity makes a missing axis match no slot in the loop below.
  uint32_t xIndex = quantity;
  uint32_t yIndex = quantity;
  if (x) AxisIDToSkipArrayIndex(x->GetRegisteredID(), xIndex);
  if (y) AxisIDToSkipArrayIndex(y->GetRegisteredID(), yIndex);
  for (uint32_t index = 0; index < quantity; ++index) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    if (index == xIndex) {
      status = CreateAndInitSkipPointer(GetRulerZoombar(eXAxis, 0), index);
    } else if (index == yIndex) {
      status = CreateAndInitSkipPointer(GetRulerZoombar(eYAxis, 0), index);
    } else if (m_skips[index].skip) {
      SetZOrderedObjectIndex(m_skips[index].skip, -1);
      delete m_skips[index].skip;
      m_skips[index].skip = nullptr;
    }
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::CreateAndInitSkipPointer(CGRuler* ruler, uint32_t index) {
  if (!ruler || index >= GetSkipIndexsQuantity() || index >= m_skips.size()) {
    return ScanFail(__LINE__, kPlotcoreBadArgument);
  }
  try {
    SSkipEntry& entry = m_skips[index];
    // An existing indicator is reused and set up again, which is how it moves to another ruler
    // when its axis changes sides.
    if (!entry.skip) {
      entry.skip = new (std::nothrow) CGSkipIndicator(m_drawingInterface);
      if (!entry.skip) return ScanFail(__LINE__, kPlotcoreMissingObject);
    }
    CGSkipIndicator& skip = *entry.skip;
    skip.SetParentWnd(this);
    skip.SetID(index);
    skip.SetRuler(ruler, false);
    skip.SetPenStyle(CCompatiblePen::eDashed);
    skip.SetTransparentColor(GetColor());
    skip.SetColor(kSkipLineColor);
    skip.SetShadowColor(kSkipShadowColor);
    skip.SetTextColor(ruler->GetTextColorFromAxisType(true));
    skip.SetTextBackgroundColor(ruler->GetBkgndColorFromAxisType(true));
    skip.SetOnBkgnd(true);
    // Applies a request that ShowSkip may have recorded while the axis was not on display.
    skip.ShowObj(entry.shown);
    skip.SetContRect(m_dataRect, false);
    SetZOrderedObjectIndex(&skip, 0);
    PLOTCORE_STATUS status = ApplySkipSpecificInitialisation(ruler, index);
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    status = UpdateSkipIndicatorSpacing(index);
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    // Ruler, style, names and spacing are all in place by now, so the lines are laid out with the
    // complete settings.
    status = skip.Update();
    if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
    WndInvalidate();
    return kPlotcoreDone;
  } catch (...) {
    return ScanFail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGScanUT::ApplySkipSpecificInitialisation(CGRuler* ruler, uint32_t index) {
  // Only slots 0 and 1 are ultrasound skips with names and constant spacing. Higher slots exist
  // only in a class that raises the quantity, and such a class sets them up itself.
  if (index > 1) return kPlotcoreUnchanged;
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!ruler || !skip) return ScanFail(__LINE__, kPlotcoreMissingObject);
  skip->SetMode(CGSkipIndicator::eConstantSpacing);
  skip->SetTextName(CGSkipIndicator::eText1, m_skipTopName, false);
  skip->SetTextName(CGSkipIndicator::eText0, m_skipBottomName, false);
  skip->SetTextStyle(CGSkipIndicator::eText0, CGSkipIndicator::eNameAndNumber);
  skip->SetTextStyle(CGSkipIndicator::eText1, CGSkipIndicator::eNameAndNumber);
  int32_t orientation = -1;
  // The status is not read; the value alone decides, and one that is neither horizontal nor
  // vertical ends below as a bad argument.
  ruler->GetOrientation(orientation);
  if (orientation == ePlotcore_Horizontal) {
    skip->SetTextPosition(CGSkipIndicator::eText1, CGSkipIndicator::eAboveRight);
    skip->SetTextPosition(CGSkipIndicator::eText0, CGSkipIndicator::eBelowRight);
  } else if (orientation == ePlotcore_Vertical) {
    skip->SetTextPosition(CGSkipIndicator::eText1, CGSkipIndicator::eBelowRight);
    skip->SetTextPosition(CGSkipIndicator::eText0, CGSkipIndicator::eBelowLeft);
  } else {
    return ScanFail(__LINE__, kPlotcoreBadArgument);
  }
  skip->SetQuantityOfLineLimits(kSkipLineMinimum, kSkipLineMaximum);
  skip->ShowText(CGSkipIndicator::eText0, true);
  skip->ShowText(CGSkipIndicator::eText1, true);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::UpdateSkipIndicatorSpacing(uint32_t index) {
  if (index >= GetSkipIndexsQuantity()) return ScanFail(__LINE__, kPlotcoreBadArgument);
  CGSkipIndicator* skip = GetSkipIndicator(index);
  // An empty slot is normal while its axis is not shown, so it counts as unchanged and not as a
  // failure. SetSpecimenLength relies on this when it goes through both slots.
  if (index > 1 || !skip) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = skip->SetSpacing(m_specimenLength, true);
  return PlotcoreFailed(status) ? ScanFail(__LINE__, status) : status;
}

PLOTCORE_STATUS CGScanUT::UpdateSkipsPos(uint32_t axisId) {
  uint32_t index = 0;
  AxisIDToSkipArrayIndex(axisId, index);
  if (index >= GetSkipIndexsQuantity()) return kPlotcoreUnchanged;
  eGraphicalAxisIndex shown = eNoAxis;
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!IsScanAxis(axisId, shown) || !skip) return kPlotcoreDone;
  CGRuler* ruler = skip->GetRuler();
  if (index <= 1 && ruler && ruler->GetAxis()) {
    // Skip lines count from the origin of the ultrasound axis.
    double start = 0;
    ruler->GetAxis()->GetAxisStart(start, ruler->GetCurrentGroup());
    // An axis that starts at 2.5 gives an offset of -2.5, which keeps the lines tied to the axis
    // origin and not to the edge of the ruler. The update waits for the call below.
    skip->SetStartOffset(-start, false);
  }
  const PLOTCORE_STATUS status = skip->Update();
  return PlotcoreFailed(status) ? ScanFail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::UpdateSkipsColor(uint32_t axisId) {
  uint32_t index = 0;
  AxisIDToSkipArrayIndex(axisId, index);
  if (index >= GetSkipIndexsQuantity()) return kPlotcoreUnchanged;
  eGraphicalAxisIndex shown = eNoAxis;
  CGSkipIndicator* skip = GetSkipIndicator(index);
  if (!IsScanAxis(axisId, shown) || !skip) return kPlotcoreDone;
  CGRuler* ruler = skip->GetRuler();
  // The ruler is the only source of the colours, so a missing one is an error here, while
  // UpdateSkipsPos merely leaves the offset as it was.
  if (!ruler) return ScanFail(__LINE__, kPlotcoreMissingObject);
  skip->SetTextColor(ruler->GetTextColor());
  skip->SetTextBackgroundColor(ruler->GetBkColor());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::ShowSkip(uint32_t axisId, bool show) {
  uint32_t index = 0;
  AxisIDToSkipArrayIndex(axisId, index);
  if (index >= GetSkipIndexsQuantity() || index >= m_skips.size()) return kPlotcoreUnchanged;
  // Recorded before the test for a shown axis, so the request is kept even when the call returns
  // kPlotcoreUnchanged. CreateAndInitSkipPointer applies it once the axis appears.
  m_skips[index].shown = show;
  eGraphicalAxisIndex shown = eNoAxis;
  if (!IsScanAxis(axisId, shown)) return kPlotcoreUnchanged;
  CGSkipIndicator* skip = m_skips[index].skip;
  if (!skip) return kPlotcoreDone;
  skip->ShowObj(show);
  const PLOTCORE_STATUS status = UpdateSkipIndicatorSpacing(index);
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

// Reports the state of the indicator and not the stored request: a skip line asked for on an axis
// that is not shown counts as not visible. The output is cleared first, so it is defined on the
// error path too.
PLOTCORE_STATUS CGScanUT::IsSkipVisible(uint32_t axisId, bool& visible) const {
  visible = false;
  uint32_t index = 0;
  const PLOTCORE_STATUS status = AxisIDToSkipArrayIndex(axisId, index);
  if (PlotcoreFailed(status)) return ScanFail(__LINE__, status);
  const CGSkipIndicator* skip = GetSkipIndicator(index);
  if (index < GetSkipIndexsQuantity() && skip) visible = skip->IsVisible();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetSpecimenLength(double length) {
  if (std::fabs(length - m_specimenLength) < kPlotcoreTolerance) return kPlotcoreUnchanged;
  m_specimenLength = length;
  PLOTCORE_STATUS result = kPlotcoreDone;
  // Both slots are tried even if the first one fails, and the first failure is what the caller
  // gets. If slot 0 fails and slot 1 succeeds, slot 1 has the new spacing and the status is that
  // of slot 0.
  for (uint32_t index = 0; index < 2 && index < GetSkipIndexsQuantity(); ++index) {
    const PLOTCORE_STATUS status = UpdateSkipIndicatorSpacing(index);
    if (PlotcoreFailed(status) && !PlotcoreFailed(result)) result = status;
  }
  return result;
}

PLOTCORE_STATUS CGScanUT::SetSkipTopName(const std::u16string& name) {
  // Only stored here. The indicator receives the name when ApplySkipSpecificInitialisation next
  // runs, for example through SetAxis.
  m_skipTopName = name;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGScanUT::SetSkipBottomName(const std::u16string& name) {
  m_skipBottomName = name;
  return kPlotcoreDone;
}

// --- Software image -------------------------------------------------------------------------

PLOTCORE_STATUS CGScanUT::OutputImage(uint16_t* buffer) {
  if (!m_active || !buffer) return kPlotcoreUnchanged;
  const int width = m_dataWidth > 0 ? m_dataWidth : 0;
  const int height = m_dataHeight > 0 ? m_dataHeight : 0;
  if (m_overlay.left % 2 == 0) {
    // The overlay reads pixel pairs in reverse byte order when it starts on an even column; an
    // odd row's last pixel has no partner and stays as it is.
    for (int y = 0; y < height; ++y) {
      uint16_t* row = buffer + static_cast<size_t>(y) * static_cast<size_t>(width);
      for (int x = 0; x + 1 < width; x += 2) {
        const uint16_t first = row[x];
        // The pixels 0x1234 and 0xABCD become 0xCDAB and 0x3412, so the four bytes of the pair end
        // up fully reversed. In a row of five pixels, 0 to 3 are swapped and pixel 4 is left. The
        // swap changes the caller's buffer, so the buffer must be filled afresh before each call;
        // a second swap would undo the first.
        row[x] = static_cast<uint16_t>((row[x + 1] >> 8) | (row[x + 1] << 8));
        row[x + 1] = static_cast<uint16_t>((first >> 8) | (first << 8));
      }
    }
  }
  if (!m_layout.BitBlt(buffer, 0, 0, static_cast<WORD>(width), static_cast<WORD>(height), FALSE)) {
    return ScanFail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  return kPlotcoreDone;
}
