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

}  // namespace sonoviews
