/*
 * Passes display settings and queries on to the ultrasound scan container behind a general
 * container pointer. Each function first casts the pointer; if that yields nothing, setters report
 * success and the status queries report -1, so a caller can tell an unanswered query from an
 * answer. The C-scan ratio functions do more than forward: they walk every pair and both of its
 * sources and merge the answers into one result. No state is kept between calls.
 */
#include "Application/MainApp/View/Sonoviews/DisplayScans.h"

#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

namespace {

// The cast gives null both for a null pointer and for a container of another kind, so one test in
// each caller covers both.
CGViewScansUT* Ultrasound(CGViewScans* scans) { return dynamic_cast<CGViewScansUT*>(scans); }

// Any number other than 0 or 1 selects gate B, negative ones included.
CCScanDataProcessorUltrasound::eGate GateOf(int gate) {
  switch (gate) {
    case 0: return CCScanDataProcessorUltrasound::eGateI;
    case 1: return CCScanDataProcessorUltrasound::eGateA;
    default: return CCScanDataProcessorUltrasound::eGateB;
  }
}

}  // namespace

int32_t SetScanCScanDepthMode(CGViewScans* scans, uint8_t group, int32_t mode) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->SetCScanDepthMode(group, mode) : 0;
}

int32_t SetScanCScanDepthMinMax(CGViewScans* scans, uint8_t group, double start, double range) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->SetCScanDepthMinMax(group, start, range) : 0;
}

int32_t SetScanCurveColor(CGViewScans* scans, int32_t curve, uint8_t group, uint32_t color) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->SetCurveColor(curve, group, color) : 0;
}

// Takes the ratio before the group, whereas GetScanBScanCompRatio takes the group first.
int32_t SetScanBScanCompRatio(CGViewScans* scans, double ratio, uint8_t group, bool force) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->SetBScanCompRatio(ratio, group, force) : 0;
}

int32_t GetScanBScanCompRatio(CGViewScans* scans, uint8_t group, double& ratio) {
  CGViewScansUT* ut = Ultrasound(scans);
  // Without an ultrasound container the ratio is left as the caller set it.
  return ut ? ut->GetBScanCompRatio(group, ratio) : -1;
}

void SendScanAScanDefinition(CGViewScans* scans, uint8_t group) {
  if (CGViewScansUT* ut = Ultrasound(scans)) ut->SendDSPAScanDefinition(group, false);
}

int32_t ShowScanGate(CGViewScans* scans, uint8_t group, int gate, bool shown) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->ShowGate(group, GateOf(gate), shown) : 0;
}

int32_t IsScanGateVisible(CGViewScans* scans, uint8_t group, int gate, bool& shown) {
  CGViewScansUT* ut = Ultrasound(scans);
  if (!ut) return -1;
  return ut->IsGateVisible(group, GateOf(gate), &shown);
}

int32_t SetScanSoundPath(CGViewScans* scans, uint8_t group, int32_t path) {
  CGViewScansUT* ut = Ultrasound(scans);
  // The path number is cast unchecked, so the caller's numbering has to agree with eSoundPath.
  return ut ? ut->SetUSoundPath(group, static_cast<eSoundPath>(path)) : 0;
}

int32_t UpdateScanLayoutWithoutValidating(CGViewScans* scans) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->UpdateLayoutWithoutValidating() : 0;
}

// Counts the C-scans shown for any group, but gathers ratio support and activation for the asked
// group alone. With groups 0 and 1 on screen and group 1 asked about, shown is 2 and the two ratio
// flags describe the second C-scan.
CScanRatioState GetScanCScanRatioState(CGViewScans* scans, uint8_t group) {
  CScanRatioState state;
  CGViewScansUT* ut = Ultrasound(scans);
  if (!ut) return state;
  for (uint8_t pair = 0; pair < ut->GetCScanPairQuantity(); ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      if (!ut->IsCScanOn(pair, source)) continue;
      ++state.shown;
      uint8_t shownGroup = 0;
      if (ut->GetCScanGroupIndex(pair, source, shownGroup) < 0) {
        // A failed query marks the whole result but does not end the walk, so the other C-scans
        // still count.
        state.failed = true;
        continue;
      }
      if (shownGroup != group) continue;
      state.currentGroupShown = true;
      bool supported = false, activated = false;
      if (ut->IsCScanZoomRatioSupported(pair, source, supported) < 0 ||
          ut->IsCScanZoomRatioActivated(pair, source, activated) < 0) {
        state.failed = true;
        continue;
      }
      // One C-scan without support clears allSupported for good. It starts true, so it stays true
      // when the group has no C-scan on screen; read it together with currentGroupShown.
      state.allSupported = state.allSupported && supported;
      state.anyActivated = state.anyActivated || activated;
    }
  }
  return state;
}

bool SetScanCScanRatioState(CGViewScans* scans, bool on) {
  CGViewScansUT* ut = Ultrasound(scans);
  if (!ut) return true;
  bool done = true;
  for (uint8_t pair = 0; pair < ut->GetCScanPairQuantity(); ++pair) {
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      // Sets hidden C-scans too, as IsCScanOn is not asked, and goes on after a refusal so that
      // the remaining ones still get the setting.
      if (ut->SetCScanZoomRatioState(pair, source, on) < 0) done = false;
    }
  }
  return done;
}

// Copies the figures whatever the status, so a caller must check both the status and valid before
// using them, as SaveFFTInformation does.
int32_t GetScanFFTFigures(CGViewScans* scans, FFTFigures& figures) {
  CGViewScansUT* ut = Ultrasound(scans);
  if (!ut) return -1;
  stFFTInformation info;
  const int32_t status = ut->GetFFTInformation(info);
  figures.peak = info.peakFrequency;
  figures.lower6 = info.lowerFrequency6dB;
  figures.higher6 = info.higherFrequency6dB;
  figures.centre6 = info.centerFrequency6dB;
  figures.bandwidthHz6 = info.bandwidthHz6dB;
  figures.bandwidthPercent6 = info.bandwidthPercent6dB;
  figures.lower20 = info.lowerFrequency20dB;
  figures.higher20 = info.higherFrequency20dB;
  figures.centre20 = info.centerFrequency20dB;
  figures.bandwidthHz20 = info.bandwidthHz20dB;
  figures.bandwidthPercent20 = info.bandwidthPercent20dB;
  figures.valid = info.resultsValid != 0;
  return status;
}

}  // namespace sonoviews
