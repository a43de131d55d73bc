// The eddy-current link's layout: groups laid out on contexts and entries, DSP channels, channel
// enables, input and probe connection, group removal, and the whole-setup initialisation.
#include "System/Interface/Setuplinks/CECTDrvLink.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Hxtiff.h"
#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/CECTAlarmDrvLink.h"
#include "System/Interface/Setuplinks/EctLinkSupport.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;
using namespace setuplinks::ect;

// The external data owns both filter objects and releases them here.
CECTDrvLinkExternData::~CECTDrvLinkExternData() {
  delete m_pTemporalFilter;
  delete m_pSpatialFilter;
}

namespace {

bool IsRaw(DWORD type) { return type == ProbeECTSector_SIGNAL_RAW; }

}  // namespace

// Starts with no groups, contexts or entries. The link takes ownership of externData although it
// arrives by reference: the destructor deletes it, so it must come from new and must not be
// deleted by the caller.
CECTDrvLink::CECTDrvLink(void* hDriver, CECTDrvLinkExternData& externData) : CDrvLink(hDriver) {
  std::memset(m_Groups, 0, sizeof m_Groups);
  std::memset(m_Slots, 0, sizeof m_Slots);
  std::memset(m_lHardwareGain, 0, sizeof m_lHardwareGain);
  std::memset(m_lMinimumGain, 0, sizeof m_lMinimumGain);
  std::memset(m_dRotation, 0, sizeof m_dRotation);
  std::memset(m_bChannelEnable, 0, sizeof m_bChannelEnable);
  std::memset(m_byMuxEntryNeg, 0, sizeof m_byMuxEntryNeg);
  std::memset(m_byMuxEntryPos, 0, sizeof m_byMuxEntryPos);
  std::memset(m_byMuxTx, 0, sizeof m_byMuxTx);
  m_wContextQty = m_wEntryMask = m_wEntryQty = 0;
  std::memset(m_lGainChange, 0, sizeof m_lGainChange);
  m_bHardGainAfterCalib = 0;
  m_dTransitionBandWidth = 0.0;
  m_wTapQty = 0;
  std::memset(m_dwMixTable, 0, sizeof m_dwMixTable);
  std::memset(m_dwMergeTable, 0, sizeof m_dwMergeTable);
  std::memset(m_dwBlock1Table, 0, sizeof m_dwBlock1Table);
  std::memset(m_dwBlock2Table, 0, sizeof m_dwBlock2Table);
  std::memset(m_dwBlock3Table, 0, sizeof m_dwBlock3Table);
  std::memset(m_dwBlock4Table, 0, sizeof m_dwBlock4Table);
  std::memset(m_dwBlock5Table, 0, sizeof m_dwBlock5Table);
  std::memset(m_dwAreaTable, 0, sizeof m_dwAreaTable);
  std::memset(&m_FilterWork, 0, sizeof m_FilterWork);
  std::memset(m_FilterTemplate, 0, sizeof m_FilterTemplate);
  std::memset(m_lBalanceOffset, 0, sizeof m_lBalanceOffset);
  m_dwDspRateLimiterHz = 0;
  m_byInput = 3;
  m_bGen2Used = 0;
  m_dwAreaGroupQty = 0;
  m_wMixQty = m_wRawAreaQty = m_wMixAreaQty = 0;
  std::memset(&m_SpareGroup, 0, sizeof m_SpareGroup);
  // The alarm link keeps a pointer to this object for its channel lookups, so it is owned here and
  // ends with this link.
  m_pAlarmDrvLink = new CECTAlarmDrvLink(*this);
  m_pExternData = &externData;
}

CECTDrvLink::~CECTDrvLink() {
  delete m_pAlarmDrvLink;
  delete m_pExternData;
}

// The common driver call of this class. The reply buffer must hold kReplySize bytes and is cleared
// first, so nothing from an earlier call remains in it. The first DWORD of the answer is the
// board's status, and a failed call gives kLinkFailure instead.
DWORD CECTDrvLink::Ask(DWORD code, const void* in, DWORD inSize, BYTE* reply) {
  std::memset(reply, 0, kReplySize);
  if (FAILED(CallDriver(code, in, inSize, reply, kReplySize))) return kLinkFailure;
  return Read<DWORD>(reply, 0);
}

// An index out of range yields a spare record that is zeroed at each such call. Writes to it are
// lost, and two references obtained this way are the same object.
CECTDrvLink::DrvLinkECTGroup& CECTDrvLink::GetGroup(DWORD groupIndex) {
  if (groupIndex < kGroups) return m_Groups[groupIndex];
  std::memset(&m_SpareGroup, 0, sizeof m_SpareGroup);
  return m_SpareGroup;
}

