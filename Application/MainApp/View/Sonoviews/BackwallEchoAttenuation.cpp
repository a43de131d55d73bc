// Backwall-echo attenuation on gate B of a conventional group: switched on and off, its
// attenuation sent to the module, and the three gates kept in their order while it is on.
#include <algorithm>
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewAlarm";
constexpr BYTE kBackwallGate = 2;
// The kind passed by moves the code starts itself; a typed start or width of this kind also hides
// temporary gates.
constexpr unsigned char kAccept = 2;

}  // namespace

double CVQDUTViewClass2::GetStartOfGateByGroupContextInDisplayUnit(const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IVqdUT_ContextPtr context = Required(Required(Group(group))->GetContextValue(GetCurrentContextIndex(group, true)));
  return Required(context->GetGateValue(static_cast<EGate>(gate)))->GetStartValue() * GetUSoundAxisFactor(group);
}

// Start and range are added in the stored unit and then scaled: start 10, range 5 and factor 2
// give 30.
double CVQDUTViewClass2::GetEndOfGateByGroupContextInDisplayUnit(const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IVqdUT_ContextPtr context = Required(Required(Group(group))->GetContextValue(GetCurrentContextIndex(group, true)));
  IVqdUT_GatePtr stored = Required(context->GetGateValue(static_cast<EGate>(gate)));
  return (stored->GetStartValue() + stored->GetRangeValue()) * GetUSoundAxisFactor(group);
}

// Each flag bars one synchronisation source to gate B. A group index at or past kMaxGroups is
// ignored, so it never reaches the arrays.
void CVQDUTViewClass2::SetBEALocks(const unsigned char& group, bool gateI, bool pulse) {
  if (group >= kMaxGroups) return;
  m_beaLockGateI[group] = gateI;
  m_beaLockPulse[group] = pulse;
}

static EGate SynchronisationOf(IGroupUTPtr group, uint16_t context, EGate gate) {
  return Required(Required(group->GetContextValue(context))->GetGateValue(gate))->GetSynchronisationValue();
}

void CVQDUTViewClass2::OnBEAToggleChange(const bool& on) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const uint16_t context = GetCurrentContextIndex(group, false);
  CAcquisitionPause pause(*this);
  g->SetBackwallEchoAttenuationState(on ? 1 : 0);
  if (!on) {
    // The module is told 0 dB; the user's attenuation stays for the next time it is switched on.
    const double kept = g->GetBackwallEchoAttenuationDBValue();
    if (m_drvLink && FAILED(m_drvLink->SetBackwallEchoAttenuationState2Drv(group, kBackwallGate, true, context, 0, 0.0)))
      ShowFatalError(kSource, __LINE__, nullptr);
    // Written after the send, so the setup ends with the attenuation read above even if the send
    // changed it.
    g->SetBackwallEchoAttenuationDB(kept);
    UpdateParam(true);
    return;
  }
  // These positions are taken before any synchronisation or gate changes, and both the offset and
  // the moves below use them.
  const double aStart = GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateA);
  const double aEnd = GetEndOfGateByGroupContextInDisplayUnit(CScan::eGateA);
  const double bStart = GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateB);
  const double iStart = GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateI);
  const double factor = GetUSoundAxisFactor(group);
  // The gap from A's end to B's start, scaled back to the stored unit: A ending at 30, B starting
  // at 50 and factor 2 give 10. A B that starts before A's end, or a factor that is not positive,
  // gives 0.
  g->SetBackwallEchoAttenuationFromAOffset(aEnd <= bStart && factor > 0 ? (bStart - aEnd) / factor : 0.0);
  // B takes A's reference; the sources B may not take follow A's even when B had it already.
  const EGate sourceA = SynchronisationOf(g, context, eGate_A);
  if (SetUTGateSynchro(CScan::eGateB, sourceA, false)) UpdateParam(true);
  if (sourceA == eGate_I) {
    SetBEALocks(group, false, true);
  } else {
    SetBEALocks(group, true, false);
  }
  const double reference = g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition ? 0.0 : iStart;
  if (reference <= aStart) {
    BEAMoveGateB(kAccept, aEnd, group, false);
  } else {
    BEAMoveGateA(kAccept, aStart, group, false);
  }
  if (m_drvLink && FAILED(m_drvLink->SetBackwallEchoAttenuationState2Drv(group, kBackwallGate, true, context, 1,
                                                                          g->GetBackwallEchoAttenuationDBValue())))
    ShowFatalError(kSource, __LINE__, nullptr);
}

// B may not start before A's stored end: with A ending at 30, a request for 25 becomes 30 and one
// for 40 stays. A must therefore be changed before this is called. The group argument is unused;
// the current group is the one moved.
void CVQDUTViewClass2::BEAMoveGateB(const unsigned char& kind, double start, const unsigned char&, const bool&) {
  start = std::max(start, GetEndOfGateByGroupContextInDisplayUnit(CScan::eGateA));
  if (ChangeGateStart(kind, start, CScan::eGateB)) UpdateParam(true);
}

