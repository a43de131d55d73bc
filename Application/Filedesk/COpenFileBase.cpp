#include "Application/Filedesk/COpenFileBase.h"

#include "Application/Control/Pageviewer/CPageviewerDlg.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "System/Audio/CPlayerControl.h"

namespace {

constexpr RECT kOpenRect{109, 523, 224, 599};
constexpr RECT kListedFilesRect{0, 297, 107, 371};
constexpr unsigned char kNoDecimals = 255;

}  // namespace

COpenFileBase::COpenFileBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                             const CString& tempFolder, const CString& initialName, const double& unitFactor,
                             const CString& unitName, const bool& inch, const ePackageSchemeSet& schemeSet,
                             const unsigned char& schemeIndex, CString* keyboardStrings, CString* toggleStrings1,
                             CString* toggleStrings2, const EMouseMode* mouseMode, void* const& keyboard,
                             const unsigned long& fileVersion, const CString& previewTemplatePath)
    : CFiledeskBase(parent, filters, filterCount, tempFolder, 0, initialName, inch, schemeSet, schemeIndex,
                    keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                    previewTemplatePath),
      m_pPlayer(CPlayerControl::GetInstance()),
      m_dUnitFactor(unitFactor),
      m_strUnitName(unitName) {}

COpenFileBase::~COpenFileBase() {
  for (CVQDControl** control : {&m_pOpenButton, &m_pListedFilesToggle}) {
    if (*control && (*control)->GetSafeHwnd()) (*control)->DestroyWindow();
    delete *control;
    *control = nullptr;
  }
  if (m_pPlayer) CPlayerControl::ReleaseInstance();
}

BOOL COpenFileBase::OnInitDialog() {
  CFiledeskBase::OnInitDialog();
  const UINT openKeys[] = {VK_F7};
  CreateControl(&m_pOpenButton, kOpenRect, kOpenId, eEasyViewPos_Above, openKeys, 1, IDS_FILEDESK_OPEN, kNoDecimals,
                CString());
  const UINT toggleKeys[] = {VK_F3};
  CreateControl(&m_pListedFilesToggle, kListedFilesRect, kListedFilesId, eEasyViewPos_Right, toggleKeys, 1,
                IDS_FILEDESK_LISTED_FILES, kNoDecimals, CString());
  m_userText = filedesk::LoadLibraryString(IDS_FILEDESK_USER);
  m_sampleText = filedesk::LoadLibraryString(IDS_FILEDESK_SAMPLE);
  m_pListedFilesToggle->SetSpecialToggleStringValues(m_userText, m_sampleText);
  m_pListedFilesToggle->SetToggleValue(1);
  if (m_pMainButton) m_pMainButton->ShowWindow(SW_HIDE);

  const bool hasProvided = !CurrentFilter().strProvidedFolder.IsEmpty();
  if (!hasProvided) m_pListedFilesToggle->SetReadOnly(true, eReadOnlyReason_None);
  if (m_FileList.GetItemCount() == 0 && hasProvided) {
    m_pListedFilesToggle->SetToggleValue(0);
    ApplyListedFiles();
    RefreshList();
    SelectItemByName(&m_strCurrentName);
    StartActivationTimer();
  }
  return TRUE;
}

void COpenFileBase::ApplyListedFiles() { ApplyFilter(); }

BOOL COpenFileBase::UseFilterFolder() {
  if (!CurrentFilter().bSwitchFolder) return FALSE;
  if (!m_pListedFilesToggle || m_pListedFilesToggle->GetToggleValue()) return CFiledeskBase::UseFilterFolder();
  m_strCurrentFolder = CurrentFilter().strProvidedFolder;
  Invalidate();
  return TRUE;
}

void COpenFileBase::OnFileTypeEvent(int kind) {
  if (kind != VQD_EVENT_ACCEPT) return;
  if (m_pListedFilesToggle) m_pListedFilesToggle->SetToggleValue(1);
  CFiledeskBase::OnFileTypeEvent(kind);
  if (m_pListedFilesToggle) {
    m_pListedFilesToggle->SetReadOnly(CurrentFilter().strProvidedFolder.IsEmpty(), eReadOnlyReason_None);
  }
}

LRESULT COpenFileBase::ToggleEvent(int kind, UINT id) {
  if (id != kListedFilesId) return CFiledeskBase::ToggleEvent(kind, id);
  ApplyListedFiles();
  return 0;
}

LRESULT COpenFileBase::ParamClickEvent(WPARAM wParam, UINT id) {
  if (id != kOpenId) return CFiledeskBase::ParamClickEvent(wParam, id);
  ActivateEntry(0);
  return 0;
}

LRESULT COpenFileBase::OnVirtualKeyForControl(UINT key, UINT id) {
  if (key == VK_F3) {
    PressControl(m_pListedFilesToggle);
    return 0;
  }
  if (key == VK_F7) {
    PressControl(m_pOpenButton);
    return 0;
  }
  return CFiledeskBase::OnVirtualKeyForControl(key, id);
}

LRESULT COpenFileBase::NavigationEvent(UINT key, UINT id) {
  if (id == kOpenId || id == kListedFilesId) {
    m_FileList.SetFocus();
    return 0;
  }
  return CFiledeskBase::NavigationEvent(key, id);
}

void COpenFileBase::OnFileActivated(const CString& path, int) {
  switch (CurrentFilter().eActivation) {
    case eActivation_Open:
      m_strSelectedPath = path;
      EndDialog(IDOK);
      break;
    case eActivation_ShowPage: {
      int mouseMode = m_pMouseMode ? static_cast<int>(*m_pMouseMode) : 0;
      pageviewer_DisplayDlg(this, path, m_eSchemeSet, m_bySchemeIndex, m_pKeyboardStrings, m_pToggleStrings1,
                            m_pToggleStrings2, &mouseMode, 0, 0, 0);
      ActivateList();
      break;
    }
    case eActivation_Play:
      if (m_pPlayer) m_pPlayer->StartPlayback(path, 0);
      break;
    default: break;
  }
}

void COpenFileBase::OnEmptyItemActivated() { ShowMessage(IDS_FILEDESK_NO_FILE_TO_OPEN); }