// Outside the table the answer is a constant empty slot, whose group number 0 reads as free.
const CECTDrvLink::DrvLinkECTSlot& CECTDrvLink::GetSlot(unsigned entry, unsigned context) const {
  static const DrvLinkECTSlot kFree{};
  return entry < kEntries && context < kContexts ? m_Slots[entry][context] : kFree;
}

int CECTDrvLink::IsChannelEnable(DWORD channel) const {
  return channel < kChannels ? static_cast<int>(m_bChannelEnable[channel]) : 0;
}

// Fills the array context by context, taking only the entries in the mask, in the order
// ProgramChanelID numbers channels. With entries 0 and 2 in the mask, context 1 starts at position
// 2. The array needs room for every context times the entries in the mask; free slots are written
// as 0.
DWORD CECTDrvLink::GetActiveGroup(DWORD* groups) const {
  unsigned n = 0;
  for (unsigned c = 0; c < kContexts; ++c)
    for (unsigned e = 0; e < kEntries; ++e)
      if (m_wEntryMask & (1u << e)) groups[n++] = m_Slots[e][c].dwGroupNumber;
  return 0;
}

// This getter and the ones after it copy a whole table, so the caller's array must be at least as
// large as the member table.
void CECTDrvLink::GetActiveMixGroup(DWORD* groups) const { std::memcpy(groups, m_dwMixTable, sizeof m_dwMixTable); }
void CECTDrvLink::GetActiveMergeGroup(DWORD* groups) const {
  std::memcpy(groups, m_dwMergeTable, sizeof m_dwMergeTable);
}
void CECTDrvLink::GetActiveBlock1Group(DWORD* groups) const {
  std::memcpy(groups, m_dwBlock1Table, sizeof m_dwBlock1Table);
}
void CECTDrvLink::GetActiveBlock2Group(DWORD* groups) const {
  std::memcpy(groups, m_dwBlock2Table, sizeof m_dwBlock2Table);
}
void CECTDrvLink::GetActiveBlock3Group(DWORD* groups) const {
  std::memcpy(groups, m_dwBlock3Table, sizeof m_dwBlock3Table);
}
void CECTDrvLink::GetActiveBlock4Group(DWORD* groups) const {
  std::memcpy(groups, m_dwBlock4Table, sizeof m_dwBlock4Table);
}
void CECTDrvLink::GetActiveBlock5Group(DWORD* groups) const {
  std::memcpy(groups, m_dwBlock5Table, sizeof m_dwBlock5Table);
}
void CECTDrvLink::GetActiveAreaGroup(DWORD* groups) const {
  std::memcpy(groups, m_dwAreaTable, sizeof m_dwAreaTable);
}

// Every group record answers, the last eight as the first sixteen.
DWORD CECTDrvLink::GetSampleDelay(DWORD groupIndex) const {
  if (groupIndex >= kGroups) return 0;
  const DrvLinkECTGroup& g = m_Groups[groupIndex];
  return g.dwSampleDelay[0] + g.dwSampleDelay[1] + g.dwSampleDelay[2];
}

DWORD CECTDrvLink::GetStabTime(DWORD groupIndex) const {
  if (groupIndex >= kGroups) return 0;
  return m_Groups[groupIndex].dwStabTime[0] + m_Groups[groupIndex].dwStabTime[1];
}

DWORD CECTDrvLink::GetActiveGroupQuantity(IProbeECT* probe) {
  IProbeECTPtr p(probe);
  const ULONG total = p->GetProbeECTSectorQtyValue();
  DWORD active = 0;
  for (ULONG i = 0; i < total; ++i)
    if (p->GetProbeECTSectorValue(i)->GetActiveValue() != 0) ++active;
  return active;
}

// Group numbers count from 1 and are separate from the position in the probe's list. When the
// number is not found, groupIndex keeps its old value.
bool CECTDrvLink::FindGroupByNumber(IProbeECT* probe, DWORD number, DWORD& groupIndex) {
  IProbeECTPtr p(probe);
  const ULONG total = p->GetProbeECTSectorQtyValue();
  for (ULONG i = 0; i < total; ++i) {
    if (p->GetProbeECTSectorValue(i)->GetSectorIDValue() == number) {
      groupIndex = i;
      return true;
    }
  }
  return false;
}

