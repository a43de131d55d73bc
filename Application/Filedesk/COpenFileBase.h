// The base of the open dialogs: an "Open" button, a "Listed Files" toggle between the user's and
// the provided sample files of the file type, and what activating a file does: open it (OK),
// show it as a page or play it as a sound.
#pragma once

#include "Application/Filedesk/CFiledeskBase.h"

class CPlayerControl;

class COpenFileBase : public CFiledeskBase {
 public:
  static constexpr UINT kOpenId = 30005;
  static constexpr UINT kListedFilesId = 30006;

  COpenFileBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                const CString& initialName, const double& unitFactor, const CString& unitName, const bool& inch,
                const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex, CString* keyboardStrings,
                CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode, void* const& keyboard,
                const unsigned long& fileVersion, const CString& previewTemplatePath);
  ~COpenFileBase() override;

  BOOL OnInitDialog() override;

 protected:
  virtual void ApplyListedFiles();

  BOOL UseFilterFolder() override;
  void OnFileTypeEvent(int kind) override;
  LRESULT ToggleEvent(int kind, UINT id) override;
  LRESULT ParamClickEvent(WPARAM wParam, UINT id) override;
  LRESULT OnVirtualKeyForControl(UINT key, UINT id) override;
  LRESULT NavigationEvent(UINT key, UINT id) override;
  void OnFileActivated(const CString& path, int listNumber) override;
  void OnEmptyItemActivated() override;
  int OnMainButton() override { return 0; }

  CVQDControl* m_pOpenButton = nullptr;
  CVQDControl* m_pListedFilesToggle = nullptr;
  CPlayerControl* m_pPlayer = nullptr;
  double m_dUnitFactor;
  CString m_strUnitName;

 private:
  CString m_userText;
  CString m_sampleText;
};
