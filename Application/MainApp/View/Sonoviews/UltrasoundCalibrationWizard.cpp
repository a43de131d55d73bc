// The ultrasound calibration wizard: the modes a group offers, the step list of each mode and
// the walk through it (start, Next, Back, Restart, Cancel, leave), the calibration flags of a
// group and the section of contexts a phased-array calibration works on. The pages of the steps
// are in UltrasoundCalibrationPages.cpp, the display state in CalibrationDisplayState.cpp.
#include <algorithm>
#include <exception>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "Application/TOFD/CTOFDManager.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewCalibrationUltrasound";
using sonoviews::Required;
using CScan = CCScanDataProcessorUltrasound;

constexpr unsigned int kModeText = 5794, kPreparingSensitivity = 5824;
// Texts shown when a mode is refused on a group whose sound path is in time. The same number also
// switches that check on in StartUltrasoundCalibrationMode, so none of them may be 0.
constexpr unsigned int kVelocityInTime = 5522, kWedgeDelayInTime = 5521, kVelocityAndWedgeDelayInTime = 5570;
constexpr unsigned long kModeHelp = 10146;
constexpr double kUnsetDepth = 1.7976931348623157e308;

// The caption of a mode in the mode list.
unsigned int ModeCaption(int32_t mode) {
  switch (mode) {
    case 0: return 5795;
    case 1: return 5796;
    case 2: return 5797;
    case 3: return 5798;
    case 4: return 5799;
    case 5: return 5796;
    case 6: return 5799;
    case 7: return 5800;
    default: return 0;
  }
}

}  // namespace

// ---- offered modes and the mode list ----

void CVQDUTViewClass2::InitDisplayedUltrasoundCalibrationMode() {
  const unsigned char group = GetCurrentGroupIndex();
  std::vector<int32_t>& offered = m_ucal.offeredModes;
  offered.clear();
  if (!Group(group)) return;
  if (IsGroupTOFD(group))
    offered = {5, 6, 7};
  else if (IsAPhasedArrayGroup(group))
    offered = {0, 1, 2, 3};
  else
    offered = {0, 1, 4, 3};
  // A mode the new group does not offer falls back to the first one. For example, mode 4 is kept
  // on a conventional group, but on a phased-array group the list is 0, 1, 2, 3 and the selection
  // becomes 0.
  if (std::find(offered.begin(), offered.end(), m_ultrasoundCalibrationMode) == offered.end())
    m_ultrasoundCalibrationMode = offered.front();
}

void CVQDUTViewClass2::SetUltrasoundCalibrationModeControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kModeText), kModeHelp);
  const std::vector<int32_t>& offered = m_ucal.offeredModes;
  // With nothing to offer the control is locked and gets no items, so no row can be read back as a
  // mode.
  if (offered.empty()) {
    control->SetReadOnly(true, eReadOnlyReason_None);
    return;
  }
  std::vector<CString> items;
  // The captions follow the order of the offered list, so row i here is the row that receives its
  // mode as item data below.
  for (int32_t mode : offered) items.push_back(GetString(ModeCaption(mode)));
  control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
  // Outside analysis the lateral synchronisation stays visible in the list but cannot be picked.
  // UpdateUltrasoundCalibrationModeControl moves the selection off it in the same case.
  const bool tofdLive = IsCurrentGroupTOFD() && !IsAnalysis();
  for (size_t i = 0; i < offered.size(); ++i) {
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(offered[i]));
    if (tofdLive && offered[i] == eUltrasoundCalibrationMode_TOFDLateralSynchronization)
      control->LockListItem(static_cast<unsigned char>(i), eReadOnlyReason_None);
  }
}

// Corrects a selection that does not fit the current group before showing it: lateral
// synchronisation outside analysis becomes the TOFD wedge delay, and sensitivity without a phased
// array becomes velocity. The mode is corrected even when there is no control to update.
void CVQDUTViewClass2::UpdateUltrasoundCalibrationModeControl(CVQDControl* control) {
  if (IsCurrentGroupTOFD() && !IsAnalysis() && m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TOFDLateralSynchronization)
    m_ultrasoundCalibrationMode = eUltrasoundCalibrationMode_TOFDWedgeDelay;
  if (!IsAPhasedArrayGroup(GetCurrentGroupIndex()) && m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity)
    m_ultrasoundCalibrationMode = eUltrasoundCalibrationMode_Velocity;
  if (control && !m_ucal.offeredModes.empty())
    control->SelectListItemData(static_cast<unsigned long>(m_ultrasoundCalibrationMode));
}

void CVQDUTViewClass2::OnUltrasoundCalibrationModeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || m_ucal.offeredModes.empty()) return;
  // The mode comes from the item data, not from the row number, because the same row means
  // different modes. The third row is mode 2 on a phased-array group but mode 4 on a conventional
  // one.
  m_ultrasoundCalibrationMode = static_cast<int>(control->GetListItemData(control->GetListSelection()));
  UpdateParam(true);
}

// ---- the current step ----

CVQDUTViewClass2::EUltrasoundWizardStep CVQDUTViewClass2::GetCurrentUltrasoundStepID() const {
  if (m_ucal.steps.empty() || m_ucal.stepIndex >= m_ucal.steps.size()) return SelectMode;
  return m_ucal.steps[m_ucal.stepIndex];
}

// The extra data is read at the same index as the step, with its own bounds check and kNoExtraData
// as the answer when there is none.
unsigned long CVQDUTViewClass2::GetCurrentUltrasoundStepExtraData() const {
  if (m_ucal.extraData.empty() || m_ucal.stepIndex >= m_ucal.extraData.size()) return kNoExtraData;
  return m_ucal.extraData[m_ucal.stepIndex];
}

CVQDUTViewClass2::EEchoID CVQDUTViewClass2::ConvertSetGateExtraDataToEchoID(const unsigned long& extra) {
  // Only 1 stands for the second echo. The velocity steps pass 0 and then 1, giving echo 1 and
  // echo 2; the single gate step of the wedge delay and sensitivity passes 2 and so works on echo
  // 1.
  return extra == 1 ? eEchoID_2 : eEchoID_1;
}

