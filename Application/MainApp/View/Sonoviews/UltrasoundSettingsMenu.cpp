// The compact ultrasound settings menu: the controls of the UT Settings, gate and beam pages in
// another arrangement, three of them under captions of their own, and the dispatch of their
// events by submenu and position.
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// Lays out the controls of one menu and routes their events, both keyed by the current submenu
// number and the position of the parameter in it. A full update first assigns a control to each
// position and then refreshes the values, while a partial one only refreshes. Click, selection,
// text and toggle events look up the submenu first and then the position, so the numbers in the
// handlers have to match the layout the update methods make. The gate submenu, and the layout of
// the pulser submenu, are delegated to methods shared with other menus.
constexpr WCHAR kSource[] = u"UTViewUltrasoundSettings";

// These values are compared with GetCurrentSubMenu() in the update and in each event dispatcher.
// The first four also equal the positions captioned in UpdateMenuUltrasoundSettingsSubMenu, so
// reordering them means reordering those calls too.
enum : int32_t { kGeneral = 0, kPulser = 1, kReceiver = 2, kGate = 3, kBeam = 4 };
constexpr unsigned int kDisplayOffsetText = 6400, kZeroOffsetText = 6401, kReferencePointText = 6402;
constexpr unsigned int kGeneralText = 5280, kPulserText = 5281, kReceiverText = 5282, kGateText = 6142,
                       kBeamText = 5292;

}  // namespace

// The caption and the number beside it are set together. A null control is skipped, so the caller
// can pass the result of GetSubMenuControl unchecked.
void CVQDUTViewClass2::SetSubMenuControlUltrasoundSettingsGeneral(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kGeneralText), 10486);
}
void CVQDUTViewClass2::SetSubMenuControlUltrasoundSettingsPulser(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kPulserText), 10487);
}
void CVQDUTViewClass2::SetSubMenuControlUltrasoundSettingsReceiver(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kReceiverText), 10488);
}
void CVQDUTViewClass2::SetSubMenuControlUltrasoundSettingsGate(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kGateText), 10489);
}
void CVQDUTViewClass2::SetSubMenuControlUltrasoundSettingsBeam(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kBeamText), 10490);
}

void CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenu() {
  SetSubMenuControlUltrasoundSettingsGeneral(GetSubMenuControl(0));
  SetSubMenuControlUltrasoundSettingsPulser(GetSubMenuControl(1));
  SetSubMenuControlUltrasoundSettingsReceiver(GetSubMenuControl(2));
  SetSubMenuControlUltrasoundSettingsGate(GetSubMenuControl(3));
  SetEmptySubMenu(GetSubMenuControl(4));
}

// The shared start control is set up first and the caption replaced last, so that the caption
// given here is the one that stays. The zero offset and reference point controls below depend on
// the same order.
void CVQDUTViewClass2::SetDisplayOffsetControl(CVQDControl* control) {
  if (!control) return;
  SetStartControl(control);
  control->SetCaption(GetString(kDisplayOffsetText));
}
void CVQDUTViewClass2::SetZeroOffsetControl(CVQDControl* control) {
  if (!control) return;
  SetWedgeDelayControl(control);
  control->SetCaption(GetString(kZeroOffsetText));
}
void CVQDUTViewClass2::SetBeamReferencePointControl(CVQDControl* control) {
  if (!control) return;
  SetControlBeamIndexOffset(control);
  control->SetCaption(GetString(kReferencePointText));
}

