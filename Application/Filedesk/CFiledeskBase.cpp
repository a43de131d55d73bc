/*
 * Runs a modal file dialog: a filtered folder listing on one side, a page preview on the other,
 * and buttons for closing, choosing the file type and the main action. Data starts in the caller's
 * filter array, which gives folder, extensions and preview kind; FillList turns the folder into
 * sorted entries. WindowProc hands the controls' messages to handlers: focus updates the current
 * name and item, settling shows a preview, activation opens a file or changes folder. The current
 * folder, name, item and filter index are shared by these steps, so they have to change together
 * with the list. Several steps do nothing here and serve as hooks, such as ChangeFolder and the
 * probe and wedge previews.
 */
#include "Application/Filedesk/CFiledeskBase.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Report/ReportEntryPalette.h"
#include "Application/Report/ReportEntryPoints.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr WCHAR kSource[] = u"APPLICATION\\Filedesk\\Common\\FiledeskBase";
// Passed to ShowFatalError together with kSource, these numbers tell a failed enumeration from a
// failed close.
constexpr unsigned long kEnumerationFailedLine = 659;
constexpr unsigned long kCloseFailedLine = 749;
// The rectangles are fixed client coordinates and leave narrow gaps: the list ends at x = 339 and
// the preview begins at 341. Moving one edge means moving its neighbour.
constexpr RECT kFileListRect{109, 27, 339, 521};
constexpr RECT kPreviewRect{341, 27, 799, 521};
constexpr RECT kCloseRect{0, 143, 107, 217};
constexpr RECT kFileTypeRect{0, 219, 107, 295};
constexpr RECT kMainButtonRect{109, 523, 224, 599};
constexpr UINT kMenuKey = 0x5D;
// Tells CreateControl to leave the decimals unset, so 255 cannot be used as a real number of
// decimals.
constexpr unsigned char kNoDecimals = 255;
constexpr unsigned char kFileTypeDropDown = 5;
// Windows reports wheel movement in multiples of 120 per notch.
constexpr int kWheelNotch = 120;
// Pure red in the icon bitmaps is drawn as transparent, so an icon cannot use that colour itself.
constexpr COLORREF kIconMask = RGB(255, 0, 0);
constexpr int kScreenshotWidth = 799;
constexpr int kScreenshotHeight = 599;
// The closing backslash is needed because TakeScreenshot appends the file name directly.
constexpr char16_t kStorageCard[] = u"\\Storage Card\\";
// Keypad indicators of the character-entry modes.
constexpr uint32_t kIndicatorNumeric = 2;
constexpr uint32_t kIndicatorText = 3;
constexpr uint32_t kIndicatorShift = 5;

struct KindName {
  int kind;
  UINT id;
};
// A file kind without a row here gets an empty name from GetFilterName.
constexpr KindName kKindNames[] = {
    {eFileKind_Setup, IDS_FILEDESK_KIND_SETUP},         {eFileKind_Data, IDS_FILEDESK_KIND_DATA},
    {eFileKind_Report, IDS_FILEDESK_KIND_REPORT},       {eFileKind_Multimedia, IDS_FILEDESK_KIND_MULTIMEDIA},
    {eFileKind_Image, IDS_FILEDESK_KIND_IMAGE},         {eFileKind_Probe, IDS_FILEDESK_KIND_PROBE},
    {eFileKind_Wedge, IDS_FILEDESK_KIND_WEDGE},         {eFileKind_Table, IDS_FILEDESK_KIND_TABLE},
    {eFileKind_Palette, IDS_FILEDESK_KIND_PALETTE},     {eFileKind_Law, IDS_FILEDESK_KIND_LAW},
    {eFileKind_All, IDS_FILEDESK_KIND_ALL},
};

// Left and right are tested apart from the others, which are covered as one range of message
// numbers from WM_VQD_UP to WM_VQD_WHEEL_DOWN.
bool IsNavigationMessage(UINT message) {
  return (message >= WM_VQD_UP && message <= WM_VQD_WHEEL_DOWN) || message == WM_VQD_LEFT || message == WM_VQD_RIGHT;
}

// The event enters the system's input stream and reaches whichever window has the focus when it is
// handled, so callers set the focus first.
void KeyEvent(BYTE key, bool down) { keybd_event(key, 0, down ? 0 : KEYEVENTF_KEYUP, 0); }

// Whether a file of `extension` (with its dot) is one the filter lists.
bool Matches(const CString& filter, const CString& extension) {
  // A filter ending in ".*" accepts every file, including one without an extension.
  if (filter.GetLength() >= 2 && filter.Right(2) == u".*") return true;
  if (filter.Find(u' ') >= 0) {
    // A list of several ends with a blank, each extension closed by one; a text that does not
    // end so is no list the instrument writes, and lists nothing.
    if (filter.Right(1) != u" ") return false;
    int start = 0;
    // For ".abc .de " the blanks are at 4 and 8: the first pass compares ".abc", the second starts
    // at 5 and compares ".de", and the third search from 9 finds nothing and ends the loop.
    for (int blank = filter.Find(u' '); blank >= 0; blank = filter.Find(u' ', start)) {
      if (filter.Mid(start, blank - start).CompareNoCase(extension) == 0) return true;
      start = blank + 1;
    }
    return false;
  }
  // Without a blank the whole filter is one extension, compared without regard to case.
  return filter.CompareNoCase(extension) == 0;
}

// Orders by item data alone: 0 for "..", 1 for folders, 2 for files. Names play no part here.
int CALLBACK CompareByData(LPARAM first, LPARAM second, LPARAM) {
  return first == second ? 0 : (first < second ? -1 : 1);
}

}  // namespace