// ---- starting ----

void CVQDUTViewClass2::OnUltrasoundNextClick() {
  try {
    if (!IsInWizardMode()) {
      bool entered = false;
      {
        sonoviews::CWaitBox wait;
        // Drawing is off while the layout, sources and gates are changed. The inner block ends the
        // acquisition pause before drawing is switched on again.
        if (!sonoviews::CalibrationShowGDI(m_scanGraphics, false)) ShowFatalError(kSource, __LINE__, nullptr);
        {
          CAcquisitionPause pause(*this);
          entered = EnterUltrasoundCalibration();
        }
        if (!sonoviews::CalibrationShowGDI(m_scanGraphics, true)) ShowFatalError(kSource, __LINE__, nullptr);
      }
      // A refused or unknown mode ends here, after drawing is back on, and the wizard mode was
      // never set.
      if (!entered) return;
    }
    GoToUltrasoundNextStep();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass2::EnterUltrasoundCalibration() {
  switch (m_ultrasoundCalibrationMode) {
    case eUltrasoundCalibrationMode_Velocity: return EnterUltrasoundCalibrationVelocity();
    case eUltrasoundCalibrationMode_WedgeDelay: return EnterUltrasoundCalibrationWedgeDelay();
    case eUltrasoundCalibrationMode_Sensitivity: return EnterUltrasoundCalibrationSensitivity();
    case eUltrasoundCalibrationMode_TCG: return EnterUltrasoundCalibrationTCG();
    case eUltrasoundCalibrationMode_VelocityAndWedgeDelay: return EnterUltrasoundCalibrationVelocityAndWedgeDelay();
    // Both TOFD modes walk the same steps. They differ at the end, where
    // OnTOFDCalibrationCompleted marks the velocity only for the combined mode.
    case eUltrasoundCalibrationMode_TOFDWedgeDelay:
    case eUltrasoundCalibrationMode_TOFDVelocityAndWedgeDelay: return EnterUltrasoundCalibrationTOFDWedgeDelay();
    case eUltrasoundCalibrationMode_TOFDLateralSynchronization: return EnterUltrasoundCalibrationTOFDLateralSynchronization();
    default: return false;
  }
}

// Each mode starts here before its steps are built, so that nothing from an earlier calibration
// carries over: the echo type is unlocked, the section covers the group again and the step counts
// as not calibrated. The gain kept is the one in force before the wizard changes anything.
void CVQDUTViewClass2::InitCalibrationStructWithDefaultValue() {
  m_ucal.echoTypeLocked = false;
  if (IsCurrentGroupTOFD()) InitTOFDCalibrationManager();
  InitCalibrationSection();
  m_calibratedInThisStep = false;
  m_calibrationGain = GetGainValue();
  (void)kUnsetDepth;
}

// Sets the section to all contexts of the current group, up to kMaxCalibrationContexts, and passes
// it on to the tracking and the scans. Both the start and the restart use it, so a narrowed
// section is widened again.
void CVQDUTViewClass2::InitCalibrationSection() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  const unsigned long count = g ? g->GetContextQtyValue() : 0;
  m_ucal.lowestContext = 0;
  m_ucal.firstContext = 0;
  // The last context is inclusive: 16 contexts give 0 to 15, if the limit allows that many. An
  // empty or missing group gives 0 to 0; subtracting 1 from an unsigned 0 would wrap to a huge
  // index.
  m_ucal.lastContext = static_cast<uint16_t>(count ? std::min<unsigned long>(count, kMaxCalibrationContexts) - 1 : 0);
  SendTrackingInfo2DSP(group);
  SendActiveSectionToScans();
}

// The two arrays are parallel: entry i of one belongs to entry i of the other, and the walk
// indexes both with the same step index. Add steps only through here, and clear both together.
void CVQDUTViewClass2::AddUltrasoundStep(const EUltrasoundWizardStep& step, const unsigned long& extra) {
  m_ucal.steps.push_back(step);
  m_ucal.extraData.push_back(extra);
}

void CVQDUTViewClass2::BuildVelocityCalibrationStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  AddUltrasoundStep(SelectMode);
  // A phased-array group has several A-scans, so one is chosen first. That makes six steps instead
  // of five.
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) AddUltrasoundStep(SelectAScan);
  AddUltrasoundStep(SetEcho1And2Position);
  // The same gate page runs twice. The extra value tells it, and the reading done when it is left,
  // which echo the gate stands on: 0 for the first, 1 for the second.
  AddUltrasoundStep(SetGateA, 0);
  AddUltrasoundStep(SetGateA, 1);
  AddUltrasoundStep(AcceptVelocity);
}

void CVQDUTViewClass2::BuildWedgeDelayCalibrationStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  AddUltrasoundStep(SelectMode);
  AddUltrasoundStep(SetEcho1Position);
  // A phased-array group calibrates and accepts on one page over a section of contexts. A
  // conventional group calibrates when Next leaves the envelope page and accepts on a page of its
  // own.
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) {
    AddUltrasoundStep(SetSection);
    AddUltrasoundStep(SetGateA, 2);
    AddUltrasoundStep(CalibrateAndAccept);
  } else {
    AddUltrasoundStep(SetGateA, 2);
    AddUltrasoundStep(BuildEnvelopeAndCalibrate);
    AddUltrasoundStep(AcceptWedgeDelay);
  }
}

void CVQDUTViewClass2::BuildVelocityAndWedgeDelayCalibrationStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  // Not offered on a phased-array group: nothing to walk.
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) return;
  AddUltrasoundStep(SelectMode);
  AddUltrasoundStep(SetEcho1And2Position);
  AddUltrasoundStep(SetGateA, 0);
  AddUltrasoundStep(SetGateA, 1);
  AddUltrasoundStep(AcceptVelocityAndWedgeDelay);
}

