// The gain split of the eddy-current link: each entry's preamplifier takes what all its slots
// share, the DSP takes the rest per channel, with the channel's rotation and its group's spread.
#include <algorithm>
#include <cstring>

#include "Hxtiff.h"
#include "System/Interface/Setuplinks/CECTDrvLink.h"
#include "System/Interface/Setuplinks/EctLinkSupport.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;
using namespace setuplinks::ect;

namespace {

// Splits every raw channel's gain, in tenths of a dB, between the preamplifier its entry shares
// and the DSP channel. For a used slot the total is lGain plus m_lHardwareGain plus kFixedGain,
// and most methods here move gain between these parts without changing that sum. A few steps hold
// the total in lGain for a while, and the shared part must be taken off before programming.
// Hardware goes first: it builds the entry mask that numbers the DSP channels, and what the driver
// does not apply flows into the slots. Mix gains have no hardware share.
bool Within(LONG x) { return x >= 0 && x <= kMaximumHardwareGain; }

}  // namespace

// The DSP takes two gains per channel, the second raised by the group's spread. A gain of 10 with
// a spread of 1.5 gives 10 and 11.5; a group index out of range counts as no spread.
void CECTDrvLink::AdjustSpreadRatio(double gain, double* gains, DWORD groupIndex) const {
  gains[0] = gain;
  gains[1] = gain + (groupIndex < kGroups ? m_Groups[groupIndex].dSpread : 0.0);
}

// Turns an element's total gain in dB into the part left for the DSP. The factor 0.1 is there
// because the hardware and fixed gains are kept in tenths.
double CECTDrvLink::ChannelDspGain(unsigned channel, double elementGain) const {
  const unsigned e = GetInputFromDSPChannelIndex(channel);
  return elementGain - (m_lHardwareGain[e] + kFixedGain) * 0.1;
}

// Finds the lowest total gain of each entry, which is the most its preamplifier can take without a
// slot needing attenuation. The slots of the group in except already hold totals, while those of
// other groups hold the DSP part and are completed first. With except zero, all slots are taken as
// totals.
void CECTDrvLink::SetGainMin(DWORD except, int restore, int relative) {
  for (unsigned e = 0; e < kEntries; ++e) {
    const LONG previous = m_lMinimumGain[e];
    LONG minimum = kUnusedEntry;
    for (unsigned c = 0; c < m_wContextQty; ++c) {
      DrvLinkECTSlot& slot = m_Slots[e][c];
      if (slot.dwGroupNumber == 0) continue;
      const bool other = except != 0 && slot.dwGroupNumber != except;
      if (other) slot.lGain += m_lHardwareGain[e] + kFixedGain;
      minimum = std::min(minimum, slot.lGain);
      // Without restore the other groups keep their totals, and the caller must then take the
      // shared part off all slots, as SetChannelGain2Drv does through RemoveHardGainInDSPChannel.
      if (other && restore) slot.lGain -= m_lHardwareGain[e] + kFixedGain;
    }
    // An entry without used slots keeps the marker unchanged, because ProgramHardwareGain
    // recognises it by that value.
    if (minimum != kUnusedEntry) minimum -= kFixedGain;
    m_lMinimumGain[e] = minimum;
    if (relative == 0)
      m_lHardwareGain[e] = minimum;
    else
      m_lGainChange[e] = minimum - previous;
  }
}

void CECTDrvLink::RemoveHardGainInDSPChannel() {
  for (unsigned e = 0; e < kEntries; ++e) {
    // Clamped before it is subtracted, so the slots lose exactly the gain that the preamplifier
    // can be set to.
    m_lHardwareGain[e] = std::clamp<LONG>(m_lHardwareGain[e], 0, kMaximumHardwareGain);
    for (unsigned c = 0; c < m_wContextQty; ++c) m_Slots[e][c].lGain -= kFixedGain + m_lHardwareGain[e];
  }
}

