/*
 * Shows two folders side by side and copies, moves, renames, deletes and creates entries between
 * them, and scans the storage card. The base's list is the source, number 0, and the added list is
 * the destination, number 1; each has its own folder and current row. Buttons arrive in
 * ParamClickEvent and function keys press the same buttons. Actions that change the disk reread
 * both lists afterwards, because either may show the changed folder. Each change of row, selection
 * or folder in the source list is followed by UpdateSelectionInfo and UpdateSelectButton, which
 * bring the labels and the select button up to date.
 */
#include "Application/Filedesk/CManageFileDlg.h"

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Kernel/Files.h"
#include "System/Boardservices/CFatFileSystem.h"

namespace {

constexpr unsigned char kNoDecimals = 255;
constexpr RECT kSourceRect{109, 47, 453, 501};
constexpr RECT kDestinationRect{455, 47, 799, 501};
// Source path, destination path, quantity of selected files, size of the selected file.
constexpr UINT kLabelIds[4] = {IDC_FILEDESK_LABEL_SOURCE, IDC_FILEDESK_LABEL_DESTINATION,
                               IDC_FILEDESK_LABEL_SOURCE_PATH, IDC_FILEDESK_LABEL_DESTINATION_PATH};
// Same order as the ids: two labels above the lists and two below. UpdateSelectionInfo writes the
// texts by these indexes, so the arrays and that method have to change together.
constexpr RECT kLabelRects[4] = {{109, 27, 453, 47}, {455, 27, 799, 47}, {109, 501, 453, 521}, {455, 501, 799, 521}};
constexpr char16_t kCard[] = u"\\Storage Card";
constexpr long kPercent = 100;

// One button with its caption, function key and place. The position of an entry in kButtons is
// also its index in m_buttons, which creation, lookup and key handling rely on.
struct ButtonSpec {
  UINT id;
  UINT text;
  UINT key;
  RECT rect;
};
// F1 to F6 in the left column, F7 to F12 along the bottom.
constexpr ButtonSpec kButtons[7] = {
    {CManageFileDlg::kScanId, IDS_FILEDESK_SCAN_CARD, VK_F3, {0, 297, 107, 371}},
    {CManageFileDlg::kCreateFolderId, IDS_FILEDESK_CREATE_FOLDER, VK_F6, {0, 449, 107, 523}},
    {CManageFileDlg::kSelectId, IDS_FILEDESK_SELECT_BUTTON, VK_F7, {109, 523, 224, 599}},
    {CManageFileDlg::kSelectAllId, IDS_FILEDESK_SELECT_ALL_BUTTON, VK_F8, {224, 523, 339, 599}},
    {CManageFileDlg::kCopyId, IDS_FILEDESK_COPY, VK_F9, {339, 523, 454, 599}},
    {CManageFileDlg::kMoveId, IDS_FILEDESK_MOVE, VK_F10, {454, 523, 569, 599}},
    {CManageFileDlg::kRenameId, IDS_FILEDESK_RENAME, VK_F12, {684, 523, 799, 599}},
};
// Fills the gap in the bottom row between Move, which ends at 569, and Rename, which starts at
// 684. Delete stands apart from the table because the base class owns its button.
constexpr RECT kDeleteRect{569, 523, 684, 599};

CManageFileDlg* g_scanning = nullptr;
// True while the scan's progress box still has to be filled. It lives at file level because the
// progress callback receives nothing but a percentage.
bool g_scanBoxOpen = false;

BOOL ScanProgress(DWORD percent) {
  if (g_scanBoxOpen) {
    Wrapper()->SetProgressPos(static_cast<long>(percent));
    // At 100 the box is finished with, so later calls leave it alone and ScanCard does not fill it
    // a second time.
    if (percent >= kPercent) g_scanBoxOpen = false;
  }
  return TRUE;
}

// Answers yes to each question of the scan without showing it; the user has agreed once, in
// ScanCard, before the scan starts.
BOOL ScanQuestion(LPWSTR, LPWSTR, BOOL) { return TRUE; }

bool IsFolderPath(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

CManageFileDlg::CManageFileDlg(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                               const CString& tempFolder, const ePackageSchemeSet& schemeSet,
                               const unsigned char& schemeIndex, CString* keyboardStrings, CString* toggleStrings1,
                               CString* toggleStrings2, const EMouseMode* mouseMode, void* const& keyboard,
                               const unsigned long& fileVersion, const CString& previewTemplatePath)
    : CManageBase(parent, filters, filterCount, tempFolder, 1, CString(), false, schemeSet, schemeIndex,
                  keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                  previewTemplatePath) {}

CManageFileDlg::~CManageFileDlg() {
  // The loop takes each pointer by reference so that the member itself is cleared after the
  // deletion. The Delete button is released by the base destructor.
  for (CVQDControl*& button : m_buttons) {
    if (button && button->GetSafeHwnd()) button->DestroyWindow();
    delete button;
    button = nullptr;
  }
}

// Finds a button of any of the three owners: the base's Delete, the table here, then the controls
// the base class knows. List refreshes can run before the buttons are created, so callers on that
// path test the result for null.
CVQDControl* CManageFileDlg::Button(UINT id) const {
  if (id == kDeleteId) return m_pDeleteButton;
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    if (kButtons[i].id == id) return m_buttons[i];
  }
  return Control(id);
}

BOOL CManageFileDlg::OnInitDialog() {
  // The destination list is there before the base lists the folders.
  m_DestinationList.SubclassDlgItem(IDC_FILEDESK_DESTINATION_LIST, this);
  m_DestinationList.SetParentDlg(this);
  m_DestinationList.SetID(kDestinationId);
  m_DestinationList.MoveWindow(&kDestinationRect);
  CManageBase::OnInitDialog();
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const UINT keys[] = {kButtons[i].key};
    // The left edge tells the two groups apart: buttons of the left column, at 0, get their easy
    // view on the right, those of the bottom row above them.
    CreateControl(&m_buttons[i], kButtons[i].rect, kButtons[i].id,
                  kButtons[i].rect.left == 0 ? eEasyViewPos_Right : eEasyViewPos_Above, keys, 1, kButtons[i].text,
                  kNoDecimals, CString());
  }
  if (m_pFont) m_DestinationList.SetFont(m_pFont);
  m_DestinationList.ShowWindow(SW_SHOW);
  for (int i = 0; i < 4; ++i) {
    m_labels[i].SubclassDlgItem(kLabelIds[i], this);
    m_labels[i].MoveWindow(&kLabelRects[i]);
    if (m_pFont) m_labels[i].SetFont(m_pFont);
    m_labels[i].ShowWindow(SW_SHOW);
  }
  m_strSelection = filedesk::LoadLibraryString(IDS_FILEDESK_NO_ITEM_SELECTED);
  m_strSize.Empty();
  // The manager has no use for the main button and preview of the base class; the destination list
  // takes up the right half instead.
  if (m_pMainButton) m_pMainButton->ShowWindow(SW_HIDE);
  if (m_pPreview) m_pPreview->ShowWindow(SW_HIDE);
  m_FileList.MoveWindow(&kSourceRect);
  // Repeated now that labels and buttons exist: UpdateSelectionInfo skips the label texts while
  // the labels have no window, so an earlier refresh could not set them.
  RefreshList();
  UpdateSelectButton();
  return TRUE;
}