void CVQDUTViewClass2::BuildSensitivityCalibrationStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  AddUltrasoundStep(SelectMode);
  AddUltrasoundStep(SetSensitivityReferenceAmplitude);
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) AddUltrasoundStep(SetSection);
  AddUltrasoundStep(SetGateA, 2);
  AddUltrasoundStep(SetCompensationGain);
  // Ends on the page shared with the phased-array wedge delay; its buttons tell the two apart by
  // the mode.
  AddUltrasoundStep(CalibrateAndAccept);
}

void CVQDUTViewClass2::BuildTCGCalibrationStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  AddUltrasoundStep(SelectMode);
  AddUltrasoundStep(SetTCGReferenceAmplitude);
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) AddUltrasoundStep(SetSection);
  AddUltrasoundStep(SetGateA);
  AddUltrasoundStep(AddTCGPoint);
  AddUltrasoundStep(AcceptTCG);
}

void CVQDUTViewClass2::BuildTOFDCalibrationStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  AddUltrasoundStep(SelectMode);
  // Only the page that provides the A-scan depends on analysis; the rest of the walk is the same.
  AddUltrasoundStep(IsAnalysis() ? TOFDSelectAScanReference : TOFDSetAScan);
  AddUltrasoundStep(TOFDSetProbePart);
  AddUltrasoundStep(TOFDSetCursors);
  AddUltrasoundStep(TOFDAccept);
}

void CVQDUTViewClass2::BuildTOFDLateralSynchroStepsArray() {
  m_ucal.steps.clear();
  m_ucal.extraData.clear();
  AddUltrasoundStep(SelectMode);
  AddUltrasoundStep(TOFDLateralSynchroSelectAScanReference);
  AddUltrasoundStep(TOFDLateralSynchroSelectArea);
  AddUltrasoundStep(TOFDLateralSynchroAccept);
}

// Remembers the group's state so that it can be put back later. It does nothing once the wizard
// runs, because the values would then already be changed ones; so it must be called before
// SetWizardMode(true).
void CVQDUTViewClass2::KeepOldValueForUltrasoundWizard() {
  if (IsInWizardMode()) return;
  KeepCalibrationCommonOldValue();
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  m_ucal.keptWaveType = g->GetWaveTypeValue();
  m_ucal.keptVelocity = g->GetMaterialVelocityValue();
  const unsigned long count = std::min<unsigned long>(g->GetContextQtyValue(), kMaxCalibrationContexts);
  // One wedge delay is kept per context, indexed by context number and cut off at the same limit
  // as the calibration section.
  m_ucal.keptDelayInWedge.assign(count, 0);
  for (unsigned long c = 0; c < count; ++c)
    m_ucal.keptDelayInWedge[c] = Required(Required(g->GetContextValue(c))->GetBeamGroupValue())->GetDelayInWedgeValue();
  // Only the sensitivity mode has more to keep, and only that part shows the progress box.
  if (m_ultrasoundCalibrationMode != eUltrasoundCalibrationMode_Sensitivity) return;
  // The range leaves one step before and one after the contexts. With 16 contexts it is 18 long,
  // and the last call below puts it at 17.
  sonoviews::CProgressBox progress(kPreparingSensitivity, static_cast<long>(count) + 2);
  progress.Step();
  KeepSensitivityCalibrationStart();
  progress.At(static_cast<long>(count) + 1);
}

// The common start of every mode: defaults, the kind of wizard, the steps and the kept values.
namespace {
// A missing group counts as not shown in time.
bool SoundPathIsTime(IGroupUTPtr group) { return group && group->GetSoundPathValue() == eTime; }
}  // namespace

// The build function fills the step list, the display function sets up layout, gates and sources,
// and a refusedInTime of 0 skips the sound path check. The order matters: the old values are kept
// before the display changes and while the wizard mode is still off. The refusal comes before any
// state is touched, so it needs no cleaning up.
bool CVQDUTViewClass2::StartUltrasoundCalibrationMode(void (CVQDUTViewClass2::*build)(),
                                                      void (CVQDUTViewClass2::*display)(),
                                                      const unsigned int& refusedInTime) {
  // A distance calibration has nothing to measure on a group shown in time.
  if (refusedInTime && SoundPathIsTime(Required(Group(GetCurrentGroupIndex())))) {
    ShowOkMessage(GetString(refusedInTime));
    return false;
  }
  InitCalibrationStructWithDefaultValue();
  m_wizardKind = kWizardKindUltrasoundCalibration;
  (this->*build)();
  m_ucal.stepIndex = 0;
  KeepOldValueForUltrasoundWizard();
  (this->*display)();
  SetWizardMode(true);
  return true;
}

bool CVQDUTViewClass2::EnterUltrasoundCalibrationVelocity() {
  return StartUltrasoundCalibrationMode(&CVQDUTViewClass2::BuildVelocityCalibrationStepsArray,
                                        &CVQDUTViewClass2::ChangeVelocityCalibrationLayout, kVelocityInTime);
}

bool CVQDUTViewClass2::EnterUltrasoundCalibrationWedgeDelay() {
  return StartUltrasoundCalibrationMode(&CVQDUTViewClass2::BuildWedgeDelayCalibrationStepsArray,
                                        &CVQDUTViewClass2::ChangeWedgeDelayCalibrationLayout, kWedgeDelayInTime);
}

bool CVQDUTViewClass2::EnterUltrasoundCalibrationVelocityAndWedgeDelay() {
  return StartUltrasoundCalibrationMode(&CVQDUTViewClass2::BuildVelocityAndWedgeDelayCalibrationStepsArray,
                                        &CVQDUTViewClass2::ChangeVelocityAndWedgeDelayCalibrationLayout,
                                        kVelocityAndWedgeDelayInTime);
}

