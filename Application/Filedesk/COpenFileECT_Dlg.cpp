#include "Application/Filedesk/COpenFileECT_Dlg.h"

#include "Application/Filedesk/SetupDocuments.h"
#include "Application/Report/ReportEntryPreviews.h"

void COpenFileECT_Dlg::ShowSetupPreview(const CString& path) {
  CString page;
  const bool built = filedesk::BuildSetupPreview(
      path, m_dwFileVersion, E_HXTIFF_FILE_TYPE_ECT,
      [&](IHXTIFF50Ptr document, CString* out) {
        return report_BuildPreviewSetupECT(m_hWnd, m_strPreviewTemplatePath, document, m_dUnitFactor, m_strUnitName,
                                           m_bInch, m_strTempFolder, out);
      },
      &page);
  ShowBuiltPage(built, page);
}