// Lays out the whole setup again: clears the tables, gives contexts to the groups in number order,
// then initialises the hardware and the DSP. Any earlier layout, gain or delay kept in the cleared
// tables is gone afterwards, even if a later step fails.
DWORD CECTDrvLink::SetGroupInfo(IProbeECT* probe) {
  IProbeECTPtr p(probe);
  const DWORD active = GetActiveGroupQuantity(probe);

  std::memset(m_Slots, 0, sizeof m_Slots);
  std::memset(m_Groups, 0, sizeof m_Groups);
  std::memset(m_lHardwareGain, 0, sizeof m_lHardwareGain);
  std::memset(m_lGainChange, 0, sizeof m_lGainChange);
  std::memset(m_dRotation, 0, sizeof m_dRotation);
  std::memset(m_dwMixTable, 0, sizeof m_dwMixTable);
  std::memset(m_dwMergeTable, 0, sizeof m_dwMergeTable);
  std::memset(m_dwBlock1Table, 0, sizeof m_dwBlock1Table);
  std::memset(m_dwBlock2Table, 0, sizeof m_dwBlock2Table);
  std::memset(m_dwBlock3Table, 0, sizeof m_dwBlock3Table);
  std::memset(m_dwBlock4Table, 0, sizeof m_dwBlock4Table);
  std::memset(m_dwBlock5Table, 0, sizeof m_dwBlock5Table);
  std::memset(m_dwAreaTable, 0, sizeof m_dwAreaTable);
  std::memset(m_lBalanceOffset, 0, sizeof m_lBalanceOffset);
  // The minimum gains start from a marker rather than from zero, unlike the tables cleared above.
  std::fill(std::begin(m_lMinimumGain), std::end(m_lMinimumGain), kUnusedEntry);
  m_wContextQty = 0;
  m_dwAreaGroupQty = 0;
  m_wMixQty = m_wRawAreaQty = m_wMixAreaQty = 0;
  m_bHardGainAfterCalib = 0;

  // Uses the flag left by the last initialisation; InitHardwareAndDSP sends the generator setting
  // again from the setup itself.
  const DWORD generators[2] = {m_bGen2Used, m_bGen2Used};
  BYTE reply[kReplySize];
  if (DWORD status = Ask(kIoGenerators, generators, sizeof generators, reply)) return status;

  // The numbers must run from 1 to the count of active groups without a gap, since one missing
  // number ends the layout with a failure. Going by number also makes the contexts of successive
  // raw groups adjoin.
  for (DWORD number = 1; number <= active; ++number) {
    DWORD index = 0;
    if (!FindGroupByNumber(probe, number, index)) return kLinkFailure;
    if (DWORD status = CalculContextForGroup(index, probe)) return status;
  }
  return InitHardwareAndDSP(0, 0, probe);
}

// Gives a raw group the next free contexts and fills their slots. It depends on m_wContextQty as
// left by the previous group, so it must run once per group after the tables have been cleared.
DWORD CECTDrvLink::CalculContextForGroup(DWORD groupIndex, IProbeECT* probe) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTPtr p(probe);
  IProbeECTSectorPtr sector = p->GetProbeECTSectorValue(groupIndex);
  DrvLinkECTGroup& group = m_Groups[groupIndex];
  group.dwTypeOfSignal = static_cast<DWORD>(sector->GetTypeOfSignalValue());
  group.dSpread = sector->GetSpreadRatioValue() * 0.01;
  // Groups of other types are derived from raw ones and take no contexts; only their type and
  // spread are recorded.
  if (!IsRaw(group.dwTypeOfSignal)) return 0;

  const ULONG n = sector->GetProbeECTElementQtyValue();
  // The record stays zeroed, and its element count of 0 lets the later passes leave the group out.
  if (n == 0) return 0;
  if (n > kElements) return kLinkFailure;
  const unsigned first = m_wContextQty;
  // Rounds up: 10 elements starting at context 2 take three contexts, 2 to 4, and the next group
  // starts at 5.
  const unsigned last = first + (n + 3) / 4 - 1;  // one context per four elements
  if (last >= kContexts) return kLinkFailure;
  group.wFirstContext = static_cast<WORD>(first);
  group.wLastContext = static_cast<WORD>(last);
  group.dwElementQty = n;
  m_wContextQty = static_cast<WORD>(last + 1);

  // For an ECA probe the entry follows from the element's position, four to a context; for other
  // probes the setup names it.
  const bool byEntryId = p->GetProbeTypeValue() != eECAProbeType;
  unsigned c = first;
  for (ULONG j = 0; j < n; ++j) {
    IProbeECTElementPtr element = sector->GetProbeECTElementValue(j);
    const unsigned entry = byEntryId ? element->GetEntryIdValue() : j % 4;
    const unsigned geo = element->GetGeoIDValue();
    if (entry >= kEntries || geo >= kElements) return kLinkFailure;
    const BYTE pos = element->GetMuxEntryPosValue(), neg = element->GetMuxEntryNegValue(), tx = element->GetMuxTxValue();
    // The multiplexer is set per context, so the first of four elements fixes its values and the
    // other three must agree. A setup that mixes values within a context is refused.
    if (j % 4 == 0) {
      if (j > 0) ++c;
      m_byMuxEntryPos[c] = pos;
      m_byMuxEntryNeg[c] = neg;
      m_byMuxTx[c] = tx;
    } else if (m_byMuxEntryPos[c] != pos || m_byMuxEntryNeg[c] != neg || m_byMuxTx[c] != tx) {
      return kLinkFailure;
    }
    // The slot keeps the group index plus one, because 0 marks a free slot; ProgramChanelID
    // compares against the same form.
    m_Slots[entry][c] = {groupIndex + 1, Tenths(element->GetGainValue()), static_cast<WORD>(geo),
                         static_cast<DWORD>(element->GetGen2MustDriveValue())};
    // Reverse lookup from the geometric position to the element's index in its group.
    group.dwElementByGeoID[geo] = j;
  }
  return 0;
}

