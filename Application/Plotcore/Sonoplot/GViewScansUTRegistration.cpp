// The scans that graphic components make and register with the container (A-scans, S-scans,
// the two calibration scans), and the settings a scan takes when it is added or starts to show
// a group.
#include <algorithm>

#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"

namespace {

using sonoplot::Fail;

}  // namespace

bool CGViewScansUT::IsListedUTScan(const CGScan* scan) const {
  return scan && std::any_of(m_utScans.begin(), m_utScans.end(), [&](const SScanOwner* record) {
           return record && record->scan && record->scan->GetWndID() == const_cast<CGScan*>(scan)->GetWndID();
         });
}

bool CGViewScansUT::IsOwnCScan(const CGScan* scan) const {
  return scan && std::find(m_cscans.begin(), m_cscans.end(), scan) != m_cscans.end();
}

PLOTCORE_STATUS CGViewScansUT::AddScan(CGScan* scan, bool update) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  const PLOTCORE_STATUS status = CGViewScans::AddScan(scan, false);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (IsAnUTScanTypeID(static_cast<uint32_t>(scan->GetScanTypeID()))) {
    if (IsListedUTScan(scan) && status == kPlotcoreUnchanged) return kPlotcoreUnchanged;
    m_utScans.push_back(new SScanOwner{scan, 0});
  } else if (status == kPlotcoreUnchanged) {
    return kPlotcoreUnchanged;
  }
  if (update) {
    SONOPLOT_CHECK(SendScanGroupInformations(scan));
    SONOPLOT_CHECK(SendScanNonGroupInformations(scan));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::RemoveScan(CGScan* scan) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  const PLOTCORE_STATUS status = CGViewScans::RemoveScan(scan);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  const UINT id = scan->GetWndID();
  // The first record of a scan the container does not own, by window: the scan stays alive. It
  // goes whatever kind ids the container holds now: they may have changed since the scan was
  // listed, and a record left behind would outlive its scan.
  auto found = std::find_if(m_utScans.begin(), m_utScans.end(), [&](SScanOwner* record) {
    return record && !record->owned && record->scan && record->scan->GetWndID() == id;
  });
  if (found != m_utScans.end()) {
    delete *found;
    m_utScans.erase(found);
  }
  return IsAnUTScanTypeID(static_cast<uint32_t>(scan->GetScanTypeID())) ? kPlotcoreDone : status;
}

