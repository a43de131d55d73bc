// Gates: level, threshold type, synchronisation, start, range, whole gates, and the
// backwall-echo attenuation.
#include <algorithm>

#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/GateTiming.h"
#include "System/Interface/Setuplinks/LinkSupport.h"

using namespace setuplinks;

namespace {

// The gate number is the gate's place within its context. Callers that hold an EGate cast it to
// BYTE and use it directly as that number.
IVqdUT_GatePtr GateOf(IGroupUTPtr& group, WORD context, BYTE gate) { return group->GetContextValue(context)->GetGateValue(gate); }

// Runs f on the same gate number in each context reached: all contexts of each group when all is
// set, otherwise the context with the given index in each group. The setters call it after the
// driver has answered, so the setup receives the applied value rather than the requested one.
template <typename F>
void ForEachReachedGate(IHXTIFF50* raw, BYTE firstGroup, BYTE lastGroup, bool all, WORD context, BYTE gate, F&& f) {
  IHXTIFF50Ptr file(raw);
  // The counter is wider than the BYTE bounds. With lastGroup at 255 a BYTE counter would wrap to
  // 0 and the loop would not end.
  for (unsigned g = firstGroup; g <= lastGroup; ++g) {
    IGroupUTPtr group = file->GetGroupUTPointerValue(g);
    const ULONG quantity = all ? group->GetContextQtyValue() : 1u;
    for (ULONG i = 0; i < quantity; ++i) f(GateOf(group, static_cast<WORD>(all ? i : context), gate));
  }
}

// The per-context gate times of every context a setting reaches, each `nanoseconds(group, context)`.
template <typename R, typename F>
TUtGateTimes GateTimes(IHXTIFF50Ptr& file, const R& reach, WORD context, BYTE gate, F&& nanoseconds) {
  // The block is indexed by hardware context and starts zeroed, so entries outside the reach go
  // out as 0.
  TUtGateTimes block{};
  block.first = reach.firstHw;
  block.last = reach.lastHw;
  block.gate = gate;
  // With reach.all set, h runs on across group boundaries, which relies on the groups of a reach
  // holding consecutive hardware contexts. With firstHw 10 and two groups of 4 contexts, the first
  // group fills entries 10 to 13 and the second 14 to 17.
  unsigned h = reach.firstHw;
  for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
    IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
    const ULONG quantity = reach.all ? groupUT->GetContextQtyValue() : 1u;
    for (ULONG i = 0; i < quantity; ++i, ++h) {
      const WORD c = static_cast<WORD>(reach.all ? i : context);
      const double value = nanoseconds(groupUT, c);
      // Contexts past the end of the array are dropped while h keeps counting. The clamp comes
      // before the cast because converting a negative or too large double to DWORD is undefined.
      // The cast cuts the fraction, so a caller that wants rounding adds 0.5 in its own function,
      // as SetGateRange2Drv does.
      if (h < kUtHardwareContexts) block.value[h] = static_cast<DWORD>(std::clamp(value, 0.0, 4294967295.0));
    }
  }
  return block;
}

// Copies the gate's current settings from a get answer into the record about to be set. The range
// and gate number in definition stay as the caller filled them, since they address the write.
void KeepFields(TUtCGateDef& definition, const TUtAnswer& answer) {
  TUtCGateDef applied{};
  std::memcpy(&applied, answer.record, sizeof applied);
  definition.enable = applied.enable;
  definition.level = applied.level;
  definition.mode = applied.mode;
  definition.synchro = applied.synchro;
  definition.flag = applied.flag;
  definition.selection = applied.selection;
  // The backwall fields are reached by byte offset. They must be carried over too: the definition
  // starts zeroed, so a mere change of level would otherwise send a backwall state and gain of 0.
  Write<DWORD>(&definition, kUtGateBackwallState, Read<DWORD>(&applied, kUtGateBackwallState));
  Write<WORD>(&definition, kUtGateBackwallGain, Read<WORD>(&applied, kUtGateBackwallGain));
}

