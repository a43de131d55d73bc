// The file manager's dialogs of the File menu's setup buttons, and the buttons themselves with
// the probe detection waiting while they run.
#include "Application/Filedesk/FiledeskEntries.h"
#include "Application/Filedesk/FilterInfo.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// The probe detection as it was, back when the scope ends.
class CDetectionPause {
 public:
  // The old state is read in the initialiser list, before the body suspends detection. Read
  // afterwards, m_was would hold the pause's own state and the destructor would leave detection
  // suspended.
  explicit CDetectionPause(CVQDUTViewClass& view) : m_view(view), m_was(view.IsProbeDetectionSuspended()) {
    m_view.SuspendProbeDetection(true);
  }
  // Restores the saved state instead of plain false, so pauses can nest: an inner one reads true,
  // puts true back, and detection stays suspended until the outer one ends. It runs on early
  // returns and exceptions too.
  ~CDetectionPause() { m_view.SuspendProbeDetection(m_was); }
  CDetectionPause(const CDetectionPause&) = delete;
  CDetectionPause& operator=(const CDetectionPause&) = delete;

 private:
  CVQDUTViewClass& m_view;
  bool m_was;
};

}  // namespace

// The base class does the loading first, so GetGroupQty and the axis limits are read from the
// setup as it stands afterwards. The pause covers the axis updates as well as the load.
void CVQDUTViewClass2::OnLoadSetupClick() {
  CDetectionPause detection(*this);
  CVQDViewClass::OnLoadSetupClick();
  // The S-scans' probe axes follow the loaded probes.
  for (unsigned char g = 0; g < GetGroupQty(); ++g) UpdateProbeAxisLimitsAndSScanCursor(g);
}

void CVQDUTViewClass2::OnSaveSetupFileAsClick() {
  CDetectionPause detection(*this);
  CVQDViewClass::OnSaveSetupFileAsClick();
}

int CVQDUTViewClass2::OpenFileDlg(stFilterInfo* filters, const unsigned long& count, CString* chosen) {
  CStorageInformation* storage = GetStorageInformation();
  CInstrumentContainer* instrument = GetInstrumentContainer();
  // Leaves with 0 before detection is paused or the dialog opened, and *chosen stays as it was.
  if (!storage || !instrument || !chosen) return 0;
  CDetectionPause detection(*this);
  const EMouseMode mouse = GetMouseMode();
  void* keyboard = nullptr;
  // The sound axis factor and unit handed to the dialog are those of the group current at this
  // moment.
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
  // The dialog writes its lock answer here because the caller's lock may be null. The value is
  // handed over whatever the result, so a dialog that leaves it alone gives 0.
  int locked = 0;
  const int result = filedesk_DisplaySaveSetupAsUT_Dlg(
      this, filters, count, storage->GetTempPathW(), proposed, GetDistanceFactor(), GetScanEncoderUnit(),
      IsInchDisplay(), ePackageSchemeSet_Blue, GetColorSchemeIndex(), nullptr, nullptr, nullptr, chosen, &locked,
      &mouse, keyboard, instrument->GetAppFileVersion(), storage->GetProvidedPreviewTemplatePath(), true);
  if (lock) *lock = locked;
  return result;
}
