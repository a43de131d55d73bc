#include "Application/Filedesk/CSaveSetupAsUT_Dlg.h"

#include "Application/Filedesk/SetupDocuments.h"
#include "Application/Report/ReportEntryPreviews.h"

void CSaveSetupAsUT_Dlg::ShowSetupPreview(const CString& path) {
  CString page;
  const bool built = filedesk::BuildSetupPreview(
      path, m_dwFileVersion, E_HXTIFF_FILE_TYPE_UT,
      [&](IHXTIFF50Ptr document, CString* out) {
        return report_BuildPreviewSetupUT(m_hWnd, m_strPreviewTemplatePath, document, m_bInch, path, m_strTempFolder, out);
      },
      &page);
  ShowBuiltPage(built, page);
}

BOOL CSaveSetupAsUT_Dlg::IsSetupLocked(const CString& path) {
  return filedesk::IsLockedSetup(path, m_dwFileVersion, E_HXTIFF_FILE_TYPE_UT);
}

BOOL CSaveSetupAsUT_Dlg::AskReplaceFile(const CString& path) { return AskReplaceSetup(path, E_HXTIFF_FILE_TYPE_UT); }
