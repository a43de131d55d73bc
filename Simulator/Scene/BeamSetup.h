// What one context asks of the probe and the receiver: which elements fire and listen with which
// focal-law delays, the receiver's gain, summed gain and time-corrected gain, and the window of
// the A-scan in 10 ns samples counted from the pulse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct BeamSetup {
  struct Element {
    uint16_t element = 0;
    double delayNs = 0;
    bool operator==(const Element&) const = default;
  };

  std::vector<Element> transmit;
  std::vector<Element> receive;
  double gainDb = 0;
  double summedGain = 1;  // linear factor on the sum over the aperture
  int64_t startNs = 0;    // time of the first sample after the pulse
  uint32_t samples = 0;   // at 10 ns
  // Gain added at each sample, in tenths of a dB, from the first sample on; the last entry holds
  // beyond the end; empty: none.
  std::vector<int16_t> tcgTenthsDb;

  bool operator==(const BeamSetup&) const = default;

  double TcgDb(size_t sample) const {
    if (tcgTenthsDb.empty()) return 0;
    return tcgTenthsDb[sample < tcgTenthsDb.size() ? sample : tcgTenthsDb.size() - 1] / 10.0;
  }
};

}  // namespace sim
