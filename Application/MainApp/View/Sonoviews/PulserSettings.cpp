// The pulser of the UT Settings menu: the probe frequency with its list and conversions, the
// pulser voltage by the module's list, and the pulse width, fixed or half a period of the probe.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/MainApp/Docframe/CVQDDocClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kFrequencyText = 5203, kVoltageText = 5491, kPulseWidthText = 5205, kLowText = 5654,
                       kHighText = 5616;
constexpr unsigned long kFrequencyHelp = 10238, kVoltageHelp = 10239, kPulseWidthHelp = 10240;
// The list's frequencies, MHz; item 12 is the user's.
constexpr double kFrequencyMHz[] = {1, 1.5, 2, 2.25, 3.5, 4, 5, 7.5, 10, 12, 15, 20};
// The same in tenths of a MHz, rounded, as the conversion compares them.
constexpr int kFrequencyTenths[] = {10, 15, 20, 23, 35, 40, 50, 75, 100, 120, 150, 200};
// Item 12 is also the length of the frequency arrays, so both this item and the "none" value 13
// lie past their ends and can't be used as an index into them.
constexpr unsigned char kUserFrequencyItem = 12, kNoFrequencyItem = 13;
constexpr unsigned char kAutoPulseWidthItem = 0, kUserPulseWidthItem = 1;
// One tolerance serves two units: volts in the voltage change, and seconds in the pulse width,
// where 5e-10 is half a nanosecond.
constexpr double kTolerance = 5e-10;
// The voltage control of the array module and of the conventional one.
constexpr DWORD kPAVoltageControl = 0x800A08AF, kUTVoltageControl = 0x80020845;

}  // namespace

// Matches to the nearest tenth of a MHz, so 4.96 MHz becomes 50 tenths and finds item 6, listed as
// 5 MHz. On no match the result is false and the index holds 13, which must not be used as a
// selection.
bool CVQDUTViewClass2::ConvertFrequency_Hz2DisplayIndex(const double& hertz, unsigned char& index) {
  index = kNoFrequencyItem;
  const int tenths = static_cast<int>(hertz / 1e6 * 10 + 0.5);
  for (unsigned char i = 0; i < std::size(kFrequencyTenths); ++i) {
    if (kFrequencyTenths[i] != tenths) continue;
    index = i;
    return true;
  }
  return false;
}

// Item 7 gives 7.5e6. The user's item has no entry here, so its value has to be read from the
// control; passing 12 or more reports a failure and returns 0.
double CVQDUTViewClass2::ConvertFrequency_DisplayIndex2Hz(const unsigned char& index) {
  if (index >= std::size(kFrequencyMHz)) {
    ReportSettingFailure(__LINE__);
    return 0;
  }
  return kFrequencyMHz[index] * 1e6;
}

// Application mode 1 takes the array module's control; every other mode takes the conventional
// one.
unsigned long CVQDUTViewClass2::GetVoltageDriverIOID() {
  return GetApplicationMode() == 1 ? kPAVoltageControl : kUTVoltageControl;
}

// Relies on the voltages and the driver indexes being parallel lists. With driver indexes 4, 7 and
// 9, position 1 gives 7, and position 5 is held to position 2 and gives 9. An empty list must be
// refused first, since its last position would be -1.
unsigned char CVQDUTViewClass2::ConvertIHMVoltageIndexToDriverVoltageIndex(const unsigned char& listIndex) {
  CDWordValues volts, indexes;
  if (!m_utLimits || !m_utLimits->GetVoltages(volts) || !m_utLimits->GetDriverVoltageIndexes(indexes) ||
      indexes.GetSize() == 0) {
    ReportSettingFailure(__LINE__);
    return 0;
  }
  // A position past the list takes its last voltage.
  const INT_PTR position = std::min<INT_PTR>(listIndex, indexes.GetSize() - 1);
  return static_cast<unsigned char>(indexes[position]);
}

void CVQDUTViewClass2::SetFrequencyControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kFrequencyText), kFrequencyHelp);
  control->AddListItem(u"*");
  control->SetCharMode(2);
  double steps[] = {1.0, 0.1, 0.01};
  // The limits 1 and 20 MHz are the ends of the frequency list, so a user's value covers the same
  // span.
  control->InitControl(1.0, 20.0, 3, steps, 0, 2, CString());
  control->SetValue(1.0, kUserFrequencyItem);
  // A probe that is identified, or chosen by serial number, settles the frequency, so the operator
  // can't edit it.
  const bool identified = GetProbeIdentity().m_byProbeIdentified != 0;
  if (IsAnalysis() || identified || IsAProbeSelected()) control->SetReadOnly(true, eReadOnlyReason_None);
}

