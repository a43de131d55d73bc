// The digitizer of the Advanced submenu: the A-scan point quantity with its rounding, limits and
// defaults, the scale factor, and the sum gain or the receiver attenuation.
#include <algorithm>
#include <cmath>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kPointsText = 5221, kScaleFactorText = 5444, kSumGainText = 5776, kAttenuationText = 5777;
constexpr unsigned long kPointsHelp = 10245, kScaleFactorHelp = 10246, kSumGainHelp = 10247, kAttenuationHelp = 10248;
// List row that holds the freely entered point quantity. UpdatePointsQtyControl writes the stored
// quantity into it.
constexpr unsigned char kCustomItem = 4;
// The multiple applies to the limits as well as to rounded values: GetMaximumPointQty trims its
// result to it, and both constants beside it are already divisible by 4.
constexpr unsigned long kSmallestPoints = 32, kLargestPoints = 8192, kPointMultiple = 4;
constexpr double kSumGainSteps[] = {1, 2, 6, 0.1, 0.5};
// Differences below this count as floating-point noise, both when testing for a whole multiple and
// when comparing gains.
constexpr double kTolerance = 5e-10;

}  // namespace

// For 33 points the remainder is 1, so 3 is added and the result is 36; 32 stays 32. A value a
// hair above a multiple, such as 32.0000000001, counts as exact and is cut back to 32 instead of
// jumping to 36. The input must not be negative, because the result is unsigned.
unsigned long CVQDUTViewClass2::RoundUpPointQtyToPointMultiple(const double& points) {
  const double remainder = std::fmod(points, static_cast<double>(kPointMultiple));
  double rounded = points;
  if (std::abs(remainder) >= kTolerance) rounded += kPointMultiple - remainder;
  return static_cast<unsigned long>(rounded);
}

unsigned long CVQDUTViewClass2::GetMaximumPointQty(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  // At least one context is assumed, also for a missing group, because this number divides the
  // DSP's capacity below.
  const unsigned long contexts = g ? std::max<unsigned long>(g->GetContextQtyValue(), 1) : 1;
  // The DSP's points are shared among the contexts and then limited by the fixed maximum. With
  // 10000 supported points and 3 contexts the share is 3333; 1 is over the last multiple of 4, so
  // the limit becomes 3332.
  const unsigned long maximum = std::min(kLargestPoints, GetMaximumAScanPointQuantitySupportedByDSP() / contexts);
  return maximum - maximum % kPointMultiple;
}

// Looks at the current context of the current group. A missing group gives false.
bool CVQDUTViewClass2::IsAutoPointQtyModeEnable() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  return g && g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue()->GetPointQtyModeValue() ==
                  ePointQtyModeAuto;
}

void CVQDUTViewClass2::SetPointsQtyControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  control->SetControl(GetString(kPointsText), kPointsHelp);
  control->SetCharMode(4);
  double steps[] = {1, 10, 100};
  // The upper limit depends on the group's number of contexts, so the control has to be set up
  // again when the group or its contexts change.
  control->InitControl(kSmallestPoints, GetMaximumPointQty(group), 3, steps, 1, 0, CString());
  if (IsGroupTOFD(group) || IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdatePointsQtyControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g || control->GetType() != eType_List) return;
  IVqdUT_AscanPtr ascan = g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue();
  // The custom row is selected while its value is written, and the row of the stored mode is
  // selected last. Stopping after the value would leave the control on the custom row whatever the
  // mode is. The mode's numeric value serves as its row number.
  control->SetListSelection(kCustomItem);
  control->SetValue(static_cast<unsigned long>(ascan->GetPointQtyValue()), kCustomItem);
  control->SetListSelection(static_cast<unsigned char>(ascan->GetPointQtyModeValue()));
}

