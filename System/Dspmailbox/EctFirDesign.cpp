/*
 * Designs symmetric FIR filters with equal ripple for four band shapes and turns them into 16-bit
 * coefficients. Frequencies are fractions of the sampling rate, from 0 to 0.5. EctFirDesignPass
 * turns the requested band into edges, gains and weights, lets Remez compute the taps, and
 * measures the -3 dB points of the result. EctDesignFirFilter runs one pass, shifts the band by
 * the measured miss, runs a second pass and scales its taps. DspEctEstimateTaps stands apart and
 * gives a filter length for a wanted ripple and transition width.
 */
#include "System/Dspmailbox/EctFirDesign.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Grid points per cosine term over 0 to 0.5. With 31 taps there are 16 cosines, so the grid step
// is 0.5 / 256, about 0.00195.
constexpr int kGridDensity = 16;
constexpr int kMaxIterations = 40;
constexpr double kResponseStep = 0.0015339807878856412;  // 2 pi / 4096

struct Ripples {
  double pass;
  double stop;
};

// Turns decibels into linear deviations. A pass-band figure rp of 1 dB gives (1 - 0.8913) / 2 =
// 0.0544, and a stop-band figure as of 40 dB gives 0.01.
Ripples RipplesOf(const TEctFirFilter& filter) {
  return {(1.0 - std::pow(10.0, -0.05 * filter.rp)) / 2.0, std::pow(10.0, -0.05 * filter.as)};
}

// Edges are compared in whole steps of 0.0001, cut towards zero, so that differences below one
// step are ignored.
int Ten000ths(double value) { return static_cast<int>(std::trunc(value * 10000.0)); }

// The equiripple approximation on a dense grid, as a polynomial in cos(2 pi f) interpolated
// through the extremal frequencies.
class Remez {
 public:
  // A symmetric filter needs one cosine per distinct tap: 31 taps give 15 + 1 = 16, and 30 taps
  // give 15.
  Remez(int taps, const std::vector<double>& edges, const std::vector<double>& gains,
        const std::vector<double>& weights)
      : m_taps(taps), m_odd(taps % 2 == 1), m_cosines(taps / 2 + (taps % 2)) {
    BuildGrid(edges, gains, weights);
  }