void CManageFileDlg::CreateDeleteButton() {
  // Called from the base's OnInitDialog; the test keeps a second call from creating another button
  // over the first.
  if (m_pDeleteButton) return;
  const UINT keys[] = {VK_F11};
  CreateControl(&m_pDeleteButton, kDeleteRect, kDeleteId, eEasyViewPos_Above, keys, 1, IDS_FILEDESK_DELETE,
                kNoDecimals, CString());
}

void CManageFileDlg::InsertListColumn(const LVCOLUMN& column, const IMAGEINFO& image) {
  CManageBase::InsertListColumn(column, image);
  CRect client;
  m_DestinationList.GetClientRect(&client);
  LVCOLUMN described = column;
  // The width counts only if the mask says so, and the column passed in need not have it set. The
  // column takes what the image leaves: a client width of 340 and an image 20 wide give 320.
  described.mask |= LVCF_WIDTH;
  described.cx = client.Width() - (image.rcImage.right - image.rcImage.left);
  m_DestinationList.InsertColumn(0, &described);
  // Both lists share one image list, so an image index means the same picture in either.
  m_DestinationList.SetImageList(&m_ImageList, LVSIL_SMALL);
}

void CManageFileDlg::RefreshList() {
  CManageBase::RefreshList();
  // The base may refresh before the second list has its window; then the source alone is filled.
  if (!m_DestinationList.GetSafeHwnd()) return;
  FillList(m_DestinationList, m_strDestinationFolder);
  UpdateSelectionInfo();
  UpdateSelectButton();
  Invalidate();
}

