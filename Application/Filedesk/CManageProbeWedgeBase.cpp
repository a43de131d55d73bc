/*
 * Runs the probe and wedge managers as one dialog with four modes over a single file list: Browse,
 * New, Edit and Manage. A tab press goes through PressTab, which lets AskSaveChanges settle the
 * old mode, loads the item if Edit is wanted, and ends in SetMode, where the controls are shown,
 * hidden and enabled. The event handlers act according to m_eMode, and m_bModified tells whether
 * leaving New or Edit has to ask. Derived classes read and write the records and add their fields
 * through MakeField. A file's path is the current folder, the serial number and the filter's
 * extension joined together.
 */
#include "Application/Filedesk/CManageProbeWedgeBase.h"

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Control/Pageviewer/CPageviewerDlg.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr unsigned char kNoDecimals = 255;
constexpr unsigned char kTextEntry = 1;

// Entry i of a table built from this describes control i of m_pTabs or m_pButtons. The order of
// the rows matters: SetMode compares a tab's index with the mode, and the key handler picks tabs
// and buttons by index.
struct ButtonSpec {
  UINT id;
  UINT text;
  UINT key;
  RECT rect;
};
// The tabs take F2 to F5 of the left column; the buttons the bottom row, F7 to F12.
constexpr ButtonSpec kTabs[4] = {
    {CManageProbeWedgeBase::kBrowseId, IDS_FILEDESK_TAB_BROWSE, VK_F2, {0, 219, 107, 295}},
    {CManageProbeWedgeBase::kNewId, IDS_FILEDESK_TAB_NEW, VK_F3, {0, 297, 107, 371}},
    {CManageProbeWedgeBase::kEditId, IDS_FILEDESK_TAB_EDIT, VK_F4, {0, 373, 107, 447}},
    {CManageProbeWedgeBase::kManageId, IDS_FILEDESK_TAB_MANAGE, VK_F5, {0, 449, 107, 523}},
};
// F8 is left out because the delete button has that place, 224 to 339. The index therefore does
// not follow the key: Copy on F9 is entry 1.
constexpr ButtonSpec kButtons[4] = {
    {CManageProbeWedgeBase::kChangeSerialId, IDS_FILEDESK_CHANGE_SERIAL, VK_F7, {109, 523, 224, 599}},
    {CManageProbeWedgeBase::kCopyId, IDS_FILEDESK_COPY_ITEM, VK_F9, {339, 523, 454, 599}},
    {CManageProbeWedgeBase::kImportExportId, IDS_FILEDESK_IMPORT_EXPORT, VK_F10, {454, 523, 569, 599}},
    {CManageProbeWedgeBase::kPreviewButtonId, IDS_FILEDESK_PREVIEW, VK_F12, {684, 523, 799, 599}},
};
constexpr RECT kSaveRect{0, 525, 107, 599};
constexpr RECT kDeleteRect{224, 523, 339, 599};
// Three key widths, 3 * 115 = 345, which is why F7, F8 and F9 all lead to the serial number.
constexpr RECT kSerialRect{109, 523, 454, 599};
constexpr RECT kModelRect{454, 523, 569, 599};
// The same place as Change Serial. The two do not collide, as one is shown in Browse mode and the
// other in Manage mode.
constexpr RECT kSelectAndCloseRect{109, 523, 224, 599};

// Accepts null and controls without a window, so SetMode can run over controls that do not exist
// yet.
void Show(CWnd* control, bool show) {
  if (control && control->GetSafeHwnd()) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Destroys the window while its C++ object is still whole, then clears the caller's pointer
// through the reference.
void Destroy(CVQDControl*& control) {
  if (control && control->GetSafeHwnd()) control->DestroyWindow();
  delete control;
  control = nullptr;
}

// A free name beside `path` for the file that is to replace it.
CString NameBeside(const CString& path) {
  // For "P7.tpp" the first try is "P7.tpp.new0", then "P7.tpp.new1". Staying in the same folder
  // lets the final replacement be a plain rename.
  for (int n = 0;; ++n) {
    CString candidate;
    candidate.Format(u"%s.new%d", path.GetString(), n);
    if (GetFileAttributes(candidate) == INVALID_FILE_ATTRIBUTES) return candidate;
  }
}

}  // namespace

