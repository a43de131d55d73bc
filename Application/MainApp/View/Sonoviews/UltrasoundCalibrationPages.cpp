// The pages of the ultrasound calibration wizard: the title, Back and Next of every step and the
// four controls under them, the refresh of the page, where the events of those controls go, and
// the controls of the calibration section.
#include <algorithm>
#include <cmath>
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

namespace {

// Shows the current step of the ultrasound calibration wizard and sends the user's actions to the
// code that serves them. A full refresh enters the step, which sets the title, Back and Next and
// puts controls in positions 2 to 5; each refresh then updates their values. Events arrive by
// position and are sent on by step, so the layout, the refresh and the event methods of a step
// must agree on what each position holds. The calibration mode, the echo type and the section in
// m_ucal choose between variants of a page. The section is stored as context indices from 0 but
// shown as angles or as numbers from 1.
constexpr WCHAR kSource[] = u"UTViewCalibrationUltrasound";
using sonoviews::Required;
using CScan = CCScanDataProcessorUltrasound;

// Text numbers looked up through GetString. Some serve two pages: kAcceptWedgeDelayTitle and its
// caption are used with and without the velocity, and kReferenceAScanTitle by both TOFD steps that
// select a reference, so a changed number shows on both.
constexpr unsigned int kSelectModeTitle = 5497, kSetSectionTitle = 5614, kAcceptVelocityTitle = 5503,
                       kSensitivityReferenceTitle = 5801, kCalibrateAndAcceptTitle = 5804, kAcceptCaption = 5802,
                       kNextSectionCaption = 5803, kSelectAScanTitle = 5805, kCompensationGainTitle = 5806,
                       kCalibrateCaption = 5807, kCalibrateTitle = 5808, kBuildEnvelopeTitle = 5809,
                       kAcceptWedgeDelayCaption = 5810, kAcceptWedgeDelayTitle = 5811, kTOFDSetAScanTitle = 5529,
                       kReferenceAScanTitle = 5579, kProbePartTitle = 5571, kCursorsTitle = 5572,
                       kCalibrateWedgeDelayCaption = 5585, kTOFDCalibrateCaption = 5586, kTOFDAcceptTitle = 5573,
                       kSynchroAreaTitle = 5580, kSynchronizeCaption = 5587, kSynchroAcceptTitle = 5581,
                       kTCGReferenceTitle = 5553, kAddPointTitle = 5435, kAddPointCaption = 5455,
                       kAcceptTCGTitle = 5436, kAcceptTCGCaption = 5556, kGetPositionCaption = 5540;
// The angle titles are for a sectorial group, the VPA titles for any other law configuration;
// SetSectionContextControl chooses.
constexpr unsigned int kFirstAngle = 5145, kLastAngle = 5160, kFirstVPA = 5155, kLastVPA = 5164;
constexpr unsigned long kSectionHelp = 10150;
// Events of this kind are dropped by the A-scan choice and by the section edits; the other
// handlers receive the kind and decide for themselves.
constexpr unsigned char kEventDelay = 1;

}  // namespace

// ---- the page ----

