#include "Application/Filedesk/CSaveSetupAsBase.h"

#include "Application/Filedesk/CSetupCode.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Filedesk/SetupDocuments.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"

namespace {

constexpr RECT kLockToggleRect{569, 523, 684, 599};
constexpr unsigned char kNoDecimals = 255;
constexpr uint32_t kMillisecondsPerSecond = 1000;

}  // namespace

CSaveSetupAsBase::CSaveSetupAsBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                   const CString& tempFolder, const CString& initialName,
                                   const double& lengthFactor, const CString& lengthUnit, const bool& inch,
                                   const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                   CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                                   const EMouseMode* mouseMode, void* const& keyboard,
                                   const unsigned long& fileVersion, const CString& previewTemplatePath,
                                   const bool& lockOffered)
    : CSaveAsDlg(parent, filters, filterCount, tempFolder, initialName, inch, schemeSet, schemeIndex,
                 keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                 previewTemplatePath),
      m_dLengthFactor(lengthFactor),
      m_strLengthUnit(lengthUnit),
      m_bLockOffered(lockOffered) {}

CSaveSetupAsBase::~CSaveSetupAsBase() {
  if (m_pLockToggle && m_pLockToggle->GetSafeHwnd()) m_pLockToggle->DestroyWindow();
  delete m_pLockToggle;
}

BOOL CSaveSetupAsBase::OnInitDialog() {
  CSaveAsDlg::OnInitDialog();
  CreateLockToggle();
  return TRUE;
}

void CSaveSetupAsBase::CreateLockToggle() {
  if (m_bLockOffered != true) return;
  const UINT keys[] = {VK_F11};
  CreateControl(&m_pLockToggle, kLockToggleRect, kLockToggleId, eEasyViewPos_Above, keys, 1,
                IDS_FILEDESK_SETUP_LOCK, kNoDecimals, CString());
  m_pLockToggle->SetToggleValue(0);
}

int CSaveSetupAsBase::OnMainButton() {
  if (m_pLockToggle) m_nLockState = m_pLockToggle->GetToggleValue() ? 1 : 0;
  return CSaveAsDlg::OnMainButton();
}

void CSaveSetupAsBase::OnFileActivated(const CString& path, int listNumber) {
  // The lock the caller gets is the toggle's as it stands when the dialog ends, whichever way.
  if (m_pLockToggle) m_nLockState = m_pLockToggle->GetToggleValue() ? 1 : 0;
  CSaveAsDlg::OnFileActivated(path, listNumber);
}

LRESULT CSaveSetupAsBase::OnVirtualKeyForControl(UINT key, UINT id) {
  if (key == VK_F11 && m_pLockToggle) {
    PressControl(m_pLockToggle);
    return 0;
  }
  return CSaveAsDlg::OnVirtualKeyForControl(key, id);
}

BOOL CSaveSetupAsBase::AskSetupPassword() {
  if (!CSetupCode::IsCodeSet()) return TRUE;
  for (;;) {
    if (Wrapper()->InputDlg(AfxGetStaticModuleState(), IDS_FILEDESK_LOCKED_SETUP, true, CString(), eMT_OK_CANCEL) !=
        0) {
      return FALSE;
    }
    uint32_t waitMs = 0;
    switch (CSetupCode::Check(Wrapper()->GetInputText(), &waitMs)) {
      case CSetupCode::eAccepted: return TRUE;
      case CSetupCode::eWaitFirst:
        Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_OK, IDS_FILEDESK_CODE_WAIT,
                                    static_cast<int>((waitMs + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond));
        break;
      case CSetupCode::eRefused:
        Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_OK, IDS_FILEDESK_INVALID_CODE);
        break;
    }
  }
}

BOOL CSaveSetupAsBase::AskReplaceSetup(const CString& path, int documentKind) {
  const auto kind = static_cast<E_HXTIFF_FILE_TYPE>(documentKind);
  if (!CFiledeskBase::AskReplaceFile(path)) return FALSE;
  if (IsSetupLocked(path) && !AskSetupPassword()) return FALSE;
  IHXTIFF50Ptr existing = filedesk::OpenValidFile(path, m_dwFileVersion, kind);
  if (!existing) return TRUE;
  ULONG version = 0;
  existing->GetFileVersion(&version);
  existing->CloseFile(0);
  existing = nullptr;
  if (version == m_dwFileVersion) return TRUE;
  return ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_OTHER_VERSION, path) == 0;
}
