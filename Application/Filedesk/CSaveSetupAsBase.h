// The save-as dialog of setups: a "Setup Lock" toggle whose state goes back to the caller with
// the path, a locked setup on the storage device replaced only with the setup code, a warning
// before a setup of another file version is replaced, and the setup preview.
#pragma once

#include "Application/Filedesk/CSaveAsDlg.h"

class CSaveSetupAsBase : public CSaveAsDlg {
 public:
  static constexpr UINT kLockToggleId = 30006;

  CSaveSetupAsBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                   const CString& initialName, const double& lengthFactor, const CString& lengthUnit,
                   const bool& inch, const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                   CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                   const EMouseMode* mouseMode, void* const& keyboard, const unsigned long& fileVersion,
                   const CString& previewTemplatePath, const bool& lockOffered);
  ~CSaveSetupAsBase() override;

  BOOL OnInitDialog() override;
  int GetLockState() const { return m_nLockState; }
  BOOL AskSetupPassword();

 protected:
  virtual BOOL IsSetupLocked(const CString& path) = 0;

  int OnMainButton() override;
  LRESULT OnVirtualKeyForControl(UINT key, UINT id) override;
  void OnFileActivated(const CString& path, int listNumber) override;
  // The replacement questions of a setup of the dialog's document kind.
  BOOL AskReplaceSetup(const CString& path, int documentKind);

  double m_dLengthFactor;
  CString m_strLengthUnit;
  int m_nLockState = 0;
  CVQDControl* m_pLockToggle = nullptr;
  bool m_bLockOffered;

 private:
  void CreateLockToggle();
};
