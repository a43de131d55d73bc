// What the Display menu's pages and the probe characterisation tell the ultrasound scan
// container, made where the setup document's header is not seen: both name the sound paths.
// Statuses are the container's (negative a failure); without an ultrasound container there is
// nothing to tell and the setters answer 0.
#pragma once

#include <cstdint>

class CGViewScans;

namespace sonoviews {

int32_t SetScanCScanDepthMode(CGViewScans* scans, uint8_t group, int32_t mode);
int32_t SetScanCScanDepthMinMax(CGViewScans* scans, uint8_t group, double start, double range);
// Curve 0 the A-scan's signal, 5 the FFT's.
int32_t SetScanCurveColor(CGViewScans* scans, int32_t curve, uint8_t group, uint32_t color);
int32_t SetScanBScanCompRatio(CGViewScans* scans, double ratio, uint8_t group, bool force);
int32_t GetScanBScanCompRatio(CGViewScans* scans, uint8_t group, double& ratio);
void SendScanAScanDefinition(CGViewScans* scans, uint8_t group);
// Gate 0 I, 1 A, 2 B.
int32_t ShowScanGate(CGViewScans* scans, uint8_t group, int gate, bool shown);
int32_t IsScanGateVisible(CGViewScans* scans, uint8_t group, int gate, bool& shown);
// The setup's path: 0 half, 1 time, 2 true depth, 3 full.
int32_t SetScanSoundPath(CGViewScans* scans, uint8_t group, int32_t path);
int32_t UpdateScanLayoutWithoutValidating(CGViewScans* scans);

// What the C-scans shown say of their 1:1 ratio, over every pair and both sources.
struct CScanRatioState {
  int shown = 0;                // C-scans on screen
  bool currentGroupShown = false;  // one of them shows the group asked about
  bool allSupported = true;     // every one of the group's supports the ratio
  bool anyActivated = false;    // one of the group's has it on
  bool failed = false;          // a query failed
};
CScanRatioState GetScanCScanRatioState(CGViewScans* scans, uint8_t group);
// Every C-scan's ratio on or off; false when one refused.
bool SetScanCScanRatioState(CGViewScans* scans, bool on);

// The FFT scan's figures: frequencies in MHz, bandwidths in Hz and percent, and whether they
// were computed.
struct FFTFigures {
  double peak = 0;
  double lower6 = 0, higher6 = 0, centre6 = 0, bandwidthHz6 = 0, bandwidthPercent6 = 0;
  double lower20 = 0, higher20 = 0, centre20 = 0, bandwidthHz20 = 0, bandwidthPercent20 = 0;
  bool valid = false;
};
int32_t GetScanFFTFigures(CGViewScans* scans, FFTFigures& figures);

}  // namespace sonoviews
