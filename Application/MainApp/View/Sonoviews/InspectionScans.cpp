#include "Application/MainApp/View/Sonoviews/InspectionScans.h"

#include "Application/Plotcore/Sonoplot/GViewScansUT.h"

namespace sonoviews {

namespace {
CGViewScansUT* Ultrasound(CGViewScans* scans) { return dynamic_cast<CGViewScansUT*>(scans); }
}  // namespace

uint8_t CScanPairQuantity(CGViewScans* scans) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->GetCScanPairQuantity() : 0;
}

bool SetScanCompressionValidation(CGViewScans* scans, bool compressed) {
  CGViewScansUT* ut = Ultrasound(scans);
  return !ut || ut->SetCompressionValidation(static_cast<uint32_t>(compressed ? 1 : 0)) >= 0;
}

bool SendScanBScanDefinition(CGViewScans* scans, uint8_t group) {
  CGViewScansUT* ut = Ultrasound(scans);
  return !ut || ut->SendDSPBScanDefinition(group, false, true) >= 0;
}

bool ClearScanStripChart(CGViewScans* scans) {
  CGViewScansUT* ut = Ultrasound(scans);
  return !ut || ut->ClearStripChart() >= 0;
}

bool IsScanBScanOn(CGViewScans* scans, int32_t type) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut && ut->IsBScanOn(type);
}

bool SetScanGateEditionMode(CGViewScans* scans, int32_t mode) {
  CGViewScansUT* ut = Ultrasound(scans);
  return !ut || ut->SetGateEditionMode(mode) >= 0;
}

int32_t GetScanGateEditionMode(CGViewScans* scans) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut ? ut->GetGateEditionMode() : -1;
}

bool IsScanStripChartOn(CGViewScans* scans) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut && ut->IsStripChartOn();
}

bool GetScanVolumetricDataCursorPosition(CGViewScans* scans, double& position) {
  CGViewScansUT* ut = Ultrasound(scans);
  return ut && ut->GetVolumetricScanDataCursorPosition(position) >= 0;
}

bool SetScanCScanEchoQty(CGViewScans* scans, uint16_t quantity) {
  CGViewScansUT* ut = Ultrasound(scans);
  return !ut || ut->SetCScanEchoQty(quantity) >= 0;
}

bool SetScanStripChartThickness(CGViewScans* scans, double minimum, double maximum) {
  CGViewScansUT* ut = Ultrasound(scans);
  return !ut || !ut->IsStripChartOn() || ut->SetStripChartMinMaxThickness(minimum, maximum, 1) >= 0;
}

}  // namespace sonoviews
