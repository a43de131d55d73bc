// The framework's part of the File menu's Report and Format pages: which template set a report is
// built from, how it is named, the paper it is printed on, and what it includes. The names and
// templates themselves belong to the derived view's reports.
#include <algorithm>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"

namespace {

constexpr WCHAR kSource[] = u"ViewFileReport";
constexpr unsigned int kTemplateText = 590, kReportNameText = 591, kPaperText = 592, kBuildText = 593,
                       kUserFieldsText = 594, kProbeText = 595, kSetupText = 596, kNotesText = 597, kViewText = 598;
constexpr int kTemplatePosition = 0, kReportNamePosition = 1, kPaperPosition = 2, kBuildPosition = 3;
constexpr int kUserFieldsPosition = 0, kProbePosition = 1, kSetupPosition = 2, kNotesPosition = 3, kViewPosition = 4;
constexpr unsigned char kTemplateCharacters = 100;
// Letter, legal, A4, B4: what the printing knows; any other value prints on letter.
constexpr DWORD kPaperSizes = 4;
constexpr WCHAR kPaperSizeValue[] = u"PaperSize";

}  // namespace

// ---- Report page ------------------------------------------------------------------------------

void CVQDViewClass::UpdateMenu1SubMenu2(const bool& describe) {
  CVQDControl* templates = m_params[kTemplatePosition];
  CVQDControl* name = m_params[kReportNamePosition];
  CVQDControl* paper = m_params[kPaperPosition];
  if (describe) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    SetReportTemplateControl(templates);
    SetReportFilenameTemplateControl(name);
    SetReportPaperSizeControl(paper);
    SetBuildReportControl(m_params[kBuildPosition]);
  }
  UpdateReportTemplateControl(templates);
  UpdateReportFilenameTemplateControl(name);
  UpdateReportPaperSizeControl(paper);
  if (m_userMenu) UpdateMenu1SubMenu2ForUserMenu();
}

std::vector<CString> CVQDViewClass::GetReportTemplateSets() {
  std::vector<CString> sets;
  if (!m_storageInformation) return sets;
  const CString roots[] = {m_storageInformation->GetProvidedReportTemplatePath(),
                           m_storageInformation->GetUserReportTemplatePath(CStorageInformation::eCurrentStorageDevice)};
  for (const CString& root : roots) {
    if (root.IsEmpty()) continue;
    WIN32_FIND_DATA found{};
    HANDLE search = ::FindFirstFile(root + u"*", &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    std::vector<CString> here;
    do {
      const CString entry = found.cFileName;
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry == u"." || entry == u"..") continue;
      // A set of the user's with the name of a provided one is the same choice: the report
      // looks in the provided folder first.
      const bool known = std::any_of(sets.begin(), sets.end(), [&](const CString& s) { return s.CompareNoCase(entry) == 0; });
      if (!known && IsReportTemplateSet(root + entry + u"\\")) here.push_back(entry);
    } while (::FindNextFile(search, &found));
    ::FindClose(search);
    std::sort(here.begin(), here.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    sets.insert(sets.end(), here.begin(), here.end());
  }
  return sets;
}

bool CVQDViewClass::IsReportTemplateSet(const CString&) { return true; }

void CVQDViewClass::SetReportTemplateControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kTemplateText), VQD_NO_HELP_ID);
  std::vector<CString> sets = GetReportTemplateSets();
  // The list holds what one control can show.
  if (sets.size() > 255) sets.resize(255);
  control->SetListItems(sets.data(), static_cast<unsigned char>(sets.size()));
  if (sets.empty()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDViewClass::SetReportFilenameTemplateControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kReportNameText), VQD_NO_HELP_ID);
  control->SetCharMode(VQD_CHARMODE_TEXT);
  control->SetMaxCharQty(kTemplateCharacters);
}

void CVQDViewClass::SetReportPaperSizeControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kPaperText), VQD_NO_HELP_ID);
}

void CVQDViewClass::SetBuildReportControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kBuildText), VQD_NO_HELP_ID);
}

DWORD CVQDViewClass::GetReportPaperSize() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  const DWORD size = registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, kPaperSizeValue, DWORD{0});
  return size < kPaperSizes ? size : 0;
}

void CVQDViewClass::UpdateReportPaperSizeControl(CVQDControl* control) {
  if (control) control->SetListSelection(static_cast<unsigned char>(GetReportPaperSize()));
}