// For use after the hardware gain has changed while one group was given totals. That group loses
// the full shared part; the others only make up for the change. If an entry goes from 200 to 150,
// their slots rise by 50 and their totals stay the same.
void CECTDrvLink::AdjustDSPChannelGain(const LONG* previous, DWORD groupNumber) {
  for (unsigned e = 0; e < kEntries; ++e) {
    for (unsigned c = 0; c < m_wContextQty; ++c) {
      DrvLinkECTSlot& slot = m_Slots[e][c];
      if (slot.dwGroupNumber == groupNumber)
        slot.lGain -= kFixedGain + m_lHardwareGain[e];
      else
        slot.lGain += previous[e] - m_lHardwareGain[e];
    }
  }
}

DWORD CECTDrvLink::SendHardwareGain(unsigned entry, double dB, double& applied) {
  BYTE record[16] = {};
  Write<WORD>(record, 0, static_cast<WORD>(entry + 1));
  Write<double>(record, 8, dB);
  BYTE reply[kReplySize];
  const DWORD status = Ask(kIoSetHardwareGain, record, sizeof record, reply);
  // Read whatever the status is, so callers check the status before they use the value.
  applied = Read<double>(reply, 16);
  return status;
}

// Takes over the gain the driver reports and keeps the channel totals. If 123 was asked for and
// 120 applied, the used slots of the entry gain 3. A request outside the hardware range moves
// nothing into the slots.
void CECTDrvLink::ValidHardwareGain(unsigned entry, double applied) {
  const LONG h = m_lHardwareGain[entry];
  const LONG appliedTenths = Tenths(applied);
  // What the driver would not apply moves into the DSP gains of the entry.
  if (Within(h) && h != appliedTenths) {
    for (unsigned c = 0; c < m_wContextQty; ++c)
      if (m_Slots[entry][c].dwGroupNumber != 0) m_Slots[entry][c].lGain += h - appliedTenths;
  }
  m_lHardwareGain[entry] = appliedTenths;
}

DWORD CECTDrvLink::ProgramHardwareGain(int sendMask) {
  // Built anew on each run, from the entries that have a minimum. Entries 0 and 2 give a mask of 5
  // and a quantity of 2.
  m_wEntryMask = 0;
  m_wEntryQty = 0;
  for (unsigned e = 0; e < kEntries; ++e) {
    if (m_lMinimumGain[e] >= kUnusedEntry) continue;
    double applied = 0.0;
    if (DWORD status = SendHardwareGain(e, m_lHardwareGain[e] * 0.1, applied)) return status;
    ValidHardwareGain(e, applied);
    m_wEntryMask |= static_cast<WORD>(1u << e);
    ++m_wEntryQty;
  }
  if (!sendMask) return 0;
  BYTE reply[kReplySize];
  return Ask(kIoEnableEntries, &m_wEntryMask, sizeof m_wEntryMask, reply);
}

// Sends gain and rotation for all used slots, and writes the totals back to the setup when a group
// is given. Channels are numbered context by context, over the entries in the mask, so
// ProgramHardwareGain must have set the mask.
DWORD CECTDrvLink::ProgramDSPGain(WORD action, IProbeECTSector* groupPtr, DWORD groupIndex) {
  IProbeECTSectorPtr group(groupPtr);
  const ULONG elements = group ? group->GetProbeECTElementQtyValue() : 0;
  ULONG next = 0;
  unsigned k = 0;
  for (unsigned c = 0; c < m_wContextQty; ++c) {
    for (unsigned e = 0; e < kEntries; ++e) {
      const DrvLinkECTSlot& slot = m_Slots[e][c];
      if (slot.dwGroupNumber != 0) {
        if (slot.dwGroupNumber > kGroups || k >= kChannels) return kLinkFailure;
        if (group && slot.dwGroupNumber == groupIndex + 1 && next < elements) {
          // The group's elements are taken in the order in which its slots are met, so they have
          // to be stored in channel order.
          Put(group->GetProbeECTElementValue(next++)->SetGain((slot.lGain + m_lHardwareGain[e] + kFixedGain) * 0.1));
        }
        double gains[2];
        AdjustSpreadRatio(slot.lGain * 0.1, gains, slot.dwGroupNumber - 1);
        const DWORD status = DspEctSetRotationGain(k + 1, action, 1, static_cast<WORD>(k), m_dRotation[k], gains).status;
        if (status) return status;
      }
      // Counted for an enabled entry even when its slot is unused. With entries 0 and 2 enabled,
      // entry 2 of context 1 is channel 3 whether or not the slots before it are in use.
      if (m_wEntryMask & (1u << e)) ++k;
    }
  }
  return 0;
}

