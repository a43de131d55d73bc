// Where the DSP model's echoes come from.
//
// Contract. For every context of a cycle the DSP model fills an `EchoRequest` from the module's
// registers as the driver left them (nothing is invented) and asks the source for that context's
// received signal:
//   - the buffer holds `samples` raw amplitudes, one per 10 ns, the first at `startNs` after the
//     pulse; the model compresses, rectifies and quantises them afterwards;
//   - an amplitude is signed, full screen height is +/-1.0 after gain and TCG (the receiver
//     saturates beyond); the source applies `gainTenthsDb` and the TCG curve itself;
//   - `transmit`/`receive` are the focal law: the elements that fire and those that listen, each
//     with its delay in tenths of a nanosecond (the unit of the module's delay registers); the
//     two sides may name different elements; both empty: element 0 alone, without delay;
//   - `summedGain` is the linear factor the module applies to the sum over the receive aperture;
//   - the probe position comes from the general I/O encoders (quadrature counts);
//   - `Fill` is called from the acquisition's worker with the board's bus free (register
//     accesses of the programs go on meanwhile): it must not touch the board, and must not
//     allocate per call in steady state. Same request, same samples (noise comes from a fixed
//     seed), so that runs repeat.
// The source is owned by whoever installs it and outlives its installation.
#pragma once

#include <cstdint>
#include <span>

namespace sim {

struct EchoElement {
  uint16_t element = 0;
  uint32_t delayTenthsNs = 0;
  bool operator==(const EchoElement&) const = default;
};

struct EchoRequest {
  uint32_t context = 0;          // hardware context index
  int32_t startNs = 0;           // first sample, from the pulse (negative: before it)
  uint32_t samples = 0;          // raw samples at 10 ns
  int32_t gainTenthsDb = 0;      // receiver gain
  // TCG: gain added at each raw sample (tenths of dB), from the first sample on; the last entry
  // holds beyond the table's end; empty: flat.
  std::span<const int16_t> tcgGain;
  double summedGain = 1;
  std::span<const EchoElement> transmit;
  std::span<const EchoElement> receive;
  uint32_t pulseWidthNs = 0;
  int32_t encoder[2] = {};        // probe position, quadrature counts
};

class EchoSource {
 public:
  virtual ~EchoSource() = default;
  // Writes request.samples values into `out` (whose size is at least request.samples).
  virtual void Fill(const EchoRequest& request, std::span<float> out) = 0;
};

// The fallback without a scene: a contact probe on a 25 mm steel plate, whose back wall answers
// at 2 x 25 mm / 5.92 mm/us (8446 ns) with a 5 MHz Gaussian burst of 80 % amplitude at 20 dB
// of gain.
class BackWallEchoSource final : public EchoSource {
 public:
  static constexpr uint32_t kEchoNs = 8446;
  void Fill(const EchoRequest& request, std::span<float> out) override;
};

}  // namespace sim
