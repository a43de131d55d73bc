#include "Application/Filedesk/CManageProbeBase.h"

#include <cmath>

#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Filedesk/ImportExportOperations.h"
#include "Application/Report/ReportEntryPoints.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr double kHertzPerMegahertz = 1000000.0;
constexpr unsigned char kRealEntry = 2;
constexpr const char16_t* kCompanions[] = {u".crs", u".jpg"};
// What the first eleven items of the frequency list write.
constexpr double kListedMegahertz[] = {1, 1.5, 2, 2.25, 4, 5, 7.5, 10, 12, 15, 20};

CString SerialOf(const CString& path) {
  CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  const int dot = name.ReverseFind(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString FolderOf(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }

}  // namespace

// ---- Probe base ----------------------------------------------------------------------------

CString CManageProbeBase::CompanionPath(const CString& probePath, const char16_t* extension) {
  return FolderOf(probePath) + u"CRS\\" + SerialOf(probePath) + extension;
}

void CManageProbeBase::OnItemDeleted(const CString& path) {
  CFilenameUtil::CreateFolder(FolderOf(path) + u"CRS");
  for (const char16_t* extension : kCompanions) {
    const CString companion = CompanionPath(path, extension);
    if (!DeleteFile(companion) && GetFileAttributes(companion) != INVALID_FILE_ATTRIBUTES) {
      ClearReadOnly(companion);
      DeleteFile(companion);
    }
  }
}

void CManageProbeBase::OnPreviewButton() {
  const CString path = FocusedPath();
  if (path.IsEmpty() || IsFolder(path)) {
    ShowMessage(IDS_FILEDESK_NO_ITEM_SELECTED);
  } else {
    bool shown = false;
    m_bFullScreenPreview = true;
    ShowProbePreview(path, &shown);
    m_bFullScreenPreview = false;
  }
  ActivateList();
}

void CManageProbeBase::ShowProbePreview(const CString& path, bool* shown) {
  CString page;
  if (!BuildProbePage(path, &page)) {
    report_BuildPreviewNotAvailableUnsupportedFile(m_hWnd, m_strPreviewTemplatePath, m_strTempFolder, &page);
  }
  ShowPage(page, m_bFullScreenPreview);
  *shown = true;
}

void CManageProbeBase::GetImportExportItems(
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items) {
  CString memory = m_strMemoryFolder;
  EnsureTrailingBackslash(&memory);
  if (m_strCurrentFolder.CompareNoCase(memory) == 0) return;
  const CString root = DeviceRoot(m_strCurrentFolder);
  items.Add(new CImportProbeFromStorageDeviceToInternalMemory(m_strCurrentFolder, m_strMemoryFolder, root));
  items.Add(new CExportProbeFromInternalMemoryToStorageDevice(m_strCurrentFolder, m_strMemoryFolder, root));
}

// ---- Conventional and phased-array base ----------------------------------------------------

CManageProbeUT_Base::~CManageProbeUT_Base() {
  for (CVQDControl* field : m_fields) {
    if (field && field->GetSafeHwnd()) field->DestroyWindow();
    delete field;
  }
}

BOOL CManageProbeUT_Base::OnInitDialog() {
  CManageProbeBase::OnInitDialog();
  const double steps[] = {1, 0.1, 0.01};
  m_pFrequency = MakeField(kFrequencyId, IDS_FILEDESK_FREQUENCY, VK_F7, 1, 20, 2, steps, 3, CString());
  m_pFrequency->SetCharMode(kRealEntry);
  CreateFields();
  ShowFields(false);
  for (UINT id : {kBrowseId, kNewId, kEditId, kManageId}) {
    if (CVQDControl* tab = Button(id)) tab->Invalidate();
  }
  ActivateList();
  return TRUE;
}

RECT CManageProbeUT_Base::SlotRect(UINT key) {
  const LONG left = 109 + static_cast<LONG>(key - VK_F7) * 115;
  return RECT{left, 523, left + 115, 599};
}

CVQDControl* CManageProbeUT_Base::MakeField(UINT id, UINT text, UINT key, double minimum, double maximum,
                                            unsigned char decimals, const double* steps, unsigned long stepCount,
                                            const CString& unit) {
  CVQDControl* field = nullptr;
  const UINT keys[] = {key};
  CreateControl(&field, SlotRect(key), id, eEasyViewPos_Above, keys, 1, text, decimals, unit);
  if (minimum < maximum) {
    field->SetMinValue(minimum);
    field->SetMaxValue(maximum);
  }
  if (steps && stepCount) field->SetSteps(stepCount, steps);
  field->ShowWindow(SW_HIDE);
  m_fields.push_back(field);
  return field;
}

void CManageProbeUT_Base::ShowFields(bool show) {
  for (CVQDControl* field : m_fields) {
    if (field && field->GetSafeHwnd()) field->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

void CManageProbeUT_Base::PressField(CVQDControl* field) { PressControl(field); }

void CManageProbeUT_Base::EnterBrowseMode() {
  ShowFields(false);
  CManageProbeBase::EnterBrowseMode();
}
void CManageProbeUT_Base::EnterNewMode() {
  ShowFields(false);
  CManageProbeBase::EnterNewMode();
}
void CManageProbeUT_Base::EnterManageMode() {
  ShowFields(false);
  CManageProbeBase::EnterManageMode();
}
void CManageProbeUT_Base::EnterEditMode() {
  ShowFields(false);
  CManageProbeBase::EnterEditMode();
  if (Mode() == eEdit) ShowFields(true);
}

void CManageProbeUT_Base::AfterEnterEditMode() {
  if (m_pFrequency) m_pFrequency->SetFocus();
}

void CManageProbeUT_Base::GetItemPrefix(const CString& path, CString* prefix) {
  CString model = ReadProbeModel(path);
  if (model.IsEmpty()) model = filedesk::LoadLibraryString(IDS_FILEDESK_UNSUPPORTED_FILE);
  *prefix = model + u" / ";
}

bool CManageProbeUT_Base::RenameCompanionFiles(const CString& oldPath, const CString& newPath) {
  bool result = true;
  for (const char16_t* extension : kCompanions) {
    const CString from = CompanionPath(oldPath, extension);
    if (GetFileAttributes(from) == INVALID_FILE_ATTRIBUTES) continue;
    CFilenameUtil::CreateFolder(FolderOf(newPath) + u"CRS");
    if (!MoveFile(from, CompanionPath(newPath, extension))) result = false;
  }
  return result;
}

CString CManageProbeUT_Base::FrequencyText(double megahertz) {
  CString text;
  text.Format(u"%.2f", megahertz);
  if (text.Find(u'.') >= 0) {
    text.TrimRight(u'0');
    text.TrimRight(u'.');
  }
  return text;
}

void CManageProbeUT_Base::FillFrequency() {
  const CString text = FrequencyText(GetProbeFrequencyMHz());
  for (unsigned char i = 0; i < std::size(kListedMegahertz); ++i) {
    if (FrequencyText(kListedMegahertz[i]) == text) {
      m_pFrequency->SetListSelection(i);
      return;
    }
  }
  ResetProbeFrequency();
  m_pFrequency->SetListSelection(static_cast<unsigned char>(0));
  SetModified();
}

double CManageProbeUT_Base::ChosenFrequency() {
  const unsigned char chosen = m_pFrequency->GetListSelection();
  if (chosen < std::size(kListedMegahertz)) return kListedMegahertz[chosen] * kHertzPerMegahertz;
  return m_pFrequency->GetDoubleValue(chosen) * kHertzPerMegahertz;
}

LRESULT CManageProbeUT_Base::SelectionEvent(int kind, UINT id) {
  if (Mode() == eEdit && kind == VQD_EVENT_ACCEPT && id >= kFrequencyId) SetModified();
  return CManageProbeBase::SelectionEvent(kind, id);
}
