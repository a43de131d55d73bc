// The calibration of a TOFD pair from signals of known depth under the ultrasound cursors: the
// wedge delay from one signal, the velocity and the wedge delay from two. On stored data, the
// lateral synchronisation shifts every A-scan of an area so that the zero crossing after its
// strongest peak falls where the reference A-scan's does.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/TOFD/CTOFDManager.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewCalibration";
constexpr double kSame = 5e-10;
constexpr uint32_t kUSoundAxisId = 3010;
constexpr int kReferenceCursor = 2, kMeasureCursor = 3;
constexpr unsigned int kDepthOrder = 5524, kTimeOrder = 5525, kInvalidVelocity = 5507, kInvalidWedgeDelayMode6 = 5526,
                       kInvalidWedgeDelay = 5517, kWindowTooShort = 5527;
// The window of a lateral synchronisation holds at least this many periods of the probe's
// frequency, in samples per MHz.
constexpr double kWindowSamplesMHz = 100;

void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

IVqdUT_BeamPtr Beam(IGroupUT* group, unsigned long context) {
  return Required(Required(group->GetContextValue(context))->GetBeamGroupValue());
}

}  // namespace

// ---- velocity and wedge delay ----

bool CVQDUTViewClass2::GetTOFDCursorTime(const int& cursor, double* seconds) {
  return ReadTOFDAxisCursor(kUSoundAxisId, static_cast<uint32_t>(cursor), GetUSoundAxisFactor(GetCurrentGroupIndex()),
                            seconds);
}

bool CVQDUTViewClass2::ReadTOFDAxisCursor(const uint32_t& axisId, const uint32_t& cursor, const double& factor,
                                          double* value) {
  const unsigned char group = GetCurrentGroupIndex();
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(axisId) : nullptr;
  if (!axis || factor == 0) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
  PLOTCORE_STATUS status = 0;
  const double position = axis->GetPos(cursor, status, group);
  if (status < 0) ShowFatalError(kSource, __LINE__, nullptr);
  *value = position / factor;
  return true;
}

void CVQDUTViewClass2::KeepTOFDCalibrationStart() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  CTOFDManager manager(GetInspectionFile());
  m_keptTOFDVelocity = manager.GetVelocity(group);
  m_keptWedgeDelays.assign(g->GetContextQtyValue(), 0.0);
  for (unsigned long c = 0; c < m_keptWedgeDelays.size(); ++c) m_keptWedgeDelays[c] = Beam(g, c)->GetDelayInWedgeValue();
  if (std::fabs(m_tofdMeasureDepth - DBL_MAX) < kSame) m_tofdMeasureDepth = manager.GetThickness();
}

void CVQDUTViewClass2::AdjustTOFDCursorDepthDistanceForMinMax(const unsigned long& group, double* depth) {
  CTOFDManager manager(GetInspectionFile());
  const double low = manager.GetDepthDistanceMinValue(group), high = manager.GetDepthDistanceMaxValue();
  if (*depth <= low - kSame) *depth = low;
  if (*depth >= high + kSame) *depth = high;
}

bool CVQDUTViewClass2::TOFDCalibrationValidCursorsDepth() {
  if (m_tofdReferenceDepth <= m_tofdMeasureDepth - kSame) return true;
  ShowOkMessage(GetString(kDepthOrder));
  return false;
}

bool CVQDUTViewClass2::TOFDCalibrationValidCursorsPosition() {
  double reference = 0, measure = 0;
  if (!GetTOFDCursorTime(kReferenceCursor, &reference) || !GetTOFDCursorTime(kMeasureCursor, &measure)) return false;
  if (measure > reference) return true;
  ShowOkMessage(GetString(kTimeOrder));
  return false;
}

