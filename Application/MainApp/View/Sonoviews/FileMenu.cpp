// The File menu's File and Report pages of the ultrasound views: the buttons that save the data
// (by the save mode chosen beside them) and build the inspection report, so that both are reached
// from the keypad. The framework's click dispatch runs the buttons; the other controls of these
// pages belong to features not built here and stay empty.
#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// The pages' positions: the framework clicks these two.
constexpr int kSaveDataPosition = 3, kSaveModePosition = 4, kFileNamePosition = 5, kBuildReportPosition = 3;

}  // namespace

void CVQDUTViewClass2::UpdateMenuFile(const bool& describe) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (GetCurrentSubMenu() == 0) {
    if (describe) {
      for (int i = 0; i < kSaveDataPosition; ++i) SetEmptyParam(p[i]);
      SetSaveDataControl(p[kSaveDataPosition]);
      if (IsOnInternalMemory()) p[kSaveDataPosition]->SetReadOnly(true, eReadOnlyReason_None);
      SetSaveModeControl(p[kSaveModePosition]);
      SetDataFilenameTemplateControl(p[kFileNamePosition]);
    }
    UpdateSaveModeControl(p[kSaveModePosition]);
    UpdateDataFilenameTemplateControl(p[kFileNamePosition]);
    return;
  }
  if (!describe) return;
  for (int i = 0; i < kParams; ++i) SetEmptyParam(p[i]);
  if (GetCurrentSubMenu() == 1) SetBuildReportControl(p[kBuildReportPosition]);
}

void CVQDUTViewClass2::OnMenuFileSelectionChange(unsigned char kind) {
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == kSaveModePosition)
    OnSaveModeSelectionChange(kind, GetParamControl(kSaveModePosition));
}

long CVQDUTViewClass2::OnMenuFileTextChange(unsigned char kind) {
  if (GetCurrentSubMenu() == 0 && GetCurrentParam() == kFileNamePosition && kind == kEventAccept) {
    ChangeDataFilenameTemplate(GetParamControl(kFileNamePosition));
    UpdateDataFilenameTemplateControl(GetParamControl(kFileNamePosition));
  }
  return 1;
}
