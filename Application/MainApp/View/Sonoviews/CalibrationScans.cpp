/*
 * Carries the calibration wizard's requests to the plot components and brings gate, angle and
 * sound-limit answers back. Every function fetches what it needs from the CScanGraphics it is
 * given, either the container, the A-scan component or the phased-array component, and keeps
 * nothing between calls. Requests about calibration scans and S-scans take one more hop, through
 * an access pointer that the phased-array component hands out and that may be null. Where a
 * component's result is passed on, PlotcoreFailed turns it into the bool that the caller sees.
 */
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"

#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

namespace {

using Gate = CCScanDataProcessorUltrasound::eGate;

// Null both when there is no phased-array component and when that component hands out no access,
// so callers need a single test.
CICalibrationScanAccess* CalibrationScans(const CScanGraphics& graphics) {
  CPABaseComponent* pa = graphics.PAComponent();
  return pa ? pa->GetICalibrationScanAccessPointer() : nullptr;
}

CISScanAccess* SScans(const CScanGraphics& graphics) {
  CPABaseComponent* pa = graphics.PAComponent();
  return pa ? pa->GetISScanAccessPointer() : nullptr;
}

}  // namespace

bool CalibrationShowGate(CScanGraphics& graphics, uint8_t group, int gate, bool shown) {
  CGViewScansUT* container = graphics.Container();
  // The gate number is cast straight to the plot library's enum, so the numbers callers use have
  // to stay equal to its values.
  return !container || !PlotcoreFailed(container->ShowGate(group, static_cast<Gate>(gate), shown));
}

bool CalibrationIsGateVisible(const CScanGraphics& graphics, uint8_t group, int gate, bool& shown) {
  CGViewScansUT* container = graphics.Container();
  // On a missing container the call is cut short and shown keeps what the caller had in it, so the
  // returned bool must be tested before shown is used.
  return container && !PlotcoreFailed(container->IsGateVisible(group, static_cast<Gate>(gate), &shown));
}

bool CalibrationShowGDI(CScanGraphics& graphics, bool shown) {
  CGViewScansUT* container = graphics.Container();
  return !container || !PlotcoreFailed(container->ShowGDI(shown));
}

bool CalibrationContextAngle(const CScanGraphics& graphics, uint8_t group, uint16_t context, double& degrees) {
  CGViewScansUT* container = graphics.Container();
  // Without a container degrees is left as the caller passed it.
  return container && !PlotcoreFailed(container->GetContextAngle(group, context, degrees));
}

bool CalibrationContextFromAngle(const CScanGraphics& graphics, uint8_t group, double degrees, uint16_t& context) {
  CGViewScansUT* container = graphics.Container();
  return container && !PlotcoreFailed(container->GetContextFromAngle(degrees, group, true, context));
}

bool HasCalibrationScans(const CScanGraphics& graphics) {
  CICalibrationScanAccess* scans = CalibrationScans(graphics);
  return scans && scans->GetCalibrationScanQuantity() > 0;
}

bool HasSScans(const CScanGraphics& graphics) {
  CISScanAccess* scans = SScans(graphics);
  return scans && scans->GetSScanQuantity() > 0;
}

// The two receivers are served independently, so a view with just one of them still gets its
// section. The calibration scans take the limits without a group, while the S-scans need it.
void SendCalibrationSection(CScanGraphics& graphics, uint8_t group, uint16_t first, uint16_t last) {
  if (CICalibrationScanAccess* scans = CalibrationScans(graphics)) scans->SetActiveSectionLimit(first, last);
  if (CISScanAccess* scans = SScans(graphics)) scans->SetSectorCursorLimits(group, first, last);
}

void ShowSScanSectorCursor(CScanGraphics& graphics, bool shown) {
  if (CISScanAccess* scans = SScans(graphics)) scans->ShowSectorCursor(shown);
}

void UpdateSScanSectorCursor(CScanGraphics& graphics) {
  if (CISScanAccess* scans = SScans(graphics)) scans->UpdateSectorCursor();
}

void SendCalibrationGateAMeasurementMode(CScanGraphics& graphics, int mode) {
  // Only mode 1 selects the edge; any other number falls to the peak.
  if (CICalibrationScanAccess* scans = CalibrationScans(graphics))
    scans->SetGateAMeasurementMode(mode == 1 ? CCScanDataProcessorUltrasound::eEdge : CCScanDataProcessorUltrasound::ePeak);
}

