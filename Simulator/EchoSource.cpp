/*
 * Computes the echo directly on the request's 10 ns grid: a cosine under a Gaussian envelope
 * centred on kEchoNs, scaled sample by sample by the receiver gain plus TCG.
 */
#include "Simulator/EchoSource.h"

#include <algorithm>
#include <cmath>

namespace sim {

void BackWallEchoSource::Fill(const EchoRequest& request, std::span<float> out) {
  constexpr double kFrequencyMHz = 5.0;
  constexpr double kSigmaNs = 120.0;  // envelope of about two and a half cycles
  constexpr double kPi = 3.14159265358979323846;
  const size_t count = std::min<size_t>(request.samples, out.size());
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(request.startNs) + 10.0 * static_cast<double>(i);
    const double dt = t - kEchoNs;
    double value = 0;
    // Beyond six sigma (720 ns) the envelope is under 2e-8, so the sample stays exactly zero.
    if (std::abs(dt) < 6 * kSigmaNs)
      value = 0.08 * std::exp(-dt * dt / (2 * kSigmaNs * kSigmaNs)) *
              std::cos(2 * kPi * kFrequencyMHz * dt / 1000.0);
    int32_t gain = request.gainTenthsDb;
    if (!request.tcgGain.empty())
      gain += request.tcgGain[std::min(i, request.tcgGain.size() - 1)];
    // Tenths of a dB of amplitude: 200 multiplies by 10, so the 0.08 peak becomes 0.8.
    out[i] = static_cast<float>(value * std::pow(10.0, gain / 200.0));
  }
}

}  // namespace sim