// Follows the same order as StartUltrasoundCalibrationMode but sets up its display inline and has
// no refusal for groups shown in time, so it always reports success.
bool CVQDUTViewClass2::EnterUltrasoundCalibrationSensitivity() {
  InitCalibrationStructWithDefaultValue();
  m_wizardKind = kWizardKindUltrasoundCalibration;
  BuildSensitivityCalibrationStepsArray();
  m_ucal.stepIndex = 0;
  KeepOldValueForUltrasoundWizard();
  const unsigned char group = GetCurrentGroupIndex();
  // When the amplitude layout is already up, neither the layout nor the title is set again.
  if (GetCurrentLayout() != eLayoutID_PA_Calib_Amplitude_Peak) {
    ChangeLayout(eLayoutID_PA_Calib_Amplitude_Peak);
    if (!sonoviews::SetCalibrationScanTitle(m_scanGraphics, 1000)) ShowFatalError(kSource, __LINE__, nullptr);
  }
  // The section was already sent while the defaults were set, before the layout change; it is sent
  // again for the scans of the new layout.
  SendActiveSectionToScans();
  sonoviews::ShowSScanSectorCursor(m_scanGraphics, true);
  SendGateAMeasurementModeToScans();
  CalibrationChangeAScanSource(E_UT_ASCAN_SOURCE_OVERALL_HIGHEST);
  CalibrationHideCursors();
  CalibrationShowGate(CScan::eGateI, false);
  CalibrationShowGate(CScan::eGateB, false);
  CalibrationShowGate(CScan::eGateA, true);
  CalibrationHideSkipIndicator();
  OnClearEnvelopeClick(false);
  (void)group;
  SetWizardMode(true);
  // Runs last, with the steps, the kept values and the wizard mode already in place.
  InitDefaultCompensationGain();
  return true;
}

// The TCG start has its own kept values and its own way out through LeaveTCGCalibration, so it
// does not share the common start. The old values are kept before the TCG, the layout and the
// sizing curves are switched.
bool CVQDUTViewClass2::EnterUltrasoundCalibrationTCG() {
  InitCalibrationStructWithDefaultValue();
  m_wizardKind = kWizardKindUltrasoundCalibration;
  BuildTCGCalibrationStepsArray();
  m_ucal.stepIndex = 0;
  KeepOldValueForTCGWizard();
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  m_tcgPointAdded = false;
  EnableTCG();
  ShowTCGCalibLayout();
  InitCalibrationSection();
  SendActiveSectionToScans();
  sonoviews::ShowSScanSectorCursor(m_scanGraphics, true);
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  // The sizing curves are switched on only when they are off.
  if (package->GetDisplaySizingCurvesValue() == 0) DisplaySizingCurves(true);
  SendGateAMeasurementModeToScans();
  // The user's echo type is put aside before depth is forced for this mode. The scans are told
  // right after, so that they and the view work with the same type.
  m_ucal.savedEchoType = m_ucal.echoType;
  m_ucal.echoType = eEchoType_Depth;
  SendEchoTypeToGDI(m_ucal.echoType);
  ChangeTCGCalibrationAScanSource();
  CalibrationHideCursors();
  CalibrationShowGate(CScan::eGateI, false);
  CalibrationShowGate(CScan::eGateB, false);
  CalibrationShowGate(CScan::eGateA, true);
  CalibrationHideSkipIndicator();
  OnClearEnvelopeClick(false);
  InitCalibrationSection();
  ResetAddedTCGPointIndexArray();
  SetWizardMode(true);
  return true;
}

bool CVQDUTViewClass2::EnterUltrasoundCalibrationTOFDWedgeDelay() {
  // With 0 as the last argument the start cannot be refused, so its result needs no test.
  StartUltrasoundCalibrationMode(&CVQDUTViewClass2::BuildTOFDCalibrationStepsArray,
                                 &CVQDUTViewClass2::ChangeTOFDCalibrationLayout, 0);
  KeepTOFDCalibrationStart();
  return true;
}

bool CVQDUTViewClass2::EnterUltrasoundCalibrationTOFDLateralSynchronization() {
  return StartUltrasoundCalibrationMode(&CVQDUTViewClass2::BuildTOFDLateralSynchroStepsArray,
                                        &CVQDUTViewClass2::ChangeTOFDCalibrationLayout, 0);
}

// ---- moving between steps ----

void CVQDUTViewClass2::EnterUltrasoundStep(const EUltrasoundWizardStep& step, const unsigned long& extra) {
  switch (step) {
    case SelectMode: EnterUltrasoundStep_SelectMode(); break;
    case SetGateA: EnterUltrasoundStep_SetGateA(extra); break;
    case SetEcho1Position: EnterUltrasoundStep_SetEcho1Position(); break;
    case SetEcho1And2Position: EnterUltrasoundStep_SetEcho1And2Position(); break;
    case SetSection: EnterUltrasoundStep_SetSection(); break;
    case AcceptVelocity: EnterUltrasoundStep_AcceptVelocity(); break;
    case SetSensitivityReferenceAmplitude: EnterUltrasoundStep_SetSensitivityReferenceAmplitude(); break;
    case CalibrateAndAccept: EnterUltrasoundStep_CalibrateAndAccept(); break;
    case SelectAScan: EnterUltrasoundStep_SelectAScan(); break;
    case SetCompensationGain: EnterUltrasoundStep_SetCompensationGain(); break;
    case BuildEnvelopeAndCalibrate: EnterUltrasoundStep_BuildEnvelopeAndCalibrate(); break;
    case AcceptWedgeDelay: EnterUltrasoundStep_AcceptWedgeDelay(); break;
    case AcceptVelocityAndWedgeDelay: EnterUltrasoundStep_AcceptVelocityAndWedgeDelay(); break;
    case TOFDSetAScan: EnterUltrasoundStep_TOFDSetAScan(); break;
    case TOFDSelectAScanReference: EnterUltrasoundStep_TOFDSelectAScanReference(); break;
    case TOFDSetProbePart: EnterUltrasoundStep_TOFDSetProbePart(); break;
    case TOFDSetCursors: EnterUltrasoundStep_TOFDSetCursors(); break;
    case TOFDAccept: EnterUltrasoundStep_TOFDAccept(); break;
    case TOFDLateralSynchroSelectAScanReference: EnterUltrasoundStep_TOFDLateralSynchroSelectAScanReference(); break;
    case TOFDLateralSynchroSelectArea: EnterUltrasoundStep_TOFDLateralSynchroSelectArea(); break;
    case TOFDLateralSynchroAccept: EnterUltrasoundStep_TOFDLateralSynchroAccept(); break;
    case SetTCGReferenceAmplitude: EnterUltrasoundStep_SetTCGReferenceAmplitude(); break;
    case AddTCGPoint: EnterUltrasoundStep_AddTCGPoint(); break;
    case AcceptTCG: EnterUltrasoundStep_AcceptTCG(); break;
  }
  // The page shows the step's values from the start.
  UpdateControlsForUltrasoundCalibration();
}