// The model path starts as the library's text for "none", not as an empty string. HasModelFile
// compares with that text, and the model toggle shows it.
CManageProbeWedgeBase::CManageProbeWedgeBase(CWnd* parent, stFilterInfo* filters, const unsigned long& filterCount,
                                             const CString& tempFolder, const CString& initialName,
                                             const double& unitFactor, const CString& unitName, const bool& inch,
                                             const ePackageSchemeSet& schemeSet, const unsigned char& schemeIndex,
                                             const CString& memoryFolder, CString* keyboardStrings,
                                             CString* toggleStrings1, CString* toggleStrings2,
                                             const EMouseMode* mouseMode, void* const& keyboard,
                                             const unsigned long& fileVersion, const CString& previewTemplatePath)
    : CManageBase(parent, filters, filterCount, tempFolder, 0, initialName, inch, schemeSet, schemeIndex,
                  keyboardStrings, toggleStrings1, toggleStrings2, mouseMode, keyboard, fileVersion,
                  previewTemplatePath),
      m_dUnitFactor(unitFactor),
      m_strUnitName(unitName),
      m_strModelPath(filedesk::LoadLibraryString(IDS_FILEDESK_NONE)),
      m_strMemoryFolder(memoryFolder) {}

CManageProbeWedgeBase::~CManageProbeWedgeBase() {
  // The fields are owned here. Pointers to them in derived classes, such as m_pFrequency, are only
  // aliases and must not be deleted there.
  for (CVQDControl*& field : m_fields) Destroy(field);
  for (CVQDControl*& tab : m_pTabs) Destroy(tab);
  for (CVQDControl*& button : m_pButtons) Destroy(button);
  Destroy(m_pSerialEdit);
  Destroy(m_pModelToggle);
  Destroy(m_pSelectAndClose);
}

CVQDControl* CManageProbeWedgeBase::Button(UINT id) const {
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    if (kTabs[i].id == id) return m_pTabs[i];
  }
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    if (kButtons[i].id == id) return m_pButtons[i];
  }
  switch (id) {
    case kSerialNumberId: return m_pSerialEdit;
    case kModelId: return m_pModelToggle;
    case kSelectAndCloseId: return m_pSelectAndClose;
    case kDeleteId: return m_pDeleteButton;
    // Ids that are not this class's own are looked up by the base. The result can be null while a
    // control has not been created.
    default: return Control(id);
  }
}

BOOL CManageProbeWedgeBase::OnInitDialog() {
  CManageBase::OnInitDialog();
  for (size_t i = 0; i < std::size(kTabs); ++i) {
    const UINT keys[] = {kTabs[i].key};
    CreateControl(&m_pTabs[i], kTabs[i].rect, kTabs[i].id, eEasyViewPos_Right, keys, 1, kTabs[i].text, kNoDecimals,
                  CString());
  }
  const UINT serialKeys[] = {VK_F7, VK_F8, VK_F9};
  CreateControl(&m_pSerialEdit, kSerialRect, kSerialNumberId, eEasyViewPos_Above, serialKeys, 3,
                IDS_FILEDESK_SERIAL_NUMBER, kNoDecimals, CString());
  m_pSerialEdit->DisplayIncrement(0);
  m_pSerialEdit->SetCharMode(kTextEntry);
  m_pSerialEdit->SetMaxCharQty(kMaxSerialLength);
  m_pSerialEdit->SetValue(m_strCurrentName);
  // The starting name counts as accepted, so a first refused entry has something to go back to.
  m_strAcceptedSerial = m_strCurrentName;
  const UINT modelKeys[] = {VK_F10};
  CreateControl(&m_pModelToggle, kModelRect, kModelId, eEasyViewPos_Above, modelKeys, 1, IDS_FILEDESK_MODEL,
                kNoDecimals, CString());
  const CString title = GetFileTitle(m_strModelPath);
  // Both states get the same text, so pressing the toggle does not change its caption; the choice
  // is made in OnModelToggle.
  m_pModelToggle->SetSpecialToggleStringValues(title, title);
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const UINT keys[] = {kButtons[i].key};
    CreateControl(&m_pButtons[i], kButtons[i].rect, kButtons[i].id, eEasyViewPos_Above, keys, 1, kButtons[i].text,
                  kNoDecimals, CString());
  }
  const UINT selectKeys[] = {VK_F7};
  CreateControl(&m_pSelectAndClose, kSelectAndCloseRect, kSelectAndCloseId, eEasyViewPos_Above, selectKeys, 1,
                IDS_FILEDESK_SELECT_AND_CLOSE, kNoDecimals, CString());
  Show(m_pFileTypeList, false);
  // Comes after all controls are made, because it decides which of them are visible.
  SetMode(eBrowse);
  return TRUE;
}

