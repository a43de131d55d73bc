// What the inspection menus tell the ultrasound scan container, made where the setup document's
// header is not seen: both name the sound paths. Each answers false when the container refused
// the step; without an ultrasound container there is nothing to tell and each answers true.
#pragma once

#include <cstdint>

class CGViewScans;

namespace sonoviews {

// The C-scan pairs whose look-up tables the graphics memory holds (0 without a container).
uint8_t CScanPairQuantity(CGViewScans* scans);
bool SetScanCompressionValidation(CGViewScans* scans, bool compressed);
bool SendScanBScanDefinition(CGViewScans* scans, uint8_t group);
bool ClearScanStripChart(CGViewScans* scans);
bool IsScanBScanOn(CGViewScans* scans, int32_t type);
// 1 gates edited by context, 0 by group.
bool SetScanGateEditionMode(CGViewScans* scans, int32_t mode);
// The edition mode the container keeps; -1 without one.
int32_t GetScanGateEditionMode(CGViewScans* scans);
bool IsScanStripChartOn(CGViewScans* scans);
// The position of the volumetric scan's data cursor; false when the container has none to give.
bool GetScanVolumetricDataCursorPosition(CGViewScans* scans, double& position);
// The echo the C-scans show, counted from 1.
bool SetScanCScanEchoQty(CGViewScans* scans, uint16_t quantity);
// The thickness range the strip chart draws (document unit); nothing to tell without a chart.
bool SetScanStripChartThickness(CGViewScans* scans, double minimum, double maximum);

}  // namespace sonoviews
