// The place of a scan in its container's layout: four indexes (top, left, bottom, right) into
// the table of 17 fractions of the container's client size.
#pragma once

#include <cstdint>

#include "Application/Plotcore/PlotcoreTypes.h"
#include "Platform/Kernel/WinTypes.h"

struct SQuadRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 16;
  int32_t right = 16;
  bool operator==(const SQuadRect&) const = default;
};

constexpr int kLayoutFractionCount = 17;
constexpr double kLayoutFractions[kLayoutFractionCount] = {0.0,   0.162, 0.181,   0.25,  0.292, 0.33333,
                                                           0.452, 0.5,   0.584,   0.611, 0.621, 0.66666,
                                                           0.75,  0.785, 0.798,   0.805, 1.0};

inline SQuadRect GetDefaultQuadRect() { return SQuadRect{}; }

// The pixel rectangle of `quad` in `client`; emptied, and 0x80000005, for an index outside 0..16.
PLOTCORE_STATUS GetFormatedRect(const SQuadRect& quad, const RECT& client, RECT& rect);