DWORD CECTDrvLink::SetGain2Drv(LONG gain, DWORD groupIndex, IProbeECT* probe, int analysis) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTSectorPtr group = IProbeECTPtr(probe)->GetProbeECTSectorValue(groupIndex);
  // Must be read before the setup is overwritten below. The methods called work with the
  // difference: 125 tenths against a stored 12.0 gives 5.
  const LONG change = gain - Tenths(group->GetGainValue());
  Put(group->SetGain(gain * 0.1));
  switch (group->GetTypeOfSignalValue()) {
    case ProbeECTSector_SIGNAL_RAW:
      return analysis ? SetAnalysGain(change, groupIndex, group) : SetAcquisitionGain(change, groupIndex, group);
    case ProbeECTSector_SIGNAL_MIX:
      return ChangeRotationGainGroupMix(groupIndex, change, 0.0, group);
    default:
      return 0;
  }
}

// Changes the DSP part alone, over the contexts of the group, and leaves the preamplifiers as they
// are. Without a sector it stops after adjusting the slots, sending nothing and leaving
// lAnalysisGain as it was.
DWORD CECTDrvLink::SetAnalysGain(LONG change, DWORD groupIndex, IProbeECTSector* group) {
  if (groupIndex >= kGroups) return kLinkFailure;
  DrvLinkECTGroup& record = m_Groups[groupIndex];
  for (unsigned c = record.wFirstContext; c <= record.wLastContext && c < m_wContextQty; ++c)
    for (unsigned e = 0; e < kEntries; ++e)
      if (m_Slots[e][c].dwGroupNumber != 0) m_Slots[e][c].lGain += change;
  if (!group) return 0;
  record.lAnalysisGain += change;
  return ProgramDSPGain(2, group, groupIndex);
}

