// Pulser, receiver, filters and signal conditioning; pulser and receiver selection, reject, sum
// gain and pulse width.
#include <algorithm>

#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// Visits every context a reach writes: each group of the run, all its contexts or the one.
template <typename F>
void ForEachReached(IHXTIFF50* raw, BYTE firstGroup, BYTE lastGroup, bool all, WORD context, F&& f) {
  IHXTIFF50Ptr file(raw);
  // An unsigned counter, since a BYTE would wrap at 255 and keep the loop running.
  for (unsigned g = firstGroup; g <= lastGroup; ++g) {
    IGroupUTPtr group = file->GetGroupUTPointerValue(g);
    if (all) {
      const ULONG quantity = group->GetContextQtyValue();
      for (ULONG c = 0; c < quantity; ++c) f(group, group->GetContextValue(c));
    } else {
      // The same context index is used in each group of the run, so it must exist in all of them.
      f(group, group->GetContextValue(context));
    }
  }
}

}  // namespace

// Sets the rectification, then sends smoothing and compression again from the setup. rectification
// returns as the value the driver applied.
HRESULT CUTDrvLink::SetRectification2Drv(BYTE group, WORD context, bool allContexts, BYTE& rectification) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    BYTE record[6] = {};
    // In the range records the settings start at byte 4, after the four bytes for the first and
    // last context that SetSumGain2Drv fills by hand.
    record[4] = rectification;
    TUtAnswer answer{};
    if (FAILED(SendRange(kAcqIoSetRectification, reach, record, sizeof record, answer))) return E_FAIL;
    // The reply puts 4 bytes in front of the echoed record, so record byte 4 is read at 8. The
    // same shift holds for the other setters here.
    rectification = Read<BYTE>(&answer, 8);
    IHXTIFF50Ptr file(m_InspectionFile);
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
      BYTE groupIndex = static_cast<BYTE>(g);
      WORD first = reach.all ? 0 : context;
      SetHXTIFFSmoothStateAndFrequency2Drv(groupIndex, first, true);
      ForEachReached(m_InspectionFile, groupIndex, groupIndex, reach.all, context,
                     [&](IGroupUTPtr&, IVqdUT_ContextPtr c) { Put(c->SetRectificationState(rectification)); });
    }
    // The compression step decides the result of the whole method. If it fails, the new
    // rectification is already in the driver and the setup.
    return SetHXTIFFCompression2Drv(group, context, reach.all);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// factor goes out as one byte and returns as the factor the driver applied, which is also what the
// setup stores.
HRESULT CUTDrvLink::SetUTAveragingFactor2Drv(BYTE group, WORD context, bool allContexts,
                                             VqdUT_enumAveragingFactor& factor) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    BYTE record[6] = {};
    record[4] = static_cast<BYTE>(factor);
    TUtAnswer answer{};
    if (FAILED(SendRange(kAcqIoSetAveraging, reach, record, sizeof record, answer))) return E_FAIL;
    factor = static_cast<VqdUT_enumAveragingFactor>(Read<BYTE>(&answer, 8));
    ForEachReached(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context,
                   [&](IGroupUTPtr&, IVqdUT_ContextPtr c) { Put(c->SetAveragingFactor(factor)); });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Sends the scale factor together with the scale type, as both travel in one record. The type is
// not a parameter; it comes from the named context and goes to the whole reach.
HRESULT CUTDrvLink::SetCompression2Drv(BYTE group, WORD context, bool allContexts, DWORD& scale) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    IHXTIFF50Ptr file(m_InspectionFile);
    BYTE record[8] = {};
    record[4] = static_cast<BYTE>(file->GetGroupUTPointerValue(group)->GetContextValue(context)->GetScaleTypeValue());
    // The record has 16 bits for the scale, so the factor must not exceed 65535.
    Write<WORD>(record, 6, static_cast<WORD>(scale));
    TUtAnswer answer{};
    if (FAILED(SendRange(kAcqIoSetCompression, reach, record, sizeof record, answer))) return E_FAIL;
    scale = Read<WORD>(&answer, 10);
    ForEachReached(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context,
                   [&](IGroupUTPtr&, IVqdUT_ContextPtr c) { Put(c->SetScaleFactor(static_cast<USHORT>(scale))); });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Sends one record for each hardware context instead of a range, and stores each answer before