// Translates the driver's source byte back to a gate, the inverse of the source chosen in
// SourceAndEvent. On an unknown source it returns false and leaves gate untouched, so callers
// preload gate with the value they want to keep.
bool SourceToGate(BYTE source, EGate& gate) {
  switch (source) {
    case 0: gate = eGate_Invalid; return true;
    case 1: gate = eGate_I; return true;
    case 2: gate = eGate_A; return true;
    default: return false;
  }
}

}  // namespace

// Changes some fields of a gate without disturbing the others: reads the gate, copies its settings
// into definition, lets change overwrite its own fields, then writes the record back. change is a
// plain function pointer, so its lambda cannot capture; the new value travels through value and
// must have the type the lambda casts to. On success answer holds the reply to the write, not to
// the read.
HRESULT CUTDrvLink::ReadModifyWriteGate(const Reach& reach, BYTE gate, TUtCGateDef& definition, TUtAnswer& answer,
                                        void (*change)(TUtCGateDef&, const void*), const void* value) {
  definition = {};
  definition.first = reach.firstHw;
  definition.last = reach.lastHw;
  definition.gate = gate;
  answer = {};
  // One answer supplies the kept fields for the whole range from first to last, and the write
  // below applies them to that range.
  HRESULT hr = CallDriver(kAcqIoGetGate, &definition, sizeof definition, &answer, sizeof answer);
  if (FAILED(hr)) return hr;
  KeepFields(definition, answer);
  // This must follow KeepFields, which would otherwise overwrite the new value with the old one.
  change(definition, value);
  // Cleared again so that nothing from the read can pass for part of the reply to the write.
  answer = {};
  return CallWithEcho(kAcqIoSetGate, &definition, sizeof definition, &answer, sizeof answer);
}

// level is both request and result. The driver gets the magnitude alone, and the sign lives in the
// setup: a request of -40 sends 40, and if the driver answers 38 the setup stores -38.
HRESULT CUTDrvLink::SetGateLevel2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, signed char& level) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Gate);
    const BYTE magnitude = static_cast<BYTE>(std::abs(static_cast<int>(level)));
    TUtCGateDef definition{};
    TUtAnswer answer{};
    HRESULT hr = ReadModifyWriteGate(reach, gate, definition, answer,
                                     [](TUtCGateDef& d, const void* v) { d.level = *static_cast<const BYTE*>(v); }, &magnitude);
    if (FAILED(hr)) return hr;
    // The echoed record starts 4 bytes into the answer, so a field sits at 4 plus its offset in
    // TUtCGateDef. The other gate setters read their results the same way.
    const int applied = Read<BYTE>(&answer, 4 + offsetof(TUtCGateDef, level));
    level = static_cast<signed char>(level < 0 ? -applied : applied);
    ForEachReachedGate(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context, gate,
                       [&](IVqdUT_GatePtr g) { Put(g->SetLevel(level)); });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// The threshold type travels in the record's selection field; the record's mode field is left as
// the driver reported it. On success *type becomes the type the driver applied.
HRESULT CUTDrvLink::SetGateMode2Drv(BYTE group, BYTE gate, WORD context, bool allContexts,
                                    VqdUTGate_enumThresholdType* type) {
  if (!type) return E_INVALIDARG;
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Gate);
    const BYTE value = static_cast<BYTE>(*type);
    TUtCGateDef definition{};
    TUtAnswer answer{};
    HRESULT hr = ReadModifyWriteGate(
        reach, gate, definition, answer,
        [](TUtCGateDef& d, const void* v) { d.selection = *static_cast<const BYTE*>(v); }, &value);
    if (FAILED(hr)) return hr;
    *type = static_cast<VqdUTGate_enumThresholdType>(Read<BYTE>(&answer, 4 + offsetof(TUtCGateDef, selection)));
    ForEachReachedGate(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context, gate,
                       [&](IVqdUT_GatePtr g) { Put(g->SetThresholdType(*type)); });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

