/*
 * Builds the curves of a strip chart once its window exists, turns the two rulers against each
 * other and keeps the curves in step with layout and ruler changes. Nothing here draws a signal:
 * window events either adjust the curves directly or raise m_redrawAll, which the derived window's
 * UpdateSignal acts on. Create has to run first, because the curves need the base's drawing
 * interface, rulers and data area. An entry of m_curves may be null, so code that walks the list
 * tests each one. Entry points catch exceptions and turn them into a reported status.
 */
#include "Application/Plotcore/StripChartScan.h"

#include <new>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GRulerZoombar.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"StripChartScan");
constexpr COLORREF kCurveColor = 0xFFFFFF;
// Bits of the change mask that alter the geometry: 0x12 & 0x0F gives 0x02 and counts, 0x10 & 0x0F
// gives 0 and does not.
constexpr uint32_t kGeometryChanges = 0x0F;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CStripChartScan::CStripChartScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z,
                                 const HINSTANCE& resources)
    : CGScan(scanTypeId, x, y, z, resources) {
  m_mouseZoomEnabled = false;
}

CStripChartScan::~CStripChartScan() {
  // The window owns its curves. Deleting an empty place is harmless, since delete accepts null.
  for (CGCurveObj* curve : m_curves) delete curve;
  m_curves.clear();
}

