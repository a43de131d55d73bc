// The open dialog of ultrasound setups and data files, with the setup preview.
#pragma once

#include "Application/Filedesk/COpenFileBase.h"

class COpenFileUT_Dlg : public COpenFileBase {
 public:
  COpenFileUT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount, const CString& tempFolder,
                  const CString& initialName, const double& unitFactor, const CString& unitName,
                  const double& secondFactor, const CString& secondUnit, const bool& inch,
                  const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex, CString* keyboardStrings,
                  CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode,
                  void* const& keyboard, const unsigned long& fileVersion, const CString& previewTemplatePath);

 protected:
  void ShowSetupPreview(const CString& path) override;

 private:
  // Kept for the callers that pass them; the preview does not use them.
  [[maybe_unused]] double m_dSecondFactor;
  CString m_strSecondUnit;
};
