// The pulse repetition frequency: the acquisition rate of the whole application, chosen as a rule
// (the maximum, half of it, the optimum) or typed, recomputed after every change of the firing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/SettingsScans.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kPRFText = 5206, kMaxPRFText = 5213;
constexpr unsigned int kItemTexts[] = {5214, 5215, 5217};
constexpr unsigned long kPRFHelp = 10241;
constexpr unsigned char kUserItem = 3;
constexpr unsigned long kLargestTypedRate = 2147483647;
// The acquisition rate is kept in 16 bits.
constexpr unsigned long kLargestRate = 0xFFFF;

// A whole number of a list item's text, 64-bit, saturated to the largest 32-bit signed value;
// what is not a non-negative number reads as 0.
unsigned long RateOfText(const CString& text) {
  unsigned long long value = 0;
  const WCHAR* c = static_cast<LPCTSTR>(text);
  while (*c == u' ') ++c;
  for (; *c >= u'0' && *c <= u'9'; ++c) {
    value = value * 10 + static_cast<unsigned long long>(*c - u'0');
    if (value > kLargestTypedRate) return kLargestTypedRate;
  }
  return static_cast<unsigned long>(value);
}

unsigned long RateOfValue(double value) {
  if (!(value > 0)) return 0;
  return value >= kLargestTypedRate ? kLargestTypedRate : static_cast<unsigned long>(value);
}

}  // namespace

