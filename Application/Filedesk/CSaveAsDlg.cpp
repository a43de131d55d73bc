#include "Application/Filedesk/CSaveAsDlg.h"

#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr RECT kNameEditRect{224, 523, 569, 599};
constexpr unsigned char kNoDecimals = 255;
constexpr unsigned char kTextEntry = 1;

}  // namespace

CSaveAsDlg::CSaveAsDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                       const CString& tempFolder, const CString& initialName, const bool& inch,
                       const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                       CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                       const EMouseMode* mouseMode, void* const& keyboard, const unsigned long& fileVersion,
                       const CString& previewTemplatePath)
    : CFiledeskBase(parent, filters, filterCount, tempFolder, 0, initialName, inch, schemeSet, schemeIndex,
                    keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                    previewTemplatePath) {}

CSaveAsDlg::~CSaveAsDlg() {
  if (m_pNameEdit && m_pNameEdit->GetSafeHwnd()) m_pNameEdit->DestroyWindow();
  delete m_pNameEdit;
}

BOOL CSaveAsDlg::OnInitDialog() {
  CFiledeskBase::OnInitDialog();
  CreateNameEdit();
  if (m_pFileTypeList) m_pFileTypeList->ShowWindow(SW_HIDE);
  return TRUE;
}

void CSaveAsDlg::CreateNameEdit() {
  const UINT keys[] = {VK_F8, VK_F9, VK_F10};
  CreateControl(&m_pNameEdit, kNameEditRect, kNameEditId, eEasyViewPos_Above, keys, 3, IDS_FILEDESK_FILE_NAME,
                kNoDecimals, CString());
  m_pNameEdit->DisplayIncrement(0);
  m_pNameEdit->SetCharMode(kTextEntry);
  m_pNameEdit->SetValue(m_strCurrentName);
  m_pNameEdit->SetMaxCharQty(kMaxNameLength);
}

LRESULT CSaveAsDlg::OnListItemFocus(int item, UINT id) {
  if (id != kFileListId) return 0;
  CFiledeskBase::OnListItemFocus(item, id);
  if (!m_pNameEdit || m_FileList.GetItemCount() == 0) return 0;
  const CString text = m_FileList.GetItemText(m_nCurrentItem, 0);
  if (!text.IsEmpty() && text.CompareNoCase(u"..") != 0 && !IsFolder(m_strCurrentFolder + text)) {
    m_pNameEdit->SetValue(text);
  }
  return 0;
}

LRESULT CSaveAsDlg::TextEvent(int kind, UINT id) {
  if (id == kNameEditId && kind == VQD_EVENT_ACCEPT) return ValidateNameEntry();
  return 1;
}

LRESULT CSaveAsDlg::ValidateNameEntry() {
  CString name = m_pNameEdit->GetStringValue();
  const CString& extension = CurrentFilter().strExtensions;
  if (CFilenameUtil::GetFileExtension(name).CompareNoCase(extension) != 0) name += extension;
  m_pNameEdit->InitRestoreValues();
  const int check = CFilenameUtil::IsValidFilename(name);
  if (check == CFilenameUtil::eValid) {
    m_pNameEdit->SetValue(name);
    StartActivationTimer();
    return 1;
  }
  ShowFilenameError(check);
  m_pNameEdit->SetAutoRestore();
  return 0;
}

LRESULT CSaveAsDlg::EditAcceptEvent(WPARAM, UINT id) {
  if (id == kNameEditId) StartActivationTimer();
  return 1;
}

LRESULT CSaveAsDlg::EditEndEvent(WPARAM, UINT id) {
  if (id == kNameEditId && m_pNameEdit) {
    m_pNameEdit->SetState(eState_Normal);
    StartActivationTimer();
  }
  return 0;
}

LRESULT CSaveAsDlg::OnVirtualKeyForControl(UINT key, UINT id) {
  if (key == VK_F8 || key == VK_F9 || key == VK_F10) {
    PressControl(m_pNameEdit);
    return 0;
  }
  return CFiledeskBase::OnVirtualKeyForControl(key, id);
}

int CSaveAsDlg::OnMainButton() {
  const CString name = m_pNameEdit->GetStringValue();
  if (name.IsEmpty()) {
    ShowMessage(IDS_FILEDESK_ENTER_NAME);
    ActivateList();
    return 0;
  }
  // The edit refuses these already; a name that came another way is checked all the same, so
  // that no path leaves the listed folder.
  const int check = CFilenameUtil::IsValidFilename(name);
  if (check != CFilenameUtil::eValid) {
    ShowFilenameError(check);
    ActivateList();
    return 0;
  }
  const CString path = m_strCurrentFolder + name;
  HANDLE existing = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (existing != INVALID_HANDLE_VALUE) {
    CloseHandle(existing);
    if (!AskReplaceFile(path)) {
      ActivateList();
      return 0;
    }
  }
  m_strSelectedPath = path;
  m_strCurrentName = name;
  EndDialog(IDOK);
  return 1;
}

void CSaveAsDlg::OnFileActivated(const CString& path, int) {
  if (AskReplaceFile(path)) {
    m_strSelectedPath = path;
    EndDialog(IDOK);
  } else {
    ActivateList();
  }
}

void CSaveAsDlg::OnEmptyItemActivated() { ShowMessage(IDS_FILEDESK_ENTER_NAME); }