// Finds the DSP channel of every element by walking the slots context by context. It relies on the
// slots from CalculContextForGroup and on a current m_wEntryMask, and it fills the enable flags
// that ProgramDSPOveride sends.
DWORD CECTDrvLink::ProgramChanelID(DWORD groupQty, IProbeECT* probe) {
  std::memset(m_dRotation, 0, sizeof m_dRotation);
  std::memset(m_bChannelEnable, 0, sizeof m_bChannelEnable);
  IProbeECTPtr p(probe);
  for (DWORD i = 0; i < std::min<DWORD>(groupQty, kGroups); ++i) {
    DrvLinkECTGroup& group = m_Groups[i];
    if (!IsRaw(group.dwTypeOfSignal) || group.dwElementQty == 0) continue;
    IProbeECTSectorPtr sector = p->GetProbeECTSectorValue(i);
    // Here k is the channel number and starts again at 0 for each group, while j counts the
    // elements of this group found so far.
    unsigned k = 0, j = 0;
    for (unsigned c = 0; c < m_wContextQty && j < group.dwElementQty; ++c) {
      for (unsigned e = 0; e < kEntries && j < group.dwElementQty; ++e) {
        if (m_Slots[e][c].dwGroupNumber == i + 1) {
          if (k >= kChannels) return kLinkFailure;
          IProbeECTElementPtr element = sector->GetProbeECTElementValue(j);
          group.dwChannelID[j] = k;
          m_dRotation[k] = element->GetRotationValue();
          m_bChannelEnable[k] = element->GetEnableValue();
          // The imaginary part goes in position 0 and the real part in position 1.
          m_lBalanceOffset[i][k][0] = element->GetBalanceOffsetImagValue();
          m_lBalanceOffset[i][k][1] = element->GetBalanceOffsetRealValue();
          ++j;
        }
        // The channel number advances for each entry in the mask, whichever group owns the slot or
        // none. With four entries in the mask, context 2, entry 1 is channel 9.
        if (m_wEntryMask & (1u << e)) ++k;
      }
    }
  }
  return 0;
}

// The reverse of the numbering in ProgramChanelID. With entries 0, 2 and 3 in the mask, channel 4
// leaves remainder 1 and so belongs to entry 2. m_wEntryQty must equal the number of bits in the
// mask.
unsigned CECTDrvLink::GetInputFromDSPChannelIndex(unsigned channel) const {
  if (m_wEntryQty == 0) return 0;
  unsigned wanted = channel % m_wEntryQty;
  for (unsigned e = 0; e < kEntries; ++e) {
    if (!(m_wEntryMask & (1u << e))) continue;
    if (wanted == 0) return e;
    --wanted;
  }
  return 0;
}

// Works on one channel without a new layout, so dwChannelID must already be filled. The flag is
// recorded as well, which keeps IsChannelEnable in step with the request.
DWORD CECTDrvLink::DisableEnableElement(int enable, DWORD groupIndex, DWORD elementIndex) {
  if (groupIndex >= kGroups || elementIndex >= kElements) return kLinkFailure;
  const DWORD k = m_Groups[groupIndex].dwChannelID[elementIndex];
  if (k >= kChannels) return kLinkFailure;
  const TSEctDspLinkReturn reply = DspEctSetOveride(enable ? 3 : 1, static_cast<WORD>(k), 0);
  m_bChannelEnable[k] = static_cast<DWORD>(enable);
  return reply.status;
}

// A null pointer gives 0 without asking the board. The byte is stored even when the result is
// non-zero, so check the result before using it.
DWORD CECTDrvLink::GetProbeConnectionStatus(BYTE* status) {
  if (!status) return 0;
  BYTE reply[kReplySize];
  const DWORD result = Ask(kIoProbeConnectionStatus, nullptr, 0, reply);
  *status = reply[8];
  return result;
}

DWORD CECTDrvLink::EnableProbeConnection(bool enable) {
  const BYTE flags[2] = {static_cast<BYTE>(enable), static_cast<BYTE>(enable)};
  BYTE reply[kReplySize];
  return Ask(kIoEnableProbeConnection, flags, sizeof flags, reply);
}

DWORD CECTDrvLink::SetInput(BYTE input) {
  BYTE reply[kReplySize];
  const DWORD status = Ask(kIoSelectInput, &input, sizeof input, reply);
  m_byInput = input;
  return status;
}

void CECTDrvLink::ResetSaturation() { DspEctResetSaturation(); }
void CECTDrvLink::ResetOverrun() { DspEctResetOverrun(); }