namespace {

// Source and event of a gate synchronised on `sync`, in the setup's context.
void SourceAndEvent(IGroupUTPtr& group, WORD context, EGate sync, BYTE& source, BYTE& event) {
  if (sync == eGate_Invalid) {
    source = event = 0;
    return;
  }
  if (sync == eGate_I) source = 1;
  if (sync == eGate_A) source = 2;
  if (sync != eGate_I && sync != eGate_A) return;
  const EGateMeasurementMode mode = GateOf(group, context, static_cast<BYTE>(sync))->GetMeasurementModeValue();
  if (mode == eGateMeasurementMode_Peak) event = 1;
  if (mode == eGateMeasurementMode_Edge) event = 0;
}

}  // namespace

// Sets what the gate is timed from, then sends its start again. The start sent to the driver
// includes the beam and wedge delay only for a gate with no synchronising gate, so the same start
// in the setup can need a different hardware time after the change.
HRESULT CUTDrvLink::SetGateSynchronisation2Drv(BYTE group, EGate gate, WORD context, bool allContexts, EGate& sync) {
  try {
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Gate);
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    BYTE fields[2] = {};
    SourceAndEvent(groupUT, context, sync, fields[0], fields[1]);
    TUtCGateDef definition{};
    TUtAnswer answer{};
    HRESULT hr = ReadModifyWriteGate(reach, static_cast<BYTE>(gate), definition, answer,
                                     [](TUtCGateDef& d, const void* v) {
                                       d.synchro = static_cast<const BYTE*>(v)[0];
                                       d.flag = static_cast<const BYTE*>(v)[1];
                                     },
                                     fields);
    if (FAILED(hr)) return hr;
    // The result is ignored on purpose of the preload: for an unknown source, sync keeps the
    // requested gate.
    SourceToGate(Read<BYTE>(&answer, 4 + offsetof(TUtCGateDef, synchro)), sync);
    // The setup must hold the new synchronisation before the start is sent, because
    // SetGateStart2Drv reads it from there to decide on the delay.
    ForEachReachedGate(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context,
                       static_cast<BYTE>(gate), [&](IVqdUT_GatePtr g) { Put(g->SetSynchronisation(sync)); });
    double start = GateOf(groupUT, context, static_cast<BYTE>(gate))->GetStartValue();
    return SetGateStart2Drv(group, static_cast<BYTE>(gate), context, allContexts, start);
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Converts the start into one A-scan time per context, since sound path factor and delay can
// differ from context to context, sends them as one block and stores what the driver applied.
// start is in seconds. After a reach of several groups it holds the value read back for the last
// one.
HRESULT CUTDrvLink::SetGateStart2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, double& start) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Gate);
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    // Taken once from the named group and context, and applied to all the contexts reached.
    const bool fromPulse = GateOf(named, context, gate)->GetSynchronisationValue() == eGate_Invalid;
    auto delayNs = [&](IGroupUTPtr& g, WORD c) {
      double d = 0;
      // The delay arrives in seconds and is used in nanoseconds. When it cannot be obtained it
      // counts as 0 and the start is still sent.
      if (fromPulse && GetBeamAndWedgeDelay(g, c, d)) return d * 1e9;
      return 0.0;
    };
    TUtGateTimes block = GateTimes(file, reach, context, gate, [&](IGroupUTPtr& g, WORD c) {
      return setuplinks::GateStartToAScanTime(start * 1e9, SoundPathFactor(g, c), delayNs(g, c));
    });
    TUtGateTimesAnswer answer{};
    HRESULT hr = CallWithEcho(kAcqIoGateStarts, &block, sizeof block, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    // Each group is read back on its own, because its factor and delay turn the same hardware time
    // into a different start.
    for (unsigned g = reach.firstGroup; g <= reach.lastGroup; ++g) {
      IGroupUTPtr groupUT = file->GetGroupUTPointerValue(g);
      const WORD c0 = allContexts ? 0 : context;
      // With all contexts, the group's first context stands for the whole group: a group whose
      // first hardware context is 64 is read from entry 64.
      const unsigned index = allContexts ? groupUT->GetFirstContextValue() + c0 : reach.firstHw;
      if (index >= kUtHardwareContexts) return E_UNEXPECTED;
      // The conversion back must use the same factor and delay as the way out. Here both times are
      // divided down to seconds, while SetGateRange2Drv passes nanoseconds and divides the result.
      start = setuplinks::AScanTimeToGateStart(answer.times.value[index] / 1e9, SoundPathFactor(groupUT, c0),
                                              delayNs(groupUT, c0) / 1e9);
      const BYTE single = static_cast<BYTE>(g);
      ForEachReachedGate(m_InspectionFile, single, single, reach.all, context, gate,
                         [&](IVqdUT_GatePtr gt) { Put(gt->SetStart(start)); });
      // In this mode the A-scan is synchronised on gate I, so after moving that gate the setup's
      // A-scan values and scale factor are refreshed from the driver.
      if (gate == eGate_I && groupUT->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition) {
        UpdateStartRangePointQtyAndPRFFromDriver(single, allContexts, context);
        UpdateScaleFactorFromDriver(single, allContexts, context);
      }
    }
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Works like SetGateStart2Drv but without a delay, as a width has no origin. One value is read
// back and stored in all the gates reached.
HRESULT CUTDrvLink::SetGateRange2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, double& range) {
  try {
    IHXTIFF50Ptr file(m_InspectionFile);
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Gate);
    TUtGateTimes block = GateTimes(file, reach, context, gate, [&](IGroupUTPtr& g, WORD c) {
      // The added half turns the truncation in GateTimes into rounding: 1234.6 ns becomes 1235.1
      // and is sent as 1235.
      return setuplinks::GateRangeToAScanTime(range * 1e9, SoundPathFactor(g, c)) + 0.5;
    });
    TUtGateTimesAnswer answer{};
    HRESULT hr = CallWithEcho(kAcqIoGateWidths, &block, sizeof block, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    const unsigned index = reach.firstHw + (allContexts ? context : 0u);
    if (index >= kUtHardwareContexts) return E_UNEXPECTED;
    IGroupUTPtr named = file->GetGroupUTPointerValue(group);
    // Rounded to the whole nanosecond: a half left in would grow the range at every read-back.
    range = std::trunc(setuplinks::AScanTimeToGateRange(answer.times.value[index], SoundPathFactor(named, context)) + 0.5) / 1e9;
    ForEachReachedGate(m_InspectionFile, reach.firstGroup, reach.lastGroup, reach.all, context, gate,
                       [&](IVqdUT_GatePtr g) { Put(g->SetRange(range)); });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetGatePosition2Drv(BYTE group, BYTE gate, WORD context, bool allContexts, double& start,
                                        double& range, signed char& level) {
  HRESULT hr = SetGateLevel2Drv(group, gate, context, allContexts, level);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = SetGateRange2Drv(group, gate, context, allContexts, range))) return hr;
  return SetGateStart2Drv(group, gate, context, allContexts, start);
}