bool CVQDUTViewClass2::TOFDCalibrationComputeVelocity() {
  if (GetTOFDCalibrationMode() != eTOFDVelocityAndWedgeDelay) return true;
  const unsigned char group = GetCurrentGroupIndex();
  double reference = 0, measure = 0;
  if (!GetTOFDCursorTime(kReferenceCursor, &reference) || !GetTOFDCursorTime(kMeasureCursor, &measure)) return false;
  CTOFDManager manager(GetInspectionFile());
  // Equal times give no velocity: refused like any velocity out of the limits.
  const double velocity = std::fabs(measure - reference) < kSame
                              ? 0.0
                              : manager.ComputeVelocity(group, reference, m_tofdReferenceDepth, measure, m_tofdMeasureDepth);
  const double low = manager.GetVelocityMinValue(), high = manager.GetVelocityMaxValue();
  if (!std::isfinite(velocity) || velocity < low || velocity > high) {
    const int precision = IsInchDisplay() ? 3 : 1;
    const WCHAR* unit = IsInchDisplay() ? u"in/\u00b5s" : u"m/s";
    CString text;
    text.Format(static_cast<LPCTSTR>(GetString(kInvalidVelocity)), precision, VelocityToDisplay(velocity), unit,
                precision, VelocityToDisplay(low), unit, precision, VelocityToDisplay(high), unit);
    ShowOkMessage(text);
    return false;
  }
  SetMaterialVelocity(velocity, 0, group, false);
  return true;
}

bool CVQDUTViewClass2::TOFDCalibrationComputeWedgeDelay() {
  const unsigned char group = GetCurrentGroupIndex();
  double reference = 0;
  if (!GetTOFDCursorTime(kReferenceCursor, &reference)) return false;
  const uint16_t context = GetCurrentContextIndex(group, false);
  const double before = GetBeamAndWedgeDelay(group, context);
  CTOFDManager manager(GetInspectionFile());
  bool valid = false;
  const double delay = manager.ComputeWedgeDelay(group, reference + before, m_tofdReferenceDepth, valid);
  const double microseconds = delay * 1e6;
  if (!valid) {
    CString text;
    if (GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay) {
      text.Format(static_cast<LPCTSTR>(GetString(kInvalidWedgeDelayMode6)), IsInchDisplay() ? 3 : 1,
                  VelocityToDisplay(manager.GetVelocity(group)), IsInchDisplay() ? u"in/\u00b5s" : u"m/s",
                  microseconds);
    } else {
      text.Format(static_cast<LPCTSTR>(GetString(kInvalidWedgeDelay)), microseconds);
    }
    ShowOkMessage(text);
    return false;
  }
  if (!m_drvLink || m_drvLink->SetAScanBeamDelay2Drv(group, context, microseconds / 1e6, false) != S_OK)
    ShowFatalError(kSource, __LINE__, nullptr);
  // Everything measured from the pulse follows the delay's change.
  UpdateDisplayWithTheNewBeamDelays(GetBeamAndWedgeDelay(group, context) - before, group, context);
  return true;
}

void CVQDUTViewClass2::ResetTOFDCalibration() {
  sonoviews::CWaitBox wait;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  // The flags go and the ruler with them.
  OnTOFDCalibrationLoss(group);
  if (m_keptTOFDVelocity > 0) SetMaterialVelocity(m_keptTOFDVelocity, 0, group, false);
  const unsigned long contexts = std::min<unsigned long>(g->GetContextQtyValue(), m_keptWedgeDelays.size());
  for (unsigned long c = 0; c < contexts; ++c) {
    if (std::fabs(Beam(g, c)->GetDelayInWedgeValue() - m_keptWedgeDelays[c]) < kSame) continue;
    const double before = GetBeamAndWedgeDelay(group, c);
    if (!m_drvLink || m_drvLink->SetAScanBeamDelay2Drv(group, static_cast<WORD>(c), m_keptWedgeDelays[c], false) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    UpdateDisplayWithTheNewBeamDelays(GetBeamAndWedgeDelay(group, c) - before, group, static_cast<unsigned short>(c));
  }
}

// ---- lateral synchronisation ----

bool CVQDUTViewClass2::TOFDLateralSynchroWindow(const double& firstMicroseconds, const double& secondMicroseconds,
                                                unsigned long* fromSample, unsigned long* toSample) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_AscanPtr ascan =
      Required(Required(g->GetContextValue(GetCurrentContextIndex(group, false)))->GetAscanGroupValue());
  const double range = ascan->GetRangeValue(), start = ascan->GetStartValue();
  const unsigned long points = ascan->GetPointQtyValue();
  if (!(range > 0) || points == 0) return false;
  // A cursor outside the A-scan stands at its nearest end.
  const auto sample = [&](double microseconds) {
    const double index = std::trunc((microseconds / 1e6 - start) / range * static_cast<double>(points));
    return static_cast<unsigned long>(std::clamp(index, 0.0, static_cast<double>(points)));
  };
  *fromSample = sample(firstMicroseconds);
  *toSample = sample(secondMicroseconds);
  if (*fromSample > *toSample) std::swap(*fromSample, *toSample);
  return true;
}