void CManageFileDlg::RefreshAndSelect(const BOOL* refill, const CString* name) {
  CManageBase::RefreshAndSelect(refill, name);
  UpdateSelectionInfo();
  UpdateSelectButton();
}

// Hands out pointers to the members themselves, not copies, so code working with a list number
// changes the folder and row of that very list. Any number other than 1 is left to the base.
void CManageFileDlg::GetListContext(const int* listNumber, CColorListCtrl** list, CString** folderMember,
                                    int** current) {
  if (*listNumber == 1) {
    *list = &m_DestinationList;
    *folderMember = &m_strDestinationFolder;
    *current = &m_nDestinationItem;
    return;
  }
  CManageBase::GetListContext(listNumber, list, folderMember, current);
}

void CManageFileDlg::ChangeFolder(CColorListCtrl& list, CString& folderMember, const CString& newFolder,
                                  int listNumber) {
  // The folder is a reference to the member of the list concerned. The closing backslash is needed
  // because paths are formed elsewhere by simply appending a name to it.
  folderMember = newFolder;
  EnsureTrailingBackslash(&folderMember);
  FillList(list, folderMember);
  list.ResetItemFocus();
  // The refilled list starts at row 0 in either case. Select All belongs to the source list alone,
  // so a change of the destination folder leaves it as it is.
  if (listNumber == 0) {
    m_nCurrentItem = 0;
    ResetSelectAll();
  } else {
    m_nDestinationItem = 0;
  }
  list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  UpdateSelectionInfo();
  UpdateSelectButton();
}

// Activating a file in the source list selects or unselects it; in the destination list it does
// nothing.
void CManageFileDlg::OnFileActivated(const CString&, int listNumber) {
  if (listNumber == 0) ToggleFocusedSelection();
}

LRESULT CManageFileDlg::OnListItemFocus(int item, UINT id) {
  // For the destination just the row is remembered, as the selection texts and the select button
  // describe the source.
  if (id == kDestinationId) {
    m_nDestinationItem = item;
    return 0;
  }
  CManageBase::OnListItemFocus(item, id);
  UpdateSelectionInfo();
  UpdateSelectButton();
  return 0;
}

LRESULT CManageFileDlg::OnListItemActivate(int item, UINT id) {
  if (id == kDestinationId) {
    // The row is stored first because ActivateEntry is told the list number only.
    m_nDestinationItem = item;
    ActivateEntry(1);
    return 0;
  }
  return CManageBase::OnListItemActivate(item, id);
}

// Stores the source row itself instead of passing the event to the base, then updates what depends
// on it.
LRESULT CManageFileDlg::OnListItemSettled(int item, UINT id) {
  if (id == kDestinationId) {
    m_nDestinationItem = item;
    return 0;
  }
  m_nCurrentItem = item;
  UpdateSelectionInfo();
  UpdateSelectButton();
  return 0;
}

// Empty for an empty list. The parent entry ".." is returned like any other, so callers that act
// on a real entry test for it.
CString CManageFileDlg::FocusedSourceName() {
  if (m_FileList.GetItemCount() == 0) return CString();
  return m_FileList.GetItemText(m_nCurrentItem, 0);
}