  // Runs the Remez exchange: fit through the current reference points, find where the error peaks,
  // and make those peaks the new reference. It ends when the set repeats, the peaks are level to
  // one part in a million, the number of peaks is wrong, or the iterations run out.
  std::vector<double> Design() {
    int extremals = m_cosines + 1;
    if (static_cast<int>(m_grid.size()) < extremals) return FallbackTaps();
    std::vector<int> ext(extremals);
    for (int j = 0; j < extremals; ++j) {
      // Spreads the first guess evenly from the first grid point to the last; 16 cosines on 257
      // points give 0, 16, 32 up to 256. The product is formed in 64 bits to avoid overflow.
      ext[j] = static_cast<int>(static_cast<long long>(j) * (m_grid.size() - 1) / m_cosines);
    }
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
      Interpolate(ext);
      std::vector<int> next = Extremals();
      // The exchange needs exactly one point more than there are cosines, so with fewer peaks the
      // last complete set is kept.
      if (static_cast<int>(next.size()) != extremals) break;
      double largest = 0, smallest = HUGE_VAL;
      for (int index : next) {
        double error = std::fabs(Error(index));
        largest = std::max(largest, error);
        smallest = std::min(smallest, error);
      }
      bool same = next == ext;
      ext = next;
      if (same || (largest > 0 && (largest - smallest) / largest < 1e-6)) break;
    }
    // The loop may have replaced the set after its last fit, so the fit is renewed before the taps
    // are taken from it.
    Interpolate(ext);
    return Taps();
  }

 private:
  void BuildGrid(const std::vector<double>& edges, const std::vector<double>& gains,
                 const std::vector<double>& weights) {
    double step = 0.5 / (kGridDensity * m_cosines);
    for (size_t band = 0; band + 1 < edges.size(); band += 2) {
      double low = edges[band], high = edges[band + 1];
      m_bandStarts.push_back(m_grid.size());
      for (double f = low; f < high; f += step) Add(f, gains[band / 2], weights[band / 2]);
      // The upper edge is added by itself, as the stepping may miss it and the error often peaks
      // right at a band edge.
      Add(high, gains[band / 2], weights[band / 2]);
    }
    if (!m_odd) {
      // An even length has a zero at 0.5: approximate P(f) = H(f) / cos(pi f) off it.
      while (!m_grid.empty() && m_grid.back() > 0.5 - step) {
        // At 0.5 the cosine is zero and the division below would fail, so the points within one
        // step of it go.
        m_grid.pop_back();
        m_desired.pop_back();
        m_weight.pop_back();
      }
      for (size_t i = 0; i < m_grid.size(); ++i) {
        double c = std::cos(kPi * m_grid[i]);
        // Dividing the target and multiplying the weight by the same cosine leaves the weighted
        // error unchanged: (W c)(D / c - P) equals W (D - c P).
        m_desired[i] /= c;
        m_weight[i] *= c;
      }
    }
  }
  void Add(double f, double gain, double weight) {
    m_grid.push_back(f);
    m_desired.push_back(gain);
    m_weight.push_back(weight);
  }

  // The reference set's values and the levelled deviation, for barycentric evaluation.
  void Interpolate(const std::vector<int>& ext) {
    size_t n = ext.size();
    m_x.assign(n, 0);
    m_ad.assign(n, 0);
    m_y.assign(n, 0);
    for (size_t j = 0; j < n; ++j) m_x[j] = std::cos(2 * kPi * m_grid[ext[j]]);
    // Barycentric weights 1 / prod(x_j - x_k), kept in range by working with their logarithms:
    // only their ratios matter, and a long filter's products would under- or overflow.
    std::vector<double> logs(n);
    std::vector<bool> negative(n);
    double largest = -HUGE_VAL;
    for (size_t j = 0; j < n; ++j) {
      double sum = 0;
      bool sign = false;
      for (size_t k = 0; k < n; ++k) {
        if (k == j) continue;
        double difference = m_x[j] - m_x[k];
        // The floor keeps the logarithm finite should two reference points coincide.
        sum -= std::log(std::max(std::fabs(difference), 1e-300));
        sign ^= difference < 0;
      }
      logs[j] = sum;
      negative[j] = sign;
      largest = std::max(largest, sum);
    }
    for (size_t j = 0; j < n; ++j) {
      // Scaled by the largest, so the biggest weight has magnitude 1. The common factor cancels in
      // the quotients that use these weights.
      double weight = std::exp(logs[j] - largest);
      m_ad[j] = negative[j] ? -weight : weight;
    }
    double numerator = 0, denominator = 0, sign = 1;
    for (size_t j = 0; j < n; ++j) {
      numerator += m_ad[j] * m_desired[ext[j]];
      denominator += sign * m_ad[j] / m_weight[ext[j]];
      sign = -sign;
    }
    // The deviation for which the weighted errors at the reference points are equal in size and
    // alternate in sign. The values stored below are the targets shifted by it.
    m_deviation = denominator == 0 ? 0 : numerator / denominator;
    sign = 1;
    for (size_t j = 0; j < n; ++j) {
      m_y[j] = m_desired[ext[j]] - sign * m_deviation / m_weight[ext[j]];
      sign = -sign;
    }
  }

  // Called for every grid point of every iteration: the reference set is read through plain
  // pointers, which a build without optimisation does not turn into a call per element.
  double Approximation(double f) const {
    double x = std::cos(2 * kPi * f);
    double numerator = 0, denominator = 0;
    const double* xs = m_x.data();
    const double* ad = m_ad.data();
    const double* ys = m_y.data();
    for (size_t j = 0, n = m_x.size(); j < n; ++j) {
      double difference = x - xs[j];
      // On a reference point the formula would divide by zero, so the stored value is returned
      // directly.
      if (std::fabs(difference) < 1e-14) return ys[j];
      double c = ad[j] / difference;
      denominator += c;
      numerator += c * ys[j];
    }
    return denominator == 0 ? 0 : numerator / denominator;
  }
  double Error(size_t i) const { return m_weight[i] * (m_desired[i] - Approximation(m_grid[i])); }

  // Local extrema of the error, alternating in sign, trimmed to the reference size.
  std::vector<int> Extremals() const {
    size_t size = m_grid.size();
    std::vector<double> error(size);
    for (size_t i = 0; i < size; ++i) error[i] = Error(i);
    std::vector<int> found;
    for (size_t band = 0; band < m_bandStarts.size(); ++band) {
      size_t first = m_bandStarts[band];
      size_t last = band + 1 < m_bandStarts.size() ? m_bandStarts[band + 1] : size;
      for (size_t i = first; i < last && i < size; ++i) {
        double e = error[i];
        // The comparison admits equality on the left but not on the right, so a flat peak is
        // reported once, at its right end. A band's first and last points have no neighbour on the
        // open side and can count as peaks.
        bool upLeft = i == first || e >= error[i - 1];
        bool upRight = i + 1 == last || e > error[i + 1];
        bool downLeft = i == first || e <= error[i - 1];
        bool downRight = i + 1 == last || e < error[i + 1];
        if ((e > 0 && upLeft && upRight) || (e < 0 && downLeft && downRight)) found.push_back(static_cast<int>(i));
      }
    }
    // Of neighbours with the same sign keep the larger.
    std::vector<int> alternating;
    for (int index : found) {
      if (!alternating.empty() && (error[alternating.back()] > 0) == (error[index] > 0)) {
        if (std::fabs(error[index]) > std::fabs(error[alternating.back()])) alternating.back() = index;
      } else {
        alternating.push_back(index);
      }
    }
    size_t wanted = static_cast<size_t>(m_cosines) + 1;
    // Trims only at the two ends, dropping the smaller one, because removing an inner point would
    // leave two neighbours of the same sign.
    while (alternating.size() > wanted) {
      if (std::fabs(error[alternating.front()]) < std::fabs(error[alternating.back()])) {
        alternating.erase(alternating.begin());
      } else {
        alternating.pop_back();
      }
    }
    return alternating;
  }

  // Cosine coefficients from samples at Chebyshev nodes, then the symmetric impulse response.
  std::vector<double> Taps() const {
    int r = m_cosines;
    std::vector<double> samples(r), nodes(r);
    for (int m = 0; m < r; ++m) {
      nodes[m] = kPi * (m + 0.5) / r;
      double f = nodes[m] / (2 * kPi);
      samples[m] = Approximation(f);
    }
    std::vector<double> h(m_taps, 0.0);
    if (m_odd) {
      int middle = r - 1;
      for (int k = 0; k < r; ++k) {
        double sum = 0;
        for (int m = 0; m < r; ++m) sum += samples[m] * std::cos(k * nodes[m]);
        double a = (k == 0 ? 1.0 : 2.0) * sum / r;
        if (k == 0) {
          h[middle] = a;
        } else {
          // A cosine term splits evenly into two mirrored taps. With 31 taps the middle is 15, and
          // k = 15 fills h[0] and h[30].
          h[middle - k] = h[middle + k] = a / 2;
        }
      }
    } else {
      for (int k = 0; k < r; ++k) {
        double sum = 0;
        // The factor cos(node / 2) puts back what BuildGrid divided out for even lengths. With 30
        // taps, k = 0 fills h[14] and h[15], and k = 14 fills h[0] and h[29].
        for (int m = 0; m < r; ++m) sum += samples[m] * std::cos(nodes[m] / 2) * std::cos((k + 0.5) * nodes[m]);
        double c = 2.0 * sum / r;
        h[r - 1 - k] = h[r + k] = c / 2;
      }
    }
    return h;
  }

  // A single unit tap passes the signal unchanged apart from a delay. It is used when the grid has
  // fewer points than the exchange needs.
  std::vector<double> FallbackTaps() const {
    std::vector<double> h(m_taps, 0.0);
    h[m_taps / 2] = 1.0;
    return h;
  }

  int m_taps;
  bool m_odd;
  int m_cosines;
  std::vector<double> m_grid, m_desired, m_weight;
  // Grid index at which each band begins, so that Extremals does not compare points across a
  // transition gap.
  std::vector<size_t> m_bandStarts;
  // State of the latest fit: cosines, barycentric weights and values at the reference points.
  // Interpolate fills it and must run before Approximation, Error, Extremals or Taps.
  std::vector<double> m_x, m_ad, m_y;
  double m_deviation = 0;
};