// Gives a step the chance to do its work or to object before the wizard moves. False keeps the
// wizard on the page. Most checks and measurements run only on Next, so a bad reading never blocks
// Back or Restart.
bool CVQDUTViewClass2::LeaveUltrasoundStep(const EUltrasoundWizardStep& step, const EWizardEvent& event,
                                           const unsigned long& extra) {
  const int32_t mode = m_ultrasoundCalibrationMode;
  switch (step) {
    case SetGateA:
      if (event == eWizardEvent_Next &&
          (mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay)) {
        // In the two velocity modes Next reads the echo named by the extra value. A failed reading
        // holds the page and leaves the envelope alone; a good one clears it, so that the trace of
        // the first echo does not stay for the second.
        const bool read = VelocityCalibrationGetPosition(extra);
        if (read) OnClearEnvelopeClick(false);
        return read;
      }
      return true;
    case SetEcho1And2Position:
      // The entered positions are checked only on Next; the short circuit lets Back and Restart
      // through with unusable values.
      return event != eWizardEvent_Next || ValidEchosPositionForVelocityCalibration();
    case CalibrateAndAccept:
      // Going back means the gate or gain may change, so the result on this page no longer counts
      // as calibrated.
      if (event == eWizardEvent_Back) m_calibratedInThisStep = false;
      return true;
    case BuildEnvelopeAndCalibrate: {
      if (event != eWizardEvent_Next) return true;
      const double* positions = nullptr;
      const bool valid = GetSensitivityAndPositionEnvelopeArray(nullptr, &positions) && positions;
      // The calibration runs only when the envelope gave positions. Without them the step returns
      // false and the page stays, but the sector cursor is refreshed in both cases.
      const bool calibrated = valid && CalibrateWedgeDelay(eEchoID_1, positions, valid);
      sonoviews::UpdateSScanSectorCursor(m_scanGraphics);
      return calibrated;
    }
    case TOFDSetCursors:
      return event != eWizardEvent_Next || LeaveUltrasoundStep_TOFDSetCursors();
    case TOFDAccept:
      // Both ways back undo the calibration made before this page. Cancel sends the Restart event
      // too, so it also takes this path.
      if (event == eWizardEvent_Back || event == eWizardEvent_Restart) ResetTOFDCalibration();
      return true;
    case TOFDLateralSynchroSelectAScanReference:
      return event != eWizardEvent_Next || OnTOFDLateralSynchroStepSelectAScanReferenceNext();
    case TOFDLateralSynchroSelectArea:
      return event != eWizardEvent_Next || OnTOFDLateralSynchroStepSelectAreaNext();
    case TOFDLateralSynchroAccept:
      if (event == eWizardEvent_Back || event == eWizardEvent_Restart) ResetTOFDLateralSynchro();
      return true;
    case AddTCGPoint:
      // Next is what adds the point. If it cannot be added, the accept page is not reached.
      return event != eWizardEvent_Next || TCGCalibrationAddPoint();
    case AcceptTCG:
      // Takes back the point that Next on the previous page added, over the same section, so that
      // going back and forth does not add it twice.
      if (event == eWizardEvent_Back) UndoTCGCalibrationPoint(m_ucal.firstContext, m_ucal.lastContext);
      return true;
    default:
      return true;
  }
}

void CVQDUTViewClass2::GoToUltrasoundNextStep() {
  const size_t index = m_ucal.stepIndex;
  // Adding 1 to the index instead of subtracting 1 from the size keeps the test right for an empty
  // list, where size minus 1 would wrap. On the last step Next does nothing.
  if (index + 1 >= m_ucal.steps.size()) return;
  if (!LeaveUltrasoundStep(GetCurrentUltrasoundStepID(), eWizardEvent_Next, GetCurrentUltrasoundStepExtraData())) return;
  // The index moves first, so that the page of the next step reads its own step.
  m_ucal.stepIndex = index + 1;
  EnterUltrasoundStep(m_ucal.steps[index + 1], m_ucal.extraData[index + 1]);
}

void CVQDUTViewClass2::OnUltrasoundBackClick() {
  const size_t index = m_ucal.stepIndex;
  // No page goes back into the mode's choice.
  if (index <= 1 || index >= m_ucal.steps.size()) return;
  if (!LeaveUltrasoundStep(GetCurrentUltrasoundStepID(), eWizardEvent_Back, GetCurrentUltrasoundStepExtraData())) return;
  m_ucal.stepIndex = index - 1;
  EnterUltrasoundStep(m_ucal.steps[index - 1], m_ucal.extraData[index - 1]);
}

// Goes back to the first page of the running mode without leaving the wizard; the mode and the
// kept old values stay as they are. The step being left gets the Restart event and can undo its
// work.
void CVQDUTViewClass2::RestartUltrasoundCalibration() {
  if (CVQDControl* next = GetParamControl(1)) next->SetFocus();
  // The section is widened before the page is entered, so the page already shows the full range.
  InitCalibrationSection();
  if (m_ucal.steps.size() > 1 &&
      LeaveUltrasoundStep(GetCurrentUltrasoundStepID(), eWizardEvent_Restart, GetCurrentUltrasoundStepExtraData())) {
    // Step 0 is the mode choice, which has been made, so the walk begins again at 1.
    m_ucal.stepIndex = 1;
    EnterUltrasoundStep(m_ucal.steps[1], m_ucal.extraData[1]);
  }
  // The envelope is cleared even when the step did not change.
  OnClearEnvelopeClick(true);
}