PLOTCORE_STATUS CStripChartScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                        CViewportManager* manager) {
  // The base goes first: the rulers fetched below and the data area used by the curves come from
  // it.
  PLOTCORE_STATUS status = CGScan::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
    CGRulerZoombar* bar = GetRulerZoombar(index, 0);
    if (!bar) return Fail(__LINE__, kPlotcoreMissingObject);
    bar->SetZoomable(false);
  }
  // The curves are made here and not in the constructor because GetCurveQty and GetCurveLength are
  // pure virtual and need the derived object.
  status = CreateCurves();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // This comes after CreateCurves because it also sets the rotation of the curves, and an empty
  // list would leave them unrotated.
  status = UpdateAscendantState();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CStripChartScan::CreateCurves() {
  try {
    const uint32_t count = GetCurveQty();
    // One place per curve is reserved up front, so a curve keeps its index even when another one
    // could not be allocated; GetCurve then returns null for the empty place.
    m_curves.assign(count, nullptr);
    for (CGCurveObj*& place : m_curves) {
      CGCurveObj* curve = new (std::nothrow) CGCurveObj(m_drawingInterface);
      if (!curve) {
        // The remaining steps need a curve: the place stays empty.
        PlotcoreReport(kSource, __LINE__);
        continue;
      }
      CGRuler* x = GetRuler(eXAxis, 0);
      CGRuler* y = GetRuler(eYAxis, 0);
      // From here on a failed step is reported but does not end the set-up: the curve is still
      // stored, and CreateCurves still returns done.
      if (!x || !y) PlotcoreReport(kSource, __LINE__);
      // X values are doubles; Y coordinates are point indexes over the Y ruler's range.
      if (PlotcoreFailed(curve->Create(this, 0, x, y, ePlotcore_Curve_Double, ePlotcore_Curve_Ruler_Point_Index))) {
        PlotcoreReport(kSource, __LINE__);
      }
      // The data area was laid out before the curves existed: fit them now, not at the next resize.
      if (PlotcoreFailed(curve->SetContRect(m_dataRect, false))) PlotcoreReport(kSource, __LINE__);
      if (PlotcoreFailed(curve->SetGxWndPtr(&m_layout))) PlotcoreReport(kSource, __LINE__);
      if (PlotcoreFailed(curve->SetColor(kCurveColor))) PlotcoreReport(kSource, __LINE__);
      if (PlotcoreFailed(curve->SetYLUTLength(GetCurveLength(0), true))) PlotcoreReport(kSource, __LINE__);
      // Curves start hidden; showing them is left to other code.
      if (PlotcoreFailed(curve->ShowObj(false))) PlotcoreReport(kSource, __LINE__);
      place = curve;
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Finds which axis is the running one in the current group, makes its ruler descend and the other
// ascend, and rotates the curves to match. Without a running axis the rulers and curves stay as
// they are, and that is not an error.
PLOTCORE_STATUS CStripChartScan::UpdateAscendantState() {
  try {
    // Indexed directly by eXAxis and eYAxis, so these two must have the values 0 and 1. A type
    // that cannot be read counts as none.
    CAxis::eAxisType types[2] = {CAxis::eAxisNone, CAxis::eAxisNone};
    for (eGraphicalAxisIndex index : {eXAxis, eYAxis}) {
      CAxis* axis = GetAxis(index, 0);
      if (!axis) {
        PlotcoreReport(kSource, __LINE__);
        continue;
      }
      if (PlotcoreFailed(axis->GetAxisType(types[index], m_currentGroup))) {
        PlotcoreReport(kSource, __LINE__);
        types[index] = CAxis::eAxisNone;
      }
    }
    CGRulerZoombar* running = nullptr;
    CGRulerZoombar* other = nullptr;
    bool rotated = false;
    // X is tested first, so it wins if both axes are of the running type. Curves are created with
    // values along X and point indexes along Y, which fits a running Y; a running X needs them
    // rotated.
    if (types[eXAxis] == kRunningAxisType) {
      running = GetRulerZoombar(eXAxis, 0);
      other = GetRulerZoombar(eYAxis, 0);
      rotated = true;
    } else if (types[eYAxis] == kRunningAxisType) {
      running = GetRulerZoombar(eYAxis, 0);
      other = GetRulerZoombar(eXAxis, 0);
    } else {
      return kPlotcoreDone;
    }
    if (running && other) {
      if (PlotcoreFailed(running->SetAscendant(false, true))) PlotcoreReport(kSource, __LINE__);
      if (PlotcoreFailed(other->SetAscendant(true, true))) PlotcoreReport(kSource, __LINE__);
      for (CGCurveObj* curve : m_curves) {
        if (curve) curve->SetRotated(rotated);
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CStripChartScan::SetOrientation(const EGDIStripChartOrientation& orientation) {
  if (orientation == m_orientation) return kPlotcoreUnchanged;
  // The orientation is only stored and the flag raised; the chart changes at the next data update.
  m_orientation = orientation;
  m_redrawAll = true;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CStripChartScan::Clear() {
  // Nothing is erased at once: the flag makes the next data update start the chart over.
  m_redrawAll = true;
  return kPlotcoreDone;
}

void CStripChartScan::SetActive(bool active) {
  CGScan::SetActive(active);
  // Only activation raises the flag. Deactivating leaves it as it was, so a pending restart is not
  // lost.
  if (active) m_redrawAll = true;
}

PLOTCORE_STATUS CStripChartScan::RecalcObjPos() {
  try {
    const PLOTCORE_STATUS base = CGScan::RecalcObjPos();
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    // An unchanged layout is passed on as such, and the curves keep the rectangle they have.
    if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
    for (CGCurveObj* curve : m_curves) {
      if (curve && PlotcoreFailed(curve->SetContRect(m_dataRect, true))) PlotcoreReport(kSource, __LINE__);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Shared ending of the X and Y updates. The caller runs the base update while building the
// arguments, so the rulers have already been updated when the curves are recalculated here.
PLOTCORE_STATUS CStripChartScan::AfterRulerZoombar(PLOTCORE_STATUS base, uint32_t changes) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  // A change without a geometry bit was handled by the base, so the chart can be continued.
  if ((changes & kGeometryChanges) == 0) return kPlotcoreDone;
  for (CGCurveObj* curve : m_curves) {
    if (curve) curve->Update();
  }
  m_redrawAll = true;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CStripChartScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  try {
    return AfterRulerZoombar(CGScan::UpdateXRulerZoombar(changes, entry), changes);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CStripChartScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  try {
    return AfterRulerZoombar(CGScan::UpdateYRulerZoombar(changes, entry), changes);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
