// The depth rulers of the TOFD groups, made where the setup document's header is not seen: the
// second ruler beside the ultrasound axis of a time-of-flight scan reads, at every pixel, the depth
// below the surface of a tip whose diffracted signal arrives at the time the first ruler shows at
// that pixel.
#pragma once

#include <cstdint>

class CTickGenerator;
class CTOFDComputeDepth;

namespace sonoviews {

class CScanGraphics;

// Every pixel of the ultrasound ruler `time` gets its depth in `tofd`'s table: the ruler's value
// divided by `secondsFactor` is the arrival time in s, the depth in m multiplied by `depthFactor`
// is the value shown. A time before the lateral wave shows depth 0. False when `tofd` does not
// take a table or the ruler has no pixel.
bool FillTOFDRuler(CTickGenerator& time, CTickGenerator& tofd, const CTOFDComputeDepth& depth, double secondsFactor,
                   double depthFactor);
// The same for every TOFD ruler the scans show for the group, then those rulers drawn again.
// Answers false when the scans refused a step; true without scans or without a TOFD ruler.
bool FillTOFDRulers(CScanGraphics& graphics, uint8_t group, const CTOFDComputeDepth& depth, double secondsFactor,
                    double depthFactor);

// What the arcs of a TOFD group's B-scan are drawn from: the scan type (0 the pair moves along
// the line of its probes, 1 across it), the chord between the exit points and its distance
// below the surface (m), the velocity (m/s) and the delay (s).
struct STOFDArcSettings {
  int32_t scanType = 0;
  double pcsFlat = 0;
  double surfaceDistance = 0;
  double velocity = 0;
  double delay = 0;
  bool shown = false;
  bool compute = false;
};
// Hands the settings to the group's B-scan, shows or hides its two arcs, works them out again
// when `compute` is set, and puts them at the scan's cursors. False when the scans refused a step.
bool UpdateTOFDArcs(CScanGraphics& graphics, uint8_t group, const STOFDArcSettings& settings);
// What arc `which` (0 at the measure cursors, 1 at the reference ones) of the B-scan showing the
// group holds, its depth in m; false without such a B-scan.
bool ReadTOFDArc(CScanGraphics& graphics, uint8_t group, int which, STOFDArcSettings* settings, double* depth);

}  // namespace sonoviews
