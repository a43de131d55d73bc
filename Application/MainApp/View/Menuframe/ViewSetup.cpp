// The view and the open setup: the rulers and data positions kept in step with the screen, the
// part geometry, the distance unit, the acquisition pause and the programming of the outputs.
#include <cmath>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/Instrument/CAnalogOutput.h"
#include "Application/Instrument/CDigitalOutput.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Instrument/CSpecimenManager.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Platform/Mfc.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewSetup";
// The answer of GDIAxisIDToHXTIFFAxisType for a screen axis that has no ruler record in the setup;
// such an axis is passed over when the rulers are saved.
constexpr int32_t kInvalidAxisType = 18;
constexpr double kInchFactor = 39.36996;

}  // namespace

// Sets the factor from metres to the displayed unit together with the unit's text; the two must
// change together, or numbers would carry the wrong unit. In metric, 0.025 m times 1000 is shown
// as 25 mm.
void CVQDViewClass::ChangeDistanceConverter(bool inch, double& factor) {
  factor = inch ? kInchFactor : 1000.0;
  m_unitText = inch ? u"in" : u"mm";
}

// Takes the unit from the registry and not from its caller, so a new choice has to be stored
// before this runs. Without a stored value the unit is millimetres.
void CVQDViewClass::RegionalPreferenceChange() {
  CWindowsRegistry registry;
  const bool inch = registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"Unit", DWORD{0}) == 1;
  m_inch = inch;
  ChangeDistanceConverter(m_inch, m_distanceFactor);
  // Both axes follow the distance unit; the three factors are kept equal here.
  m_scanAxisFactor = m_indexAxisFactor = m_distanceFactor;
  // Writes the unit back in its plain form: a stored number other than 1 was read as metric and
  // becomes 0.
  registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, u"Unit", DWORD{m_inch ? 1u : 0u});
  // A display that refuses the unit is reported, but the view keeps the new unit and its readings
  // are still refreshed.
  if (m_scans && m_scans->SetImperial(m_inch, m_distanceFactor) < 0)
    ReportProblem(kSource, __LINE__, u"The scan display could not take the distance unit.");
  UpdateSpeedAndPositionsReadings();
}

void CVQDViewClass::StoreUnitPreference(bool inch) {
  CWindowsRegistry registry;
  registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, u"Unit", DWORD{inch ? 1u : 0u});
}

// Unit 1 is inches and any other number millimetres. The choice already in force does nothing.
void CVQDViewClass::RegionalPreferenceValidation(int unit) {
  const bool inch = unit == 1;
  if (inch == m_inch) return;
  // Must come first, because RegionalPreferenceChange reads the unit back from the registry.
  StoreUnitPreference(inch);
  RegionalPreferenceChange();
  // The unit changes captions, steps and limits as well as values, hence true here where the
  // handlers of a single value pass false.
  UpdateParam(true);
}

unsigned char CVQDViewClass::GetDecimalQtyForDataType(CAxis::eDataType type) {
  // One entry for each data type, in the order of CAxis::eDataType. The elements are single bytes,
  // so sizeof is also their number: type 4 gives 3 decimals, and a type below 0 or above 16 gives
  // none.
  static constexpr unsigned char kDecimals[] = {2, 2, 2, 2, 3, 3, 1, 2, 0, 2, 1, 2, 2, 2, 0, 2, 2};
  return type >= 0 && type < static_cast<int>(sizeof kDecimals) ? kDecimals[type] : 0;
}