void CManageProbeWedgeBase::CreateMainButton() {
  const UINT keys[] = {VK_F6};
  CreateControl(&m_pMainButton, kSaveRect, kMainButtonId, eEasyViewPos_Right, keys, 1, IDS_FILEDESK_SAVE, kNoDecimals,
                CString());
  m_pMainButton->ShowWindow(SW_HIDE);
}

void CManageProbeWedgeBase::CreateDeleteButton() {
  // A second call must not overwrite the pointer, or the first button would be lost.
  if (m_pDeleteButton) return;
  const UINT keys[] = {VK_F8};
  CreateControl(&m_pDeleteButton, kDeleteRect, kDeleteId, eEasyViewPos_Above, keys, 1, IDS_FILEDESK_DELETE,
                kNoDecimals, CString());
  m_pDeleteButton->ShowWindow(SW_HIDE);
}

// The list shows "model / serial"; the serial number names the file. The base adds the kind's
// extension wherever it makes a path of it.
void CManageProbeWedgeBase::GetItemName(const int* item, CString* name) {
  // Emptied first, so that each early return means "no item" to the caller.
  name->Empty();
  if (*item < 0 || *item >= m_FileList.GetItemCount()) return;
  const CString text = m_FileList.GetItemText(*item, 0);
  // The last slash is the separator: a model may contain one, a file name cannot. "A/B / S12"
  // gives "S12".
  const int slash = text.ReverseFind(u'/');
  if (slash < 0) return;
  CString serial = text.Mid(slash + 1);
  // Drops just the one space of the " / " prefix; a further space would belong to the file name.
  if (!serial.IsEmpty() && serial[0] == u' ') serial = serial.Mid(1);
  *name = serial;
}

CString CManageProbeWedgeBase::FocusedPath() {
  CString serial;
  GetItemName(&m_nCurrentItem, &serial);
  if (serial.IsEmpty()) return CString();
  // Nothing is put between folder and serial number, so m_strCurrentFolder has to end in a
  // backslash. "D:\P\" with "S12" and ".tpp" gives "D:\P\S12.tpp".
  return m_strCurrentFolder + serial + CurrentFilter().strExtensions;
}

CString CManageProbeWedgeBase::GetFileTitle(const CString& path) {
  CString title = path.Mid(path.ReverseFind(u'\\') + 1);
  const int dot = title.ReverseFind(u'.');
  return dot >= 0 ? title.Left(dot) : title;
}

CString CManageProbeWedgeBase::GetNoModelText() { return filedesk::LoadLibraryString(IDS_FILEDESK_NONE); }

bool CManageProbeWedgeBase::FindFileInTree(const CString& folder, const CString& name) {
  // Without this test an unset folder would start a search somewhere other than in the provided
  // files.
  if (folder.IsEmpty()) return false;
  CString base = folder;
  EnsureTrailingBackslash(&base);
  // Looks in the folder itself before going down. Attributes exist for folders too, so a folder of
  // that name also counts as a hit.
  if (GetFileAttributes(base + name) != INVALID_FILE_ATTRIBUTES) return true;
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(base + u"*", &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool hit = false;
  do {
    const CString entry(found.cFileName);
    // Following these two entries would make the recursion endless.
    if (entry == u"." || entry == u"..") continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && FindFileInTree(base + entry, name)) hit = true;
  } while (!hit && FindNextFile(search, &found));
  // Reached after a hit as well as at the end, so each level closes its own search handle.
  FindClose(search);
  return hit;
}