// Removes what depends on the group first, by recursion, then the group itself, and lays out the
// setup again. With raw groups 0 and 1, mix 2 on group 0 and area 3 on mix 2, removing group 0
// takes out 3, then 2, then 0.
DWORD CECTDrvLink::RemoveGroup2Drv(LONG groupIndex, ISetupECT* setup) {
  if (groupIndex < 0 || static_cast<DWORD>(groupIndex) >= kGroups) return kLinkFailure;
  ISetupECTPtr s(setup);
  IProbeECTPtr probe = s->GetProbeECTGroupValue();
  const ULONG total = std::min<ULONG>(probe->GetProbeECTSectorQtyValue(), kGroups);
  // Mixes and areas built on the group go first, from the last group back to the raw ones.
  for (LONG i = static_cast<LONG>(total) - 1; i >= 0; --i) {
    const DWORD type = m_Groups[i].dwTypeOfSignal;
    // Derived groups stand after the raw ones, so the first raw group met from the end finishes
    // the search.
    if (IsRaw(type)) break;
    // The count was taken before the loop, and a recursive removal shortens the probe's list; an
    // index now past its end is left out.
    if (static_cast<ULONG>(i) >= probe->GetProbeECTSectorQtyValue()) continue;
    IProbeECTSectorPtr sector = probe->GetProbeECTSectorValue(i);
    const bool mixOnIt = type == ProbeECTSector_SIGNAL_MIX &&
                         (sector->GetSubIDValue() == groupIndex || sector->GetRefIDValue() == groupIndex);
    const bool areaOnIt = type == ProbeECTSector_SIGNAL_AREA && sector->GetRefIDValue() == groupIndex;
    if (mixOnIt || areaOnIt) {
      if (DWORD status = RemoveGroup2Drv(i, setup)) return status;
    }
  }
  if (DWORD status = ChangeRemoveGroupInfo(groupIndex, setup)) return status;
  return SetGroupInfo(probe);
}

// Changes only the setup and the group records. The caller has to run SetGroupInfo afterwards to
// bring the hardware into line.
DWORD CECTDrvLink::ChangeRemoveGroupInfo(LONG groupIndex, ISetupECT* setup) {
  IProbeECTPtr probe = ISetupECTPtr(setup)->GetProbeECTGroupValue();
  const ULONG total = probe->GetProbeECTSectorQtyValue();
  if (groupIndex < 0 || static_cast<ULONG>(groupIndex) >= total) return kLinkFailure;
  IProbeECTSectorPtr removed = probe->GetProbeECTSectorValue(groupIndex);
  Put(removed->SetActive(0));
  for (ULONG f = 0; f < std::min<ULONG>(2, removed->GetECTFilterQtyValue()); ++f)
    Put(removed->GetECTFilterValue(f)->SetFilterType(eECTFilter_None));
  const ULONG id = removed->GetSectorIDValue();

  for (ULONG i = 0; i < total; ++i) {
    IProbeECTSectorPtr sector = probe->GetProbeECTSectorValue(i);
    const ULONG s = sector->GetSectorIDValue();
    // Later groups move down one number: after removing number 2 of 4, numbers 3 and 4 become 2
    // and 3. This keeps the unbroken sequence that SetGroupInfo requires.
    if (s <= id) continue;
    const ULONG n = sector->GetProbeECTElementQtyValue();
    if (n > 0 && s < kGroups) {
      std::memcpy(m_Groups[s - 1].dwElementByGeoID, m_Groups[s].dwElementByGeoID,
                  std::min<ULONG>(n, kElements) * sizeof(DWORD));
    }
    Put(sector->SetSectorID(s - 1));
  }
  // Number 0 takes the group out of the searches by number, which start at 1. It is set after the
  // renumbering loop, which compares against the old number.
  Put(removed->SetSectorID(0));
  // A raw group stays in the setup as an inactive entry, so the positions of the others do not
  // shift; a derived group is deleted from the list.
  if (!IsRaw(static_cast<DWORD>(removed->GetTypeOfSignalValue()))) Put(probe->RemoveProbeECTSector(groupIndex));
  if (total >= 1 && total - 1 < kGroups) std::memset(&m_Groups[total - 1], 0, sizeof(DrvLinkECTGroup));
  return 0;
}

// Whole-setup initialisation.

DWORD CECTDrvLink::IsGen2Used(IProbeECT* probe) {
  // One element in an active group that must be driven by the second generator is enough; inactive
  // groups do not count.
  IProbeECTPtr p(probe);
  const ULONG total = p->GetProbeECTSectorQtyValue();
  for (ULONG i = 0; i < total; ++i) {
    IProbeECTSectorPtr sector = p->GetProbeECTSectorValue(i);
    if (sector->GetActiveValue() == 0) continue;
    const ULONG n = sector->GetProbeECTElementQtyValue();
    for (ULONG j = 0; j < n; ++j)
      if (sector->GetProbeECTElementValue(j)->GetGen2MustDriveValue() == 1) return 1;
  }
  return 0;
}

