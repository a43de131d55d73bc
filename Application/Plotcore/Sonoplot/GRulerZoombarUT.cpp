/*
 * Adds coloured gate marks to the ruler zoom bar. SetGate stores up to three gates, and
 * UpdateGatesVisibleState compares their axis IDs with the bar's own axis to decide whether marks
 * are drawn at all; ShowGate then switches them one by one. Drawing enters at DrawTicks, passes
 * through DrawGates, which prepares pen and brush, and ends in DrawBar, which turns an axis
 * position into pixels. The axis must be set before SetGate, and ShowGate belongs after it, since
 * the matching step clears the shown flag of gates that are not on this axis.
 */
#include "Application/Plotcore/Sonoplot/GRulerZoombarUT.h"

#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/Sonoplot/GAxisGate.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Sonoplot/GRulerZoombarUT");
// Bit in the mask given to Update that asks for the track band to be repainted.
constexpr uint32_t kGatesChanged = 0x80;

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CGRulerZoombarUT::CGRulerZoombarUT() = default;

CGRulerZoombarUT::~CGRulerZoombarUT() = default;

PLOTCORE_STATUS CGRulerZoombarUT::SetAxis(CAxis* axis, bool update) {
  // The base is told not to update yet, so that the gates are matched to the new axis before
  // anything is refreshed. An unchanged axis returns early and skips both steps.
  const PLOTCORE_STATUS status = CGRulerZoombar::SetAxis(axis, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreUnchanged) return status;
  // Without update, the gate flags still reflect the earlier matching until SetGate or an updating
  // SetAxis runs.
  if (update) {
    PLOTCORE_STATUS step = UpdateGatesVisibleState();
    if (PlotcoreFailed(step)) return Fail(__LINE__, step);
    step = Update(kAllChanges);
    if (PlotcoreFailed(step)) return Fail(__LINE__, step);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombarUT::Update(uint32_t changes) {
  // The all-changes value is tested on its own, so it repaints the band whether or not it contains
  // the gate bit.
  if ((changes & kGatesChanged) != 0 || changes == kAllChanges) InvalidateBand();
  return CGRulerZoombar::Update(changes);
}

void CGRulerZoombarUT::InvalidateBand() { WndInvalidateRect(GetTrackRectangle()); }

// Replaces all three gates at once; a null clears its slot. The slot order I, A, B matters,
// because ShowGate and IsGateVisible use the gate's enum value directly as the index. A gate on
// this axis keeps the shown flag its slot already had, so a new gate does not become visible by
// being set.
PLOTCORE_STATUS CGRulerZoombarUT::SetGate(CGAxisGate* gateI, CGAxisGate* gateA, CGAxisGate* gateB) {
  if (!m_axis) return Fail(__LINE__, kPlotcoreMissingObject);
  m_gates[0].gate = gateI;
  m_gates[1].gate = gateA;
  m_gates[2].gate = gateB;
  const PLOTCORE_STATUS status = UpdateGatesVisibleState();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // One shown gate is enough to repaint, since the whole band is invalidated in one go.
  if (m_gatesInZoombar) {
    for (const SGateEntry& entry : m_gates) {
      if (entry.shown) {
        InvalidateBand();
        break;
      }
    }
  }
  return kPlotcoreDone;
}

// Stops at the first failure, leaving the gates before it switched. A gate already in the wanted
// state does not end the loop.
PLOTCORE_STATUS CGRulerZoombarUT::ShowAllGates(bool show) {
  for (int gate = CCScanDataProcessorUltrasound::eGateI; gate <= CCScanDataProcessorUltrasound::eGateB; ++gate) {
    const PLOTCORE_STATUS status = ShowGate(static_cast<CCScanDataProcessorUltrasound::eGate>(gate), show);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// The flag is stored even when no gate lies on this axis, but the band is repainted only when one
// does.
PLOTCORE_STATUS CGRulerZoombarUT::ShowGate(CCScanDataProcessorUltrasound::eGate gate, bool show) {
  if (gate < 0 || static_cast<uint32_t>(gate) >= kGateQty) return kPlotcoreBadArgument;
  SGateEntry& entry = m_gates[gate];
  if (entry.shown == show) return kPlotcoreUnchanged;
  entry.shown = show;
  if (m_gatesInZoombar) InvalidateBand();
  return kPlotcoreDone;
}

bool CGRulerZoombarUT::IsGateVisible(CCScanDataProcessorUltrasound::eGate gate) const {
  if (gate < 0 || static_cast<uint32_t>(gate) >= kGateQty) {
    PlotcoreReport(kSource, __LINE__);
    return true;
  }
  return m_gates[gate].shown;
}

// Tells only whether a gate has been set at all. Whether one lies on this bar's axis is held in
// m_gatesInZoombar, and DrawTicks asks for both.
bool CGRulerZoombarUT::IsGatesInZoombar() const {
  return m_gates[0].gate || m_gates[1].gate || m_gates[2].gate;
}

// Stores which axis position holds a gate's start, end or level. Nothing is repainted here, so a
// new index shows at the next draw.
PLOTCORE_STATUS CGRulerZoombarUT::SetGateAxisValueIndex(eGateValueIndex which, uint32_t position) {
  if (which < 0 || static_cast<uint32_t>(which) >= kGateValueIndexQty) return Fail(__LINE__, kPlotcoreBadArgument);
  m_gateValueIndex[which] = position;
  return kPlotcoreDone;
}

uint32_t CGRulerZoombarUT::GetGateAxisValueIndex(eGateValueIndex which) const {
  if (which < 0 || static_cast<uint32_t>(which) >= kGateValueIndexQty) return 0;
  return m_gateValueIndex[which];
}

// A gate belongs to this bar if either of its axes has the bar's axis ID. With own ID 7, a gate
// with axes 7 and 9 matches and keeps its shown flag, while one with 8 and 9 is switched off, as
// is an empty slot. Matching never switches a gate on. If an ID cannot be read, the remaining
// slots are left as they were.
PLOTCORE_STATUS CGRulerZoombarUT::UpdateGatesVisibleState() {
  if (!m_axis) return Fail(__LINE__, kPlotcoreMissingObject);
  m_gatesInZoombar = false;
  const uint32_t own = m_axis->GetRegisteredID();
  for (SGateEntry& entry : m_gates) {
    bool onThisAxis = false;
    if (entry.gate) {
      PLOTCORE_STATUS status = kPlotcoreDone;
      const uint32_t x = entry.gate->GetXAxisID(status);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      const uint32_t y = entry.gate->GetYAxisID(status);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      onThisAxis = x == own || y == own;
    }
    if (onThisAxis) {
      m_gatesInZoombar = true;
    } else {
      entry.shown = false;
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGRulerZoombarUT::DrawTicks(CDrawingInterface& drawing) {
  // The base draws first, so the gate marks lie on top of its ticks.
  PLOTCORE_STATUS status = CGRulerZoombar::DrawTicks(drawing);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (m_axis && m_gatesInZoombar && IsGatesInZoombar()) {
    status = DrawGates(drawing);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Relies on the caller having checked m_axis. The position is an index into the axis, read for the
// current group, and the value found there is converted to a pixel along the bar.
PLOTCORE_STATUS CGRulerZoombarUT::DrawBar(CDrawingInterface& drawing, uint32_t position) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double value = m_axis->GetPos(position, status, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  long pixel = 0;
  status = ZoombarPositionToPixel(value, pixel);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  int32_t orientation = ePlotcore_Horizontal;
  GetOrientation(orientation);
  // A bar that cannot zoom shows no band to mark.
  if (!IsReallyZoomable() || !IsZoomCursorVisible()) return kPlotcoreDone;
  // The bar spans the full band across the axis. At pixel 100 the rectangle runs from 99 to 102
  // and covers 99, 100 and 101.
  const RECT band = GetTrackRectangle();
  // Three pixels thick, centred on the position; the right and bottom edges are exclusive.
  const bool drawn = orientation == ePlotcore_Vertical
                         ? drawing.DIDrawRectangle(band.left, pixel - 1, band.right, pixel + 2)
                         : drawing.DIDrawRectangle(pixel - 1, band.top, pixel + 2, band.bottom);
  return drawn ? kPlotcoreDone : Fail(__LINE__, kPlotcoreDrawingLayerFailed);
}

PLOTCORE_STATUS CGRulerZoombarUT::DrawGates(CDrawingInterface& drawing) {
  if (!m_axis || !m_format) return Fail(__LINE__, kPlotcoreMissingObject);
  CAxis::eAxisType type = CAxis::eAxisNone;
  PLOTCORE_STATUS status = m_axis->GetAxisType(type, m_currentGroup);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const int32_t axisType = static_cast<int32_t>(type);
  for (uint32_t g = 0; g < kGateQty; ++g) {
    SGateEntry& entry = m_gates[g];
    if (!entry.gate || !entry.shown) continue;
    // The pen comes from the drawing layer's pool and must be released on every way out of the
    // loop body. The brush index belongs to the gate, so it is selected but not released.
    const ULONG pen = drawing.DIGetPen(SCompatiblePenSettings{entry.gate->GetColor(), CCompatiblePen::eSolid, 1});
    if (pen == kNoPooledObject || !drawing.DISelectPen(pen) || !drawing.DISelectBrush(entry.gate->GetBrushIndex())) {
      // If the pen was obtained but a selection failed, it is deselected before it goes back to
      // the pool.
      if (pen != kNoPooledObject) {
        drawing.DISelectPen(kNoPooledObject);
        drawing.DIReleasePen(pen);
      }
      return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
    }
    // Each gate owns three consecutive slots, in the order of eGateValueIndex: for gate B, g = 2
    // gives 6, 7 and 8.
    const uint32_t start = m_gateValueIndex[g * 3];
    const uint32_t end = m_gateValueIndex[g * 3 + 1];
    const uint32_t level = m_gateValueIndex[g * 3 + 2];
    status = kPlotcoreDone;
    if (axisType == kUltrasoundAxisType) {
      status = DrawBar(drawing, start);
      if (!PlotcoreFailed(status)) status = DrawBar(drawing, end);
    } else if (axisType == kAmplitudeAxisType) {
      status = DrawBar(drawing, level);
    }
    // Pen and brush are given back before the drawing status is examined, so a failed bar does not
    // leave them selected. The drawing error is then returned ahead of a failed restore.
    const bool restored = drawing.DISelectBrush(kNoPooledObject) && drawing.DISelectPen(kNoPooledObject);
    drawing.DIReleasePen(pen);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (!restored) return Fail(__LINE__, kPlotcoreDrawingLayerFailed);
  }
  return kPlotcoreDone;
}
