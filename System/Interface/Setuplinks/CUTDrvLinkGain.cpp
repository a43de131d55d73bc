// Gains, focal law, pulser voltage, receiver attenuation and PRF.
#include <algorithm>
#include <vector>

#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// The gain entry of one context: a sum below zero or above the module never wraps.
WORD GainEntry(double tenths, double maximumTenths) {
  // The inner max keeps the upper bound from falling below the lower one, a case for which
  // std::clamp is undefined.
  double clamped = std::clamp(Nearest(tenths), 0.0, std::max(0.0, maximumTenths));
  return static_cast<WORD>(clamped);
}

// Upper bound in tenths of a dB when the module's maximum is unknown: the largest WORD, so the
// cast still cannot wrap.
constexpr double kNoModuleMaximum = 65535.0;

}  // namespace

// Sets one gain for all groups that share it. The module is sent a sum per context, offset plus
// group gain, so the context with the largest offset decides how far the gain can go. With a
// maximum of 40 dB and a largest offset of 2.5, a request for 40 becomes 37.5; that context is
// sent 400 and one without offset 375.
HRESULT CUTDrvLink::SetGeneralGain2Drv(BYTE group, double& gain) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    BYTE firstGroup = group, lastGroup = group;
    if (IsWidened(group, Sharing::Gain)) GetGroupIndexDependingOnLink(group, firstGroup, lastGroup);
    WORD firstHw = 0, lastHw = 0;
    GetHardwareFirstAndLastContextIndex(firstGroup, lastGroup, true, 0, firstHw, lastHw);

    double largest = -100000.0;
    WORD largestHw = firstHw;
    WORD hw = firstHw;
    for (unsigned g = firstGroup; g <= lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const ULONG quantity = groupUT->GetContextQtyValue();
      for (ULONG c = 0; c < quantity; ++c, ++hw) {
        const double offset = groupUT->GetContextValue(c)->GetBeamGroupValue()->GetGainOffsetValue();
        // The small margin treats offsets that differ only by rounding as equal, and the first
        // such context is kept.
        if (offset - largest >= 5e-10) {
          largest = offset;
          largestHw = hw;
        }
      }
    }
    // A module whose maximum could not be read is not taken to allow 0 dB only.
    const double maximum = GetModuleMaximumGain();
    if (maximum > 0 && largest + gain > maximum) gain = maximum - largest;

    const double maximumTenths = maximum > 0 ? maximum * 10.0 : kNoModuleMaximum;
    TUtContextGains record{};
    // The second pass counts in the same order as the first, so largestHw names the same context
    // in the record and the answer.
    hw = firstHw;
    for (unsigned g = firstGroup; g <= lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const ULONG quantity = groupUT->GetContextQtyValue();
      for (ULONG c = 0; c < quantity; ++c, ++hw) {
        const double offset = groupUT->GetContextValue(c)->GetBeamGroupValue()->GetGainOffsetValue();
        if (hw < kUtHardwareContexts) record.gain[hw] = GainEntry((offset + gain) * 10.0, maximumTenths);
      }
    }
    record.first = firstHw;
    record.last = lastHw;
    TUtAnswer answer{};
    if (FAILED(CallWithEcho(kAcqIoSetGains, &record, sizeof record, &answer, sizeof answer))) return E_FAIL;
    // Gains start at byte 8 of the answer, two bytes per context. The largest offset is used
    // because an entry with a strongly negative offset may have been clamped to 0 and would yield
    // too high a gain. In the example, 400 - 25 gives 375, or 37.5 dB.
    const WORD applied = Read<WORD>(&answer, 8 + 2u * largestHw);
    gain = Nearest(applied - largest * 10.0) * 0.1;
    for (unsigned g = firstGroup; g <= lastGroup; ++g) Put(file->GetGroupUTPointerValue(g)->SetGain(gain));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Sends the same sums as SetGeneralGain2Drv, but keeps the group gain and puts the difference into