// The filter array is kept by pointer, not copied, and its folders are edited below, so the
// caller's array has to outlive the dialog and comes back changed. A scheme index of 2 or more
// becomes 0.
CFiledeskBase::CFiledeskBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                             const CString& tempFolder, const unsigned long& allowFolders, const CString& initialName,
                             const bool& inch, const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                             CString* keyboardStrings, CString* toggleStrings1, CString* toggleStrings2,
                             const EMouseMode* mouseMode, void* const& keyboard, const unsigned long& fileVersion,
                             const CString& previewTemplatePath)
    : CDialog(IDD_FILEDESK, parent),
      m_strCurrentName(initialName),
      m_eSchemeSet(schemeSet),
      m_bySchemeIndex(schemeIndex < 2 ? schemeIndex : 0),
      m_strTempFolder(tempFolder),
      m_bAllowFolders(allowFolders),
      m_dwFileVersion(fileVersion),
      m_pFilters(filters),
      m_dwFilterCount(filterCount),
      m_bInch(inch),
      m_pKeyboardStrings(keyboardStrings),
      m_pToggleStrings1(toggleStrings1),
      m_pToggleStrings2(toggleStrings2),
      m_pMouseMode(mouseMode),
      m_Keyboard(static_cast<HANDLE>(keyboard)),
      m_strPreviewTemplatePath(previewTemplatePath) {
  for (unsigned long i = 0; m_pFilters && i < m_dwFilterCount; ++i) {
    EnsureTrailingBackslash(&m_pFilters[i].strUserFolder);
    // An empty provided folder has to stay empty: the helper would turn it into "\", which means
    // the root folder.
    if (!m_pFilters[i].strProvidedFolder.IsEmpty()) EnsureTrailingBackslash(&m_pFilters[i].strProvidedFolder);
  }
  if (m_pFilters && m_dwFilterCount) m_strCurrentFolder = m_pFilters[0].strUserFolder;
  // Folder and name are joined without a separator, which works because the filter's folder was
  // given its backslash above.
  m_strSelectedPath = m_strCurrentFolder + m_strCurrentName;
  EnsureTrailingBackslash(&m_strTempFolder);
}

// Each window is destroyed while its C++ object is still whole, and only then is the object
// deleted. The handle test covers controls whose window never existed or went away with the
// dialog.
CFiledeskBase::~CFiledeskBase() {
  for (CVQDControl** control : {&m_pCloseButton, &m_pFileTypeList, &m_pMainButton}) {
    if (*control && (*control)->GetSafeHwnd()) (*control)->DestroyWindow();
    delete *control;
    *control = nullptr;
  }
  if (m_pPreview) {
    if (m_pPreview->GetSafeHwnd()) m_pPreview->DestroyWindow();
    delete m_pPreview;
    m_pPreview = nullptr;
  }
  m_ImageList.DeleteImageList();
  // The font goes after the controls that were given it.
  if (m_pFont) {
    m_pFont->DeleteObject();
    delete m_pFont;
  }
}

// ---- Set-up --------------------------------------------------------------------------------

INT_PTR CFiledeskBase::DoModal() {
  // Switches MFC to this module's state until the function returns, so the dialog template is
  // looked up in this module's resources and not in the caller's.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return CDialog::DoModal();
}

// The order matters: CreateControl uses the font, the column needs the icon width from the image
// list, and the list can be filled only once its column exists. The initial entry is looked up
// last.
BOOL CFiledeskBase::OnInitDialog() {
  CDialog::OnInitDialog();
  LOGFONT font{};
  if (CFont* dialogFont = GetFont()) dialogFont->GetLogFont(&font);
  // Makes the text a quarter larger and keeps the sign: a height of -12 becomes -15. Without a
  // dialog font the height stays 0, which asks Windows for its default.
  font.lfHeight = static_cast<LONG>(font.lfHeight * 1.25);
  m_pFont = new CFont();
  m_pFont->CreateFontIndirect(&font);

  // The border lies outside the screen.
  ::SetWindowPos(m_hWnd, nullptr, -1, -1, GetSystemMetrics(SM_CXSCREEN) + 3, GetSystemMetrics(SM_CYSCREEN) + 3,
                 SWP_NOZORDER);

  const UINT closeKeys[] = {kMenuKey};
  CreateControl(&m_pCloseButton, kCloseRect, kCloseId, eEasyViewPos_Right, closeKeys, 1, IDS_FILEDESK_CLOSE,
                kNoDecimals, CString());
  m_pCloseButton->SetMenuTextColor();
  const UINT typeKeys[] = {VK_F2};
  CreateControl(&m_pFileTypeList, kFileTypeRect, kFileTypeId, eEasyViewPos_Right, typeKeys, 1,
                IDS_FILEDESK_FILE_TYPE, kNoDecimals, CString());
  m_pFileTypeList->SetListPosition(kFileTypeDropDown);

  // The list comes from the dialog template and is taken over here, unlike the other controls,
  // which are created in code.
  m_FileList.SubclassDlgItem(IDC_FILEDESK_FILE_LIST, this);
  m_FileList.MoveWindow(&kFileListRect);
  m_FileList.SetParentDlg(this);
  // The list handlers ignore events whose id is not kFileListId.
  m_FileList.SetID(kFileListId);
  m_FileList.SetFont(m_pFont);

  m_pPreview = new CPageviewerControl(CString(), m_eSchemeSet, m_bySchemeIndex, 1);
  m_pPreview->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, kPreviewRect, this, kPreviewId);
  m_pPreview->SetFocus();
  CreateMainButton();

  m_ImageList.Create(16, 16, ILC_MASK | ILC_COLOR16, 0, 5);
  // The order fixes the image numbers FillList uses: 0 for the parent entry, 1 for a folder, 2 for
  // a document.
  for (UINT bitmapId : {IDB_FILEDESK_PARENT, IDB_FILEDESK_FOLDER, IDB_FILEDESK_DOCUMENT}) {
    CBitmap bitmap;
    bitmap.LoadBitmap(bitmapId);
    m_ImageList.Add(&bitmap, kIconMask);
  }
  LVCOLUMN column{};
  column.mask = LVCF_FMT;
  column.fmt = LVCFMT_IMAGE;
  IMAGEINFO image{};
  m_ImageList.GetImageInfo(0, &image);
  InsertListColumn(column, image);

  FillFileTypeList();
  RefreshList();

  // Falls back to the first entry when the initial name is not in the list.
  int item = 0;
  const int count = m_FileList.GetItemCount();
  for (int i = 0; i < count; ++i) {
    CString name;
    GetItemName(&i, &name);
    if (IsProbeOrWedgeKind()) CFilenameUtil::RemoveFileExtension(name);
    if (name.CompareNoCase(m_strCurrentName) == 0) {
      item = i;
      break;
    }
  }
  m_FileList.SetItemState(item, LVIS_FOCUSED, LVIS_FOCUSED);
  // Both messages are sent, not posted, so the current name and item are set before the preview is
  // chosen, and both are done before the dialog appears.
  SendMessage(kListFocus, item, kFileListId);
  SendMessage(kListSettled, item, kFileListId);
  StartActivationTimer();
  // FALSE keeps the dialog manager from moving the focus to its own first control.
  return FALSE;
}

