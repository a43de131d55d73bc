// What the zoom submenu asks of the scans, made where the setup document's header is not seen.
#pragma once

#include <cstdint>

namespace sonoviews {

class CScanGraphics;

// 1 when the axis is the amplitude axis of the phased-array or the A-scan component, 0 when not,
// -1 when a component could not say.
int IsComponentAmplitudeAxis(const CScanGraphics& graphics, uint32_t axisId);

}  // namespace sonoviews
