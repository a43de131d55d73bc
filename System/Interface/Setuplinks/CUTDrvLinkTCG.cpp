// TCG curves: whole curves, point edits, enable, time reference and the linear TCG.
#include <algorithm>
#include <memory>

#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// The link keeps one slot of the record free, so that a full curve never wraps its count.
constexpr WORD kMaximumPoints = kUtTCGPoints - 1;

// Carries a point's index and new value through the const void* of ReadModifyWriteTCG. The change
// callback is a plain function pointer, so its lambdas cannot capture these.
struct PointValue {
  WORD index;
  double value;
};

// Context 0 speaks for the whole group: its curve mode decides the enable flags sent for the other
// contexts too.
ESizingCurve CurveModeOf(IGroupUTPtr& group) { return group->GetContextValue(0)->GetTCGGroupValue()->GetCurveModeValue(); }

}  // namespace

// Writes the curve the module answered with back into the setup, for one context or for each
// context of the group. Driver units become setup units: a time of 2500 ns is stored as 2.5e-6 s
// and a gain of 65 tenths as 6.5. There is no try block here, so callers must catch _com_error.
HRESULT CUTDrvLink::UpdateHXTIFFTCGGainAndTime(BYTE group, WORD context, bool allContexts, WORD points,
                                               const TUtTCGPoint* applied) {
  IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
  const ULONG quantity = allContexts ? groupUT->GetContextQtyValue() : 1u;
  // The count comes from a driver answer, so it is limited before it bounds the reads from
  // applied.
  points = std::min<WORD>(points, kMaximumPoints);
  for (ULONG i = 0; i < quantity; ++i) {
    IVqdUT_TCGPtr tcg = groupUT->GetContextValue(allContexts ? i : context)->GetTCGGroupValue();
    Put(tcg->SetActivePointQty(static_cast<BYTE>(points)));
    for (WORD p = 0; p < points; ++p) {
      IVqdUT_TCGPointPtr point = tcg->GetTCGPointValue(p);
      Put(point->SetTime(applied[p].time / 1e9));
      Put(point->SetGain(applied[p].gain * 0.1));
    }
  }
  return S_OK;
}