// Changes one group's gain and lets the preamplifiers follow as far as their range allows. For
// each entry the lowest total before and after the change, M and M2, selects the case. The other
// groups' totals must come out unchanged, since they share the entry.
DWORD CECTDrvLink::SetAcquisitionGain(LONG change, DWORD groupIndex, IProbeECTSector* group) {
  if (groupIndex >= kGroups) return kLinkFailure;
  const DWORD number = groupIndex + 1;
  for (unsigned e = 0; e < kEntries; ++e) {
    LONG H = m_lHardwareGain[e];
    LONG M = m_lMinimumGain[e];
    const LONG M2 = M + change;
    auto each = [&](auto&& f) {
      for (unsigned c = 0; c < m_wContextQty; ++c)
        if (m_Slots[e][c].dwGroupNumber != 0) f(m_Slots[e][c]);
    };
    auto groupGets = [&](LONG d) {
      each([&](DrvLinkECTSlot& s) {
        if (s.dwGroupNumber == number) s.lGain += d;
      });
    };
    auto allLose = [&](LONG d) { each([&](DrvLinkECTSlot& s) { s.lGain -= d; }); };
    auto smallest = [&]() {
      LONG m = kUnusedEntry;
      bool any = false;
      each([&](DrvLinkECTSlot& s) {
        m = any ? std::min(m, s.lGain) : s.lGain;
        any = true;
      });
      return any ? m : 0;
    };
    bool minimumIsHardware = false;
    if ((M >= kMaximumHardwareGain && M2 >= kMaximumHardwareGain) || (M <= 0 && M2 <= 0)) {
      // The preamplifier cannot follow: the group's DSP gains take the change.
      groupGets(change);
    } else if (Within(M) && Within(M2)) {
      // Take H and M at 200, the group's slot at 0, another slot at 50 and a change of 80, all in
      // range. H becomes 280 and the other slot -30; the lowest value of -30 then moves into H.
      // That leaves H at 250 and slots at 30 and 0, so the totals are 280 and still 250. In an
      // entry without the group, the same step undoes the change.
      H += change;
      each([&](DrvLinkECTSlot& s) {
        if (s.dwGroupNumber != number) s.lGain -= change;
      });
      const LONG m = smallest();
      if (m != 0) {
        allLose(m);
        H += m;
      }
      M = H;
      minimumIsHardware = true;
    } else if ((M < kMaximumHardwareGain && M2 > kMaximumHardwareGain) || (M > 0 && M2 < 0)) {
      // The minimum leaves the hardware range, so H moves towards the limit and the DSP takes the
      // rest. From M and H at 20 with a change of -50, a single slot ends at -30 and H at 0.
      const LONG target = M2 > kMaximumHardwareGain ? kMaximumHardwareGain : 0;
      LONG shift = target - H;
      groupGets(change);
      const LONG m = smallest();
      if (m != 0) {
        // Upwards, the slots give no more than the smallest of them holds, so none is driven
        // negative.
        if (M2 > kMaximumHardwareGain && m < shift) shift = m;
        allLose(shift);
        H += shift;
      }
    } else if ((M > kMaximumHardwareGain && M2 < kMaximumHardwareGain) || (M < 0 && M2 > 0)) {
      // The minimum returns from outside the range. A single slot at -30 with H at 0 and a change
      // of 50 reaches 20, which then moves into H and leaves the slot at 0.
      if (M > kMaximumHardwareGain) H = kMaximumHardwareGain;
      groupGets(change);
      const LONG m = smallest();
      if ((M > kMaximumHardwareGain && m < 0) || (M < 0 && m > 0)) {
        allLose(m);
        H += m;
        M = H;
        minimumIsHardware = true;
      }
    }
    // Where the minimum was not moved wholly into the hardware, it is worked out again from the
    // slots and the new H.
    if (!minimumIsHardware) {
      M = kUnusedEntry;
      each([&](DrvLinkECTSlot& s) { M = std::min(M, s.lGain + H); });
    }
    m_lHardwareGain[e] = H;
    m_lMinimumGain[e] = M;
  }
  // Has to precede the DSP gains, because ValidHardwareGain may still shift the slots.
  if (DWORD status = ProgramHardwareGain(0)) return status;
  return ProgramDSPGain(2, group, groupIndex);
}

// Moves each preamplifier to the minimum noted by an earlier SetGainMin, or to the nearest limit,
// with the slots making up for it. With H at 200 and M at 170, used slots gain 30 and the totals
// stay. In other cases H is sent again unchanged.
DWORD CECTDrvLink::ProgHardGainAfterCalib(DWORD groupIndex, IProbeECTSector* group) {
  for (unsigned e = 0; e < kEntries; ++e) {
    LONG& H = m_lHardwareGain[e];
    const LONG M = m_lMinimumGain[e];
    auto usedLose = [&](LONG d) {
      for (unsigned c = 0; c < m_wContextQty; ++c)
        if (m_Slots[e][c].dwGroupNumber != 0) m_Slots[e][c].lGain -= d;
    };
    if (Within(H) && Within(M)) {
      usedLose(M - H);
      H = M;
    } else if (H < kMaximumHardwareGain && M > kMaximumHardwareGain) {
      usedLose(kMaximumHardwareGain - H);
      H = kMaximumHardwareGain;
    } else if (H > 0 && M < 0) {
      usedLose(-H);
      H = 0;
    }
    double applied = 0.0;
    if (DWORD status = SendHardwareGain(e, H * 0.1, applied)) return status;
    ValidHardwareGain(e, applied);
  }
  return ProgramDSPGain(2, group, groupIndex);
}

