// What the ultrasound link needs to know of the plugged module beyond the values it sends: its
// pulser voltages and receiver filters with their driver indexes, and a few limits. Each query
// may fail; the link then works without that list or limit.
#pragma once

#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Array.h"

using CDWordValues = CArray<DWORD, DWORD>;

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
};
