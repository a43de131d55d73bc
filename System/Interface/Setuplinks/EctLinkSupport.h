// What the parts of the eddy-current link share: the driver's I/O-control codes, unit conversions and
// the bounded filter retry. Only the link's own sources and tests include it.
#pragma once

#include <cmath>
#include <functional>

#include "Platform/Devices/EddyCurrentIoControl.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Dspmailbox/DspEctCommands.h"

namespace setuplinks::ect {

enum : DWORD {
  kIoSetFrequency = IOCTL_ECT_SET_FREQUENCY,
  kIoSetDriveLevel = IOCTL_ECT_SET_DRIVE_LEVEL,
  kIoSetMultiplexer = IOCTL_ECT_SET_MULTIPLEXER,
  kIoProbeConnectionStatus = IOCTL_ECT_PROBE_CONNECTION_STATUS,
  kIoSelectInput = IOCTL_ECT_SELECT_INPUT,
  kIoEnableEntries = IOCTL_ECT_ENABLE_ENTRIES,
  kIoSetHardwareGain = IOCTL_ECT_SET_ENTRY_GAIN,
  kIoBalance = IOCTL_ECT_BALANCE,
  kIoBalanceSecondGenerator = IOCTL_ECT_BALANCE_SECOND_GENERATOR,
  kIoReadBalanceOffsets = IOCTL_ECT_BALANCE_OFFSETS,
  kIoEnableProbeConnection = IOCTL_ECT_ENABLE_PROBE_CONNECTION,
  kIoGenerators = IOCTL_ECT_GENERATORS,
};

constexpr DWORD kReplySize = kEctBalanceReplySize;
constexpr DWORD kSecondGeneratorBalanceSize = kEctSecondGeneratorRecordSize;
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