// Shows the list item when the first probe's frequency rounds to one. Otherwise the exact value
// goes to the user's item: 6.3 MHz is 63 tenths, matches nothing and is shown as 6.3.
void CVQDUTViewClass2::UpdateFrequencyControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g) return;
  const double hertz = g->GetProbeValue(0)->GetFrequencyValue();
  unsigned char index = kNoFrequencyItem;
  if (ConvertFrequency_Hz2DisplayIndex(hertz, index)) return control->SetListSelection(index);
  control->SetListSelection(kUserFrequencyItem);
  control->SetValue(hertz / 1e6, kUserFrequencyItem);
}

void CVQDUTViewClass2::OnFrequencySelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  const unsigned char item = control->GetListSelection();
  // The user's item holds MHz and the setup takes hertz. The test for item 12 has to come first,
  // because the conversion refuses it.
  const double hertz =
      item == kUserFrequencyItem ? 1e6 * control->GetDoubleValue(kUserFrequencyItem) : ConvertFrequency_DisplayIndex2Hz(item);
  // Parameter 4 is read as the pulse width in submenu 1 alone. Elsewhere, or when that control
  // isn't a list, the width counts as the user's.
  CVQDControl* width = GetCurrentSubMenu() == 1 ? GetParamControl(4) : nullptr;
  const unsigned char widthItem = width && width->GetType() == eType_List ? width->GetListSelection() : kUserPulseWidthItem;
  UTReceiverFrequencySetup(widthItem, hertz, GetCurrentGroupIndex());
  UpdateParam(false);
}

// Builds the list in the order the limits give the voltages. That order must stay, because the
// chosen position is later used to look up the driver index.
void CVQDUTViewClass2::SetVoltageControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kVoltageText), kVoltageHelp);
  CDWordValues volts;
  if (m_utLimits && m_utLimits->GetVoltages(volts)) {
    std::vector<CString> items, details(static_cast<size_t>(volts.GetSize()));
    // The extremes start reversed so that the first voltage replaces both.
    DWORD lowest = 0xFFFFFFFF, highest = 0;
    for (INT_PTR i = 0; i < volts.GetSize(); ++i) {
      CString text;
      text.Format(u"%d", static_cast<int>(volts[i]));
      items.push_back(text);
      lowest = std::min<DWORD>(lowest, volts[i]);
      highest = std::max<DWORD>(highest, volts[i]);
    }
    if (!items.empty()) control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
    for (INT_PTR i = 0; i < volts.GetSize(); ++i) {
      // Storing the volts with each item lets the update select by voltage instead of by position.
      control->SetListItemData(static_cast<unsigned char>(i), volts[i]);
      // One voltage only is the highest.
      if (volts[i] == highest) details[i] = GetString(kHighText);
      else if (volts[i] == lowest) details[i] = GetString(kLowText);
    }
    // For 50, 100 and 200 V the first detail reads low, the last reads high and the middle one
    // stays empty.
    control->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
  }
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

// The item data are whole volts, so the group's voltage is cut to an integer before the search.
void CVQDUTViewClass2::UpdateVoltageControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (control && g) control->SelectListItemData(static_cast<unsigned long>(g->GetVoltageValue()));
}

bool CVQDUTViewClass2::SetVoltageToDriver(const unsigned char& group, const unsigned char& driverIndex) {
  // The driver gets a copy that is compared after the call. A changed index gives false, which
  // tells the caller to refresh the display.
  BYTE index = driverIndex;
  if (!m_drvLink || FAILED(m_drvLink->SetVoltage2Drv(group, GetVoltageDriverIOID(), index))) {
    ReportSettingFailure(__LINE__);
    return false;
  }
  return index == driverIndex;
}

void CVQDUTViewClass2::OnVoltageSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || !m_drvLink) return;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    const unsigned char index = ConvertIHMVoltageIndexToDriverVoltageIndex(control->GetListSelection());
    double volts = 0;
    m_drvLink->ConvertDriverVoltageToHXTIFFVoltage(index, volts);
    // Leaving here when the voltage is unchanged avoids stopping the acquisition and clearing the
    // scans for nothing.
    if (std::abs(volts - g->GetVoltageValue()) < kTolerance) return;
    // The order matters: stop, send the voltage, clear the scans recorded at the old one, update
    // the PRF, then restart with what the stop returned.
    const bool stopped = StopAcquisitionForChange();
    bool refresh = !SetVoltageToDriver(group, index);
    if (m_scans && m_scans->ClearScans() < 0) ReportSettingFailure(__LINE__);
    if (UTPRFSpeedUpdateWithHXTIFF()) refresh = true;
    RestartAcquisitionAfterChange(stopped);
    if (refresh) UpdateParam(false);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::SetPulseWidthControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kPulseWidthText), kPulseWidthHelp);
  DWORD lowest = 0, highest = 0;
  // Without limits the range collapses to 0 to 0, so values left by a failed call are not used.
  if (!m_utLimits || !m_utLimits->GetPulseWidthRange(lowest, highest)) lowest = highest = 0;
  double steps[] = {2.5, 10, 25};
  control->InitControl(lowest, highest, 3, steps, 0, 1, CString());
  control->EnableAutoAccept();
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdatePulseWidthControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g || control->GetType() != eType_List) return;
  // The group stores seconds and the control shows nanoseconds: 1e-7 becomes 100. The user's item
  // is filled in automatic mode too, so it shows the width in force.
  control->SetValue(g->GetPulseWidthValue() * 1e9, kUserPulseWidthItem);
  control->SetListSelection(g->GetIsPulseWidthAutoEnableValue() != 0 ? kAutoPulseWidthItem : kUserPulseWidthItem);
}

