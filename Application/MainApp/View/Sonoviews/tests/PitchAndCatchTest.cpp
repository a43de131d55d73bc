// Whether the acquisition module can fire and listen as a file's beams ask, by board element mode.
#include <gtest/gtest.h>

#include <vector>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

using Use = CVQDUTViewClass::SElementUse;
using Contexts = std::vector<std::vector<Use>>;

// `emitters` elements that fire from `firstEmitter` on and `receivers` that listen from
// `firstReceiver` on, each element doing one of the two.
std::vector<Use> Beam(unsigned long emitters, unsigned long firstEmitter, unsigned long receivers,
                      unsigned long firstReceiver) {
  std::vector<Use> beam;
  for (unsigned long e = 0; e < emitters; ++e) beam.push_back({true, false, firstEmitter + e, 0});
  for (unsigned long r = 0; r < receivers; ++r) beam.push_back({false, true, 0, firstReceiver + r});
  return beam;
}

TEST(PitchAndCatch, TheModuleTakesWhatItsModeAllows) {
  const struct {
    const char* what;
    unsigned long pulsers, receivers, mode;
    Contexts contexts;
    bool supported;
  } cases[] = {
      {"16 + 16 on 16 pulsers, mode 1: each fits", 16, 128, 1, {Beam(16, 0, 16, 16)}, true},
      {"16 + 16 on 16 pulsers, mode 0: 32 > 16", 16, 128, 0, {Beam(16, 0, 16, 16)}, false},
      {"16 + 16 on 16 pulsers, mode 4: 32 > 16", 16, 128, 4, {Beam(16, 0, 16, 16)}, false},
      {"8 + 8 on 16 pulsers, mode 0", 16, 128, 0, {Beam(8, 0, 8, 8)}, true},
      {"8 + 8 on 16 pulsers, mode 4", 16, 128, 4, {Beam(8, 0, 8, 8)}, true},
      {"17 emitters, mode 1", 16, 128, 1, {Beam(17, 0, 1, 40)}, false},
      // Element 3 fires and listens.
      {"a shared element, mode 0", 16, 128, 0, {Beam(4, 0, 4, 3)}, false},
      {"a shared element, mode 1", 16, 128, 1, {Beam(4, 0, 4, 3)}, true},
      {"a shared element, mode 4", 16, 128, 4, {Beam(4, 0, 4, 3)}, true},
      // Numbers are compared modulo receivers + 1: 129 is element 0 on 128 receivers.
      {"a shared element by the modulo, mode 0", 16, 128, 0, {Beam(1, 129, 1, 0)}, false},
      // The receiver listed before the emitter that shares it.
      {"a shared element listed first, mode 0", 16, 128, 0, {{{false, true, 0, 5}, {true, false, 5, 0}}}, false},
      {"a later context too big, mode 0", 16, 128, 0, {Beam(4, 0, 4, 8), Beam(10, 0, 10, 20)}, false},
      {"no receiver on the module", 16, 0, 1, {Beam(1, 0, 1, 1)}, false},
      {"no context", 16, 128, 0, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CVQDUTViewClass::IsPitchAndCatchSupported(c.pulsers, c.receivers, c.mode, c.contexts), c.supported);
  }
}

}  // namespace
