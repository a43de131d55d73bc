// Derived channels of the eddy-current DSP program: the two filters of each group, the delay
// that aligns a mix's inputs, mix channels, probe blocks and alarm areas.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Hxtiff.h"
#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/CECTDrvLink.h"
#include "System/Interface/Setuplinks/EctLinkSupport.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;
using namespace setuplinks::ect;

namespace setuplinks::ect {

// Turns the filters, mixes, probe blocks and alarm areas of a setup into DSP commands and keeps
// the records in m_Groups in step with them. A filter goes from SetFilter2Drv through the retrying
// sender, and the delay the DSP reports then feeds UpdateSampleDelay, which aligns the two inputs
// of the active mixes. Mixes, blocks and areas take their source channels from the group records,
// so the source groups must be recorded first. The owner tables hold a group index plus one, zero
// meaning unowned. EstimateNumberOfTaps must run before a FIR filter is set, because it fills the
// tap count and the template.
TSEctDspLinkReturn SendFilterWithRetry(const std::function<TSEctDspLinkReturn()>& send, double& transitionBandwidth,
                                       unsigned retryLimit, double minimumBandwidth) {
  TSEctDspLinkReturn reply = send();
  // The first repeat sends the same values; each later one a bandwidth lowered once more.
  for (unsigned retries = 0; reply.status == 1 && retries < retryLimit; ++retries) {
    reply = send();
    // A status other than 1 ends the repeats at once, success or not. The bandwidth is tested
    // before it is lowered, so it does not drop below the minimum.
    if (reply.status != 1 || transitionBandwidth - 0.0005 < minimumBandwidth) break;
    transitionBandwidth -= 0.0005;
  }
  return reply;
}

}  // namespace setuplinks::ect

