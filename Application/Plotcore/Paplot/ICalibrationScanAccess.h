// How the views reach the phased-array component's calibration scans by position. It lists the
// scans in the component's order and owns none of them.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/Paplot/GCalibScan.h"
#include "Application/Plotcore/Paplot/ScanAccessList.h"
#include "Platform/Kernel/CString.h"

class CICalibrationScanAccess {
 public:
  CICalibrationScanAccess();
  virtual ~CICalibrationScanAccess();

  // A scan whose window id is listed already is not added twice; null is refused.
  bool AddCalibrationScan(CGCalibScan* scan);
  // Removes the first scan with the same window id; true whether or not one was listed.
  bool RemoveCalibrationScan(CGCalibScan* scan);
  uint32_t GetCalibrationScanQuantity() const { return m_scans.Quantity(); }

  PLOTCORE_STATUS GetName(uint32_t index, CString& name) const;
  PLOTCORE_STATUS IsActive(uint32_t index, bool& active) const;
  PLOTCORE_STATUS GetMode(uint32_t index, CGCalibScan::eMode& mode) const;
  PLOTCORE_STATUS Clear(uint32_t index) const;
  // The scan's own envelope array.
  PLOTCORE_STATUS GetEnvelopeArray(uint32_t index, const double** envelope) const;
  PLOTCORE_STATUS SetEchoType(uint32_t index, EGDICalibrationEchoType type) const;
  // Start and end of the scan's Y axis in its current group.
  PLOTCORE_STATUS GetUltrasoundSoundLimit(uint32_t index, double* start, double* end) const;

  // On every calibration scan.
  void SetActiveSectionLimit(uint16_t first, uint16_t last) const;
  void SetGateAMeasurementMode(CCScanDataProcessorUltrasound::eMeasurementIndex mode) const;

 private:
  TScanAccessList<CGCalibScan> m_scans;
};