// Brings the view in step with the setup just bound: unit, encoders, indicators, inputs and
// outputs. It answers false without a bound document or without two usable encoders, and throws
// when there is no inspection file.
bool CVQDViewClass::InitHXTIFF(bool) {
  if (!m_boundDocument) return false;
  CWindowsRegistry registry;
  const bool inch = registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"Unit", DWORD{0}) == 1;
  // RegionalPreferenceChange ends by refreshing the readings, so only the other branch has to do
  // it.
  if (inch != m_inch)
    RegionalPreferenceChange();
  else
    UpdateSpeedAndPositionsReadings();
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IMechanicalPtr mechanical = file->GetMechanicalPointerValue();
  // Both encoders are read by fixed index below, so a setup with fewer than two cannot be used.
  if (!mechanical || mechanical->GetEncoderQtyValue() < 2) return false;
  IEncoderPtr encoders[2] = {mechanical->GetEncoderValue(0), mechanical->GetEncoderValue(1)};
  if (!encoders[0] || !encoders[1]) return false;
  // These copies are what the encoder page later sends to the board and compares with, so they
  // must be filled from each setup that is opened.
  for (int i = 0; i < 2; ++i) m_encoderResolution[i] = encoders[i]->GetResolutionValue();
  CAcquisition* acquisition = GetAcquisition();
  for (unsigned long i = 0; i < 2; ++i) {
    const bool inverse = encoders[i]->GetPolarityValue() == 1;
    if (acquisition) {
      if (inverse)
        acquisition->SetInversePolarity(i);
      else
        acquisition->SetNormalPolarity(i);
    }
    // Recorded even when there is no engine to take the direction.
    m_encoderPolarity[i] = inverse ? 1 : 0;
  }
  UpdateDspEncoderInfo();
  UpdateSetupLock();
  UpdateSynchroIndicator();
  UpdateSpeedAndPositionsReadings();
  UpdateDigitalInputFromHXTIFF();
  // The three kinds of output share one handler: an error in one skips those after it, is
  // reported, and does not make the setup count as not loaded.
  try {
    ProgramAlarm();
    ProgramAlarmOutput();
    ProgramAnalogOutput();
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  return true;
}