// Strings are set before the window is created; font, scheme, keys and caption follow once it
// exists. The caller's pointer is written at the very end, so until then other code still sees the
// old value.
void CFiledeskBase::CreateControl(CVQDControl** control, const RECT& rect, UINT id, eEasyViewPos easyView,
                                  const UINT* keys, unsigned long keyCount, UINT stringId, unsigned char decimals,
                                  const CString& unit) {
  auto* made = new CVQDControl(&m_nHelpMode, m_pMouseMode);
  made->SetKeyboardStrings(m_pKeyboardStrings);
  made->SetToggleStrings(m_pToggleStrings1, m_pToggleStrings2);
  made->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, rect, this, id);
  if (m_pFont) made->SetFont(m_pFont);
  made->SetSchemeIndex(m_eSchemeSet, m_bySchemeIndex);
  made->SetEasyViewPos(easyView);
  if (keys && keyCount) made->InitVirtualKey(keys, keyCount);
  made->SetControl(filedesk::LoadLibraryString(stringId), VQD_NO_HELP_ID);
  if (decimals != kNoDecimals) made->SetDecimalQty(decimals);
  if (!unit.IsEmpty()) made->SetUnitString(unit);
  *control = made;
}

void CFiledeskBase::CreateMainButton() {
  const UINT keys[] = {VK_F7};
  CreateControl(&m_pMainButton, kMainButtonRect, kMainButtonId, eEasyViewPos_Above, keys, 1, IDS_FILEDESK_SAVE,
                kNoDecimals, CString());
}

void CFiledeskBase::InsertListColumn(const LVCOLUMN& column, const IMAGEINFO& image) {
  CRect client;
  m_FileList.GetClientRect(&client);
  // Works on a copy because the caller's description is const. With a client width of 230 and
  // 16-pixel icons the column becomes 214 wide.
  LVCOLUMN described = column;
  described.mask |= LVCF_WIDTH;
  described.cx = client.Width() - (image.rcImage.right - image.rcImage.left);
  m_FileList.InsertColumn(0, &described);
  m_FileList.SetImageList(&m_ImageList, LVSIL_SMALL);
}

void CFiledeskBase::FillFileTypeList() {
  if (!m_pFileTypeList) return;
  std::vector<CString> names;
  // One name is added per filter, even an empty one, so that a position in the drop-down equals
  // the filter's index; OnFileTypeEvent relies on this.
  for (unsigned long i = 0; i < m_dwFilterCount; ++i) names.push_back(GetFilterName(m_pFilters[i].eFileKind));
  if (!names.empty()) m_pFileTypeList->SetListItems(names.data(), static_cast<unsigned char>(names.size()));
  m_pFileTypeList->SetListSelection(static_cast<unsigned char>(m_nFilterIndex));
  // With one filter or none there is nothing to choose.
  if (m_dwFilterCount <= 1) m_pFileTypeList->SetReadOnly(true, eReadOnlyReason_None);
}

CString CFiledeskBase::GetFilterName(int kind) {
  for (const KindName& name : kKindNames) {
    if (name.kind == kind) return filedesk::LoadLibraryString(name.id);
  }
  return CString();
}

CVQDControl* CFiledeskBase::Control(UINT id) const {
  switch (id) {
    case kCloseId: return m_pCloseButton;
    case kFileTypeId: return m_pFileTypeList;
    case kMainButtonId: return m_pMainButton;
    // FromHandlePermanent finds only windows that already have a lasting MFC object, and the cast
    // turns anything but a CVQDControl into null, so callers must expect null.
    default: return dynamic_cast<CVQDControl*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id))));
  }
}

// ---- The listing ---------------------------------------------------------------------------

bool CFiledeskBase::IsProbeOrWedgeKind() const {
  if (!m_pFilters || !m_dwFilterCount) return false;
  return CurrentFilter().eFileKind == eFileKind_Probe || CurrentFilter().eFileKind == eFileKind_Wedge;
}