// A kind without companions reports success, so RenameOrCopy shows no message for it.
bool CManageProbeWedgeBase::RenameCompanionFiles(const CString&, const CString&) { return true; }

CString CManageProbeWedgeBase::DeviceRoot(const CString& folder) {
  // The search starts behind a leading backslash: "\Card\Probes" gives "\Card". Without a further
  // backslash the folder is returned unchanged.
  const int slash = folder.Find(u'\\', 1);
  return slash > 0 ? folder.Left(slash) : folder;
}

void CManageProbeWedgeBase::ShowPage(const CString& page, bool fullScreen) {
  if (fullScreen) {
    // The viewer gets the address of a copy, so it cannot alter the mode this dialog was given.
    int mouseMode = m_pMouseMode ? static_cast<int>(*m_pMouseMode) : 0;
    pageviewer_DisplayDlg(this, page, m_eSchemeSet, m_bySchemeIndex, m_pKeyboardStrings, m_pToggleStrings1,
                          m_pToggleStrings2, &mouseMode, 0, 0, 0);
  } else if (m_pPreview) {
    m_pPreview->Navigate(page);
  }
}

CString CManageProbeWedgeBase::ModelPrefix(const CString& model) {
  // An empty model means the record gave none, and a fixed text stands in for it. The slash is
  // written either way, as GetItemName needs it.
  return (model.IsEmpty() ? filedesk::LoadLibraryString(IDS_FILEDESK_UNSUPPORTED_FILE) : model) + u" / ";
}

void CManageProbeWedgeBase::TakeModel(const CString& path) {
  m_strModelPath = path;
  const CString title = GetFileTitle(m_strModelPath);
  m_pModelToggle->SetSpecialToggleStringValues(title, title);
  m_bModified = true;
}

bool CManageProbeWedgeBase::HasModelFile() const {
  // The "none" text is ruled out first, so that it is not looked up as if it were a file name.
  return m_strModelPath != filedesk::LoadLibraryString(IDS_FILEDESK_NONE) &&
         GetFileAttributes(m_strModelPath) != INVALID_FILE_ATTRIBUTES;
}

void CManageProbeWedgeBase::OnPreviewButton() {
  const CString path = FocusedPath();
  if (path.IsEmpty() || IsFolder(path)) {
    ShowMessage(IDS_FILEDESK_NO_ITEM_SELECTED);
  } else {
    // The flag is up only during this call, so previews that follow the list selection go to the
    // pane.
    m_bFullScreenPreview = true;
    ShowPreview(path);
    m_bFullScreenPreview = false;
  }
  ActivateList();
}

// ---- Edit fields ---------------------------------------------------------------------------

CVQDControl* CManageProbeWedgeBase::MakeField(UINT id, UINT text, UINT key, double minimum, double maximum,
                                              unsigned char decimals, const double* steps, unsigned long stepCount,
                                              const CString& unit) {
  CVQDControl* field = nullptr;
  const UINT keys[] = {key};
  // The key fixes the place in the bottom row: F7 starts at 109, F10 at 109 + 3 * 115 = 454.
  // Callers therefore pass F7 or a later key.
  const LONG left = 109 + static_cast<LONG>(key - VK_F7) * 115;
  CreateControl(&field, RECT{left, 523, left + 115, 599}, id, eEasyViewPos_Above, keys, 1, text, decimals, unit);
  // Equal limits, such as 0 and 0, mean that the field gets no range here.
  if (minimum < maximum) {
    field->SetMinValue(minimum);
    field->SetMaxValue(maximum);
  }
  if (steps && stepCount) field->SetSteps(stepCount, steps);
  field->ShowWindow(SW_HIDE);
  // From here on the destructor deletes the field. The order of creation is also the index that
  // m_filledTexts uses.
  m_fields.push_back(field);
  return field;
}

void CManageProbeWedgeBase::ShowFields(bool show) {
  for (CVQDControl* field : m_fields) Show(field, show);
}

bool CManageProbeWedgeBase::IsField(UINT id) const {
  for (CVQDControl* field : m_fields) {
    if (field && field->GetSafeHwnd() && static_cast<UINT>(field->GetDlgCtrlID()) == id) return true;
  }
  return false;
}

