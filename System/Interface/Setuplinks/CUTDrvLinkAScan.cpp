// A-scan window, its read-back from the driver, acquisition delays, range and point quantity.
#include <algorithm>

#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// Points that the contexts of all groups share. SetAScanGate2Drv divides what the other groups
// leave of it among the contexts of the groups it reaches.
constexpr DWORD kPointBudget = 163840;

IVqdUT_AscanPtr AScanOf(IHXTIFF50Ptr& file, IGroupUTPtr& group, ULONG context) {
  return file->GetAScanPointerFromGroupUTValue(group, context);
}

}  // namespace

// Pushes the A-scan window with one call per context, because each context has its own delay.
// Start and range come from the named context, so linked groups get the same window; mode, data
// size and point quantity stay those of each context. A failure returns at once, and contexts
// already sent keep what was written back.
HRESULT CUTDrvLink::SetHXTIFFAscan2Drv(BYTE group, WORD context, bool allContexts) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    IVqdUT_AscanPtr reference = AScanOf(file, named, context);
    const double s0 = reference->GetStartValue() * 1e9;
    const double r0 = reference->GetRangeValue() * 1e9;
    HRESULT result = S_OK;
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const ULONG quantity = reach.all ? groupUT->GetContextQtyValue() : 1u;
      const BYTE sync = groupUT->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition ? 1 : 0;
      for (ULONG i = 0; i < quantity; ++i) {
        const WORD c = static_cast<WORD>(reach.all ? i : context);
        double delay = 0;
        if (!GetBeamAndWedgeDelay(groupUT, c, delay)) return E_UNEXPECTED;
        IVqdUT_AscanPtr ascan = AScanOf(file, groupUT, c);
        TUtAScanDef record{};
        record.first = record.last = GetHardwareContext(static_cast<BYTE>(g), c);
        record.enable = static_cast<BYTE>(ascan->GetModeValue());
        record.sampleWidth = static_cast<BYTE>(ascan->GetDataSizeValue());
        record.points = ascan->GetPointQtyValue();
        // The setup's start is relative to the beam and wedge delay, the module's includes it, so
        // the delay is added here and taken off at the write-back. A delay of 12000 ns and a start
        // of 3000 give 15000.
        record.start = static_cast<INT32>(std::trunc(delay * 1e9 + s0));
        record.range = static_cast<DWORD>(std::trunc(r0));
        record.startGiven = 1;
        record.synchronised = sync;
        TUtAnswer answer{};
        result = CallWithEcho(kAcqIoSetAScan, &record, sizeof record, &answer, sizeof answer);
        if (FAILED(result)) return result;
        TUtAScanDef applied{};
        std::memcpy(&applied, answer.record, sizeof applied);
        // The setup's scale factor must already be right here: the applied range has to match
        // factor x points x 10 ns to within half a nanosecond, so 10000 ns for factor 2 and 500
        // points. Any other range or point quantity ends the push before this context is written
        // back.
        const double scale = groupUT->GetContextValue(c)->GetScaleFactorValue();
        if (applied.points != record.points ||
            std::fabs(static_cast<double>(applied.range) - scale * record.points * 10.0) >= 0.5)
          return E_UNEXPECTED;
        Put(ascan->SetMode(static_cast<VqdUTAscan_enumMode>(applied.enable)));
        Put(ascan->SetStart(applied.start / 1e9 - delay));
        Put(ascan->SetRange(applied.range / 1e9));
        Put(ascan->SetDataSize(static_cast<VqdUT_enumDataSize>(applied.sampleWidth)));
        Put(ascan->SetPointQty(applied.points));
      }
      if (sync == 1) {
        result = UpdateStartRangePointQtyAndPRFFromDriver(static_cast<BYTE>(g), reach.all, context);
        UpdateScaleFactorFromDriver(static_cast<BYTE>(g), reach.all, context);
      }
    }
    return result;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

bool CUTDrvLink::GetAScanTimeLimit(DWORD& lowNs, DWORD& highNs) const {
  return m_pLimitsSource && m_pLimitsSource->GetAScanTimeLimit(lowNs, highNs);
}

