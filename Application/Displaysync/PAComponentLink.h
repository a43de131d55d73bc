// The phased-array component as the display updates reach it: its own operations, and the DSP
// dimensions of the S-scans it shows.
#pragma once

#include "Application/Displaysync/DataDisplayUpdates.h"

class CPABaseComponent;

class CPAComponentLink : public IPAComponentSetupControl {
 public:
  explicit CPAComponentLink(CPABaseComponent* component) : m_component(component) {}

  PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long& index, unsigned long& id) override;
  CISScanAccess* GetSScanAccess() override;
  PLOTCORE_STATUS UpdateContextCursorFromDSP(uint8_t group) override;
  PLOTCORE_STATUS SetSScanInterpolation(uint8_t group, bool on) override;
  PLOTCORE_STATUS SetProbePosition(uint8_t group, double start, double end) override;
  PLOTCORE_STATUS SetProbeAxisType(uint8_t group, uint32_t type) override;
  uint32_t DspViewPortId(uint32_t sscan) override;
  bool DspUtRequestSScanDimension(uint32_t viewPort, double dimensions[4]) override;

 private:
  CPABaseComponent* m_component;
};