// the offsets. With a group gain of 30 dB, an offset of 15 and a maximum of 40, the entry is 400
// and the offset becomes 10. Links are not followed: only the named group is touched.
HRESULT CUTDrvLink::SetHXTIFFBeamGainOffset2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    WORD firstHw = 0, lastHw = 0;
    GetHardwareFirstAndLastContextIndex(group, group, allContexts, context, firstHw, lastHw);
    const WORD groupFirst = groupUT->GetFirstContextValue();
    const double groupGain = groupUT->GetGainValue();
    const double maximum = GetModuleMaximumGain();
    const double maximumTenths = maximum > 0 ? maximum * 10.0 : kNoModuleMaximum;
    TUtContextGains record{};
    record.first = firstHw;
    record.last = lastHw;
    for (unsigned h = firstHw; h <= lastHw && h < kUtHardwareContexts; ++h) {
      const double offset = groupUT->GetContextValue(h - groupFirst)->GetBeamGroupValue()->GetGainOffsetValue();
      record.gain[h] = GainEntry((offset + groupGain) * 10.0, maximumTenths);
    }
    TUtAnswer answer{};
    if (FAILED(CallWithEcho(kAcqIoSetGains, &record, sizeof record, &answer, sizeof answer))) return E_FAIL;
    for (unsigned h = firstHw; h <= lastHw && h < kUtHardwareContexts; ++h) {
      const double applied = Read<WORD>(&answer, 8 + 2u * h) * 0.1 - groupGain;
      Put(groupUT->GetContextValue(h - groupFirst)->GetBeamGroupValue()->SetGainOffset(applied));
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

namespace {

// Delays in tenths of a nanosecond; 65535 marks a delay not in use either way.
double DelayToTenths(double seconds) {
  // The marker is tested before scaling, which would turn it into an ordinary number. A real delay
  // of 1250 ns becomes 12500.
  if (seconds == kDelayNotInUse) return kDelayNotInUse;
  return std::trunc(seconds * 1e10 + 0.5);
}
double DelayFromTenths(DWORD tenths) { return tenths == 65535 ? kDelayNotInUse : tenths / 1e10; }

}  // namespace

// Sends the focal law of one context and writes the applied law back. Pulser and receiver probe
// each have their own connection offset: element 5 of a probe with offset 64 is sent as 69, and
// the offset is taken off again in the answer.
HRESULT CUTDrvLink::SetHXTIFFBeam2Drv(BYTE group, WORD context, IVqdUT_Beam* beamRaw, IProbeUT* pulserProbe,
                                      IProbeUT* receiverProbe) {
  try {
    IVqdUT_BeamPtr beam(beamRaw);
    const ULONG pulserOffset = IProbeUTPtr(pulserProbe)->GetElementConnectionOffsetValue();
    const ULONG receiverOffset = IProbeUTPtr(receiverProbe)->GetElementConnectionOffsetValue();
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    const BYTE elements = std::min<BYTE>(beam->GetElementQuantityValue(), kUtFocalLawElements);
    const auto width = static_cast<WORD>(std::trunc(groupUT->GetPulseWidthValue() * 1e10 + 0.5));

    DWORD limitLow = 0, limitHigh = 0;
    const bool limited = m_pLimitsSource && m_pLimitsSource->GetFocalLawDelayLimit(limitLow, limitHigh);
    // Receive delays are held between zero and the module's limit, if it gave one. The not-in-use
    // marker leaves as 65535 before the limit can alter it.
    auto receiverDelay = [&](double seconds) -> DWORD {
      const double tenths = DelayToTenths(seconds);
      if (tenths == kDelayNotInUse) return 65535;
      double value = std::max(0.0, tenths);
      if (limited) value = std::min<double>(value, limitHigh);
      return static_cast<DWORD>(std::min(value, 4294967295.0));
    };

    // The element records are read and written whole: one call each way, not one per field.
    const ULONG size = beam->GetElementSettingsSizeValue();
    // There must be a record for each element of the law, since the loops below index this vector
    // by element.
    std::vector<SElementSetting> records(size / sizeof(SElementSetting));
    if (records.size() < elements) return E_UNEXPECTED;
    if (!records.empty()) Put(beam->GetElementSettings(records.data()));

    TUtFocalLaw law{};
    law.context = GetHardwareContext(group, context);
    for (BYTE i = 0; i < elements; ++i) {
      const SElementSetting& element = records[i];
      TAcqFocalLawEntry& e = law.transmit[i];
      e.element = static_cast<WORD>(element.wEmitterElement + pulserOffset);
      e.delay = static_cast<DWORD>(static_cast<INT32>(DelayToTenths(element.dEmitterDelay)));
      // In transmit entries the value field carries the pulse width in tenths of a nanosecond,
      // 1000 for 100 ns; in receive entries it carries the gain in tenths of a dB.
      e.value = width;
      e.state = static_cast<BYTE>(element.lEmitterState);
      TAcqFocalLawEntry& r = law.receive[i];
      r.element = static_cast<WORD>(element.wReceiverElement + receiverOffset);
      r.delay = receiverDelay(element.dReceiverDelay);
      r.value = static_cast<WORD>(element.dReceiverGain * 10.0);
      r.state = static_cast<BYTE>(element.lReceiverState);
    }
    law.sameElements = elements ? static_cast<WORD>(records[0].lReceiverMode) : 0;

    TUtLongAnswer answer{};
    if (FAILED(CallWithEcho(kAcqIoSetFocalLaw, &law, sizeof law, &answer, sizeof answer))) return E_FAIL;
    TUtFocalLaw applied{};
    std::memcpy(&applied, answer.record, sizeof applied);
    for (BYTE i = 0; i < elements; ++i) {
      const TAcqFocalLawEntry& e = applied.transmit[i];
      const TAcqFocalLawEntry& r = applied.receive[i];
      SElementSetting& element = records[i];
      element.wEmitterElement = static_cast<TElement>(e.element - pulserOffset);
      element.lEmitterState = e.state;
      element.dEmitterDelay = DelayFromTenths(e.delay);
      element.wReceiverElement = static_cast<TElement>(r.element - receiverOffset);
      element.lReceiverState = r.state;
      element.dReceiverDelay = DelayFromTenths(r.delay);
      element.dReceiverGain = r.value * 0.1;
    }
    // The whole block goes back, so records beyond the elements sent return as they were read.
    if (!records.empty()) Put(beam->SetElementSettings(records.data(), size));
    const double appliedWidth = applied.transmit[0].value / 1e10;
    // Exact comparison works here because equal tenths divided by 1e10 give equal doubles.
    if (!m_pushWidth.known || m_pushWidth.group != group || m_pushWidth.seconds != appliedWidth) {
      Put(groupUT->SetPulseWidth(appliedWidth));
      if (m_pushWidth.pushing) m_pushWidth = {true, true, group, appliedWidth};
    }
    // The answer also reports the sum gain, at byte 1572 in tenths of a dB, and the context takes
    // it over.
    Put(groupUT->GetContextValue(context)->SetSumGain(Read<WORD>(&answer, 1572) * 0.1));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The voltage is common to all groups, so the group argument is not used and the applied voltage
// is written to every group. driverIndex brings the wanted list index in and takes the applied one
// out.
HRESULT CUTDrvLink::SetVoltage2Drv(BYTE, DWORD code, BYTE& driverIndex) {
  if (code != kAcqIoSetUtVoltage && code != kAcqIoSetPaVoltage) return E_INVALIDARG;
  try {
    TUtLongAnswer answer{};
    const DWORD answerSize = code == kAcqIoSetPaVoltage ? kUtLongAnswerSize : kUtAnswerSize;
    if (FAILED(CallWithEcho(code, &driverIndex, 1, &answer, answerSize))) return E_FAIL;
    driverIndex = Read<BYTE>(&answer, 4);
    IHXTIFF50Ptr file(m_InspectionFile);
    // Only the answer to this code is read for a rate: a 1 at byte 8 means that the acquisition
    // rate at byte 12 goes into the setup.
    if (code == kAcqIoSetPaVoltage && Read<DWORD>(&answer, 8) == 1)
      Put(file->GetUTPackagePointerValue()->SetAcquisitionRate(static_cast<USHORT>(Read<DWORD>(&answer, 12))));
    double volts = 0;
    if (!ConvertDriverVoltageToHXTIFFVoltage(driverIndex, volts)) return E_FAIL;
    const ULONG quantity = file->GetSetupGroupValue()->GetGroupUTQtyValue();
    for (ULONG g = 0; g < quantity; ++g) Put(file->GetGroupUTPointerValue(g)->SetVoltage(volts));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// SetVoltage2Drv writes the applied voltage into every group, so once one group has been pushed,
// the next ones read that voltage here instead of their earlier one.
HRESULT CUTDrvLink::SetHXTIFFVoltage2Drv(BYTE group) {
  try {
    const double volts = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetVoltageValue();
    BYTE index = 0;
    if (!ConvertHXTIFFVoltageToDriverVoltage(volts, index)) return E_FAIL;
    // Kept aside because SetVoltage2Drv overwrites index with the applied one.
    const BYTE asked = index;
    HRESULT hr = SetVoltage2Drv(group, m_ulVoltageIoControl, index);
    // Only a voltage the module offers must come back as asked. Any other one (0 V in a new
    // setup, a voltage of another module) goes as index 0, which the module may replace by one
    // of its own; the setup now holds that one, and the push goes on.
    if (SUCCEEDED(hr) && index != asked && IsOfferedVoltage(volts)) return E_FAIL;
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The state belongs to a receiver, so it changes for every context that uses the same one. The
// module takes all eight states at once; they are read first so that the other seven go back
// unchanged.
HRESULT CUTDrvLink::SetAttenuation2Drv(BYTE group, WORD context, bool& on) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    const BYTE receiver = file->GetGroupUTPointerValue(group)->GetContextValue(context)->GetProbeReceiverValue();
    if (receiver > 7) return E_INVALIDARG;
    TUtAnswer answer{};
    if (FAILED(CallDriver(kAcqIoGetAttenuation, nullptr, 0, &answer, sizeof answer))) return E_FAIL;
    BYTE table[8];
    std::memcpy(table, answer.record, sizeof table);
    table[receiver] = on ? 1 : 0;
    answer = {};
    if (FAILED(CallWithEcho(kAcqIoSetAttenuation, table, sizeof table, &answer, sizeof answer))) return E_FAIL;
    on = answer.record[receiver] != 0;
    Put(file->GetUTPackagePointerValue()->GetAttenuationValue(receiver)->SetState(on ? 1 : 0));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Tells the module how high the PRF may go; the acquisition rate in the setup is not changed here.
// Without a limit from the limits source nothing is sent.
HRESULT CUTDrvLink::UpdateMaximumPRF2Drv() {
  if (!m_InspectionFile) return E_UNEXPECTED;
  try {
    DWORD low = 0, high = 0;
    if (!m_pLimitsSource || !m_pLimitsSource->GetMaximumPRF(low, high)) return E_FAIL;
    const EUltrasoundInspectionData data =
        IHXTIFF50Ptr(m_InspectionFile)->GetUTPackagePointerValue()->GetInspectionDataValue();
    // These two inspection data settings cap the limit at 6000: a module maximum of 20000 goes out
    // as 6000, one of 4000 stays 4000.
    if (data == eUltrasoundInspectionData_All_A_C_Scan || data == eUltrasoundInspectionData_Last_A_C_Scan)
      high = std::min<DWORD>(high, 6000);
    TUtAnswer answer{};
    return CallDriver(kAcqIoSetRepetitionLimit, &high, sizeof high, &answer, sizeof answer);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The speed mode goes first, so the rate is requested after the mode has been set. If the rate
// call then fails, prf and the setup keep their values, but the mode already sent is not taken
// back.
HRESULT CUTDrvLink::SetPRFSpeed2Drv(WORD& prf, bool optimise) {
  try {
    DWORD flag = optimise ? 1 : 0, reply = 0;
    if (FAILED(CallDriver(kAcqIoSetSpeedMode, &flag, sizeof flag, &reply, sizeof reply))) return E_FAIL;
    TUtAnswer answer{};
    if (FAILED(CallWithEcho(kAcqIoSetFrequency, &prf, sizeof prf, &answer, sizeof answer))) return E_FAIL;
    prf = Read<WORD>(&answer, 4);
    Put(IHXTIFF50Ptr(m_InspectionFile)->GetUTPackagePointerValue()->SetAcquisitionRate(prf));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}
