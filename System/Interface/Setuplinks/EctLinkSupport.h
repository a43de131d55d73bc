// What the parts of the eddy-current link share: the driver's I/O-control codes, unit conversions and
// the bounded filter retry. Only the link's own sources and tests include it.
#pragma once

#include <cmath>
#include <functional>

#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/DspEctCommands.h"

namespace setuplinks::ect {

enum : DWORD {
  kIoSetFrequency = 0x80040810,
  kIoSetDriveLevel = 0x80040814,
  kIoSetMultiplexer = 0x80040816,
  kIoProbeConnectionStatus = 0x80040822,
  kIoSelectInput = 0x8004082B,
  kIoEnableEntries = 0x8004082E,
  kIoSetHardwareGain = 0x80040830,
  kIoBalance = 0x8004083A,
  kIoBalanceSecondGenerator = 0x8004083C,
  kIoReadBalanceOffsets = 0x8004083D,
  kIoEnableProbeConnection = 0x8004083E,
  kIoGenerators = 0x800E0825,
};

constexpr DWORD kReplySize = 1032;
constexpr DWORD kSecondGeneratorBalanceSize = 640;
// Slot gains carry the preamplifier's fixed 28 dB on top of the entry's programmable gain.
constexpr LONG kFixedGain = 280;
constexpr LONG kMaximumHardwareGain = 400;
constexpr double kPi = 3.14159265358979323846;

// Tenths of a dB from dB, toward zero; the nudge keeps 14.5 x 10 from landing on 144.999...
inline LONG Tenths(double dB) {
  const double x = dB * 10.0;
  return static_cast<LONG>(std::trunc(x + (x >= 0 ? 1e-7 : -1e-7)));
}

// Sends a filter definition again while the DSP answers status 1 (transition too narrow),
// lowering the definition's transition bandwidth by 0.0005 after each repeat, as long as the
// retry limit and the minimum bandwidth allow; the last answer is returned either way.
TSEctDspLinkReturn SendFilterWithRetry(const std::function<TSEctDspLinkReturn()>& send, double& transitionBandwidth,
                                       unsigned retryLimit, double minimumBandwidth);

}  // namespace setuplinks::ect
