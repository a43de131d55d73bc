// The File menu's setup buttons of every view: a setup or data file chosen in the file manager
// and opened by the view's loader, and the open setup saved under a name chosen there. The
// dialogs and the loader are the application view's; the base only says it has none.
#include "Application/Filedesk/FilterInfo.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Kernel/Files.h"

namespace {

// The files of a kind in their user and provided folders, previewed as setups.
stFilterInfo FileFilter(const CString& extension, const CString& user, const CString& provided, int32_t kind) {
  stFilterInfo filter;
  filter.strExtensions = extension;
  filter.strUserFolder = user;
  filter.strProvidedFolder = provided;
  filter.eFileKind = kind;
  filter.ePreviewKind = ePreviewKind_Setup;
  filter.eActivation = eActivation_Open;
  filter.bSwitchFolder = 1;
  return filter;
}

stFilterInfo SetupFilter(CStorageInformation& storage) {
  return FileFilter(storage.GetSetupFileExtension(), storage.GetUserSetupPath(CStorageInformation::eCurrentStorageDevice),
                    storage.GetProvidedSetupPath(), eFileKind_Setup);
}

stFilterInfo DataFilter(CStorageInformation& storage) {
  return FileFilter(storage.GetDataFileExtension(), storage.GetUserDataPath(CStorageInformation::eCurrentStorageDevice),
                    storage.GetProvidedDataPath(), eFileKind_Data);
}

}  // namespace

bool CVQDViewClass::LoadSetup(CString name, const bool& first, const bool& second) {
  return OpenFile(name, first, second) != 0;
}

void CVQDViewClass::OnLoadSetupClick() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  stFilterInfo filters[2] = {SetupFilter(*storage), DataFilter(*storage)};
  CString chosen;
  if (OpenFileDlg(filters, 2, &chosen) != 1 || chosen.IsEmpty()) return;
  OpenFile(chosen, true, true);
}

void CVQDViewClass::OnSaveSetupFileAsClick() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  bool readOnly = false;
  const CString proposed = GetValidSetupName(readOnly);
  stFilterInfo filter = SetupFilter(*storage);
  CString chosen;
  int lock = 0;
  if (SaveSetupAsDlg(&filter, 1, proposed, &chosen, &lock) != 1 || chosen.IsEmpty()) return;
  if (!SaveSetupFile(chosen)) return;
  if (lock) {
    const DWORD attributes = ::GetFileAttributes(chosen);
    if (attributes != INVALID_FILE_ATTRIBUTES) ::SetFileAttributes(chosen, attributes | FILE_ATTRIBUTE_READONLY);
  }
}

int CVQDViewClass::OpenFileDlg(stFilterInfo*, const unsigned long&, CString* chosen) {
  if (chosen) chosen->Empty();
  ReportUnavailableCommand(u"Choosing a file to open");
  return 0;
}

int CVQDViewClass::SaveSetupAsDlg(stFilterInfo*, const unsigned long&, const CString&, CString* chosen, int* lock) {
  if (chosen) chosen->Empty();
  if (lock) *lock = 0;
  ReportUnavailableCommand(u"Choosing a name for the setup");
  return 0;
}

int CVQDViewClass::OpenFile(CString name, const bool&, const bool&) {
  CString text;
  text.Format(u"Opening %s", static_cast<LPCTSTR>(name));
  ReportUnavailableCommand(text);
  return 0;
}
