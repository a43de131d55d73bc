// The steps of the sensitivity, TCG and TOFD calibrations as the wizard reaches them, until
// those calibrations are built: their pages stay empty and their actions change nothing. The
// calibration that builds one replaces its definition here by its own.
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;

// The Calibrate, Accept and Restart buttons of a phased-array wedge-delay or sensitivity section.
void CVQDUTViewClass2::OnCalibrateAndAccept_CalibrateClick() {
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity) {
    CalibrateSensitivity();
    return;
  }
  const double* positions = nullptr;
  const bool valid = GetSensitivityAndPositionEnvelopeArray(nullptr, &positions) && positions;
  if (valid) CalibrateWedgeDelay(eEchoID_1, positions, valid);
}
void CVQDUTViewClass2::OnCalibrateAndAccept_AcceptClick() {
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_WedgeDelay) OnWedgeDelayCalibrationCompleted();
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity) OnSensitivityCalibrationCompleted();
  LeaveUltrasoundCalibration();
}
void CVQDUTViewClass2::OnCalibrateAndAccept_RestartClick() {
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_WedgeDelay) ResetWedgeDelayCalibration();
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity) ResetSensitivityCalibration();
  RestartUltrasoundCalibration();
}
void CVQDUTViewClass2::OnTCGCalibrationResetAllClick() { ReportNotBuilt(u"The TCG calibration"); }
void CVQDUTViewClass2::OnTCGNextPointClick() { ReportNotBuilt(u"The TCG calibration"); }
void CVQDUTViewClass2::OnTCGCancelPointClick() { ReportNotBuilt(u"The TCG calibration"); }
// The calibration gain is the general gain until the sensitivity and TCG calibrations own it.
void CVQDUTViewClass2::SetCalibrationGainControl(CVQDControl* control) { SetGainControl(control); }
void CVQDUTViewClass2::UpdateCalibrationGainControl(CVQDControl* control) { UpdateGainControl(control); }
bool CVQDUTViewClass2::LeaveUltrasoundStep_TOFDSetCursors() {
  ReportNotBuilt(u"The TOFD calibration");
  return false;
}
void CVQDUTViewClass2::OnTOFDLateralSynchroResetAllClick() {}
void CVQDUTViewClass2::OnTOFDLateralSynchroAcceptClick() {
  Required(Group(GetCurrentGroupIndex()))->SetIsAScansResynchronized(1);
  LeaveUltrasoundCalibration();
}
void CVQDUTViewClass2::SetTOFDStepControl(const EUltrasoundWizardStep&, const int&, CVQDControl* control) {
  SetEmptyParam(control);
}
void CVQDUTViewClass2::UpdateTOFDStepControl(const EUltrasoundWizardStep&, const int&, CVQDControl*) {}
void CVQDUTViewClass2::OnTOFDStepTextChange(const EUltrasoundWizardStep&, const int&, const unsigned char&, CVQDControl*) {}
void CVQDUTViewClass2::OnTOFDStepSelectionChange(const EUltrasoundWizardStep&, const int&, const unsigned char&,
                                                 CVQDControl*) {}

