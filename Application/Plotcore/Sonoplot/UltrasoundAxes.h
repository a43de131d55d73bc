// The ultrasound scans container's sixteen axes, by identifier.
#pragma once

#include <cstdint>

namespace sonoplot::axes {

constexpr uint32_t kFirstAxis = 3000, kAngleAxis = 3001, kVpaAxis = 3002, kFrequencyAxis = 3003, kIndexAxis = 3004,
                   kDepthPaletteAxis = 3006, kScanAxis = 3008, kTimeAxis = 3009, kUltrasoundAxis = 3010,
                   kSecondUltrasoundAxis = 3011, kTOFDUltrasoundAxis = 3012, kGroupAxis = 3013, kRunningTimeAxis = 3014, kVolumetricAxis = 3015,
                   kLastAxis = 3015;

}  // namespace sonoplot::axes
