/*
 * Turns ultrasound measurements into the colour indices of a C-scan and keeps its visible cell
 * ranges, cursors, zoom and title in step with the settings. Patch counts, contexts and axes lead
 * to a length per cell in UpdateResols, from which UpdateView derives the cells in view, while
 * ResizeLUTs sets the cell counts of the lookup tables; these steps wait until both the X and the
 * Y axis exist. A measurement comes from m_processor, passes through the delay and converter
 * tables of its context if it is a time, and is then scaled against the Z ruler. The first three
 * palette entries are special colours that the scale must not use. Setters that make the picture
 * out of date finish by clearing it.
 */
#include "Application/Plotcore/Sonoplot/GCScanUT.h"

#include <algorithm>
#include <cmath>

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/GTitle.h"
#include "Platform/Mfc/GdiObject.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GCScanUT");
// A resolution or colour divisor smaller than this in size is treated as zero and not divided by.
constexpr double kTolerance = 5e-10;
constexpr int32_t kDepthPaletteType = 10;
constexpr uint32_t kDataCursorKind = 5;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// A value brought into the range of a 32-bit integer before it is truncated to one.
int32_t ClampedTrunc(double value) {
  // Only NaN differs from itself. It has to be caught here, because std::clamp lets it through and
  // converting it to an integer is undefined.
  if (!(value == value)) return 0;
  // Clamping first keeps the cast defined: 1e12 becomes 2147483647. Truncation goes towards zero,
  // so 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int32_t>(std::trunc(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// The default case returns a string and not null, because FormatTitle builds a std::u16string
// straight from the result. The two functions below follow the same rule.
const char16_t* GateName(CCScanDataProcessorUltrasound::eGate gate) {
  switch (gate) {
    case CCScanDataProcessorUltrasound::eGateI:
      return u"I";
    case CCScanDataProcessorUltrasound::eGateA:
      return u"A";
    case CCScanDataProcessorUltrasound::eGateB:
      return u"B";
    default:
      return u"";
  }
}

const char16_t* MeasurementName(CCScanDataProcessorUltrasound::eMeasurementIndex measurement) {
  switch (measurement) {
    case CCScanDataProcessorUltrasound::ePeak:
      return u"^";
    case CCScanDataProcessorUltrasound::eEdge:
      return u"/";
    default:
      return u"";
  }
}

const char16_t* ValueName(CGCScanUT::ESourceValue value) {
  switch (value) {
    case CGCScanUT::eAmplitude:
      return u"%";
    case CGCScanUT::ePeakPosition:
      return u"^";
    case CGCScanUT::eEdgePosition:
      return u"/";
    default:
      return u"";
  }
}

}  // namespace

CGCScanUT::CGCScanUT(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
                     CCScanDataProcessorUltrasound* processor)
    : CGCScan(scanTypeId, x, y, z, resources), m_processor(processor) {}

// ---- Orientation, resolutions, tables ------------------------------------------------------

uint32_t CGCScanUT::AxisIdAt(eGraphicalAxisIndex index) const {
  const CAxis* axis = GetAxis(index, 0);
  return axis ? axis->GetRegisteredID() : 0;
}

bool CGCScanUT::IsScanAxisAt(eGraphicalAxisIndex index) const { return AxisIdAt(index) == kScanAxisId; }

PLOTCORE_STATUS CGCScanUT::CreateDefaultZoombars() {
  const PLOTCORE_STATUS base = CGCScan::CreateDefaultZoombars();
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  // Index rows grow upwards.
  if (CGRuler* ruler = GetRuler(eYAxis, 0)) ruler->SetAscendant(false, false);
  return base;
}

