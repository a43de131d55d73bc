#include "Application/Filedesk/CSaveSetupAsECT_Dlg.h"

#include "Application/Filedesk/SetupDocuments.h"
#include "Application/Report/ReportEntryPreviews.h"

void CSaveSetupAsECT_Dlg::ShowSetupPreview(const CString& path) {
  CString page;
  const bool built = filedesk::BuildSetupPreview(
      path, m_dwFileVersion, E_HXTIFF_FILE_TYPE_ECT,
      [&](IHXTIFF50Ptr document, CString* out) {
        return report_BuildPreviewSetupECT(m_hWnd, m_strPreviewTemplatePath, document, m_dLengthFactor, m_strLengthUnit, m_bInch, m_strTempFolder, out);
      },
      &page);
  ShowBuiltPage(built, page);
}

BOOL CSaveSetupAsECT_Dlg::IsSetupLocked(const CString& path) {
  return filedesk::IsLockedSetup(path, m_dwFileVersion, E_HXTIFF_FILE_TYPE_ECT);
}

BOOL CSaveSetupAsECT_Dlg::AskReplaceFile(const CString& path) { return AskReplaceSetup(path, E_HXTIFF_FILE_TYPE_ECT); }