void CVQDUTViewClass2::OnPulseWidthSelectionChange(const unsigned char& kind, CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!control || !g) return;
  const unsigned char group = GetCurrentGroupIndex();
  // Must be read before the switch to automatic sets the flag, or the change of mode would go
  // unnoticed and the display would not be refreshed.
  const bool wasAutomatic = g->GetIsPulseWidthAutoEnableValue() != 0;
  const unsigned char item = control->GetListSelection();
  if (item == kAutoPulseWidthItem) {
    SetPulseWidthToAuto(group);
    if (!wasAutomatic) UpdateParam(true);
  } else if (item == kUserPulseWidthItem) {
    SetUserPulseWidth(kind, group, control->GetDoubleValue(kUserPulseWidthItem) / 1e9);
  }
}

// Typing a width goes straight to the fixed mode, with the selected item's nanoseconds turned into
// seconds.
void CVQDUTViewClass2::OnPulseWidthTextChange(const unsigned char& kind, CVQDControl* control) {
  if (control) SetUserPulseWidth(kind, GetCurrentGroupIndex(), control->GetDoubleValue(VQD_SELECTED_ITEM) / 1e9);
}

void CVQDUTViewClass2::SetPulseWidthToAuto(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g) return;
  // The flag has to be set first, because the update below returns at once for a group that isn't
  // automatic.
  g->SetIsPulseWidthAutoEnable(1);
  UpdateAutoPulseWidth(group);
}

void CVQDUTViewClass2::SetUserPulseWidth(const unsigned char& kind, const unsigned char& group, const double& seconds) {
  IGroupUTPtr g = Group(group);
  if (!g) return;
  // Clearing the flag keeps later automatic updates from overwriting the fixed width.
  g->SetIsPulseWidthAutoEnable(0);
  SendPulseWidthToDriver(kind, group, seconds);
}

void CVQDUTViewClass2::UpdateAutoPulseWidth(const unsigned char& group) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g || g->GetIsPulseWidthAutoEnableValue() == 0) return;
    const double hertz = g->GetProbeValue(0)->GetFrequencyValue();
    // Half a period of the probe's frequency.
    if (hertz > 0) SendPulseWidthToDriver(kEventAccept, group, 1 / (2 * hertz));
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::SendPulseWidthToDriver(const unsigned char& kind, const unsigned char& group,
                                              const double& seconds) {
  if (!m_drvLink) return ReportSettingFailure(__LINE__);
  double width = seconds;
  bool prfToUpdate = false;
  HRESULT sent = E_FAIL;
  {
    // The braces end this object's life right after the driver call, before any display refresh or
    // PRF update.
    CPaceStop pace(*this);
    sent = m_drvLink->SetPulseWidth2Drv(group, &width, &prfToUpdate);
  }
  if (FAILED(sent)) ReportSettingFailure(__LINE__);
  // The width is passed by address and may come back adjusted. A difference of half a nanosecond
  // or more refreshes the display, but only for an accepted value, so unfinished input isn't
  // replaced.
  if (kind == kEventAccept && std::abs(width - seconds) >= kTolerance) UpdateParam(true);
  if (prfToUpdate) UTPRFSpeedUpdateWithHXTIFF();
}

// A probe counts as selected when its serial number is neither empty nor the document's text for
// unknown. The quantity is tested first because probe 0 is read next.
bool CVQDUTViewClass2::IsAProbeSelected() {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!g || g->GetProbeQtyValue() == 0) return false;
  const CString serial(static_cast<const WCHAR*>(g->GetProbeValue(0)->GetSerialNumberValue()));
  return !serial.IsEmpty() && serial != CVQDDocClass::GetUnknownStringConstant();
}

// Applies the probe's rule to the first wedge.
bool CVQDUTViewClass2::IsAWedgeSelected() {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!g || g->GetWedgeQtyValue() == 0) return false;
  const CString serial(static_cast<const WCHAR*>(g->GetWedgeValue(0)->GetSerialNumberValue()));
  return !serial.IsEmpty() && serial != CVQDDocClass::GetUnknownStringConstant();
}