// Index of the -3 dB point in [first, last]; the first of equal distances wins.
int ThreeDbPoint(const std::array<double, kEctFirResponsePoints>& response, int first, int last) {
  double best = 100;
  int at = first;
  for (int k = first; k <= last; ++k) {
    double distance = std::fabs(response[k] + 3.0);
    if (distance < best) {
      best = distance;
      at = k;
    }
  }
  return at;
}

}  // namespace

// Estimates the length from both ripples and the transition width, and makes it odd. With rp 1, as
// 40 and tw 0.05 the formula gives 26.9, cut to 26, and the result is 27; a count of 27 would give
// 29. Returns 0 for no filter, zero width or an estimate that is not finite, negative or too large
// for a WORD.
WORD DspEctEstimateTaps(const TEctFirFilter* filter) {
  if (!filter || filter->tw == 0) return 0;
  Ripples ripples = RipplesOf(*filter);
  double n = std::trunc((-10.0 * std::log10(ripples.pass * ripples.stop) - 13.0) / (14.6 * filter->tw));
  if (!std::isfinite(n) || n < 0 || n > 0xFFF0) return 0;
  long count = static_cast<long>(n);
  return static_cast<WORD>(count % 2 ? count + 2 : count + 1);
}

// Sums the taps as a Fourier series at frequency k / 4096 and gives the power in decibels; an
// exact zero comes out as minus infinity.
std::array<double, kEctFirResponsePoints> EctFirResponse(const std::vector<double>& taps) {
  std::array<double, kEctFirResponsePoints> response{};
  for (int k = 0; k < kEctFirResponsePoints; ++k) {
    double omega = kResponseStep * k, c = 0, s = 0;
    for (size_t n = 0; n < taps.size(); ++n) {
      c += taps[n] * std::cos(n * omega);
      s += taps[n] * std::sin(n * omega);
    }
    response[k] = 10.0 * std::log10(c * c + s * s);
  }
  return response;
}

