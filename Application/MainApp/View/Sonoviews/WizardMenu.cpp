// The Wizard menu: its Group and Calibration pages, and the first page of the calibration where
// the user chooses the calibration to run and starts it. The wizards' own steps are those of
// the encoder calibration of the view base, of the calibration menus and of the group wizard.
#include <algorithm>
#include <exception>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewWizard";

constexpr unsigned int kGroupText = 10186, kCalibrationText = 10187, kEncoderText = 6403, kUltrasoundText = 6404,
                       kCodeText = 6405, kSelectCalibrationText = 6406, kStartText = 6407, kTypeText = 6408;
constexpr unsigned long kTypeHelp = 10255;
// The ultrasound calibration modes that have a sixth control on the first page.
constexpr int kSensitivityMode = 2, kTCGMode = 3;

}  // namespace

void CVQDUTViewClass2::SetSubMenuControlWizardGroup(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kGroupText), 10491);
}

void CVQDUTViewClass2::SetSubMenuControlWizardCalibration(CVQDControl* control) {
  if (control) control->SetSubMenu(GetString(kCalibrationText), 10492);
}

void CVQDUTViewClass2::UpdateMenuWizardSubMenu() { SetSubMenuControlWizard(); }

// Picks the page by comparing the current sub-menu with the Group and Calibration ones; any other
// sub-menu is passed to UpdateUltrasoundMenu. The event methods below choose their page by the
// same comparison.
void CVQDUTViewClass2::UpdateMenuWizard(const bool& full) {
  // All radios are released first and then locked again as the wizard mode requires; in the
  // opposite order the locks would be lost.
  SetAllRadioReadOnlyState(false);
  UpdateRadioReadOnlyForWizardMode();
  try {
    if (GetCurrentSubMenu() == GetWizardGroupSubMenu()) return UpdateMenuWizardSubMenuGroup(full);
    if (GetCurrentSubMenu() == GetWizardCalibrationSubMenu()) return UpdateMenuWizardSubMenuCalibration(full);
    // The focal-law wizard is its feature's.
    UpdateUltrasoundMenu(full);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnMenuWizardParamClick() {
  if (GetCurrentSubMenu() == GetWizardGroupSubMenu()) return OnMenuWizardSubMenuGroupParamClick();
  if (GetCurrentSubMenu() == GetWizardCalibrationSubMenu()) return OnMenuWizardSubMenuCalibrationParamClick();
  ReportNotBuilt(u"The focal-law wizard");
}

void CVQDUTViewClass2::OnMenuWizardSelectionChange(const unsigned char& kind) {
  if (GetCurrentSubMenu() == GetWizardGroupSubMenu()) return OnMenuWizardSubMenuGroupSelectionChange(kind);
  if (GetCurrentSubMenu() == GetWizardCalibrationSubMenu()) return OnMenuWizardSubMenuCalibrationSelectionChange(kind);
  ReportNotBuilt(u"The focal-law wizard");
}

// The result is 1 on each path, also through the two page methods it calls.
long CVQDUTViewClass2::OnMenuWizardTextChange(const unsigned char& kind) {
  if (GetCurrentSubMenu() == GetWizardGroupSubMenu()) return OnMenuWizardSubMenuGroupTextChange(kind);
  if (GetCurrentSubMenu() == GetWizardCalibrationSubMenu()) return OnMenuWizardSubMenuCalibrationTextChange(kind);
  ReportNotBuilt(u"The focal-law wizard");
  return 1;
}

void CVQDUTViewClass2::OnMenuWizardControlCancelEvent() {
  // Only the calibration page cancels anything.
  if (GetCurrentSubMenu() == GetWizardCalibrationSubMenu()) OnMenuWizardSubMenuCalibrationControlCancelEvent();
}

// ---- the Group page: the group wizard of the Probe/Part menu ----

void CVQDUTViewClass2::UpdateMenuWizardSubMenuGroup(const bool& full) { UpdateMenu7SubMenu5(full); }
// The Group page has no logic of its own: each event goes to the handler of the Probe/Part menu,
// so a change there shows in both menus.
void CVQDUTViewClass2::OnMenuWizardSubMenuGroupParamClick() { OnMenu7SubMenu5ParamClick(); }
void CVQDUTViewClass2::OnMenuWizardSubMenuGroupSelectionChange(const unsigned char& kind) {
  OnMenu7Submenu5SelectionChange(kind);
}
long CVQDUTViewClass2::OnMenuWizardSubMenuGroupTextChange(const unsigned char& kind) {
  OnMenu7SubMenu5TextChange(kind);
  return 1;
}


// ---- the Calibration page ----

void CVQDUTViewClass2::UpdateMenuWizardSubMenuCalibration(const bool& full) {
  // On the first page, index 1 is the start button, 2 the type of calibration, 3 the choice that
  // belongs to that type, and 5 the extra control of some ultrasound modes. The click and
  // selection methods rely on the same indexes.
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  // Once a wizard runs, its own steps draw the whole page, and nothing of the first page below may
  // touch the controls.
  if (IsInWizardMode()) {
    switch (m_calibrationType) {
      case eCalibrationType_Encoder: return UpdateCalibrationEncoderGUI(full);
      case eCalibrationType_Ultrasound: return UpdateCalibrationUltrasoundGUI(full);
      case eCalibrationType_Code: return UpdateCalibrationCodeGUI(full);
      default:
        // A type without a wizard leaves no controls of an earlier step standing.
        for (CVQDControl* control : p) SetEmptyParam(control);
        return;
    }
  }
  // Captions and control types are set up only on a full update; a partial one refreshes the start
  // lock and the values.
  if (full) {
    InitDisplayedUltrasoundCalibrationMode();
    SetWizardControlBack();
    SetWizardControlNext();
    const CString start = GetString(kStartText);
    InitWizardStep(GetString(kSelectCalibrationText), false, true, &start);
  }
  // Nothing to calibrate on stored data, but a TOFD group's ultrasound; nor an encoder that no
  // axis uses.
  const bool analysisLock =
      IsAnalysis() && !(IsCurrentGroupTOFD() && m_calibrationType == eCalibrationType_Ultrasound);
  // Tested on each update and not only on a full one, so the lock follows when an axis starts or
  // stops using an encoder.
  const bool encoderLock = m_calibrationType == eCalibrationType_Encoder && !IsEncoderUsed();
  // On stored data, a TOFD group with the ultrasound type keeps the start open, while the same
  // group with the encoder or code type has it locked. The lock comes after InitWizardStep, so
  // that setting up the step cannot undo it.
  p[1]->SetReadOnly(analysisLock || encoderLock, eReadOnlyReason_None);
  if (full) {
    SetCalibrationTypeControl(p[2]);
    // What the fourth control offers depends on the type, which is why a change of type has to ask
    // for a full update.
    switch (m_calibrationType) {
      case eCalibrationType_Encoder: SetSelectEncoderControl(p[3]); break;
      case eCalibrationType_Ultrasound: SetUltrasoundCalibrationModeControl(p[3]); break;
      case eCalibrationType_Code: SetCodeCalibrationCodeControl(p[3]); break;
      default: SetEmptyParam(p[3]); break;
    }
    SetEmptyParam(p[4]);
    SetUltrasoundSelectCalibrationParam6(p[5]);
  }
  // The values come after the set-up above, since a list needs its items before one of them can be
  // selected.
  UpdateCalibrationTypeControl(p[2]);
  switch (m_calibrationType) {
    case eCalibrationType_Encoder: UpdateSelectEncoderControl(p[3]); break;
    case eCalibrationType_Ultrasound: UpdateUltrasoundCalibrationModeControl(p[3]); break;
    case eCalibrationType_Code: UpdateCodeCalibrationCodeControl(p[3]); break;
    default: break;
  }
}

// In wizard mode the click belongs to the running calibration. On the first page, parameter 1
// starts the chosen one.
void CVQDUTViewClass2::OnMenuWizardSubMenuCalibrationParamClick() {
  if (IsInWizardMode()) {
    switch (m_calibrationType) {
      case eCalibrationType_Encoder: return OnCalibrationEncoderParamClick();
      case eCalibrationType_Ultrasound: return OnCalibrationUltrasoundParamClick();
      case eCalibrationType_Code: return OnCalibrationCodeParamClick();
      default: return;
    }
  }
  if (GetCurrentParam() == 1) return OnStartCalibrationClick();
  // Of the first page's remaining controls only the ultrasound ones react to a click, such as the
  // clear or reset control that SetUltrasoundSelectCalibrationParam6 may place at index 5.
  if (m_calibrationType == eCalibrationType_Ultrasound) OnCalibrationUltrasoundParamClick();
}

// In wizard mode the selection goes to the running calibration; on the first page only the lists
// at index 2 and 3 are served.
void CVQDUTViewClass2::OnMenuWizardSubMenuCalibrationSelectionChange(const unsigned char& kind) {
  if (IsInWizardMode()) {
    switch (m_calibrationType) {
      case eCalibrationType_Encoder: return OnCalibrationEncoderSelectionChange(kind);
      case eCalibrationType_Ultrasound: return OnCalibrationUltrasoundSelectionChange(kind);
      case eCalibrationType_Code: return OnCalibrationCodeSelectionChange(kind);
      default: return;
    }
  }
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (GetCurrentParam() == 2) return OnCalibrationTypeSelectionChange(kind, control);
  if (GetCurrentParam() != 3) return;
  switch (m_calibrationType) {
    case eCalibrationType_Encoder: return OnEncoderCalibrationSelectedEncoderSelectionChange(kind, control);
    case eCalibrationType_Ultrasound: return OnUltrasoundCalibrationModeSelectionChange(kind, control);
    case eCalibrationType_Code: return OnCodeCalibrationCodeSelectionChange(kind, control);
    default: return;
  }
}

long CVQDUTViewClass2::OnMenuWizardSubMenuCalibrationTextChange(const unsigned char& kind) {
  // The first page takes no text, so outside a wizard there is nothing to pass on.
  if (!IsInWizardMode()) return 1;
  switch (m_calibrationType) {
    case eCalibrationType_Encoder: OnCalibrationEncoderTextChange(kind); break;
    case eCalibrationType_Ultrasound: OnCalibrationUltrasoundTextChange(kind); break;
    case eCalibrationType_Code: OnCalibrationCodeTextChange(kind); break;
    default: break;
  }
  return 1;
}

// Depends on the type alone, without asking whether a wizard is running; an encoder calibration
// gets no cancel event.
void CVQDUTViewClass2::OnMenuWizardSubMenuCalibrationControlCancelEvent() {
  if (m_calibrationType == eCalibrationType_Ultrasound) OnCalibrationUltrasoundControlCancelEvent();
  if (m_calibrationType == eCalibrationType_Code) OnCalibrationCodeControlCancelEvent();
}

// Fills the list with the displayed types and attaches to each item its type as data, because the
// position in the list need not equal the type. With the types 0 and 2 displayed, the second item
// is at position 1 but carries 2.
void CVQDUTViewClass2::SetCalibrationTypeControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kTypeText), kTypeHelp);
  static constexpr unsigned int kTypeTexts[] = {kEncoderText, kUltrasoundText, kCodeText};
  std::vector<CString> items;
  // A type beyond the three texts gets an empty caption instead of reading past the array. It
  // keeps its place, so that texts and data stay in step.
  for (unsigned char type : GetDisplayedCalibrationTypes())
    items.push_back(type < std::size(kTypeTexts) ? GetString(kTypeTexts[type]) : CString());
  // With no types there is no list to build. The update and selection methods test for the same
  // case, so they never touch a list that was not filled.
  if (items.empty()) {
    control->SetReadOnly(true, eReadOnlyReason_None);
    return;
  }
  control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
  // The data can be attached only once SetListItems has created the items.
  for (size_t i = 0; i < GetDisplayedCalibrationTypes().size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), GetDisplayedCalibrationTypes()[i]);
}