void CVQDViewClass::InitGDIFromLoadingFile() {
  try {
    // Filled by BeginGDIInit and handed back to EndGDIInit, so the same two variables must serve
    // both calls.
    bool owner = false, ruler = false;
    if (m_scans && m_scans->BeginGDIInit(owner, ruler) < 0)
      ReportProblem(kSource, __LINE__, u"The scan display could not start its set-up.");
    // The number of groups comes first, because an axis ignores the rulers of a group beyond those
    // it holds.
    UpdateGDIGroupQtyFromHXTIFF();
    UpdateAllGDIGroupFromHXTIFF();
    if (m_scans && m_scans->EndGDIInit(owner, ruler) < 0)
      ReportProblem(kSource, __LINE__, u"The scan display could not end its set-up.");
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::UpdateGDIGroupQtyFromHXTIFF() {
  if (!m_scans) {
    ReportProblem(kSource, __LINE__, u"There is no scan display to take the setup's groups.");
    return;
  }
  if (m_scans->SetGroupQty(GetGroupQty()) < 0) ReportProblem(kSource, __LINE__, u"The scan display refused the setup's groups.");
}

void CVQDViewClass::UpdateAllGDIGroupFromHXTIFF() {
  const unsigned char groups = GetGroupQty();
  for (unsigned char group = 0; group < groups; ++group) UpdateGDIGroupFromHXTIFF(group);
}

void CVQDViewClass::UpdateGDIGroupFromHXTIFF(unsigned char group) { SetGDIAxisFromHXTIFFAxis(group); }

bool CVQDViewClass::SetGDIAxisFromHXTIFFAxis() {
  bool done = true;
  // The call stands before done in the expression, so a group that fails does not keep the later
  // ones from being set.
  for (unsigned char group = 0; group < GetGroupQty(); ++group) done = SetGDIAxisFromHXTIFFAxis(group) && done;
  return done;
}

// Copies the rulers of one group from the setup to the screen, walking through the setup's
// records. Records or axes that do not exist are skipped and do not make the result false.
bool CVQDViewClass::SetGDIAxisFromHXTIFFAxis(unsigned char group) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IGroupBasePtr base = file->GetGroupBasePointerValue(group);
  if (!m_scans || !m_zoomManager) {
    ReportProblem(kSource, __LINE__, u"There is no scan display for the setup's rulers.");
    return false;
  }
  const unsigned long rulers = GetHXTIFFAxisQty(group);
  for (unsigned long i = 0; i < rulers; ++i) {
    IRulerInfoPtr ruler = base->GetRulerInfoValue(i);
    if (!ruler) continue;
    const uint32_t id = HXTIFFAxisTypeToGDIAxisID(static_cast<int32_t>(ruler->GetAxisTypeValue()));
    // An id of 0 means that this kind of ruler has no axis on the screen.
    if (id == 0) continue;
    SetGDIAxisFromHXTIFFAxis(m_scans->GetAxisPtr(id), ruler, group);
  }
  return true;
}

bool CVQDViewClass::SetGDIAxisFromHXTIFFAxis(CAxis* axis, IRulerInfo* ruler, unsigned char group) {
  if (!axis || !ruler || !m_zoomManager) return false;
  // An axis shared by all groups holds fewer groups than the setup; that is no failure, so the
  // answer is true.
  if (group >= axis->GetGroupQty()) return true;
  double range = 0, start = 0;
  if (axis->GetAxisRange(range, group) < 0) ReportProblem(kSource, __LINE__, u"An axis could not give its range.");
  if (axis->GetAxisStart(start, group) < 0) ReportProblem(kSource, __LINE__, u"An axis could not give its start.");
  IRulerInfoPtr record(ruler);
  // The setup keeps zoom and cursors as percentages of the axis. With a start of 10 and a range of
  // 200, a zoom start of 25 % lies at 25 * 200 * 0.01 + 10 = 60. The zoom range is a length, so
  // the start is not added to it: 50 % gives 100.
  const double zoomStart = record->GetZoomStartValue() * range * 0.01 + start;
  const double zoomRange = record->GetZoomRangeValue() * range * 0.01;
  const double reference = record->GetReferencePositionValue() * range * 0.01 + start;
  const double measure = record->GetMeasurePositionValue() * range * 0.01 + start;
  if (m_zoomManager->SetZoomOnAxis(axis->GetRegisteredID(), group, eZoomStartRange, zoomStart,
                                   zoomRange, 0, true, true) < 0)
    ReportProblem(kSource, __LINE__, u"The zoom of an axis could not be set.");
  // Position 2 is the reference cursor and position 3 the measure cursor; saving the rulers reads
  // them back under the same numbers.
  if (axis->SetPos(2, reference, true, true, group) < 0) ReportProblem(kSource, __LINE__, u"The reference cursor could not be set.");
  if (axis->SetPos(3, measure, true, true, group) < 0) ReportProblem(kSource, __LINE__, u"The measure cursor could not be set.");
  return true;
}

bool CVQDViewClass::SetHXTIFFAxisFromGDIAxis() {
  bool done = true;
  // As in the other direction, every group is saved even after one has failed.
  for (unsigned char group = 0; group < GetGroupQty(); ++group) done = SetHXTIFFAxisFromGDIAxis(group) && done;
  return done;
}

// The way back, from the screen to the setup. It walks through the axes on the screen, so records
// without such an axis keep their content.
bool CVQDViewClass::SetHXTIFFAxisFromGDIAxis(unsigned char group) {
  if (!m_scans) {
    ReportProblem(kSource, __LINE__, u"There is no scan display for the setup's rulers.");
    return false;
  }
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IGroupBasePtr base = file->GetGroupBasePointerValue(group);
  std::vector<uint32_t> ids;
  GetAllGDIAxisID(ids);
  for (uint32_t id : ids) {
    CAxis* axis = m_scans->GetAxisPtr(id);
    // An axis that all groups share (the volumetric scan's) holds only the first.
    if (!axis || group >= axis->GetGroupQty()) continue;
    const int32_t type = GDIAxisIDToHXTIFFAxisType(id);
    if (type == kInvalidAxisType) continue;
    // The axis type is also the index of its record in the group, and it is written into the
    // record below, so that loading can find the axis again from the type.
    IRulerInfoPtr ruler = base->GetRulerInfoValue(static_cast<ULONG>(type));
    if (!ruler) continue;
    ruler->SetAxisType(static_cast<ULONG>(type));
    SetHXTIFFAxisFromGDIAxis(axis, ruler, group);
  }
  return true;
}

bool CVQDViewClass::SetHXTIFFAxisFromGDIAxis(CAxis* axis, IRulerInfo* ruler, unsigned char group) {
  if (!axis || !ruler) return false;
  // Failed readings are reported without stopping. They start at zero, so a range that could not
  // be read and is still 0 ends at the test below before it is used as a divisor.
  double rulerStart = 0, rulerRange = 0, start = 0, range = 0;
  if (axis->GetRulerStart(rulerStart, group) < 0) ReportProblem(kSource, __LINE__, u"An axis could not give its ruler.");
  if (axis->GetRulerRange(rulerRange, group) < 0) ReportProblem(kSource, __LINE__, u"An axis could not give its ruler.");
  if (axis->GetAxisStart(start, group) < 0) ReportProblem(kSource, __LINE__, u"An axis could not give its start.");
  if (axis->GetAxisRange(range, group) < 0) ReportProblem(kSource, __LINE__, u"An axis could not give its range.");
  // Percentages of an empty axis mean nothing: the record keeps what it holds.
  if (range == 0) return true;
  PLOTCORE_STATUS status = 0;
  const double reference = axis->GetPos(2, status, group);
  const double measure = axis->GetPos(3, status, group);
  IRulerInfoPtr record(ruler);
  // The inverse of the loading formula: a ruler start of 60 on an axis from 10 with a range of 200
  // gives (60 - 10) * 100 / 200 = 25 %.
  record->SetZoomStart((rulerStart - start) * 100 / range);
  record->SetZoomRange(rulerRange * 100 / range);
  record->SetReferencePosition((reference - start) * 100 / range);
  record->SetMeasurePosition((measure - start) * 100 / range);
  return true;
}

// Leaves index and scan untouched when there is no document, file or group, so the caller has to
// give them a value first.
void CVQDViewClass::GetHXTIFFDataPosition(unsigned char group, double& index, double& scan) {
  if (!m_boundDocument) return;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) return;
  IGroupBasePtr base = file->GetGroupBasePointerValue(group);
  if (!base) return;
  index = base->GetCurrentIndexPositionValue();
  scan = base->GetCurrentScanPositionValue();
}

