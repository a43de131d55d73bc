// What the part overlay tells the scans, made where the setup document's header is not seen:
// both name the sound paths.
#pragma once

#include <cstdint>

namespace sonoviews {

class CScanGraphics;

// Whether the view's A-scan component is made.
bool HasAScanComponent(const CScanGraphics& graphics);
// The skip lines along the ultrasound axes of the group's scans shown or hidden; false when a
// scan refuses it.
bool ShowScanSkipLines(CScanGraphics& graphics, uint8_t group, bool shown);
// The spacing of the group's skip lines, in the unit of its ultrasound axis; false when refused.
bool SetScanSkipSpacing(CScanGraphics& graphics, uint8_t group, double spacing);
// The spacing the group's skip lines are drawn at; false without the scans.
bool GetScanSkipSpacing(const CScanGraphics& graphics, uint8_t group, double& spacing);
// The A-scan's overlay text boxes of the group shown or hidden; false when one is refused.
bool ShowAScanOverlayTextBoxes(CScanGraphics& graphics, uint8_t group, bool shown);
// The A-scan component's marking of its current group; true without a component.
bool UpdateAScanCurrentGroupIndicator(CScanGraphics& graphics);

}  // namespace sonoviews
