// What the ultrasound link needs to know of the plugged module beyond the values it sends: its
// pulser voltages and receiver filters with their driver indexes, and a few limits. Each query
// may fail; the link then works without that list or limit.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Array.h"

using CDWordValues = CArray<DWORD, DWORD>;

// The receiver filters the link and the modules name by driver filter index, 1 to 11, with their
// centre frequencies in hertz; 0 is no filter. A module's own filter table numbers its hardware
// filters otherwise: the module maps each driver index onto one of them.
inline constexpr DWORD kDriverFilterHertz[12] = {0,       1000000, 1500000,  2000000,  2250000,  4000000,
                                                 5000000, 7500000, 10000000, 12000000, 15000000, 20000000};

class CUTLimitsSource {
 public:
  virtual ~CUTLimitsSource() = default;

  // Pulser voltages in volts and the driver voltage index of each, as two arrays of one length.
  virtual bool GetVoltages(CDWordValues& volts) = 0;
  virtual bool GetDriverVoltageIndexes(CDWordValues& indexes) = 0;
  // Receiver-filter centre frequencies in hertz and the driver filter index of each.
  virtual bool GetReceiverFilters(CDWordValues& hertz, CDWordValues& indexes) = 0;
  // Lower and upper limit pairs.
  virtual bool GetAScanTimeLimit(DWORD& lowNs, DWORD& highNs) = 0;
  virtual bool GetMaximumPRF(DWORD& lowHz, DWORD& highHz) = 0;
  virtual bool GetPulseWidthRange(DWORD& lowNs, DWORD& highNs) = 0;
  // The largest focal-law delay the module takes, tenths of a nanosecond.
  virtual bool GetFocalLawDelayLimit(DWORD& lowTenthNs, DWORD& highTenthNs) = 0;
  // The conventional pulser and receiver channels the module has; false when it cannot say.
  virtual bool GetChannelCounts(DWORD& pulsers, DWORD& receivers) {
    pulsers = receivers = 0;
    return false;
  }
};
