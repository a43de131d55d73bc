#include "Application/Acqengine/ECTLinkSettings.h"

#include "System/Interface/Setuplinks/CECTDrvLink.h"

namespace acq {

void EctLinkSettings::GetActiveGroups(EctTable table, unsigned long* groups, unsigned long entries) {
  // The link fills its whole table at once; the largest is the area table.
  DWORD words[kEctMaxTableEntries] = {};
  switch (table) {
    case eTableChannels: m_link.GetActiveGroup(words); break;
    case eTableMix: m_link.GetActiveMixGroup(words); break;
    case eTableMerge: m_link.GetActiveMergeGroup(words); break;
    case eTableBlock1: m_link.GetActiveBlock1Group(words); break;
    case eTableBlock2: m_link.GetActiveBlock2Group(words); break;
    case eTableBlock3: m_link.GetActiveBlock3Group(words); break;
    case eTableArea: m_link.GetActiveAreaGroup(words); break;
    case eTableBlock4: m_link.GetActiveBlock4Group(words); break;
    case eTableBlock5: m_link.GetActiveBlock5Group(words); break;
    default: break;
  }
  const unsigned long held = table >= 0 && table < eTableCount ? kEctTableEntries[table] : 0;
  for (unsigned long i = 0; i < entries; ++i) groups[i] = i < held ? words[i] : 0;
}

unsigned long EctLinkSettings::GetSampleDelay(unsigned long sector) {
  return sector < kEctMaxGroups ? m_link.GetSampleDelay(static_cast<DWORD>(sector)) : 0;
}

unsigned long EctLinkSettings::GetStabTime(unsigned long sector) {
  return sector < kEctMaxGroups ? m_link.GetStabTime(static_cast<DWORD>(sector)) : 0;
}

int EctLinkSettings::IsChannelEnable(unsigned long channel) {
  return channel < kEctChannelEnableFlags ? m_link.IsChannelEnable(static_cast<DWORD>(channel)) : 0;
}

double EctLinkSettings::GetDspRateLimiterHz() { return m_link.GetDspRateLimiterHz(); }

}  // namespace acq