DWORD CECTDrvLink::SetGenerator(IProbeECT* probe) {
  const DWORD words[2] = {1, IsGen2Used(probe)};
  BYTE reply[kReplySize];
  return Ask(kIoGenerators, words, sizeof words, reply);
}

// Programs frequency, drive level and multiplexer for each context of a group, then writes the
// values the board reports back into the setup.
DWORD CECTDrvLink::SetContext(DWORD groupIndex, IProbeECTSector* groupPtr) {
  if (groupIndex >= kGroups) return kLinkFailure;
  IProbeECTSectorPtr sector(groupPtr);
  // Rounded to the nearest whole number before the limits apply, and the limits themselves are cut
  // to whole numbers: 1000.6 becomes 1001, and an upper limit of 1000.9 brings it back to 1000.
  double f = std::trunc(std::floor(sector->GetFrequencyValue() + 0.5));
  const double lower = std::trunc(sector->GetLowerFrequencyValue());
  const double upper = std::trunc(sector->GetUpperFrequencyValue());
  if (f < lower) f = lower;
  if (f > upper) f = upper;
  const double bandwidth = sector->GetBandwithValue();
  // The board takes twice the injection value of the setup, hence the factor 0.5 when it is read
  // back.
  const double level = 2.0 * sector->GetInjectionValue();
  const DrvLinkECTGroup& group = m_Groups[groupIndex];
  BYTE reply[kReplySize] = {};
  for (unsigned c = group.wFirstContext; c <= group.wLastContext && c < kContexts; ++c) {
    BYTE frequency[16] = {};
    Write<WORD>(frequency, 0, static_cast<WORD>(c));
    Write<LONG>(frequency, 4, static_cast<LONG>(std::clamp(f, -2147483648.0, 2147483647.0)));
    Write<double>(frequency, 8, bandwidth);
    if (DWORD status = Ask(kIoSetFrequency, frequency, sizeof frequency, reply)) return status;
    BYTE drive[16] = {};
    Write<WORD>(drive, 0, static_cast<WORD>(c));
    Write<double>(drive, 8, level);
    if (DWORD status = Ask(kIoSetDriveLevel, drive, sizeof drive, reply)) return status;
    const BYTE mux[6] = {static_cast<BYTE>(c), 0, 2, m_byMuxEntryPos[c], m_byMuxEntryNeg[c], m_byMuxTx[c]};
    if (DWORD status = Ask(kIoSetMultiplexer, mux, sizeof mux, reply)) return status;
  }
  // Ask clears the buffer at each call, so these values come from the multiplexer answer of the
  // last context. Another Ask between the loop and these reads would replace them.
  Put(sector->SetFrequency(Read<DWORD>(reply, 12)));
  Put(sector->SetInjection(Read<double>(reply, 16) * 0.5));
  return 0;
}

// Marks the occupied slots, indexed context first here although m_Slots has the entry first.
DWORD CECTDrvLink::ProgramDSPSaturationConfig() {
  TDspEctSaturationDefinition definition{};
  for (unsigned c = 0; c < kContexts; ++c)
    for (unsigned e = 0; e < kEntries; ++e) definition.flags[c][e] = m_Slots[e][c].dwGroupNumber != 0 ? 1 : 0;
  return DspEctSetSaturationDetectConfig(&definition).status;
}

DWORD CECTDrvLink::ProgramDSPOveride() {
  if (DWORD status = DspEctSetOveride(4, 0, 0).status) return status;
  // Four channels per context is the upper bound. Channels that ProgramChanelID gave to no element
  // still have flag 0, so they are disabled along with those switched off in the setup.
  const unsigned channels = std::min<unsigned>(4u * m_wContextQty, kChannels);
  for (unsigned k = 0; k < channels; ++k) {
    if (m_bChannelEnable[k] != 0) continue;
    if (DWORD status = DspEctSetOveride(1, static_cast<WORD>(k), 0).status) return status;
  }
  return 0;
}

