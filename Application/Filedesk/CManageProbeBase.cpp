/*
 * Links each probe file to the record and picture kept under its "CRS" folder, and runs the
 * frequency field that the conventional and phased-array dialogs share. Deleting or renaming a
 * probe carries its companions along through CompanionPath. In Edit mode FillFrequency turns the
 * record's megahertz into a list item and ChosenFrequency turns the item back into hertz, both by
 * the same table, so the order of that table has to match the items of the list.
 */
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

// Cuts at the last dot only, so "F\A.1.tpp" gives "A.1". A path without a backslash is taken
// whole, as ReverseFind then returns -1.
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
    // A companion that is missing needs nothing more. One that is still there after the first try
    // is made writable and deleted again, because Windows refuses to delete a read-only file.
    if (!DeleteFile(companion) && GetFileAttributes(companion) != INVALID_FILE_ATTRIBUTES) {
      ClearReadOnly(companion);
      DeleteFile(companion);
    }
  }
}

void CManageProbeBase::ShowProbePreview(const CString& path, bool* shown) {
  CString page;
  if (!BuildProbePage(path, &page)) {
    // A probe that yields no page gets a substitute page, so the pane does not go on showing the
    // previous probe.
    report_BuildPreviewNotAvailableUnsupportedFile(m_hWnd, m_strPreviewTemplatePath, m_strTempFolder, &page);
  }
  ShowPage(page, m_bFullScreenPreview);
  *shown = true;
}

void CManageProbeBase::GetImportExportItems(
    CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*>& items) {
  // The items handed over here are deleted by RunImportExport once its dialog is gone.
  OfferImportExport<CImportProbeFromStorageDeviceToInternalMemory, CExportProbeFromInternalMemoryToStorageDevice>(
      items);
}

// ---- Conventional and phased-array base ----------------------------------------------------

BOOL CManageProbeUT_Base::OnInitDialog() {
  CManageProbeBase::OnInitDialog();
  const double steps[] = {1, 0.1, 0.01};
  // Made before CreateFields, so it is the first entry of m_fields and takes the F7 place.
  m_pFrequency = MakeField(kFrequencyId, IDS_FILEDESK_FREQUENCY, VK_F7, 1, 20, 2, steps, 3, CString());
  m_pFrequency->SetCharMode(kRealEntry);
  CreateFields();
  for (UINT id : {kBrowseId, kNewId, kEditId, kManageId}) {
    if (CVQDControl* tab = Button(id)) tab->Invalidate();
  }
  ActivateList();
  return TRUE;
}

void CManageProbeUT_Base::AfterEnterEditMode() {
  if (m_pFrequency) m_pFrequency->SetFocus();
}

void CManageProbeUT_Base::GetItemPrefix(const CString& path, CString* prefix) {
  *prefix = ModelPrefix(ReadProbeModel(path));
}

bool CManageProbeUT_Base::RenameCompanionFiles(const CString& oldPath, const CString& newPath) {
  bool result = true;
  for (const char16_t* extension : kCompanions) {
    const CString from = CompanionPath(oldPath, extension);
    // A probe may have no companion at all, which is no failure.
    if (GetFileAttributes(from) == INVALID_FILE_ATTRIBUTES) continue;
    CFilenameUtil::CreateFolder(FolderOf(newPath) + u"CRS");
    // One failed move does not keep the other companion from being tried.
    if (!MoveFile(from, CompanionPath(newPath, extension))) result = false;
  }
  return result;
}

CString CManageProbeUT_Base::FrequencyText(double megahertz) {
  CString text;
  text.Format(u"%.2f", megahertz);
  // The dot guards whole numbers: "10.00" becomes "10." and then "10", while "2.25" stays as it
  // is.
  if (text.Find(u'.') >= 0) {
    text.TrimRight(u'0');
    text.TrimRight(u'.');
  }
  return text;
}

void CManageProbeUT_Base::FillFrequency() {
  const CString text = FrequencyText(GetProbeFrequencyMHz());
  for (unsigned char i = 0; i < std::size(kListedMegahertz); ++i) {
    // Compared as text, so a stored 2.2500001 still finds 2.25. A frequency such as 3.5 finds
    // nothing, and the record is set to 1 MHz to agree with item 0.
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
  // Item 3 gives 2.25 * 1000000 = 2250000 Hz. An index past the table is the editable item, whose
  // typed value is read instead.
  if (chosen < std::size(kListedMegahertz)) return kListedMegahertz[chosen] * kHertzPerMegahertz;
  return m_pFrequency->GetDoubleValue(chosen) * kHertzPerMegahertz;
}
