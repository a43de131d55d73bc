// The base of the probe and wedge managers: the files of one folder, one per serial number,
// listed as "model / serial", in four modes chosen by tabs: Browse (look and select), New (a file
// from a model), Edit (the parameters of one file) and Manage (rename, copy, delete, import and
// export, preview). What a kind of file holds and which fields edit it is the concrete dialog's.
#pragma once

#include "Application/Filedesk/CImportExportDlg.h"
#include "Application/Filedesk/CManageBase.h"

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
  virtual void OnPreviewButton() = 0;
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
  // What a click on the mode's tab does.
  void PressTab(EMode mode);

  double m_dUnitFactor;
  CString m_strUnitName;
  CString m_strModelPath;
  CString m_strMemoryFolder;
  CVQDControl* m_pModelToggle = nullptr;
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