DWORD CECTDrvLink::SetAnalogChannel(ISetupECT* setup) {
  ISetupECTPtr s(setup);
  IECTAnalogIOPtr analog = s->GetECTAnalogIOGroupValue();
  const ULONG groupIndex = analog->GetGroupValue();
  const ULONG channel = analog->GetChannelValue();
  DWORD status = DspEctSetAnalog(4, 0, nullptr).status;
  if (status) return status;
  if ((status = DspEctSetAnalog(4, 1, nullptr).status)) return status;

  IProbeECTPtr probe = s->GetProbeECTGroupValue();
  const bool known = groupIndex < probe->GetProbeECTSectorQtyValue();
  IProbeECTSectorPtr sector = known ? probe->GetProbeECTSectorValue(groupIndex) : nullptr;
  const bool groupActive = sector && sector->GetActiveValue() != 0;
  // Both parts of the signal are defined from the same channel, source 0 on the first output and
  // source 1 on the second; the second is sent only if the first succeeded.
  if (analog->GetActiveValue() != 0 && groupActive) {
    if (groupIndex >= kGroups || channel >= kElements) return kLinkFailure;
    const DWORD type = static_cast<DWORD>(sector->GetTypeOfSignalValue());
    TEctAnalogDefinition definition{};
    definition.selector = static_cast<WORD>(type <= ProbeECTSector_SIGNAL_MERGE ? type : 0);
    definition.value = static_cast<WORD>(m_Groups[groupIndex].dwChannelID[channel]);
    definition.source = 0;
    status = DspEctSetAnalog(1, 0, &definition).status;
    if (status == 0) {
      definition.source = 1;
      status = DspEctSetAnalog(1, 1, &definition).status;
    }
  } else if (!groupActive) {
    // With the chosen group missing or inactive there is nothing to output, so the setup's own
    // switch is turned off too.
    Put(analog->SetActive(0));
  }
  return status;
}

// Programs the board and then the DSP from the layout in m_Groups and m_Slots. With singleGroup
// set, it renews the context of one group and the shared channel settings and then returns;
// otherwise it goes on to define every filter, mix and area again.
DWORD CECTDrvLink::InitHardwareAndDSP(DWORD groupIndex, int singleGroup, IProbeECT* probe) {
  IProbeECTPtr p(probe);
  ISetupPtr setup = IHXTGroupPtr(IHXTGroupPtr(p)->GetParentValue())->GetParentValue();
  IHXTIFF50Ptr root = IHXTGroupPtr(setup)->GetParentValue();
  ISetupECTPtr eddyCurrent = setup->GetSetupECTValue(0);
  if (singleGroup && groupIndex >= kGroups) return kLinkFailure;

  BYTE reply[kReplySize];
  const WORD contexts = m_wContextQty;
  if (DWORD status = Ask(kAcqIoSetContextQuantity, &contexts, sizeof contexts, reply)) return status;
  if (DWORD status = SetGenerator(probe)) return status;
  if (DWORD status = SetPaceFrequency2Drv(eddyCurrent->GetFreqAcqClockValue(), eddyCurrent)) return status;
  if (DWORD status = SetAnalogChannel(eddyCurrent)) return status;

  const ULONG total = p->GetProbeECTSectorQtyValue();
  LONG saved[kEntries] = {};
  if (singleGroup) {
    if (DWORD status = SetContext(groupIndex, p->GetProbeECTSectorValue(groupIndex))) return status;
    // Copied before SetGainMin runs, so that AdjustDSPChannelGain receives the hardware gains as
    // they stood before this call.
    std::copy(std::begin(m_lHardwareGain), std::end(m_lHardwareGain), saved);
  } else {
    for (ULONG i = 0; i < std::min<ULONG>(total, kGroups); ++i) {
      // A group without elements must be left out: its zeroed record names context 0 as first and
      // last, and SetContext would overwrite a context that belongs to another group.
      if (!IsRaw(m_Groups[i].dwTypeOfSignal) || m_Groups[i].dwElementQty == 0) continue;
      if (DWORD status = SetContext(i, p->GetProbeECTSectorValue(i))) return status;
    }
  }

  // The group is passed by its number counted from 1, because 0 stands for all groups.
  SetGainMin(singleGroup ? groupIndex + 1 : 0, 1, 0);
  if (singleGroup)
    AdjustDSPChannelGain(saved, groupIndex + 1);
  else
    RemoveHardGainInDSPChannel();
  if (DWORD status = ProgramHardwareGain(1)) return status;

  if (!DspEctInit(m_hDriver)) return kLinkFailure;
  // Has to come before ProgramDSPOveride, which reads the enable flags filled in here.
  if (DWORD status = ProgramChanelID(total, probe)) return status;
  if (DWORD status = ProgramDSPSaturationConfig()) return status;
  if (DWORD status = DspEctSetRotationGain(1, 4, 1, 0, 0.0, nullptr).status) return status;
  if (DWORD status = ProgramDSPOveride()) return status;
  if (DWORD status = ProgramDSPGain(1, nullptr, 0)) return status;
  // Kept for the next SetGroupInfo, which sends it before the setup is examined again.
  m_bGen2Used = IsGen2Used(probe);
  if (singleGroup) return 0;

  // Everything derived is defined again from the setup.
  if (DWORD status = DspEctSetMix(1, 4, nullptr).status) return status;
  if (DWORD status = DspEctSetRotationGain(1, 4, 2, 0, 0.0, nullptr).status) return status;
  for (WORD kind = 1; kind <= 4; ++kind) {
    TEctCmdHeader all{};
    all.kind = 4;
    all.entries[0].first = kind;
    if (DWORD status = DspEctSetFilter(&all, nullptr).status) return status;
  }
  for (DWORD block = 1; block <= 5; ++block)
    if (DWORD status = DspEctSetProbeBlock(1, 4, block, nullptr).status) return status;
  if (DWORD status = DspEctSetArea(0, 4, 1, nullptr).status) return status;
  // The mixes and areas are added again one at a time below, so their tables and counts must start
  // empty.
  std::memset(m_dwMixTable, 0, sizeof m_dwMixTable);
  std::memset(m_dwAreaTable, 0, sizeof m_dwAreaTable);
  m_wMixQty = m_wRawAreaQty = m_wMixAreaQty = 0;
  m_dwAreaGroupQty = 0;

  const DWORD active = GetActiveGroupQuantity(probe);
  // Groups are taken by number, not by position in the list, and a gap in the numbers ends the
  // initialisation.
  for (DWORD number = 1; number <= active; ++number) {
    DWORD i = 0;
    if (!FindGroupByNumber(probe, number, i)) return kLinkFailure;
    if (i >= kGroups) return kLinkFailure;
    IProbeECTSectorPtr sector = p->GetProbeECTSectorValue(i);
    const DWORD type = static_cast<DWORD>(sector->GetTypeOfSignalValue());
    // The mix itself is defined first, so its filters and offset below apply to an existing group.
    if (type == ProbeECTSector_SIGNAL_MIX) {
      if (DWORD status = SetMix2Drv(probe, sector, i, 0)) return status;
    }
    DrvLinkECTGroup& group = m_Groups[i];
    // Filter types, delays and stabilisation times are cleared before SetFilter2Drv is called for
    // both filter positions, so nothing from the previous setup is carried over.
    group.dwFilterType[0] = group.dwFilterType[1] = 0;
    group.dwDelayState = 0;
    std::memset(group.dwSampleDelay, 0, sizeof group.dwSampleDelay);
    std::memset(group.dwStabTime, 0, sizeof group.dwStabTime);
    for (DWORD f = 0; f < 2; ++f)
      if (DWORD status = SetFilter2Drv(i, f, root, eECTFilter_None)) return status;
    // An area needs the index of the group it is built on, and a negative one is refused. Areas
    // get no offset of their own here; the other types do.
    if (type == ProbeECTSector_SIGNAL_AREA) {
      const SHORT reference = sector->GetRefIDValue();
      if (reference < 0) return kLinkFailure;
      if (DWORD status = AddAreaGroup2Dsp(probe, i, static_cast<DWORD>(reference), 1)) return status;
    } else {
      // Status 10 from the offset does not stop the initialisation; any other non-zero status
      // does.
      if (DWORD status = SetGroupOffset2Drv(sector->GetOffsetRealValue(), sector->GetOffsetImagValue(), i,
                                            sector->GetProbeECTElementQtyValue());
          status && status != 10) {
        return status;
      }
    }
  }
  // A mix's own record was cleared at its turn, after its inputs were aligned: without a
  // filter of its own nothing would give it back the delay it carries.
  return m_wMixQty ? UpdateSampleDelay(probe) : 0;
}