bool CVQDUTViewClass2::TOFDLateralSynchroValidAScansForLateralSynchro(const unsigned long& fromSample,
                                                                      const unsigned long& toSample) {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const double hertz = Required(g->GetProbeValue(0))->GetFrequencyValue();
  // Without a frequency no window is long enough.
  const bool enough = hertz > 0 && toSample >= fromSample &&
                      toSample - fromSample >= static_cast<unsigned long>(std::trunc(kWindowSamplesMHz / (hertz / 1e6)));
  if (!enough) ShowOkMessage(GetString(kWindowTooShort));
  return enough;
}

std::vector<unsigned long> CVQDUTViewClass2::TOFDLateralSynchroScans(const unsigned long& start,
                                                                     const unsigned long& end,
                                                                     const unsigned long& columns) {
  std::vector<unsigned long> scans;
  if (end < start) {
    for (unsigned long s = start; s < columns; ++s) scans.push_back(s);
    for (unsigned long s = 0; s < end; ++s) scans.push_back(s);
  } else {
    for (unsigned long s = start; s < end; ++s) scans.push_back(s);
  }
  return scans;
}

bool CVQDUTViewClass2::ReadLateralSynchroAScan(const unsigned long& hardwareContext, const unsigned long& scan,
                                               const unsigned long& index, unsigned char* buffer) {
  auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  return acquisition && acquisition->GetAScanData(hardwareContext, scan, index, buffer);
}

void CVQDUTViewClass2::AddLateralSynchroShift(const unsigned char& group, const unsigned long& context,
                                              const unsigned long& scan, const unsigned long& index,
                                              const short& shift) {
  if (auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition()))
    acquisition->AddAScanSynchronizationData(group, context, scan, index, shift);
}

bool CVQDUTViewClass2::TOFDLateralSynchroSynchronize(const unsigned long& fromSample, const unsigned long& toSample) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const unsigned long context = g->GetCurrentContextValue();
  const unsigned long points = Required(Required(g->GetContextValue(context))->GetAscanGroupValue())->GetPointQtyValue();
  if (points == 0) return false;
  // The window never reaches past the samples read.
  const auto from = static_cast<int32_t>(std::min(fromSample, points)),
             to = static_cast<int32_t>(std::min(toSample, points));
  std::vector<unsigned char> buffer(points);
  auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  const unsigned long hardware = acquisition ? acquisition->TransformToHardwareContextIndex(group, context) : context;
  const unsigned long columns = GetAcquisition() ? GetAcquisition()->GetColumnQty() : 0;
  CTOFDManager manager(GetInspectionFile());
  const auto* samples = reinterpret_cast<const int8_t*>(buffer.data());
  if (!ReadLateralSynchroAScan(hardware, m_lateralReferenceScan, m_lateralReferenceIndex, buffer.data())) return false;
  CTOFDManager::EPeakToFind found = CTOFDManager::eNone;
  const int32_t reference = manager.FindZeroEdgeAfterPeak(samples, from, to, CTOFDManager::eLargest, &found);
  for (unsigned long scan : TOFDLateralSynchroScans(m_lateralAreaStart, m_lateralAreaEnd, columns)) {
    if (!ReadLateralSynchroAScan(hardware, scan, m_lateralAreaIndex, buffer.data())) continue;
    const int32_t crossing = manager.FindZeroEdgeAfterPeak(samples, from, to, found, nullptr);
    AddLateralSynchroShift(group, context, scan, m_lateralAreaIndex, static_cast<short>(reference - crossing));
  }
  OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
  return true;
}

