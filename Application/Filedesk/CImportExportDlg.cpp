#include "Application/Filedesk/CImportExportDlg.h"

#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr UINT kAlreadyExists = IDS_FILEDESK_IE_20082;
constexpr UINT kReplaceAll = IDS_FILEDESK_IE_20083;
constexpr UINT kSkipAll = IDS_FILEDESK_IE_20084;
constexpr UINT kCompleted = IDS_FILEDESK_IE_20085;
constexpr UINT kCopyFailed = IDS_FILEDESK_IE_20086;
constexpr UINT kCopyFailedFull = IDS_FILEDESK_IE_20104;

CString WithoutTrailingBackslash(const CString& text) {
  CString result = text;
  if (!result.IsEmpty() && result.Right(1) == u"\\") result.Truncate(result.GetLength() - 1);
  return result;
}

CString WithDot(const CString& extension) {
  if (extension.IsEmpty() || extension[0] == u'.') return extension;
  return u"." + extension;
}

long Ask(UINT id, const CString& text = CString()) {
  return Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_YES_NO, id, text.GetString());
}

}  // namespace

// ---- The operations' common part ------------------------------------------------------------

CImportExportDlg::CImportExportItem::CImportExportItem(const CString& deviceName)
    : m_strDeviceName(WithoutTrailingBackslash(deviceName)) {}

CString CImportExportDlg::CImportExportItem::Describe(UINT id) const {
  CString text;
  text.Format(filedesk::LoadLibraryString(id), m_strDeviceName.GetString());
  return text;
}

void CImportExportDlg::CImportExportItem::Succeeded() {
  Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_OK, kCompleted);
}

void CImportExportDlg::CImportExportItem::UpdateCopyFolderProgress(long handled) { Wrapper()->SetProgressPos(handled); }

bool CImportExportDlg::CImportExportItem::OverwriteRequest(const CString& destinationPath) {
  switch (m_nOverwrite) {
    case eAskWithShortcuts:
      if (Ask(kAlreadyExists, destinationPath) == 0) {
        m_nOverwrite = Ask(kReplaceAll) == 0 ? eReplaceAll : eAskEach;
        return true;
      }
      m_nOverwrite = Ask(kSkipAll) == 0 ? eSkipAll : eAskEach;
      return false;
    case eAskEach: return Ask(kAlreadyExists, destinationPath) == 0;
    case eReplaceAll: return true;
    default: return false;
  }
}

void CImportExportDlg::CImportExportItem::CopyErrorEncountered(const CString& sourcePath,
                                                               const CString& destinationPath, DWORD error) {
  Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_OK, error == ERROR_DISK_FULL ? kCopyFailedFull : kCopyFailed,
                              sourcePath.GetString(), destinationPath.GetString(), static_cast<int>(error));
}

bool CImportExportDlg::CImportExportItem::CopyFolderWithProgress(const CString& source, const CString& destination,
                                                                 UINT text) {
  long files = 0;
  if (!CountFilesInFolder(source, true, &files, nullptr) || files == 0) return true;
  Wrapper()->ProgressDlg(AfxGetStaticModuleState(), text, 0, files);
  const bool copied = CopyFolder(source, destination, eOverwriteAsk, true);
  if (!copied) Wrapper()->SetProgressPos(files);
  return copied;
}

// ---- Folder copies ------------------------------------------------------------------------

CImportExportDlg::CImportExportFolder::CImportExportFolder(const CString& deviceFolder, const CString& memoryFolder,
                                                           const CString& deviceName)
    : CImportExportItem(deviceName), m_strDeviceFolder(deviceFolder), m_strMemoryFolder(memoryFolder) {}

bool CImportExportDlg::CImportExportFolder::Execute(const CString& source, const CString& destination, UINT text) {
  m_nOverwrite = eAskWithShortcuts;
  if (!CopyFolderWithProgress(source, destination, text)) return false;
  Succeeded();
  return true;
}

CImportExportDlg::CImportExportUserFile::CImportExportUserFile(
    const CString& deviceProbe, const CString& memoryProbe, const CString& deviceWedge, const CString& memoryWedge,
    const CString& deviceSetup, const CString& memorySetup, const CString& devicePalette,
    const CString& memoryPalette, const CString& deviceLaw, const CString& memoryLaw, const CString& deviceName)
    : CImportExportItem(deviceName),
      m_strFolders{deviceProbe, memoryProbe, deviceWedge, memoryWedge, deviceSetup,
                   memorySetup, devicePalette, memoryPalette, deviceLaw, memoryLaw} {}

bool CImportExportDlg::CImportExportUserFile::CopyAll(bool toMemory) {
  static constexpr UINT kImporting[5] = {IDS_FILEDESK_IE_20087, IDS_FILEDESK_IE_20089, IDS_FILEDESK_IE_20091,
                                         IDS_FILEDESK_IE_20093, IDS_FILEDESK_IE_20095};
  static constexpr UINT kExporting[5] = {IDS_FILEDESK_IE_20088, IDS_FILEDESK_IE_20090, IDS_FILEDESK_IE_20092,
                                         IDS_FILEDESK_IE_20094, IDS_FILEDESK_IE_20096};
  m_nOverwrite = eAskWithShortcuts;
  for (int kind = 0; kind < 5; ++kind) {
    const CString& device = m_strFolders[2 * kind];
    const CString& memory = m_strFolders[2 * kind + 1];
    if (!CopyFolderWithProgress(toMemory ? device : memory, toMemory ? memory : device,
                                toMemory ? kImporting[kind] : kExporting[kind])) {
      return false;
    }
  }
  Succeeded();
  return true;
}