void CVQDUTViewClass2::BEAMoveGateA(const unsigned char& kind, double start, const unsigned char& group,
                                    const bool& dragged) {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const uint16_t context = GetCurrentContextIndex(GetCurrentGroupIndex(), true);
  // Gate I's start is a lower limit for A only while A is not synchronised on gate I.
  if (SynchronisationOf(g, context, eGate_A) != eGate_I)
    start = std::max(start, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateI));
  if (ChangeGateStart(kind, start, CScan::eGateA)) UpdateParam(true);
  // B is offered its own start again, so it moves only if A's end has passed it: with A now ending
  // at 35, a B at 32 goes to 35 and a B at 40 stays.
  BEAMoveGateB(kind, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateB), group, dragged);
}

void CVQDUTViewClass2::BEAMoveGateI(const unsigned char& kind, double start, const unsigned char& group,
                                    const bool& dragged) {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const uint16_t context = GetCurrentContextIndex(GetCurrentGroupIndex(), true);
  const EGate sourceA = SynchronisationOf(g, context, eGate_A);
  const double aStart = GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateA);
  if (ChangeGateStart(kind, start, CScan::eGateI)) UpdateParam(true);
  if (sourceA == eGate_I) {
    BEAMoveGateB(kind, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateB), group, dragged);
  } else if (aStart < start) {
    BEAMoveGateA(kind, start, group, dragged);
  }
}

void CVQDUTViewClass2::BEAGateStartTextChange(const unsigned char& kind, CVQDControl*, const CScan::eGate& gate,
                                              const double& start) {
  const unsigned char group = GetCurrentGroupIndex();
  if (gate == CScan::eGateB) BEAMoveGateB(kind, start, group, false);
  if (gate == CScan::eGateA) BEAMoveGateA(kind, start, group, false);
  if (gate == CScan::eGateI) BEAMoveGateI(kind, start, group, false);
  if (kind != kAccept || !m_scanGraphics.HasAScanComponent()) return;
  // All three are hidden whichever was typed, since one move can carry the gates behind it.
  for (CScan::eGate hidden : {CScan::eGateA, CScan::eGateB, CScan::eGateI})
    if (!m_scanGraphics.SetTempGateVisible(hidden, group, false, true)) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::BEAGateWidthTextChange(const unsigned char& kind, const CScan::eGate& gate, const double& width,
                                              const unsigned char& group) {
  if (gate != CScan::eGateA) return;
  // Uses the width passed in, not the stored one, so it must be in the display unit. A at 10 with
  // width 25 ends at 35.
  const double end = GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateA) + width;
  if (!(GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateB) < end)) return;
  // Goes straight to ChangeGateStart, because BEAMoveGateB would apply the limit of A's stored end
  // instead of the end worked out here. A narrower A never pulls B back.
  if (ChangeGateStart(kind, end, CScan::eGateB)) UpdateParam(true);
  if (kind == kAccept && m_scanGraphics.HasAScanComponent() &&
      !m_scanGraphics.SetTempGateVisible(CScan::eGateB, group, false, true))
    ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::BEAGateSynchroSelectionChange(CListSelectionEventArg event) {
  const unsigned char group = GetCurrentGroupIndex();
  const EGuiGate selected = GetSelectedGate(group);
  const EGate source = static_cast<EGate>(static_cast<long>(event.m_data));
  if (selected == eGuiGate_A) {
    // The same pairing as when the attenuation is switched on; a source that is neither of these
    // two leaves the locks as they were.
    if (source == eGate_Invalid) SetBEALocks(group, true, false);
    if (source == eGate_I) SetBEALocks(group, false, true);
    if (SetUTGateSynchro(CScan::eGateA, source, false)) UpdateParam(true);
    if (SetUTGateSynchro(CScan::eGateB, source, false)) UpdateParam(true);
    BEAMoveGateA(kAccept, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateA), group, false);
    BEAMoveGateB(kAccept, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateB), group, false);
  } else if (selected == eGuiGate_B) {
    if (!SetUTGateSynchro(CScan::eGateA, source, false)) return;
    UpdateParam(true);
    // B is offered A's start, which BEAMoveGateB raises to A's end, so B lands right behind A.
    BEAMoveGateB(kAccept, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateA), group, false);
  }
}

// After a drag the gate's stored start is sent through its move function again, as an accepted
// change, so that the order of the gates is restored. Other gate numbers do nothing.
void CVQDUTViewClass2::BEAGateMoveFinish(unsigned int gate, const unsigned char& group) {
  if (gate == CScan::eGateB) BEAMoveGateB(kAccept, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateB), group, true);
  if (gate == CScan::eGateA) BEAMoveGateA(kAccept, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateA), group, true);
  if (gate == CScan::eGateI) BEAMoveGateI(kAccept, GetStartOfGateByGroupContextInDisplayUnit(CScan::eGateI), group, true);
}

void CVQDUTViewClass2::OnGateBEAAttenuationTextChange(const unsigned char&, const double& dB) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    if (dB == g->GetBackwallEchoAttenuationDBValue()) return;
    {
      // The inner block ends the pause before UpdateParam runs. An unchanged value has already
      // returned, without a pause or a send.
      CAcquisitionPause pause(*this);
      if (m_drvLink &&
          FAILED(m_drvLink->SetBackwallEchoAttenuationGain2Drv(group, GetCurrentContextIndex(group, false), kBackwallGate, dB)))
        ShowFatalError(kSource, __LINE__, nullptr);
    }
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