// moving on. A failure partway leaves the earlier contexts changed in both driver and setup.
HRESULT CUTDrvLink::SetContextType2Drv(BYTE group, WORD context, bool allContexts, VqdUTContext_enumType& type) {
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    WORD first = 0, last = 0;
    GetHardwareFirstAndLastContextIndex(group, group, allContexts, context, first, last);
    const WORD groupFirst = groupUT->GetFirstContextValue();
    for (unsigned h = first; h <= last; ++h) {
      BYTE record[4] = {};
      Write<WORD>(record, 0, static_cast<WORD>(h));
      record[2] = static_cast<BYTE>(type);
      TUtAnswer answer{};
      if (FAILED(CallWithEcho(kAcqIoSetContextType, record, sizeof record, &answer, sizeof answer))) return E_FAIL;
      // type is overwritten on each turn, so the type applied to one context is the one requested
      // for the next.
      type = static_cast<VqdUTContext_enumType>(Read<BYTE>(&answer, 6));
      // The setup counts contexts from the start of the group: with a first hardware context of
      // 64, hardware context 70 is context 6.
      Put(groupUT->GetContextValue(h - groupFirst)->SetType(type));
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// State and frequency share one record. The frequency travels as a driver index and is stored in
// the probes, while the state is stored in the contexts.
HRESULT CUTDrvLink::SetSmoothStateAndFrequency2Drv(BYTE group, WORD context, bool allContexts, double& hertz,
                                                   bool& on) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    const WORD index = ConvertFrequencyHertzToDriverIndex(hertz);
    // An index of 0 is reported, but the record is still sent.
    if (index == 0) Fatal(__LINE__);
    BYTE record[6] = {};
    record[4] = on ? 1 : 0;
    record[5] = static_cast<BYTE>(index);
    TUtAnswer answer{};
    if (FAILED(SendRange(kAcqIoSetSmoothing, reach, record, sizeof record, answer))) return E_FAIL;
    on = Read<BYTE>(&answer, 8) != 0;
    const BYTE applied = Read<BYTE>(&answer, 9);
    // hertz is replaced only when the driver chose another index. Otherwise the exact requested
    // frequency is kept instead of the one the index stands for.
    if (applied != static_cast<BYTE>(index)) hertz = ConvertDriverIndexToFrequencyHertz(applied);
    ForEachReached(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context,
                   [&](IGroupUTPtr&, IVqdUT_ContextPtr c) { Put(c->SetSmoothState(on ? 1 : 0)); });
    IHXTIFF50Ptr file(m_InspectionFile);
    const ULONG probes = file->GetGroupUTPointerValue(group)->GetProbeQtyValue();
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      for (ULONG p = 0; p < probes; ++p) Put(groupUT->GetProbeValue(p)->SetFrequency(hertz));
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Turns a filter number into a mode and a frequency through the table. Filter 4, for example,
// sends mode 1 at 2.25 MHz, and filter 11 sends mode 2 at the probe's frequency. The caller's code
// selects the driver's PA or UT filter call.
HRESULT CUTDrvLink::SetFilterFrequency2Drv(BYTE group, WORD context, bool allContexts, IProbeUT* probe, DWORD code,
                                           BYTE& filter) {
  struct Row {
    WORD mode;
    double hertz;  // 0: the probe's frequency
  };
  // The position of a row is the filter number stored in the setup, so existing rows must keep
  // their places. The 2 and 4 MHz rows stand at 13 and 14, outside the rising order of the others.
  static const Row kRows[] = {{0, 0},     {1, 0},     {1, 1e6},   {1, 1.5e6}, {1, 2.25e6},
                              {1, 5e6},   {1, 7.5e6}, {1, 10e6},  {1, 12e6},  {1, 15e6},
                              {1, 20e6},  {2, 0},     {3, 0},     {1, 2e6},   {1, 4e6}};
  // Checked before the number is used as an index.
  if (filter >= std::size(kRows)) return E_INVALIDARG;
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    const Row& row = kRows[filter];
    // The probe is consulted only for rows without a frequency of their own.
    const double hertz = row.hertz != 0 ? row.hertz : IProbeUTPtr(probe)->GetFrequencyValue();
    BYTE record[8] = {};
    Write<WORD>(record, 4, row.mode);
    Write<WORD>(record, 6, ConvertFrequencyHertzToDriverIndex(hertz));
    TUtAnswer answer{};
    if (FAILED(SendRange(code, reach, record, sizeof record, answer))) return E_FAIL;
    // The answer is read for its mode alone, and several filters share mode 1. A filter of that
    // mode therefore keeps its number: asked for 4 and answered 1, it stays 4. Filters 0, 11 and
    // 12 were sent with another mode, so an answer of 1 turns them into 1, the row that uses the
    // probe's frequency.
    switch (Read<WORD>(&answer, 8)) {
      case 0:
        filter = 0;
        break;
      case 1:
        if (filter == 0 || filter == 11 || filter == 12) filter = 1;
        break;
      case 2:
        filter = 11;
        break;
      case 3:
        filter = 12;
        break;
      // An unknown mode leaves the setup as it was, although filter itself is reset to 0.
      default:
        filter = 0;
        return E_FAIL;
    }
    ForEachReached(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context,
                   [&](IGroupUTPtr&, IVqdUT_ContextPtr c) { Put(c->SetFilterType(filter)); });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The driver counts the width in tenths of a nanosecond: 100 ns is 1e-7 s and goes out as 1000.
// The pulse width belongs to the group, so all contexts are addressed.
HRESULT CUTDrvLink::SetUTPulseWidth2Drv(BYTE group, double& width) {
  try {
    const Reach reach = ReachOf(group, 0, true, Sharing::Linked);
    BYTE record[6] = {};
    // The half rounds to the nearest tenth, since the product in floating point can fall just
    // below a whole number and truncation would then lose one. The field has 16 bits, which ends
    // at 6553.5 ns.
    Write<WORD>(record, 4, static_cast<WORD>(std::trunc(width * 1e10 + 0.5)));
    TUtAnswer answer{};
    if (FAILED(SendRange(kAcqIoSetUtPulseWidth, reach, record, sizeof record, answer))) return E_FAIL;
    width = Read<WORD>(&answer, 8) / 1e10;
    IHXTIFF50Ptr file(m_InspectionFile);
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) Put(file->GetGroupUTPointerValue(g)->SetPulseWidth(width));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Sends the width one context at a time, because a range record does not exist for this call, and
// watches whether the driver changed the pulse rate. width and prfChanged are written only when
// all contexts succeeded.
HRESULT CUTDrvLink::SetPAPulseWidth2Drv(BYTE group, double& width, bool& prfChanged) {
  try {
    const Reach reach = ReachOf(group, 0, true, Sharing::Linked);
    TUtPAPulseWidth record{};
    // All entries get the same width.
    std::fill(std::begin(record.widths), std::end(record.widths), static_cast<WORD>(std::trunc(width * 1e10)));
    HRESULT first = S_OK;
    TUtLongAnswer answer{};
    // The context whose new width lowers the pace is the one whose answer says so, often not
    // the last: the later ones find the pace already lowered. The newest PRF reported wins.
    bool changed = false;
    DWORD newPrf = 0;
    for (unsigned h = reach.firstHw; h <= reach.lastHw; ++h) {
      record.context = static_cast<WORD>(h);
      answer = {};
      HRESULT hr = CallWithEcho(kAcqIoSetPaPulseWidths, &record, sizeof record, &answer, sizeof answer);
      if (FAILED(hr)) {
        Fatal(__LINE__);
        // The loop goes on after a failure so that the remaining contexts are still sent. The
        // first error is the one returned.
        if (SUCCEEDED(first)) first = hr;
      } else if (Read<DWORD>(&answer, 136) != 0) {
        changed = true;
        newPrf = Read<DWORD>(&answer, 140);
      }
    }
    // Written only when every context took it: a half-applied width is no width of the setup.
    if (FAILED(first)) return first;
    // answer still holds the reply of the last context, which stands for the whole reach here.
    width = Read<WORD>(&answer, 6) / 1e10;
    prfChanged = changed;
    IHXTIFF50Ptr file(m_InspectionFile);
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) Put(file->GetGroupUTPointerValue(g)->SetPulseWidth(width));
    // The setup follows the rate the driver settled on, stored in the package rather than in a
    // group.
    if (prfChanged) Put(file->GetUTPackagePointerValue()->SetAcquisitionRate(static_cast<USHORT>(newPrf)));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The driver keeps the receiver mode per pulser, in a table of 8 that can only be written whole
// here. For each group the table is read, the entry of its pulser is changed and the table is sent
// back, so the other pulsers keep their modes. The context parameter is unused.
HRESULT CUTDrvLink::SetUTProbeMode2Drv(BYTE group, WORD, VqdUTReceiver_enumMode& mode) {
  try {
    const Reach reach = ReachOf(group, 0, true, Sharing::Linked);
    IHXTIFF50Ptr file(m_InspectionFile);
    // Kept apart because mode is overwritten by each group's answer, while each group must be
    // asked for the original mode.
    const VqdUTReceiver_enumMode requested = mode;
    const bool throughTransmission = requested == VqdUTReceiver_MODE_TT || requested == VqdUTReceiver_MODE_TOFD;
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const BYTE pulser = groupUT->GetContextValue(0)->GetProbePulserValue();
      // The pulser indexes the table of 8, so 8 and above are refused before the driver is called.
      if (pulser > 7) return E_INVALIDARG;
      TUtAnswer answer{};
      if (FAILED(CallDriver(kAcqIoGetReceiverMode, nullptr, 0, &answer, sizeof answer))) return E_FAIL;
      BYTE table[8];
      std::memcpy(table, answer.record, sizeof table);
      table[pulser] = throughTransmission ? 0 : static_cast<BYTE>(requested);
      answer = {};
      if (FAILED(CallWithEcho(kAcqIoSetReceiverMode, table, sizeof table, &answer, sizeof answer))) return E_FAIL;
      const BYTE applied = answer.record[pulser];
      // Through transmission and TOFD are both sent as 0, so an answer of 0 cannot tell them
      // apart. The requested mode resolves it: TOFD goes out as 0, is answered with 0 and is
      // stored as TOFD.
      mode = (applied == 0 && throughTransmission) ? requested : static_cast<VqdUTReceiver_enumMode>(applied);
      Put(groupUT->SetProbeMode(mode));
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Pulser and receiver travel in one record, so neither can be set without giving the other. Both
// return as the driver applied them, and the context pointer is not used.
HRESULT CUTDrvLink::SetProbePulserAndReceiver2Drv(BYTE group, WORD context, bool allContexts, IVqdUT_Context*,
                                                  BYTE& pulser, BYTE& receiver) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Probe);
    BYTE record[6] = {};
    record[4] = pulser;
    record[5] = receiver;
    TUtAnswer answer{};
    if (FAILED(SendRange(kAcqIoSetPulserReceiver, reach, record, sizeof record, answer))) return E_FAIL;
    pulser = Read<BYTE>(&answer, 8);
    receiver = Read<BYTE>(&answer, 9);
    ForEachReached(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context,
                   [&](IGroupUTPtr&, IVqdUT_ContextPtr c) {
                     Put(c->SetProbePulser(pulser));
                     Put(c->SetProbeReceiver(receiver));
                   });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Changes the pulser while sending the context's present receiver along with it.
HRESULT CUTDrvLink::SetProbePulser2Drv(BYTE group, WORD context, bool allContexts, BYTE& pulser) {
  try {
    IVqdUT_ContextPtr c = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetContextValue(context);
    const BYTE asked = c->GetProbeReceiverValue();
    BYTE receiver = asked;
    HRESULT hr = SetProbePulserAndReceiver2Drv(group, context, allContexts, c, pulser, receiver);
    // If the driver moved the receiver as well, the call counts as failed, although driver and
    // setup already hold the new pair.
    return SUCCEEDED(hr) && receiver != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The mirror of SetProbePulser2Drv: the present pulser goes along, and a pulser changed by the
// driver turns success into E_FAIL.
HRESULT CUTDrvLink::SetProbeReceiver2Drv(BYTE group, WORD context, bool allContexts, BYTE& receiver) {
  try {
    IVqdUT_ContextPtr c = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetContextValue(context);
    const BYTE asked = c->GetProbePulserValue();
    BYTE pulser = asked;
    HRESULT hr = SetProbePulserAndReceiver2Drv(group, context, allContexts, c, pulser, receiver);
    return SUCCEEDED(hr) && pulser != asked ? E_FAIL : hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The reject level has no group or context. It is sent as a bare 16-bit value, and the applied
// level is stored in the package.
HRESULT CUTDrvLink::SetReject2Drv(WORD& level) {
  try {
    TUtAnswer answer{};
    HRESULT hr = CallWithEcho(kAcqIoSetReject, &level, sizeof level, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    level = Read<WORD>(&answer, 4);
    Put(IHXTIFF50Ptr(m_InspectionFile)->GetUTPackagePointerValue()->SetRejectLevel(level));
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Addresses the given group alone, without ReachOf, so the range is written into the record by
// hand. The gain travels in tenths: 12.3 goes out as 123 and is read back times 0.1. The automatic
// flag and the gain are both replaced by the driver's answer.
HRESULT CUTDrvLink::SetSumGain2Drv(BYTE group, WORD context, bool allContexts, bool& automatic, double& gain) {
  try {
    WORD first = 0, last = 0;
    GetHardwareFirstAndLastContextIndex(group, group, allContexts, context, first, last);
    BYTE record[8] = {};
    Write<WORD>(record, 0, first);
    Write<WORD>(record, 2, last);
    record[4] = automatic ? 1 : 0;
    Write<WORD>(record, 6, static_cast<WORD>(static_cast<int>(Nearest(gain * 10.0))));
    TUtLongAnswer answer{};
    if (FAILED(CallWithEcho(kAcqIoSetSummedGain, record, sizeof record, &answer, sizeof answer))) return E_FAIL;
    automatic = Read<BYTE>(&answer, 8) != 0;
    gain = Read<WORD>(&answer, 10) * 0.1;
    ForEachReached(m_InspectionFile, group, group, allContexts, context, [&](IGroupUTPtr&, IVqdUT_ContextPtr c) {
      Put(c->SetSumGainAuto(automatic ? 1 : 0));
      Put(c->SetSumGain(gain));
    });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Limits the requested width, then hands it to the UT or PA setter according to the group's first
// context. *width already holds the limited value before the driver is called, and on success the
// applied one. *adjusted tells whether the pulse rate was changed along with it.
HRESULT CUTDrvLink::SetPulseWidth2Drv(BYTE group, double* width, bool* adjusted) {
  if (group >= 8 || !width || !adjusted) {
    Fatal(__LINE__);
    return E_UNEXPECTED;
  }
  try {
    DWORD low = 0, high = 0;
    // A missing limits source and a failed query are treated alike: both are reported and the
    // width goes on without the limits.
    const bool limited = m_pLimitsSource && m_pLimitsSource->GetPulseWidthRange(low, high);
    if (!limited) Fatal(__LINE__);
    // Work is in tenths of a nanosecond, while the limits are in nanoseconds, hence the factor of
    // 10 below. With limits of 50 and 500 ns, a request of 20 ns is 200 tenths, is raised to 500
    // and becomes 50 ns.
    double tenths = std::trunc(std::clamp(*width * 1e10, 0.0, 4294967295.0));
    // Without known limits the width goes as asked, never as 0.
    if (limited) tenths = std::clamp(tenths, low * 10.0, high * 10.0);
    *width = tenths / 1e10;
    const VqdUTContext_enumType type =
        IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group)->GetContextValue(0)->GetTypeValue();
    HRESULT hr = S_OK;
    // The UT setter reports no change of the pulse rate, so the flag is cleared here; the PA
    // setter writes it itself when it succeeds.
    if (type == VqdUTContext_TYPE_UT) {
      *adjusted = false;
      hr = SetUTPulseWidth2Drv(group, *width);
    } else if (type == VqdUTContext_TYPE_PA) {
      hr = SetPAPulseWidth2Drv(group, *width, *adjusted);
    } else {
      Fatal(__LINE__);
    }
    if (FAILED(hr)) Fatal(__LINE__);
    return hr;
  } catch (const _com_error&) {
    Fatal(__LINE__);
    return E_UNEXPECTED;
  }
}