// ---- Previous versions ----------------------------------------------------------------------

CImportExportDlg::CImportExportPreviousVersionUserFile::CImportExportPreviousVersionUserFile(
    const CString& deviceRoot, const CString (&destinations)[eDestinationCount], const CString& probeExtension,
    const CString& wedgeExtension, const CString& deviceName)
    : CImportExportItem(deviceName),
      m_strRoot(WithoutTrailingBackslash(deviceRoot)),
      m_strProbeExtension(WithDot(probeExtension)),
      m_strWedgeExtension(WithDot(wedgeExtension)) {
  for (int i = 0; i < eDestinationCount; ++i) m_strDestinations[i] = destinations[i];
}

CString CImportExportDlg::CImportExportPreviousVersionUserFile::DetermineDestinationFilename(const CString& fileName) {
  // The old versions wrote probe and wedge files without an extension.
  if (fileName.Find(u'.') >= 0) return fileName;
  if (m_bCopyingProbes) return fileName + m_strProbeExtension;
  if (m_bCopyingWedges) return fileName + m_strWedgeExtension;
  return fileName;
}

bool CImportExportDlg::CImportExportPreviousVersionUserFile::CopyTo(const CString& source, EDestination destination,
                                                                    UINT text, bool* flag) {
  if (flag) *flag = true;
  const bool copied = CopyFolderWithProgress(m_strRoot + source, m_strDestinations[destination], text);
  if (flag) *flag = false;
  return copied;
}

bool CImportExportDlg::CImportExportPreviousVersionUserFile::CopyLayout(const CString& layout) {
  m_nOverwrite = eAskWithShortcuts;
  return CopyTo(layout + u"\\Probe", eProbe, IDS_FILEDESK_IE_20087, &m_bCopyingProbes) &&
         CopyTo(layout + u"\\Setup", eSetup, IDS_FILEDESK_IE_20091) &&
         CopyTo(layout + u"\\Data", eData, IDS_FILEDESK_IE_20103) &&
         CopyTo(layout + u"\\Palette", ePalette, IDS_FILEDESK_IE_20093) &&
         CopyTo(layout + u"\\Screen", eScreen, IDS_FILEDESK_IE_20097) &&
         CopyTo(layout + u"\\Report", eReport, IDS_FILEDESK_IE_20098) &&
         CopyTo(layout + u"\\Macro", eMacro, IDS_FILEDESK_IE_20099) &&
         CopyTo(layout + u"\\Media", eMultimedia, IDS_FILEDESK_IE_20100);
}

bool CImportExportDlg::CImportExportPreviousVersionUserFile::CopyLayouts(const char16_t* const* layouts,
                                                                         size_t layoutCount, const Extra* extras,
                                                                         size_t extraCount) {
  for (size_t i = 0; i < layoutCount; ++i) {
    if (!CopyLayout(layouts[i])) return false;
  }
  for (size_t e = 0; e < extraCount; ++e) {
    for (size_t i = 0; i < layoutCount; ++i) {
      bool* flag = extras[e].destination == eWedge ? &m_bCopyingWedges : nullptr;
      if (!CopyTo(CString(layouts[i]) + extras[e].folder, extras[e].destination, extras[e].text, flag)) return false;
    }
  }
  Succeeded();
  return true;
}

CImportExportDlg::CImportExportPreviousVersionFolder::CImportExportPreviousVersionFolder(const CString& sourceRoot,
                                                                                       const CString& destination,
                                                                                       const CString& extension,
                                                                                       const char16_t* subFolder,
                                                                                       UINT text)
    : m_strRoot(WithoutTrailingBackslash(sourceRoot)),
      m_strDestination(destination),
      m_strExtension(WithDot(extension)),
      m_strSubFolder(subFolder),
      m_nText(text) {}

CString CImportExportDlg::CImportExportPreviousVersionFolder::DetermineDestinationFilename(const CString& fileName) {
  return fileName.Find(u'.') >= 0 ? fileName : fileName + m_strExtension;
}

bool CImportExportDlg::CImportExportPreviousVersionFolder::Execute() {
  m_nOverwrite = eAskWithShortcuts;
  if (!CopyFolderWithProgress(m_strRoot + m_strSubFolder, m_strDestination, m_nText)) return false;
  Succeeded();
  return true;
}

// ---- The dialog ---------------------------------------------------------------------------

CImportExportDlg::CImportExportDlg() : CSingleListSelectionDlg(nullptr) {}

CImportExportDlg::~CImportExportDlg() = default;

void CImportExportDlg::AddItem(CImportExportItem* item) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_Operations.Add(item);
  CSingleListSelectionDlg::AddItem(filedesk::LoadLibraryString(item->GetItemName()), item->GetItemDescription());
}

void CImportExportDlg::OnOK() {
  UpdateFinalSelection();
  const int chosen = GetSelection();
  if (chosen >= 0 && chosen < m_Operations.GetSize()) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_Operations[chosen]->Execute();
  }
  m_List.SetFocus();
}