// Does nothing, and reports nothing, when there is no setup to write to.
void CVQDViewClass::SetHXTIFFDataPosition(unsigned char group, double index, double scan) {
  if (!m_boundDocument) return;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) return;
  IGroupBasePtr base = file->GetGroupBasePointerValue(group);
  if (!base) return;
  base->SetCurrentIndexPosition(index);
  base->SetCurrentScanPosition(scan);
}

void CVQDViewClass::UpdateHXTIFFDataPositions(unsigned char group) {
  // Start values for the reading below; the position then goes from the screen to the setup.
  double index = 0.0, scan = 0.0;
  GetGDIDataPosition(group, index, scan);
  SetHXTIFFDataPosition(group, index, scan);
}

void CVQDViewClass::UpdateHXTIFFDataPositions() {
  for (unsigned char group = 0; group < GetGroupQty(); ++group) UpdateHXTIFFDataPositions(group);
}

void CVQDViewClass::UpdateGDIDataPositionsFromHXTIFF(unsigned char group) {
  // With no setup to read, these zeros are what goes to the screen.
  double index = 0.0, scan = 0.0;
  GetHXTIFFDataPosition(group, index, scan);
  SetGDIDataPosition(group, index, scan);
}

void CVQDViewClass::UpdateGDIDataPositionsFromHXTIFF() {
  for (unsigned char group = 0; group < GetGroupQty(); ++group) UpdateGDIDataPositionsFromHXTIFF(group);
}

// Turns per minute of the part at the present scan speed. 100 mm/s is 0.1 m/s; on a circumference
// of 0.5 m that is 0.2 turns a second, or 12 a minute. Answers 0 when there is no specimen manager
// or no circumference.
double CVQDViewClass::GetInspectionRpm() {
  CSpecimenManager* specimens = m_instrument ? m_instrument->GetSpecimenManager() : nullptr;
  if (!specimens) return 0;
  const double circumference = specimens->GetInspectionCircumference();
  // Both values are divisors below.
  if (circumference <= 0 || m_distanceFactor == 0) return 0;
  return GetScanSpeedInDisplayedUnitPerSecond() / m_distanceFactor / circumference * 60;
}

void CVQDViewClass::AdjustPatchForInspectionType() {
  // Only a helicoidal scan ties the scan axis to the part's circumference; other types keep their
  // patch.
  if (GetInspectionType() != eInspectionType_HelicoidalScan) return;
  CSpecimenManager* specimens = m_instrument ? m_instrument->GetSpecimenManager() : nullptr;
  if (!specimens) return;
  IPatchPtr patch = GetInspectionFile()->GetPatchPointerValue();
  const double circumference = specimens->GetInspectionCircumference();
  // The scan axis covers exactly one turn from its start: with a start of 0.1 m and a
  // circumference of 0.5 m it ends at 0.6 m.
  if (circumference > 0) patch->SetScanEnd(patch->GetScanStartValue() + circumference);
}