void CManageFileDlg::UpdateSelectionInfo() {
  const UINT selected = m_FileList.GetSelectedCount();
  const CString focused = FocusedSourceName();
  // With nothing selected the focused entry is named instead, unless it is "..". For example, no
  // selection and the focus on "a.txt" names that file, while three selected rows give the count
  // 3.
  if (selected == 0) {
    if (focused.IsEmpty() || focused == u"..") {
      m_strSelection = filedesk::LoadLibraryString(IDS_FILEDESK_NO_ITEM_SELECTED);
    } else {
      m_strSelection.Format(filedesk::LoadLibraryString(IDS_FILEDESK_ONE_SELECTED), focused.GetString());
    }
  } else {
    m_strSelection.Format(filedesk::LoadLibraryString(IDS_FILEDESK_ITEMS_SELECTED), static_cast<int>(selected));
  }
  m_strSize.Empty();
  const CString path = m_strCurrentFolder + focused;
  // The size is that of the focused file, not the sum of the selection, and stays blank for
  // folders and "..".
  if (!focused.IsEmpty() && focused != u".." && !IsFolderPath(path)) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesEx(path, GetFileExInfoStandard, &data)) {
      // The two 32-bit halves are joined in 64 bits before the conversion. A high part of 1 and a
      // low part of 0 make 4,294,967,296 bytes, shown as 4,194,304 KB.
      const double size = static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
      m_strSize.Format(filedesk::LoadLibraryString(IDS_FILEDESK_SIZE_KB), size / 1024.0);
    }
  }
  if (m_labels[0].GetSafeHwnd()) {
    m_labels[0].SetWindowText(m_strCurrentFolder);
    // An empty destination folder stands for the root, and CopyOrMove and CreateNewFolder turn it
    // into a path in their own way.
    m_labels[1].SetWindowText(m_strDestinationFolder.IsEmpty() ? CString(u"\\") : m_strDestinationFolder);
    m_labels[2].SetWindowText(m_strSelection);
    m_labels[3].SetWindowText(m_strSize);
  }
  Invalidate();
}

void CManageFileDlg::UpdateSelectButton() {
  CVQDControl* select = Button(kSelectId);
  if (!select) return;
  const bool selected =
      m_FileList.GetItemCount() > 0 && (m_FileList.GetItemState(m_nCurrentItem, LVIS_SELECTED) & LVIS_SELECTED);
  // The caption names what a press would do to the current row, so it is the opposite of the row's
  // state. On ".." the button is locked, matching ToggleFocusedSelection, which ignores that row.
  select->SetCaption(filedesk::LoadLibraryString(selected ? IDS_FILEDESK_UNSELECT : IDS_FILEDESK_SELECT));
  select->SetReadOnly(FocusedSourceName() == u"..", eReadOnlyReason_None);
}