PLOTCORE_STATUS CGViewScansUT::AddComponentScan(std::vector<CGScan*>& list, CGScan* scan) {
  try {
    if (std::find(list.begin(), list.end(), scan) != list.end()) return kPlotcoreDone;
    list.push_back(scan);
    return AddScan(scan, true);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::RemoveComponentScan(std::vector<CGScan*>& list, CGScan* scan) {
  try {
    if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
    auto found = std::find(list.begin(), list.end(), scan);
    if (found == list.end()) return kPlotcoreDone;
    list.erase(found);
    return RemoveScan(scan);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::AddAScanPointer(CGScan* scan, uint32_t typeId) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  m_ascanTypeId = typeId;
  try {
    if (std::find(m_ascans.begin(), m_ascans.end(), scan) != m_ascans.end()) return kPlotcoreDone;
    const PLOTCORE_STATUS status = AddComponentScan(m_ascans, scan);
    if (PlotcoreFailed(status)) return status;
    // The strip chart's A-scan layout waits for the first A-scan; once made it stays (unchanged).
    const PLOTCORE_STATUS layout = CreateStripChartAScanLayout();
    if (PlotcoreFailed(layout)) return layout;
    return status;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::AddSScanPointer(CGScan* scan, uint32_t typeId) {
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  m_sscanTypeId = typeId;
  return AddComponentScan(m_sscans, scan);
}

PLOTCORE_STATUS CGViewScansUT::RemoveAScanPointer(CGScan* scan) {
  const PLOTCORE_STATUS status = RemoveComponentScan(m_ascans, scan);
  if (PlotcoreFailed(status) || !m_stripChartAScanLayout) return status;
  try {
    // The strip chart's A-scan layout must not keep a scan its component may delete now: it is
    // made again on the A-scan that comes first from now on, if any.
    if (m_stripChartAScanLayout->RemoveScan(scan) != kPlotcoreDone) return status;
    SONOPLOT_CHECK(RemoveLayout(m_stripChartAScanLayout.get()));
    m_stripChartAScanLayout.reset();
    const PLOTCORE_STATUS layout = CreateStripChartAScanLayout();
    return PlotcoreFailed(layout) ? layout : status;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::RemoveSScanPointer(CGScan* scan) { return RemoveComponentScan(m_sscans, scan); }

PLOTCORE_STATUS CGViewScansUT::ReplaceCalibrationScan(CGScan*& current, CGScan* scan) {
  try {
    if (scan == current) return kPlotcoreDone;
    if (!scan) {
      CGScan* previous = current;
      current = nullptr;
      return previous ? RemoveScan(previous) : kPlotcoreDone;
    }
    // A new scan takes the place of the previous one, which its component unregisters itself.
    current = scan;
    return AddScan(scan, true);
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGViewScansUT::SetCalibrationPositionScanPointer(CGScan* scan, uint32_t typeId) {
  m_calibrationPositionTypeId = typeId;
  return ReplaceCalibrationScan(m_calibrationPositionScan, scan);
}

PLOTCORE_STATUS CGViewScansUT::SetCalibrationSensitivityScanPointer(CGScan* scan, uint32_t typeId) {
  m_calibrationSensitivityTypeId = typeId;
  return ReplaceCalibrationScan(m_calibrationSensitivityScan, scan);
}

PLOTCORE_STATUS CGViewScansUT::SendScanGroupInformations(CGScan* scan) {
  // The angles of the scan's group go first: the context quantity that follows reads them, and
  // the previous group's may be shorter.
  if (scan && IsValidUTGroup(scan->GetCurrentGroup()) && IsListedUTScan(scan))
    SONOPLOT_CHECK(UpdateUTScanContextAngle(scan));
  const PLOTCORE_STATUS base = CGViewScans::SendScanGroupInformations(scan);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  const uint8_t group = scan->GetCurrentGroup();
  // A scan on a group the container does not have takes only what the base gave.
  if (!IsValidUTGroup(group)) return kPlotcoreDone;
  if (IsListedUTScan(scan)) {
    SONOPLOT_CHECK(UpdateUTScanContextAngle(scan));
    SONOPLOT_CHECK(UpdateUTScanRectification(scan));
    SONOPLOT_CHECK(UpdateUTScanUSoundAngleCorrectedFactor(scan));
    SONOPLOT_CHECK(UpdateUTScanUSoundLowerAngleFactor(scan));
    SONOPLOT_CHECK(UpdateUTScanGateVisibilityState(scan));
    SONOPLOT_CHECK(UpdateUTScanScanningMode(scan));
    SONOPLOT_CHECK(UpdateUTScanSpecimenLength(scan));
    SONOPLOT_CHECK(SendSpecialColorsToScans(group));
    // The depth ruler follows the calibration of the group the scan shows now; a failure there
    // has been reported and leaves the settings above in place.
    if (auto* ultrasound = dynamic_cast<CGScanUT*>(scan)) UpdateUTScanTofdCalibrated(ultrasound);
    return kPlotcoreDone;
  }
  if (IsOwnCScan(scan)) {
    // A group without angles hands over no table: the C-scan must not keep the previous
    // group's, which that group may free.
    SONOPLOT_CHECK(UpdateUTCScanContextAngle(scan));
    SONOPLOT_CHECK(UpdateUTCScanSkewAngle(scan));
    const PLOTCORE_STATUS rectification = UpdateUTCScanRectification(scan);
    if (PlotcoreFailed(rectification)) return rectification;
    SONOPLOT_CHECK(UpdateUTCScanUSoundAngleCorrectedFactor(scan));
    SONOPLOT_CHECK(UpdateSoundPathInSecondToDepthConvertersPointer(scan));
    SONOPLOT_CHECK(UpdateUTCScanScanningMode(scan));
    SONOPLOT_CHECK(SendSpecialColorsToScans(group));
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SendScanNonGroupInformations(CGScan* scan) {
  const PLOTCORE_STATUS base = CGViewScans::SendScanNonGroupInformations(scan);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (!IsListedUTScan(scan)) return base;
  auto* ultrasound = dynamic_cast<CGScanUT*>(scan);
  if (!ultrasound) return base;
  SONOPLOT_CHECK(ultrasound->SetGateMouseGrabTolerance(GetGateMouseGrabTolerance()));
  SONOPLOT_CHECK(ultrasound->SetGateMouseGrabState(IsGateMouseGrabEnabled()));
  SONOPLOT_CHECK(ultrasound->SetGateEditionMode(static_cast<CGScanUT::eGateEditionMode>(GetGateEditionMode())));
  return kPlotcoreDone;
}
