/*
 * Renders one Gaussian burst at a fixed time, whatever the request's elements, delays and encoder
 * counts, so the same gains and window give the same samples.
 */
#include "Simulator/Scene/EchoSource.h"

#include <algorithm>
#include <cmath>

namespace sim {

void BackWallEchoSource::Fill(const EchoRequest& request, std::span<float> out) {
  constexpr double kFrequencyMHz = 5.0;
  constexpr double kSigmaNs = 120.0;  // envelope of about two and a half cycles
  constexpr double kPi = 3.14159265358979323846;
  const size_t count = std::min<size_t>(request.samples, out.size());
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count), 0.0f);
  // Only the burst's neighbourhood carries signal.
  const double start = request.startNs;
  // Beyond six sigma the envelope is below 2e-8, so those samples stay zero. With startNs 0 the
  // burst spans 7726 to 9166 ns, samples 773 to 916.
  const double from = std::max(0.0, std::ceil((kEchoNs - 6 * kSigmaNs - start) / 10.0));
  const double to = std::min(static_cast<double>(count), std::floor((kEchoNs + 6 * kSigmaNs - start) / 10.0) + 1);
  // Tenths of a dB to an amplitude factor: 200 gives 10, lifting the 0.08 peak to 0.8.
  const double flat = request.summedGain * std::pow(10.0, request.gainTenthsDb / 200.0);
  // When the window misses the burst, `to` can be negative or below `from`; the max keeps the cast
  // valid and the loop empty.
  for (size_t i = static_cast<size_t>(from); i < static_cast<size_t>(std::max(from, to)); ++i) {
    const double dt = start + 10.0 * static_cast<double>(i) - kEchoNs;
    double gain = flat;
    if (!request.tcgGain.empty())
      gain = request.summedGain *
             std::pow(10.0, (request.gainTenthsDb + request.tcgGain[std::min(i, request.tcgGain.size() - 1)]) / 200.0);
    const double value = 0.08 * std::exp(-dt * dt / (2 * kSigmaNs * kSigmaNs)) *
                         std::cos(2 * kPi * kFrequencyMHz * dt / 1000.0);
    out[i] = static_cast<float>(value * gain);
  }
}

}  // namespace sim