void CVQDViewClass::ChangeGeometry(int32_t specimenType) {
  // Read before the part changes, since it is worked out from the circumference. The speed is then
  // set again from this figure, so that the part keeps turning at the same rate.
  const double rpm = GetInspectionRpm();
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  ISpecimenInformationPtr information =
      file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue();
  // The type is written only if it differs, but the steps below are done in either case.
  if (information->GetTypeValue() != static_cast<Specimen_enumType>(specimenType))
    information->SetType(static_cast<Specimen_enumType>(specimenType));
  const unsigned char groups = GetGroupQty();
  // Each group is fitted to the part before speed and patch follow the new circumference.
  for (unsigned char group = 0; group < groups; ++group) ValidAndAdjustPartAndPosition(group);
  AdjustScanSpeedForCircumference(rpm);
  AdjustPatchForInspectionType();
}

void CVQDViewClass::ChangeDiameter(const double& diameter) {
  // Taken with the old diameter; after the radius is written it would come out for the new
  // circumference.
  const double rpm = GetInspectionRpm();
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  ISpecimenDimensionPtr dimension = file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue();
  // The setup holds a radius in metres while the diameter comes in the displayed unit: 100 mm
  // gives 100 * 0.5 / 1000 = 0.05 m.
  dimension->SetExternalRadius(diameter * 0.5 / m_distanceFactor);
  AdjustScanSpeedForCircumference(rpm);
  AdjustPatchForInspectionType();
}

// Takes the rate measured before the part changed, and must run once the new dimensions are in the
// setup.
void CVQDViewClass::AdjustScanSpeedForCircumference(const double& rpm) {
  if (GetInspectionType() != eInspectionType_HelicoidalScan) return;
  CSpecimenManager* specimens = m_instrument ? m_instrument->GetSpecimenManager() : nullptr;
  if (!specimens) return;
  // The speed is passed in metres per second: 12 turns a minute on a circumference of 1 m make 1 *
  // 12 / 60 = 0.2.
  ChangeScanSpeed(specimens->GetInspectionCircumference() * rpm / 60);
}

double CVQDViewClass::GetSpecimenThicknessInMeter() {
  CSpecimenManager* specimens = m_instrument ? m_instrument->GetSpecimenManager() : nullptr;
  // A result of 0 can also mean that there is no specimen manager.
  return specimens ? specimens->GetThickness() : 0;
}

double CVQDViewClass::GetScanSpeedInDisplayedUnitPerSecond() {
  IHXTIFF50Ptr file = GetInspectionFile();
  // Without a file the speed is 0, which GetInspectionRpm turns into 0 turns.
  return file ? GetScanSpeedFromParam(file) : 0;
}

unsigned long CVQDViewClass::GetAcquisitionRate() {
  IHXTIFF50Ptr file = GetInspectionFile();
  return file ? GetAcquisitionRateFromParam(file) : 0;
}

bool CVQDViewClass::IsEncoderUsed() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) return false;
  IPatchPtr patch = file->GetPatchPointerValue();
  if (!patch) return false;
  const ULONG axes = patch->GetAxisQtyValue();
  // At most the first two axes of the patch are looked at, even if it has more; one of them on
  // either encoder is enough.
  for (ULONG i = 0; i < axes && i < 2; ++i) {
    const EAxisPositioning positioning = patch->GetAxisValue(i)->GetPositioningValue();
    if (positioning == eAxisPositioning_Encoder1 || positioning == eAxisPositioning_Encoder2) return true;
  }
  return false;
}

// ---- acquisition pause and outputs ---------------------------------------------------------------------

void CVQDViewClass::PauseAcquisition() {
  CAcquisition* acquisition = GetAcquisition();
  if (!acquisition) return;
  CDigitalOutput* output = m_instrument ? m_instrument->GetDigitalOutput() : nullptr;
  // Alarms are switched off before the engine pauses, and only if it was still running; a further
  // pause finds that done already.
  if (!acquisition->IsPaused() && output) output->ReadyToProduceAlarms(false);
  acquisition->Pause();
}

