// The view's road to the acquisition module for the settings menus: the settings-to-driver link,
// the pace held around its calls, and the few refreshes of the view core those menus ask for.
#include <algorithm>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

void CVQDUTViewClass::DisablePace(const bool& stopDsp) {
  CAcquisition* acquisition = GetAcquisition();
  if (!acquisition || !acquisition->IsRunning() || acquisition->IsPaused() || acquisition->IsInAnalysisMode()) return;
  acquisition->DisablePace(stopDsp);
  ++m_paceStops;
}

void CVQDUTViewClass::EnablePace(const bool& startDsp, const bool& quickStart) {
  if (m_paceStops <= 0) return;
  --m_paceStops;
  if (CAcquisition* acquisition = GetAcquisition()) acquisition->EnablePace(startDsp, quickStart);
}

// The readings, the scan graphics and the TOFD tools are the view core's: until it draws them
// there is nothing of theirs to refresh here.
void CVQDUTViewClass::UpdateReadingGain(const unsigned char&) { InvalidateReadings(); }
void CVQDUTViewClass::UpdateGDIGainFromHXTIFF(const unsigned char&) {}
void CVQDUTViewClass::UpdateGDIUSoundAxisFromHXTIFF(const unsigned char&, const bool&) { ChangeUltrasoundConverter(); }
void CVQDUTViewClass::ComputeTOFDAxis(const unsigned char&) {}
void CVQDUTViewClass::SetPolarCursorUpdateFlagOfAllSScan(const bool&) {}
void CVQDUTViewClass::UpdateReferenceIndicator() {}
void CVQDUTViewClass::UpdateGDITOFDHyperbolicCursors(const unsigned char&, const bool&) {}
void CVQDUTViewClass::UpdateGDISScanCursorFromDSP(const unsigned char&) {}
void CVQDUTViewClass::InitTOFDCalibrationManager() {}
void CVQDUTViewClass::UpdateDataGroupName(const unsigned char&) {}

void CVQDUTViewClass::SetAllParamReadOnly() {
  for (int i = 0; i < kParams; ++i)
    if (CVQDControl* control = GetParamControl(i)) control->SetReadOnly(true, eReadOnlyReason_None);
}

// Nothing of an indication table is kept yet that a change could lose.
bool CVQDUTViewClass::AskBeforeLostIndicationTable() { return true; }

long CVQDUTViewClass::GetGateAmplitude(const unsigned char& group, const uint16_t& context, const int& gate,
                                        int* state) {
  if (state) *state = CCScanDataProcessorUltrasound::eNoData;
  CAcquisition* acquisition = GetAcquisition();
  if (!m_cscans || !acquisition || acquisition->GetAcquisitionQuantity() == 0) return 0;
  const POINT newest = acquisition->GetPatchLastPointInBuffer();
  if (newest.x < 0 || newest.y < 0) return 0;
  HDATA handle{};
  m_cscans->SetCurrentPosition(static_cast<DWORD>(newest.x), static_cast<DWORD>(newest.y), group, context, handle);
  CCScanDataProcessorUltrasound::ECScanDataState found = CCScanDataProcessorUltrasound::eNoData;
  LONG amplitude = 0;
  m_cscans->GetAmplitude(handle, static_cast<CCScanDataProcessorUltrasound::eGate>(gate), found, amplitude);
  m_cscans->CloseHDATA(handle);
  if (state) *state = found;
  return amplitude;
}

// The envelopes are drawn by the scan graphics; none is kept yet.
double CVQDUTViewClass::GetGateEnvelopeAmplitudePeakInPercent(const int&) { return 0; }

unsigned long CVQDUTViewClass::GetMaximumAScanPointQuantitySupportedByDSP() {
  DWORD points = 0, second = 0, third = 0;
  if (!DspUtRequestAcqCaps(&points, &second, &third)) {
    ShowFatalError(u"UTViewUT", __LINE__, nullptr);
    return 0;
  }
  return points;
}