// Sets a separate gain for each element; the array is indexed by GeoID, not by position in the
// group. Raw groups go through the slots and the hardware split, while mixes and merges go
// straight to the DSP.
DWORD CECTDrvLink::SetChannelGain2Drv(const double* gains, DWORD groupIndex, IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups || !gains) return kLinkFailure;
  IProbeECTSectorPtr group(groupPtr);
  DrvLinkECTGroup& record = m_Groups[groupIndex];
  const ULONG n = group->GetProbeECTElementQtyValue();
  if (n > kElements) return kLinkFailure;
  const auto type = group->GetTypeOfSignalValue();
  DWORD result = 0;
  if (type == ProbeECTSector_SIGNAL_RAW) {
    unsigned c = record.wFirstContext, e = 0;
    for (ULONG j = 0; j < n; ++j) {
      IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
      const unsigned geo = element->GetGeoIDValue();
      if (geo >= kElements || c >= kContexts) return kLinkFailure;
      DrvLinkECTSlot& slot = m_Slots[e][c];
      slot.dwGroupNumber = groupIndex + 1;
      slot.lGain = Tenths(gains[geo]);
      slot.wGeoID = static_cast<WORD>(geo);
      Put(element->SetGain(gains[geo]));
      // Slots fill entry by entry and then move to the next context, starting from the group's
      // first one.
      if (++e == kEntries) {
        e = 0;
        ++c;
      }
    }
    // The new slots hold totals, so the others are made totals too and the unchanged hardware gain
    // is then taken off all of them. Swapping these two calls would mix totals with DSP parts.
    SetGainMin(groupIndex + 1, 0, 1);
    RemoveHardGainInDSPChannel();
    result = ProgramDSPGain(2, nullptr, 0);
  } else if (type == ProbeECTSector_SIGNAL_MIX || type == ProbeECTSector_SIGNAL_MERGE) {
    for (ULONG j = 0; j < n; ++j) {
      IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
      const unsigned geo = element->GetGeoIDValue();
      const DWORD k = record.dwChannelID[j];
      if (geo >= kElements || k >= kChannels) return kLinkFailure;
      double pair[2];
      AdjustSpreadRatio(gains[geo], pair, groupIndex);
      result = DspEctSetRotationGain(k + 1, 2, static_cast<WORD>(type), static_cast<WORD>(k), element->GetRotationValue(),
                                     pair)
                   .status;
      if (result) break;
      Put(element->SetGain(gains[geo]));
    }
  }
  // The preamplifiers follow the new minimum at the next start.
  m_bHardGainAfterCalib = 1;
  return result;
}

// Turns a group by a relative amount. A raw channel starts from m_dRotation, a mix channel from
// the setup's element.
DWORD CECTDrvLink::SetRotation2Drv(double change, DWORD groupIndex, IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTSectorPtr group(groupPtr);
  const auto type = group->GetTypeOfSignalValue();
  if (type == ProbeECTSector_SIGNAL_MIX) return ChangeRotationGainGroupMix(groupIndex, 0, change, group);
  if (type != ProbeECTSector_SIGNAL_RAW) return 0;
  const DrvLinkECTGroup& record = m_Groups[groupIndex];
  const ULONG n = std::min<ULONG>(group->GetProbeECTElementQtyValue(), kElements);
  for (ULONG j = 0; j < n; ++j) {
    const DWORD k = record.dwChannelID[j];
    if (k >= kChannels) return kLinkFailure;
    IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
    const double rotation = m_dRotation[k] + change;
    double pair[2];
    // Gain and rotation travel in the same command, so the present DSP gain must be worked out and
    // sent again or it would be overwritten.
    AdjustSpreadRatio(ChannelDspGain(k, element->GetGainValue()), pair, groupIndex);
    if (DWORD status = DspEctSetRotationGain(k + 1, 2, 1, static_cast<WORD>(k), rotation, pair).status) return status;
    // Stored after the DSP has accepted it, so a failed call does not add the change twice when
    // repeated.
    m_dRotation[k] = rotation;
    Put(element->SetRotation(rotation));
  }
  return 0;
}