// Sends the whole curve of tcgRaw to one hardware context, then stores the applied curve in the
// setup, so the setup ends up with the answered values rather than those asked for.
HRESULT CUTDrvLink::SetTCG(BYTE group, WORD context, IVqdUT_TCG* tcgRaw) {
  try {
    IVqdUT_TCGPtr tcg(tcgRaw);
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    double delay = 0;
    // Without a known beam and wedge delay the curve is still sent, with a time offset of zero.
    if (!GetBeamAndWedgeDelay(groupUT, context, delay)) delay = 0;
    // make_unique value-initialises the record, so the points beyond the count go out as zeros.
    auto record = std::make_unique<TUtTCGDef>();
    record->first = record->last = GetHardwareContext(group, context);
    // The points are sent in the other curve modes as well, with the curve switched off.
    record->enable = CurveModeOf(groupUT) == eSizingCurve_TCG ? 1 : 0;
    const WORD n = std::min<WORD>(tcg->GetActivePointQtyValue(), kMaximumPoints);
    record->pointCount = n;
    // The offset may be negative, and converting a negative double straight to an unsigned type is
    // undefined. Going through INT32 keeps the bit pattern: -250 becomes 0xFFFFFF06.
    record->timeOffset = static_cast<DWORD>(static_cast<INT32>(Nearest(delay * 1e9)));
    for (WORD i = 0; i < n; ++i) {
      IVqdUT_TCGPointPtr point = tcg->GetTCGPointValue(i);
      record->points[i].gain = static_cast<WORD>(Nearest(point->GetGainValue() * 10.0));
      record->points[i].time = static_cast<DWORD>(Nearest(point->GetTimeValue() * 1e9));
    }
    TUtAnswer answer{};
    HRESULT hr = CallWithEcho(kAcqIoSetTcg, record.get(), sizeof *record, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    TUtTCGDef applied{};
    std::memcpy(&applied, answer.record, sizeof applied);
    return UpdateHXTIFFTCGGainAndTime(group, context, false, applied.pointCount, applied.points);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Switches the curve on or off in each context of the group according to the curve mode. Each
// record is read from the module first, so its points and time offset are sent back unchanged. The
// first failure ends the loop, and contexts already written keep their new state.
HRESULT CUTDrvLink::SendTCGEnable2Drv(BYTE group) {
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    const BYTE enable = CurveModeOf(groupUT) == eSizingCurve_TCG ? 1 : 0;
    const ULONG quantity = groupUT->GetContextQtyValue();
    for (ULONG c = 0; c < quantity; ++c) {
      const WORD h = GetHardwareContext(group, static_cast<WORD>(c));
      TUtAnswer answer{};
      HRESULT hr = CallDriver(kAcqIoGetTcg, &h, sizeof h, &answer, sizeof answer);
      if (FAILED(hr)) return hr;
      TUtTCGDef record{};
      std::memcpy(&record, answer.record, sizeof record);
      record.first = record.last = h;
      record.enable = enable;
      answer = {};
      if (FAILED(hr = CallWithEcho(kAcqIoSetTcg, &record, sizeof record, &answer, sizeof answer))) return hr;
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Shared path of the point edits: read a record, let change alter it, write it to the hardware
// range, and optionally store the applied curve in the setup. On success answer holds the driver's
// reply to the write, from which callers read the applied value.
HRESULT CUTDrvLink::ReadModifyWriteTCG(BYTE group, WORD context, bool allContexts,
                                       bool (*change)(TUtTCGDef&, const void*), const void* value, TUtAnswer& answer,
                                       bool updateSetup) {
  WORD first = 0, last = 0;
  GetHardwareFirstAndLastContextIndex(group, group, allContexts, context, first, last);
  answer = {};
  // Only the first context of the range is read. With allContexts its complete edited curve is
  // written for the range, not just the one changed point.
  HRESULT hr = CallDriver(kAcqIoGetTcg, &first, sizeof first, &answer, sizeof answer);
  if (FAILED(hr)) return hr;
  TUtTCGDef record{};
  std::memcpy(&record, answer.record, sizeof record);
  // A callback that returns false stops the edit before anything is written to the module.
  if (!change(record, value)) return E_INVALIDARG;
  // The range is set after the callback, replacing whatever range the record that was read
  // carries.
  record.first = first;
  record.last = last;
  answer = {};
  if (FAILED(hr = CallWithEcho(kAcqIoSetTcg, &record, sizeof record, &answer, sizeof answer))) return hr;
  if (!updateSetup) return S_OK;
  TUtTCGDef applied{};
  std::memcpy(&applied, answer.record, sizeof applied);
  return UpdateHXTIFFTCGGainAndTime(group, context, allContexts, applied.pointCount, applied.points);
}

// Moves one point in time. time is in seconds and is replaced by the applied value on success
// only; on failure the caller's value stays.
HRESULT CUTDrvLink::SetTCGPointPosition2Drv(BYTE group, WORD context, bool allContexts, WORD point, bool updateSetup,
                                            double& time) {
  try {
    const PointValue value{point, time};
    TUtAnswer answer{};
    HRESULT hr = ReadModifyWriteTCG(
        group, context, allContexts,
        [](TUtTCGDef& r, const void* v) {
          const auto* p = static_cast<const PointValue*>(v);
          // Only existing points can be edited, and the bound also keeps the index inside the
          // array if the module reports a larger count.
          if (p->index >= std::min<WORD>(r.pointCount, kUtTCGPoints)) return false;
          r.points[p->index].time = static_cast<DWORD>(Nearest(p->value * 1e9));
          return true;
        },
        &value, answer, updateSetup);
    // Points lie 8 bytes apart in the answer, with the first time at byte 20, so point 3 is read
    // at 20 + 24 = 44. A success means the callback accepted the index, which keeps this offset
    // within the points.
    if (SUCCEEDED(hr)) time = Read<DWORD>(&answer, 20 + 8u * point) / 1e9;
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetTCGGain2Drv(BYTE group, WORD context, bool allContexts, WORD point, double& gain) {
  try {
    const PointValue value{point, gain};
    TUtAnswer answer{};
    HRESULT hr = ReadModifyWriteTCG(
        group, context, allContexts,
        [](TUtTCGDef& r, const void* v) {
          const auto* p = static_cast<const PointValue*>(v);
          if (p->index >= std::min<WORD>(r.pointCount, kUtTCGPoints)) return false;
          r.points[p->index].gain = static_cast<WORD>(Nearest(p->value * 10.0));
          return true;
        },
        &value, answer, true);
    // The gain follows 4 bytes after the time of the same point: for point 3 at 24 + 24 = 48. An
    // answered 65 returns as 6.5.
    if (SUCCEEDED(hr)) gain = Read<WORD>(&answer, 24 + 8u * point) * 0.1;
    return hr;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Inserts a point behind the zero-based index after and lets the curve choose its values: halfway
// to the next point, or a short extension past the last one.
HRESULT CUTDrvLink::AddTCGPoint2Drv(BYTE group, WORD context, bool allContexts, WORD after) {
  try {
    TUtAnswer answer{};
    return ReadModifyWriteTCG(
        group, context, allContexts,
        [](TUtTCGDef& r, const void* v) {
          const WORD a = *static_cast<const WORD*>(v);
          const WORD q = r.pointCount & 0xFF;
          // A full curve takes no more points; a point is added after an existing one.
          if (q >= kMaximumPoints || a >= q) return false;
          // Opens a gap at a + 1. The ranges overlap and move upwards, so copying must start at
          // the end; a forward copy would overwrite points not yet moved.
          std::copy_backward(r.points + a + 1, r.points + q, r.points + q + 1);
          const TUtTCGPoint p = r.points[a];
          TUtTCGPoint& added = r.points[a + 1];
          if (a + 1 == q) {
            // Behind the last point there is no neighbour to interpolate with, so the new one lies
            // 1000 ns later at the same gain.
            added.time = p.time + 1000;
            added.gain = p.gain;
          } else {
            // After the shift the former next point sits at a + 2.
            const TUtTCGPoint n = r.points[a + 2];
            added.time = static_cast<DWORD>((p.time + n.time) / 2);
            const double slope = (static_cast<double>(n.gain) - p.gain) / static_cast<DWORD>(n.time - p.time);
            // Evaluates the line through both neighbours at the new time and drops the fraction.
            // Between 1000 ns with gain 20 and 3000 ns with gain 45 the slope is 0.0125, so at
            // 2000 ns the result is 20 - 12.5 + 25 = 32.5, stored as 32.
            added.gain = static_cast<WORD>(std::trunc((p.gain - p.time * slope) + added.time * slope));
          }
          r.pointCount = static_cast<WORD>(q + 1);
          return true;
        },
        &after, answer, true);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::DeleteTCGPoint2Drv(BYTE group, WORD context, bool allContexts, WORD point) {
  try {
    TUtAnswer answer{};
    return ReadModifyWriteTCG(
        group, context, allContexts,
        [](TUtTCGDef& r, const void* v) {
          const WORD k = *static_cast<const WORD*>(v);
          const WORD q = std::min<WORD>(r.pointCount, kUtTCGPoints);
          if (k >= q) return false;
          // Closes the gap by moving later points down: deleting index 1 of 4 moves 2 and 3 to 1
          // and 2. For the last point the range is empty and only the count drops.
          std::copy(r.points + k + 1, r.points + q, r.points + k);
          r.pointCount = static_cast<WORD>(q - 1);
          return true;
        },
        &point, answer, true);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Rewrites the time reference of the group's curves and then has the driver apply them. Points and
// enable flag stay as read from the module. A group in linear TCG mode returns at once with
// nothing sent.
HRESULT CUTDrvLink::ApplyTCG(BYTE group, bool onGateI) {
  try {
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    if (CurveModeOf(groupUT) == eSizingCurve_LinearTCG) return S_OK;
    const WORD first = groupUT->GetFirstContextValue(), last = groupUT->GetLastContextValue();
    // The counter is wider than WORD, so the loop also ends when last is 65535.
    for (unsigned h = first; h <= last; ++h) {
      const WORD hw = static_cast<WORD>(h);
      TUtAnswer answer{};
      HRESULT hr = CallDriver(kAcqIoGetTcg, &hw, sizeof hw, &answer, sizeof answer);
      if (FAILED(hr)) return hr;
      TUtTCGDef record{};
      std::memcpy(&record, answer.record, sizeof record);
      double delay = 0;
      // h counts hardware contexts, while the delay is looked up by the context's position in the
      // group, hence the subtraction.
      if (!onGateI) GetBeamAndWedgeDelay(groupUT, static_cast<WORD>(h - first), delay);
      record.timeOffset = onGateI ? 0 : static_cast<DWORD>(static_cast<INT32>(Nearest(delay * 1e9)));
      record.first = record.last = hw;
      answer = {};
      if (FAILED(hr = CallWithEcho(kAcqIoSetTcg, &record, sizeof record, &answer, sizeof answer))) return hr;
    }
    DWORD reply = 0;
    // Reached only when every context was written, so a failed write returns without applying the
    // curves.
    return CallDriver(kAcqIoApplyTcgCurves, nullptr, 0, &reply, sizeof reply);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SendLinearTCG2Drv(BYTE group, bool onGateI) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    IGroupUTPtr groupUT = file->GetGroupUTPointerValue(group);
    // The record is sent in the other modes too, with enable 0, which switches the linear curve
    // off.
    const BYTE enable = CurveModeOf(groupUT) == eSizingCurve_LinearTCG ? 1 : 0;
    const double D = groupUT->GetLinearSizingCurveDelayValue() * 1e9;
    const double attenuation = file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetAttenuationValue();
    const auto A = static_cast<DWORD>(Nearest(attenuation / 1000000.0 * 1000.0));
    const ULONG quantity = groupUT->GetContextQtyValue();
    HRESULT result = S_OK;
    for (ULONG c = 0; c < quantity; ++c) {
      TUtLinearTCGDef record{};
      record.first = record.last = GetHardwareContext(group, static_cast<WORD>(c));
      record.enable = enable;
      record.count = 1;
      double delay = 0;
      GetBeamAndWedgeDelay(groupUT, static_cast<WORD>(c), delay);
      record.startDelay = static_cast<INT32>(std::trunc(onGateI ? D : Nearest(delay * 1e9) + D));
      record.attenuation = A;
      TUtAnswer answer{};
      result = CallDriver(kAcqIoSetLinearTcg, &record, sizeof record, &answer, sizeof answer);
    }
    return result;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}
