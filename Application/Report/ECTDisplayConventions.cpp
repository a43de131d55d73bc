/*
 * Makes the display names of channels and alarm conditions from lookups that the application
 * implements.
 */
#include "Application/Report/ECTDisplayConventions.h"

namespace {

// Signal types as GetTypeOfSignalValue reports them; a type not listed here gives an empty name.
constexpr long kRaw = 1;
constexpr long kMix = 2;
constexpr long kMerge = 3;
constexpr long kArea = 7;
constexpr int kLastCondition = 3;

}  // namespace

CString CUserInterfaceFormatECT::GetChannelName(int channel) const {
  IProbeECTSectorPtr sector = GetChannelSector(channel);
  if (!sector) return CString();
  const long type = static_cast<long>(sector->GetTypeOfSignalValue());
  const char16_t* format = nullptr;
  switch (type) {
    case kRaw: {
      CString text;
      text.Format(u"Raw-G%d", channel + 1);
      return text;
    }
    case kMix: format = u"Mix-G%d"; break;
    case kMerge: format = u"Merge-G%d"; break;
    case kArea: format = u"Area-G%d"; break;
    default: return CString();
  }
  const int count = GetChannelQty();
  if (channel >= count) return CString();
  // Counts from 1 within the type. With raw, mix, merge, mix, channel 3 is the second mix and
  // becomes Mix-G2; channels without a sector are passed over.
  int number = 1;
  for (int j = 0; j < channel; ++j) {
    IProbeECTSectorPtr other = GetChannelSector(j);
    if (other && static_cast<long>(other->GetTypeOfSignalValue()) == type) ++number;
  }
  CString text;
  text.Format(format, number);
  return text;
}

CString CUserInterfaceFormatECT::GetAlarmConditionText(int condition) const {
  if (condition < 0 || condition > kLastCondition) return CString();
  return GetItemText(GetAlarmConditionItem(condition));
}