// The current submenu decides which controls are touched, and a number outside the enum leaves the
// menu as it is. An exception ends the update where it was thrown, so positions handled before it
// keep their new state.
void CVQDUTViewClass2::UpdateMenuUltrasoundSettings(const bool& full) {
  try {
    switch (GetCurrentSubMenu()) {
      case kGeneral: return UpdateMenuUltrasoundSettingsSubMenuGeneral(full);
      case kPulser: return UpdateMenuUltrasoundSettingsSubMenuPulser(full);
      case kReceiver: return UpdateMenuUltrasoundSettingsSubMenuReceiver(full);
      case kGate: return UpdateMenuUltrasoundSettingsSubMenuGate(full);
      case kBeam: return UpdateMenuUltrasoundSettingsSubMenuBeam(full);
      default: return;
    }
  } catch (const _com_error&) {
    // _com_error does not derive from std::exception, hence the two handlers. They report the same
    // source and differ in the line number.
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenuGeneral(const bool& full) {
  // Positions 0 to 5 are indexed directly below, so kParams must be at least 6.
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (full) {
    SetGainControl(p[0]);
    SetDisplayOffsetControl(p[1]);
    SetRangeControl(p[2]);
    SetZeroOffsetControl(p[3]);
    SetVelocityEditControl(p[4]);
    // Position 5 acts on a click and shows no value, which is why it has no refresh among the
    // calls below.
    SetSetReferenceControl(p[5]);
  }
  // The refresh also runs after a full setup, so newly assigned controls get their values in the
  // same call.
  UpdateGainControl(p[0]);
  UpdateDisplayOffsetControl(p[1]);
  UpdateRangeControl(p[2]);
  UpdateZeroOffsetControl(p[3]);
  UpdateVelocityEditControl(p[4]);
}

// The shared method places the controls, but the events come back to the handlers in this menu. A
// change of its order must be repeated in the pulser selection and text handlers.
void CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenuPulser(const bool& full) {
  UpdateMenu4SubMenu2(full, kAllPositions);
}

void CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenuReceiver(const bool& full) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (full) {
    SetReceiverControl(p[0]);
    SetFilterControl(p[1]);
    SetRectifierControl(p[2]);
    SetVideoFilterControl(p[3]);
    SetAveragingControl(p[4]);
    SetSet80PercentControl(p[5]);
  }
  UpdateReceiverControl(p[0]);
  UpdateFilterControl(p[1]);
  UpdateRectifierControl(p[2]);
  UpdateVideoFilterControl(p[3]);
  UpdateAveragingControl(p[4]);
}

void CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenuGate(const bool& full) { UpdateMenuAlarmSubmenu1(full); }

void CVQDUTViewClass2::UpdateMenuUltrasoundSettingsSubMenuBeam(const bool& full) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (full) {
    SetControlBeamAngle(p[0]);
    SetBeamReferencePointControl(p[1]);
    // The beam submenu uses two positions. The rest are emptied so that controls of a previously
    // shown submenu do not remain in them.
    for (int i = 2; i < kParams; ++i) SetEmptyParam(p[i]);
  }
  UpdateControlBeamAngle(p[0]);
  UpdateBeamReferencePointControl(p[1]);
}

// ---- events: parameter numbers 0-5 are positions 1-6 ----