// Display only: the factor is read-only here in all circumstances, and the section has no handler
// that writes it.
void CVQDUTViewClass2::SetScaleFactorControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kScaleFactorText), kScaleFactorHelp);
  control->SetCharMode(4);
  control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateScaleFactorControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  control->SetValue(
      static_cast<unsigned long>(g->GetContextValue(GetCurrentContextIndex(group, false))->GetScaleFactorValue()));
}

void CVQDUTViewClass2::SetSumGainControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kSumGainText), kSumGainHelp);
  control->SetCharMode(2);
  // The shared steps are constant, so the control is given a local copy that has the same length
  // through std::size.
  double steps[std::size(kSumGainSteps)];
  std::copy(std::begin(kSumGainSteps), std::end(kSumGainSteps), steps);
  control->InitControl(0, 48, std::size(steps), steps, m_gainIncrement, 1, u"dB");
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateSumGainControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g || control->GetType() != eType_List) return;
  IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
  // Row 1 holds the manual gain and row 0 stands for automatic. The gain is written to row 1 in
  // automatic mode too, so the present value is there when the user switches to manual. Only then
  // is the row for the actual mode selected.
  control->SetListSelection(1);
  control->SetValue(context->GetSumGainValue(), 1);
  control->SetListSelection(context->GetSumGainAutoValue() != 0 ? 0 : 1);
}

void CVQDUTViewClass2::SetAttenuationControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kAttenuationText), kAttenuationHelp);
  // The toggle can be changed only on a board with both UT and PA, and not while analysing stored
  // data.
  if (!IsUTAndPABoard() || IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateAttenuationControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  // Attenuation is kept per receiver in the package, not per context. Contexts that use the same
  // receiver therefore show the same state.
  const unsigned long receiver = g->GetContextValue(GetCurrentContextIndex(group, false))->GetProbeReceiverValue();
  IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
  IVqdUT_AttenuationPtr attenuation = package->GetAttenuationValue(receiver);
  // A receiver without an attenuation entry is shown as off.
  control->SetToggleValue(attenuation && attenuation->GetStateValue() != 0);
}

void CVQDUTViewClass2::OnPointsQtySelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  // The row number is used twice: it is the mode to set, and it selects the row from which the
  // quantity is read. Rows and mode values must therefore stay in step.
  const unsigned char item = control->GetListSelection();
  ChangeAScanPointQty(GetCurrentGroupIndex(), static_cast<ePointQtyMode>(item), control->GetULongValue(item), true, true);
  // Refreshes unconditionally, so the control returns to the stored setting when the user declines
  // the question and shows the quantity really applied when it differs from the one entered.
  UpdateParam(true);
}

// Compares the entry with the stored gain, asks before calibrations are lost, sends the gain
// through the driver link and refreshes the menu if the link changed what was asked.
void CVQDUTViewClass2::OnSumGainSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || !m_drvLink) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    const uint16_t current = GetCurrentContextIndex(group, false);
    IVqdUT_ContextPtr context = g->GetContextValue(current);
    const unsigned char item = control->GetListSelection();
    bool automatic = item == 0;
    double value = control->GetDoubleValue(item);
    const bool storedAutomatic = context->GetSumGainAutoValue() != 0;
    // In automatic mode the numeric value has no say, so automatic on both sides means no change.
    // In manual mode, 12 against a stored 12.0000000001 is also no change. Either way the user is
    // spared the question about calibrations.
    if (storedAutomatic == automatic && (automatic || std::abs(value - context->GetSumGainValue()) < kTolerance))
      return UpdateParam(true);
    if (!AskBeforeLostCalibration(group, 4)) return;
    // The link may alter both variables, so the request is copied first. If 12.3 was asked and
    // 12.0 comes back, the copies reveal the difference and the control is redrawn.
    const bool askedAutomatic = automatic;
    const double askedValue = value;
    if (FAILED(m_drvLink->SetSumGain2Drv(group, current, true, automatic, value))) ReportSettingFailure(__LINE__);
    OnCalibrationsLost(group, 4);
    // The menu is redrawn only while this submenu is open, since the question asked earlier or the
    // change itself may have taken the user elsewhere.
    if ((automatic != askedAutomatic || value != askedValue) && GetCurrentMenu() == eMenu_UTSettings &&
        GetCurrentSubMenu() == 4)
      UpdateParam(true);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::OnAttenuationToggleChange(CVQDControl* control) {
  if (!control || !m_drvLink) return;
  const unsigned char group = GetCurrentGroupIndex();
  const bool asked = control->GetToggleValue();
  bool state = asked;
  if (FAILED(m_drvLink->SetAttenuation2Drv(group, GetCurrentContextIndex(group, false), state)))
    ReportSettingFailure(__LINE__);
  // The link may hand back another state than the one asked for. The toggle then shows the wrong
  // position until the refresh.
  if (state != asked) UpdateParam(true);
}

