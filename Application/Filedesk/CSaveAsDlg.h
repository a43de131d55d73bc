// The dialog in which the user names a file to save: the matching files of the current folder,
// a "File name" edit under them and "Save". It only chooses the name; an existing file is
// replaced only after the user agreed, and the caller writes the file.
#pragma once

#include "Application/Filedesk/CFiledeskBase.h"

class CSaveAsDlg : public CFiledeskBase {
 public:
  static constexpr UINT kNameEditId = 30005;
  static constexpr unsigned char kMaxNameLength = 100;

  CSaveAsDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
             const CString& initialName, const bool& inch, const ePackageSchemeSet& schemeSet,
             const unsigned char& schemeIndex, CString* keyboardStrings, CString* toggleStrings1,
             CString* toggleStrings2, const EMouseMode* mouseMode, void* const& keyboard,
             const unsigned long& fileVersion, const CString& previewTemplatePath);
  ~CSaveAsDlg() override;

  BOOL OnInitDialog() override;

 protected:
  LRESULT OnListItemFocus(int item, UINT id) override;
  LRESULT TextEvent(int kind, UINT id) override;
  LRESULT EditAcceptEvent(WPARAM wParam, UINT id) override;
  LRESULT OnVirtualKeyForControl(UINT key, UINT id) override;
  LRESULT EditEndEvent(WPARAM wParam, UINT id) override;
  int OnMainButton() override;
  void OnFileActivated(const CString& path, int listNumber) override;
  void OnEmptyItemActivated() override;
  void ShowSetupPreview(const CString&) override {}

  void CreateNameEdit();
  LRESULT ValidateNameEntry();

  CVQDControl* m_pNameEdit = nullptr;
};