bool CFiledeskBase::IsFolder(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  // A path that cannot be read counts as a folder, so a file that has vanished is neither
  // previewed nor opened as a file.
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An empty text becomes "\", "\Data" becomes "\Data\", and "\Data\" stays as it is.
void CFiledeskBase::EnsureTrailingBackslash(CString* text) {
  if (text->IsEmpty() || text->Right(1) != u"\\") *text += u"\\";
}

// Drops the extension for probes and wedges; OnListItemSettled and ActivateEntry put the filter's
// extension back.
CString CFiledeskBase::ItemText(const CString& name) const {
  if (!IsProbeOrWedgeKind()) return name;
  CString shown = name;
  CFilenameUtil::RemoveFileExtension(shown);
  return shown;
}

void CFiledeskBase::RefreshList() { FillList(m_FileList, m_strCurrentFolder); }

// The folder is passed by reference and may come back changed: if it no longer exists, the nearest
// existing parent is listed instead. Returns FALSE when the search cannot start, with at most the
// ".." entry in the list.
BOOL CFiledeskBase::FillList(CColorListCtrl& list, CString& folder) {
  EnsureTrailingBackslash(&folder);
  // The test for "\" ends the climb at the root even when the root itself cannot be read.
  while (GetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES && folder.CompareNoCase(u"\\") != 0) {
    CFilenameUtil::GetParentPath(folder);
    EnsureTrailingBackslash(&folder);
  }
  list.DeleteAllItems();
  if (m_bAllowFolders && folder.CompareNoCase(u"\\") != 0) {
    const int at = list.InsertItem(0, u"..", 0);
    // Item data 0 is lower than that of folders and files, which keeps ".." on top in the sort
    // below.
    list.SetItemData(at, 0);
  }
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(folder + u"*", &found);
  // Leaves before redrawing is switched off, so nothing has to be undone.
  if (search == INVALID_HANDLE_VALUE) return FALSE;

  struct Entry {
    int icon;
    CString text;
  };
  std::vector<Entry> entries;
  // Without filters ".*" lets every file through Matches.
  const CString filter = m_pFilters && m_dwFilterCount ? CurrentFilter().strExtensions : CString(u".*");
  do {
    const CString name(found.cFileName);
    // The search reports these two itself; the list has its own ".." from above, and only where
    // going up is possible.
    if (name == u"." || name == u"..") continue;
    // The number serves as image index, sort key and item data at once, so it cannot be changed
    // for the picture alone.
    int icon = 2;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!m_bAllowFolders) continue;
      icon = 1;
    } else if (!Matches(filter, CFilenameUtil::GetFileExtension(name))) {
      continue;
    }
    CString prefix;
    GetItemPrefix(folder + name, &prefix);
    // Only files go through ItemText; a folder named "a.b" keeps its full name.
    entries.push_back({icon, prefix + (icon == 2 ? ItemText(name) : name)});
  } while (FindNextFile(search, &found));
  // FindNextFile returns false both at the end and on failure, and only the last error tells them
  // apart. It has to be read before another call can overwrite it.
  if (GetLastError() != ERROR_NO_MORE_FILES) ShowFatalError(kSource, kEnumerationFailedLine, nullptr);

  // The disk's order is no order at all: names run alphabetically inside folders and files.
  // Added in their final order at the end, the list has nothing to move.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.icon != b.icon ? a.icon < b.icon : a.text.CompareNoCase(b.text) < 0;
  });
  // Painting is off while entries are added, so a long folder does not flicker; it has to be
  // switched on again and the list invalidated, or the new entries would not show.
  list.SendMessage(WM_SETREDRAW, FALSE, 0);
  LVITEM item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  for (const Entry& entry : entries) {
    item.iItem = list.GetItemCount();
    // The list control copies the text on insertion and does not write to it, so the cast is
    // harmless and entries may go away afterwards.
    item.pszText = const_cast<LPWSTR>(entry.text.GetString());
    item.iImage = entry.icon;
    item.lParam = entry.icon;
    list.InsertItem(&item);
  }
  list.SortItems(CompareByData, 0);
  list.SendMessage(WM_SETREDRAW, TRUE, 0);
  list.Invalidate();
  if (!FindClose(search)) ShowFatalError(kSource, kCloseFailedLine, nullptr);
  return TRUE;
}

void CFiledeskBase::GetItemPrefix(const CString&, CString*) {}

// Gives the text as shown, which for probes and wedges lacks the extension.
void CFiledeskBase::GetItemName(const int* item, CString* name) { *name = m_FileList.GetItemText(*item, 0); }

void CFiledeskBase::GetListContext(const int* listNumber, CColorListCtrl** list, CString** folderMember,
                                   int** current) {
  // For a number other than 0 the outputs are left untouched, so callers have to set them to null
  // beforehand, as ActivateEntry does.
  if (*listNumber != 0) return;
  *list = &m_FileList;
  *folderMember = &m_strCurrentFolder;
  *current = &m_nCurrentItem;
}

void CFiledeskBase::ChangeFolder(CColorListCtrl&, CString&, const CString&, int) {}

// A null refill counts as no. An empty or null name keeps the current position, which suits a list
// whose entry has just been removed: the entry that moved up is taken.
void CFiledeskBase::RefreshAndSelect(const BOOL* refill, const CString* name) {
  if (refill && *refill) RefreshList();
  if (!name || name->IsEmpty()) {
    SelectItemByIndex(&m_nCurrentItem);
  } else {
    SelectItemByName(name);
  }
}

void CFiledeskBase::SelectItemByIndex(const int* item) {
  // The argument may point at m_nCurrentItem itself, so it is read here before that member is
  // written. An index past the end, as after removing the last entry, becomes 0.
  const int chosen = *item < m_FileList.GetItemCount() ? *item : 0;
  m_FileList.SetItemState(chosen, LVIS_FOCUSED, LVIS_FOCUSED);
  m_nCurrentItem = chosen;
  GetItemName(&m_nCurrentItem, &m_strCurrentName);
}

void CFiledeskBase::SelectItemByName(const CString* name) {
  const int count = m_FileList.GetItemCount();
  for (int i = 0; i < count; ++i) {
    CString text;
    GetItemName(&i, &text);
    if (text.CompareNoCase(*name) == 0) {
      m_FileList.SetItemState(i, LVIS_FOCUSED, LVIS_FOCUSED);
      m_nCurrentItem = i;
      return;
    }
  }
  // No entry has this name, so the first one is taken and its name becomes the current name.
  const int first = 0;
  SelectItemByIndex(&first);
}