void CVQDUTViewClass2::ResetTOFDLateralSynchro() {
  sonoviews::CWaitBox wait;
  const unsigned char group = GetCurrentGroupIndex();
  if (auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition()))
    acquisition->ResetSpecificAScanSynchronizationOffsetZone(group, m_lateralAreaStart, m_lateralAreaIndex,
                                                             m_lateralAreaEnd, m_lateralAreaIndex);
  OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
}

// ---- the depth controls of the cursor step ----

namespace {

constexpr unsigned int kReferenceDepthText = 5575, kMeasureDepthText = 5577;
constexpr unsigned long kReferenceDepthHelp = 10152, kMeasureDepthHelp = 10153;
constexpr unsigned char kEventChange = 0;

}  // namespace

void CVQDUTViewClass2::DescribeTOFDDepthControl(CVQDControl* control, const bool& reference) {
  const unsigned char group = GetCurrentGroupIndex();
  CTOFDManager manager(GetInspectionFile());
  const double factor = GetDistanceFactor();
  const bool inch = IsInchDisplay();
  double metric[] = {0.01, 0.1, 1, 10}, imperial[] = {0.005, 0.05, 0.5, 1};
  control->SetControl(GetString(reference ? kReferenceDepthText : kMeasureDepthText),
                      reference ? kReferenceDepthHelp : kMeasureDepthHelp);
  control->InitControl(manager.GetDepthDistanceMinValue(group) * factor, manager.GetDepthDistanceMaxValue() * factor, 4,
                       inch ? imperial : metric, 0, inch ? 3 : 2, inch ? u"in" : u"mm");
  control->SetBorderColor(reference ? RGB(255, 0, 0) : RGB(0, 128, 0));
  AdjustTOFDCursorDepthDistanceForMinMax(group, reference ? &m_tofdReferenceDepth : &m_tofdMeasureDepth);
}

void CVQDUTViewClass2::SetTOFDCalibrationControlReferenceCursorDepthDistance(CVQDControl* control) {
  if (control) DescribeTOFDDepthControl(control, true);
}

void CVQDUTViewClass2::SetTOFDCalibrationControlMeasureCursorDepthDistance(CVQDControl* control) {
  if (!control) return;
  if (GetTOFDCalibrationMode() == eTOFDWedgeDelay) return SetEmptyParam(control);
  if (GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay) DescribeTOFDDepthControl(control, false);
}

void CVQDUTViewClass2::UpdateTOFDCalibrationControlReferenceCursorDepthDistance(CVQDControl* control) {
  const double thickness = CTOFDManager(GetInspectionFile()).GetThickness();
  if (m_tofdReferenceDepth >= thickness + kSame) m_tofdReferenceDepth = thickness;
  if (control) control->SetValue(m_tofdReferenceDepth * GetDistanceFactor());
}

void CVQDUTViewClass2::UpdateTOFDCalibrationControlMeasureCursorDepthDistance(CVQDControl* control) {
  const double thickness = CTOFDManager(GetInspectionFile()).GetThickness();
  if (m_tofdMeasureDepth >= thickness + kSame) m_tofdMeasureDepth = thickness;
  if (control) control->SetValue(m_tofdMeasureDepth * GetDistanceFactor());
}

void CVQDUTViewClass2::OnTOFDCalibrationReferenceCursorDepthDistanceTextChange(const unsigned char& kind,
                                                                              CVQDControl* control) {
  if (kind != kEventChange && control && GetDistanceFactor() != 0)
    m_tofdReferenceDepth = control->GetDoubleValue() / GetDistanceFactor();
}

