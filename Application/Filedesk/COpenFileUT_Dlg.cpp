#include "Application/Filedesk/COpenFileUT_Dlg.h"

#include "Application/Filedesk/SetupDocuments.h"
#include "Application/Report/ReportEntryPreviews.h"

COpenFileUT_Dlg::COpenFileUT_Dlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                 const CString& tempFolder, const CString& initialName, const double& unitFactor,
                                 const CString& unitName, const double& secondFactor, const CString& secondUnit,
                                 const bool& inch, const ePackageSchemeSet& schemeSet,
                                 const unsigned char& schemeIndex, CString* keyboardStrings,
                                 CString* toggleStrings1, CString* toggleStrings2, const EMouseMode* mouseMode,
                                 void* const& keyboard, const unsigned long& fileVersion,
                                 const CString& previewTemplatePath)
    : COpenFileBase(parent, filters, filterCount, tempFolder, initialName, unitFactor, unitName, inch, schemeSet,
                    schemeIndex, keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                    previewTemplatePath),
      m_dSecondFactor(secondFactor),
      m_strSecondUnit(secondUnit) {}

void COpenFileUT_Dlg::ShowSetupPreview(const CString& path) {
  CString page;
  const bool built = filedesk::BuildSetupPreview(
      path, m_dwFileVersion, E_HXTIFF_FILE_TYPE_UT,
      [&](IHXTIFF50Ptr document, CString* out) {
        return report_BuildPreviewSetupUT(m_hWnd, m_strPreviewTemplatePath, document, m_bInch, path, m_strTempFolder,
                                          out);
      },
      &page);
  ShowBuiltPage(built, page);
}