void CFiledeskBase::GetSelectedNames(CStringArray& names) {
  names.RemoveAll();
  // With nothing marked, the current entry stands in for the selection. An empty entry or ".." is
  // answered with a message and an empty result, so callers have to check for that.
  if (m_FileList.GetSelectedCount() == 0) {
    CString name;
    GetItemName(&m_nCurrentItem, &name);
    if (name.IsEmpty() || name.CompareNoCase(u"..") == 0) {
      ShowMessage(IDS_FILEDESK_NO_ITEM_SELECTED);
    } else {
      names.Add(name);
    }
    return;
  }
  // The search starts after the given index, so -1 includes entry 0; a negative result ends it.
  for (int item = m_FileList.GetNextItem(-1, LVNI_SELECTED); item >= 0;
       item = m_FileList.GetNextItem(item, LVNI_SELECTED)) {
    CString name;
    GetItemName(&item, &name);
    names.Add(name);
  }
}

// ---- Filters and previews ------------------------------------------------------------------

BOOL CFiledeskBase::UseFilterFolder() {
  // FALSE means the user stays in the current folder and only the filter changes.
  if (!CurrentFilter().bSwitchFolder) return FALSE;
  m_strCurrentFolder = CurrentFilter().strUserFolder;
  Invalidate();
  return TRUE;
}

void CFiledeskBase::OnFileTypeEvent(int kind) {
  if (kind != VQD_EVENT_ACCEPT || !m_pFileTypeList) return;
  const int chosen = m_pFileTypeList->GetListSelection();
  // An index outside the filters leaves the old filter in force; the list is refreshed all the
  // same.
  if (chosen >= 0 && static_cast<unsigned long>(chosen) < m_dwFilterCount) m_nFilterIndex = chosen;
  ApplyFilter();
}

