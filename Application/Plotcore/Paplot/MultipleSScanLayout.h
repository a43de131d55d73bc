// Where the S-scans of the multiple S-scan layout stand: side by side, each over the whole
// height, their edges on the layout fractions nearest to i / n and (i + 1) / n.
#pragma once

#include <cstdint>

#include "Application/Plotcore/QuadRect.h"

// The place of S-scan `index` of `quantity`; the whole layout when the index is not below the
// quantity, the quantity is 0 or it is above `maximum`.
SQuadRect CalculateMultipleGroupLayoutScansPosition(uint32_t index, uint32_t quantity, uint32_t maximum);

// The index of the layout fraction nearest to `fraction`, the lower one on a tie.
int32_t NearestLayoutFractionIndex(double fraction);