void SendCalibrationEchoType(CScanGraphics& graphics, int type) {
  CICalibrationScanAccess* scans = CalibrationScans(graphics);
  if (!scans) return;
  // The type goes to each calibration scan in turn. Type 0 gives the radius echo and every other
  // number the projected one.
  for (uint32_t i = 0; i < scans->GetCalibrationScanQuantity(); ++i)
    scans->SetEchoType(i, type == 0 ? eGDIRadiusEcho : eGDIProjectedEcho);
}

bool SetAScanEchoReference(CScanGraphics& graphics, uint8_t group, int indicator, double position) {
  CUTBaseComponent* ascan = graphics.AScanComponent();
  // A view without an A-scan counts as success, so a wizard step does not fail over a reference
  // that has nowhere to be drawn.
  if (!ascan) return true;
  const auto index = static_cast<CGAScan::EToleranceIndicatorIndex>(indicator);
  return !PlotcoreFailed(ascan->SetCalibrationAmplitudePeakPositionReference(group, index, position));
}

bool SetCalibrationScanEchoReference(CScanGraphics& graphics, double position, double tolerance) {
  CPABaseComponent* pa = graphics.PAComponent();
  return !pa || !PlotcoreFailed(pa->SetCalibrationAmplitudePeakPositionReference(position, tolerance));
}

void HideAScanReferences(CScanGraphics& graphics, uint8_t group) {
  CUTBaseComponent* ascan = graphics.AScanComponent();
  if (!ascan) return;
  // Goes through indicators 0, 1 and 2 whether or not they were shown before, and ignores the
  // results.
  for (int i = 0; i < 3; ++i) ascan->ShowReferenceAndTolerance(group, static_cast<CGAScan::EToleranceIndicatorIndex>(i), false);
}

bool CalibrationScanSoundLimits(const CScanGraphics& graphics, double& low, double& high) {
  CICalibrationScanAccess* scans = CalibrationScans(graphics);
  if (!scans) return false;
  for (uint32_t i = 0; i < scans->GetCalibrationScanQuantity(); ++i) {
    CGCalibScan::eMode mode = CGCalibScan::eNotChosen;
    // A scan whose mode cannot be read is passed over like one in another mode, so the search goes
    // on to the next scan.
    if (PlotcoreFailed(scans->GetMode(i, mode)) || mode != CGCalibScan::eWedgeDelay) continue;
    // The first wedge-delay scan decides the answer. With scans 0 and 1 in other modes and 2 and 3
    // in wedge-delay mode, scan 2 is asked, and if it fails the result is false without trying
    // scan 3.
    return !PlotcoreFailed(scans->GetUltrasoundSoundLimit(i, &low, &high));
  }
  return false;
}

bool CalibrationGateLimits(const CScanGraphics& graphics, uint8_t group, int gate, double& start, double& width,
                           double& offset) {
  CGViewScansUT* container = graphics.Container();
  return container && !PlotcoreFailed(container->GetGateLimits(group, static_cast<Gate>(gate), &start, &width, &offset));
}

bool UpdateCalibrationSignals(CScanGraphics& graphics, uint32_t scanPosition, uint32_t indexPosition) {
  CPABaseComponent* pa = graphics.PAComponent();
  return !pa || !PlotcoreFailed(pa->UpdateCalibrationSignals(scanPosition, indexPosition));
}

bool EnableTOFDRuler(CScanGraphics& graphics, uint8_t group, bool enable) {
  CGViewScansUT* container = graphics.Container();
  return !container || !PlotcoreFailed(container->EnableTOFDRuler(group, enable));
}

void ClearCalibrationScans(CScanGraphics& graphics) {
  CICalibrationScanAccess* scans = CalibrationScans(graphics);
  // The null test sits in the loop condition, so without access the body does not run at all.
  for (uint32_t i = 0; scans && i < scans->GetCalibrationScanQuantity(); ++i) scans->Clear(i);
}

bool SetCalibrationScanTitle(CScanGraphics& graphics, int32_t kind) {
  CPABaseComponent* pa = graphics.PAComponent();
  return !pa || !PlotcoreFailed(pa->SetCalibrationAmplitudePeakScanTitle(kind));
}

}  // namespace sonoviews
