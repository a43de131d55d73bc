// The File menu's File page of the ultrasound views: the storage device files go to, the buttons
// that open a setup or data file, save the setup under a new name and save the data (by the save
// mode chosen beside them), so that all are reached from the keypad. The framework's click
// dispatch runs the buttons; the menu's other pages are the framework's, with this view's report
// names and templates.
#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"

namespace {

// The pages' positions: the framework clicks the buttons.
constexpr int kStoragePosition = 0, kOpenPosition = 1, kSaveSetupAsPosition = 2, kSaveDataPosition = 3, kSaveModePosition = 4,
              kFileNamePosition = 5;
// The User menu's shortcut to the File page's Save Setup As.
constexpr long kSaveSetupAsShortcut = 7;

}  // namespace

void CVQDUTViewClass2::UpdateMenuFile(const bool& describe) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (GetCurrentSubMenu() == 0) {
    if (describe) {
      SetStorageDeviceControl(p[kStoragePosition]);
      SetLoadSetupControl(p[kOpenPosition]);
      SetSaveSetupAsControl(p[kSaveSetupAsPosition]);
      SetSaveDataControl(p[kSaveDataPosition]);
      if (IsOnInternalMemory()) p[kSaveDataPosition]->SetReadOnly(true, eReadOnlyReason_None);
      SetSaveModeControl(p[kSaveModePosition]);
      SetDataFilenameTemplateControl(p[kFileNamePosition]);
    }
    UpdateStorageDeviceControl(p[kStoragePosition]);
    UpdateSaveModeControl(p[kSaveModePosition]);
    UpdateDataFilenameTemplateControl(p[kFileNamePosition]);
    if (IsUserMenuShown()) UpdateMenu1SubMenu1ForUserMenu();
    return;
  }
  CVQDUTViewClass::UpdateParam(describe);
}

// From the User menu's Save Setup As shortcut only that button stays available.
void CVQDUTViewClass2::UpdateMenu1SubMenu1ForUserMenu() {
  if (m_userMenuShortcutSlot < 0) return;
  if (sonoviews::ReadUserMenuShortcut(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot)) !=
      kSaveSetupAsShortcut)
    return;
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  SetUnAvailableForUserMenu(p[0], p[1], p[3], p[4], p[5], nullptr);
}

// The User menu's Report shortcut leaves the whole Report page to the user.
void CVQDUTViewClass2::UpdateMenu1SubMenu2ForUserMenu() {}

void CVQDUTViewClass2::OnMenuFileSelectionChange(unsigned char kind) {
  if (GetCurrentSubMenu() != 0 || GetCurrentParam() == kStoragePosition) {
    CVQDUTViewClass::SelectionChange(kind);
    return;
  }
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == kSaveModePosition)
    OnSaveModeSelectionChange(kind, GetParamControl(kSaveModePosition));
}

long CVQDUTViewClass2::OnMenuFileTextChange(unsigned char kind) {
  if (GetCurrentSubMenu() != 0) return CVQDUTViewClass::TextChange(kind);
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == kFileNamePosition && kind == kEventAccept) {
    ChangeDataFilenameTemplate(GetParamControl(kFileNamePosition));
    UpdateDataFilenameTemplateControl(GetParamControl(kFileNamePosition));
  }
  return 1;
}