namespace {

constexpr double kBandStep = 0.0025;
constexpr WORD kMostTaps = 122;
// Group numbers of the delay outputs and of filter 1 are offset from the group's first channel.
constexpr DWORD kFilter1Offset = 64;
// Already contains the one that makes numbers start at 1, unlike kFilter1Offset, to which the
// caller adds it. With a first channel of 8, element 2 is number 11 for filter 0, 75 for filter 1
// and 139 for the delay.
constexpr DWORD kDelayOffset = 129;

// A long correction is recognised both when it is set and when it is taken away. On removal the
// new type is None, so the removed type has to be passed in for the same source kind to come out:
// 3 instead of 1 on a raw group, 4 instead of 2 on a mix.
WORD SourceKind(DWORD groupType, enumECTFilter type, enumECTFilter removed) {
  const bool correction = type == eECTFilter_Long_Default || (type == eECTFilter_None && removed == eECTFilter_Long_Default);
  switch (groupType) {
    case ProbeECTSector_SIGNAL_RAW:
      return correction ? 3 : 1;
    case ProbeECTSector_SIGNAL_MIX:
      return correction ? 4 : 2;
    case ProbeECTSector_SIGNAL_MERGE:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

// Widens the transition band until the estimated filter fits the tap limit, because a wider
// transition needs fewer taps. The band is raised before the first estimate, so the search starts
// at 0.005, and it stops at about 0.5 even if the count is still too high.
void CECTDrvLink::EstimateNumberOfTaps() {
  TEctFirFilter fir{0.2, 0.3, 0.2, kBandStep, 40.0};
  WORD taps = 0;
  do {
    fir.tw += kBandStep;
    taps = DspEctEstimateTaps(&fir);
  } while (taps > kMostTaps && fir.tw < 0.5);
  // Keeps the tap count odd, which gives a symmetric FIR filter a centre tap and a delay of a
  // whole number of samples. An estimate of 122 becomes 123, so the result may exceed kMostTaps by
  // one.
  if (taps % 2 == 0) ++taps;
  m_wTapQty = taps;
  m_dTransitionBandWidth = fir.tw;
  std::memset(&m_FilterWork, 0, sizeof m_FilterWork);
  m_FilterWork.fir = fir;
  // SetFilter2Drv puts these seven values back before it works on a filter, so that one filter's
  // cut-offs do not leak into the next.
  std::copy(m_FilterWork.pairs, m_FilterWork.pairs + 7, m_FilterTemplate);
}

// The limits are fixed fractions of the pace, the upper ones just below half of it, where sampling
// ends. A pace of 1000 gives 0.3 to 480 for the low cut-off and 9.52 to 499.7 for the high one.
// The limits are written even when the pace query fails, so check the status before using them.
DWORD CECTDrvLink::CalculMinMaxFilterFreq(double* minimumLow, double* maximumLow, double* minimumHigh,
                                          double* maximumHigh) {
  double pace = 0.0;
  const DWORD status = GetPaceFrequency(&pace);
  *minimumLow = pace * 0.0003;
  *maximumLow = pace * 0.48;
  *minimumHigh = pace * 0.00952;
  *maximumHigh = pace * 0.4997;
  return status;
}

// Keeps the two cut-offs of a band filter at least 0.051 apart, moving the low one first. From
// 0.20 and 0.22 the low cut-off becomes 0.169. From 0.03 and 0.06 it would become 0.009, which is
// under the floor, so the pair is replaced by 0.0153 and 0.0663, again 0.051 apart.
void CECTDrvLink::ValidDSPFilterFrequency() {
  double& low = m_FilterWork.fir.f1;
  double& high = m_FilterWork.fir.f2;
  if (!(low + 0.001 < high - 0.05)) low = high - 0.05 - 0.001;
  if (low < 0.0153) {
    low = 0.0153;
    high = 0.0663;
  }
}

// Sets, changes or removes one of a group's two filters, depending on the type recorded at the
// last successful call and the one now in the setup. The record changes after the DSP has accepted
// the command, so a refused command leaves the old type as the base for the next decision.
DWORD CECTDrvLink::SetFilter2Drv(DWORD groupIndex, DWORD filterNumber, IHXTIFF50* rootPtr, enumECTFilter removedType) {
  if (groupIndex >= kGroups || filterNumber > 1) return kLinkFailure;
  IHXTIFF50Ptr root(rootPtr);
  ISetupPtr setup = root->GetSetupGroupValue();
  IProbeECTPtr probe = setup->GetSetupECTValue(0)->GetProbeECTGroupValue();
  IProbeECTSectorPtr sector = probe->GetProbeECTSectorValue(groupIndex);
  IECTFilterPtr filter = sector->GetECTFilterValue(filterNumber);
  IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
  const EAxisPositioning positioning = root->GetPatchPointerValue()->GetAxisValue(0)->GetPositioningValue();
  const bool spatial = m_pExternData->m_pSpatialFilter && (*m_pExternData->m_pSpatialFilter)(positioning);
  // Spatial wins when both predicates accept the positioning, so a cut-off is read either as a
  // length or as a frequency, not both.
  const bool temporal = !spatial && m_pExternData->m_pTemporalFilter && (*m_pExternData->m_pTemporalFilter)(positioning);

  m_FilterWork.type = 0;
  m_FilterWork.band = 0;
  std::copy(m_FilterTemplate, m_FilterTemplate + 7, m_FilterWork.pairs);
  std::fill(m_FilterWork.pairs + 7, m_FilterWork.pairs + 10, 0.0);

  DrvLinkECTGroup& group = m_Groups[groupIndex];
  const auto previous = static_cast<enumECTFilter>(group.dwFilterType[filterNumber]);
  const enumECTFilter type = filter->GetFilterTypeValue();
  if (previous == eECTFilter_None && type == eECTFilter_None) return 0;
  // 1 defines a new filter, 2 modifies an existing one and 3 removes it. The case of no filter
  // before and none now has already returned.
  const WORD action = previous == eECTFilter_None ? 1 : type == eECTFilter_None ? 3 : 2;

  double pace = 0.0;
  GetPaceFrequency(&pace);
  const double increment = mechanical->GetPatchValue(0)->GetScanIncrementValue();
  // A cut-off from a length (spatial) or a frequency (temporal); the template's without either,
  // or when the setup's value would divide by zero.
  auto cutOff = [&](double length, double frequency, double keep) {
    // Yields cycles per sample: an increment of 0.5 and a length of 5 give 0.1.
    if (spatial) return length > 0 ? increment / length : keep;
    // The same unit from a frequency: 50 at a pace of 1000 gives 0.05.
    if (temporal) return pace > 0 ? frequency / pace : keep;
    return keep;
  };
  TEctFirFilter& fir = m_FilterWork.fir;
  // A removal needs no parameters, so the work definition keeps the type 0 set above.
  if (action != 3) {
    const double length1 = filter->GetCutOffLength1Value(), length2 = filter->GetCutOffLength2Value();
    const double frequency1 = filter->GetCutOffFrequency1Value(), frequency2 = filter->GetCutOffFrequency2Value();
    switch (type) {
      case eECTFilter_FIR_BP:
      case eECTFilter_FIR_BS:
        m_FilterWork.type = 1;
        m_FilterWork.length = m_wTapQty;
        m_FilterWork.band = type == eECTFilter_FIR_BP ? 2 : 3;
        fir.f1 = cutOff(length1, frequency1, fir.f1);
        fir.f2 = cutOff(length2, frequency2, fir.f2);
        // Needed for the two-sided filters alone; the low-pass and high-pass cases below pin one
        // edge to 0 or 0.5.
        ValidDSPFilterFrequency();
        break;
      case eECTFilter_FIR_LP:
        m_FilterWork.type = 1;
        m_FilterWork.length = m_wTapQty;
        m_FilterWork.band = 0;
        fir.f1 = 0.0;
        // The setup's first cut-off is the upper edge of a low-pass but the lower edge of a
        // high-pass. The write-back after sending makes the same choice and must change together
        // with this.
        fir.f2 = cutOff(length1, frequency1, fir.f2);
        break;
      case eECTFilter_FIR_HP:
        m_FilterWork.type = 1;
        m_FilterWork.length = m_wTapQty;
        m_FilterWork.band = 1;
        fir.f1 = cutOff(length1, frequency1, fir.f1);
        fir.f2 = 0.5;
        break;
      case eECTFilter_Mean_LP:
      case eECTFilter_Mean_HP:
      case eECTFilter_Median_LP:
      case eECTFilter_Median_HP:
        // Relies on the enumeration placing both mean types before both median types.
        m_FilterWork.type = type <= eECTFilter_Mean_HP ? 2 : 3;
        // The length field is a WORD, so larger point counts are capped at 65535 instead of
        // wrapping to a small number.
        m_FilterWork.length = static_cast<WORD>(std::min<ULONG>(filter->GetNumberOfPointsValue(), 0xFFFF));
        m_FilterWork.band = (type == eECTFilter_Mean_HP || type == eECTFilter_Median_HP) ? 1 : 0;
        break;
      case eECTFilter_Long_Default: {
        m_FilterWork.type = 5;
        // The magnitude is taken so that the first range pair is the upper bound and the negated
        // pair the lower one, whatever sign the setup holds. A stored -3 gives the bounds 3 and
        // -3.
        const double rangeReal = std::fabs(filter->GetRangeCorrectionRealValue());
        const double rangeImag = std::fabs(filter->GetRangeCorrectionImagValue());
        const double pairs[10] = {filter->GetSlopeCorrectionRealValue(), filter->GetSlopeCorrectionImagValue(),
                                  rangeReal, rangeImag, -rangeReal, -rangeImag, 0, 0, 0, 0};
        std::copy(pairs, pairs + 10, m_FilterWork.pairs);
        break;
      }
      default:
        // An unknown type stops here, before anything is sent or recorded.
        return kLinkFailure;
    }
  }

  // Keeps the loop inside the fixed channel list of the record when the setup has more elements.
  const DWORD n = std::min<DWORD>(sector->GetProbeECTElementQtyValue(), kElements);
  TEctCmdHeader request{};
  request.kind = action;
  request.count = static_cast<WORD>(n);
  const WORD source = SourceKind(group.dwTypeOfSignal, type, removedType);
  for (DWORD j = 0; j < n; ++j) {
    // The output numbers run on from the group's first channel, while the source below is looked
    // up for each element in the channel list.
    request.entries[j].group = group.dwChannelID[0] + 1 + j + (filterNumber == 1 ? kFilter1Offset : 0);
    request.entries[j].first = source;
    request.entries[j].second = static_cast<WORD>(group.dwChannelID[j]);
  }
  TSEctDspLinkReturn reply{};
  if (DWORD status = SendFilter(request, reply)) return status;
  if (reply.result1 > kMaxSampleDelay) return kLinkFailure;

  // The setup is given the cut-offs that the DSP reported, which can differ from those asked for.
  // Without a spatial or temporal axis there is no unit to convert them to, so the setup keeps its
  // values.
  if (action != 3 && (spatial || temporal)) {
    const double low = reply.report[5], high = reply.report[6];
    auto back = [&](double cut, HRESULT (IECTFilter::*setLength)(double), HRESULT (IECTFilter::*setFrequency)(double)) {
      if (spatial) {
        // A zero cut-off has no length, so the setup's value stays. Otherwise this inverts the
        // conversion above: 0.1 at an increment of 0.5 goes back to 5.
        if (cut > 0) Put((filter.GetInterfacePtr()->*setLength)(increment / cut));
      } else {
        Put((filter.GetInterfacePtr()->*setFrequency)(pace * cut));
      }
    };
    if (type == eECTFilter_FIR_HP) {
      back(low, &IECTFilter::SetCutOffLength1, &IECTFilter::SetCutOffFrequency1);
    } else if (type == eECTFilter_FIR_LP) {
      back(high, &IECTFilter::SetCutOffLength1, &IECTFilter::SetCutOffFrequency1);
    } else if (type == eECTFilter_FIR_BP || type == eECTFilter_FIR_BS) {
      back(low, &IECTFilter::SetCutOffLength1, &IECTFilter::SetCutOffFrequency1);
      back(high, &IECTFilter::SetCutOffLength2, &IECTFilter::SetCutOffFrequency2);
    }
  }
  group.dwFilterType[filterNumber] = static_cast<DWORD>(type);
  // Must be stored before the call below, which adds up the delays of both filters to align the
  // mixes that use this group.
  group.dwSampleDelay[filterNumber] = reply.result1;
  group.dwStabTime[0] = reply.result2;
  return UpdateSampleDelay(probe);
}

DWORD CECTDrvLink::SendFilter(TEctCmdHeader& request, TSEctDspLinkReturn& reply) {
  // The lambda sends the work definition by reference, and the bandwidth handed over is a field of
  // that definition. Each repeat therefore carries the lowered value without the request being
  // rebuilt.
  reply = SendFilterWithRetry([&] { return DspEctSetFilter(&request, &m_FilterWork); }, m_FilterWork.fir.tw,
                              kFilterRetryLimit, kMinimumTransitionBandwidth);
  return reply.status;
}

// Recomputes the alignment of all active mixes from the filter delays of their two inputs. The
// input with the smaller total is held back by the difference. With 60 samples on the second input
// and 45 on the reference, the reference is delayed by 15 and the mix's delay is recorded as 60.
DWORD CECTDrvLink::UpdateSampleDelay(IProbeECT* probePtr) {
  IProbeECTPtr probe(probePtr);
  const DWORD quantity = std::min<DWORD>(GetActiveGroupQuantity(probe), kGroups);
  const ULONG total = probe->GetProbeECTSectorQtyValue();
  // Every alignment is worked out afresh, so clear them all before any mix sets one.
  for (DWORD i = 0; i < quantity; ++i) {
    // dwDelayState is deliberately not cleared with it: it is the memory of which delay lines
    // exist in the DSP, and decides below between define, modify and remove.
    m_Groups[i].dwSampleDelay[2] = 0;
    m_Groups[i].dwStabTime[1] = 0;
  }
  for (DWORD i = 0; i < quantity && i < total; ++i) {
    IProbeECTSectorPtr sector = probe->GetProbeECTSectorValue(i);
    if (sector->GetTypeOfSignalValue() != ProbeECTSector_SIGNAL_MIX || sector->GetActiveValue() == 0) continue;
    const SHORT subId = sector->GetSubIDValue(), refId = sector->GetRefIDValue();
    // The IDs are signed, so the negative test has to come before the casts that compare them with
    // kGroups.
    if (subId < 0 || refId < 0 || static_cast<DWORD>(subId) >= kGroups || static_cast<DWORD>(refId) >= kGroups)
      return kLinkFailure;
    DrvLinkECTGroup& second = m_Groups[subId];
    DrvLinkECTGroup& reference = m_Groups[refId];
    DrvLinkECTGroup& mix = m_Groups[i];
    const LONG a = static_cast<LONG>(second.dwSampleDelay[0] + second.dwSampleDelay[1]);
    const LONG b = static_cast<LONG>(reference.dwSampleDelay[0] + reference.dwSampleDelay[1]);
    // The sums are signed above so that the difference may be negative before its magnitude is
    // taken.
    const DWORD d = static_cast<DWORD>(std::labs(a - b));
    if (d > kMaxSampleDelay) return kLinkFailure;
    DrvLinkECTGroup& target = b <= a ? reference : second;
    // The state says whether the DSP holds a delay line for the target: a delay that stays
    // defined after the alignment falls to 2 samples or less would misalign the mix.
    const bool defined = target.dwDelayState >= 10;
    if (d > 2 || defined) {
      TEctCmdHeader request{};
      // Same action codes as for filters. A difference of 15 defines a line if there is none and
      // modifies an existing one; a difference of 1 removes it.
      request.kind = d > 2 ? (defined ? 2 : 1) : 3;
      request.count = static_cast<WORD>(std::min<DWORD>(target.dwElementQty, kElements));
      for (DWORD m = 0; m < request.count; ++m) {
        request.entries[m].group = target.dwChannelID[0] + kDelayOffset + m;
        request.entries[m].first = 1;
        request.entries[m].second = static_cast<WORD>(target.dwChannelID[m]);
      }
      TEctFilterDefinition delay{};
      delay.type = 4;
      delay.length = static_cast<WORD>(d);
      if (DWORD status = DspEctSetFilter(&request, &delay).status) return status;
      // Updated after the DSP has accepted the command, so a failed call leaves the state
      // describing the last accepted one.
      target.dwDelayState = d > 2 ? 10 : 0;
    }
    if (d > 2) {
      target.dwSampleDelay[2] = d;
      mix.dwSampleDelay[2] = target.dwSampleDelay[0] + target.dwSampleDelay[1] + d;
    } else {
      target.dwSampleDelay[2] = 0;
      mix.dwSampleDelay[2] = 0;
    }
    // Both inputs settle in parallel, so the slower one counts, and the mix's own time comes on
    // top.
    mix.dwStabTime[1] = mix.dwStabTime[0] + std::max(second.dwStabTime[0], reference.dwStabTime[0]);
  }
  return 0;
}

// Creates one DSP mix channel for each element of the mix, numbered on from m_wMixQty. Both input
// groups must already be recorded with at least as many elements as the mix. When shifted is set,
// the record used lies two places below groupIndex, so an index under 2 is refused.
DWORD CECTDrvLink::SetMix2Drv(IProbeECT* probePtr, IProbeECTSector* mixPtr, DWORD groupIndex, int shifted) {
  IProbeECTSectorPtr mix(mixPtr);
  if (shifted && groupIndex < 2) return kLinkFailure;
  const DWORD g = shifted ? groupIndex - 2 : groupIndex;
  if (g >= kGroups) return kLinkFailure;
  DrvLinkECTGroup& record = m_Groups[g];
  record.dwTypeOfSignal = static_cast<DWORD>(mix->GetTypeOfSignalValue());
  const SHORT refId = mix->GetRefIDValue(), subId = mix->GetSubIDValue();
  if (refId < 0 || subId < 0 || static_cast<DWORD>(refId) >= kGroups || static_cast<DWORD>(subId) >= kGroups)
    return kLinkFailure;
  const ULONG n = mix->GetProbeECTElementQtyValue();
  // Checked for the whole group before the setup or the DSP is touched, so a mix that does not fit
  // is not half created.
  if (m_wMixQty + n > kMixChannels) return 7;
  const DrvLinkECTGroup& reference = m_Groups[refId];
  const DrvLinkECTGroup& second = m_Groups[subId];
  if (n > reference.dwElementQty || n > second.dwElementQty) return kLinkFailure;
  Put(mix->SetActive(1));
  record.dwElementQty = n;
  for (ULONG j = 0; j < n; ++j) {
    record.dwElementByGeoID[j] = reference.dwElementByGeoID[j];
    IProbeECTElementPtr element = mix->GetProbeECTElementValue(j);
    TEctMixDefinition definition{};
    definition.gain1 = element->GetGain1Value();
    definition.gain2 = element->GetGain2Value();
    definition.rotation1 = element->GetRotation1Value();
    definition.rotation2 = element->GetRotation2Value();
    definition.type = 1;
    definition.firstSource = static_cast<WORD>(reference.dwChannelID[j]);
    definition.secondType = 1;
    definition.secondSource = static_cast<WORD>(second.dwChannelID[j]);
    const DWORD number = m_wMixQty + 1u;
    // Action 3, the one RemoveMix2Drv uses to delete, clears the number before action 1 defines
    // it.
    if (DspEctSetMix(number, 3, &definition).status || DspEctSetMix(number, 1, &definition).status) return 6;
    record.dwChannelID[j] = m_wMixQty;
    m_dwMixTable[m_wMixQty] = g + 1;
    double pair[2];
    AdjustSpreadRatio(element->GetGainValue(), pair, g);
    if (DspEctSetRotationGain(number, 1, 2, m_wMixQty, element->GetRotationValue(), pair).status) return 6;
    // Counted after all calls for the channel have succeeded, so a failed element leaves its
    // number free for the next attempt. The DSP number is this count plus one, while the records
    // hold the count itself.
    ++m_wMixQty;
  }
  return 0;
}

DWORD CECTDrvLink::RemoveMix2Drv(DWORD groupIndex) {
  if (groupIndex >= kGroups) return kLinkFailure;
  DrvLinkECTGroup& record = m_Groups[groupIndex];
  const DWORD n = std::min<DWORD>(record.dwElementQty, kElements);
  for (DWORD j = 0; j < n; ++j) {
    const DWORD m = record.dwChannelID[j];
    // Guards against a record that is not a mix, whose channel numbers may lie beyond the mix
    // range.
    if (m >= kMixChannels) return kLinkFailure;
    const TEctMixDefinition empty{};
    if (DWORD status = DspEctSetMix(m + 1, 3, &empty).status) return status;
    if (DWORD status = DspEctSetRotationGain(m + 1, 3, 2, static_cast<WORD>(m), 0.0, nullptr).status) return status;
  }
  // SetMix2Drv takes its next channel number from this count. The floor at zero keeps the WORD
  // from wrapping round.
  m_wMixQty = static_cast<WORD>(m_wMixQty > n ? m_wMixQty - n : 0);
  for (DWORD& entry : m_dwMixTable)
    if (entry == groupIndex + 1) entry = 0;
  // Wipes the whole record, including its spread, delays and delay state, so this must follow the
  // loop that reads the channel numbers.
  std::memset(&record, 0, sizeof record);
  return 0;
}

// Gathers the active raw groups into one probe block and adds a derived group for each. Two raw
// groups of 8 elements at indices 0 and 1 become groups 2 and 3, with block positions 0 to 7 and 8
// to 15 and table entries 3 and 4. If the last group is already of this kind, nothing is done.
DWORD CECTDrvLink::CreateBlock1(IProbeECT* probePtr) {
  IProbeECTPtr probe(probePtr);
  ULONG total = probe->GetProbeECTSectorQtyValue();
  if (total > 0 && probe->GetProbeECTSectorValue(total - 1)->GetTypeOfSignalValue() == ProbeECTSector_SIGNAL_BLOCK_1)
    return 0;
  TEctProbeDefinition definition{};
  DWORD position = 0;
  // The total is read again because the body appends groups. The loop may reach these too, but
  // they are not raw and are skipped.
  for (ULONG i = 0; i < total && i < kGroups; ++i, total = probe->GetProbeECTSectorQtyValue()) {
    IProbeECTSectorPtr raw = probe->GetProbeECTSectorValue(i);
    if (raw->GetTypeOfSignalValue() != ProbeECTSector_SIGNAL_RAW || raw->GetActiveValue() == 0) continue;
    // The new group's record must exist before the module hears of it.
    if (total >= kGroups) return kLinkFailure;
    const DWORD identifier = GetActiveGroupQuantity(probe) + 1;
    const ULONG n = std::min<ULONG>(raw->GetProbeECTElementQtyValue(), kElements);
    // All raw groups share the positions of a single block, so the sum is what must fit, not each
    // group alone.
    if (position + n > kElements) return kLinkFailure;
    IProbeECTSectorPtr block = probe->AddProbeECTSectorValue();
    Put(block->SetTypeOfSignal(ProbeECTSector_SIGNAL_BLOCK_1));
    Put(block->SetSectorID(identifier));
    for (ULONG j = 0; j < n; ++j) {
      IProbeECTElementPtr target =
          j < block->GetProbeECTElementQtyValue() ? block->GetProbeECTElementValue(j) : block->AddProbeECTElementValue();
      Put(raw->GetProbeECTElementValue(j)->Transfert(target));
    }
    const DWORD newIndex = total;
    DrvLinkECTGroup& record = m_Groups[newIndex];
    const DrvLinkECTGroup& source = m_Groups[i];
    record.dwTypeOfSignal = ProbeECTSector_SIGNAL_BLOCK_1;
    record.dwElementQty = n;
    // The block reads the same channels as its source group, so it inherits their delays.
    std::copy(std::begin(source.dwSampleDelay), std::end(source.dwSampleDelay), record.dwSampleDelay);
    for (ULONG j = 0; j < n; ++j) {
      record.dwChannelID[j] = source.dwChannelID[j];
      definition.pairs[position][0] = 1;
      definition.pairs[position][1] = static_cast<WORD>(source.dwChannelID[j]);
      m_dwBlock1Table[position] = newIndex + 1;
      ++position;
    }
  }
  definition.count = position;
  // Sent once, after the loop has collected the positions of all groups.
  return DspEctSetProbeBlock(1, 1, 1, &definition).status;
}

// Like CreateBlock1, but for two groups named by the caller, each getting its own derived group.
// The range and size checks come before the first sector is added, so a refused request leaves the
// probe as it was.
DWORD CECTDrvLink::CreateBlock2(IProbeECT* probePtr, DWORD first, DWORD second) {
  IProbeECTPtr probe(probePtr);
  const ULONG total = probe->GetProbeECTSectorQtyValue();
  if (total > 0 && probe->GetProbeECTSectorValue(total - 1)->GetTypeOfSignalValue() == ProbeECTSector_SIGNAL_BLOCK_2)
    return 0;
  if (first >= total || second >= total) return static_cast<DWORD>(E_FAIL);
  if (first >= kGroups || second >= kGroups || total + 1 >= kGroups) return kLinkFailure;
  const DWORD sources[2] = {first, second};
  ULONG counts[2];
  for (int s = 0; s < 2; ++s) counts[s] = probe->GetProbeECTSectorValue(sources[s])->GetProbeECTElementQtyValue();
  if (counts[0] + counts[1] > kElements) return kLinkFailure;

  // Read before the sectors are added, so that the two new groups get consecutive identifiers.
  const DWORD active = GetActiveGroupQuantity(probe);
  TEctProbeDefinition definition{};
  DWORD position = 0;
  for (int s = 0; s < 2; ++s) {
    IProbeECTSectorPtr source = probe->GetProbeECTSectorValue(sources[s]);
    IProbeECTSectorPtr block = probe->AddProbeECTSectorValue();
    Put(block->SetTypeOfSignal(ProbeECTSector_SIGNAL_BLOCK_2));
    Put(block->SetSectorID(active + 1 + s));
    const DWORD newIndex = total + s;
    DrvLinkECTGroup& record = m_Groups[newIndex];
    const DrvLinkECTGroup& from = m_Groups[sources[s]];
    record.dwTypeOfSignal = ProbeECTSector_SIGNAL_BLOCK_2;
    record.dwElementQty = counts[s];
    std::copy(std::begin(from.dwSampleDelay), std::end(from.dwSampleDelay), record.dwSampleDelay);
    for (ULONG j = 0; j < counts[s]; ++j) {
      // Adding starts at the second element, which counts on a new sector arriving with one
      // element already in it.
      if (j > 0) {
        IProbeECTElementPtr added = block->AddProbeECTElementValue();
        IProbeECTElementPtr matching = source->GetProbeECTElementValue(j);
        Put(added->SetScanPosition(matching->GetScanPositionValue()));
        Put(added->SetIndexPosition(matching->GetIndexPositionValue()));
      }
      record.dwChannelID[j] = from.dwChannelID[j];
      definition.pairs[position][0] = 1;
      definition.pairs[position][1] = static_cast<WORD>(from.dwChannelID[j]);
      m_dwBlock2Table[position] = newIndex + 1;
      ++position;
    }
  }
  definition.count = position;
  return DspEctSetProbeBlock(1, 1, 2, &definition).status;
}

DWORD CECTDrvLink::RemoveBlock1(IProbeECT* probePtr) {
  IProbeECTPtr probe(probePtr);
  // Runs from the end because removing a sector shifts the later ones down; those still to be
  // visited keep their index.
  for (LONG i = static_cast<LONG>(probe->GetProbeECTSectorQtyValue()) - 1; i >= 0; --i) {
    if (probe->GetProbeECTSectorValue(i)->GetTypeOfSignalValue() != ProbeECTSector_SIGNAL_BLOCK_1) continue;
    // Cleared here because UpdateSampleDelay covers the groups that remain, and would not reach
    // this record once it lies past the end.
    if (static_cast<DWORD>(i) < kGroups) std::memset(m_Groups[i].dwSampleDelay, 0, sizeof m_Groups[i].dwSampleDelay);
    Put(probe->RemoveProbeECTSector(i));
  }
  std::memset(m_dwBlock1Table, 0, sizeof m_dwBlock1Table);
  if (DWORD status = DspEctSetProbeBlock(1, 4, 1, nullptr).status) return status;
  return UpdateSampleDelay(probe);
}

// Takes away the two groups of block 2, which must be the last ones, or the last before a single
// trailing mix. With 6 groups and a mix at the end, indices 4 and 3 go; without the mix, 5 and 4.
DWORD CECTDrvLink::RemoveBlock2(IProbeECT* probePtr) {
  IProbeECTPtr probe(probePtr);
  const ULONG total = probe->GetProbeECTSectorQtyValue();
  if (total == 0) return 0;
  const auto lastType = probe->GetProbeECTSectorValue(total - 1)->GetTypeOfSignalValue();
  ULONG removed = total - 1;
  if (lastType == ProbeECTSector_SIGNAL_MIX)
    removed = total - 2;
  else if (lastType != ProbeECTSector_SIGNAL_BLOCK_2)
    return 0;  // no block 2 at the end: nothing of it to take away
  // Also catches a lone mix, for which total - 2 has wrapped to a huge unsigned number.
  if (total < 2 || removed < 1) return kLinkFailure;
  // The higher index goes first, so the lower one is still valid when its turn comes.
  for (ULONG r : {removed, removed - 1}) {
    if (r < kGroups) std::memset(m_Groups[r].dwSampleDelay, 0, sizeof m_Groups[r].dwSampleDelay);
    Put(probe->RemoveProbeECTSector(r));
  }
  std::memset(m_dwBlock2Table, 0, sizeof m_dwBlock2Table);
  if (DWORD status = DspEctSetProbeBlock(1, 4, 2, nullptr).status) return status;
  return UpdateSampleDelay(probe);
}

// Defines one alarm area for each element of the reference group, or redefines the existing ones
// when add is zero. The detection settings come from the reference group; the area group is
// recorded as the owner.
DWORD CECTDrvLink::AddAreaGroup2Dsp(IProbeECT* probePtr, DWORD area, DWORD reference, int add) {
  IProbeECTPtr probe(probePtr);
  const ULONG total = probe->GetProbeECTSectorQtyValue();
  if (area >= kGroups || reference >= kGroups || area >= total || reference >= total) return kLinkFailure;
  IProbeECTSectorPtr referenceGroup = probe->GetProbeECTSectorValue(reference);
  IProbeECTSectorPtr areaGroup = probe->GetProbeECTSectorValue(area);
  TEctAreaDefinition definition{};
  definition.deglitch = referenceGroup->GetDeglitchValue();
  definition.windowLength = referenceGroup->GetAreaWinLengthValue();
  // Drops the fraction and lifts negative values to zero, since converting a negative double to an
  // unsigned type is undefined. 2.9 gives 2 and -1 gives 0.
  definition.defectPoints = static_cast<DWORD>(std::max(0.0, std::trunc(referenceGroup->GetNbDefectPointValue())));
  definition.maxCloseLength = referenceGroup->GetMaxCloseLengthValue();
  definition.defectThreshold = referenceGroup->GetDefectThresholdValue();
  DrvLinkECTGroup& record = m_Groups[area];
  record.dwTypeOfSignal = ProbeECTSector_SIGNAL_AREA;

  const DWORD referenceType = m_Groups[reference].dwTypeOfSignal;
  if (referenceType != ProbeECTSector_SIGNAL_RAW && referenceType != ProbeECTSector_SIGNAL_MIX) return kLinkFailure;
  const bool onRaw = referenceType == ProbeECTSector_SIGNAL_RAW;
  definition.signalType = onRaw ? 1 : 2;
  const DWORD limit = onRaw ? kRawAreas : kMixAreas;
  // One table serves both kinds: raw areas fill the first kRawAreas places and mix areas the rest.
  // The index therefore counts within its own kind.
  DWORD* table = m_dwAreaTable + (onRaw ? 0 : kRawAreas);
  DWORD next = onRaw ? m_wRawAreaQty : m_wMixAreaQty;
  const ULONG n = std::min<ULONG>(m_Groups[reference].dwElementQty, kElements);
  if (add && next + n > limit) return kLinkFailure;
  WORD action = 2;
  if (add) {
    record.dwElementQty = areaGroup->GetProbeECTElementQtyValue();
    ++m_dwAreaGroupQty;
    action = 1;
    Put(areaGroup->SetActive(1));
  }
  for (ULONG j = 0; j < n; ++j) {
    const DWORD index = add ? next : record.dwChannelID[j];
    if (index >= limit) return kLinkFailure;
    if (add) record.dwChannelID[j] = index;
    table[index] = area + 1;
    definition.element = static_cast<WORD>(index);
    // A failure while adding returns before the area count is stored, so the next addition starts
    // again at the same index.
    if (DWORD status = DspEctSetArea(index + 1, action, 1, &definition).status) return status;
    ++next;
  }
  // A modification redefines the same areas; only an addition takes new ones.
  if (add) (onRaw ? m_wRawAreaQty : m_wMixAreaQty) = static_cast<WORD>(next);
  return 0;
}