// Selects by the attached type and not by position, for the same reason that the data was
// attached.
void CVQDUTViewClass2::UpdateCalibrationTypeControl(CVQDControl* control) {
  if (control && !GetDisplayedCalibrationTypes().empty())
    control->SelectListItemData(static_cast<unsigned long>(m_calibrationType));
}

void CVQDUTViewClass2::OnCalibrationTypeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || GetDisplayedCalibrationTypes().empty()) return;
  const int type = static_cast<int>(control->GetListItemData(control->GetListSelection()));
  // Accepting the type already chosen must not rebuild the page.
  if (type == m_calibrationType) return;
  m_calibrationType = type;
  // A full update, as the controls at index 3 and 5 change with the type.
  UpdateParam(true);
}

// Enters the chosen calibration through its own "next" handler, the one that leads on from the
// first page.
void CVQDUTViewClass2::OnStartCalibrationClick() {
  // Puts the current place on the start parameter before the wizard takes over, which matters when
  // the start comes from one of the methods below and not from a click on that parameter.
  SetCurrentPlace(GetCurrentMenu(), GetCurrentSubMenu(), 1);
  switch (m_calibrationType) {
    case eCalibrationType_Encoder: return OnEncoderCalibrationNextClick();
    case eCalibrationType_Ultrasound: return OnUltrasoundNextClick();
    case eCalibrationType_Code: return OnCodeWizardNextClick();
    default: return;
  }
}