DWORD CECTDrvLink::SetChannelRotation2Drv(double rotation, DWORD groupIndex, DWORD elementIndex,
                                          IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups || elementIndex >= kElements) return kLinkFailure;
  IProbeECTSectorPtr group(groupPtr);
  const DWORD k = m_Groups[groupIndex].dwChannelID[elementIndex];
  if (k >= kChannels) return kLinkFailure;
  const double elementGain = group->GetProbeECTElementValue(elementIndex)->GetGainValue();
  const auto type = group->GetTypeOfSignalValue();
  double gain = elementGain;
  if (type == ProbeECTSector_SIGNAL_RAW) {
    gain = ChannelDspGain(k, elementGain);
    // ProgramDSPGain sends this stored rotation with each later gain change, so it must follow the
    // new value.
    m_dRotation[k] = rotation;
  } else if (type != ProbeECTSector_SIGNAL_MIX && type != ProbeECTSector_SIGNAL_MERGE) {
    return kLinkFailure;  // derived channels of other kinds have no rotation of their own
  }
  double pair[2];
  AdjustSpreadRatio(gain, pair, groupIndex);
  return DspEctSetRotationGain(k + 1, 2, static_cast<WORD>(type), static_cast<WORD>(k), rotation, pair).status;
}

// Applies the gain change in tenths of a dB and the rotation change on top of the setup's values:
// 12.0 with a change of 5 becomes 12.5. With both changes zero it just sends the channels again,
// which SetSpreadRatio2Drv uses to bring in a new spread.
DWORD CECTDrvLink::ChangeRotationGainGroupMix(DWORD groupIndex, LONG gainChange, double rotationChange,
                                              IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTSectorPtr group(groupPtr);
  const ULONG n = std::min<ULONG>(group->GetProbeECTElementQtyValue(), kElements);
  for (ULONG j = 0; j < n; ++j) {
    IProbeECTElementPtr element = group->GetProbeECTElementValue(j);
    const DWORD m = m_Groups[groupIndex].dwChannelID[j];
    if (m >= kMixChannels) return kLinkFailure;
    const double gain = element->GetGainValue() + gainChange * 0.1;
    const double rotation = element->GetRotationValue() + rotationChange;
    double pair[2];
    AdjustSpreadRatio(gain, pair, groupIndex);
    if (DWORD status = DspEctSetRotationGain(m + 1, 2, 2, static_cast<WORD>(m), rotation, pair).status) return status;
    Put(element->SetGain(gain));
    Put(element->SetRotation(rotation));
  }
  return 0;
}

DWORD CECTDrvLink::SetSpreadRatio2Drv(DWORD groupIndex, IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTSectorPtr group(groupPtr);
  // Stored before anything is sent, since AdjustSpreadRatio reads it from the record. A ratio of
  // 150 gives a spread of 1.5.
  m_Groups[groupIndex].dSpread = group->GetSpreadRatioValue() * 0.01;
  switch (group->GetTypeOfSignalValue()) {
    case ProbeECTSector_SIGNAL_RAW:
      // No sector is passed, so the setup's gains are not rewritten; the used raw channels of all
      // groups are sent again.
      return ProgramDSPGain(2, nullptr, 0);
    case ProbeECTSector_SIGNAL_MIX:
      return ChangeRotationGainGroupMix(groupIndex, 0, 0.0, group);
    default:
      return 0;
  }
}