bool CManageProbeWedgeBase::FieldChanged(CVQDControl* field) const {
  for (size_t i = 0; i < m_fields.size() && i < m_filledTexts.size(); ++i) {
    // Compares with the text the field had when Edit mode was entered, so rounding for display
    // does not count as a change. A field with no remembered text is reported as changed.
    if (m_fields[i] == field) return field->GetStringValue() != m_filledTexts[i];
  }
  return true;
}

void CManageProbeWedgeBase::FocusNextInRing(const std::vector<CVQDControl*>& ring, UINT id, UINT key) {
  // Keys 6, 37 and 40 go back, all others forward.
  const bool backwards = key == 6 || key == 37 || key == 40;
  const int count = static_cast<int>(ring.size());
  for (int i = 0; i < count; ++i) {
    if (ring[i] && static_cast<UINT>(ring[i]->GetDlgCtrlID()) == id) {
      // Adding count - 1 steps back without a negative index: from 0 in a ring of five, (0 + 4) %
      // 5 is 4.
      ring[(i + (backwards ? count - 1 : 1)) % count]->SetFocus();
      return;
    }
  }
  // When the focus was outside the ring, it enters at the first field.
  if (count) ring.front()->SetFocus();
}

// ---- Modes ---------------------------------------------------------------------------------

void CManageProbeWedgeBase::AskSaveChanges() {
  // Judges by the mode being left, so it has to run before SetMode changes m_eMode.
  if ((m_eMode != eNew && m_eMode != eEdit) || !m_bModified) return;
  // The answer 0 means yes here.
  if (ShowMessageFormat(eMT_YES_NO, IDS_FILEDESK_ASK_SAVE_CHANGES, CString()) == 0) {
    if (m_eMode == eEdit) {
      // The focused entry is still the file that was loaded, because the list is disabled
      // throughout Edit mode.
      SaveEditedItem(FocusedPath());
    } else {
      SaveNewItem();
    }
    RefreshPreview();
  }
  // Cleared whatever the answer was; otherwise the next tab press would ask again about dropped
  // changes.
  m_bModified = false;
}

void CManageProbeWedgeBase::SetMode(EMode mode) {
  m_eMode = mode;
  Show(m_pMainButton, mode == eNew || mode == eEdit);
  Show(m_pSerialEdit, mode == eNew);
  Show(m_pModelToggle, mode == eNew);
  for (CVQDControl* button : m_pButtons) Show(button, mode == eManage);
  Show(m_pDeleteButton, mode == eManage);
  Show(m_pSelectAndClose, mode == eBrowse);
  Show(m_pPreview, mode != eNew);
  // Edit mode is entered only once the file was read into the fields.
  ShowFields(mode == eEdit);
  // Keeps the focused entry, and with it the path SaveEditedItem gets, from changing under the
  // filled fields.
  m_FileList.EnableWindow(mode != eEdit);
  for (int i = 0; i < 4; ++i) {
    // Relies on the mode values being the tab indexes.
    if (m_pTabs[i]) m_pTabs[i]->SetState(i == mode ? eState_Editing : eState_Normal);
  }
  // In Edit mode the list is disabled and cannot take the focus; PressTab sends it to a field
  // through AfterEnterEditMode.
  if (mode != eEdit) ActivateList();
}

void CManageProbeWedgeBase::EnterBrowseMode() {
  AskSaveChanges();
  SetMode(eBrowse);
}

void CManageProbeWedgeBase::EnterNewMode() {
  AskSaveChanges();
  SetMode(eNew);
}

void CManageProbeWedgeBase::EnterEditMode() {
  // Has to come before loading: it clears m_bModified, and a change that loading itself makes must
  // stay marked.
  AskSaveChanges();
  if (!LoadItemForEdit()) return;
  m_filledTexts.clear();
  // Taken right after loading, before anything can be typed, and in step with m_fields, as
  // FieldChanged compares by index.
  for (CVQDControl* field : m_fields) m_filledTexts.push_back(field->GetStringValue());
  SetMode(eEdit);
}

