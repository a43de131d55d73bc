// The base of the probe and wedge managers: the files of one folder, one per serial number,
// listed as "model / serial", in four modes chosen by tabs: Browse (look and select), New (a file
// from a model), Edit (the parameters of one file) and Manage (rename, copy, delete, import and
// export, preview). What a kind of file holds and which fields edit it is the concrete dialog's.
#pragma once

#include <vector>

#include "Application/Fileformats/RecordFields.h"
#include "Application/Filedesk/CImportExportDlg.h"
#include "Application/Filedesk/CManageBase.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"

class CManageProbeWedgeBase : public CManageBase {
 public:
  enum EMode : int { eBrowse = 0, eNew = 1, eEdit = 2, eManage = 3 };
  static constexpr UINT kBrowseId = 30006;
  static constexpr UINT kNewId = 30007;
  static constexpr UINT kEditId = 30008;
  static constexpr UINT kManageId = 30009;
  static constexpr UINT kSerialNumberId = 30010;
  static constexpr UINT kModelId = 30011;
  static constexpr UINT kChangeSerialId = 30012;
  static constexpr UINT kCopyId = 30013;
  static constexpr UINT kImportExportId = 30014;
  static constexpr UINT kPreviewButtonId = 30015;
  static constexpr UINT kSelectAndCloseId = 30016;
  static constexpr int kMaxSerialLength = 19;

  CManageProbeWedgeBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                        const CString& tempFolder, const CString& initialName, const double& unitFactor,
                        const CString& unitName, const bool& inch, const ePackageSchemeSet& schemeSet,
                        const unsigned char& schemeIndex, const CString& memoryFolder, CString* keyboardStrings,
                        CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode,
                        void* const& keyboard, const unsigned long& fileVersion, const CString& previewTemplatePath);
  ~CManageProbeWedgeBase() override;

  BOOL OnInitDialog() override;

  EMode Mode() const { return m_eMode; }
  bool IsModified() const { return m_bModified; }
  const CString& ModelPath() const { return m_strModelPath; }
  CVQDControl* Button(UINT id) const;

 protected:
  virtual void OnNewModeKey(UINT key);
  virtual void OnEditModeKey(UINT key);
  virtual void OnEditModeNavigation(UINT key, UINT id) = 0;
  virtual void EnterBrowseMode();
  virtual void EnterNewMode();
  virtual void EnterEditMode();
  virtual void EnterManageMode();
  virtual bool RenameCompanionFiles(const CString& oldPath, const CString& newPath);
  // 0 done, 1 the file cannot be read, 2 it cannot be written.
  virtual int WriteSerialNumber(const CString& path, const CString& serialNumber) = 0;
  // The focused file's preview full screen; "No item selected." when no file is focused.
  virtual void OnPreviewButton();
  virtual void OnModelToggle() = 0;
  virtual bool SaveNewItem();
  virtual void SaveEditedItem(const CString& path) = 0;
  virtual bool CreateItemFile(const CString& serialNumber, const CString& path) = 0;
  virtual bool LoadItemForEdit() = 0;
  virtual void AfterEnterEditMode() = 0;
  virtual void GetImportExportItems(CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>&
                                        items) = 0;
  virtual CString GetFileTitle(const CString& path);
  virtual CString GetNoModelText();
  virtual bool FindFileInTree(const CString& folder, const CString& name);

  void CreateMainButton() override;
  void CreateDeleteButton() override;
  void GetItemName(const int* item, CString* name) override;
  int OnMainButton() override;
  LRESULT OnVirtualKeyForControl(UINT key, UINT id) override;
  LRESULT ParamClickEvent(WPARAM wParam, UINT id) override;
  LRESULT ToggleEvent(int kind, UINT id) override;
  LRESULT SelectionEvent(int kind, UINT id) override;
  LRESULT TextEvent(int kind, UINT id) override;
  LRESULT EditAcceptEvent(WPARAM wParam, UINT id) override;
  LRESULT EditEndEvent(WPARAM wParam, UINT id) override;
  LRESULT NavigationEvent(UINT key, UINT id) override;
  LRESULT OnListItemActivate(int item, UINT id) override;
  void OnFileActivated(const CString&, int) override {}
  void OnEmptyItemActivated() override {}
  void ShowSetupPreview(const CString&) override {}
  void OnCancel() override;

  // The focused entry's file, or empty when nothing with a serial number is focused.
  CString FocusedPath();
  void SetModified() { m_bModified = true; }
  // Shows the preview page full screen or in the pane.
  void ShowPage(const CString& page, bool fullScreen);
  // The storage device holding `folder`: "\Storage Card" for a folder on the card.
  static CString DeviceRoot(const CString& folder);
  // The import of the device's files into the internal memory and the export back, offered
  // when the listed folder is not the internal memory's.
  template <class Import, class Export>
  void OfferImportExport(CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items);
  // "model / " in front of a serial number; an unreadable file's model is "Unsupported File".
  static CString ModelPrefix(const CString& model);
  // The model chosen in a selection dialog, shown on the Model toggle.
  void TakeModel(const CString& path);
  bool HasModelFile() const;
  // A file for a new serial number: the model copied and made writable, or the record's
  // defaults; only the serial number is the new file's own.
  template <class Record, void (Record::*SetSerial)(const CString&, EStructError*)>
  bool CreateRecordFile(const CString& serialNumber, const CString& path);
  // The model text of a file, empty when it cannot be read; what the reader throws is fatal.
  template <class Record, CString (Record::*GetModel)() const>
  static CString ReadRecordModel(const CString& path, const WCHAR* source);
  // The focused file read into the edited record; on failure "Cannot read the information."
  // and back to Browse.
  template <class Record>
  bool ReadForEdit(Record* record);
  // A file read before its fields are written into it; on failure "Cannot read the information."
  template <class Record>
  bool ReadForSave(const CString& path, Record* record);
  // 0 written, 1 the file cannot be read, 2 it cannot be written.
  template <class Record, void (Record::*SetSerial)(const CString&, EStructError*)>
  static int WriteRecordSerial(const CString& path, const CString& serialNumber);

  // The Edit fields: one smart control over an F-key slot of the bottom row each, shown in Edit
  // mode only; their notifications there mark the file modified.
  CVQDControl* MakeField(UINT id, UINT text, UINT key, double minimum, double maximum, unsigned char decimals,
                         const double* steps, unsigned long stepCount, const CString& unit);
  void ShowFields(bool show);
  bool IsField(UINT id) const;
  // Whether a field shows other than what the file gave it. A field rounds to its decimals, so
  // one left alone keeps the file's own value rather than the rounded one.
  bool FieldChanged(CVQDControl* field) const;
  // The focus to the next field of a ring (backwards for the codes 6, 37 and 40); from outside
  // the ring to its first field.
  static void FocusNextInRing(const std::vector<CVQDControl*>& ring, UINT id, UINT key);
  // What a click on the mode's tab does.
  void PressTab(EMode mode);

  double m_dUnitFactor;
  CString m_strUnitName;
  CString m_strModelPath;
  CString m_strMemoryFolder;
  CVQDControl* m_pModelToggle = nullptr;
  std::vector<CVQDControl*> m_fields;
  std::vector<CString> m_filledTexts;
  // Set by the Preview button: the page goes full screen rather than into the pane.
  bool m_bFullScreenPreview = false;

 private:
  void AskSaveChanges();
  void SetMode(EMode mode);
  void RenameOrCopy(bool copy);
  void RunImportExport();
  void SelectAndClose();

  EMode m_eMode = eBrowse;
  bool m_bModified = false;
  CVQDControl* m_pTabs[4] = {};
  CVQDControl* m_pSerialEdit = nullptr;
  CString m_strAcceptedSerial;
  CVQDControl* m_pButtons[4] = {};  // Change Serial #, Copy, Import/Export, Preview
  CVQDControl* m_pSelectAndClose = nullptr;
};