// Designs one filter without correcting its edges. On a bad band or unusable edges it returns
// early with a status and no taps, so callers must check the status first.
EctFirPass EctFirDesignPass(WORD band, WORD taps, const TEctFirFilter& filter) {
  EctFirPass pass;
  Ripples ripples = RipplesOf(filter);
  // The stop band's error weighs more when its allowed ripple is smaller: 0.0544 / 0.01 makes it
  // count 5.44 times.
  double stopWeight = ripples.pass / ripples.stop;
  double f1 = filter.f1, f2 = filter.f2, tw = filter.tw;
  int n = taps;
  auto narrowBand = [&] {
    f1 = std::max(f1, 0.0153);
    f2 = std::min(f2, 0.48);
    if (f2 - f1 < 0.05) {
      // The exact comparison works because the clamp above stores this very constant. With f2 at
      // 0.48 and f1 at 0.46, f1 moves down to 0.43.
      if (f2 == 0.48) {
        f1 = f2 - 0.05;
      } else if (f1 == 0.0153) {
        f2 = f1 + 0.0153;
      } else {
        return false;
      }
    }
    return true;
  };
  switch (band) {
    case eEctFirLowPass:
      f1 = 0;
      f2 = std::min(std::max(f2, 0.0003), 0.48);
      // An even length forces the response to zero at 0.5, which suits a band that stops there, so
      // 31 taps become 30. The high-pass and band-stop cases need gain 1 at 0.5 and leave the
      // length alone.
      if (f2 > 0.3 && n % 2) --n;
      pass.edges = {0, f2, f2 + tw, 0.5};
      pass.gains = {1, 0};
      pass.weights = {1, stopWeight};
      break;
    case eEctFirHighPass:
      f2 = 0.5;
      f1 = std::min(std::max(f1, 0.00952), 0.4997);
      pass.edges = {0, f1 - tw, f1, 0.5};
      pass.gains = {0, 1};
      pass.weights = {stopWeight, 1};
      break;
    case eEctFirBandPass:
      if (!narrowBand()) {
        pass.status = kEctFirBandTooNarrow;
        return pass;
      }
      if (f2 > 0.3 && n % 2) --n;
      pass.edges = {0, f1 - tw, f1, f2, f2 + tw, 0.5};
      pass.gains = {0, 1, 0};
      pass.weights = {stopWeight, 1, stopWeight};
      break;
    case eEctFirBandStop:
      if (!narrowBand()) {
        pass.status = kEctFirBandTooNarrow;
        return pass;
      }
      pass.edges = {0, f1 - tw, f1, f2, f2 + tw, 0.5};
      pass.gains = {1, 0, 1};
      pass.weights = {1, stopWeight, 1};
      break;
    default:
      pass.status = kEctFirBadBand;
      return pass;
  }
  // The transition edges next to 0 and 0.5.
  std::vector<double>& e = pass.edges;
  // A wide transition can reach past the ends of the range. With f1 0.02 and tw 0.05 the edge
  // would be -0.03 and becomes 0.0009. Low-pass is exempt here and high-pass below, because there
  // the same position holds a pass-band edge.
  if (band != eEctFirLowPass && Ten000ths(e[1]) < 9) e[1] = 0.0009;
  if (band != eEctFirHighPass && Ten000ths(e[e.size() - 2]) > 4990) e[e.size() - 2] = 0.499;
  for (size_t i = 0; i + 1 < e.size(); ++i) {
    if (Ten000ths(e[i + 1]) < Ten000ths(e[i])) {
      pass.status = kEctFirEdgesOutOfOrder;
      return pass;
    }
    if (Ten000ths(e[i + 1]) == 0) e[i + 1] = 0;
  }

  pass.taps = Remez(n, pass.edges, pass.gains, pass.weights).Design();
  for (double tap : pass.taps) {
    if (!std::isfinite(tap)) {
      // Bands this length cannot approximate; nothing usable to send.
      pass.taps.clear();
      pass.status = kEctFirBandTooNarrow;
      return pass;
    }
  }
  std::array<double, kEctFirResponsePoints> response = EctFirResponse(pass.taps);
  // Splits the search at f1, so the lower -3 dB point is sought below it and the upper one above.
  // For low-pass f1 is 0, which makes fL 0.
  int k1 = std::clamp(static_cast<int>(std::trunc(f1 * 4096)), 0, kEctFirResponsePoints - 1);
  double fL = ThreeDbPoint(response, 0, k1) / 4096.0;
  double fH = ThreeDbPoint(response, k1, kEctFirResponsePoints - 1) / 4096.0;
  // EctDesignFirFilter reads fL and fH from positions 5 and 6, so this order must stay.
  pass.report = {f1, f2, filter.rp, tw, filter.as, fL, fH};
  return pass;
}