// ---- accepted and lost calibrations ----

void CVQDUTViewClass2::OnVelocityCalibrationCompleted() {
  const unsigned char group = GetCurrentGroupIndex();
  Required(Group(group))->SetIsVelocityCalibrated(1);
  // On a TOFD group the hyperbolic cursors and the readings depend on the velocity, so they are
  // refreshed as soon as the flag is set.
  if (IsGroupTOFD(group)) OnTOFDCalibrationStateChange();
  UpdateCalibrationIndicator();
}

void CVQDUTViewClass2::OnWedgeDelayCalibrationCompleted() {
  Required(Group(GetCurrentGroupIndex()))->SetIsWedgeDelayCalibrated(1);
  UpdateCalibrationIndicator();
}

void CVQDUTViewClass2::OnSensitivityCalibrationCompleted() {
  Required(Group(GetCurrentGroupIndex()))->SetIsSensitivityCalibrated(1);
  UpdateCalibrationIndicator();
}

void CVQDUTViewClass2::OnTOFDCalibrationCompleted() {
  sonoviews::CWaitBox wait;
  const unsigned char group = GetCurrentGroupIndex();
  // The wedge delay is marked in both modes, the velocity only in the combined one. The flags are
  // set before the ruler and the axis are computed below.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TOFDWedgeDelay) OnWedgeDelayCalibrationCompleted();
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TOFDVelocityAndWedgeDelay) {
    OnWedgeDelayCalibrationCompleted();
    OnVelocityCalibrationCompleted();
  }
  if (!sonoviews::EnableTOFDRuler(m_scanGraphics, group, true)) ShowFatalError(kSource, __LINE__, nullptr);
  // The new ruler and the depth cursors read the calibrated values at once, not at the next
  // layout change.
  ComputeTOFDRuler(group);
  ComputeTOFDAxis(group);
  UpdateGDITOFDHyperbolicCursors(group, true);
  OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
  UpdateCalibrationIndicator();
}

void CVQDUTViewClass2::OnTOFDCalibrationStateChange() {
  const unsigned char group = GetCurrentGroupIndex();
  UpdateGDITOFDHyperbolicCursors(group, false);
  UpdateReadingsCursorValue(group);
}

void CVQDUTViewClass2::OnVelocityCalibrationStateChange() {
  if (IsCurrentGroupTOFD()) OnTOFDCalibrationStateChange();
}

// Does nothing when the velocity is not calibrated, so repeated calls cause no refresh. The
// fromTOFD flag is true when OnTOFDCalibrationLoss is the caller and keeps this method from
// calling back into it.
void CVQDUTViewClass2::OnVelocityCalibrationLoss(const unsigned char& group, const bool& fromTOFD) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetIsVelocityCalibratedValue() == 0) return;
  g->SetIsVelocityCalibrated(0);
  // Losing either the velocity or the wedge delay also clears this flag; losing the sensitivity
  // does not.
  g->SetIsAPI_DL_CodeCalibrated(0);
  if (IsCurrentGroupTOFD()) OnTOFDCalibrationStateChange();
  if (!fromTOFD && IsCurrentGroupTOFD()) OnTOFDCalibrationLoss(group);
  UpdateCalibrationIndicator();
}

// Mirrors OnVelocityCalibrationLoss for the wedge delay, with the same guard and the same use of
// fromTOFD; keep the two in step.
void CVQDUTViewClass2::OnWedgeDelayCalibrationLoss(const unsigned char& group, const bool& fromTOFD) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetIsWedgeDelayCalibratedValue() == 0) return;
  g->SetIsWedgeDelayCalibrated(0);
  g->SetIsAPI_DL_CodeCalibrated(0);
  if (IsCurrentGroupTOFD()) OnTOFDCalibrationStateChange();
  if (!fromTOFD && IsCurrentGroupTOFD()) OnTOFDCalibrationLoss(group);
  UpdateCalibrationIndicator();
}

void CVQDUTViewClass2::OnSensitivityCalibrationLoss(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetIsSensitivityCalibratedValue() == 0) return;
  g->SetIsSensitivityCalibrated(0);
  UpdateCalibrationIndicator();
}

void CVQDUTViewClass2::OnTOFDCalibrationLoss(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  // Nothing to lose shows no box.
  if (!g || g->GetIsTOFDCalibratedValue() == 0) return;
  sonoviews::CWaitBox wait;
  // A TOFD calibration rests on both values, so both flags go. Passing true stops either call from
  // coming back here.
  OnVelocityCalibrationLoss(group, true);
  OnWedgeDelayCalibrationLoss(group, true);
  if (!sonoviews::EnableTOFDRuler(m_scanGraphics, group, false)) ShowFatalError(kSource, __LINE__, nullptr);
  OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
}

// The TOFD loss goes first and may already clear the velocity and wedge-delay flags; the calls
// after it then return at once. On other groups they do the work themselves.
void CVQDUTViewClass2::LostAllCalibrations(const unsigned char& group) {
  OnTOFDCalibrationLoss(group);
  OnVelocityCalibrationLoss(group, false);
  OnWedgeDelayCalibrationLoss(group, false);
  OnSensitivityCalibrationLoss(group);
}

// The mask has one bit per calibration: 1 velocity, 2 wedge delay, 4 sensitivity. A mask of 5
// drops velocity and sensitivity and keeps the wedge delay. The TOFD loss does not look at the
// mask, so on a TOFD-calibrated group velocity and wedge delay go in any case.
void CVQDUTViewClass2::OnCalibrationsLost(const unsigned char& group, const unsigned long& mask) {
  OnTOFDCalibrationLoss(group);
  if (mask & 1) OnVelocityCalibrationLoss(group, false);
  if (mask & 2) OnWedgeDelayCalibrationLoss(group, false);
  if (mask & 4) OnSensitivityCalibrationLoss(group);
}

// ---- leaving and cancelling ----