void CFiledeskBase::ApplyFilter() {
  if (UseFilterFolder()) {
    m_nPreviewedItem = -1;
    OnListItemSettled(0, kFileListId);
  }
  RefreshList();
  StartActivationTimer();
  RefreshPreview();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CFiledeskBase::RefreshPreview() {
  // No entry has index -1, so OnListItemSettled will not skip the entry as already shown. The
  // message is posted and therefore handled after the current handler has returned.
  m_nPreviewedItem = -1;
  PostMessage(kListSettled, m_nCurrentItem, kFileListId);
}

// Kinds that bring their own display return from inside the switch; the others build a page and
// leave by break, so that the Navigate at the end shows it. An unknown kind leaves the preview as
// it was.
void CFiledeskBase::ShowPreview(const CString& path) {
  CString page;
  HWND window = m_hWnd;
  switch (CurrentFilter().ePreviewKind) {
    case ePreviewKind_Setup: ShowSetupPreview(path); return;
    case ePreviewKind_Page: m_pPreview->Navigate(path); return;
    case ePreviewKind_Probe: {
      bool shown = false;
      ShowProbePreview(path, &shown);
      return;
    }
    case ePreviewKind_Wedge: {
      bool shown = false;
      ShowWedgePreview(path, &shown);
      return;
    }
    case ePreviewKind_NotAvailable:
      report_BuildPreviewNotAvailable(window, m_strPreviewTemplatePath, m_strTempFolder, &page);
      break;
    case ePreviewKind_NotAvailableNetwork:
      report_BuildPreviewNotAvailableForNetworkDataFile(window, m_strPreviewTemplatePath, m_strTempFolder, &page);
      break;
    case ePreviewKind_PaletteECT: {
      // Building the page can take time, so the wait cursor is shown and the previous one put
      // back, whether or not the build succeeded.
      const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
      report_BuildPreviewPaletteECT(window, m_strPreviewTemplatePath, path, m_strTempFolder, page);
      SetCursor(previous);
      break;
    }
    case ePreviewKind_PaletteUT: {
      const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
      const bool built = report_BuildPreviewPaletteUT(window, m_strPreviewTemplatePath, path, m_strTempFolder, page);
      SetCursor(previous);
      // After the message the list is made active again, and the neutral page replaces the one
      // that could not be built.
      if (!built) {
        ShowMessage(IDS_FILEDESK_BAD_PALETTE);
        ActivateList();
        report_BuildPreviewNotAvailable(window, m_strPreviewTemplatePath, m_strTempFolder, &page);
      }
      break;
    }
    default: return;
  }
  m_pPreview->Navigate(page);
}

void CFiledeskBase::ShowNotAvailable() {
  CString page;
  report_BuildPreviewNotAvailable(m_hWnd, m_strPreviewTemplatePath, m_strTempFolder, &page);
  if (m_pPreview) m_pPreview->Navigate(page);
}

void CFiledeskBase::ShowBuiltPage(bool built, const CString& page) {
  // Without a preview control this goes to ShowNotAvailable, which makes its own null check.
  if (built && m_pPreview) {
    m_pPreview->Navigate(page);
  } else {
    ShowNotAvailable();
  }
}

void CFiledeskBase::ShowProbePreview(const CString&, bool*) {}
void CFiledeskBase::ShowWedgePreview(const CString&, bool*) {}

// ---- Slots ---------------------------------------------------------------------------------

LRESULT CFiledeskBase::OnListItemFocus(int item, UINT id) {
  if (id != kFileListId) return 0;
  CString name;
  GetItemName(&item, &name);
  // The first focus has to pass even though the name equals the initial one; otherwise
  // m_nCurrentItem would not be set to the entry found by OnInitDialog.
  if (name != m_strCurrentName || m_bFirstFocus) {
    m_bFirstFocus = 0;
    // An empty text, as from an empty list, does not wipe out the name typed or given before.
    if (!name.IsEmpty()) m_strCurrentName = name;
    m_nCurrentItem = item;
  }
  return 0;
}

LRESULT CFiledeskBase::OnListItemActivate(int, UINT) {
  // The item number from the message is ignored; ActivateEntry uses the current item kept by the
  // focus and settle handlers.
  ActivateEntry(0);
  return 0;
}

LRESULT CFiledeskBase::OnListItemSettled(int item, UINT id) {
  if (id != kFileListId) return 0;
  m_nCurrentItem = item;
  // The current item is already updated above, so a repeated message costs no second preview. Code
  // that changes the file behind the same index has to reset m_nPreviewedItem first.
  if (item == m_nPreviewedItem) return 0;
  m_nPreviewedItem = item;
  CString name;
  GetItemName(&item, &name);
  CString path = m_strCurrentFolder + name;
  // With the filter extension ".abc", the entry "x" in "\F\" becomes "\F\x.abc".
  if (IsProbeOrWedgeKind() && !name.IsEmpty() && name != u"..") path += CurrentFilter().strExtensions;
  if (!IsFolder(path) && !name.IsEmpty() && name.CompareNoCase(u"..") != 0) {
    ShowPreview(path);
    m_bNotAvailableShown = 0;
  } else {
    // The flag saves building the same neutral page again while the user moves from folder to
    // folder; a real preview clears it.
    if (!m_bNotAvailableShown) ShowNotAvailable();
    m_bNotAvailableShown = 1;
  }
  return 0;
}

void CFiledeskBase::ActivateEntry(int listNumber) {
  CColorListCtrl* list = nullptr;
  CString* folder = nullptr;
  int* current = nullptr;
  GetListContext(&listNumber, &list, &folder, &current);
  if (!list || !folder || !current) return;
  // An empty list gives an empty text and so takes the same path as an entry without a name.
  const CString text = list->GetItemCount() > 0 ? list->GetItemText(*current, 0) : CString();
  if (text.IsEmpty()) {
    OnEmptyItemActivated();
    ActivateList();
    return;
  }
  CString path = *folder + text;
  if (IsProbeOrWedgeKind() && text != u"..") path += CurrentFilter().strExtensions;
  // A folder "x" under a probe or wedge filter was given an extension above. If that path does not
  // exist, IsFolder says true and the last branch uses the bare text, so the folder still opens.
  if (text.CompareNoCase(u"..") != 0 && !IsFolder(path)) {
    OnFileActivated(path, listNumber);
  } else if (text.CompareNoCase(u"..") == 0) {
    CString parent = *folder;
    // The first cut removes the closing backslash, the second the last folder: "\A\B\" becomes
    // "\A\B", then "\A", and "\A\" once closed again. From "\A\" the result is empty and becomes
    // the root "\".
    for (int cut = 0; cut < 2; ++cut) {
      const int slash = parent.ReverseFind(u'\\');
      parent = slash >= 0 ? parent.Left(slash) : CString();
    }
    EnsureTrailingBackslash(&parent);
    ChangeFolder(*list, *folder, parent, listNumber);
  } else {
    ChangeFolder(*list, *folder, *folder + text, listNumber);
  }
  // The steps above may have closed the dialog, so the window is checked before it is redrawn.
  if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

LRESULT CFiledeskBase::SelectionEvent(int kind, UINT id) {
  if (id == kFileTypeId) OnFileTypeEvent(kind);
  return 0;
}

LRESULT CFiledeskBase::TextEvent(int, UINT) { return 0; }
LRESULT CFiledeskBase::ToggleEvent(int, UINT) { return 0; }
LRESULT CFiledeskBase::EditAcceptEvent(WPARAM, UINT) { return 1; }
LRESULT CFiledeskBase::EditEndEvent(WPARAM, UINT) { return 0; }

LRESULT CFiledeskBase::ParamClickEvent(WPARAM, UINT id) {
  switch (id) {
    case kFileListId: ActivateEntry(0); break;
    case kCloseId: OnCancel(); break;
    case kMainButtonId: OnMainButton(); break;
    default: break;
  }
  return 0;
}

void CFiledeskBase::PressControl(CVQDControl* control) {
  if (!control || !control->GetSafeHwnd()) return;
  control->SetFocus();
  // The key goes to whatever has the focus, so it is sent only if the control really took it; a
  // disabled control would otherwise pass Enter to another window.
  if (::GetFocus() == control->m_hWnd) SynthesiseEnterRelease();
}

// Only the release is injected, without a press before it.
void CFiledeskBase::SynthesiseEnterRelease() { KeyEvent(VK_RETURN, false); }

LRESULT CFiledeskBase::OnVirtualKeyForControl(UINT key, UINT) {
  // The keys match those given to the two controls when they were created, so both places have to
  // change together.
  if (key == VK_F2) PressControl(m_pFileTypeList);
  if (key == VK_F7) PressControl(m_pMainButton);
  return 0;
}

LRESULT CFiledeskBase::OnPreviewActivate(WPARAM, LPARAM) {
  // While this is set, PreTranslateMessage sends keys and the wheel to the preview. It is cleared
  // when a control or the list reports focus, or when Escape is released.
  m_bPreviewActive = 1;
  return 0;
}

LRESULT CFiledeskBase::NavigationEvent(UINT, UINT id) {
  if (id == kFileListId) {
    FocusPreview();
  } else if (id >= kPreviewId && id <= kMainButtonId) {
    m_FileList.SetFocus();
  }
  return 0;
}

void CFiledeskBase::FocusPreview() {
  if (m_pPreview && m_pPreview->GetSafeHwnd()) m_pPreview->SetFocus();
}

// Makes the timer a single shot: the list is activated once, then the timer is killed and its
// number set to 0 so that it can be started again.
void CFiledeskBase::OnTimer(UINT_PTR id) {
  if (id != kActivationTimer || !m_nActivationTimer) return;
  ActivateList();
  KillTimer(kActivationTimer);
  m_nActivationTimer = 0;
}

void CFiledeskBase::StartActivationTimer() {
  // A non-zero number means the timer is already running, so repeated calls neither restart nor
  // delay it.
  if (!m_nActivationTimer) m_nActivationTimer = SetTimer(kActivationTimer, kActivationDelay, nullptr);
}

void CFiledeskBase::ActivateList() {
  // A list that is already active must not get another Enter, which would act on its entry.
  if (m_FileList.GetState() == CColorListCtrl::eActive) return;
  m_FileList.SetFocus();
  SynthesiseEnterRelease();
}

BOOL CFiledeskBase::AskReplaceFile(const CString& name) {
  // An answer of 0 counts as agreement; every other answer keeps the existing file.
  return ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_REPLACE, name) == 0;
}

// ---- Messages and names --------------------------------------------------------------------

void CFiledeskBase::ShowMessage(UINT id) {
  Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), eMT_OK, id);
  if (GetSafeHwnd()) UpdateWindow();
}

