// The second-generation File menu (menu 22): one File submenu that gathers the setup and data
// file operations; and the preferences entry (menu 27), which opens the list of preference pages.
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CPreferencesListDlg.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewFileFlaw";
constexpr unsigned int kFileText = 216;
constexpr unsigned long kFileHelp = 10481;
constexpr int kFileSubMenu = 0;
// The File submenu's controls by position.
constexpr int kLoadSetup = 0, kSaveSetupAs = 1, kSaveData = 2, kSaveMode = 3, kTemplate = 4, kBuildReport = 5;

}  // namespace

// Titles slot 0 as the File submenu and blanks every other slot, so that none keeps an earlier
// title. If slot 0 has no control the title is skipped, and the blanking still runs.
void CVQDUTViewClass2::UpdateMenuFileFlawSubMenu() {
  if (CVQDControl* control = GetSubMenuControl(0)) control->SetSubMenu(GetString(kFileText), kFileHelp);
  for (int i = 1; i < kSubMenus; ++i) SetEmptySubMenu(GetSubMenuControl(i));
}

// With any submenu other than File selected, every parameter position is blanked instead.
void CVQDUTViewClass2::UpdateMenuFileFlaw(const bool& describe) {
  if (GetCurrentSubMenu() == kFileSubMenu) return UpdateMenuFileFlawSubMenuFile(describe);
  for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
}

// Sets the controls up when `describe` is true and refreshes their values on every call. The
// click, selection and text handlers below find a control by the same position constants, so a
// control that moves here must move through its constant.
void CVQDUTViewClass2::UpdateMenuFileFlawSubMenuFile(const bool& describe) {
  try {
    if (describe) {
      SetLoadSetupControl(GetParamControl(kLoadSetup));
      SetSaveSetupAsControl(GetParamControl(kSaveSetupAs));
      SetSaveDataControl(GetParamControl(kSaveData));
      SetSaveModeControl(GetParamControl(kSaveMode));
      SetDataFilenameTemplateControl(GetParamControl(kTemplate));
      SetBuildReportControl(GetParamControl(kBuildReport));
    }
    // These two stay outside the `describe` block because their values can change while the menu
    // is shown; the buttons carry fixed texts and need no refresh.
    UpdateSaveModeControl(GetParamControl(kSaveMode));
    UpdateDataFilenameTemplateControl(GetParamControl(kTemplate));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The file buttons; their texts are the File menu's of the first-generation view.
void CVQDUTViewClass2::SetLoadSetupControl(CVQDControl* control) {
  if (control) control->SetControl(u"Open,3", VQD_NO_HELP_ID);
}
void CVQDUTViewClass2::SetSaveSetupAsControl(CVQDControl* control) {
  if (control) control->SetControl(u"Save Setup As,3", VQD_NO_HELP_ID);
}
void CVQDUTViewClass2::SetSaveDataControl(CVQDControl* control) {
  if (control) control->SetControl(u"Save Data,3", VQD_NO_HELP_ID);
}

void CVQDUTViewClass2::OnMenuFileFlawParamClick() {
  if (GetCurrentSubMenu() == kFileSubMenu) OnMenuFileFlawSubMenuFileParamClick();
}

// Save mode and the filename template fall to the default: a click does nothing for them, as their
// changes arrive through the selection and text handlers.
void CVQDUTViewClass2::OnMenuFileFlawSubMenuFileParamClick() {
  switch (GetCurrentParam()) {
    case kLoadSetup: return OnLoadSetupClick();
    case kSaveSetupAs: return OnSaveSetupFileAsClick();
    case kSaveData: OnSaveData(); return;
    case kBuildReport: return OnBuildReportClick(true);
    default: return;
  }
}

void CVQDUTViewClass2::OnMenuFileFlawSelectionChange(unsigned char kind) {
  if (GetCurrentSubMenu() == kFileSubMenu) OnMenuFileFlawSubMenuFileSelectionChange(kind);
}

void CVQDUTViewClass2::OnMenuFileFlawSubMenuFileSelectionChange(unsigned char kind) {
  if (GetCurrentParam() == kSaveMode) OnSaveModeSelectionChange(kind, GetParamControl(kSaveMode));
}

long CVQDUTViewClass2::OnMenuFileFlawTextChange(unsigned char kind) {
  if (GetCurrentSubMenu() != kFileSubMenu) return 1;
  return OnMenuFileFlawSubMenuFileTextChange(kind);
}

// Returns 1 on every path, whether or not the template was the control concerned.
long CVQDUTViewClass2::OnMenuFileFlawSubMenuFileTextChange(unsigned char kind) {
  if (GetCurrentParam() != kTemplate) return 1;
  // A refused template is not kept: the refresh shows the one in force.
  if (kind == kEventAccept) ChangeDataFilenameTemplate(GetParamControl(kTemplate));
  UpdateDataFilenameTemplateControl(GetParamControl(kTemplate));
  return 1;
}

INT_PTR CVQDUTViewClass2::RunPreferenceList(CPreferencesListDlg& list) { return list.Run(); }

void CVQDUTViewClass2::OnPreferenceClick() {
  try {
    CPreferencesListDlg list(this);
    // The list gets the page by address, so the page is a local of the same block and outlives the
    // list's run.
    CNetworkPreferenceDlg network;
    list.AddPage(&network);
    // The dialog's result is not used: the menu goes back to its first entry however the list was
    // closed.
    RunPreferenceList(list);
    // The top menu comes back on its first entry.
    if (CVQDControl* menu = GetMenuControl()) {
      menu->SetListSelection(0);
      // Setting the list selection is followed by an accepted menu event, so that the view handles
      // the first entry as if the user had picked it.
      SelectionEvent(eFromMenu, kEventAccept);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