template <class Import, class Export>
void CManageProbeWedgeBase::OfferImportExport(
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items) {
  CString memory = m_strMemoryFolder;
  EnsureTrailingBackslash(&memory);
  if (m_strCurrentFolder.CompareNoCase(memory) == 0) return;
  const CString root = DeviceRoot(m_strCurrentFolder);
  items.Add(new Import(m_strCurrentFolder, m_strMemoryFolder, root));
  items.Add(new Export(m_strCurrentFolder, m_strMemoryFolder, root));
}

template <class Record, void (Record::*SetSerial)(const CString&, EStructError*)>
bool CManageProbeWedgeBase::CreateRecordFile(const CString& serialNumber, const CString& path) {
  Record record;
  if (HasModelFile()) {
    if (!CopyOrMoveItem(serialNumber, m_strModelPath, path, false) || !record.Read(path)) return false;
    ClearReadOnly(path);
  }
  EStructError error = eStructErrorNone;
  (record.*SetSerial)(serialNumber, &error);
  return record.Write(path) != 0;
}

template <class Record, void (Record::*SetSerial)(const CString&, EStructError*)>
int CManageProbeWedgeBase::WriteRecordSerial(const CString& path, const CString& serialNumber) {
  Record record;
  if (!record.Read(path)) return 1;
  EStructError error = eStructErrorNone;
  (record.*SetSerial)(serialNumber, &error);
  return record.Write(path) ? 0 : 2;
}

template <class Record, CString (Record::*GetModel)() const>
CString CManageProbeWedgeBase::ReadRecordModel(const CString& path, const WCHAR* source) {
  try {
    Record record;
    if (!record.Read(path)) return CString();
    return (record.*GetModel)();
  } catch (CException* error) {
    ShowFatalError(source, 1, error);
    error->Delete();
    return CString();
  }
}

template <class Record>
bool CManageProbeWedgeBase::ReadForEdit(Record* record) {
  *record = Record();
  if (record->Read(FocusedPath())) return true;
  ShowMessage(IDS_FILEDESK_CANNOT_READ_INFO);
  PressTab(eBrowse);
  return false;
}

template <class Record>
bool CManageProbeWedgeBase::ReadForSave(const CString& path, Record* record) {
  if (record->Read(path)) return true;
  ShowMessage(IDS_FILEDESK_CANNOT_READ_INFO);
  return false;
}
