// The UT Settings menu of the ultrasound views: which control each submenu puts in which of the
// six positions, how a submenu is described and refreshed, and where the controls' events go.
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

// Ties each position of the UT Settings menu to a control: when a submenu is laid out, when its
// values are refreshed and when the user acts on it. UpdateMenu4 picks a routine by the current
// submenu; that routine sets its controls when asked to describe, then refreshes their values. The
// event methods find the control again from the current submenu and position numbers, so a control
// moved in a layout must move in the refresh and in the event methods too. Some positions hold a
// different control depending on the group kind or the application mode.
constexpr WCHAR kSource[] = u"UTViewUT";

// Position 0 is the lowest bit, so a mask of 0x24 refreshes positions 2 and 5 and leaves the
// others as they are.
bool Bit(unsigned char mask, int position) { return (mask >> position) & 1; }

}  // namespace

// The line comes from the caller's own __LINE__, so the message points at the catch block that met
// the failure and not at this helper.
void CVQDUTViewClass2::ReportSettingFailure(unsigned long line) { ShowFatalError(kSource, line, nullptr); }

// Both results are set to the group itself before any early return, so a caller gets a valid range
// of one group when the group or the driver link is missing or linking is off. Only an active link
// can widen the range.
void CVQDUTViewClass::LinkedGroups(const unsigned char& group, unsigned char& first, unsigned char& last) {
  first = last = group;
  IGroupUTPtr g = Group(group);
  if (!g || !m_drvLink || g->GetGroupLinkValue() == eGroupLinkOff) return;
  BYTE from = group, to = group;
  m_drvLink->GetGroupIndexDependingOnLink(group, from, to);
  first = from;
  last = to;
}

// Submenu numbers start at 0 while the method names start at 1, so submenu 3 is served by
// UpdateMenu4SubMenu4. Only the first, second and fifth routines take a mask; the other two
// refresh whatever they show.
void CVQDUTViewClass2::UpdateMenu4(const bool& describe) {
  switch (GetCurrentSubMenu()) {
    case 0: return UpdateMenu4SubMenu1(describe ? 1 : 0, kAllPositions);
    case 1: return UpdateMenu4SubMenu2(describe, kAllPositions);
    case 2: return UpdateMenu4SubMenu3(describe);
    case 3: return UpdateMenu4SubMenu4(describe);
    // The Advanced submenu is built anew on every refresh.
    case 4: return UpdateMenu4SubMenu5(1, kAllPositions);
    default: return;
  }
}

