// The file manager: two lists over the instrument's file system, the source (the base's file
// list) and the destination, each navigated folder by folder, with buttons that select, copy,
// move, delete and rename entries, make a new folder in the destination and scan the card.
#pragma once

#include "Application/Filedesk/CManageBase.h"

class CManageFileDlg : public CManageBase {
 public:
  static constexpr UINT kScanId = 30006;
  static constexpr UINT kCreateFolderId = 30007;
  static constexpr UINT kSelectId = 30008;
  static constexpr UINT kSelectAllId = 30009;
  static constexpr UINT kCopyId = 30010;
  static constexpr UINT kMoveId = 30011;
  static constexpr UINT kRenameId = 30012;
  static constexpr UINT kDestinationId = 30013;
  static constexpr int kNewFolderNames = 9999;

  CManageFileDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                 const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex, CString* keyboardStrings,
                 CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode, void* const& keyboard,
                 const unsigned long& fileVersion, const CString& previewTemplatePath);
  ~CManageFileDlg() override;

  BOOL OnInitDialog() override;

  CColorListCtrl& DestinationList() { return m_DestinationList; }
  const CString& DestinationFolder() const { return m_strDestinationFolder; }
  CString SelectionText() const { return m_strSelection; }
  CString SizeText() const { return m_strSize; }
  CVQDControl* Button(UINT id) const;

 protected:
  void CreateDeleteButton() override;
  void RefreshList() override;
  void RefreshAndSelect(const BOOL* refill, const CString* name) override;
  void InsertListColumn(const LVCOLUMN& column, const IMAGEINFO& image) override;
  void ChangeFolder(CColorListCtrl& list, CString& folderMember, const CString& newFolder, int listNumber) override;
  void GetListContext(const int* listNumber, CColorListCtrl** list, CString** folderMember, int** current) override;
  void OnFileActivated(const CString& path, int listNumber) override;
  void OnEmptyItemActivated() override {}
  int OnMainButton() override { return 0; }
  void ShowSetupPreview(const CString&) override {}
  LRESULT OnListItemFocus(int item, UINT id) override;
  LRESULT OnListItemActivate(int item, UINT id) override;
  LRESULT OnListItemSettled(int item, UINT id) override;
  LRESULT ParamClickEvent(WPARAM wParam, UINT id) override;
  LRESULT OnVirtualKeyForControl(UINT key, UINT id) override;
  LRESULT NavigationEvent(UINT key, UINT id) override;
  // The preview is hidden here: the keys that would reach it go to the destination list.
  void FocusPreview() override;

 private:
  void UpdateSelectionInfo();
  void UpdateSelectButton();
  void ToggleFocusedSelection();
  void SelectAll();
  void ResetSelectAll();
  void CopyOrMove(bool move);
  void Rename();
  void CreateNewFolder();
  void ScanCard();
  void RereadBoth(const CString& focusName);
  CString FocusedSourceName();

  CVQDControl* m_buttons[7] = {};
  CColorListCtrl m_DestinationList;
  CStatic m_labels[4];

 protected:
  CString m_strDestinationFolder;

 private:
  CString m_strSelection;
  CString m_strSize;
  int m_nDestinationItem = -1;
  bool m_bSelectAll = false;
};