EctFirDesign EctDesignFirFilter(WORD band, WORD taps, const TEctFirFilter& filter) {
  EctFirDesign design;
  EctFirPass first = EctFirDesignPass(band, taps, filter);
  if (first.status != kEctFirOk) {
    design.status = first.status;
    return design;
  }
  TEctFirFilter corrected = filter;
  double fL = first.report[5], fH = first.report[6];
  // Moves the edge by the miss in the opposite direction: a wanted 0.20 measured at 0.21 is asked
  // for as 0.19.
  if (band != eEctFirHighPass) corrected.f2 = 2 * filter.f2 - fH;
  if (band != eEctFirLowPass) corrected.f1 = 2 * filter.f1 - fL;
  EctFirPass second = EctFirDesignPass(band, taps, corrected);
  // If the shifted band cannot be designed, the first result stands. Otherwise the report carries
  // the shifted edges, not the requested ones.
  const EctFirPass& used = second.status == kEctFirOk ? second : first;

  design.tapCount = static_cast<WORD>(used.taps.size());
  design.report = used.report;
  double largest = 0;
  for (double tap : used.taps) largest = std::max(largest, std::fabs(tap));
  // The largest tap as a fraction over 10000, which undoes the scaling of the coefficients: 0.4 is
  // stored as 4000 / 10000.
  design.scale[0] = static_cast<DWORD>(std::trunc(largest * 10000));
  design.scale[1] = 10000;
  for (size_t n = 0; n < used.taps.size() && n < design.q.size(); ++n) {
    double value = largest == 0 ? 0 : std::trunc(used.taps[n] / largest * 32768 + 0.5);
    // A positive tap of the largest size comes to 32768, one more than a short can hold, and is
    // clamped to 32767.
    design.q[n] = static_cast<short>(std::clamp(value, -32768.0, 32767.0));
  }
  return design;
}
