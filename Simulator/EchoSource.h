// Where the DSP model's echoes come from.
//
// Contract. For every context of a cycle the DSP model fills an `EchoRequest` from the module's
// registers as the driver left them (nothing is invented) and asks the source for that context's
// received signal:
//   - the buffer holds `samples` raw amplitudes, one per 10 ns, the first at `startNs` after the
//     pulse; the model compresses, rectifies and quantises them afterwards;
//   - an amplitude is signed, full screen height is +/-1.0 after gain and TCG (the receiver
//     saturates beyond); the source applies `gainTenthsDb` and the TCG curve itself;
//   - `transmitDelaysNs`/`receiveDelaysNs` are the focal law, one entry per element of the
//     aperture, in element order starting at `firstElement`; an empty law is a single element;
//   - the probe position comes from the general I/O encoders (quadrature counts);
//   - `Fill` may be called from the pace's thread with the board's bus held: it must not block,
//     allocate per call in steady state, or touch the board. Same request, same samples (noise
//     comes from a fixed seed), so that runs repeat.
// The source is owned by whoever installs it and outlives its installation.
#pragma once

#include <cstdint>
#include <span>

namespace sim {

struct EchoRequest {
  uint32_t context = 0;          // hardware context index
  uint32_t startNs = 0;          // first sample, from the pulse
  uint32_t samples = 0;          // raw samples at 10 ns
  int32_t gainTenthsDb = 0;      // receiver gain
  // TCG: gain added at each raw sample (tenths of dB), from the first sample on; the last entry
  // holds beyond the table's end; empty: flat.
  std::span<const int16_t> tcgGain;
  uint32_t firstElement = 0;
  std::span<const uint16_t> transmitDelaysNs;
  std::span<const uint16_t> receiveDelaysNs;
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