// The type must be set before the start, which chooses the wizard by it; it also stays selected on
// the first page afterwards. The two methods below work the same way.
void CVQDUTViewClass2::OnStartEncoderCalibrationClick() {
  m_calibrationType = eCalibrationType_Encoder;
  OnStartCalibrationClick();
}

void CVQDUTViewClass2::OnStartUltrasoundCalibrationClick() {
  m_calibrationType = eCalibrationType_Ultrasound;
  OnStartCalibrationClick();
}

void CVQDUTViewClass2::OnStartCodeCalibrationClick() {
  m_calibrationType = eCalibrationType_Code;
  OnStartCalibrationClick();
}

// Sensitivity gets a control to clear the calibration and TCG one to reset all; any other case
// leaves the place empty.
void CVQDUTViewClass2::SetUltrasoundSelectCalibrationParam6(CVQDControl* control) {
  if (!control) return;
  // The type is tested along with the mode, since changing the type does not reset the mode: with
  // mode 2 still set and the encoder type chosen, the control has to be empty.
  if (m_calibrationType == eCalibrationType_Ultrasound && m_ultrasoundCalibrationMode == kSensitivityMode)
    return SetSensitivityClearCalibrationControl(control);
  if (m_calibrationType == eCalibrationType_Ultrasound && m_ultrasoundCalibrationMode == kTCGMode)
    return SetWizardControlResetAll(control);
  SetEmptyParam(control);
}
