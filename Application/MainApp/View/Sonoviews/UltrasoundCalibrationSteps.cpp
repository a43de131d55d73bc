// The buttons the sensitivity, wedge-delay and lateral synchronisation pages share with the
// wizard.
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;

// The Calibrate, Accept and Restart buttons of a phased-array wedge-delay or sensitivity section.
void CVQDUTViewClass2::OnCalibrateAndAccept_CalibrateClick() {
  // Sensitivity calibrates by itself; any other mode falls through to the wedge-delay path below.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity) {
    CalibrateSensitivity();
    return;
  }
  const double* positions = nullptr;
  // Only the positions are asked for, so the first argument is null. Without a position array the
  // click does nothing and the page stays as it is.
  const bool valid = GetSensitivityAndPositionEnvelopeArray(nullptr, &positions) && positions;
  if (valid) CalibrateWedgeDelay(eEchoID_1, positions, valid);
}
void CVQDUTViewClass2::OnCalibrateAndAccept_AcceptClick() {
  // The flag is set before leaving, because leaving ends with a parameter refresh.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_WedgeDelay) OnWedgeDelayCalibrationCompleted();
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity) OnSensitivityCalibrationCompleted();
  LeaveUltrasoundCalibration();
}
void CVQDUTViewClass2::OnCalibrateAndAccept_RestartClick() {
  // The reset comes first, because the restart enters step 1 again and that page shows its values
  // at once.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_WedgeDelay) ResetWedgeDelayCalibration();
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity) ResetSensitivityCalibration();
  RestartUltrasoundCalibration();
}
void CVQDUTViewClass2::OnTOFDLateralSynchroAcceptClick() {
  Required(Group(GetCurrentGroupIndex()))->SetIsAScansResynchronized(1);
  LeaveUltrasoundCalibration();
}

