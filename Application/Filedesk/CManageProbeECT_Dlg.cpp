/*
 * Narrows the probe manager to browsing eddy-current probes. The base dialog is built in full
 * first; then three tabs are hidden and their keys swallowed, so that Browse is the mode that
 * remains.
 */
#include "Application/Filedesk/CManageProbeECT_Dlg.h"

#include "Application/Fileformats/CECTProbeInformation.h"
#include "Application/Report/ReportEntryPreviews.h"

namespace {
constexpr WCHAR kSource[] = u"APPLICATION\\Filedesk\\Manage\\ManageProbeECT_Dlg";
constexpr unsigned long kReadModelLine = 1;
}  // namespace

BOOL CManageProbeECT_Dlg::OnInitDialog() {
  CManageProbeBase::OnInitDialog();
  for (UINT id : {kNewId, kEditId, kManageId}) {
    if (CVQDControl* tab = Button(id)) tab->ShowWindow(SW_HIDE);
  }
  PressTab(eBrowse);
  return TRUE;
}

void CManageProbeECT_Dlg::GetItemPrefix(const CString& path, CString* prefix) {
  CString model;
  try {
    CECTProbeInformation probe;
    if (probe.ReadFile(path)) model = probe.m_model;
  } catch (CException* error) {
    // MFC exceptions arrive as pointers, so the handler deletes this one after reporting it. The
    // model stays empty then, but the slash is still written, because GetItemName finds the serial
    // number by it.
    ShowFatalError(kSource, kReadModelLine, error);
    error->Delete();
  }
  *prefix = model + u" / ";
}

bool CManageProbeECT_Dlg::BuildProbePage(const CString& path, CString* page) {
  return report_BuildPreviewProbeECT(m_hWnd, m_strPreviewTemplatePath, m_dUnitFactor, m_strUnitName, m_bInch,
                                     m_strTempFolder, path, page);
}

// The New, Edit and Manage tabs are not offered here.
LRESULT CManageProbeECT_Dlg::OnVirtualKeyForControl(UINT key, UINT id) {
  // The base would press the tab of such a key even though it is hidden.
  if (key == VK_F3 || key == VK_F4 || key == VK_F5) return 0;
  return CManageProbeBase::OnVirtualKeyForControl(key, id);
}