long CFiledeskBase::ShowMessageFormat(int kind, UINT id, const CString& text) {
  const long answer =
      Wrapper()->MessageFormatDlg(AfxGetStaticModuleState(), static_cast<eMessageType>(kind), id, text.GetString());
  // Repaints at once where the message box was, before the caller goes on with longer work.
  if (GetSafeHwnd()) UpdateWindow();
  return answer;
}

// Codes other than these two show nothing.
void CFiledeskBase::ShowFilenameError(int code) {
  if (code == CFilenameUtil::eTooManyNumberFields) ShowMessage(IDS_FILEDESK_BAD_TEMPLATE);
  if (code == CFilenameUtil::eForbiddenCharacter) ShowMessage(IDS_FILEDESK_BAD_CHARACTER);
}

// Asks until the name is valid or the user gives up; a non-zero answer ends it with FALSE. By then
// *name may hold a text refused in an earlier round, so it counts only when TRUE is returned.
BOOL CFiledeskBase::AskNewName(CString* name) {
  CString proposal;
  GetItemName(&m_nCurrentItem, &proposal);
  if (IsProbeOrWedgeKind()) CFilenameUtil::RemoveFileExtension(proposal);
  for (;;) {
    if (Wrapper()->InputFormatDlg(AfxGetStaticModuleState(), proposal, eMT_OK_CANCEL, false, IDS_FILEDESK_NEW_NAME,
                                  m_strCurrentName.GetString()) != 0) {
      return FALSE;
    }
    *name = Wrapper()->GetInputText();
    const int check = CFilenameUtil::IsValidFilename(*name);
    if (check == CFilenameUtil::eValid) return TRUE;
    ShowFilenameError(check);
    // The refused text is offered again so that the user can correct it instead of retyping it.
    proposal = *name;
  }
}

// ---- Input ---------------------------------------------------------------------------------

void CFiledeskBase::CharModeEvent(int mode) {
  bool refused = false;
  // Switching the text indicator off doubles as a test: if the keypad refuses this, the others are
  // not tried. Modes other than 1 and 2 end with just this indicator off.
  SetIndicator(kIndicatorText, 0, &refused);
  if (refused) return;
  if (mode == 1) {
    SetIndicator(kIndicatorShift, 0, &refused);
    SetIndicator(kIndicatorText, 1, &refused);
  } else if (mode == 2) {
    SetIndicator(kIndicatorShift, 0, &refused);
    SetIndicator(kIndicatorNumeric, 1, &refused);
  }
}

void CFiledeskBase::SetIndicator(uint32_t number, uint32_t on, bool* refused) {
  stLED led{0, number, on};
  // The flag is only ever set here, so the caller has to start with false.
  if (!m_Keyboard.SetLED(&led)) *refused = true;
}

// Gives the focus back to the window that had it; if that is gone, the close button takes it so
// that the keypad still has a target.
void CFiledeskBase::RefuseFocus(HWND window) {
  if (window && ::IsWindow(window)) {
    ::SetFocus(window);
  } else if (m_pCloseButton && m_pCloseButton->GetSafeHwnd()) {
    m_pCloseButton->SetFocus();
  }
}

void CFiledeskBase::OnCloseKey() { PressControl(m_pCloseButton); }

void CFiledeskBase::OnControlCommand() {
  HWND focus = ::GetFocus();
  if (CVQDControl::IsSmartControl(focus)) {
    if (auto* control = dynamic_cast<CVQDControl*>(CWnd::FromHandlePermanent(focus))) {
      // Passing through the normal state makes the second call a real change of state and not a
      // repeat of the current one.
      control->SetState(eState_Normal);
      control->SetState(eState_Focused);
    }
    return;
  }
  // Here the focus may be in a window whose parent is not this dialog, such as an input field. The
  // control is then found as the owner of that window and put back into editing.
  HWND owner = focus ? ::GetParent(focus) : nullptr;
  if (owner && owner != m_hWnd) {
    if (auto* control = dynamic_cast<CVQDControl*>(CWnd::FromHandlePermanent(::GetWindow(focus, GW_OWNER)))) {
      control->SetState(eState_Normal);
      control->SetState(eState_Editing);
    }
  }
}