void CManageFileDlg::ToggleFocusedSelection() {
  if (m_FileList.GetItemCount() == 0 || FocusedSourceName() == u"..") return;
  const bool selected = m_FileList.GetItemState(m_nCurrentItem, LVIS_SELECTED) & LVIS_SELECTED;
  m_FileList.SetItemState(m_nCurrentItem, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
  UpdateSelectionInfo();
  UpdateSelectButton();
}

void CManageFileDlg::SelectAll() {
  const int count = m_FileList.GetItemCount();
  for (int i = 0; i < count; ++i) {
    // The flag still holds the state before the press: false selects every row but "..", true
    // clears them all. It is reversed after the loop, and the caption then offers the opposite
    // action.
    const bool select = !m_bSelectAll && m_FileList.GetItemText(i, 0) != u"..";
    m_FileList.SetItemState(i, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  m_bSelectAll = !m_bSelectAll;
  Button(kSelectAllId)
      ->SetCaption(filedesk::LoadLibraryString(m_bSelectAll ? IDS_FILEDESK_UNSELECT_ALL : IDS_FILEDESK_SELECT_ALL));
  UpdateSelectionInfo();
  UpdateSelectButton();
}

// Resets the flag and the caption without touching the rows; it is meant for moments when the list
// content is replaced anyway.
void CManageFileDlg::ResetSelectAll() {
  m_bSelectAll = false;
  if (CVQDControl* button = Button(kSelectAllId)) {
    button->SetCaption(filedesk::LoadLibraryString(IDS_FILEDESK_SELECT_ALL));
  }
}

// An empty name returns to the current row number, which suits deletions and moves; a name puts
// the selection on an entry just renamed or created.
void CManageFileDlg::RereadBoth(const CString& focusName) {
  RefreshList();
  if (focusName.IsEmpty()) {
    SelectItemByIndex(&m_nCurrentItem);
  } else {
    SelectItemByName(&focusName);
  }
  UpdateSelectionInfo();
  UpdateSelectButton();
}

void CManageFileDlg::CopyOrMove(bool move) {
  CStringArray names;
  GetSelectedNames(names);
  if (names.GetSize() > 0) {
    CString destination = m_strDestinationFolder;
    // Names are appended directly to this path, and the member may be empty or lack the closing
    // backslash. A local copy is completed so that the member stays unchanged.
    EnsureTrailingBackslash(&destination);
    CArray<int, int> results;
    CopyOrMoveItems(names, m_strCurrentFolder, destination, results, move);
  }
  if (move) ResetSelectAll();
  RereadBoth(CString());
  ActivateList();
}

void CManageFileDlg::Rename() {
  const CString old = FocusedSourceName();
  if (old.IsEmpty() || old == u"..") {
    ShowMessage(IDS_FILEDESK_NO_ITEM_SELECTED);
    ActivateList();
    return;
  }
  CString name;
  if (!AskNewName(&name)) {
    ActivateList();
    return;
  }
  const CString oldPath = m_strCurrentFolder + old;
  const bool folder = IsFolderPath(oldPath);
  const CString& extensions = CurrentFilter().strExtensions;
  // Only a filter with one definite extension is enforced, and only on files. With ".txt",
  // "report" becomes "report.txt" and "report.doc" becomes "report.doc.txt"; an empty filter, a
  // list with spaces or one ending in ".*" leaves the typed name alone.
  if (!folder && !extensions.IsEmpty() && extensions.Find(u' ') < 0 && extensions.Right(2) != u".*" &&
      CFilenameUtil::GetFileExtension(name) != extensions) {
    name += extensions;
  }
  const CString newPath = m_strCurrentFolder + name;
  if (newPath != oldPath) {
    // MoveFile does not replace an existing entry, so a name already in use ends in the message
    // and both entries keep their content. An unchanged name skips the call altogether.
    if (!MoveFile(oldPath, newPath)) {
      ShowMessageFormat(eMT_OK, folder ? IDS_FILEDESK_CANNOT_RENAME_FOLDER : IDS_FILEDESK_CANNOT_RENAME_FILE, old);
    } else {
      RereadBoth(name);
    }
  }
  ActivateList();
}

void CManageFileDlg::CreateNewFolder() {
  CString destination = m_strDestinationFolder;
  EnsureTrailingBackslash(&destination);
  CString chosen;
  // Tries NewFolder0001, NewFolder0002 and so on, up to kNewFolderNames, and takes the first free
  // name. If 0001 exists and 0002 does not, the test file succeeds in 0001 and is deleted, then
  // fails in 0002, whose missing attributes make it the choice.
  for (int i = 1; i <= kNewFolderNames && chosen.IsEmpty(); ++i) {
    CString candidate;
    candidate.Format(u"%sNewFolder%04d", destination.GetString(), i);
    // Taken when a file can be made inside it.
    const CString probe = candidate + u"\\temp.temp";
    HANDLE file = CreateFile(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // The test file can also fail inside an existing folder, for instance when a file of that
      // name is already there. The name counts as free only if nothing at all bears it.
      if (GetFileAttributes(candidate) == INVALID_FILE_ATTRIBUTES) chosen = candidate;
      continue;
    }
    // The file was opened without sharing, so it must be closed before it can be deleted.
    // CREATE_NEW ensures that the file deleted is the one made here and not one found there.
    CloseHandle(file);
    DeleteFile(probe);
  }
  if (chosen.IsEmpty()) {
    ShowMessage(IDS_FILEDESK_TOO_MANY_NEW_FOLDERS);
  } else if (!CFilenameUtil::CreateFolder(chosen)) {
    ShowMessage(IDS_FILEDESK_CANNOT_CREATE_FOLDER);
  } else {
    RereadBoth(CFilenameUtil::GetFilename(chosen));
  }
  ActivateList();
}

void CManageFileDlg::ScanCard() {
  if (ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_ASK_SCAN, kCard) != 0) {
    ActivateList();
    return;
  }
  Wrapper()->ProgressFormatDlg(AfxGetStaticModuleState(), 0, kPercent, IDS_FILEDESK_SCANNING, kCard);
  g_scanning = this;
  // Set after the box is opened and before the scan starts, since the callback moves the box only
  // while this is true.
  g_scanBoxOpen = true;
  CFatFileSystem fat;
  const int result = fat.Scan(kCard, TRUE, ScanProgress, ScanQuestion);
  // A scan that ends early may never report 100, which would leave the box standing; it is filled
  // here before the result is shown.
  if (g_scanBoxOpen) {
    Wrapper()->SetProgressPos(kPercent);
    g_scanBoxOpen = false;
  }
  g_scanning = nullptr;
  // The result code is the index, so the order of the texts is fixed by the scan's codes 0 to 5. A
  // code outside that range, such as -1 or 6, gives the text for an unknown result.
  static constexpr UINT kResults[] = {IDS_FILEDESK_SCAN_DONE,         IDS_FILEDESK_SCAN_NO_PARTITION,
                                      IDS_FILEDESK_SCAN_CANNOT_STOP,  IDS_FILEDESK_SCAN_NO_DISK_INFO,
                                      IDS_FILEDESK_SCAN_FAILED,       IDS_FILEDESK_SCAN_NOT_UNTIL_RESTART};
  ShowMessage(result >= 0 && result < static_cast<int>(std::size(kResults)) ? kResults[result]
                                                                            : IDS_FILEDESK_SCAN_UNKNOWN);
  ActivateList();
}

LRESULT CManageFileDlg::ParamClickEvent(WPARAM wParam, UINT id) {
  switch (id) {
    case kDeleteId:
      // Handled here and not left to the base, because the destination list has to be reread as
      // well and Select All reset once the entries are gone.
      DeleteSelection();
      ResetSelectAll();
      RereadBoth(CString());
      return 0;
    case kScanId: ScanCard(); return 0;
    case kCreateFolderId: CreateNewFolder(); return 0;
    case kSelectId:
      ToggleFocusedSelection();
      // The press has put the focus on the button; returning it to the source list lets the user
      // go on to the next row.
      m_FileList.SetFocus();
      return 0;
    case kSelectAllId:
      SelectAll();
      m_FileList.SetFocus();
      return 0;
    case kCopyId: CopyOrMove(false); return 0;
    case kMoveId: CopyOrMove(true); return 0;
    case kRenameId: Rename(); return 0;
    default: return CManageBase::ParamClickEvent(wParam, id);
  }
}

LRESULT CManageFileDlg::OnVirtualKeyForControl(UINT key, UINT id) {
  // Delete is tested apart because it is not in kButtons. Keys that belong to none of these
  // buttons go on to the base.
  if (key == VK_F11) {
    PressControl(m_pDeleteButton);
    return 0;
  }
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    if (kButtons[i].key == key) {
      PressControl(m_buttons[i]);
      return 0;
    }
  }
  return CManageBase::OnVirtualKeyForControl(key, id);
}

LRESULT CManageFileDlg::NavigationEvent(UINT key, UINT id) {
  // Leads from this dialog's own controls back to the source list. The test is a range, so the ids
  // from kScanId to kDestinationId have to stay together for it to hold.
  if (id >= kScanId && id <= kDestinationId) {
    m_FileList.SetFocus();
    return 0;
  }
  return CManageBase::NavigationEvent(key, id);
}

// The preview is hidden in this dialog, so the focus meant for it goes to the destination list;
// this is how that list is reached from code that knows only the preview.
void CManageFileDlg::FocusPreview() {
  if (m_DestinationList.GetSafeHwnd()) m_DestinationList.SetFocus();
}