void CVQDUTViewClass2::LeaveUltrasoundCalibration() {
  {
    sonoviews::CWaitBox wait;
    if (!sonoviews::CalibrationShowGDI(m_scanGraphics, false)) ShowFatalError(kSource, __LINE__, nullptr);
    {
      CAcquisitionPause pause(*this);
      // The old state goes back with drawing off and acquisition paused, before the steps are
      // cleared and the wizard mode ends. From then on GetCurrentUltrasoundStepID answers
      // SelectMode.
      SetCalibrationCommonOldValueBack();
      m_wizardKind = 0;
      m_ucal.stepIndex = 0;
      m_ucal.steps.clear();
      m_ucal.extraData.clear();
      SetWizardMode(false);
    }
    if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) {
      // All groups are refreshed here, not just the calibrated one.
      for (unsigned char g = 0; g < GetGroupQty(); ++g) UpdateProbeAxisLimitsAndSScanCursor(g);
    }
    sonoviews::ShowSScanSectorCursor(m_scanGraphics, false);
    if (!sonoviews::CalibrationShowGDI(m_scanGraphics, true)) ShowFatalError(kSource, __LINE__, nullptr);
  }
  // Runs after the block, when the wait box is gone and drawing is on again.
  UpdateParam(true);
}

void CVQDUTViewClass2::CancelCurrentUltrasoundStep() {
  // Cancel is sent as a Restart, the event on which the TOFD accept pages undo their work. The
  // answer is ignored, because the wizard closes whatever the step says.
  LeaveUltrasoundStep(GetCurrentUltrasoundStepID(), eWizardEvent_Restart, GetCurrentUltrasoundStepExtraData());
}

// Undoes the calibration values of the running mode. TCG has no case here, because
// CancelUltrasoundCalibration sends it through LeaveTCGCalibration first.
bool CVQDUTViewClass2::CancelCurrentUltrasoundMode() {
  switch (m_ultrasoundCalibrationMode) {
    case eUltrasoundCalibrationMode_Velocity: ResetVelocityCalibration(); break;
    case eUltrasoundCalibrationMode_WedgeDelay: ResetWedgeDelayCalibration(); break;
    case eUltrasoundCalibrationMode_VelocityAndWedgeDelay:
      ResetVelocityCalibration();
      ResetWedgeDelayCalibration();
      break;
    case eUltrasoundCalibrationMode_Sensitivity: ResetSensitivityCalibration(); break;
    case eUltrasoundCalibrationMode_TOFDWedgeDelay:
    case eUltrasoundCalibrationMode_TOFDVelocityAndWedgeDelay: ResetTOFDCalibration(); break;
    case eUltrasoundCalibrationMode_TOFDLateralSynchronization: ResetTOFDLateralSynchro(); break;
    default: break;
  }
  return true;
}

bool CVQDUTViewClass2::CancelUltrasoundCalibration() {
  try {
    if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TCG) {
      LeaveTCGCalibration();
      return true;
    }
    // The step is cancelled first, while the step list still exists. Leaving comes last, because
    // it clears that list and restores the display around the values just reset.
    CancelCurrentUltrasoundStep();
    CancelCurrentUltrasoundMode();
    LeaveUltrasoundCalibration();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return true;
}

bool CVQDUTViewClass2::CancelTCGCalibrationWizard() {
  LeaveTCGCalibration();
  return true;
}

// ---- the display of the calibrations ----

void CVQDUTViewClass2::ChangeVelocityCalibrationLayout() {
  const bool pa = IsAPhasedArrayGroup(GetCurrentGroupIndex());
  ChangeLayout(pa ? eLayoutID_A_S_Scan : eLayoutID_A_Scan);
  CalibrationChangeAScanSource(E_UT_ASCAN_SOURCE_NORMAL);
  UpdateEnvelopeDisplayAccordingToEchoType();
  CalibrationHideCursors();
  CalibrationShowGate(CScan::eGateI, false);
  CalibrationShowGate(CScan::eGateB, false);
  CalibrationShowGate(CScan::eGateA, true);
  CalibrationHideSkipIndicator();
  // Both echoes are sent because the velocity is measured between two; the wedge-delay layout
  // sends only the first.
  SendEcho1CalibrationReferenceAndToleranceToGDI();
  SendEcho2CalibrationReferenceAndToleranceToGDI();
}

void CVQDUTViewClass2::ChangeWedgeDelayCalibrationLayout() {
  const bool pa = IsAPhasedArrayGroup(GetCurrentGroupIndex());
  ChangeLayout(pa ? eLayoutID_PA_Calib_Amplitude_Peak_Position : eLayoutID_A_Scan);
  SendActiveSectionToScans();
  sonoviews::ShowSScanSectorCursor(m_scanGraphics, true);
  ChangeWedgeDelayCalibrationAScanSource();
  UpdateEnvelopeDisplayAccordingToEchoType();
  CalibrationHideCursors();
  CalibrationShowGate(CScan::eGateI, false);
  CalibrationShowGate(CScan::eGateB, false);
  CalibrationShowGate(CScan::eGateA, true);
  CalibrationHideSkipIndicator();
  // The echo type may be adjusted here, so it is sent to the scans only afterwards.
  ValidAndAdjustEchoTypeForWedgeDelayCalibration();
  // The calibration scans convert each law's echo with the echo type: they start with the view's.
  SendEchoTypeToGDI(m_ucal.echoType);
  SendEcho1CalibrationReferenceAndToleranceToGDI();
  SendGateAMeasurementModeToScans();
  OnClearEnvelopeClick(false);
}

void CVQDUTViewClass2::ChangeVelocityAndWedgeDelayCalibrationLayout() {
  ChangeLayout(eLayoutID_A_Scan);
  CalibrationChangeAScanSource(E_UT_ASCAN_SOURCE_NORMAL);
  UpdateEnvelopeDisplayAccordingToEchoType();
  CalibrationHideCursors();
  CalibrationShowGate(CScan::eGateI, false);
  CalibrationShowGate(CScan::eGateB, false);
  CalibrationShowGate(CScan::eGateA, true);
  CalibrationHideSkipIndicator();
  SendEcho1CalibrationReferenceAndToleranceToGDI();
  SendEcho2CalibrationReferenceAndToleranceToGDI();
  SendGateAMeasurementModeToScans();
}