// Sends a whole gate from the setup. Unlike the single setters it does not read the driver first:
// the record is built from zero, so the backwall state and gain go out as 0 and have to be sent
// again afterwards, as PushGroups does.
HRESULT CUTDrvLink::SetHXTIFFGate2Drv(BYTE group, WORD context, IVqdUT_Gate* gateRaw, bool allContexts) {
  try {
    IVqdUT_GatePtr gate(gateRaw);
    IHXTGroupPtr asGroup(gate);
    const BYTE number = static_cast<BYTE>(asGroup->GetIndexValue());
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    const Reach reach = ReachOf(group, context, allContexts, Sharing::Gate);
    const signed char level = gate->GetLevelValue();
    TUtCGateDef definition{};
    definition.first = reach.firstHw;
    definition.last = reach.lastHw;
    definition.gate = number;
    definition.enable = 1;
    definition.level = static_cast<BYTE>(std::abs(static_cast<int>(level)));
    SourceAndEvent(groupUT, context, gate->GetSynchronisationValue(), definition.synchro, definition.flag);
    definition.selection = static_cast<BYTE>(gate->GetThresholdTypeValue());
    TUtAnswer answer{};
    HRESULT hr = CallWithEcho(kAcqIoSetGate, &definition, sizeof definition, &answer, sizeof answer);
    if (FAILED(hr)) return hr;
    // The applied fields are copied out here and stored in the setup only after range and start
    // have succeeded.
    TUtCGateDef applied{};
    std::memcpy(&applied, answer.record, sizeof applied);
    double range = gate->GetRangeValue();
    if (FAILED(hr = SetGateRange2Drv(group, number, context, allContexts, range))) return hr;
    double start = gate->GetStartValue();
    if (FAILED(hr = SetGateStart2Drv(group, number, context, allContexts, start))) return hr;
    // Preloaded with the setup's own value, which stays if the driver answers an unknown source.
    EGate sync = gate->GetSynchronisationValue();
    SourceToGate(applied.synchro, sync);
    const signed char appliedLevel = static_cast<signed char>(level < 0 ? -int{applied.level} : int{applied.level});
    const auto threshold = static_cast<VqdUTGate_enumThresholdType>(applied.selection);
    ForEachReachedGate(m_InspectionFile, reach.firstGroup, reach.lastGroup, true, context, number,
                       [&](IVqdUT_GatePtr g) {
                         Put(g->SetSynchronisation(sync));
                         Put(g->SetLevel(appliedLevel));
                         Put(g->SetThresholdType(threshold));
                       });
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

// Sends state and gain together in the gate record, then stores both in the group. The gain
// travels in tenths of a decibel with the rest cut off: 12.34 dB goes out as 123 and comes back as
// 12.3 dB.
HRESULT CUTDrvLink::SetBackwallEchoAttenuationState2Drv(BYTE group, BYTE gate, bool allContexts, WORD context,
                                                        LONG state, double gain) {
  try {
    // The group alone: the attenuation belongs to the group, not to a run.
    Reach own{group, group, allContexts, 0, 0};
    // The range is computed for this group directly instead of through ReachOf, so a shared
    // setting does not spread to other groups here.
    GetHardwareFirstAndLastContextIndex(group, group, allContexts, context, own.firstHw, own.lastHw);
    struct Value {
      DWORD state;
      WORD gain;
    } value{static_cast<DWORD>(state), static_cast<WORD>(static_cast<int>(std::trunc(gain * 10.0)))};
    TUtCGateDef definition{};
    TUtAnswer answer{};
    HRESULT hr = ReadModifyWriteGate(own, gate, definition, answer,
                                     [](TUtCGateDef& d, const void* v) {
                                       Write<DWORD>(&d, kUtGateBackwallState, static_cast<const Value*>(v)->state);
                                       Write<WORD>(&d, kUtGateBackwallGain, static_cast<const Value*>(v)->gain);
                                     },
                                     &value);
    if (FAILED(hr)) return hr;
    IGroupUTPtr groupUT = IHXTIFF50Ptr(m_InspectionFile)->GetGroupUTPointerValue(group);
    Put(groupUT->SetBackwallEchoAttenuationDB(Read<WORD>(&answer, 4 + kUtGateBackwallGain) * 0.1));
    Put(groupUT->SetBackwallEchoAttenuationState(
        static_cast<LONG>(Read<DWORD>(&answer, 4 + kUtGateBackwallState))));
    return S_OK;
  } catch (const _com_error&) {
    return E_UNEXPECTED;
  }
}

HRESULT CUTDrvLink::SetBackwallEchoAttenuationGain2Drv(BYTE group, WORD context, BYTE gate, double gain) {
  // State 1 goes along with the gain, so setting a gain also switches the attenuation on, for all
  // contexts of the group.
  return SetBackwallEchoAttenuationState2Drv(group, gate, true, context, 1, gain);
}

// Asks the driver and leaves the setup alone. A failed call also yields 0, so the caller cannot
// tell it from a state of 0.
LONG CUTDrvLink::GetBackwallEchoAttenuationStateFromDrv(BYTE group, BYTE gate, bool allContexts, WORD context) {
  try {
    TUtCGateDef definition{};
    GetHardwareFirstAndLastContextIndex(group, group, allContexts, context, definition.first, definition.last);
    definition.gate = gate;
    TUtAnswer answer{};
    if (FAILED(CallDriver(kAcqIoGetGate, &definition, sizeof definition, &answer, sizeof answer))) return 0;
    return static_cast<LONG>(Read<DWORD>(&answer, 4 + kUtGateBackwallState));
  } catch (const _com_error&) {
    return 0;
  }
}
