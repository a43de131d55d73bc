#include "Application/Plotcore/Paplot/ICalibrationScanAccess.h"

#include <algorithm>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"Paplot/ICalibrationScanAccess");

PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

}  // namespace

CICalibrationScanAccess::CICalibrationScanAccess() = default;
CICalibrationScanAccess::~CICalibrationScanAccess() = default;

bool CICalibrationScanAccess::AddCalibrationScan(CGCalibScan* scan) {
  if (!scan) return false;
  const UINT id = scan->GetWndID();
  const bool listed =
      std::any_of(m_scans.begin(), m_scans.end(), [&](CGCalibScan* s) { return s && s->GetWndID() == id; });
  if (!listed) m_scans.push_back(scan);
  return true;
}

bool CICalibrationScanAccess::RemoveCalibrationScan(CGCalibScan* scan) {
  if (!scan) return false;
  const UINT id = scan->GetWndID();
  auto found =
      std::find_if(m_scans.begin(), m_scans.end(), [&](CGCalibScan* s) { return s && s->GetWndID() == id; });
  if (found != m_scans.end()) m_scans.erase(found);
  return true;
}

PLOTCORE_STATUS CICalibrationScanAccess::At(uint32_t index, CGCalibScan*& scan, unsigned long line) const {
  scan = nullptr;
  if (index >= m_scans.size()) return Fail(line, kPlotcoreBadArgument);
  scan = m_scans[index];
  return scan ? kPlotcoreDone : Fail(line, kPlotcoreMissingObject);
}

PLOTCORE_STATUS CICalibrationScanAccess::GetName(uint32_t index, CString& name) const {
  CGCalibScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  name = CString(scan->GetName().c_str());
  return kPlotcoreDone;
}

PLOTCORE_STATUS CICalibrationScanAccess::IsActive(uint32_t index, bool& active) const {
  CGCalibScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  active = scan->IsActive();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CICalibrationScanAccess::GetMode(uint32_t index, CGCalibScan::eMode& mode) const {
  CGCalibScan* scan = nullptr;
  const PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  mode = scan->GetMode();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CICalibrationScanAccess::Clear(uint32_t index) const {
  CGCalibScan* scan = nullptr;
  PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  status = scan->Clear();
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
}

PLOTCORE_STATUS CICalibrationScanAccess::GetEnvelopeArray(uint32_t index, const double** envelope) const {
  CGCalibScan* scan = nullptr;
  PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  status = scan->GetEnvelopeArray(envelope);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
}

PLOTCORE_STATUS CICalibrationScanAccess::SetEchoType(uint32_t index, EGDICalibrationEchoType type) const {
  CGCalibScan* scan = nullptr;
  PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  status = scan->SetEchoType(type);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : status;
}

PLOTCORE_STATUS CICalibrationScanAccess::GetUltrasoundSoundLimit(uint32_t index, double* start, double* end) const {
  CGCalibScan* scan = nullptr;
  PLOTCORE_STATUS status = At(index, scan, __LINE__);
  if (PlotcoreFailed(status)) return status;
  CAxis* y = scan->GetAxis(CGScan::eYAxis, 0);
  if (!y) return Fail(__LINE__, kPlotcoreMissingObject);
  if (!start || !end) return Fail(__LINE__, kPlotcoreBadArgument);
  status = y->GetAxisStart(*start, scan->GetCurrentGroup());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = y->GetAxisEnd(*end, scan->GetCurrentGroup());
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

void CICalibrationScanAccess::SetActiveSectionLimit(uint16_t first, uint16_t last) const {
  for (CGCalibScan* scan : m_scans) {
    if (scan) scan->SetActiveSectionLimit(first, last);
  }
}

void CICalibrationScanAccess::SetGateAMeasurementMode(CCScanDataProcessorUltrasound::eMeasurementIndex mode) const {
  for (CGCalibScan* scan : m_scans) {
    if (scan) scan->SetGateAMeasurementMode(mode);
  }
}