// Settles gain changes still pending before acquisition. A change left by calibration takes the
// first branch, which returns without touching the analysis gains.
DWORD CECTDrvLink::StartAcquisition(IProbeECT* probe) {
  IProbeECTPtr p(probe);
  const ULONG total = std::min<ULONG>(p->GetProbeECTSectorQtyValue(), kGroups);
  if (m_bHardGainAfterCalib) {
    for (ULONG i = 0; i < total; ++i) {
      IProbeECTSectorPtr sector = p->GetProbeECTSectorValue(i);
      // Inactive groups are passed over, so with no active group the pending flag stays set for
      // the next start.
      if (sector->GetActiveValue() == 0) continue;
      if (DWORD status = ProgHardGainAfterCalib(i, sector)) return status;
      m_bHardGainAfterCalib = 0;
      std::memset(m_lGainChange, 0, sizeof m_lGainChange);
    }
    return 0;
  }
  // Gains changed in analysis leave the DSP gains and move into the acquisition split.
  for (ULONG i = 0; i < total; ++i)
    if (m_Groups[i].lAnalysisGain != 0) SetAnalysGain(-m_Groups[i].lAnalysisGain, i, nullptr);
  // A second loop, so the analysis gains of all groups are taken out before the first acquisition
  // gain is set. A group's analysis gain is zeroed only once SetAcquisitionGain has succeeded for
  // it.
  for (ULONG i = 0; i < total; ++i) {
    if (m_Groups[i].lAnalysisGain == 0) continue;
    if (DWORD status = SetAcquisitionGain(m_Groups[i].lAnalysisGain, i, p->GetProbeECTSectorValue(i))) return status;
    m_Groups[i].lAnalysisGain = 0;
  }
  return 0;
}
