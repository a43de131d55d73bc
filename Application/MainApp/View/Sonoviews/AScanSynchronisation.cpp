// The "A-Scan Sync." control: the group's A-scan taken from the pulse or from the interface echo
// (gate I), with the wedge delay, gate I and the A-scan start moved so that what is shown stays
// where it was.
#include <utility>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::Required;

namespace {

constexpr const WCHAR* kSynchronisationSource = u"Application/MainApp/View/Sonoviews/UTViewAlarm";
constexpr UINT kAScanSyncText = 5651, kPulseText = 5857, kIPositionText = 5858;
constexpr unsigned long kAScanSyncHelp = 10227;
constexpr unsigned long kLostWithSynchronisation = 2;
constexpr unsigned char kApplied = 2;

// The acquisition stopped and the timers and graphic updates suspended for the change, running
// again afterwards whatever happens in between.
class CStoppedAcquisition {
 public:
  CStoppedAcquisition(CVQDViewClass& view, CAcquisition* acquisition, CGViewScans* scans)
      : m_view(view), m_acquisition(acquisition), m_scans(scans) {
    // Without an acquisition nothing is stopped or suspended, and Restart likewise does nothing.
    if (!m_acquisition) return;
    m_acquisition->Stop();
    m_view.SuspendTimerAndGDIUpdate();
  }
  ~CStoppedAcquisition() { Restart(); }
  void Restart() {
    if (!m_acquisition) return;
    // Clearing the member first makes the restart happen once: after an explicit Restart the
    // destructor finds null and returns.
    CAcquisition* acquisition = std::exchange(m_acquisition, nullptr);
    if (m_scans && PlotcoreFailed(m_scans->ClearScreen())) ShowFatalError(kSynchronisationSource, __LINE__, nullptr);
    acquisition->Start(false);
    m_view.ResumeTimerAndGDIUpdate();
  }
  CStoppedAcquisition(const CStoppedAcquisition&) = delete;
  CStoppedAcquisition& operator=(const CStoppedAcquisition&) = delete;

 private:
  CVQDViewClass& m_view;
  CAcquisition* m_acquisition;
  CGViewScans* m_scans;
};

}  // namespace

void CVQDUTViewClass2::SetAScanSynchronisationControl(CVQDControl* control) {
  if (!control) return;
  CString text = GetString(kAScanSyncText) + u",0";
  for (EAScanSynchronisation offered : m_offeredAScanSynchronisations)
    text += CString(u",") + GetString(offered == eAScanSynchronisation_IPosition ? kIPositionText : kPulseText);
  control->SetControl(text, kAScanSyncHelp);
  // The index pairs each mode with its caption by position, so this loop must run in the same
  // order as the one that built the text.
  for (size_t i = 0; i < m_offeredAScanSynchronisations.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredAScanSynchronisations[i]));
  // An unavailable interface mode stays in the list but is locked.
  if (!IsAScanSynchronisationIPositionAvailable(GetCurrentGroupIndex()))
    control->LockListItemData(static_cast<unsigned long>(eAScanSynchronisation_IPosition), eReadOnlyReason_None);
  if (IsAnalysis() || m_offeredAScanSynchronisations.empty()) control->SetReadOnly(true, eReadOnlyReason_None);
  control->SubscribeListSelectionAcceptEvent(GetAScanSynchronisationCallback());
}

void CVQDUTViewClass2::UpdateAScanSynchronisationControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g) control->SelectListItemData(static_cast<unsigned long>(g->GetAScanSynchronisationValue()));
}

void CVQDUTViewClass2::OnAScanSynchronisationSelectionChange(CListSelectionEventArg selection) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const uint16_t context = GetCurrentContextIndex(group, false);
  const auto chosen = static_cast<EAScanSynchronisation>(selection.m_data);
  // Choosing the present mode, or declining the question about lost calibrations, leaves before
  // anything has changed.
  if (chosen == g->GetAScanSynchronisationValue() || !AskBeforeLostCalibration(group, kLostWithSynchronisation)) return;
  // Where the interface echo is now, from the pulse.
  const double echo = GetGateIPosition(group, context, 1);
  // From here on each way out, an exception included, restarts the acquisition through the
  // destructor.
  CStoppedAcquisition stopped(*this, GetAcquisition(), m_scans);
  g->SetAScanSynchronisation(chosen);
  OnCalibrationsLost(group, kLostWithSynchronisation);
  AcqClear();
  // A failed send is reported, but the delays and gates are still converted to the mode already
  // set.
  if (m_drvLink && m_drvLink->SendAScanSynchronisation(group) != S_OK)
    ShowFatalError(kSynchronisationSource, __LINE__, nullptr);
  const double factor = GetUSoundAxisFactor(group);
  auto gateIStart = [&] {
    return Required(Required(g->GetContextValue(context))->GetGateValue(eGate_I))->GetStartValue();
  };
  if (chosen == eAScanSynchronisation_IPosition) {
    CSizingCurveSuspension curves(*this);
    const double wedge = GetWedgeDelay();
    // The wedge delay and gate start are read before the next call sets the wedge delay to zero.
    const double start = gateIStart();
    ChangeWedgeDelay(kApplied, 0.0);
    const double removed = RemoveSmallestBeamDelayToAllLaws();
    // The delays taken away are put into the gate start: 1 microsecond removed from the beams, a
    // start of 5 and a wedge of 10 give 16. With the echo at 18, the A-scan then starts at -2,
    // just as far before the echo.
    const double newStart = (removed + start + wedge) * factor;
    ChangeGateStart(kApplied, newStart, CScan::eGateI);
    ChangeAScanStart(kApplied, -(echo - newStart / factor) * factor);
    // The gates that followed the pulse now follow the interface echo.
    IVqdUT_ContextPtr first = Required(g->GetContextValue(0));
    for (CScan::eGate gate : {CScan::eGateA, CScan::eGateB}) {
      // Only the first context is examined to decide for the gate, and a gate already tied to
      // something else is left as it is.
      if (Required(first->GetGateValue(static_cast<EGate>(gate)))->GetSynchronisationValue() == eGate_Invalid)
        SetUTGateSynchro(gate, eGate_I, false);
    }
  } else {
    // Going back to the pulse, an echo at 18 microseconds and a gate start of 16 give a shift of
    // 2: the wedge delay becomes 18, the gate starts at -2 and the A-scan at 2. The shift has to
    // be taken before the gate is moved.
    const double shift = (echo - gateIStart()) * factor;
    ChangeWedgeDelay(kApplied, echo * 1e6);
    ChangeGateStart(kApplied, -shift, CScan::eGateI);
    ChangeAScanStart(kApplied, shift);
  }
  UpdateGDIGroupFromHXTIFF(group);
  UTPRFSpeedUpdateWithHXTIFF();
  UpdateGateStartOffsetLockedState(group, context, CScan::eGateI);
  // Restarts explicitly so that the controls are refreshed with the acquisition already running,
  // not before it.
  stopped.Restart();
  UpdateParam(false);
}
