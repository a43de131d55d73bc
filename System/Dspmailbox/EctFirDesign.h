// Finite-impulse-response design for the eddy-current DSP filters: Kaiser's tap estimate, the
// band set-up with its limits, an equiripple (Parks-McClellan) design, a second design whose
// edges are moved so that the -3 dB points fall on the edges asked for, and 16-bit taps with
// their scale pair. Frequencies are in cycles per sample (0 to 0.5), ripples in dB.
#pragma once

#include <array>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

struct TEctFirFilter {
  double f1;  // lower edge
  double f2;  // upper edge
  double rp;  // pass-band ripple
  double tw;  // transition width
  double as;  // stop-band attenuation
};

enum eEctFirBand : WORD { eEctFirLowPass = 0, eEctFirHighPass = 1, eEctFirBandPass = 2, eEctFirBandStop = 3 };

// Design statuses, as the command set reports them.
constexpr DWORD kEctFirOk = 0;
constexpr DWORD kEctFirBandTooNarrow = 3;
constexpr DWORD kEctFirBadBand = 5;
constexpr DWORD kEctFirEdgesOutOfOrder = 6;

constexpr int kEctFirMaxTaps = 200;
constexpr int kEctFirResponsePoints = 2049;  // 0 to 0.5 in steps of 1/4096

// The tap count to ask for: always odd.
WORD DspEctEstimateTaps(const TEctFirFilter* filter);

// One design: the bands actually designed, the taps and the report.
struct EctFirPass {
  DWORD status = kEctFirOk;
  std::vector<double> edges;    // band edges in pairs, ascending
  std::vector<double> gains;    // per band
  std::vector<double> weights;  // per band
  std::vector<double> taps;     // N' of them
  std::array<double, 7> report{};  // f1, f2, rp, tw, As as used, then fL and fH at -3 dB
};

// One pass on the definition as given: edges clamped, the tap count made even where the band
// kind needs it, taps designed and their -3 dB points measured.
EctFirPass EctFirDesignPass(WORD band, WORD taps, const TEctFirFilter& filter);

// 10 log10 |H|^2 at k / 4096 cycles per sample, k = 0 to 2048.
std::array<double, kEctFirResponsePoints> EctFirResponse(const std::vector<double>& taps);

struct EctFirDesign {
  DWORD status = kEctFirOk;
  WORD tapCount = 0;                   // N'
  std::array<short, kEctFirMaxTaps> q{};  // taps as fractions of the largest, x 32768
  DWORD scale[2] = {0, 10000};         // tap n ~ q[n] / 32768 x scale[0] / scale[1]
  std::array<double, 7> report{};
};

// The whole design: a first pass, a second with the edges corrected by how far the -3 dB
// points missed them (kept only when it succeeds), then 16-bit taps.
EctFirDesign EctDesignFirFilter(WORD band, WORD taps, const TEctFirFilter& filter);
