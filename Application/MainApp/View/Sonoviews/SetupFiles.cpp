// The File menu's setup buttons: a setup or data file opened through the file manager, and the
// setup saved under a name chosen there.
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FilterInfo.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Platform/Kernel/Files.h"

namespace {

// The probe detection as it was, back when the scope ends.
class CDetectionPause {
 public:
  explicit CDetectionPause(CVQDUTViewClass& view) : m_view(view), m_was(view.IsProbeDetectionSuspended()) {
    m_view.SuspendProbeDetection(true);
  }
  ~CDetectionPause() { m_view.SuspendProbeDetection(m_was); }
  CDetectionPause(const CDetectionPause&) = delete;
  CDetectionPause& operator=(const CDetectionPause&) = delete;

 private:
  CVQDUTViewClass& m_view;
  bool m_was;
};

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

void CVQDUTViewClass2::OnLoadSetupClick() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  CDetectionPause detection(*this);
  stFilterInfo filters[2] = {SetupFilter(*storage), DataFilter(*storage)};
  CString chosen;
  if (OpenFileDlg(filters, 2, &chosen) != 1 || chosen.IsEmpty()) return;
  OpenFile(chosen, true, true);
  // The S-scans' probe axes follow the loaded probes.
  for (unsigned char g = 0; g < GetGroupQty(); ++g) UpdateProbeAxisLimitsAndSScanCursor(g);
}

void CVQDUTViewClass2::OnSaveSetupFileAsClick() {
  CStorageInformation* storage = GetStorageInformation();
  if (!storage) return;
  CDetectionPause detection(*this);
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

int CVQDUTViewClass2::OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen) {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!storage || !instrument || !chosen) return 0;
  CDetectionPause detection(*this);
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  const unsigned char group = GetCurrentGroupIndex();
  return filedesk_DisplayOpenFileUT_Dlg(this, filters, count, storage->GetTempPathW(),
                                        instrument->GetInspectionFilePathAndFilename(), GetDistanceFactor(),
                                        GetScanEncoderUnit(), GetUSoundAxisFactor(group), GetUSoundAxisUnit(group),
                                        IsInchDisplay(), ePackageSchemeSet_Blue, GetColorSchemeIndex(), nullptr, nullptr,
                                        nullptr, chosen, &mouse, keyboard, instrument->GetAppFileVersion(),
                                        storage->GetProvidedPreviewTemplatePath());
}

int CVQDUTViewClass2::SaveSetupAsDlg(stFilterInfo* filters, const unsigned long& count, const CString& proposed,
                                     CString* chosen, int* lock) {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  if (!storage || !instrument || !chosen) return 0;
  CDetectionPause detection(*this);
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  int locked = 0;
  const int result = filedesk_DisplaySaveSetupAsUT_Dlg(
      this, filters, count, storage->GetTempPathW(), proposed, GetDistanceFactor(), GetScanEncoderUnit(),
      IsInchDisplay(), ePackageSchemeSet_Blue, GetColorSchemeIndex(), nullptr, nullptr, nullptr, chosen, &locked,
      &mouse, keyboard, instrument->GetAppFileVersion(), storage->GetProvidedPreviewTemplatePath(), true);
  if (lock) *lock = locked;
  return result;
}