// Derives the length of one cell along the scan and index axes, then the matching view, since the
// view is counted in cells. A patch count of zero skips its axis and keeps the earlier resolution.
PLOTCORE_STATUS CGCScanUT::UpdateResols() {
  CAxis* horizontal = GetAxis(eXAxis, 0);
  CAxis* vertical = GetAxis(eYAxis, 0);
  if (!horizontal || !vertical) return Fail(__LINE__, kPlotcoreMissingObject);
  const eGraphicalAxisIndex scanAt = IsScanAxisAt(eXAxis) ? eXAxis : IsScanAxisAt(eYAxis) ? eYAxis : eNoAxis;
  const eGraphicalAxisIndex indexAt = AxisIdAt(eXAxis) == kIndexAxisId   ? eXAxis
                                      : AxisIdAt(eYAxis) == kIndexAxisId ? eYAxis
                                                                         : eNoAxis;
  // The lambda can use the axis pointer untested because both axes were checked above. Without a
  // ruler it falls back to the current group.
  auto range = [this](eGraphicalAxisIndex at, double& value) {
    CGRuler* ruler = GetRuler(at, 0);
    return GetAxis(at, 0)->GetAxisRange(value, ruler ? ruler->GetCurrentGroup() : m_currentGroup);
  };
  if (m_patchX != 0 && scanAt != eNoAxis) {
    double length = 0;
    if (PlotcoreFailed(range(scanAt, length))) return Fail(__LINE__, kPlotcoreMissingObject);
    // A scan axis 200 units long with m_patchX of 400 gives 0.5 units a cell. The view must follow
    // this line, as it divides by the result.
    m_scanResolution = length / static_cast<double>(m_patchX);
    const PLOTCORE_STATUS status = scanAt == eXAxis ? UpdateHorizontalView() : UpdateVerticalView();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // The index axis needs contexts as well as patches. An angle axis matches neither id, so it gets
  // no resolution of its own here.
  if (m_patchY != 0 && m_contextQty != 0 && indexAt != eNoAxis) {
    double length = 0;
    if (PlotcoreFailed(range(indexAt, length))) return Fail(__LINE__, kPlotcoreMissingObject);
    m_indexResolution = length / static_cast<double>(m_patchY);
    const PLOTCORE_STATUS status = indexAt == eXAxis ? UpdateHorizontalView() : UpdateVerticalView();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// An X axis that does not carry the scan is measured with the index resolution, whatever its id
// is.
PLOTCORE_STATUS CGCScanUT::UpdateHorizontalView() {
  return UpdateView(eXAxis, IsScanAxisAt(eXAxis) ? m_scanResolution : m_indexResolution, m_view.left, m_view.right);
}

PLOTCORE_STATUS CGCScanUT::UpdateVerticalView() {
  // Bottom takes the low cell and top the high one, because rows grow upwards.
  return UpdateView(eYAxis, IsScanAxisAt(eXAxis) ? m_indexResolution : m_scanResolution, m_view.bottom, m_view.top);
}

// Converts the part of the axis shown by the ruler into a first and a last cell, counted from the
// start of the axis. With an axis start of 0, a ruler start of 10.3, a ruler range of 50 and a
// resolution of 0.5, low is 20 (from 20.6) and high is 120 (from 120.5).
PLOTCORE_STATUS CGCScanUT::UpdateView(eGraphicalAxisIndex index, double resolution, int32_t& low, int32_t& high) {
  CGRuler* ruler = GetRuler(index, 0);
  CAxis* axis = GetAxis(index, 0);
  if (!ruler || !axis) return Fail(__LINE__, kPlotcoreMissingObject);
  if (std::fabs(resolution) < kTolerance) return Fail(__LINE__, kPlotcoreNotApplicable);
  const uint8_t group = ruler->GetCurrentGroup();
  double rulerStart = 0, rulerRange = 0, axisStart = 0;
  if (PlotcoreFailed(axis->GetRulerStart(rulerStart, group)) || PlotcoreFailed(axis->GetRulerRange(rulerRange, group)) ||
      PlotcoreFailed(axis->GetAxisStart(axisStart, group))) {
    return Fail(__LINE__, kPlotcoreMissingObject);
  }
  low = ClampedTrunc((rulerStart - axisStart) / resolution);
  // Starting from the truncated low, not the exact start, keeps the width steady while the ruler
  // scrolls. The added 0.5 rounds it: a width of 100.6 cells from low 20 gives 121.1, so 121.
  high = ClampedTrunc(low + rulerRange / resolution + 0.5);
  return kPlotcoreDone;
}

// Sets the number of cells on both sides and rebuilds a table right after its count changes. The
// scan side has one cell per m_patchX step; the other side depends on the contexts and on what its
// axis measures.
PLOTCORE_STATUS CGCScanUT::ResizeLUTs() {
  if (m_patchX != 0) {
    if (IsScanAxisAt(eXAxis)) {
      m_xParameters.cellCount = static_cast<uint32_t>(m_patchX);
      UpdateXLUT();
    } else if (IsScanAxisAt(eYAxis)) {
      m_yParameters.cellCount = static_cast<uint32_t>(m_patchX);
      UpdateYLUT();
    }
  }
  if (m_contextQty != 0) {
    const uint32_t vertical = AxisIdAt(eYAxis);
    const uint32_t horizontal = AxisIdAt(eXAxis);
    // The vertical axis is tried first, and the horizontal one only if the vertical carries
    // neither index nor angles.
    if (vertical == kIndexAxisId) {
      if (m_patchY != 0) {
        // On an index axis each of the m_patchY positions holds a row for every context: 10
        // positions with 16 contexts make 160 cells. On an angle axis the same 16 contexts make 16
        // cells.
        m_yParameters.cellCount = static_cast<uint32_t>(m_patchY) * m_contextQty;
        UpdateYLUT();
      }
    } else if (vertical == kAngleAxisId || vertical == kVpaAxisId) {
      m_yParameters.cellCount = m_contextQty;
      UpdateYLUT();
    } else if (horizontal == kIndexAxisId) {
      if (m_patchY != 0) {
        m_xParameters.cellCount = static_cast<uint32_t>(m_patchY) * m_contextQty;
        UpdateXLUT();
      }
    } else if (horizontal == kAngleAxisId || horizontal == kVpaAxisId) {
      m_xParameters.cellCount = m_contextQty;
      UpdateXLUT();
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::UpdateRulerZoombarsGroupID() {
  const PLOTCORE_STATUS base = CGCScan::UpdateRulerZoombarsGroupID();
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  // UpdateView reads start and range for the ruler's current group, so a group change puts both
  // views out of date. A side without an axis or ruler is passed over here, since UpdateView would
  // report it as an error.
  if (GetAxis(eXAxis, 0) && GetRuler(eXAxis, 0)) {
    UpdateHorizontalView();
    UpdateXLUT();
  }
  if (GetAxis(eYAxis, 0) && GetRuler(eYAxis, 0)) {
    UpdateVerticalView();
    UpdateYLUT();
  }
  return base;
}

PLOTCORE_STATUS CGCScanUT::UpdateXRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGCScan::UpdateXRulerZoombar(changes, entry);
  // The view follows the first ruler of the side alone, so changes to further entries stop here.
  if (PlotcoreFailed(base) || base == kPlotcoreUnchanged || entry != 0) return base;
  const PLOTCORE_STATUS status = UpdateHorizontalView();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Comes after the view has been recalculated for the new ruler position.
  UpdateContextIndicator();
  return base;
}

PLOTCORE_STATUS CGCScanUT::UpdateYRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGCScan::UpdateYRulerZoombar(changes, entry);
  if (PlotcoreFailed(base) || base == kPlotcoreUnchanged || entry != 0) return base;
  const PLOTCORE_STATUS status = UpdateVerticalView();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  UpdateContextIndicator();
  return base;
}

PLOTCORE_STATUS CGCScanUT::UpdateZRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGCScan::UpdateZRulerZoombar(changes, entry);
  if (PlotcoreFailed(base)) return base;
  // For an axis of the depth palette type, the depth limits mirror the Z ruler, so zooming that
  // ruler also moves the limits of the non-compressed colours. Other Z axes leave the limits
  // alone.
  if (entry == 0 && IsDepthPaletteAxis()) {
    m_depthStart = m_zRulerStart;
    m_depthRange = m_zRulerRange;
  }
  return base;
}

bool CGCScanUT::IsDepthPaletteAxis() const {
  CAxis* axis = GetAxis(eZAxis, 0);
  if (!axis) return false;
  CAxis::eAxisType type{};
  CGRuler* ruler = GetRuler(eZAxis, 0);
  // The type is asked for the group that the ruler shows, and an axis that cannot give it counts
  // as not being a depth palette.
  if (PlotcoreFailed(axis->GetAxisType(type, ruler ? ruler->GetCurrentGroup() : m_currentGroup))) return false;
  return type == kDepthPaletteType;
}

// Asks the parent window to zoom the Z axis to the depth limits. Nothing is sent while the scan is
// inactive or when Z is not a depth palette.
void CGCScanUT::RequestDepthZoom() {
  if (!m_active || !IsDepthPaletteAxis()) return;
  SScanZoomInfo& info = m_depthZoom;
  if (PlotcoreFailed(SetZoomStruct(&info, eZAxis, m_depthStart, m_depthRange))) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  if (m_parent && m_parent->m_hWnd) {
    // SendMessage returns only after the window has handled the request, and the structure it
    // points to is a member, so the pointer stays valid throughout.
    m_parent->SendMessage(plotcore_msg::kZoomRequest, reinterpret_cast<WPARAM>(&info), 0);
  }
}

PLOTCORE_STATUS CGCScanUT::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS base = CGCScan::SetAxis(index, axis, entry, update);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  // Z has no part in the cell layout; a new Z axis only has to be given the depth limits.
  if (index == eZAxis) {
    RequestDepthZoom();
    return base;
  }
  if (index != eXAxis && index != eYAxis) return base;
  // Resolutions and views wait until both axes are there.
  if (!GetAxis(eXAxis, 0) || !GetAxis(eYAxis, 0)) return base;
  // The order matters: resolutions first, then the tables, then the picture is cleared, and last
  // the context indicator and the cursors, which depend on what the axes are.
  PLOTCORE_STATUS status = UpdateResols();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = ResizeLUTs();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Setting the same axis again refreshes resolutions and tables but keeps the picture.
  if (base != kPlotcoreUnchanged) Clear();
  if (axis && axis->GetRegisteredID() == kIndexAxisId) {
    status = UpdateContextIndicatorPointer();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  status = UpdateCursorsVisibleState();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return base;
}

// ---- Contexts and settings --------------------------------------------------------------------

PLOTCORE_STATUS CGCScanUT::SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) {
  try {
    // The index table is thrown away only when it is too small. Going from 16 contexts to 8 keeps
    // the 16 entries and their values; going to 32 drops them and builds 32 blank ones below.
    if (count > m_contextIndexes.size()) {
      m_contextIndexes.clear();
      m_contextTable = false;
    }
    const PLOTCORE_STATUS base = CGCScan::SetContextNamesAndQuantity(names, count);
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (!m_contextTable) {
      // With no contexts there is nothing to build a table from. The base class has already taken
      // the new count by then.
      if (count == 0) return kPlotcoreNotApplicable;
      m_contextIndexes.assign(count, SContextIndexs{});
      m_contextTable = true;
    }
    // The number of contexts enters the cell counts, so both are worked out again, provided the
    // axes are already there.
    if (GetAxis(eXAxis, 0) && GetAxis(eYAxis, 0)) {
      PLOTCORE_STATUS status = UpdateResols();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = ResizeLUTs();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    if (base != kPlotcoreUnchanged) Clear();
    if (base == kPlotcoreDone) FormatTitle();
    return base;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Numbers the contexts upwards from `first`: with {5, 20} the third context becomes {7, 22}. The
// table must have been built by SetContextNamesAndQuantity beforehand, and sums are cut to 16
// bits.
PLOTCORE_STATUS CGCScanUT::SetGroupFirstContext(SContextIndexs first) {
  if (!m_contextTable) return kPlotcoreMissingObject;
  for (size_t i = 0; i < m_contextIndexes.size(); ++i) {
    m_contextIndexes[i].first = static_cast<uint16_t>(first.first + i);
    m_contextIndexes[i].second = static_cast<uint16_t>(first.second + i);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetInspectionTypeAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scan,
                                                           EGdiAxisPositioning index) {
  if (type >= kGdiInspectionTypeCount || type < 0) PlotcoreReport(kSource, __LINE__);
  if (scan >= 5 || scan < 0 || index >= 5 || index < 0) PlotcoreReport(kSource, __LINE__);
  // Leaving early when all three are the same keeps the picture from being cleared for nothing.
  if (type == m_inspectionType && scan == m_scanPositioning && index == m_indexPositioning) return kPlotcoreUnchanged;
  m_inspectionType = type;
  m_scanPositioning = scan;
  m_indexPositioning = index;
  // These calls read the values stored just above, so they cannot move ahead of the assignments.
  UpdateCursorsVisibleState();
  UpdateTrackingZoomMode();
  UpdateScanAxis();
  Clear();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetScanningMode(ePlotcore_UT_Scanning_Mode mode) {
  if (mode >= ePlotcore_UT_No_Scanning_Mode || mode < 0) return Fail(__LINE__, kPlotcoreBadArgument);
  if (mode == m_scanningMode) return kPlotcoreUnchanged;
  m_scanningMode = mode;
  UpdateCursorsVisibleState();
  // The indicator pointer is refreshed after the mode has been stored, and its failure does not
  // undo the new mode.
  const PLOTCORE_STATUS indicator = UpdateContextIndicatorPointer();
  if (PlotcoreFailed(indicator)) return Fail(__LINE__, indicator);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetInterfaceSkewAngle(uint32_t angle) {
  if (angle == m_skewAngle) return kPlotcoreUnchanged;
  m_skewAngle = angle;
  UpdateCursorsVisibleState();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetContextAngles(const double* angles, double zeroAngle) {
  // Only the pointer is taken, so the caller's array has to stay alive for as long as the angles
  // are used.
  m_contextAngles = angles;
  m_zeroAngle = zeroAngle;
  if (GetAxis(eXAxis, 0) && GetAxis(eYAxis, 0)) {
    const PLOTCORE_STATUS status = UpdateResols();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return ResizeLUTs();
}

PLOTCORE_STATUS CGCScanUT::SetDataRectified(bool rectified) {
  if (rectified == m_rectified) return kPlotcoreUnchanged;
  m_rectified = rectified;
  Clear();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetUltrasoundConverterFactorSecondToDisplayUnit(double factor) {
  m_converterFactor = factor;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetUpdateState(ePlotcore_Update_State state) {
  const PLOTCORE_STATUS base = CGCScan::SetUpdateState(state);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  bool* supported = GetZoomTypeSupportedArray();
  // Zooming centred on an object is offered during analysis alone.
  supported[eZoomCentredOnObject] = state == ePlotcore_Update_Analysis;
  // If that zoom is in use when analysis ends, start-end zoom replaces it, so the current type
  // remains a supported one.
  if (state != ePlotcore_Update_Analysis && GetCurrentZoomType() == eZoomCentredOnObject) SetCurrentZoomType(eZoomStartEnd);
  UpdateCursorsVisibleState();
  UpdateTrackingZoomMode();
  return kPlotcoreDone;
}

// Picks the tracking mode from which axes are driven by an encoder. In acquisition that is 3 for
// both, 1 for scan, 2 for index and 0 for neither; other update states below 2 give 0, and an
// out-of-range inspection type or update state gives 4.
void CGCScanUT::UpdateTrackingZoomMode() {
  if (m_inspectionType >= kGdiInspectionTypeCount || m_updateState >= 2) {
    m_trackingMode = 4;
    return;
  }
  // If the scan axis is not on X it is taken to be on Y, and the index bar is then the one on the
  // other side.
  const bool scanHorizontal = IsScanAxisAt(eXAxis);
  CGRulerZoombar* scanBar = GetRulerZoombar(scanHorizontal ? eXAxis : eYAxis, 0);
  CGRulerZoombar* indexBar = GetRulerZoombar(scanHorizontal ? eYAxis : eXAxis, 0);
  auto encoded = [](EGdiAxisPositioning p) { return p == eGdiPositioningEncoder1 || p == eGdiPositioningEncoder2; };
  const bool scanEncoded = encoded(m_scanPositioning);
  const bool indexEncoded = encoded(m_indexPositioning);
  if (m_updateState == ePlotcore_Update_Acquisition) {
    if (scanEncoded && indexEncoded) {
      // With both axes encoded the bars keep their present quick mode.
      m_trackingMode = 3;
      return;
    }
    m_trackingMode = scanEncoded ? 1 : indexEncoded ? 2 : 0;
    // With scan on encoder 1 and index on time, the mode is 1, the scan bar goes into quick mode
    // and the index bar leaves it.
    if (scanBar) scanBar->SetQuickModeState(scanEncoded, true);
    if (indexBar) indexBar->SetQuickModeState(indexEncoded, true);
    return;
  }
  m_trackingMode = 0;
  if (scanBar) scanBar->SetQuickModeState(false, true);
  if (indexBar) indexBar->SetQuickModeState(false, true);
}

// An answer from the base class wins; 0xFFFFFFFF stands for no data cursor. On X the kVpaAxisId
// axis does not ask for one, on Y it does.
uint32_t CGCScanUT::IsDataCursorNeeded(eGraphicalAxisIndex axis) {
  const uint32_t base = CGCScan::IsDataCursorNeeded(axis);
  if (base != 0xFFFFFFFF) return base;
  const uint32_t id = AxisIdAt(axis);
  if (axis == eXAxis && (id == kAngleAxisId || id == kIndexAxisId || id == kScanAxisId)) return kDataCursorKind;
  if (axis == eYAxis && (id == kAngleAxisId || id == kVpaAxisId || id == kIndexAxisId || id == kScanAxisId)) {
    return kDataCursorKind;
  }
  return 0xFFFFFFFF;
}

// Makes the data cursor the centre of the zoom on the axes listed, and leaves other axes and ids
// to the base class.
PLOTCORE_STATUS CGCScanUT::UpdateZoomOnObjectIndex(eGraphicalAxisIndex axis) {
  const uint32_t id = AxisIdAt(axis);
  if ((axis == eXAxis || axis == eYAxis) &&
      (id == kAngleAxisId || id == kVpaAxisId || id == kIndexAxisId || id == kScanAxisId)) {
    return SetZoomCenterObjectIndex(axis, kDataCursorKind);
  }
  return CGCScan::UpdateZoomOnObjectIndex(axis);
}

// Decides whether the scan and index cursors show, then applies that to cursor 4 on X and cursor 5
// on Y according to which axis sits there. Outside acquisition neither is held back, and a side
// with another axis id is not touched.
PLOTCORE_STATUS CGCScanUT::UpdateCursorsVisibleState() {
  bool scanShown = true, indexShown = true;
  if (m_updateState == ePlotcore_Update_Acquisition) {
    // An axis that advances with time has its cursor hidden during acquisition.
    if (m_scanPositioning == eGdiPositioningTime) scanShown = false;
    if (m_indexPositioning == eGdiPositioningTime) indexShown = false;
    if (m_inspectionType == eGdiRasterScan && m_scanningMode == ePlotcore_UT_Linear_0Deg) {
      // In a raster scan with the linear 0 degree mode, one cursor at most is left: a skew of 900
      // hides the index cursor, 0 hides the scan cursor, and a value such as 450 hides both.
      if (m_skewAngle == 900 || m_skewAngle == 2700) {
        indexShown = false;
      } else if (m_skewAngle == 0 || m_skewAngle == 1800) {
        scanShown = false;
      } else {
        scanShown = indexShown = false;
      }
    }
  }
  auto apply = [&](eGraphicalAxisIndex axis, int cursor) {
    const uint32_t id = AxisIdAt(axis);
    if (id == kScanAxisId) ShowCursorByIndex(cursor, scanShown && m_referenceAndMeasureShown);
    if (id == kIndexAxisId) ShowCursorByIndex(cursor, indexShown && m_referenceAndMeasureShown);
  };
  apply(eXAxis, 4);
  apply(eYAxis, 5);
  return kPlotcoreDone;
}

bool CGCScanUT::ShowReferenceAndMeasureCursors(bool show) {
  if (!CGCScan::ShowReferenceAndMeasureCursors(show)) return false;
  // The two data cursors have conditions of their own, so these are applied again once the base
  // class has accepted the change.
  UpdateCursorsVisibleState();
  return true;
}

PLOTCORE_STATUS CGCScanUT::UpdateDataCursorPointers() {
  const PLOTCORE_STATUS base = CGCScan::UpdateDataCursorPointers();
  if (PlotcoreFailed(base) || base == kPlotcoreUnchanged) return base;
  const PLOTCORE_STATUS status = UpdateCursorsVisibleState();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : base;
}

PLOTCORE_STATUS CGCScanUT::UpdateScanAxis() {
  // Cursors come in pairs, 0 and 1 for X, 2 and 3 for Y, so `first` and the one after it are the
  // pair of the scan axis. Without a scan axis nothing is updated.
  int first = -1;
  if (IsScanAxisAt(eXAxis)) first = 0;
  if (IsScanAxisAt(eYAxis)) first = 2;
  if (first < 0) return kPlotcoreUnchanged;
  UpdateCursor(first, 0);
  UpdateCursor(first + 1, 0);
  return kPlotcoreDone;
}

// The result is a yes or no, 1 or 0, and not a plain status. `id` is written only with a 1, so a
// caller must test the result before reading it.
PLOTCORE_STATUS CGCScanUT::IsAngleVisible(uint32_t* id) {
  if (!id) return Fail(__LINE__, kPlotcoreBadArgument);
  const uint32_t vertical = AxisIdAt(eYAxis);
  if (vertical == kAngleAxisId || vertical == kVpaAxisId) {
    *id = vertical;
    return 1;
  }
  return 0;
}

// ---- Source, depth settings and colours ----------------------------------------------------

PLOTCORE_STATUS CGCScanUT::SetSource(eGate gate, ESourceValue value) {
  m_source.gate = gate;
  m_source.value = value;
  if (value == eAmplitude) m_source.measurement = CCScanDataProcessorUltrasound::eNoMeasurement;
  if (value == ePeakPosition) m_source.measurement = CCScanDataProcessorUltrasound::ePeak;
  if (value == eEdgePosition) m_source.measurement = CCScanDataProcessorUltrasound::eEdge;
  // Having no second gate is what marks a single-gate source; the colour and title methods choose
  // their branch by it. Leaving an old gate here would keep thickness on display.
  m_source.secondGate = CCScanDataProcessorUltrasound::eNoGate;
  m_source.secondMeasurement = CCScanDataProcessorUltrasound::eNoMeasurement;
  Clear();
  FormatTitle();
  return kPlotcoreDone;
}

// Describes a distance between two gates. The value is set from the first measurement so that it
// no longer says amplitude, which GetCScanDataColorIndex would test before looking at the gates.
PLOTCORE_STATUS CGCScanUT::SetThicknessSource(eGate gate, eMeasurementIndex measurement, eGate secondGate,
                                              eMeasurementIndex secondMeasurement) {
  m_source.gate = gate;
  m_source.measurement = measurement;
  m_source.secondGate = secondGate;
  m_source.secondMeasurement = secondMeasurement;
  if (measurement == CCScanDataProcessorUltrasound::ePeak) m_source.value = ePeakPosition;
  if (measurement == CCScanDataProcessorUltrasound::eEdge) m_source.value = eEdgePosition;
  Clear();
  FormatTitle();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::GetSource(eGate& gate, ESourceValue& value) const {
  // Two gates cannot be told through one gate argument, so such a source is reported as no gate
  // with the value eThickness.
  if (m_source.secondGate == CCScanDataProcessorUltrasound::eNoGate) {
    gate = m_source.gate;
    value = m_source.value;
  } else {
    gate = CCScanDataProcessorUltrasound::eNoGate;
    value = eThickness;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetDepthMode(ePlotcore_CScanUT_Depth_Mode mode) {
  if (mode < 0 || mode >= 2) return kPlotcoreBadArgument;
  m_depthMode = mode;
  // The request passes on the stored limits, so a change of mode also brings the Z zoom back to
  // them.
  RequestDepthZoom();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetDepthMinMax(double start, double range) {
  // Written as a negated test so that NaN is refused along with zero and negative ranges. The
  // earlier limits then stay.
  if (!(range > 0)) return kPlotcoreBadArgument;
  m_depthStart = start;
  m_depthRange = range;
  RequestDepthZoom();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetEchoQty(uint16_t quantity) {
  m_echoQty = quantity;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetSpecialColor(int entry, COLORREF color) {
  // Drops the top byte of the COLORREF. The 24-bit colour is kept beside the 16-bit one so that
  // UpdateLUT can put it back after loading a palette.
  m_specialColors[entry] = color & 0x00FFFFFF;
  m_colors[entry] = CColorUtil::Convert24BitTo16Bit(m_specialColors[entry]);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetNoDataColor(COLORREF color) { return SetSpecialColor(kNoDataIndex, color); }
PLOTCORE_STATUS CGCScanUT::SetNoDetectionColor(COLORREF color) { return SetSpecialColor(kNoDetectionIndex, color); }
PLOTCORE_STATUS CGCScanUT::SetNoSynchroColor(COLORREF color) { return SetSpecialColor(kNoSynchroIndex, color); }

PLOTCORE_STATUS CGCScanUT::SetBeamAndWedgeDelays(uint8_t group, std::shared_ptr<const SContextTables> delays,
                                                 uint16_t count) {
  // The table is kept only if it is for the current group and has the current number of contexts.
  // Otherwise the held one is let go too, and position sources show as no data until a fitting
  // table arrives, so the context quantity has to be set first.
  if (group == m_currentGroup && delays && count == m_contextQty) {
    m_delays = std::move(delays);
  } else {
    m_delays.reset();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::SetSoundPathInSecondToDepthInDisplayUnitConverters(
    uint8_t group, std::shared_ptr<const SContextTables> converters, uint16_t count) {
  if (group == m_currentGroup && converters && count == m_contextQty) {
    m_converters = std::move(converters);
    // The count is a second limit beside the table's own size; with 0 the lookups below refuse all
    // contexts.
    m_converterCount = count;
  } else {
    m_converters.reset();
    m_converterCount = 0;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::UpdateLUT() {
  try {
    if (!m_palette) return kPlotcoreDone;
    std::vector<PALETTEENTRY> entries(256);
    const UINT read = m_palette->GetPaletteEntries(0, 256, entries.data());
    for (UINT i = 0; i < 256; ++i) {
      // A palette may have fewer than 256 entries. With 16, indices 16 to 255 get colour 0, and
      // the reference falls back to element 0, which always exists.
      const PALETTEENTRY& e = entries[i < read ? i : 0];
      m_colors[i] = i < read ? CColorUtil::Create16BPPColor(e.peRed, e.peGreen, e.peBlue) : uint16_t{0};
    }
    // Has to come last, because the loop above has just written palette colours over the first
    // three entries.
    for (int i = 0; i < 3; ++i) m_colors[i] = CColorUtil::Convert24BitTo16Bit(m_specialColors[i]);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// ---- Colour indices ---------------------------------------------------------------------------

PLOTCORE_STATUS CGCScanUT::ConvertValueToByte(double value, double divisor, uint8_t& index) const {
  // A shown range of zero has no scale: the lowest colour.
  if (std::fabs(divisor) < kTolerance) {
    index = kFirstScaleIndex;
    return kPlotcoreDone;
  }
  // With a ruler start of 0 and a divisor of 100, a value of 50 gives 127.5, which is cut to 127.
  const int32_t scaled = ClampedTrunc((value - m_zRulerStart) * 255.0 / divisor);
  // Keeps the low byte. For amplitudes the caller has already cut off what lies outside the ruler,
  // so the number is within 0 to 255 and the mask changes nothing.
  index = static_cast<uint8_t>(scaled & 0xFF);
  // Lifts the lowest results to the start of the scale, so a small value is not painted in a
  // special colour.
  if (index < kFirstScaleIndex) index = kFirstScaleIndex;
  return kPlotcoreDone;
}

// Values at or beyond either end of the ruler take the end colours. With a start of 20 and a range
// of 60, 20 gives the first scale colour, 80 gives 255 and 50 gives 127.
PLOTCORE_STATUS CGCScanUT::ConvertAmplitudeValueToColorIndex(double percent, uint8_t& index) const {
  if (percent <= m_zRulerStart) {
    index = kFirstScaleIndex;
  } else if (percent >= m_zRulerStart + m_zRulerRange) {
    index = 255;
  } else {
    ConvertValueToByte(percent, m_zRulerRange, index);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::ConvertDepthInDisplayUnitToColorIndex(double value, double low, double range,
                                                                 double divisor, uint8_t& index) const {
  // `low` and `range` decide what is cut off, while `divisor` sets how fast the colours change;
  // the two need not agree. A value exactly on a limit is still scaled.
  if (value < low) {
    index = kFirstScaleIndex;
  } else if (value > low + range) {
    index = 255;
  } else {
    ConvertValueToByte(value, divisor, index);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::ConvertCompressedDepthInDisplayUnitToColorIndex(double depth, uint16_t echoes,
                                                                           uint8_t& index) const {
  // Shares a path of several echoes out to one: a depth of 60 over 3 echoes counts as 20. A
  // quantity of 0 or 1 leaves the depth alone, which also rules out a division by zero.
  if (echoes > 1) depth /= echoes;
  return ConvertDepthInDisplayUnitToColorIndex(depth, m_zRulerStart, m_zRulerRange, m_zRulerRange, index);
}

PLOTCORE_STATUS CGCScanUT::ConvertNonCompressedDepthInDisplayUnitToColorIndex(double depth, uint16_t echoes,
                                                                              uint8_t& index) const {
  if (echoes > 1) depth /= echoes;
  // Dividing by the whole axis range keeps the colour step the same when the shown range narrows.
  // On an axis of 100 showing 0 to 50, a depth of 25 gives 63 here, whereas the compressed form
  // spreads the colours over those 50 and gives 127.
  return ConvertDepthInDisplayUnitToColorIndex(depth, m_depthStart, m_depthRange, m_zAxisRange, index);
}

PLOTCORE_STATUS CGCScanUT::ConvertDepthInDisplayUnitToColorIndex(double depth, uint16_t echoes,
                                                                 uint8_t& index) const {
  return m_depthMode == ePlotcore_CScanUT_Compressed
             ? ConvertCompressedDepthInDisplayUnitToColorIndex(depth, echoes, index)
             : ConvertNonCompressedDepthInDisplayUnitToColorIndex(depth, echoes, index);
}

bool CGCScanUT::ContextValue(const std::shared_ptr<const SContextTables>& table, uint16_t context,
                             double& value) const {
  // Tables can be absent or shorter than the context asked for; `value` is then left untouched and
  // the caller gets false.
  if (!table || context >= table->values.size()) return false;
  value = table->values[context];
  return true;
}

bool CGCScanUT::ConvertSoundPathInNanoSecondToDepthInDisplayUnit(int32_t nanoseconds, uint16_t context,
                                                                 double& depth) const {
  double delay = 0, converter = 0;
  if (!ContextValue(m_delays, context, delay) || context >= m_converterCount ||
      !ContextValue(m_converters, context, converter)) {
    return false;
  }
  // The delay is in seconds and comes off before the conversion. 10000 ns with a delay of 0.000002
  // s and a converter of 3000000 gives 0.000008 times 3000000, a depth of 24.
  depth = (nanoseconds / 1e9 - delay) * converter;
  return true;
}

// A thickness is the difference between two times, so a delay common to both has already dropped
// out. Only the converter is needed, and this works without a delay table.
bool CGCScanUT::ConvertSoundPathThicknessInNanoSecondToDepthInDisplayUnit(int32_t nanoseconds, uint16_t context,
                                                                        double& depth) const {
  double converter = 0;
  if (context >= m_converterCount || !ContextValue(m_converters, context, converter)) return false;
  depth = nanoseconds / 1e9 * converter;
  return true;
}

uint8_t CGCScanUT::DepthIndex(ECScanDataState state, LONG nanoseconds, uint16_t context, bool thickness) {
  // A state other than a detection is itself used as the colour index, so the values of those
  // states must stay in line with the special colour entries.
  if (state != CCScanDataProcessorUltrasound::eDetection) return static_cast<uint8_t>(state);
  double depth = 0;
  const bool known = thickness ? ConvertSoundPathThicknessInNanoSecondToDepthInDisplayUnit(nanoseconds, context, depth)
                               : ConvertSoundPathInNanoSecondToDepthInDisplayUnit(nanoseconds, context, depth);
  // A context without a delay or converter has no depth and is shown as no data.
  if (!known) return kNoDataIndex;
  uint8_t index = kNoDataIndex;
  ConvertDepthInDisplayUnitToColorIndex(depth, m_echoQty, index);
  return index;
}

PLOTCORE_STATUS CGCScanUT::GetAmplitudeColorIndex(const HDATA& handle, eGate gate, uint8_t& index) {
  LONG amplitude = 0;
  m_processor->GetAmplitude(handle, gate, m_lastState, amplitude);
  if (m_lastState == CCScanDataProcessorUltrasound::eNoData) {
    index = kNoDataIndex;
    return kPlotcoreDone;
  }
  // Amplitudes arrive in hundredths of a percent, so 5000 becomes 50 before it is compared with
  // the ruler.
  return ConvertAmplitudeValueToColorIndex(amplitude * 0.01, index);
}

PLOTCORE_STATUS CGCScanUT::GetPositionColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                                 uint8_t& index) {
  LONG position = 0;
  m_processor->GetPosition(handle, source.gate, source.measurement, m_lastState, position);
  index = DepthIndex(m_lastState, position, context, false);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScanUT::GetThicknessColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                                  uint8_t& index) {
  LONG thickness = 0;
  m_processor->GetThickness(handle, source.gate, source.measurement, source.secondGate, source.secondMeasurement,
                            m_lastState, thickness);
  index = DepthIndex(m_lastState, thickness, context, true);
  return kPlotcoreDone;
}

// Remembers the colour of a raw amplitude so that the conversion runs once per value. The low 8
// bits of an entry hold the index and the rest the stamp: stamp 3 with index 127 is stored as 895.
// An entry counts only while its stamp matches, so one new stamp makes the older entries void; the
// index depends on the Z ruler, so a stamp has to stand for one ruler start and range.
uint8_t CGCScanUT::RawAmplitudeColorIndex(DWORD raw) {
  uint32_t& memo = m_amplitudeMemo[raw & CCScanDataProcessorUltrasound::kStatusRawAmplitude];
  if ((memo >> 8) == m_amplitudeStamp) return static_cast<uint8_t>(memo & 0xFF);
  LONG amplitude = 0;
  m_processor->ConvertRawAmplitudeToAmplitude(raw, amplitude);
  uint8_t index = kNoDataIndex;
  ConvertAmplitudeValueToColorIndex(amplitude * 0.01, index);
  memo = m_amplitudeStamp << 8 | index;
  return index;
}

// Serves position and thickness sources; raw amplitudes go through RawAmplitudeColorIndex. The two
// context numbers differ: the absolute one tells the processor where it is in the record, the
// other selects the entry in the delay and converter tables.
uint8_t CGCScanUT::RecordColorIndex(const DWORD* record, DWORD absoluteContext, uint16_t context) {
  LONG value = 0;
  if (m_source.secondGate == CCScanDataProcessorUltrasound::eNoGate) {
    m_processor->GetPositionFromDataPointer(record, absoluteContext, m_source.gate, m_source.measurement, m_lastState,
                                            value);
    return DepthIndex(m_lastState, value, context, false);
  }
  m_processor->GetSpecialThicknessFromDataPointer(record, absoluteContext, m_source.gate, m_source.measurement,
                                                  m_source.secondGate, m_source.secondMeasurement, m_lastState,
                                                  value);
  return DepthIndex(m_lastState, value, context, true);
}

PLOTCORE_STATUS CGCScanUT::GetDistanceColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                                 uint8_t& index) {
  return source.secondGate == CCScanDataProcessorUltrasound::eNoGate
             ? GetPositionColorIndex(handle, source, context, index)
             : GetThicknessColorIndex(handle, source, context, index);
}

PLOTCORE_STATUS CGCScanUT::GetCScanDataColorIndex(const HDATA& handle, const SDataSource& source, uint16_t context,
                                                  uint8_t& index) {
  // Amplitude is tested first because it needs no context tables.
  if (source.value == eAmplitude) return GetAmplitudeColorIndex(handle, source.gate, index);
  return GetDistanceColorIndex(handle, source, context, index);
}

// ---- Picture and title ------------------------------------------------------------------------

PLOTCORE_STATUS CGCScanUT::Clear() {
  // Fills the picture with the no-data colour. When the scan is inactive or has no layout yet this
  // does nothing and still succeeds, so setters can call it at any time.
  if (m_active && m_layout.IsCreated()) m_layout.Clear(DWORD{m_colors[kNoDataIndex]});
  return kPlotcoreDone;
}

// Builds the title from name, source, group and context, with the encoder position added on
// request. Amplitude in gate A reads A%, and a thickness from the peak in B to the edge in A reads
// B^ - A/.
PLOTCORE_STATUS CGCScanUT::FormatTitle() {
  std::u16string source = GateName(m_source.gate);
  if (m_source.secondGate == CCScanDataProcessorUltrasound::eNoGate) {
    source += ValueName(m_source.value);
  } else {
    source += MeasurementName(m_source.measurement);
    source += u" - ";
    source += GateName(m_source.secondGate);
    source += MeasurementName(m_source.secondMeasurement);
  }
  CString text;
  // Groups and contexts count from 0 inside and are shown from 1.
  const unsigned group = m_currentGroup + 1u;
  if (m_contextNames && m_context.first < m_contextQty) {
    // The arguments are not checked against the format string, so both formats must take name,
    // source and group in this order, followed by a string here and by an unsigned number in the
    // other branch.
    text.Format(m_titleFormatContext.c_str(), m_name.c_str(), source.c_str(), group,
                m_contextNames[m_context.first].c_str());
  } else {
    text.Format(m_titleFormat.c_str(), m_name.c_str(), source.c_str(), group, m_context.first + 1u);
  }
  if (m_encoderInTitle) {
    const std::u16string& format = m_decimals == 2 ? m_titleFormatMillimetre : m_titleFormatInch;
    CString encoder;
    encoder.Format(format.c_str(), m_currentScan, m_titleUnit.c_str(), m_currentIndex, m_titleUnit.c_str());
    text += encoder;
  }
  // Stored before the window is tested, so the text is kept even when there is no title to show
  // it; the call then answers kPlotcoreUnchanged.
  m_titleText = std::u16string(text.GetString());
  if (!m_title || !m_title->m_hWnd) return kPlotcoreUnchanged;
  return m_title->SetText(m_titleText);
}
