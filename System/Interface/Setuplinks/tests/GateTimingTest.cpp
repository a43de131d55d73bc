#include <gtest/gtest.h>

#include "System/Interface/Setuplinks/GateTiming.h"

namespace {

// Gate times in microseconds; a true-depth beam refracted at 60 degrees halves its depths.
TEST(GateTiming, SetupGateTimesBecomeAScanTimeAndBack) {
  struct Case {
    const char* name;
    bool trueDepth;
    double angle, start, origin, range;
    double aScanStart, aScanRange;
  };
  const Case cases[] = {
      {"sound path on the pulse with a wedge", false, 60, 10, 3, 4, 13, 4},
      {"true depth at 60 degrees on the pulse", true, 60, 10, 3, 4, 23, 8},
      {"true depth at 0 degrees", true, 0, 10, 0, 4, 10, 4},
      {"true depth following a gate at 12", true, 60, 5, 12, 1, 22, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double factor = setuplinks::SoundPathFactor(c.trueDepth, c.angle);
    const double start = setuplinks::GateStartToAScanTime(c.start, factor, c.origin);
    EXPECT_NEAR(start, c.aScanStart, 1e-12);
    EXPECT_NEAR(setuplinks::GateRangeToAScanTime(c.range, factor), c.aScanRange, 1e-12);
    EXPECT_NEAR(setuplinks::AScanTimeToGateStart(start, factor, c.origin), c.start, 1e-12);
    EXPECT_NEAR(setuplinks::AScanTimeToGateRange(c.aScanRange, factor), c.range, 1e-12);
  }
}

}  // namespace