void CFiledeskBase::PaintBackground() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  CRect client;
  GetClientRect(&client);
  HBRUSH brush = CreateSolidBrush(m_bySchemeIndex == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, client.left, client.top, client.right, client.bottom);
  // The old pen and brush go back before the brush is deleted, since an object still selected into
  // a device context must not be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CFiledeskBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT id = static_cast<UINT>(lParam);
  // Navigation messages come first and carry the direction in wParam; as for the control events
  // below, the sender's id is in lParam.
  if (IsNavigationMessage(message)) return NavigationEvent(static_cast<UINT>(wParam), id);
  switch (message) {
    case WM_PAINT: PaintBackground(); return 0;
    // Claims the background as erased, so only PaintBackground fills it and the window does not
    // flash between two colours.
    case WM_ERASEBKGND: return TRUE;
    case WM_TIMER: OnTimer(wParam); return 0;
    case kListFocus: return OnListItemFocus(static_cast<int>(wParam), id);
    case kListActivate: return OnListItemActivate(static_cast<int>(wParam), id);
    case kListSettled: return OnListItemSettled(static_cast<int>(wParam), id);
    case kSelectionEvent: return SelectionEvent(static_cast<int>(wParam), id);
    case kTextEvent: return TextEvent(static_cast<int>(wParam), id);
    case kToggleEvent: return ToggleEvent(static_cast<int>(wParam), id);
    case kEditAccept: return EditAcceptEvent(wParam, id);
    case kParamClick: return ParamClickEvent(wParam, id);
    case kFunctionKey: return OnVirtualKeyForControl(static_cast<UINT>(wParam), id);
    case kEditEnd: return EditEndEvent(wParam, id);
    case kPreviewActive: return OnPreviewActivate(wParam, lParam);
    case kRefuseFocus: RefuseFocus(reinterpret_cast<HWND>(wParam)); return 0;
    case kCharMode: CharModeEvent(static_cast<int>(wParam)); return 0;
    case kHomeKey: OnCloseKey(); return 0;
    // Shares the next line: focus on a control or on the list ends the preview's hold on the keys.
    case kControlFocused:
    case kListFocusTaken: m_bPreviewActive = 0; return 0;
    case WM_COMMAND:
      // Other commands go on to CDialog.
      if ((wParam >= VQDCMD_KEY_0 && wParam <= VQDCMD_RIGHT_SPECIAL) || wParam == VQDCMD_LONG_MINUS) {
        OnControlCommand();
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        // An active preview gets Escape as a press and a release; otherwise Escape closes the
        // dialog.
        if (m_bPreviewActive && m_pPreview) {
          m_pPreview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
          m_pPreview->SendMessage(WM_KEYUP, VK_ESCAPE, 0);
        } else {
          OnCancel();
        }
        return 0;
      }
      break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CFiledeskBase::PreTranslateMessage(MSG* msg) {
  if (m_bPreviewActive && m_pPreview) {
    // Escape leaves the preview on its release: the page gets a full key stroke, then the flag is
    // cleared, so the next Escape goes to the dialog.
    if (msg->message == WM_KEYUP && msg->wParam == VK_ESCAPE) {
      m_pPreview->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
      m_pPreview->SendMessage(WM_KEYUP, VK_ESCAPE, 0);
      m_bPreviewActive = 0;
      m_pPreview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      m_pPreview->SetFocus();
      return TRUE;
    }
    if (msg->message == WM_MOUSEWHEEL) {
      // The high word is unsigned, so it is cast to short to get the direction: 0xFF88 becomes
      // -120. A delta of 240 then gives 240 / 120 = 2 key strokes.
      const int delta = static_cast<short>(HIWORD(msg->wParam));
      SynthesiseShiftedKeys(delta > 0 ? VK_UP : VK_DOWN, std::abs(delta) / kWheelNotch);
      return TRUE;
    }
    if (msg->message == WM_KEYDOWN) {
      const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Plain arrows become Tab or Shift+Tab and so step through the page's links; arrows with
      // Shift held are let through unchanged.
      if ((msg->wParam == VK_UP || msg->wParam == VK_DOWN) && !shift) {
        const bool up = msg->wParam == VK_UP;
        if (up) KeyEvent(VK_SHIFT, true);
        KeyEvent(VK_TAB, true);
        // Shift can go up before Tab does, because the Tab press has already been queued with
        // Shift down.
        if (up) KeyEvent(VK_SHIFT, false);
        KeyEvent(VK_TAB, false);
        return TRUE;
      }
      if (msg->wParam == VK_TAB || msg->wParam == VK_RETURN) m_pPreview->TranslateAcceleratorW(msg);
      // Swallowed so that CDialog does not turn these keys into its Cancel or default button. Tab
      // goes on to the base class.
      if (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN) return TRUE;
    }
  }
  // F10 comes as a system key; it is one of the keypad's function keys like the others.
  if ((msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSKEYUP) && msg->wParam == VK_F10 &&
      (::GetKeyState(VK_MENU) & 0x8000) == 0) {
    // The key acts on release, but both halves are swallowed; otherwise Windows would treat F10 as
    // the key that opens a menu.
    if (msg->message == WM_SYSKEYUP) OnVirtualKeyForControl(VK_F10, static_cast<UINT>(::GetDlgCtrlID(msg->hwnd)));
    return TRUE;
  }
  // A system key press of P means Alt is held, so Alt+P takes the picture.
  if (msg->message == WM_SYSKEYDOWN && msg->wParam == 'P') {
    TakeScreenshot();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// ---- Screenshots ---------------------------------------------------------------------------

void CFiledeskBase::TakeScreenshot() {
  // The pictures go to the card; without one there is nowhere to put them.
  ULARGE_INTEGER available{}, total{}, free{};
  // Doubles as a test for the card: the sizes are not used, only whether the call succeeds.
  if (!GetDiskFreeSpaceEx(kStorageCard, &available, &total, &free)) {
    ShowMessage(IDS_FILEDESK_NO_CARD_FOR_SCREENSHOT);
    return;
  }
  CString path;
  bool named = false;
  // Tries Screenshot0000.bmp, Screenshot0001.bmp and so on and takes the first name without a
  // file, so an existing picture is not overwritten and gaps are filled.
  for (int n = 0; n < kScreenshotNames && !named; ++n) {
    path.Format(u"%s%s%04d.bmp", kStorageCard, u"Screenshot", n);
    named = GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES;
  }
  if (!named) {
    ShowMessage(IDS_FILEDESK_SCREENSHOT_NAMES_TAKEN);
    return;
  }
  HDC windowDc = ::GetDC(m_hWnd);
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, kScreenshotWidth, kScreenshotHeight);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, kScreenshotWidth, kScreenshotHeight, windowDc, 0, 0, SRCCOPY);
  // The bitmap has to be out of the device context before its pixels are read for saving.
  SelectObject(memory, old);
  // The focus is noted before the wait window appears, and that window opens only after the copy,
  // so it is not in the picture.
  HWND focus = ::GetFocus();
  Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWT_WAIT, 0);
  {
    // The inner block ends the picture object before the bitmap it was given is deleted.
    CDIBSectionLite picture;
    if (picture.SetBitmap(bitmap)) picture.Save(path);
  }
  DeleteDC(memory);
  DeleteObject(bitmap);
  ::ReleaseDC(m_hWnd, windowDc);
  Wrapper()->WaitDone();
  // The window may have gone while the file was written, so it is checked before the focus returns
  // to it.
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}
