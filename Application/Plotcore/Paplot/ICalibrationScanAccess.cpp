/*
 * Answers questions about one calibration scan by passing a lambda to the shared scan list, and
 * sends some settings to every listed scan. The by-index calls return a status and write their
 * results inside the lambda, so an output keeps its old value when the lambda does not run. The
 * two setters without an index walk the list directly and report nothing to the caller.
 */
#include "Application/Plotcore/Paplot/ICalibrationScanAccess.h"

#include "Application/Plotcore/AxisContainer.h"

CICalibrationScanAccess::CICalibrationScanAccess() : m_scans(PLOTCORE_SOURCE(u"Paplot/ICalibrationScanAccess")) {}
CICalibrationScanAccess::~CICalibrationScanAccess() = default;

bool CICalibrationScanAccess::AddCalibrationScan(CGCalibScan* scan) { return m_scans.Add(scan); }

bool CICalibrationScanAccess::RemoveCalibrationScan(CGCalibScan* scan) { return m_scans.Remove(scan); }

PLOTCORE_STATUS CICalibrationScanAccess::GetName(uint32_t index, CString& name) const {
  return m_scans.With(index, __LINE__, [&](CGCalibScan& scan) {
    name = CString(scan.GetName().c_str());
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CICalibrationScanAccess::IsActive(uint32_t index, bool& active) const {
  return m_scans.With(index, __LINE__, [&](CGCalibScan& scan) {
    active = scan.IsActive();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CICalibrationScanAccess::GetMode(uint32_t index, CGCalibScan::eMode& mode) const {
  return m_scans.With(index, __LINE__, [&](CGCalibScan& scan) {
    mode = scan.GetMode();
    return kPlotcoreDone;
  });
}

PLOTCORE_STATUS CICalibrationScanAccess::Clear(uint32_t index) const {
  return m_scans.With(index, __LINE__, [&](CGCalibScan& scan) { return m_scans.Passed(__LINE__, scan.Clear()); });
}

// The caller receives a pointer to the scan's own array, not a copy, so it should not be kept
// beyond the scan's lifetime.
PLOTCORE_STATUS CICalibrationScanAccess::GetEnvelopeArray(uint32_t index, const double** envelope) const {
  return m_scans.With(index, __LINE__,
                      [&](CGCalibScan& scan) { return m_scans.Passed(__LINE__, scan.GetEnvelopeArray(envelope)); });
}

PLOTCORE_STATUS CICalibrationScanAccess::SetEchoType(uint32_t index, EGDICalibrationEchoType type) const {
  return m_scans.With(index, __LINE__,
                      [&](CGCalibScan& scan) { return m_scans.Passed(__LINE__, scan.SetEchoType(type)); });
}

// Reads entry 0 of the Y axis. The end is read only after the start succeeded, so on a failure
// *start may already be changed while *end is not; use both only when the status is good. Any
// status that is not a failure is returned as kPlotcoreDone.
PLOTCORE_STATUS CICalibrationScanAccess::GetUltrasoundSoundLimit(uint32_t index, double* start, double* end) const {
  return m_scans.With(index, __LINE__, [&](CGCalibScan& scan) {
    CAxis* y = scan.GetAxis(CGScan::eYAxis, 0);
    if (!y) return m_scans.Fail(__LINE__, kPlotcoreMissingObject);
    if (!start || !end) return m_scans.Fail(__LINE__, kPlotcoreBadArgument);
    PLOTCORE_STATUS status = y->GetAxisStart(*start, scan.GetCurrentGroup());
    if (!PlotcoreFailed(status)) status = y->GetAxisEnd(*end, scan.GetCurrentGroup());
    return m_scans.Passed(__LINE__, PlotcoreFailed(status) ? status : kPlotcoreDone);
  });
}

// Null entries are skipped, and an empty list makes the call do nothing.
void CICalibrationScanAccess::SetActiveSectionLimit(uint16_t first, uint16_t last) const {
  for (CGCalibScan* scan : m_scans.Scans()) {
    if (scan) scan->SetActiveSectionLimit(first, last);
  }
}

void CICalibrationScanAccess::SetGateAMeasurementMode(CCScanDataProcessorUltrasound::eMeasurementIndex mode) const {
  for (CGCalibScan* scan : m_scans.Scans()) {
    if (scan) scan->SetGateAMeasurementMode(mode);
  }
}
