/*
 * Passes the display updates' requests on to the phased-array component, and asks the DSP directly
 * for S-scan dimensions. The component is used unchecked, so it must outlive the link. A dimension
 * request takes two steps: DspViewPortId gives the view port, which then goes to
 * DspUtRequestSScanDimension.
 */
#include "Application/Displaysync/PAComponentLink.h"

#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "System/Dspmailbox/DspUtCommands.h"

PLOTCORE_STATUS CPAComponentLink::GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) {
  return m_component->GetLayoutIDFromLayoutIndex(index, id);
}

CISScanAccess* CPAComponentLink::GetSScanAccess() { return m_component->GetISScanAccessPointer(); }

PLOTCORE_STATUS CPAComponentLink::UpdateContextCursorFromDSP(uint8_t group) {
  return m_component->UpdateContextCursorFromDSP(group);
}

PLOTCORE_STATUS CPAComponentLink::SetSScanInterpolation(uint8_t group, bool on) {
  return m_component->SetSScanInterpolation(group, on);
}

PLOTCORE_STATUS CPAComponentLink::SetProbePosition(uint8_t group, double start, double end) {
  return m_component->SetProbePosition(group, start, end);
}

PLOTCORE_STATUS CPAComponentLink::SetProbeAxisType(uint8_t group, uint32_t type) {
  return m_component->SetProbeAxisType(group, static_cast<int32_t>(type));
}

// The access object lists the S-scans in the component's order.
uint32_t CPAComponentLink::DspViewPortId(uint32_t sscan) {
  CGSScan* scan = nullptr;
  // A failed lookup and a null scan give the same answer as a scan the DSP does not draw, so
  // callers test one value.
  if (PlotcoreFailed(m_component->GetSScanPointer(sscan, &scan)) || !scan) return 0xFFFFFFFF;
  return scan->GetViewportID();
}

bool CPAComponentLink::DspUtRequestSScanDimension(uint32_t viewPort, double dimensions[4]) {
  LONG first = 0, second = 0;
  DWORD third = 0, fourth = 0;
  // The leading :: selects the DSP command; without it the method would find its own name. The
  // locals keep the caller's array unchanged on failure.
  if (!::DspUtRequestSScanDimension(static_cast<WORD>(viewPort), &first, &second, &third, &fourth)) return false;
  dimensions[0] = first;
  dimensions[1] = second;
  dimensions[2] = third;
  dimensions[3] = fourth;
  return true;
}