void CVQDUTViewClass2::OnMenuUltrasoundSettingsParamClick() {
  if (GetCurrentSubMenu() == kGeneral) OnMenuUltrasoundSettingsSubMenuGeneralParamClick();
  if (GetCurrentSubMenu() == kReceiver) OnMenuUltrasoundSettingsSubMenuReceiverParamClick();
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuGeneralParamClick() {
  // Only position 5 answers a click here; the others are edited through text events.
  if (GetCurrentParam() == 5) OnSetReferenceClick(eAScanToUse_Acquired, false);
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuReceiverParamClick() {
  if (GetCurrentParam() == 5) SetAmplGateATo80(eAScanToUse_Acquired);
}

// The general submenu has no case because none of its positions is handled as a selection.
void CVQDUTViewClass2::OnMenuUltrasoundSettingsSelectionChange(const unsigned char& kind) {
  switch (GetCurrentSubMenu()) {
    case kPulser: return OnMenuUltrasoundSettingsSubMenuPulserSelectionChange(kind);
    case kReceiver: return OnMenuUltrasoundSettingsSubMenuReceiverSelectionChange(kind);
    case kGate: return OnMenuUltrasoundSettingsSubMenuGateSelectionChange(kind);
    case kBeam: return OnMenuUltrasoundSettingsSubMenuBeamSelectionChange(kind);
    default: return;
  }
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuPulserSelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  switch (GetCurrentParam()) {
    case 0: return OnPulserSelectionChange(kind, control);
    case 1: return OnTxRxModeSelectionChange(kind, control);
    case 2: return OnFrequencySelectionChange(kind, control);
    case 3: return OnVoltageSelectionChange(kind, control);
    case 4: return OnPulseWidthSelectionChange(kind, control);
    default: return;
  }
}

// Position 3 is missing because the video filter is a toggle, and position 5 because it is a
// click. Selecting in position 4, for example, reaches the averaging handler.
void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuReceiverSelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  switch (GetCurrentParam()) {
    case 0: return OnReceiverSelectionChange(kind, control);
    case 1: return OnFilterSelectionChange(kind, control);
    case 2: return OnRectificationSelectionChange(kind, control);
    case 4: return OnAveragingSelectionChange(kind, control);
    default: return;
  }
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuGateSelectionChange(const unsigned char& kind) {
  OnMenuAlarmSubmenu1SelectionChange(kind);
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuBeamSelectionChange(const unsigned char& kind) {
  if (GetCurrentParam() == 0) OnBeamAngleSelectionChange(kind, GetParamControl(0));
}

// Submenus without text entry, such as the receiver, return 1, the same result the general, pulser
// and beam handlers give whether or not the position matched. The gate result is passed on from
// the shared alarm handler.
long CVQDUTViewClass2::OnMenuUltrasoundSettingsTextChange(const unsigned char& kind) {
  switch (GetCurrentSubMenu()) {
    case kGeneral: return OnMenuUltrasoundSettingsSubMenuGeneralTextChange(kind);
    case kPulser: return OnMenuUltrasoundSettingsSubMenuPulserTextChange(kind);
    case kGate: return OnMenuUltrasoundSettingsSubMenuGateTextChange(kind);
    case kBeam: return OnMenuUltrasoundSettingsSubMenuBeamTextChange(kind);
    default: return 1;
  }
}

long CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuGeneralTextChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(GetCurrentParam());
  switch (GetCurrentParam()) {
    case 0: OnGainTextChange(kind, control); break;
    case 1: OnDisplayOffsetTextChange(kind, control); break;
    case 2: OnRangeTextChange(kind, control); break;
    case 3: OnZeroOffsetTextChange(kind, control); break;
    case 4: OnVelocityTextChange(kind, control); break;
    default: break;
  }
  return 1;
}

long CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuPulserTextChange(const unsigned char& kind) {
  // The pulse width at position 4 takes typed text as well as a selection, so it appears in both
  // pulser handlers.
  if (GetCurrentParam() == 4) OnPulseWidthTextChange(kind, GetParamControl(4));
  return 1;
}

long CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuGateTextChange(const unsigned char& kind) {
  return OnMenuAlarmSubmenu1TextChange(kind);
}

long CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuBeamTextChange(const unsigned char& kind) {
  // In the beam submenu the angle at position 0 is a selection and the reference point at position
  // 1 is text, so each event kind serves one position.
  if (GetCurrentParam() == 1) OnBeamReferencePointTextChange(kind, GetParamControl(1));
  return 1;
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsToggleChange() {
  if (GetCurrentSubMenu() == kReceiver) OnMenuUltrasoundSettingsSubMenuReceiverToggleChange();
}

void CVQDUTViewClass2::OnMenuUltrasoundSettingsSubMenuReceiverToggleChange() {
  // Position 3 must stay the one where the receiver update places the video filter, since the
  // control is fetched by that number.
  if (GetCurrentParam() == 3) OnVideoFilterToggleChange(GetParamControl(3));
}
