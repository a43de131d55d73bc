// The limits source of the module actually plugged: everything comes from the module
// information that the driver answers (the common block, and the phased-array block when the
// module has one), read once by Refresh. Nothing here is fixed per module kind.
#pragma once

#include <vector>

#include "System/Interface/Setuplinks/CUTLimitsSource.h"

class CModuleLimitsSource : public CUTLimitsSource {
 public:
  explicit CModuleLimitsSource(HANDLE hDriver);

  // Reads the module information again; false when the driver gave none.
  bool Refresh();
  bool IsPhasedArray() const { return m_phasedArray; }

  bool GetVoltages(CDWordValues& volts) override;
  bool GetDriverVoltageIndexes(CDWordValues& indexes) override;
  bool GetReceiverFilters(CDWordValues& hertz, CDWordValues& indexes) override;
  bool GetAScanTimeLimit(DWORD& lowNs, DWORD& highNs) override;
  bool GetMaximumPRF(DWORD& lowHz, DWORD& highHz) override;
  bool GetPulseWidthRange(DWORD& lowNs, DWORD& highNs) override;
  bool GetFocalLawDelayLimit(DWORD& lowTenthNs, DWORD& highTenthNs) override;
  bool GetChannelCounts(DWORD& pulsers, DWORD& receivers) override;

 private:
  struct Pair {
    DWORD value;
    DWORD index;
  };

  HANDLE m_hDriver;
  bool m_read = false;
  bool m_phasedArray = false;
  std::vector<Pair> m_voltages;
  std::vector<Pair> m_filters;
  DWORD m_aScanLow = 0, m_aScanHigh = 0;
  DWORD m_pulseLow = 0, m_pulseHigh = 0;
  DWORD m_maximumPRF = 0;
  DWORD m_focalDelayLimit = 0;
  DWORD m_pulsers = 0, m_receivers = 0;
};
