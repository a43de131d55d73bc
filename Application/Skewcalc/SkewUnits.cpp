#include "Application/Skewcalc/SkewUnits.h"

#include <cmath>

namespace skewcalc {

namespace {
constexpr long kTenthsPerTurn = 3600;
}

unsigned long SkewTenthsFromDegrees(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // Whole turns first, so that the rounding never sees a value beyond a long.
  const double tenths = std::round(std::fmod(degrees * 10.0, static_cast<double>(kTenthsPerTurn)));
  long wrapped = static_cast<long>(tenths) % kTenthsPerTurn;
  if (wrapped < 0) wrapped += kTenthsPerTurn;
  return static_cast<unsigned long>(wrapped);
}

}  // namespace skewcalc