void CManageProbeWedgeBase::EnterManageMode() {
  AskSaveChanges();
  SetMode(eManage);
}

void CManageProbeWedgeBase::PressTab(EMode mode) {
  switch (mode) {
    case eBrowse: EnterBrowseMode(); break;
    case eNew: EnterNewMode(); break;
    case eManage: EnterManageMode(); break;
    case eEdit:
      if (FocusedPath().IsEmpty()) {
        ShowMessage(IDS_FILEDESK_NO_ITEM_SELECTED);
        // Presses the tab of the mode still in force. The test prevents endless recursion, since
        // pressing Edit again would end here once more.
        if (m_eMode != eEdit) PressTab(m_eMode);
        break;
      }
      EnterEditMode();
      // Loading may have failed and left the old mode, in which the fields are hidden and cannot
      // take the focus.
      if (m_eMode == eEdit) AfterEnterEditMode();
      break;
  }
}

// ---- Events --------------------------------------------------------------------------------

LRESULT CManageProbeWedgeBase::ParamClickEvent(WPARAM wParam, UINT id) {
  // Ids not listed here, such as Save and Delete, are left to the base.
  switch (id) {
    case kBrowseId: PressTab(eBrowse); return 0;
    case kNewId: PressTab(eNew); return 0;
    case kEditId: PressTab(eEdit); return 0;
    case kManageId: PressTab(eManage); return 0;
    case kChangeSerialId: RenameOrCopy(false); return 0;
    case kCopyId: RenameOrCopy(true); return 0;
    case kImportExportId: RunImportExport(); return 0;
    case kPreviewButtonId: OnPreviewButton(); return 0;
    case kSelectAndCloseId: SelectAndClose(); return 0;
    // An entry names a file, not a folder to open.
    case kFileListId: return 0;
    default: return CManageBase::ParamClickEvent(wParam, id);
  }
}

LRESULT CManageProbeWedgeBase::OnListItemActivate(int, UINT) { return 0; }

LRESULT CManageProbeWedgeBase::ToggleEvent(int kind, UINT id) {
  if (id == kModelId) {
    OnModelToggle();
    ActivateList();
    return 0;
  }
  // Marked before the base sees the event, so whatever it does already finds the change recorded.
  if (m_eMode == eEdit && IsField(id)) m_bModified = true;
  return CManageBase::ToggleEvent(kind, id);
}

LRESULT CManageProbeWedgeBase::SelectionEvent(int kind, UINT id) {
  // Only an accepted choice counts; moving through the items of a list is not yet a change.
  if (m_eMode == eEdit && IsField(id) && kind == VQD_EVENT_ACCEPT) m_bModified = true;
  return CManageBase::SelectionEvent(kind, id);
}