// A fixed or custom mode goes to UTSetPointsQty, which sends the quantity to the hardware.
// Automatic mode ignores the quantity, the question and the refresh flag: it stores the mode and
// sets the range again.
void CVQDUTViewClass2::ChangeAScanPointQty(const unsigned char& group, const ePointQtyMode& mode,
                                           const unsigned long& points, const bool& ask, const bool& refresh) {
  try {
    if (mode != ePointQtyModeAuto) {
      UTSetPointsQty(static_cast<unsigned char>(mode), points, ask ? 1 : 0, group, refresh);
      return;
    }
    IGroupUTPtr g = Group(group);
    if (!g) return;
    IVqdUT_AscanPtr ascan = g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue();
    // The mode has to be stored before the range is set, because the range setup is what picks the
    // points and must find the mode already automatic. The stored range is multiplied by the
    // group's axis factor before it is passed on.
    ascan->SetPointQtyMode(ePointQtyModeAuto);
    // The range chooses the automatic point quantity.
    UTRangeSetup(group, kEventAccept, ascan->GetRangeValue() * GetUSoundAxisFactor(group));
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

// Order matters here: the engine stops, the link applies the quantity, the engine takes the setup
// again, the modes and displays follow, and the engine restarts last. The result is 1 on all
// paths, including refusal and failure, so it tells the caller nothing about success.
int CVQDUTViewClass2::UTSetPointsQty(unsigned char mode, unsigned long points, int ask, const unsigned char& group,
                                     const bool& refresh) {
  try {
    if (ask && !AskBeforeLostIndicationTable()) return 1;
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) {
      ReportSettingFailure(__LINE__);
      return 1;
    }
    CAcquisition* acquisition = GetAcquisition();
    const bool stopped = StopAcquisitionForChange();
    {
      // This object lives only in the inner block. Its destructor runs before the pulse rate is
      // updated and before acquisition starts again.
      CSizingCurveSuspension curves(*this);
      // The link may adjust this number. From here on the display uses the applied quantity, not
      // the one asked for.
      DWORD applied = points;
      if (FAILED(m_drvLink->SetAScanPointsQty2Drv(group, g->GetCurrentContextValue(), true, applied)))
        ReportSettingFailure(__LINE__);
      // The cast gives null for a missing engine or one of another type, and the engine steps are
      // then skipped.
      if (auto* ultrasound = dynamic_cast<CUTAcquisition*>(acquisition)) {
        // The engine takes the new A-scan sizes of the setup, then its pattern again.
        if (!ultrasound->SetSetupDocument(GetInspectionFile())) ReportSettingFailure(__LINE__);
        bool dataPartSizeChanged = false;
        ultrasound->ValidateAllPatchParameters(&dataPartSizeChanged);
        if (dataPartSizeChanged) ValidNextAcquisitionSave();
      }
      // SendMessage returns only after the message has been handled, so the patch change is
      // complete before the groups are updated below.
      SendMessage(kPatchChangeMessage, 0, 0);
      // Both ends start at the group itself, so the loop covers just that group unless
      // LinkedGroups widens the span. The counter is wider than these bounds: an unsigned char
      // counter would wrap from 255 to 0 and not end if the last group were 255.
      unsigned char first = group, last = group;
      LinkedGroups(group, first, last);
      for (unsigned int linked = first; linked <= last; ++linked) {
        IGroupUTPtr l = Group(linked);
        if (!l) continue;
        for (unsigned long c = 0; c < l->GetContextQtyValue(); ++c)
          l->GetContextValue(c)->GetAscanGroupValue()->SetPointQtyMode(static_cast<ePointQtyMode>(mode));
        // The mode is stored with or without a refresh. Only the axis, the scans and the encoder
        // information wait for the flag, which the default setup leaves off.
        if (!refresh) continue;
        UpdateGDIUSoundAxisFromHXTIFF(static_cast<unsigned char>(linked), true);
        if (m_scans) m_scans->SetPointsQty(static_cast<uint16_t>(applied), static_cast<uint8_t>(linked));
        UpdateDspEncoderInfo();
      }
    }
    UTPRFSpeedUpdateWithHXTIFF();
    RestartAcquisitionAfterChange(stopped);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return 1;
}

// The return value records whether this call did the stopping. The caller must pass it to
// RestartAcquisitionAfterChange, which does nothing for false, so an engine that was idle stays
// idle.
bool CVQDUTViewClass2::StopAcquisitionForChange() {
  CAcquisition* acquisition = GetAcquisition();
  // An engine that is not acquiring is neither stopped nor started here.
  if (!acquisition || !acquisition->IsRunning()) return false;
  acquisition->Stop();
  SuspendTimerAndGDIUpdate();
  return true;
}

void CVQDUTViewClass2::RestartAcquisitionAfterChange(bool stopped) {
  CAcquisition* acquisition = GetAcquisition();
  if (!stopped || !acquisition) return;
  // The old traces are cleared before new data arrive, and the timer and drawing resume only once
  // the engine has been started.
  if (m_scans) m_scans->ClearScreen();
  acquisition->Start(false);
  ResumeTimerAndGDIUpdate();
}

// Writes the default mode to the contexts of each group in the file. There is no catch here: a
// failed write throws to the caller at once, and contexts already written keep their new values.
void CVQDUTViewClass2::DefaultInitHxtiffAScanPointQty() {
  // The document's own points only: the engine and the module take the points of the setup that
  // is finally applied, and a data file's stored data are read back with those.
  const IHXTIFF50Ptr& file = GetInspectionFile();
  if (!file) return;
  unsigned long points = 0;
  int mode = ePointQtyModeInvalid;
  GetDefaultAScanPointQty(&points, &mode);
  // Without a valid default the file's own settings stay untouched.
  if (mode == ePointQtyModeInvalid) return;
  const ULONG groups = file->GetSetupGroupValue()->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = file->GetGroupUTPointerValue(g);
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
      IVqdUT_AscanPtr ascan = group->GetContextValue(c)->GetAscanGroupValue();
      HRESULT hr = ascan->SetPointQtyMode(static_cast<ePointQtyMode>(mode));
      // In the automatic mode the range chooses the points when the setup is applied.
      if (SUCCEEDED(hr) && mode != ePointQtyModeAuto) hr = ascan->SetPointQty(points);
      if (FAILED(hr)) _com_issue_error(hr);
    }
  }
}

// Unlike DefaultInitHxtiffAScanPointQty, this takes the same path as a user's change and so
// reaches the hardware. The two false arguments suppress the question about the indication table
// and the display refresh.
void CVQDUTViewClass2::DefaultInitGroupAScanPointQty(const unsigned char& group) {
  unsigned long points = 0;
  int mode = ePointQtyModeInvalid;
  GetDefaultAScanPointQty(&points, &mode);
  ChangeAScanPointQty(group, static_cast<ePointQtyMode>(mode), points, false, false);
}
