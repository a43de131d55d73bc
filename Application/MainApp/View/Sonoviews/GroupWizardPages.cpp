// The group wizard's pages of the part's material, the probe, the wedge and the probe's position:
// the controls of the Probe/Part menu and of the probe and wedge selection, refreshed and routed
// to their own handlers by the wizard's step.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// The wizard pages reuse the same numbered parameter slots, so a refresh fills them for its step
// and the event handlers look up the current step to find who owns the slot now. The refreshes
// count controls from zero while the handler names count from one: GetParamControl(2) reports
// through the Param3 handlers. Where a slot also depends on the group being TOFD or phased array,
// the refresh and the handler repeat the same test and must change together. A step without a case
// drops the event.
constexpr WCHAR kSource[] = u"UTViewGroupWizard";
// A list's change event: the selection moves, nothing is applied yet.
constexpr unsigned char kChangeEvent = 0;

}  // namespace

// ---- refreshes ----

void CVQDUTViewClass2::UpdateGroupWizardStep_ValidateMaterial() {
  try {
    // This call shares the try block with the refreshes, so a _com_error here leaves the four
    // controls as they were.
    InitTOFDCalibrationManager();
    UpdateGeometryControl(GetParamControl(2));
    UpdateThicknessControl(GetParamControl(3));
    UpdateDiameterControl(GetParamControl(4));
    UpdateMaterialControl(GetParamControl(5));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateGroupWizardStep_SelectProbe() {
  UpdateControlSelectDisplayTxRxDefine(GetParamControl(2));
  // Slot 3 is not refreshed here while m_displayTxRxDefine is eDisplayDefine; that state belongs
  // to OnGroupWizardDefineClick.
  if (m_displayTxRxDefine != eDisplayDefine) UpdateControlSelectProbe(GetParamControl(3), m_displayTxRxDefine);
  if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) {
    UpdateControlProbeAutoDetection(GetParamControl(4));
  } else {
    // The slot is cleared for other groups, or it could go on showing what a former page put
    // there.
    SetEmptyParam(GetParamControl(4));
  }
}

void CVQDUTViewClass2::UpdateGroupWizardStep_SelectWedge() {
  UpdateControlSelectDisplayTxRxDefine(GetParamControl(2));
  if (m_displayTxRxDefine != eDisplayDefine) UpdateControlSelectWedge(GetParamControl(3), m_displayTxRxDefine);
}

void CVQDUTViewClass2::UpdateGroupWizardStep_SetPosition() {
  try {
    InitTOFDCalibrationManager();
    UpdateControlScanOffset(GetParamControl(2));
    // The kind of group decides what slots 3 and 4 hold: scan type and PCS for TOFD, index offset
    // and skew otherwise. The Param4 and Param5 handlers ask IsCurrentGroupTOFD again to send the
    // events to the matching owner.
    if (IsCurrentGroupTOFD()) {
      UpdateTOFDControlScanType(GetParamControl(3));
      UpdateControlPCS(GetParamControl(4));
    } else {
      UpdateControlIndexOffset(GetParamControl(3));
      UpdateControlSkew(GetParamControl(4));
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// ---- the controls' events by step ----

void CVQDUTViewClass2::OnGroupWizardParam3SelectionChange(const unsigned char& kind, CVQDControl* control) {
  switch (GetCurrentGroupWizardStepID()) {
    case eGroupWizardStep_SelectOperation: return OnGroupWizardOperationSelectionChange(kind, control);
    case eGroupWizardStep_SelectSourceGroup:
    case eGroupWizardStep_SelectGroup: return OnGroupWizardSourceSelectionChange(kind, control);
    case eGroupWizardStep_ValidateMaterial: return OnGeometrySelectionChange(kind, control);
    case eGroupWizardStep_SelectConnection: return OnTxRxModeSelectionChange(kind, control);
    default: return;
  }
}

void CVQDUTViewClass2::OnGroupWizardParam4SelectionChange(const unsigned char& kind, CVQDControl* control) {
  switch (GetCurrentGroupWizardStepID()) {
    case eGroupWizardStep_SelectConnection: return OnPulserSelectionChange(kind, control);
    case eGroupWizardStep_SetPosition:
      // Browsing the list changes nothing; the scan type chosen moves the probe.
      if (IsCurrentGroupTOFD() && kind != kChangeEvent) OnTOFDScanTypeSelectionChange(control);
      return;
    default: return;
  }
}

void CVQDUTViewClass2::OnGroupWizardParam5SelectionChange(const unsigned char& kind, CVQDControl* control) {
  switch (GetCurrentGroupWizardStepID()) {
    case eGroupWizardStep_SelectConnection: return OnReceiverSelectionChange(kind, control);
    case eGroupWizardStep_SetPosition:
      // The skew can arrive here or through OnGroupWizardParam5TextChange; both end in
      // OnSkewAngleChange, which takes the control first and the kind second.
      if (!IsCurrentGroupTOFD()) OnSkewAngleChange(control, kind);
      return;
    default: return;
  }
}

void CVQDUTViewClass2::OnGroupWizardParam6SelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (GetCurrentGroupWizardStepID() == eGroupWizardStep_ValidateMaterial) OnMaterialSelectionChange(kind, control);
}

void CVQDUTViewClass2::OnGroupWizardParam3TextChange(const unsigned char& kind, CVQDControl* control) {
  if (GetCurrentGroupWizardStepID() == eGroupWizardStep_SetPosition) OnScanOffsetChange(control, kind);
}

void CVQDUTViewClass2::OnGroupWizardParam4TextChange(const unsigned char& kind, CVQDControl* control) {
  switch (GetCurrentGroupWizardStepID()) {
    case eGroupWizardStep_ValidateMaterial: return OnThicknessTextChange(kind, control);
    case eGroupWizardStep_SetPosition:
      // For a TOFD group this slot holds the scan type list, served by
      // OnGroupWizardParam4SelectionChange, so text events are dropped.
      if (!IsCurrentGroupTOFD()) OnIndexOffsetChange(control, kind);
      return;
    default: return;
  }
}

void CVQDUTViewClass2::OnGroupWizardParam5TextChange(const unsigned char& kind, CVQDControl* control) {
  switch (GetCurrentGroupWizardStepID()) {
    case eGroupWizardStep_ValidateMaterial: return OnDiameterTextChange(kind, control);
    case eGroupWizardStep_SetPosition:
      // The skew is typed into its value control as in the Probe/Part menu.
      if (IsCurrentGroupTOFD()) return OnPCSTextChange(kind, control);
      return OnSkewAngleChange(control, kind);
    default: return;
  }
}

void CVQDUTViewClass2::OnGroupWizardToggleChange() {
  // No control is passed in, so the current parameter tells which toggle moved; its number counts
  // from zero, as in GetParamControl.
  const int32_t param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  if (!control) return;
  switch (GetCurrentGroupWizardStepID()) {
    case eGroupWizardStep_SelectProbe:
      if (param == 3) return OnSelectProbeToggleChange(m_displayTxRxDefine);
      // Slot 4 is blank on groups that are not phased array, so the test made by the refresh is
      // repeated before the toggle is read.
      if (param == 4 && IsAPhasedArrayGroup(GetCurrentGroupIndex())) OnProbeAutoDetection(control->GetToggleValue());
      return;
    case eGroupWizardStep_SelectWedge:
      if (param == 3) OnSelectWedgeToggleChange(m_displayTxRxDefine);
      return;
    default: return;
  }
}

void CVQDUTViewClass2::OnGroupWizardDefineClick() {
  if (m_displayTxRxDefine != eDisplayDefine) return;
  const unsigned char group = GetCurrentGroupIndex();
  const EGroupWizardStep step = GetCurrentGroupWizardStepID();
  // A definition that is read-only for this group makes the click do nothing.
  if (step == eGroupWizardStep_SelectProbe && !IsDefineProbeReadOnly(group)) OnDefineProbe();
  if (step == eGroupWizardStep_SelectWedge && !IsDefineWedgeReadOnly(group)) OnDefineWedge();
}