LRESULT CManageProbeWedgeBase::TextEvent(int kind, UINT id) {
  if (m_eMode == eEdit && IsField(id)) {
    m_bModified = true;
    return 1;
  }
  if (id != kSerialNumberId || kind != VQD_EVENT_ACCEPT) return CManageBase::TextEvent(kind, id);
  const CString typed = m_pSerialEdit->GetStringValue();
  // Checked together with the extension, because that is the name the file will have.
  const int check = CFilenameUtil::IsValidFilename(typed + CurrentFilter().strExtensions);
  if (check != CFilenameUtil::eValid) {
    ShowFilenameError(check);
    for (CVQDControl* tab : m_pTabs) {
      if (tab) tab->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // A refused entry gives way to the last accepted serial number, so SaveNewItem does not pick
    // up the bad one.
    m_pSerialEdit->SetValue(m_strAcceptedSerial);
    return 0;
  }
  m_strAcceptedSerial = typed;
  m_bModified = true;
  StartActivationTimer();
  return 1;
}

LRESULT CManageProbeWedgeBase::EditAcceptEvent(WPARAM, UINT id) {
  if (id == kSerialNumberId) StartActivationTimer();
  return 1;
}

LRESULT CManageProbeWedgeBase::EditEndEvent(WPARAM, UINT id) {
  if (id == kSerialNumberId && m_pSerialEdit) {
    m_pSerialEdit->SetState(eState_Normal);
    StartActivationTimer();
  }
  return 0;
}

LRESULT CManageProbeWedgeBase::NavigationEvent(UINT key, UINT id) {
  // The list is disabled in this mode, so the focus keeps to the fields of the derived class.
  if (m_eMode == eEdit) {
    OnEditModeNavigation(key, id);
    return 0;
  }
  return CManageBase::NavigationEvent(key, id);
}

LRESULT CManageProbeWedgeBase::OnVirtualKeyForControl(UINT key, UINT) {
  // The tab keys work in every mode. The key codes are consecutive: F4 gives index 2, the Edit
  // tab.
  if (key >= VK_F2 && key <= VK_F5) {
    PressControl(m_pTabs[key - VK_F2]);
    return 0;
  }
  switch (m_eMode) {
    case eBrowse:
      if (key == VK_F7) PressControl(m_pSelectAndClose);
      break;
    case eNew: OnNewModeKey(key); break;
    case eEdit: OnEditModeKey(key); break;
    case eManage:
      // The indexes follow kButtons, not the keys, since F8 belongs to the delete button, which is
      // held apart.
      if (key == VK_F7) PressControl(m_pButtons[0]);
      if (key == VK_F8) PressControl(m_pDeleteButton);
      if (key == VK_F9) PressControl(m_pButtons[1]);
      if (key == VK_F10) PressControl(m_pButtons[2]);
      if (key == VK_F12) PressControl(m_pButtons[3]);
      break;
  }
  return 0;
}

void CManageProbeWedgeBase::OnNewModeKey(UINT key) {
  if (key == VK_F6) PressControl(m_pMainButton);
  if (key == VK_F7 || key == VK_F8 || key == VK_F9) PressControl(m_pSerialEdit);
  if (key == VK_F10) PressControl(m_pModelToggle);
}

void CManageProbeWedgeBase::OnEditModeKey(UINT key) {
  // Derived classes handle their field keys first and come here for the rest.
  if (key == VK_F6) PressControl(m_pMainButton);
}

// ---- Saving --------------------------------------------------------------------------------

int CManageProbeWedgeBase::OnMainButton() {
  if (m_eMode == eNew) {
    const bool created = SaveNewItem();
    RefreshPreview();
    // Cleared before PressTab, whose AskSaveChanges would otherwise ask about the item just
    // handled.
    m_bModified = false;
    if (created) PressTab(eEdit);
  } else if (m_eMode == eEdit) {
    SaveEditedItem(FocusedPath());
    // As above, the flag goes before the tab press; the path was taken while the item was still
    // focused.
    m_bModified = false;
    PressTab(eBrowse);
    RefreshPreview();
  }
  if (m_eMode != eEdit) ActivateList();
  return 0;
}

bool CManageProbeWedgeBase::SaveNewItem() {
  const CString serial = m_pSerialEdit ? m_pSerialEdit->GetStringValue() : CString();
  const CString name = serial + CurrentFilter().strExtensions;
  // The edit refuses such names already; one that came another way stays out all the same, so
  // that nothing is written outside the listed folder.
  if (serial.IsEmpty()) {
    ShowMessage(IDS_FILEDESK_ENTER_NAME);
    ActivateList();
    return false;
  }
  const int check = CFilenameUtil::IsValidFilename(name);
  if (check != CFilenameUtil::eValid) {
    ShowFilenameError(check);
    ActivateList();
    return false;
  }
  const CString path = m_strCurrentFolder + name;
  // The whole tree of provided files is searched, so a user's probe cannot take the name of a
  // supplied model, whichever subfolder that is in.
  if (FindFileInTree(CurrentFilter().strProvidedFolder, name)) {
    ShowMessage(IDS_FILEDESK_SERIAL_USED_BY_MODEL);
    ActivateList();
    return false;
  }
  const DWORD attributes = GetFileAttributes(path);
  const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
  if (replacing) {
    if (!AskReplaceFile(name)) return false;
    // Refused before anything is written, so an entry that cannot be replaced costs no temporary
    // file.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
      ShowMessage(IDS_FILEDESK_CANNOT_REPLACE);
      return false;
    }
  }
  // The old file goes only once the new one is whole beside it.
  const CString target = replacing ? NameBeside(path) : path;
  if (!CreateItemFile(serial, target)) {
    // Removes what a failed write may have left. When replacing, this is the temporary name, and
    // the old file is untouched.
    DeleteFile(target);
    ShowMessage(IDS_FILEDESK_CANNOT_WRITE_INFO);
  } else if (replacing && !MoveFileEx(target, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(target);
    ShowMessage(IDS_FILEDESK_CANNOT_REPLACE);
  }
  RefreshList();
  // The selection is made by name, because the indexes may have shifted when the list was read
  // again.
  SelectItemByName(&serial);
  return true;
}

// ---- Manage mode ---------------------------------------------------------------------------

void CManageProbeWedgeBase::RenameOrCopy(bool copy) {
  CString serial;
  GetItemName(&m_nCurrentItem, &serial);
  if (serial.IsEmpty()) {
    ShowMessage(IDS_FILEDESK_NO_ITEM_SELECTED);
    ActivateList();
    return;
  }
  CString newName;
  if (!AskNewName(&newName)) {
    ActivateList();
    return;
  }
  const CString& extension = CurrentFilter().strExtensions;
  const CString oldPath = m_strCurrentFolder + serial + extension;
  const CString newPath = m_strCurrentFolder + newName + extension;
  // An unchanged name is not an error and ends quietly. The test also keeps the code below from
  // copying a file onto itself.
  if (newPath == oldPath || CFilenameUtil::IsValidFilename(newName + extension) != CFilenameUtil::eValid) {
    ActivateList();
    return;
  }
  bool done = false;
  if (copy) {
    done = CopyOrMoveItem(newName, oldPath, newPath, false) != FALSE;
  } else if (MoveFile(oldPath, newPath)) {
    done = true;
    // A companion left behind does not undo the rename; it is reported.
    if (!RenameCompanionFiles(oldPath, newPath)) ShowMessageFormat(eMT_OK, IDS_FILEDESK_CANNOT_RENAME_PROBE, serial);
  }
  if (!done) {
    ShowMessageFormat(eMT_OK, copy ? IDS_FILEDESK_CANNOT_COPY_PROBE : IDS_FILEDESK_CANNOT_RENAME_PROBE, serial);
    ActivateList();
    return;
  }
  // The record carries the serial number as well as the file name, so it has to follow. 1 means it
  // could not be read, 2 that it could not be written.
  switch (WriteSerialNumber(newPath, newName)) {
    case 1: ShowMessage(IDS_FILEDESK_CANNOT_READ_INFO); break;
    case 2: ShowMessage(IDS_FILEDESK_CANNOT_WRITE_INFO); break;
    default: break;
  }
  // The file is there under its new name whatever the serial number inside says.
  RefreshList();
  SelectItemByName(&newName);
  RefreshPreview();
  ActivateList();
}

void CManageProbeWedgeBase::RunImportExport() {
  CArray<CImportExportDlg::CImportExportItem*, CImportExportDlg::CImportExportItem*> items;
  GetImportExportItems(items);
  {
    CImportExportDlg dialog;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) dialog.AddItem(items[i]);
    // The dialog holds bare pointers to the items. The inner block ends its life before the loop
    // below deletes them.
    dialog.DoModal();
  }
  for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  RefreshPreview();
  ActivateList();
}

void CManageProbeWedgeBase::SelectAndClose() {
  CString serial;
  GetItemName(&m_nCurrentItem, &serial);
  // The caller gets the result through m_strCurrentName: "S12.tpp" for a focused "S12", or an
  // empty string when nothing is selected.
  m_strCurrentName = serial.IsEmpty() ? CString() : serial + CurrentFilter().strExtensions;
  EndDialog(IDOK);
}

void CManageProbeWedgeBase::OnCancel() {
  // Asked first, while the fields and the focused item are still there to be saved.
  AskSaveChanges();
  // The count is tested first, so no text is fetched from an empty list. Without a focused entry
  // the name is emptied, and no stale one is left behind.
  if (m_FileList.GetItemCount() == 0 || m_FileList.GetItemText(m_nCurrentItem, 0).IsEmpty()) m_strCurrentName.Empty();
  CManageBase::OnCancel();
}
