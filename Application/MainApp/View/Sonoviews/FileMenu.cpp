// The File menu's File and Report pages of the ultrasound views: the storage device files go to,
// the buttons that open a setup or data file, save the setup under a new name, save the data (by
// the save mode chosen beside them) and build the inspection report, so that all are reached from
// the keypad. The framework's click dispatch runs the buttons; the other controls of these pages
// belong to features not built here and stay empty.
#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"

namespace {

// The pages' positions: the framework clicks the buttons.
constexpr int kStoragePosition = 0, kOpenPosition = 1, kSaveSetupAsPosition = 2, kSaveDataPosition = 3, kSaveModePosition = 4,
              kFileNamePosition = 5, kBuildReportPosition = 3;
// The User menu's shortcut to the File page's Save Setup As.
constexpr long kSaveSetupAsShortcut = 7;
// The User Field and Notes pages are the framework's, on the document's general information.
constexpr int32_t kUserFieldSubMenu = 3, kNotesSubMenu = 4;
bool IsFrameworkFilePage(int32_t subMenu) { return subMenu == kUserFieldSubMenu || subMenu == kNotesSubMenu; }

}  // namespace

void CVQDUTViewClass2::UpdateMenuFile(const bool& describe) {
  if (IsFrameworkFilePage(GetCurrentSubMenu())) return CVQDUTViewClass::UpdateParam(describe);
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
  if (!describe) return;
  for (int i = 0; i < kParams; ++i) SetEmptyParam(p[i]);
  if (GetCurrentSubMenu() == 1) {
    SetBuildReportControl(p[kBuildReportPosition]);
    if (IsUserMenuShown()) UpdateMenu1SubMenu2ForUserMenu();
  }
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
  if ((GetCurrentSubMenu() == 0 && GetCurrentParam() == kStoragePosition) || IsFrameworkFilePage(GetCurrentSubMenu())) {
    CVQDUTViewClass::SelectionChange(kind);
    return;
  }
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == kSaveModePosition)
    OnSaveModeSelectionChange(kind, GetParamControl(kSaveModePosition));
}

long CVQDUTViewClass2::OnMenuFileTextChange(unsigned char kind) {
  if (IsFrameworkFilePage(GetCurrentSubMenu())) return CVQDUTViewClass::TextChange(kind);
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == kFileNamePosition && kind == kEventAccept) {
    ChangeDataFilenameTemplate(GetParamControl(kFileNamePosition));
    UpdateDataFilenameTemplateControl(GetParamControl(kFileNamePosition));
  }
  return 1;
}