void CVQDUTViewClass2::UpdateCalibrationUltrasoundGUI(const bool& full) {
  try {
    InitTOFDCalibrationManager();
    InitDisplayedUltrasoundCalibrationMode();
    // Only a full refresh enters the step and so rebuilds its controls. A plain refresh leaves
    // them in place and updates their values, which is enough when the step has not changed.
    if (full) {
      SetWizardControlBack();
      SetWizardControlNext();
      EnterUltrasoundStep(GetCurrentUltrasoundStepID(), GetCurrentUltrasoundStepExtraData());
    }
    // Comes after the step is entered because the enter methods mostly only set controls up;
    // without this call a newly laid out page would lack its values.
    UpdateControlsForUltrasoundCalibration();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Each case must match the enter method of the same step. Positions that hold a button or nothing
// are left out, since they have no value to refresh.
void CVQDUTViewClass2::UpdateControlsForUltrasoundCalibration() {
  CVQDControl* p3 = GetParamControl(2);
  CVQDControl* p4 = GetParamControl(3);
  CVQDControl* p5 = GetParamControl(4);
  const unsigned long extra = GetCurrentUltrasoundStepExtraData();
  switch (GetCurrentUltrasoundStepID()) {
    case SelectMode: return UpdateUltrasoundCalibrationModeControl(p3);
    case SetGateA: {
      UpdateGateStartControl(p3, CScan::eGateA);
      UpdateGateWidthControl(p4, CScan::eGateA);
      UpdateGateThresholdControl(p5, CScan::eGateA);
      const int32_t mode = m_ultrasoundCalibrationMode;
      // Position 5 shows the echo position only in modes 0, 1 and 4 and only while no envelope is
      // displayed; with an envelope it holds the clear button. The same test stands in the enter,
      // text and click methods of this step and has to change in all of them together.
      if ((mode == 0 || mode == 1 || mode == 4) && !IsEnvelopeDisplayedForCalibrationAndEchoType())
        UpdateUltrasoundEchoPositionControl(GetParamControl(5), m_ucal.echoType, ConvertSetGateExtraDataToEchoID(extra));
      return;
    }
    case SetEcho1Position:
      UpdateUltrasoundEchoTypeControl(p3);
      UpdateUltrasoundEchoPositionControl(p4, m_ucal.echoType, eEchoID_1);
      // The tolerance exists only for a phased-array group; for another group the enter method
      // leaves this position empty.
      if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) UpdateWedgeDelayCalibrationToleranceControl(p5);
      return;
    case SetEcho1And2Position:
      UpdateUltrasoundEchoTypeControl(p3);
      UpdateUltrasoundEchoPositionControl(p4, m_ucal.echoType, eEchoID_1);
      UpdateUltrasoundEchoPositionControl(p5, m_ucal.echoType, eEchoID_2);
      return;
    case SetSection:
      UpdateFirstContextControl(p3);
      UpdateLastContextControl(p4);
      return;
    case AcceptVelocity: return UpdateCalibratedVelocityControl(p3);
    case SetSensitivityReferenceAmplitude:
      UpdateSensitivityReferenceAmplitudeControl(p3);
      UpdateSensitivityAmplitudeToleranceControl(p4);
      return;
    case CalibrateAndAccept:
    case BuildEnvelopeAndCalibrate:
    // These three steps all put the calibration gain in position 2, whatever their other positions
    // hold.
    case AddTCGPoint: return UpdateCalibrationGainControl(p3);
    case SelectAScan:
      if (FAILED(UpdateAngleControl(p3, GetCurrentGroupIndex(), eCursorType_Data))) ShowFatalError(kSource, __LINE__, nullptr);
      UpdateCalibrationGainControl(p4);
      UpdateStartControl(p5);
      UpdateRangeControl(GetParamControl(5));
      return;
    case SetCompensationGain:
      UpdateCompensationGainControl(p3);
      // Position 3 is skipped because it holds the button that applies the compensation gain.
      UpdateCalibrationGainControl(p5);
      return;
    case AcceptWedgeDelay: return UpdateCalibratedWedgeDelayControl(p3);
    case AcceptVelocityAndWedgeDelay:
      UpdateCalibratedVelocityControl(p3);
      UpdateCalibratedWedgeDelayControl(p4);
      return;
    case SetTCGReferenceAmplitude:
      UpdateTCGReferenceAmplitudeControl(p3);
      UpdateTCGAmplitudeToleranceControl(p4);
      return;
    case AcceptTCG: return UpdateDACTCGPointGainAmplitudeControl(p3);
    case TOFDSetAScan:
    case TOFDSelectAScanReference:
    case TOFDSetProbePart:
    case TOFDSetCursors:
    case TOFDAccept:
    case TOFDLateralSynchroSelectAScanReference:
    case TOFDLateralSynchroSelectArea:
      // The TOFD steps share one pair of methods, SetTOFDStepControl and UpdateTOFDStepControl,
      // which find the control from the step and the position. The loop starts at 2 because
      // positions 0 and 1 are Back and Next.
      for (int i = 2; i < kParams; ++i) UpdateTOFDStepControl(GetCurrentUltrasoundStepID(), i, GetParamControl(i));
      return;
    // This page has three empty positions and a restart button, so there is nothing to refresh.
    case TOFDLateralSynchroAccept: return;
  }
}

void CVQDUTViewClass2::EnterUltrasoundStep_SelectMode() {
  EnableWizardControlBack(false);
  InitWizardStep(GetString(kSelectModeTitle), false, true, nullptr);
  SetUltrasoundCalibrationModeControl(GetParamControl(2));
  SetEmptyParam(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetUltrasoundSelectCalibrationParam6(GetParamControl(5));
  // This step fills in its own value, so the mode is shown even when the step is entered without
  // the page refresh that normally follows.
  UpdateUltrasoundCalibrationModeControl(GetParamControl(2));
}

// Back is enabled by EnableWizardControlBack before InitWizardStep, which only disables it.
#define ULTRASOUND_STEP_PAGE(title, back, next, caption) \
  EnableWizardControlBack(back);                         \
  InitWizardStep(title, back, next, caption)

// The extra data tells which echo the gate is being set for, and through it the title, the caption
// of Next and the echo position in the last control.
void CVQDUTViewClass2::EnterUltrasoundStep_SetGateA(const unsigned long& extra) {
  const int32_t mode = m_ultrasoundCalibrationMode;
  // A phased-array group can always go back from here. Another group can do so only under the rule
  // of the section step.
  const bool back = IsAPhasedArrayGroup(GetCurrentGroupIndex()) || IsBackAvailableForStep_SetSection();
  const CString caption = GetSetGateAStepNextCaption(extra);
  // An empty caption is turned into a null pointer, which means that no caption of its own is
  // given to Next. The text must be a named local because its address is passed on.
  ULTRASOUND_STEP_PAGE(GetSetGateStepName(extra), back, true, caption.IsEmpty() ? nullptr : &caption);
  SetGateStartControl(GetParamControl(2), CScan::eGateA);
  SetGateWidthControl(GetParamControl(3), CScan::eGateA);
  SetGateThresholdControl(GetParamControl(4), CScan::eGateA);
  CVQDControl* p6 = GetParamControl(5);
  if (mode == 0 || mode == 1 || mode == 4) {
    // Once an envelope is displayed the echo position gives way to the button that clears it. The
    // text and click methods for position 5 make the same test, so an event reaches the control
    // that is really there.
    if (IsEnvelopeDisplayedForCalibrationAndEchoType())
      SetClearEnvelopeControl(p6);
    else
      SetUltrasoundEchoPositionControl(p6, m_ucal.echoType, ConvertSetGateExtraDataToEchoID(extra));
  } else {
    SetEmptyParam(p6);
  }
}

void CVQDUTViewClass2::EnterUltrasoundStep_SetEcho1Position() {
  // In the wedge delay mode Back is disabled on this step; in the other modes the user can return.
  const bool back = m_ultrasoundCalibrationMode != eUltrasoundCalibrationMode_WedgeDelay;
  ULTRASOUND_STEP_PAGE(GetSetEcho1OnlyStepName(), back, true, nullptr);
  SetUltrasoundEchoTypeControl(GetParamControl(2));
  SetUltrasoundEchoPositionControl(GetParamControl(3), m_ucal.echoType, eEchoID_1);
  // Position 4 is emptied for a conventional group so that a control of the step before does not
  // remain.
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex()))
    SetWedgeDelayCalibrationToleranceControl(GetParamControl(4));
  else
    SetEmptyParam(GetParamControl(4));
  SetEmptyParam(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_SetEcho1And2Position() {
  // Back follows the group kind: only a phased-array group has it here.
  ULTRASOUND_STEP_PAGE(GetSetEcho1And2StepName(), IsBackAvailableForStep_SetEcho1And2(), true, nullptr);
  SetUltrasoundEchoTypeControl(GetParamControl(2));
  SetUltrasoundEchoPositionControl(GetParamControl(3), m_ucal.echoType, eEchoID_1);
  SetUltrasoundEchoPositionControl(GetParamControl(4), m_ucal.echoType, eEchoID_2);
  SetEmptyParam(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_SetSection() {
  // Back depends on the section reached and, for a TCG, on whether a point was already added; see
  // IsBackAvailableForStep_SetSection.
  ULTRASOUND_STEP_PAGE(GetString(kSetSectionTitle), IsBackAvailableForStep_SetSection(), true, nullptr);
  SetFirstContextControl(GetParamControl(2));
  SetLastContextControl(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetEmptyParam(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_AcceptVelocity() {
  const CString caption = GetWizardControlAcceptCaption();
  ULTRASOUND_STEP_PAGE(GetString(kAcceptVelocityTitle), true, true, &caption);
  SetCalibratedVelocityControl(GetParamControl(2));
  SetEmptyParam(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  // A click here resets the calibrated velocity and then restarts the calibration, while Next
  // accepts it and leaves.
  SetWizardControlRestart(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_SetSensitivityReferenceAmplitude() {
  ULTRASOUND_STEP_PAGE(GetString(kSensitivityReferenceTitle), false, true, nullptr);
  SetSensitivityReferenceAmplitudeControl(GetParamControl(2));
  SetSensitivityAmplitudeToleranceControl(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetSensitivityClearCalibrationControl(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_CalibrateAndAccept() {
  // The click on Next makes the same IsLastSection test, so the caption always names what the
  // click will do: accept the whole calibration or go on to the next section.
  const CString caption = GetString(IsLastSection() ? kAcceptCaption : kNextSectionCaption);
  // Next stays disabled until m_calibratedInThisStep is set, so a section cannot be accepted
  // before it has been calibrated on this page.
  ULTRASOUND_STEP_PAGE(GetString(kCalibrateAndAcceptTitle), true, m_calibratedInThisStep, &caption);
  SetCalibrationGainControl(GetParamControl(2));
  SetClearEnvelopeControl(GetParamControl(3));
  SetCalibrateAndAcceptCalibrateControl(GetParamControl(4));
  SetWizardControlRestart(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_SelectAScan() {
  ULTRASOUND_STEP_PAGE(GetString(kSelectAScanTitle), false, true, nullptr);
  // The law whose A-scan the velocity calibration reads, by its angle (sectorial) or its VPA.
  if (FAILED(SetAngleControl(GetParamControl(2), GetCurrentGroupIndex()))) ShowFatalError(kSource, __LINE__, nullptr);
  SetCalibrationGainControl(GetParamControl(3));
  // Start and range are the same controls as in the UT Settings menu, and their edits go to the
  // same handlers, so a change made here is a change of the group's own settings.
  SetStartControl(GetParamControl(4));
  SetRangeControl(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_SetCompensationGain() {
  ULTRASOUND_STEP_PAGE(GetString(kCompensationGainTitle), true, true, nullptr);
  SetCompensationGainControl(GetParamControl(2));
  SetApplyCompensationGainControl(GetParamControl(3));
  SetCalibrationGainControl(GetParamControl(4));
  SetClearEnvelopeControl(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_BuildEnvelopeAndCalibrate() {
  // Only a depth echo type builds an envelope on this page, so the title and the clear button both
  // depend on it. OnUltrasoundParam4Click repeats the test and ignores a click on the empty
  // position.
  const bool depth = m_ucal.echoType == eEchoType_Depth;
  const CString caption = GetString(kCalibrateCaption);
  ULTRASOUND_STEP_PAGE(GetString(depth ? kBuildEnvelopeTitle : kCalibrateTitle), true, true, &caption);
  SetCalibrationGainControl(GetParamControl(2));
  if (depth)
    SetClearEnvelopeControl(GetParamControl(3));
  else
    SetEmptyParam(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetEmptyParam(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_AcceptWedgeDelay() {
  const CString caption = GetString(kAcceptWedgeDelayCaption);
  ULTRASOUND_STEP_PAGE(GetString(kAcceptWedgeDelayTitle), true, true, &caption);
  SetCalibratedWedgeDelayControl(GetParamControl(2));
  SetEmptyParam(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetWizardControlRestart(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_AcceptVelocityAndWedgeDelay() {
  const CString caption = GetString(kAcceptWedgeDelayCaption);
  // Uses the title and caption of the wedge delay page. The difference lies in the extra velocity
  // control and in the clicks, which accept or reset both values.
  ULTRASOUND_STEP_PAGE(GetString(kAcceptWedgeDelayTitle), true, true, &caption);
  SetCalibratedVelocityControl(GetParamControl(2));
  SetCalibratedWedgeDelayControl(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetWizardControlRestart(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDSetAScan() {
  ULTRASOUND_STEP_PAGE(GetString(kTOFDSetAScanTitle), false, true, nullptr);
  // The step is named outright and not read from the wizard, so the controls set are those of this
  // page whatever step is current at that moment.
  for (int i = 2; i < kParams; ++i) SetTOFDStepControl(TOFDSetAScan, i, GetParamControl(i));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDSelectAScanReference() {
  ULTRASOUND_STEP_PAGE(GetString(kReferenceAScanTitle), false, true, nullptr);
  for (int i = 2; i < kParams; ++i) SetTOFDStepControl(TOFDSelectAScanReference, i, GetParamControl(i));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDSetProbePart() {
  ULTRASOUND_STEP_PAGE(GetString(kProbePartTitle), true, true, nullptr);
  for (int i = 2; i < kParams; ++i) SetTOFDStepControl(TOFDSetProbePart, i, GetParamControl(i));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDSetCursors() {
  // The page is shared by several TOFD calibrations; only the caption of the calibrating button
  // tells the wedge delay one apart.
  const CString caption = GetString(m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TOFDWedgeDelay
                                        ? kCalibrateWedgeDelayCaption
                                        : kTOFDCalibrateCaption);
  ULTRASOUND_STEP_PAGE(GetString(kCursorsTitle), true, true, &caption);
  // The cursors are reset before the controls are set, so a control that reads them during its
  // setup finds zero and not an earlier position.
  SetReferenceAndMeasureAmplitudeCursorToZero();
  for (int i = 2; i < kParams; ++i) SetTOFDStepControl(TOFDSetCursors, i, GetParamControl(i));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDAccept() {
  const CString caption = GetWizardControlAcceptCaption();
  ULTRASOUND_STEP_PAGE(GetString(kTOFDAcceptTitle), true, true, &caption);
  // The loop stops one position short, covering 2 to 4, because position 5 is taken by the restart
  // button set below.
  for (int i = 2; i < kParams - 1; ++i) SetTOFDStepControl(TOFDAccept, i, GetParamControl(i));
  SetWizardControlRestart(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDLateralSynchroSelectAScanReference() {
  ULTRASOUND_STEP_PAGE(GetString(kReferenceAScanTitle), false, true, nullptr);
  for (int i = 2; i < kParams - 1; ++i) SetTOFDStepControl(TOFDLateralSynchroSelectAScanReference, i, GetParamControl(i));
  // The last position is a reset of everything here, not a restart, and its click goes to
  // OnTOFDLateralSynchroResetAllClick.
  SetWizardControlResetAll(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDLateralSynchroSelectArea() {
  const CString caption = GetString(kSynchronizeCaption);
  ULTRASOUND_STEP_PAGE(GetString(kSynchroAreaTitle), true, true, &caption);
  for (int i = 2; i < kParams; ++i) SetTOFDStepControl(TOFDLateralSynchroSelectArea, i, GetParamControl(i));
}

void CVQDUTViewClass2::EnterUltrasoundStep_TOFDLateralSynchroAccept() {
  const CString caption = GetWizardControlAcceptCaption();
  ULTRASOUND_STEP_PAGE(GetString(kSynchroAcceptTitle), true, true, &caption);
  for (int i = 2; i < kParams - 1; ++i) SetEmptyParam(GetParamControl(i));
  SetWizardControlRestart(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_SetTCGReferenceAmplitude() {
  ULTRASOUND_STEP_PAGE(GetString(kTCGReferenceTitle), false, true, nullptr);
  SetTCGReferenceAmplitudeControl(GetParamControl(2));
  SetTCGAmplitudeToleranceControl(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetEmptyParam(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_AddTCGPoint() {
  const CString caption = GetString(kAddPointCaption);
  ULTRASOUND_STEP_PAGE(GetString(kAddPointTitle), true, true, &caption);
  SetCalibrationGainControl(GetParamControl(2));
  // The clear button is present for every echo type here, so its click is not tied to the echo
  // type as it is in the envelope step.
  SetClearEnvelopeControl(GetParamControl(3));
  SetEmptyParam(GetParamControl(4));
  SetEmptyParam(GetParamControl(5));
}

void CVQDUTViewClass2::EnterUltrasoundStep_AcceptTCG() {
  const CString caption = GetString(kAcceptTCGCaption);
  ULTRASOUND_STEP_PAGE(GetString(kAcceptTCGTitle), true, true, &caption);
  SetDACTCGPointGainAmplitudeControl(GetParamControl(2));
  // The gain and amplitude of the point are only shown for acceptance;
  // OnUltrasoundParam3TextChange has no case for this step either.
  GetParamControl(2)->SetReadOnly(true, eReadOnlyReason_None);
  // When the calibration goes by sections, the next-section button takes position 3 and pushes the
  // other two one place on, to 4 and 5. Otherwise they are in 3 and 4, and 5 is empty. The click
  // methods for positions 3, 4 and 5 make the same test, so a change of order here must be made
  // there too.
  if (IsCurrentCalibrationAllowToCalibrateBySection()) {
    SetNextSectionControl(GetParamControl(3));
    SetTCGNextPointControl(GetParamControl(4));
    SetTCGCancelPointControl(GetParamControl(5));
  } else {
    SetTCGNextPointControl(GetParamControl(3));
    SetTCGCancelPointControl(GetParamControl(4));
    SetEmptyParam(GetParamControl(5));
  }
}

#undef ULTRASOUND_STEP_PAGE

// ---- step names and captions ----

CString CVQDUTViewClass2::GetSetEcho1OnlyStepName() {
  // Indexed directly by the echo type, so the entries must keep the order of the echo types and a
  // new type needs an entry of its own. The tables of the next two methods follow the same rule.
  static constexpr unsigned int kNames[] = {5509, 5499, 5500};
  return GetString(kNames[m_ucal.echoType]);
}

CString CVQDUTViewClass2::GetSetEcho1And2StepName() {
  static constexpr unsigned int kNames[] = {5510, 5498, 5506};
  return GetString(kNames[m_ucal.echoType]);
}

// The title depends first on the mode. The two velocity modes need both the echo type and the echo
// number, the wedge delay mode only the echo type, and TCG and the remaining modes one fixed title
// each.
CString CVQDUTViewClass2::GetSetGateStepName(const unsigned long& extra) {
  const int32_t mode = m_ultrasoundCalibrationMode;
  const int type = m_ucal.echoType;
  if (mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay) {
    // Rows are echo types and columns are echoes: type 1 with echo index 1 gives 5533, and type 2
    // with echo index 0 gives 5541.
    static constexpr unsigned int kNames[3][2] = {{5530, 5531}, {5532, 5533}, {5541, 5542}};
    return GetString(kNames[type][ConvertSetGateExtraDataToEchoID(extra)]);
  }
  if (mode == eUltrasoundCalibrationMode_WedgeDelay) {
    static constexpr unsigned int kNames[] = {5534, 5535, 5543};
    return GetString(kNames[type]);
  }
  if (mode == eUltrasoundCalibrationMode_TCG) return GetString(5434);
  return GetString(5501);
}

CString CVQDUTViewClass2::GetSetGateAStepNextCaption(const unsigned long& extra) {
  const int32_t mode = m_ultrasoundCalibrationMode;
  // Only the two gate settings of a velocity calibration read an echo position, so only they
  // rename Next. An empty result makes EnterUltrasoundStep_SetGateA pass no caption.
  if ((mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay) &&
      (extra == 0 || extra == 1))
    return GetString(kGetPositionCaption);
  return CString();
}

bool CVQDUTViewClass2::IsBackAvailableForStep_SetEcho1And2() { return IsAPhasedArrayGroup(GetCurrentGroupIndex()); }

bool CVQDUTViewClass2::IsBackAvailableForStep_SetSection() {
  // Once a TCG point has been added the section can no longer be left backwards, even if it is the
  // first. In all other cases Back is offered in the first section only.
  if (m_wizardKind == kWizardKindUltrasoundCalibration && m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TCG &&
      m_tcgPointAdded)
    return false;
  return IsFirstSection();
}

// ---- control events ----

long CVQDUTViewClass2::OnCalibrationUltrasoundTextChange(const unsigned char& kind) {
  try {
    // Positions count from 0 and the method names from 1, so position 2 goes to the Param3 method.
    // Positions 0 and 1 are Back and Next and have no text to change.
    switch (GetCurrentParam()) {
      case 2: OnUltrasoundParam3TextChange(kind); break;
      case 3: OnUltrasoundParam4TextChange(kind); break;
      case 4: OnUltrasoundParam5TextChange(kind); break;
      case 5: OnUltrasoundParam6TextChange(kind); break;
      default: break;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  // The result is 1 in every case, also for an ignored position or after a reported failure.
  return 1;
}

void CVQDUTViewClass2::OnUltrasoundParam3TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(2);
  switch (GetCurrentUltrasoundStepID()) {
    case SelectAScan:
      // The cursor is moved only once the edit is no longer a delay event, and the page is
      // refreshed only if the move reports a change. The value is an angle or a VPA, depending on
      // the group.
      if (kind != kEventDelay && UTChannelCursorChange(eCursorType_Data, control->GetDoubleValue(), GetCurrentGroupIndex()))
        UpdateParam(false);
      return;
    case SetGateA: return OnGateStartTextChange(kind, control, CScan::eGateA);
    case SetSection: return OnFirstContextTextChange(kind, control);
    case SetSensitivityReferenceAmplitude: return OnSensitivityReferenceAmplitudeTextChange(kind, control);
    case CalibrateAndAccept:
    case BuildEnvelopeAndCalibrate:
    case AddTCGPoint: return OnUltrasoundCalibrationGainTextChange(kind, control);
    case SetCompensationGain: return OnCompensationGainTextChange(kind, control);
    case SetTCGReferenceAmplitude: return OnTCGReferenceAmplitudeTextChange(kind, control);
    case TOFDSetAScan:
    case TOFDSelectAScanReference:
    case TOFDLateralSynchroSelectAScanReference:
    case TOFDSetProbePart:
    case TOFDSetCursors:
    // The position is passed along with the step, since one method serves all TOFD edits. The 2
    // must match the position of the control fetched above, as the 3, 4 and 5 do in the methods
    // below.
    case TOFDLateralSynchroSelectArea: return OnTOFDStepTextChange(GetCurrentUltrasoundStepID(), 2, kind, control);
    default: return;
  }
}

void CVQDUTViewClass2::OnUltrasoundParam4TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(3);
  switch (GetCurrentUltrasoundStepID()) {
    case SetGateA: return OnGateWidthTextChange(kind, control, CScan::eGateA);
    case SetEcho1Position:
    // The first echo is in position 3 on both pages, so they share the case; the second echo has
    // its own in OnUltrasoundParam5TextChange.
    case SetEcho1And2Position: return OnEchoPositionTextChange(kind, control, m_ucal.echoType, eEchoID_1);
    case SetSection: return OnLastContextTextChange(kind, control);
    case SetSensitivityReferenceAmplitude: return OnSensitivityAmplitudeToleranceTextChange(kind, control);
    case SelectAScan: return OnUltrasoundCalibrationGainTextChange(kind, control);
    case SetTCGReferenceAmplitude: return OnTCGToleranceAmplitudeTextChange(kind, control);
    case TOFDSetAScan:
    case TOFDSetProbePart:
    case TOFDSetCursors:
    case TOFDLateralSynchroSelectArea: return OnTOFDStepTextChange(GetCurrentUltrasoundStepID(), 3, kind, control);
    default: return;
  }
}

void CVQDUTViewClass2::OnUltrasoundParam5TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(4);
  switch (GetCurrentUltrasoundStepID()) {
    case SetGateA: return OnGateThresholdTextChange(kind, control, CScan::eGateA);
    // For a conventional group this position is empty on the page, so the tolerance edit comes
    // from phased-array groups only.
    case SetEcho1Position: return OnWedgeDelayCalibrationToleranceTextChange(kind, control);
    case SetEcho1And2Position: return OnEchoPositionTextChange(kind, control, m_ucal.echoType, eEchoID_2);
    case SelectAScan: return OnStartTextChange(kind, control);
    case SetCompensationGain: return OnUltrasoundCalibrationGainTextChange(kind, control);
    case TOFDSetAScan:
    case TOFDSetCursors:
    case TOFDLateralSynchroSelectArea: return OnTOFDStepTextChange(GetCurrentUltrasoundStepID(), 4, kind, control);
    default: return;
  }
}

void CVQDUTViewClass2::OnUltrasoundParam6TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(5);
  const int32_t mode = m_ultrasoundCalibrationMode;
  switch (GetCurrentUltrasoundStepID()) {
    case SetGateA:
      // The same test as in the layout, so the text of an echo position is never read from the
      // clear button. The extra data tells which of the two echoes was edited.
      if ((mode == 0 || mode == 1 || mode == 4) && !IsEnvelopeDisplayedForCalibrationAndEchoType())
        OnEchoPositionTextChange(kind, control, m_ucal.echoType,
                                 ConvertSetGateExtraDataToEchoID(GetCurrentUltrasoundStepExtraData()));
      return;
    case SelectAScan: return OnRangeTextChange(kind, control);
    case TOFDSetAScan:
    case TOFDSetProbePart:
    case TOFDSetCursors:
    case TOFDLateralSynchroSelectArea: return OnTOFDStepTextChange(GetCurrentUltrasoundStepID(), 5, kind, control);
    default: return;
  }
}

// One gain control serves several steps, and the mode decides what an edit means: a sensitivity
// calibration has a handler of its own, a TCG is split below, and any other mode changes the
// ordinary gain of the group.
void CVQDUTViewClass2::OnUltrasoundCalibrationGainTextChange(const unsigned char& kind, CVQDControl* control) {
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity)
    return OnSensitivityCalibrationGainTextChange(kind, control);
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TCG) {
    // Once every law has a TCG point an edit becomes an offset on the calibration gain and the
    // group's gain is no longer changed from here.
    if (IsAllLawsHave1TCGPoint()) return OnCalibrationGainOffsetTextChange(kind, control);
    OnGainTextChange(kind, control);
    // The gain is read back after the handler has run, so what is kept is the value the group
    // really has and not the text that was typed.
    m_calibrationGain = GetGainValue();
    return;
  }
  OnGainTextChange(kind, control);
}

void CVQDUTViewClass2::OnCalibrationUltrasoundSelectionChange(const unsigned char& kind) {
  try {
    // Only positions 2 and 4 hold lists in the steps of this wizard, so a choice made in any other
    // position is ignored.
    if (GetCurrentParam() == 2) OnUltrasoundParam3SelectionChange(kind);
    if (GetCurrentParam() == 4) OnUltrasoundParam5SelectionChange(kind);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnUltrasoundParam3SelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(2);
  switch (GetCurrentUltrasoundStepID()) {
    case SelectMode: return OnUltrasoundCalibrationModeSelectionChange(kind, control);
    case SetEcho1Position:
    case SetEcho1And2Position: return OnUltrasoundEchoTypeSelectionChange(kind, control);
    default: return;
  }
}

void CVQDUTViewClass2::OnUltrasoundParam5SelectionChange(const unsigned char& kind) {
  // The probe part is the only step with a list in position 4; for the others that position raises
  // text or click events.
  if (GetCurrentUltrasoundStepID() == TOFDSetProbePart)
    OnTOFDStepSelectionChange(TOFDSetProbePart, 4, kind, GetParamControl(4));
}

void CVQDUTViewClass2::OnCalibrationUltrasoundControlCancelEvent() {
  // Cancelling matters only while the gate is being set. The wizard kind is tested first because
  // the step number means something only inside this wizard.
  if (m_wizardKind != kWizardKindUltrasoundCalibration || GetCurrentUltrasoundStepID() != SetGateA) return;
  try {
    CVQDControl* control = GetParamControl(GetCurrentParam());
    switch (GetCurrentParam()) {
      // The cancel is passed on as an accepted edit, so the gate is settled on the value the
      // control then holds and does not stay at one sent during the edit.
      case 2: return OnGateStartTextChange(kEventAccept, control, CScan::eGateA);
      case 3: return OnGateWidthTextChange(kEventAccept, control, CScan::eGateA);
      case 4: return OnGateThresholdTextChange(kEventAccept, control, CScan::eGateA);
      default: return;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- clicks ----

void CVQDUTViewClass2::OnCalibrationUltrasoundParamClick() {
  try {
    // Position 2 has no case because none of the steps puts a button there. Position 0 is Back and
    // position 1 is Next under whatever caption the step gave it.
    switch (GetCurrentParam()) {
      case 0: return OnUltrasoundBackClick();
      case 1: return OnUltrasoundParam2Click();
      case 3: return OnUltrasoundParam4Click();
      case 4: return OnUltrasoundParam5Click();
      case 5: return OnUltrasoundParam6Click();
      default: return;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnUltrasoundParam2Click() {
  // The steps listed end the calibration or a section of it, and each has its own way of
  // accepting. All the others simply move on through OnUltrasoundNextClick.
  switch (GetCurrentUltrasoundStepID()) {
    case AcceptVelocity:
      // The result is taken over before the wizard is left; the combined case below does so for
      // both values and then leaves once.
      OnVelocityCalibrationCompleted();
      return LeaveUltrasoundCalibration();
    case CalibrateAndAccept:
      // Must be the same test that chose the caption when the step was entered.
      if (IsLastSection()) return OnCalibrateAndAccept_AcceptClick();
      return OnNextSectionClick();
    case AcceptWedgeDelay:
      OnWedgeDelayCalibrationCompleted();
      return LeaveUltrasoundCalibration();
    case AcceptVelocityAndWedgeDelay:
      OnVelocityCalibrationCompleted();
      OnWedgeDelayCalibrationCompleted();
      return LeaveUltrasoundCalibration();
    case TOFDAccept: return LeaveUltrasoundCalibration();
    case TOFDLateralSynchroAccept: return OnTOFDLateralSynchroAcceptClick();
    case AcceptTCG:
      LeaveTCGCalibration();
      // Wizard mode is ended here only if leaving the TCG calibration has not already done so.
      if (IsInWizardMode()) SetWizardMode(false);
      return;
    default: return OnUltrasoundNextClick();
  }
}

void CVQDUTViewClass2::OnUltrasoundParam4Click() {
  switch (GetCurrentUltrasoundStepID()) {
    case CalibrateAndAccept:
    case AddTCGPoint: return OnClearEnvelopeClick(false);
    case SetCompensationGain: return OnApplyCompensationGainClick();
    case BuildEnvelopeAndCalibrate:
      // With another echo type this position was left empty, so the click does nothing.
      if (m_ucal.echoType == eEchoType_Depth) OnClearEnvelopeClick(false);
      return;
    case AcceptTCG:
      // With sections, position 3 is the next-section button; without them it is the next point,
      // because the buttons move up by one.
      if (IsCurrentCalibrationAllowToCalibrateBySection()) return OnNextSectionClick();
      return OnTCGNextPointClick();
    default: return;
  }
}

void CVQDUTViewClass2::OnUltrasoundParam5Click() {
  switch (GetCurrentUltrasoundStepID()) {
    case CalibrateAndAccept: return OnCalibrateAndAccept_CalibrateClick();
    case AcceptTCG:
      // Here the same shift makes position 4 the next point with sections and the cancel button
      // without them.
      if (IsCurrentCalibrationAllowToCalibrateBySection()) return OnTCGNextPointClick();
      return OnTCGCancelPointClick();
    default: return;
  }
}

void CVQDUTViewClass2::OnUltrasoundParam6Click() {
  const int32_t mode = m_ultrasoundCalibrationMode;
  switch (GetCurrentUltrasoundStepID()) {
    case SelectMode:
      // The button of the first page depends on the mode chosen there: it clears a sensitivity
      // calibration, resets a TCG, and does nothing in the other modes.
      if (mode == eUltrasoundCalibrationMode_Sensitivity) return OnSelectModeSensitivityClearCalibrationClick();
      if (mode == eUltrasoundCalibrationMode_TCG) return OnTCGCalibrationResetAllClick();
      return;
    case SetGateA:
      if ((mode == 0 || mode == 1 || mode == 4) && IsEnvelopeDisplayedForCalibrationAndEchoType()) OnClearEnvelopeClick(false);
      return;
    case SetCompensationGain: return OnClearEnvelopeClick(false);
    case SetSensitivityReferenceAmplitude: return OnSetSensitivityReferenceAmplitudeClearCalibrationClick();
    case CalibrateAndAccept: return OnCalibrateAndAccept_RestartClick();
    case AcceptVelocity:
      // The reset comes before the restart, so the wizard begins again without the result just
      // refused. The accept steps that follow keep the same order.
      ResetVelocityCalibration();
      return RestartUltrasoundCalibration();
    case AcceptWedgeDelay:
      ResetWedgeDelayCalibration();
      return RestartUltrasoundCalibration();
    case AcceptVelocityAndWedgeDelay:
      ResetVelocityCalibration();
      ResetWedgeDelayCalibration();
      return RestartUltrasoundCalibration();
    case TOFDAccept:
      ResetTOFDCalibration();
      return RestartUltrasoundCalibration();
    case TOFDLateralSynchroSelectAScanReference: return OnTOFDLateralSynchroResetAllClick();
    case TOFDLateralSynchroAccept:
      ResetTOFDLateralSynchro();
      return RestartUltrasoundCalibration();
    case AcceptTCG:
      // Without sections the cancel button is in position 4 and this position is empty.
      if (IsCurrentCalibrationAllowToCalibrateBySection()) OnTCGCancelPointClick();
      return;
    default: return;
  }
}

// ---- the section ----

void CVQDUTViewClass2::SetSectionContextControl(CVQDControl* control, const ESectionContext& which) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const bool first = which == eSectionContext_First;
  // The title, the range and the steps all follow the law configuration: a sectorial group is
  // edited in degrees, any other by the number of the law.
  if (g->GetLawConfigurationValue() == eLawConfiguration_Sectorial) {
    control->SetControl(GetString(first ? kFirstAngle : kLastAngle), kSectionHelp);
    double resolution = 1;
    if (ICalculatorPtr calculator = GetCalculatorPointer(GetInspectionFile(), group))
      resolution = calculator->GetAngleResolutionValue();
    // The large step is ten times the small one, so a resolution of 0.5 gives steps of 0.5 and 5
    // degrees. Without a calculator the resolution stays at 1.
    double steps[] = {resolution, resolution * 10};
    control->InitControl(-90, 90, 2, steps, 0, 1, u"\u00b0");
  } else {
    control->SetControl(GetString(first ? kFirstVPA : kLastVPA), kSectionHelp);
    double steps[] = {1, 10};
    // The range is the widest allowed and is narrowed afterwards: SetLastContextControl does so
    // every time, SetFirstContextControl only in the TCG mode, as it is read-only otherwise.
    control->InitControl(1, 256, 2, steps, 0, 0, CString());
  }
  control->EnableAutoAccept();
}

bool CVQDUTViewClass2::CalibrationContextAngle(const uint16_t& context, double& degrees) {
  // The angle known to the scans comes first; the setup is asked only if they cannot give one.
  if (sonoviews::CalibrationContextAngle(m_scanGraphics, GetCurrentGroupIndex(), context, degrees)) return true;
  // Without the scans the setup's refracted angle of the beam stands for it.
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  // The result is false for a missing group or a context past its end, and degrees is then left as
  // it was. Callers must not use it in that case.
  if (!g || context >= g->GetContextQtyValue()) return false;
  degrees = Required(Required(g->GetContextValue(context))->GetBeamGroupValue())->GetRefractedAngleValue();
  return true;
}

void CVQDUTViewClass2::SetFirstContextControl(CVQDControl* control) {
  if (!control) return;
  SetSectionContextControl(control, eSectionContext_First);
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  // Only a TCG lets the user move the start of a section; in the other modes it is shown but
  // locked, and its limits do not matter.
  if (m_ultrasoundCalibrationMode != eUltrasoundCalibrationMode_TCG) {
    control->SetReadOnly(true, eReadOnlyReason_None);
    return;
  }
  if (g->GetLawConfigurationValue() == eLawConfiguration_Sectorial) {
    double low = 0, high = 0;
    if (!CalibrationContextAngle(m_ucal.lowestContext, low) || !CalibrationContextAngle(m_ucal.lastContext, high))
      ShowFatalError(kSource, __LINE__, nullptr);
    // The angles may fall as the context rises, so they are sorted: a section running from 40 down
    // to -40 degrees gives a minimum of -40 and a maximum of 40.
    control->SetMinValue(std::min(low, high));
    control->SetMaxValue(std::max(low, high));
  } else {
    // Contexts are stored from 0 and shown from 1, so stored limits of 0 and 63 are shown as 1 and
    // 64. The first context may not pass the present last one.
    control->SetMinValue(static_cast<double>(m_ucal.lowestContext + 1));
    control->SetMaxValue(static_cast<double>(m_ucal.lastContext + 1));
  }
}

void CVQDUTViewClass2::SetLastContextControl(CVQDControl* control) {
  if (!control) return;
  SetSectionContextControl(control, eSectionContext_Last);
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const unsigned long count = g->GetContextQtyValue();
  if (g->GetLawConfigurationValue() == eLawConfiguration_Sectorial) {
    double low = 0, high = 0;
    // The limits run from the first context of the section to the last one of the group. The count
    // is tested because subtracting 1 from an unsigned 0 would wrap to a huge index.
    if (!CalibrationContextAngle(m_ucal.firstContext, low) ||
        !CalibrationContextAngle(static_cast<uint16_t>(count ? count - 1 : 0), high))
      ShowFatalError(kSource, __LINE__, nullptr);
    control->SetMinValue(std::min(low, high));
    control->SetMaxValue(std::max(low, high));
  } else {
    control->SetMinValue(static_cast<double>(m_ucal.firstContext + 1));
    // No 1 is added, because the last index is the count less 1 and is shown one higher, which is
    // the count itself.
    control->SetMaxValue(static_cast<double>(count));
  }
}

void CVQDUTViewClass2::UpdateFirstContextControl(CVQDControl* control) {
  if (!control) return;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  if (g->GetLawConfigurationValue() == eLawConfiguration_Sectorial) {
    double angle = 0;
    // The angle is looked up from the stored index each time, so the control shows the exact angle
    // of a beam and not the number the user typed.
    if (!CalibrationContextAngle(m_ucal.firstContext, angle)) ShowFatalError(kSource, __LINE__, nullptr);
    control->SetValue(angle);
  } else {
    control->SetValue(static_cast<double>(m_ucal.firstContext + 1));
  }
}

void CVQDUTViewClass2::UpdateLastContextControl(CVQDControl* control) {
  if (!control) return;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  if (g->GetLawConfigurationValue() == eLawConfiguration_Sectorial) {
    double angle = 0;
    if (!CalibrationContextAngle(m_ucal.lastContext, angle)) ShowFatalError(kSource, __LINE__, nullptr);
    control->SetValue(angle);
  } else {
    control->SetValue(static_cast<double>(m_ucal.lastContext + 1));
  }
}

void CVQDUTViewClass2::OnFirstContextTextChange(const unsigned char& kind, CVQDControl* control) {
  // The address of the field is passed so that both ends of the section go through the same limits
  // and the same ordering.
  OnSectionContextTextChange(kind, control, &m_ucal.firstContext);
}

void CVQDUTViewClass2::OnLastContextTextChange(const unsigned char& kind, CVQDControl* control) {
  OnSectionContextTextChange(kind, control, &m_ucal.lastContext);
}

void CVQDUTViewClass2::OnSectionContextTextChange(const unsigned char& kind, CVQDControl* control,
                                                   unsigned short* target) {
  // A delay event is ignored, so the section is changed and sent only when the edit has settled.
  if (kind == kEventDelay || !control || !target) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const unsigned long count = std::min<unsigned long>(g->GetContextQtyValue(), kMaxCalibrationContexts);
  // Leaves before the last index is worked out, since count - 1 would wrap for an empty group and
  // the limit below would let any context through.
  if (count == 0) return;
  const double value = control->GetDoubleValue(VQD_SELECTED_ITEM);
  unsigned long context = 0;
  if (g->GetLawConfigurationValue() == eLawConfiguration_Sectorial) {
    uint16_t found = 0;
    // An angle is turned into a context by the scans. If none is found the section is left
    // unchanged, as nothing has been stored yet.
    if (!sonoviews::CalibrationContextFromAngle(m_scanGraphics, group, value, found)) {
      ShowFatalError(kSource, __LINE__, nullptr);
      return;
    }
    context = found;
  } else {
    // The number is rounded and then lowered by 1: 4.6 becomes 5 and is stored as 4. Values below
    // 1 are caught first, because subtracting 1 from a rounded 0 would wrap.
    context = value < 1 ? 0 : static_cast<unsigned long>(std::lround(value)) - 1;
  }
  // The section stays inside the group and in order.
  context = std::min(context, count - 1);
  *target = static_cast<unsigned short>(context);
  // The first context is corrected before the last is compared with it. With a lowest of 10, a
  // first of 5 and a last of 8, the first rises to 10 and then the last to 10; in the other order
  // the last would stay at 8, below the first. A first moved past the last takes the last with it.
  if (m_ucal.firstContext < m_ucal.lowestContext) m_ucal.firstContext = m_ucal.lowestContext;
  if (m_ucal.lastContext < m_ucal.firstContext) m_ucal.lastContext = m_ucal.firstContext;
  // The section is sent only after both ends are corrected, so the module and the scans receive
  // the same valid range.
  SendTrackingInfo2DSP(group);
  SendActiveSectionToScans();
  // The page is refreshed because the stored section may differ from what was typed, and because a
  // change to one end may have moved the other.
  UpdateParam(true);
}