// Finds the latest start, in ns after the delay, at which every reached window still ends within
// the module's time limit. The longest delay decides, as one range is used for all. A limit of
// 500000, a delay of 12000 and a range of 50000 leave 438000.
HRESULT CUTDrvLink::GetMaximumUTStart(BYTE group, WORD context, bool allContexts, DWORD& maximum) {
  DWORD low = 0, limit = 0;
  if (!m_pLimitsSource || !m_pLimitsSource->GetAScanTimeLimit(low, limit)) return E_UNEXPECTED;
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    const double range = AScanOf(file, named, context)->GetRangeValue() * 1e9;
    double largest = 0;
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const ULONG quantity = reach.all ? groupUT->GetContextQtyValue() : 1u;
      for (ULONG i = 0; i < quantity; ++i) {
        double delay = 0;
        if (!GetBeamAndWedgeDelay(groupUT, static_cast<WORD>(reach.all ? i : context), delay)) return E_UNEXPECTED;
        largest = std::max(largest, delay * 1e9);
      }
    }
    const double used = std::trunc(largest + range + 0.5);
    // The comparison comes first because the result is unsigned: a window that already fills the
    // limit gives 0 instead of a wrapped number.
    maximum = used >= limit ? 0 : static_cast<DWORD>(limit - used);
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Changes the synchronisation of a whole group with one range call. The definition read from the
// first context is sent for all of them, and the read-back then brings the setup in line with what
// the module holds.
HRESULT CUTDrvLink::SendAScanSynchronisation(BYTE group) {
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    const BYTE sync = groupUT->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition ? 1 : 0;
    const WORD first = groupUT->GetFirstContextValue(), last = groupUT->GetLastContextValue();
    TUtAnswer answer{};
    HRESULT hr = CallDriver(kAcqIoGetAScan, &first, sizeof first, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    TUtAScanDef record{};
    std::memcpy(&record, answer.record, sizeof record);
    record.first = first;
    record.last = last;
    // The start in this record includes the first context's own delay, so it is marked as not
    // given for the other contexts of the range.
    record.startGiven = 0;
    record.synchronised = sync;
    TUtAnswer second{};
    if (FAILED(hr = CallWithEcho(kAcqIoSetAScan, &record, sizeof record, &second, sizeof second))) return hr;
    // With allContexts true neither function looks at the context, so 0xFFFF is only a filler.
    hr = UpdateStartRangePointQtyAndPRFFromDriver(group, true, 0xFFFF);
    UpdateScaleFactorFromDriver(group, true, 0xFFFF);
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Copies start, range and points from the module into the setup for each context, then the
// acquisition rate, which belongs to the whole package and is read once. With read-back disabled
// it returns S_OK and changes nothing. A failed call ends it with E_FAIL, and earlier contexts
// keep their new values.
HRESULT CUTDrvLink::UpdateStartRangePointQtyAndPRFFromDriver(BYTE group, bool allContexts, WORD context) {
  if (!m_bReadBackEnabled) return S_OK;
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    IGroupUTPtr groupUT = file->GetGroupUTPointerValue(group);
    const WORD f = groupUT->GetFirstContextValue();
    const WORD first = allContexts ? f : static_cast<WORD>(f + context);
    const WORD last = allContexts ? groupUT->GetLastContextValue() : first;
    TUtAnswer answer{};
    for (unsigned h = first; h <= last; ++h) {
      const WORD hw = static_cast<WORD>(h);
      if (FAILED(CallDriver(kAcqIoGetAScan, &hw, sizeof hw, &answer, sizeof answer))) return E_FAIL;
      // The module numbers contexts across groups, the setup from zero within each group: hardware
      // context 37 of a group that starts at 32 is context 5.
      const WORD r = static_cast<WORD>(h - f);
      double delay = 0;
      GetBeamAndWedgeDelay(groupUT, r, delay);
      IVqdUT_AscanPtr ascan = AScanOf(file, groupUT, r);
      Put(ascan->SetStart(Read<INT32>(&answer, 12) / 1e9 - delay));
      Put(ascan->SetRange(Read<DWORD>(&answer, 16) / 1e9));
      Put(ascan->SetPointQty(Read<DWORD>(&answer, 24)));
    }
    TUtAnswer rate{};
    if (FAILED(CallDriver(kAcqIoGetFrequency, nullptr, 0, &rate, sizeof rate))) return E_FAIL;
    Put(file->GetUTPackagePointerValue()->SetAcquisitionRate(static_cast<USHORT>(Read<DWORD>(&rate, 4))));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Refreshes the factors that SetHXTIFFAscan2Drv checks ranges against. A context whose read fails
// is skipped and keeps its old factor.
void CUTDrvLink::UpdateScaleFactorFromDriver(BYTE group, bool allContexts, WORD context) {
  if (!m_bReadBackEnabled) return;
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    const WORD f = groupUT->GetFirstContextValue();
    const WORD first = allContexts ? f : static_cast<WORD>(f + context);
    const WORD last = allContexts ? groupUT->GetLastContextValue() : first;
    TUtAnswer answer{};
    for (unsigned h = first; h <= last; ++h) {
      const WORD hw = static_cast<WORD>(h);
      if (FAILED(CallDriver(kAcqIoGetAScanCompression, &hw, sizeof hw, &answer, sizeof answer))) continue;
      Put(groupUT->GetContextValue(h - f)->SetScaleFactor(static_cast<USHORT>(Read<DWORD>(&answer, 28))));
    }
  } catch (const _com_error&) {
    // There is no return value to carry the failure, so it is raised again; the callers here catch
    // _com_error and return E_UNEXPECTED.
    _com_issue_error(E_UNEXPECTED);
  }
}

// Stores the delay under the same context number in each group that shares the probe. With resend
// false nothing is sent, and the module keeps starts computed from the old delay until the starts
// are pushed again.
HRESULT CUTDrvLink::SetAScanBeamDelay2Drv(BYTE group, WORD context, double delay, bool resend) {
  try {
    const Reach reach = ReachOf(group, context, true, Sharing::Probe);
    IHXTIFF50Ptr file(m_InspectionFile);
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g)
      Put(file->GetGroupUTPointerValue(g)->GetContextValue(context)->GetBeamGroupValue()->SetDelayInWedge(delay));
    return resend ? SetAScanDelay2Drv(group, context) : S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The wedge delay belongs to the group; context only tells SetAScanDelay2Drv which A-scan supplies
// the common start.
HRESULT CUTDrvLink::SetAScanWedgeDelay2Drv(BYTE group, WORD context, double delay) {
  try {
    const Reach reach = ReachOf(group, context, true, Sharing::Probe);
    IHXTIFF50Ptr file(m_InspectionFile);
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) Put(file->GetGroupUTPointerValue(g)->SetWedgeDelay(delay));
    return SetAScanDelay2Drv(group, context);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Sends the starts of all contexts in the probe-sharing groups as one table. Each entry is the
// context's own delay plus a common start taken from the named context, so a changed delay moves
// the module's window while the setup's relative start normally stays put.
HRESULT CUTDrvLink::SetAScanDelay2Drv(BYTE group, WORD context) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    BYTE firstGroup = group, lastGroup = group;
    if (IsWidened(group, Sharing::Probe)) GetGroupIndexDependingOnLink(group, firstGroup, lastGroup);
    WORD firstHw = 0, lastHw = 0;
    GetHardwareFirstAndLastContextIndex(firstGroup, lastGroup, true, 0, firstHw, lastHw);
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    double d0 = 0;
    if (GetBeamAndWedgeDelay(named, context, d0)) d0 *= 1e9;
    const double s = AScanOf(file, named, context)->GetStartValue() * 1e9;
    // The named context must not start before time zero, so its start is raised to minus its delay
    // if needed. With a delay of 3000 ns and a start of -5000 the common start becomes -3000: that
    // context starts at 0, and one with a delay of 3400 at 400.
    const double o = s + d0 < 0 ? -d0 : s;
    TUtAScanDelays record{};
    record.first = firstHw;
    record.last = lastHw;
    // h runs on across the groups without a gap, so their contexts must follow one another in the
    // module's numbering.
    unsigned h = firstHw;
    for (unsigned g = firstGroup; g <= lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const ULONG quantity = groupUT->GetContextQtyValue();
      for (ULONG c = 0; c < quantity; ++c, ++h) {
        double d = 0;
        if (GetBeamAndWedgeDelay(groupUT, static_cast<WORD>(c), d)) d *= 1e9;
        if (h < kUtHardwareContexts) record.delay[h] = static_cast<INT32>(std::trunc(d + o + 0.5));
      }
    }
    TUtAnswer answer{};
    HRESULT hr = CallDriver(kAcqIoAScanStarts, &record, sizeof record, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    if (o != s) {
      for (unsigned g = firstGroup; g <= lastGroup; ++g) {
        IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
        const ULONG quantity = groupUT->GetContextQtyValue();
        for (ULONG c = 0; c < quantity; ++c) Put(AScanOf(file, groupUT, c)->SetStart(o / 1e9));
      }
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Shared by the point quantity and range setters. It fits the points into the budget, sends range
// and points together because each limits the other, and hands the applied pair back through its
// arguments. Of the setup it writes only the scale factor; range and points are left to the
// caller.
HRESULT CUTDrvLink::SetAScanGate2Drv(BYTE group, WORD context, bool allContexts, double& range, DWORD& points) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    const ULONG groups = file->GetSetupGroupValue()->GetGroupUTQtyValue();
    // Every context of the reached groups counts, even if only one is being changed. Another group
    // counts as the points of its context 0 times its context quantity, which relies on equal
    // points within a group.
    uint64_t inside = 0, others = 0;
    for (ULONG g = 0; g < groups; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const ULONG quantity = groupUT->GetContextQtyValue();
      if (g >= reach.firstGroup && g <= reach.lastGroup)
        inside += quantity;
      else
        others += uint64_t{AScanOf(file, groupUT, 0)->GetPointQtyValue()} * quantity;
    }
    // The other groups may already hold the whole budget: nothing is left to share.
    if (others >= kPointBudget || inside == 0) return E_FAIL;
    // The check above also rules out a division by zero and a wrapped difference. If others hold
    // 40960 points and 50 contexts share the rest, 122880 / 50 gives 2457, and a larger request is
    // cut to 2456, a multiple of 4. A request that fits is not rounded.
    const DWORD perContext = static_cast<DWORD>((kPointBudget - others) / inside);
    if (points > perContext) points = perContext & ~3u;

    TUtAnswer answer{};
    HRESULT hr = CallDriver(kAcqIoGetAScan, &reach.firstHw, sizeof reach.firstHw, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    // The module's definition of the first context is the template, so the fields not set below go
    // out as the module holds them.
    TUtAScanDef record{};
    std::memcpy(&record, answer.record, sizeof record);
    record.first = reach.firstHw;
    record.last = reach.lastHw;
    // A point takes at least 10 ns, so a range too short for its points is raised: 2456 points
    // with 20000 ns asked go out as 24560 ns.
    record.range = static_cast<DWORD>(std::trunc(std::max(range * 1e9, points * 10.0) + 0.5));
    record.startGiven = 0;
    record.points = points;
    TUtAnswer second{};
    if (FAILED(hr = CallWithEcho(kAcqIoSetAScan, &record, sizeof record, &second, sizeof second))) return hr;
    TUtAScanDef applied{};
    std::memcpy(&applied, second.record, sizeof applied);
    points = applied.points;
    range = applied.range / 1e9;

    TUtAnswer scale{};
    hr = CallDriver(kAcqIoGetCompression, &reach.firstHw, sizeof reach.firstHw, &scale, sizeof scale);
    if (SUCCEEDED(hr)) {
      // Read only after the new window was applied, and from the first context alone, since all
      // reached contexts were given the same range and points.
      const USHORT factor = Read<WORD>(&scale, 10);
      for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
        IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
        const ULONG quantity = reach.all ? groupUT->GetContextQtyValue() : 1u;
        for (ULONG i = 0; i < quantity; ++i) Put(groupUT->GetContextValue(reach.all ? i : context)->SetScaleFactor(factor));
      }
    }
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

namespace {

void WriteRangeAndPoints(IHXTIFF50* raw, BYTE firstGroup, BYTE lastGroup, bool all, WORD context, double range,
                         DWORD points) {
  IHXTIFF50Ptr file(raw);
  for (unsigned g = firstGroup; g <= lastGroup; ++g) {
    IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
    const ULONG quantity = all ? groupUT->GetContextQtyValue() : 1u;
    for (ULONG i = 0; i < quantity; ++i) {
      IVqdUT_AscanPtr ascan = AScanOf(file, groupUT, all ? i : context);
      Put(ascan->SetRange(range));
      Put(ascan->SetPointQty(points));
    }
  }
}

}  // namespace

// Keeps the named context's range unless the points need more: 1000 points on a 5 us range ask for
// 10 us. That is why the range is written back too.
HRESULT CUTDrvLink::SetAScanPointsQty2Drv(BYTE group, WORD context, bool allContexts, DWORD& points) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    double range = AScanOf(file, named, context)->GetRangeValue();
    // SetAScanGate2Drv may cut the points before a call that then fails, so it works on a copy.
    DWORD asked = points;
    HRESULT hr = SetAScanGate2Drv(group, context, allContexts, range, asked);
    // Only what the module applied reaches the setup: a refused request leaves it as it was.
    if (FAILED(hr)) return hr;
    points = asked;
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
    WriteRangeAndPoints(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context, range, points);
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// range brings the request in and takes the applied value out. With writeBack false the setup
// keeps its range and points although the module has changed; the scale factor is written in
// SetAScanGate2Drv regardless of this flag.
HRESULT CUTDrvLink::SetAScanRange2Drv(BYTE group, WORD context, bool allContexts, bool writeBack, double& range) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    DWORD points = AScanOf(file, named, context)->GetPointQtyValue();
    HRESULT hr = SetAScanGate2Drv(group, context, allContexts, range, points);
    if (SUCCEEDED(hr) && writeBack) {
      const Reach reach = ReachOf(group, context, allContexts, Sharing::Linked);
      WriteRangeAndPoints(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context, range, points);
    }
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}