void CVQDUTViewClass2::ChangeTOFDCalibrationLayout() {
  ChangeLayout(eLayoutID_A_B_Scan);
  CalibrationChangeAScanSource(E_UT_ASCAN_SOURCE_NORMAL);
  // Unlike the other calibrations, which hide the cursors, TOFD needs them on screen for its
  // cursor step.
  CalibrationShowCursors();
}

void CVQDUTViewClass2::ChangeTCGCalibrationAScanSource() {
  const bool pa = IsAPhasedArrayGroup(GetCurrentGroupIndex());
  // A phased-array group shows the highest A-scan of all, because its points are taken over a
  // section of contexts rather than on one chosen A-scan.
  CalibrationChangeAScanSource(pa ? E_UT_ASCAN_SOURCE_OVERALL_HIGHEST : E_UT_ASCAN_SOURCE_NORMAL);
}

void CVQDUTViewClass2::ShowTCGCalibLayout() {
  if (!IsAPhasedArrayGroup(GetCurrentGroupIndex())) {
    ChangeLayout(eLayoutID_A_Scan);
    // A conventional group has no amplitude scan to follow the echo on, so its single A-scan holds
    // the peaks in an infinite envelope instead.
    CalibrationChangeAScanEnvelope(E_ASCAN_ENVELOPE_Infinite);
    return;
  }
  // Without the phased-array component the layout and the title stay as they were.
  if (!m_scanGraphics.PAComponent()) return;
  ChangeLayout(eLayoutID_PA_Calib_Amplitude_Peak);
  if (!sonoviews::SetCalibrationScanTitle(m_scanGraphics, 1001)) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::CalibrationChangeAScanSource(const long& source) {
  const unsigned char group = GetCurrentGroupIndex();
  IAScanViewPtr ascan = Required(GetInspectionFile())->GetAScanViewPointerValue(group);
  // The source is set only when it differs, so starting a mode on a view that already fits causes
  // no change. A group without an A-scan view is skipped.
  if (ascan && ascan->GetSourceValue() != source) SetAScanSource(group, source, false, true);
}

void CVQDUTViewClass2::CalibrationChangeAScanEnvelope(const long& envelope) {
  IAScanViewPtr ascan = Required(GetInspectionFile())->GetAScanViewPointerValue(GetCurrentGroupIndex());
  // The envelope is written only when it differs, and a failed write is reported. A missing view
  // is not an error.
  if (ascan && ascan->GetEnvelopeValue() != envelope && FAILED(ascan->SetEnvelope(static_cast<E_ASCAN_ENVELOPE>(envelope))))
    ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::CalibrationHideCursors() {
  // The test uses the kept state, not the current one: cursors that were off before the wizard
  // need no hiding. CalibrationShowCursors is the opposite case.
  if (m_ucal.keptCursors) DisplayCursor(false);
}

void CVQDUTViewClass2::CalibrationShowCursors() {
  if (!m_ucal.keptCursors) DisplayCursor(true);
}

void CVQDUTViewClass2::CalibrationShowGate(const CCScanDataProcessorUltrasound::eGate& gate, const bool& show) {
  if (!sonoviews::CalibrationShowGate(m_scanGraphics, GetCurrentGroupIndex(), gate, show))
    ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::CalibrationHideSkipIndicator() {
  if (IsPartsOverlayDisplayed()) ChangePartsOverlay(GetCurrentGroupIndex(), false);
}

// The infinite envelope is for depth echoes only. Both velocity modes use it; the wedge delay uses
// it on conventional groups only, since a phased-array group has its position scan for that. Every
// other mode gets no envelope.
bool CVQDUTViewClass2::IsEnvelopeDisplayedForCalibrationAndEchoType() {
  if (m_ucal.echoType != eEchoType_Depth) return false;
  const int32_t mode = m_ultrasoundCalibrationMode;
  if (mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay) return true;
  return mode == eUltrasoundCalibrationMode_WedgeDelay && IsAConventionalUltrasoundGroup(GetCurrentGroupIndex());
}

void CVQDUTViewClass2::UpdateEnvelopeDisplayAccordingToEchoType() {
  CalibrationChangeAScanEnvelope(IsEnvelopeDisplayedForCalibrationAndEchoType() ? E_ASCAN_ENVELOPE_Infinite
                                                                                : E_ASCAN_ENVELOPE_NONE);
}

void CVQDUTViewClass2::SendActiveSectionToScans() {
  sonoviews::SendCalibrationSection(m_scanGraphics, GetCurrentGroupIndex(), m_ucal.firstContext, m_ucal.lastContext);
}

void CVQDUTViewClass2::SendGateAMeasurementModeToScans() {
  // Layouts without calibration scans need no mode, so the group and its gate are not even looked
  // up.
  if (!sonoviews::HasCalibrationScans(m_scanGraphics)) return;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  IVqdUT_GatePtr gate = Required(Required(g->GetContextValue(0))->GetGateValue(CScan::eGateA));
  // The gate A of context 0 stands for the whole group. The scans know two modes, so 1 is sent as
  // 1 and any other value, such as 2, as 0.
  sonoviews::SendCalibrationGateAMeasurementMode(m_scanGraphics, gate->GetMeasurementModeValue() == 1 ? 1 : 0);
}

bool CVQDUTViewClass2::AreCursorsDisplayed() {
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  return package->GetCursorEnableValue() != 0;
}

bool CVQDUTViewClass2::IsPartsOverlayDisplayed() {
  IHXTIFF50Ptr file = Required(GetInspectionFile());
  // Only the first specimen of the setup is asked; CalibrationHideSkipIndicator uses the answer to
  // switch the overlay off only when it is on.
  return file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetSkipEnableValue() != 0;
}