void CVQDViewClass::ResumeAcquisition() {
  CAcquisition* acquisition = GetAcquisition();
  if (!acquisition) return;
  acquisition->Resume();
  CDigitalOutput* output = m_instrument ? m_instrument->GetDigitalOutput() : nullptr;
  // Asked again after the resume, because the engine may still be paused; the alarms come back
  // only once it really runs.
  if (!acquisition->IsPaused() && output) output->ReadyToProduceAlarms(true);
}

void CVQDViewClass::ToggleAnalysisMode() {
  CAcquisition* acquisition = GetAcquisition();
  // Without its thread the engine has neither a live acquisition nor stored data to analyse.
  if (!acquisition || !acquisition->IsCreated()) return;
  if (acquisition->IsInAnalysisMode()) {
    // An opened data file has no live acquisition to go back to: only a setup brings it back.
    if (!CanResumeAcquisition()) return;
    // Analysis is left before the engine resumes, just as the other branch pauses before entering
    // it, so the switch is made while the engine is held.
    acquisition->SetAnalysisMode(false);
    m_userPause = 0;
    ResumeAcquisition();
  } else {
    PauseAcquisition();
    acquisition->SetAnalysisMode(true);
    // Records that this pause was the user's choice; the way back to live acquisition clears it
    // before resuming.
    m_userPause = 1;
  }
}

bool CVQDViewClass::IsPatchBufferWrappedAround() const {
  CAcquisition* acquisition = GetAcquisition();
  return acquisition && acquisition->IsPatchBufferWrappedAround();
}

void CVQDViewClass::ProgramAlarm() {
  const unsigned long count = GetSupportedAlarmQuantity();
  // The object is used without a test, so it must exist whenever the supported quantity is above
  // zero; the same holds for the two methods that follow.
  for (unsigned long i = 0; i < count; ++i) m_alarm->Program(i);
}

void CVQDViewClass::ProgramAlarmOutput() {
  const unsigned long count = GetSupportedAlarmOutputQuantity();
  for (unsigned long i = 0; i < count; ++i) m_alarmOutput->Program(i);
}

void CVQDViewClass::ProgramAnalogOutput() {
  const unsigned long count = GetSupportedAnalogOutputQuantity();
  for (unsigned long i = 0; i < count; ++i) m_analogOutput->Program(i);
}

int32_t CVQDViewClass::GetInspectionType() const {
  IHXTIFF50Ptr file = GetInspectionFile();
  // Throws instead of answering a default, so callers need an open file or a handler for
  // _com_error.
  if (!file) _com_issue_error(E_POINTER);
  return file->GetPatchPointerValue()->GetInspectionTypeValue();
}

// Translates by value and not by cast, so the two enumerations need not share their numbers; an
// unknown type becomes the invalid one.
EGdiInspectionType CVQDViewClass::ConvertInspectionTypeFromHxtiffToGdi(const int32_t& type) const {
  switch (type) {
    case 0: return eGdiOneLineScan;
    case 1: return eGdiRasterScan;
    case 2: return eGdiHelicoidalScan;
    default: return kGdiInvalidInspection;
  }
}

// The setup's numbers are not contiguous here: 4 and 5, like any other number not listed, give the
// invalid positioning.
EGdiAxisPositioning CVQDViewClass::ConvertAxisPositioningFromHxtiffToGdi(const int32_t& positioning) const {
  switch (positioning) {
    case 0: return eGdiPositioningTime;
    case 1: return eGdiPositioningEncoder1;
    case 2: return eGdiPositioningEncoder2;
    case 3: return eGdiPositioningOff;
    case 6: return eGdiPositioningTopTurn;
    default: return kGdiInvalidPositioning;
  }
}

void CVQDViewClass::AdjustPartGeometry() {
  if (GetInspectionType() != eInspectionType_HelicoidalScan) return;
  ISpecimenInformationPtr information =
      GetInspectionFile()->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue();
  // A plate cannot be scanned helicoidally, so it becomes a part of type Specimen_INFO_OD. Going
  // through ChangeGeometry also brings the groups, the scan speed and the patch into line; other
  // part types are left as they are.
  if (information->GetTypeValue() == Specimen_INFO_PLATE) ChangeGeometry(Specimen_INFO_OD);
}