void CVQDUTViewClass2::OnTOFDCalibrationMeasureCursorDepthDistanceTextChange(const unsigned char& kind,
                                                                            CVQDControl* control) {
  if (kind != kEventChange && control && GetDistanceFactor() != 0)
    m_tofdMeasureDepth = control->GetDoubleValue() / GetDistanceFactor();
}

// ---- the lateral synchronisation's steps ----

namespace {

constexpr uint32_t kScanAxisId = 3008, kIndexAxisId = 3004;

}  // namespace

bool CVQDUTViewClass2::GetTOFDScanCursorPosition(const uint32_t& axisId, const uint32_t& cursor, double* metres) {
  return ReadTOFDAxisCursor(axisId, cursor, GetDistanceFactor(), metres);
}

bool CVQDUTViewClass2::OnTOFDLateralSynchroStepSelectAScanReferenceNext() {
  CAcquisition* acquisition = GetAcquisition();
  double scan = 0, index = 0;
  if (!acquisition || !GetTOFDScanCursorPosition(kScanAxisId, ePlotcore_Axis_Base_Pos_Index_DataCursor, &scan) ||
      !GetTOFDScanCursorPosition(kIndexAxisId, ePlotcore_Axis_Base_Pos_Index_DataCursor, &index))
    return true;
  acquisition->TransformWorldScanIntoPatchScan(scan, m_lateralReferenceScan);
  acquisition->TransformWorldIndexIntoPatchIndex(index, m_lateralReferenceIndex);
  return true;
}

bool CVQDUTViewClass2::OnTOFDLateralSynchroStepSelectAreaNext() {
  sonoviews::CWaitBox wait;
  double reference = 0, measure = 0;
  if (!GetTOFDCursorTime(kReferenceCursor, &reference) || !GetTOFDCursorTime(kMeasureCursor, &measure)) return false;
  unsigned long from = 0, to = 0;
  if (!TOFDLateralSynchroWindow(reference * 1e6, measure * 1e6, &from, &to) ||
      !TOFDLateralSynchroValidAScansForLateralSynchro(from, to))
    return false;
  CAcquisition* acquisition = GetAcquisition();
  double first = 0, second = 0;
  if (!acquisition || !GetTOFDScanCursorPosition(kScanAxisId, ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, &first) ||
      !GetTOFDScanCursorPosition(kScanAxisId, ePlotcore_Axis_Base_Pos_Index_MeasureCursor, &second))
    return false;
  if (second <= first - kSame) std::swap(first, second);
  acquisition->TransformWorldScanIntoPatchScan(first, m_lateralAreaStart);
  acquisition->TransformWorldScanIntoPatchScan(second, m_lateralAreaEnd);
  const bool synchronised = TOFDLateralSynchroSynchronize(from, to);
  // What is shown is no longer what the file holds.
  m_displayedDataSaved = false;
  return synchronised;
}

// ---- the wizard's TOFD steps ----

bool CVQDUTViewClass2::LeaveUltrasoundStep_TOFDSetCursors() {
  {
    sonoviews::CWaitBox wait(eWT_CALIBRATING);
    if (GetTOFDCalibrationMode() == eTOFDVelocityAndWedgeDelay &&
        (!TOFDCalibrationValidCursorsDepth() || !TOFDCalibrationValidCursorsPosition()))
      return false;
    if (!TOFDCalibrationComputeVelocity()) return false;
    if (TOFDCalibrationComputeWedgeDelay()) {
      OnTOFDCalibrationCompleted();
      return true;
    }
  }
  // A wedge delay refused puts back the velocity written before it.
  ResetTOFDCalibration();
  return false;
}

void CVQDUTViewClass2::OnTOFDLateralSynchroResetAllClick() {
  const unsigned char group = GetCurrentGroupIndex();
  {
    sonoviews::CWaitBox wait;
    if (auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition()))
      acquisition->ResetGroupAScanSynchronizationOffset(group);
    BuildAllGatesCScanSoft(group, false);
    OnUpdateFreezedDisplay(group, group, 0x7F, 0, 0);
    Put(Required(Group(group))->SetIsAScansResynchronized(0));
  }
  LeaveUltrasoundCalibration();
}