// Describing and refreshing are separate: describe equal to 1 sets all six positions whatever the
// mask says, and the mask then limits which values are refreshed. The focus is moved off the sixth
// position before SetEmptyParam empties it.
void CVQDUTViewClass2::UpdateMenu4SubMenu1(int describe, unsigned char mask) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const unsigned char group = GetCurrentGroupIndex();
    const bool phasedArray = IsAPhasedArrayGroup(group);
    // A phased-array group has no sixth position: the focus goes to the fifth.
    if (phasedArray && p[5] && ::GetFocus() == p[5]->GetSafeHwnd() && p[4]) p[4]->SetFocus();
    InitTOFDCalibrationManager();
    if (describe == 1) {
      SetGainControl(p[0]);
      SetStartControl(p[1]);
      SetRangeControl(p[2]);
      SetWedgeDelayControl(p[3]);
      if (phasedArray) {
        SetVelocityEditControl(p[4]);
        SetEmptyParam(p[5]);
      } else {
        SetVelocityListControl(p[4]);
        SetVelocityEditControl(p[5]);
      }
    }
    if (Bit(mask, 0)) UpdateGainControl(p[0]);
    if (Bit(mask, 1)) UpdateStartControl(p[1]);
    if (Bit(mask, 2)) UpdateRangeControl(p[2]);
    if (Bit(mask, 3)) UpdateWedgeDelayControl(p[3]);
    // Position 4 is the velocity edit for a phased-array group and the velocity list otherwise,
    // with the edit then in position 5. These tests must mirror the describing branch above, or a
    // list would be refreshed as an edit. For a phased-array group bit 5 has no effect.
    if (phasedArray && Bit(mask, 4)) UpdateVelocityEditControl(p[4]);
    if (!phasedArray && Bit(mask, 4)) UpdateVelocityListControl(p[4]);
    if (!phasedArray && Bit(mask, 5)) UpdateVelocityEditControl(p[5]);
    // The locking below concerns the User submenu alone and comes after the refresh. In analysis
    // all positions become read-only; a negative slot means there is no assignment to read, so
    // nothing is locked.
    if (!m_userMenu) return;
    if (IsAnalysis()) return SetAllParamReadOnly();
    if (m_userMenuShortcutSlot < 0) return;
    // The User submenu keeps only the position of its assignment editable.
    switch (sonoviews::ReadUserMenuShortcut(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot))) {
      // The position passed as null is the one left out of the lock. The stored values are not
      // position numbers: 0 leaves position 0, but 1 leaves position 2 and 2 leaves position 1.
      // Any other value locks nothing.
      case 0: return SetUnAvailableForUserMenu(nullptr, p[1], p[2], p[3], p[4], p[5]);
      case 1: return SetUnAvailableForUserMenu(p[0], p[1], nullptr, p[3], p[4], p[5]);
      case 2: return SetUnAvailableForUserMenu(p[0], nullptr, p[2], p[3], p[4], p[5]);
      default: return;
    }
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  } catch (const std::exception&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UpdateMenu4SubMenu2(const bool& describe, unsigned char mask) {
  try {
    // This is the same control as p[5], so the PRF still follows bit 5 of the mask.
    CVQDControl* prf = GetParamControl(5);
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    if (describe) {
      SetPulserControl(p[0]);
      SetTxRxModeControl(p[1]);
      SetFrequencyControl(p[2]);
      SetVoltageControl(p[3]);
      SetPulseWidthControl(p[4]);
      SetPRFControl(prf);
    }
    if (Bit(mask, 0)) UpdatePulserControl(p[0]);
    if (Bit(mask, 1)) UpdateTxRxModeControl(p[1]);
    if (Bit(mask, 2)) UpdateFrequencyControl(p[2]);
    if (Bit(mask, 3)) UpdateVoltageControl(p[3]);
    if (Bit(mask, 4)) UpdatePulseWidthControl(p[4]);
    if (Bit(mask, 5)) UpdatePRFControl(prf);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UpdateMenu4SubMenu3(const bool& describe) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    if (describe) {
      // The filter list is the main view's.
      SetReceiverControl(p[0]);
      SetFilterControl(p[1]);
      SetRectifierControl(p[2]);
      SetVideoFilterControl(p[3]);
      SetAveragingControl(p[4]);
      SetRejectControl(p[5]);
    }
    UpdateReceiverControl(p[0]);
    UpdateFilterControl(p[1]);
    UpdateRectifierControl(p[2]);
    UpdateVideoFilterControl(p[3]);
    UpdateAveragingControl(p[4]);
    UpdateRejectControl(p[5]);
    // Runs after the set and refresh calls, so nothing they do to a position can come after the
    // lock.
    if (IsAnalysis()) SetAllParamReadOnly();
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UpdateMenu4SubMenu4(const bool& describe) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const bool phasedArray = IsAPhasedArrayGroup(GetCurrentGroupIndex());
    if (describe) {
      SetControlBeamScanOffset(p[0]);
      SetControlBeamIndexOffset(p[1]);
      SetControlBeamAngle(p[2]);
      if (phasedArray) {
        SetControlBeamSkew(p[3]);
        SetBeamDelayControl(p[4]);
        SetControlBeamGainOffset(p[5]);
      } else {
        // A conventional group uses only the first three positions. The last three are emptied so
        // that no control of a former submenu stays there, and the refresh below returns before
        // reaching them.
        for (int i = 3; i < kParams; ++i) SetEmptyParam(p[i]);
      }
    }
    UpdateControlBeamScanOffset(p[0]);
    UpdateControlBeamIndexOffset(p[1]);
    UpdateControlBeamAngle(p[2]);
    if (!phasedArray) return;
    UpdateControlBeamSkew(p[3]);
    UpdateBeamDelayControl(p[4]);
    UpdateControlBeamGainOffset(p[5]);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

// Bits 0 and 1 of the mask have no effect here, since those positions hold buttons. Any nonzero
// describe lays the page out again.
void CVQDUTViewClass2::UpdateMenu4SubMenu5(int describe, unsigned char mask) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    // Read once, so the layout and the refresh of position 5 agree on which of the two controls is
    // there. The two also raise different events: the sum gain is handled in
    // OnMenu4SelectionChange, the attenuation in OnMenu4ToggleChange.
    const bool sumGain = GetApplicationMode() == 1;
    if (describe) {
      SetSet80PercentControl(p[0]);
      SetSetReferenceControl(p[1]);
      SetdBReferenceControl(p[2]);
      SetPointsQtyControl(p[3]);
      SetScaleFactorControl(p[4]);
      sumGain ? SetSumGainControl(p[5]) : SetAttenuationControl(p[5]);
    }
    // The two buttons have no value to refresh.
    if (Bit(mask, 2)) UpdatedBReferenceControl(p[2]);
    if (Bit(mask, 3)) UpdatePointsQtyControl(p[3]);
    if (Bit(mask, 4)) UpdateScaleFactorControl(p[4]);
    if (Bit(mask, 5)) sumGain ? UpdateSumGainControl(p[5]) : UpdateAttenuationControl(p[5]);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::OnMenu4ParamClick() {
  if (GetCurrentSubMenu() != 4) return;
  if (GetCurrentParam() == 0) SetAmplGateATo80(eAScanToUse_Acquired);
  if (GetCurrentParam() == 1) OnSetReferenceClick(eAScanToUse_Acquired, false);
}

// The order of the list is not the order of the filter numbers, hence the table: position 4
// selects filter 13, position 6 filter 14, and position 7 goes back to filter 5. A missing control
// gives 0xFF, which lies past the 15 entries and is ignored. The menu is refreshed only when
// BPFilter returns true.
void CVQDUTViewClass2::OnFilterSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept) return;
  static constexpr unsigned char kFilterOfPosition[] = {0, 1, 2, 3, 13, 4, 14, 5, 6, 7, 8, 9, 10, 11, 12};
  const unsigned char position = control ? control->GetListSelection() : 0xFF;
  if (position < sizeof(kFilterOfPosition) && BPFilter(kFilterOfPosition[position])) UpdateParam(false);
}

void CVQDUTViewClass2::OnMenu4SelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  switch (GetCurrentSubMenu()) {
    case 0:
      // Position 4 is a list only for a conventional group; for a phased-array group it is an
      // edit, served by OnMenu4TextChange.
      if (GetCurrentParam() == 4 && IsAConventionalUltrasoundGroup(GetCurrentGroupIndex()))
        OnVelocitySelectionChange(kind, control);
      return;
    case 1:
      if (GetCurrentParam() == 0) OnPulserSelectionChange(kind, control);
      if (GetCurrentParam() == 1) OnTxRxModeSelectionChange(kind, control);
      if (GetCurrentParam() == 2) OnFrequencySelectionChange(kind, control);
      if (GetCurrentParam() == 3) OnVoltageSelectionChange(kind, control);
      if (GetCurrentParam() == 4) OnPulseWidthSelectionChange(kind, control);
      return;
    case 2:
      // This submenu passes on accepted choices only. The other submenus forward every kind of
      // event and leave the decision to the handler.
      if (kind != kEventAccept) return;
      if (GetCurrentParam() == 0) OnReceiverSelectionChange(kind, control);
      if (GetCurrentParam() == 2) OnRectificationSelectionChange(kind, control);
      if (GetCurrentParam() == 4) OnAveragingSelectionChange(kind, control);
      if (GetCurrentParam() == 1) OnFilterSelectionChange(kind, control);
      return;
    case 3:
      if (GetCurrentParam() == 2) OnBeamAngleSelectionChange(kind, control);
      return;
    case 4:
      if (GetCurrentParam() == 3) OnPointsQtySelectionChange(kind, control);
      if (GetCurrentParam() == 5) OnSumGainSelectionChange(kind, control);
      return;
    default:
      return;
  }
}