void CVQDViewClass::OnReportPaperSizeSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  const DWORD size = control->GetListSelection();
  if (size >= kPaperSizes) return;
  CWindowsRegistry registry;
  if (!registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, kPaperSizeValue, size)) {
    ReportProblem(kSource, __LINE__, u"The paper size could not be stored.");
    UpdateReportPaperSizeControl(control);
  }
}

long CVQDViewClass::OnReportFilenameTemplateAccept(CVQDControl* control) {
  if (!control) return 1;
  const CFilenameUtil::EErrorCode check = CFilenameUtil::IsValidFilenameTemplate(control->GetStringValue());
  if (check == CFilenameUtil::eValid) {
    OnReportFilenameTemplateTextChange(control);
    // What the view kept, which may refuse a name its folders cannot hold.
    UpdateReportFilenameTemplateControl(control);
    return 1;
  }
  // The control restores the template in force, not what was typed.
  UpdateReportFilenameTemplateControl(control);
  control->InitRestoreValues();
  DisplayFilenameUtilError(check);
  UpdateRadioSelectedState();
  control->SetAutoRestore();
  return 0;
}

// ---- Format page ------------------------------------------------------------------------------

IReportPrintSetupPtr CVQDViewClass::GetReportPrintSetup() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IReportPrintSetupPtr setup = file->GetTessivorPointerValue()->GetReportPrintSetupGroupValue();
  if (!setup) _com_issue_error(E_POINTER);
  return setup;
}

void CVQDViewClass::SetFormatViewControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kViewText), VQD_NO_HELP_ID);
}

void CVQDViewClass::UpdateMenu1SubMenu3(const bool& describe) {
  if (describe) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    m_params[kUserFieldsPosition]->SetControl(GetString(kUserFieldsText), VQD_NO_HELP_ID);
    m_params[kProbePosition]->SetControl(GetString(kProbeText), VQD_NO_HELP_ID);
    m_params[kSetupPosition]->SetControl(GetString(kSetupText), VQD_NO_HELP_ID);
    m_params[kNotesPosition]->SetControl(GetString(kNotesText), VQD_NO_HELP_ID);
    SetFormatViewControl(m_params[kViewPosition]);
  }
  try {
    IReportPrintSetupPtr setup = GetReportPrintSetup();
    m_params[kUserFieldsPosition]->SetToggleValue(setup->GetIncludeUserFieldValue() != 0);
    m_params[kProbePosition]->SetToggleValue(setup->GetIncludeProbeValue() != 0);
    m_params[kSetupPosition]->SetToggleValue(setup->GetIncludeSetupValue() != 0);
    m_params[kNotesPosition]->SetToggleValue(setup->GetIncludeNoteValue() != 0);
    m_params[kViewPosition]->SetListSelection(static_cast<unsigned char>(setup->GetIncludeViewValue()));
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::WriteReportPrintSetup(HRESULT (IReportPrintSetup::*set)(BYTE), bool include) {
  try {
    const HRESULT hr = (GetReportPrintSetup().GetInterfacePtr()->*set)(include ? 1 : 0);
    if (FAILED(hr)) _com_issue_error(hr);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::OnReportPrintSetupIncludeUserFieldToggleChange(bool include) {
  WriteReportPrintSetup(&IReportPrintSetup::SetIncludeUserField, include);
}

void CVQDViewClass::OnReportPrintSetupIncludeProbeToggleChange(bool include) {
  WriteReportPrintSetup(&IReportPrintSetup::SetIncludeProbe, include);
}

void CVQDViewClass::OnReportPrintSetupIncludeSetupToggleChange(bool include) {
  WriteReportPrintSetup(&IReportPrintSetup::SetIncludeSetup, include);
}

void CVQDViewClass::OnReportPrintSetupIncludeNoteToggleChange(bool include) {
  WriteReportPrintSetup(&IReportPrintSetup::SetIncludeNote, include);
}

void CVQDViewClass::OnReportPrintSetupIncludeViewSelectionChange(unsigned char view) {
  if (view > E_INCLUDE_VIEW_OFF) return;
  try {
    const HRESULT hr = GetReportPrintSetup()->SetIncludeView(static_cast<E_INCLUDE_VIEW>(view));
    if (FAILED(hr)) _com_issue_error(hr);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}