void CVQDUTViewClass2::SetPRFControl(CVQDControl* control) {
  if (!control) return;
  IAxisPtr axis = GetInspectionFile()->GetPatchPointerValue()->GetAxisValue(0);
  const EAxisPositioning positioning = axis->GetPositioningValue();
  unsigned int text = 0;
  if (positioning == eAxisPositioning_Time) text = kPRFText;
  if (positioning == eAxisPositioning_Encoder1 || positioning == eAxisPositioning_Encoder2) text = kMaxPRFText;
  if (!text) return SetEmptyParam(control);
  CString description = GetString(text) + u",0";
  for (unsigned int item : kItemTexts) description += CString(u",") + GetString(item);
  description += u",*";
  control->SetControl(description, kPRFHelp);
  for (unsigned char i = 0; i <= kUserItem; ++i) control->SetListItemData(i, i);
  DWORD lowest = 1, highest = kLargestRate;
  if (!m_utLimits || !m_utLimits->GetMaximumPRF(lowest, highest)) lowest = 1, highest = kLargestRate;
  double steps[] = {1, 10, 100};
  control->InitControl(lowest, highest, highest > 100 ? 3 : 2, steps, 1, 0, CString());
  control->SubscribeListSelectionAcceptEvent(m_prfSelection.get());
  control->SubscribeListSelectionChangeEvent(m_prfSelection.get());
  control->SubscribeListTextAcceptEvent(m_prfText.get());
  control->SubscribeListTextChangeEvent(m_prfText.get());
  control->SubscribeListTextDelayEvent(m_prfText.get());
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdatePRFControl(CVQDControl* control) {
  if (!control || control->GetType() != eType_List) return;
  IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
  control->SetValue(static_cast<unsigned long>(package->GetAcquisitionRateValue()), kUserItem);
  control->SelectListItemData(static_cast<unsigned long>(package->GetAcquisitionRateModeValue()));
}

void CVQDUTViewClass2::OnPRFSelectionChange(CListSelectionEventArg event) {
  if (UTPRFSpeedUpdate(RateOfText(event.m_text), static_cast<VqdUT_enumAcqRateMode>(event.m_data)))
    UpdateParam(false);
}

void CVQDUTViewClass2::OnPRFTextChange(CListTextEventArg event) {
  if (UTPRFSpeedUpdate(RateOfValue(event.m_edit.m_value), static_cast<VqdUT_enumAcqRateMode>(event.m_data)))
    UpdateParam(false);
}

int CVQDUTViewClass2::UTPRFSpeedUpdateWithHXTIFF() {
  try {
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    return UTPRFSpeedUpdate(package->GetAcquisitionRateValue(), package->GetAcquisitionRateModeValue());
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
    return 0;
  }
}

int CVQDUTViewClass2::UTPRFSpeedUpdate(const unsigned long& rate, const VqdUT_enumAcqRateMode& mode) {
  int result = 0;
  try {
    if (!m_drvLink || FAILED(m_drvLink->UpdateMaximumPRF2Drv())) ReportSettingFailure(__LINE__);
    CAcquisition* acquisition = GetAcquisition();
    IUTPackagePtr package = GetInspectionFile()->GetUTPackagePointerValue();
    if (m_drvLink && acquisition && acquisition->IsCreated() && !acquisition->IsInAnalysisMode()) {
      package->SetAcquisitionRateMode(mode);
      DWORD lowest = 1, highest = kLargestRate;
      if (!m_utLimits || !m_utLimits->GetMaximumPRF(lowest, highest)) lowest = 1, highest = kLargestRate;
      unsigned long asked = 1;
      bool timeSynchronised = false;
      switch (mode) {
        case VqdUT_ACQ_RATE_MODE_MAX:
        case VqdUT_ACQ_RATE_MODE_MIN: asked = highest; break;
        case VqdUT_ACQ_RATE_MODE_OPTIMUM:
          asked = ComputeOptimumPRF();
          timeSynchronised = IsPatchAxisInTime(0);
          break;
        case VqdUT_ACQ_RATE_MODE_USER: asked = rate; break;
        default: break;
      }
      if (asked == 0) asked = 1;
      // A typed rate is held to what the module fires before it is narrowed to 16 bits.
      asked = std::clamp<unsigned long>(asked, std::max<DWORD>(lowest, 1), std::min<DWORD>(highest, kLargestRate));
      const WORD stored = package->GetAcquisitionRateValue();
      const double inspectionRate = m_inspectionRate;
      WORD applied = static_cast<WORD>(asked);
      DisablePace(true);
      m_drvLink->SetPRFSpeed2Drv(applied, timeSynchronised);
      // "Max / 2" is half of the maximum the module applied.
      if (mode == VqdUT_ACQ_RATE_MODE_MIN) {
        applied = static_cast<WORD>(applied >> 1);
        m_drvLink->SetPRFSpeed2Drv(applied, timeSynchronised);
      }
      m_inspectionRate = GetInspectionRate();
      if (mode == VqdUT_ACQ_RATE_MODE_USER) result = 1;
      EnablePace(true, stored == applied);
      const bool changed = stored != applied || std::abs(m_inspectionRate - inspectionRate) >= 5e-10 ||
                           mode == VqdUT_ACQ_RATE_MODE_USER;
      CVQDControl* control = GetParamControl(5);
      if (changed && GetCurrentMenu() == eMenu_UTSettings && GetCurrentSubMenu() == 1 && control &&
          control->GetType() == eType_List)
        control->SetValue(static_cast<unsigned long>(package->GetAcquisitionRateValue()), kUserItem);
    }
    UpdateSpeedAndPositionsReadings();
    if (m_scans && !sonoviews::SetScanBScanPRF(m_scans, package->GetAcquisitionRateValue(), GetCurrentGroupIndex()))
      ReportSettingFailure(__LINE__);
    UpdateAveragePRFFromHxtiff();
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}

double CVQDUTViewClass2::GetInspectionRate() {
  IPatchPtr patch = GetInspectionFile()->GetPatchPointerValue();
  IAxisPtr axis = patch ? patch->GetAxisValue(0) : nullptr;
  if (!axis) {
    ReportSettingFailure(__LINE__);
    return 0;
  }
  const long ratio = axis->GetRatioValue();
  if (ratio == 0) {
    ReportSettingFailure(__LINE__);
    return 0;
  }
  const double rate = GetInspectionFile()->GetUTPackagePointerValue()->GetAcquisitionRateValue();
  return patch->GetScanIncrementValue() * rate * GetDistanceFactor() / ratio;
}

void CVQDUTViewClass2::UpdateAveragePRFFromHxtiff() {
  if (IsPatchAxisInTime(0)) {
    const double rate = GetInspectionFile()->GetUTPackagePointerValue()->GetAcquisitionRateValue();
    GetInspectionFile()->GetSetupGroupValue()->GetStripChartViewGroupValue()->SetAveragePRF(rate);
  }
  // The strip chart scrolls at the setup's average rate; without one on screen nothing is pushed.
  sonoviews::CScanGraphics& graphics = GetScanGraphics();
  if (CDataDisplayUpdates* updates = graphics.IsCreated() ? graphics.Updates() : nullptr)
    updates->UpdateGDIStripChartAveragePRFFromHXTIFF();
}