long CVQDUTViewClass2::OnMenu4TextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (GetCurrentSubMenu() == 1 && GetCurrentParam() == 0) OnPulserTextChange(kind, control);
  if (GetCurrentSubMenu() == 1 && GetCurrentParam() == 4) OnPulseWidthTextChange(kind, control);
  if (GetCurrentSubMenu() == 2 && GetCurrentParam() == 0) OnReceiverTextChange(kind, control);
  // The reject level goes to the module on every event.
  if (GetCurrentSubMenu() == 2 && GetCurrentParam() == 5) OnRejectTextChange(control);
  if (GetCurrentSubMenu() == 3 && GetCurrentParam() == 0) OnUTBeamScanOffsetChange(kind, control);
  if (GetCurrentSubMenu() == 3 && GetCurrentParam() == 1) OnUTBeamIndexOffsetChange(kind, control);
  // The value is read here and not in the handler, so a missing control has to be ruled out first.
  if (GetCurrentSubMenu() == 3 && GetCurrentParam() == 4 && control)
    ChangeBeamDelay(kind, control->GetDoubleValue(VQD_SELECTED_ITEM));
  if (GetCurrentSubMenu() == 3 && GetCurrentParam() == 5) OnBeamGainOffsetTextChange(kind, control);
  // The switch below uses the position alone, so it must be reached only for submenu 0; otherwise
  // an edit in another submenu would also change the gain, start or range.
  if (GetCurrentSubMenu() != 0) return 1;
  switch (GetCurrentParam()) {
    case 0: OnGainTextChange(kind, control); break;
    case 1: OnStartTextChange(kind, control); break;
    case 2: OnRangeTextChange(kind, control); break;
    case 3: OnWedgeDelayTextChange(kind, control); break;
    // The velocity edit is in position 4 for a phased-array group and in position 5 for a
    // conventional one, as UpdateMenu4SubMenu1 lays them out.
    case 4:
      if (IsAPhasedArrayGroup(GetCurrentGroupIndex())) OnVelocityTextChange(kind, control);
      break;
    case 5:
      if (IsAConventionalUltrasoundGroup(GetCurrentGroupIndex())) OnVelocityTextChange(kind, control);
      break;
    default: break;
  }
  return 1;
}

void CVQDUTViewClass2::OnMenu4ToggleChange() {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (!control) return;
  if (GetCurrentSubMenu() == 2 && GetCurrentParam() == 3) return OnVideoFilterToggleChange(control);
  if (GetCurrentSubMenu() != 4) return;
  if (GetCurrentParam() == 2) OndBRef(control->GetToggleValue());
  if (GetCurrentParam() == 5) OnAttenuationToggleChange(control);
}
