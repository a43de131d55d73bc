// What the DSP is told about an A-scan it draws: the 24 words of its definition and the ten
// colours, built from the A-scan's settings.
#pragma once

#include <cstdint>

#include "Application/Plotcore/Ascanplot/GAScan.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace ascanplot {

// The settings a definition is made of; an A-scan of stored data is described as source 0.
struct SAScanDefineInput {
  CGAScan::EGdiAScanSource source = CGAScan::eSourceNormal;
  ePlotcore_Update_State updateState = ePlotcore_Update_Acquisition;
  uint16_t beam = 0;
  uint8_t group = 0;
  CGAScan::eEnvelopeType envelope = CGAScan::eNoEnvelope;
  CGAScan::eAppearanceType appearance = CGAScan::eAppearance0;
  CGAScan::eOverlay overlay = CGAScan::eOverlayNone;
  bool projection = false;
  bool gateVisible[3] = {false, false, false};
};

TDspAScanDefine BuildAScanDefine(const SAScanDefineInput& input);
// The input of an A-scan: its own settings with the beam of the group's current context.
SAScanDefineInput DescribeAScan(const CGAScan& ascan, uint16_t beam);

// The four fixed colours after the five curve colours, by the A-scan's scheme index.
struct SAScanSchemeColors {
  DWORD colors[4];
};
SAScanSchemeColors AScanSchemeColors(uint8_t schemeIndex);
// Sends the definition (with the reference display the overlay asks for) and the zoom.
PLOTCORE_STATUS SendAScanDefinition(CGAScan& ascan, uint16_t beam);
// Sends the ten colours of the A-scan to its view port.
void SendAScanColors(CGAScan& ascan);

}  // namespace ascanplot
