// The eddy-current settings link as the engine reads it: the link's signal tables, the delays
// and settling of each group, the enabled channels and the rate the DSP is limited to.
#pragma once

#include "Application/Acqengine/ECTAcquisitionSetup.h"

class CECTDrvLink;

namespace acq {

class EctLinkSettings final : public EctSettings {
 public:
  explicit EctLinkSettings(CECTDrvLink& link) : m_link(link) {}
  // Each table gives at most the entries the link keeps for it; the rest of `groups` is 0.
  void GetActiveGroups(EctTable table, unsigned long* groups, unsigned long entries) override;
  unsigned long GetSampleDelay(unsigned long sector) override;
  unsigned long GetStabTime(unsigned long sector) override;
  int IsChannelEnable(unsigned long channel) override;
  double GetDspRateLimiterHz() override;

 private:
  CECTDrvLink& m_link;
};

}  // namespace acq
