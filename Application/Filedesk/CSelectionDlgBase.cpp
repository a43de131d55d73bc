#include "Application/Filedesk/CSelectionDlgBase.h"

#include <cstdarg>

#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Kernel/Files.h"

namespace {

constexpr UINT kDescriptionDelay = 250;

CString WithBackslash(const CString& folder) {
  CString result = folder;
  if (result.IsEmpty() || result.Right(1) != u"\\") result += u"\\";
  return result;
}

// Names sort by character code, upper case before lower case.
bool SortsBefore(const CString& a, const CString& b) { return a.Compare(b) < 0; }

}  // namespace

CSelectionDlgBase::CProbeWedgeItem::CProbeWedgeItem(const CString& name, const CString& path,
                                                     IProbeWedgeDescription* provider)
    : m_path(path), m_provider(provider) {
  m_Name = name;
}

CString CSelectionDlgBase::CProbeWedgeItem::GetDescription() const {
  // Read anew at every highlight: the file may have changed since the last one.
  return m_provider ? m_provider->DescribeFile(m_path) : m_Description;
}

CSelectionDlgBase::CProbeWedgeGroup::CProbeWedgeGroup(const CString& name, const CString& description) {
  m_Name = name;
  m_Description = description;
}

CSelectionDlgBase::CSelectionDlgBase() : CDualListSelection(nullptr) {
  m_MainChangeDelay = kDescriptionDelay;
  m_MemberChangeDelay = kDescriptionDelay;
}

CSelectionDlgBase::~CSelectionDlgBase() { DeleteAllItems(); }

INT_PTR CSelectionDlgBase::DoModal() { return CDualListSelection::DoModal(); }

void CSelectionDlgBase::SetDefaultSelectedItem(int mainRow, int memberRow) {
  CDualListSelection::SetDefaultSelectedItem(mainRow, memberRow);
}

CDualListSelection::CItem* CSelectionDlgBase::GetSelectedItem() { return CDualListSelection::GetSelectedItem(); }

CString CSelectionDlgBase::Format(UINT id, ...) {
  const CString format = filedesk::LoadLibraryString(id);
  va_list args;
  va_start(args, id);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  return text;
}

void CSelectionDlgBase::SetInitialSelection(const CString& name) { m_initialChoice = name; }

int CSelectionDlgBase::ShowSelection(const CString& userFolder, const CString& providedFolder,
                                     const CString& extension, const CString& noChoiceText,
                                     const double& lengthFactor, const CString& lengthUnit) {
  const bool empty = m_MainItems.GetSize() == 0;
  m_dLengthFactor = lengthFactor;
  m_strLengthUnit = lengthUnit;
  const bool rebuild =
      empty || providedFolder != m_providedFolder || extension != m_extension || noChoiceText != m_noChoiceText;
  m_providedFolder = providedFolder;
  m_extension = extension;
  m_noChoiceText = noChoiceText;
  if (rebuild) {
    DeleteAllItems();
    AddNoChoiceItem();
    AddProvidedItems();
    AddUserGroup();
  }
  RefreshUserGroup(userFolder);
  ApplyInitialSelection();
  return static_cast<int>(DoModal());
}

CString CSelectionDlgBase::GetSelectionPath() {
  auto* item = dynamic_cast<CProbeWedgeItem*>(GetSelectedItem());
  return item ? item->GetFilePath() : CString();
}

void CSelectionDlgBase::AddNoChoiceItem() {
  if (m_noChoiceText.IsEmpty()) return;
  m_pNoChoiceItem = new CProbeWedgeItem(m_noChoiceText, m_noChoiceText, nullptr);
  m_pNoChoiceItem->SetDescription(Format(GetNoChoiceDescription(), m_noChoiceText.GetString()));
  m_MainItems.Add(m_pNoChoiceItem);
}

void CSelectionDlgBase::AddProvidedItems() {
  m_nFixedIndex = static_cast<int>(m_MainItems.GetSize()) - 1;
  AddFolderFiles(m_providedFolder);
  const CString folder = WithBackslash(m_providedFolder);
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(folder + u"*.*", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const CString family = filedesk::LoadLibraryString(GetFamilyDescription());
  do {
    const CString name(found.cFileName);
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == u"." || name == u"..") continue;
    auto* group = new CProbeWedgeGroup(name, family);
    m_MainItems.InsertAt(MainInsertionIndex(*group), group);
    AddFolderFilesToGroup(folder + name, group);
  } while (FindNextFile(search, &found));
  FindClose(search);
}

void CSelectionDlgBase::ForEachFile(const CString& folder, const std::function<void(CProbeWedgeItem*)>& add) {
  const CString base = WithBackslash(folder);
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(base + u"*" + m_extension, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString file(found.cFileName);
    add(new CProbeWedgeItem(CFilenameUtil::GetFilenameWithoutExtension(file), base + file,
                            GetDescriptionProvider()));
  } while (FindNextFile(search, &found));
  FindClose(search);
}

void CSelectionDlgBase::AddFolderFiles(const CString& folder) {
  ForEachFile(folder, [this](CProbeWedgeItem* item) { m_MainItems.InsertAt(MainInsertionIndex(*item), item); });
}

void CSelectionDlgBase::AddFolderFilesToGroup(const CString& folder, CProbeWedgeGroup* group) {
  if (!group) return;
  ForEachFile(folder, [group](CProbeWedgeItem* item) {
    group->GetItems().InsertAt(GroupInsertionIndex(*group, item->GetName()), item);
  });
}

int CSelectionDlgBase::MainInsertionIndex(const CItem& entry) const {
  const bool isGroup = entry.CanContainSubItems();
  int i = static_cast<int>(m_MainItems.GetSize()) - 1;
  while (i > m_nFixedIndex) {
    const CItem* at = m_MainItems[i];
    const bool atGroup = at->CanContainSubItems();
    if (!atGroup && isGroup) break;
    if (atGroup == isGroup && SortsBefore(at->GetName(), entry.GetName())) break;
    --i;
  }
  return i + 1;
}

int CSelectionDlgBase::GroupInsertionIndex(CProbeWedgeGroup& group, const CString& name) {
  int i = static_cast<int>(group.GetItems().GetSize()) - 1;
  while (i >= 0 && !SortsBefore(group.GetItems()[i]->GetName(), name)) --i;
  return i + 1;
}

void CSelectionDlgBase::AddUserGroup() {
  m_pUserGroup = new CProbeWedgeGroup(filedesk::LoadLibraryString(IDS_FILEDESK_SELECTION_USER),
                                      filedesk::LoadLibraryString(GetUserGroupDescription()));
  m_MainItems.Add(m_pUserGroup);
}

void CSelectionDlgBase::RefreshUserGroup(const CString& userFolder) {
  if (!m_pUserGroup) return;
  DeleteGroupItems(m_pUserGroup);
  AddFolderFilesToGroup(userFolder, m_pUserGroup);
}

void CSelectionDlgBase::DeleteGroupItems(CItem* entry) {
  auto* group = dynamic_cast<CGroup*>(entry);
  if (!group) return;
  for (INT_PTR i = 0; i < group->GetItems().GetSize(); ++i) delete group->GetItems()[i];
  group->GetItems().RemoveAll();
}

void CSelectionDlgBase::DeleteAllItems() {
  for (INT_PTR i = 0; i < m_MainItems.GetSize(); ++i) {
    DeleteGroupItems(m_MainItems[i]);
    delete m_MainItems[i];
    m_MainItems[i] = nullptr;
  }
  m_MainItems.RemoveAll();
  m_pSelectedItem = nullptr;
  m_pUserGroup = nullptr;
  m_pNoChoiceItem = nullptr;
}

void CSelectionDlgBase::ApplyInitialSelection() {
  if (m_initialChoice.IsEmpty()) return;
  for (INT_PTR i = 0; i < m_MainItems.GetSize(); ++i) {
    CItem* entry = m_MainItems[i];
    if (auto* group = dynamic_cast<CGroup*>(entry)) {
      for (INT_PTR k = 0; k < group->GetItems().GetSize(); ++k) {
        if (group->GetItems()[k]->GetName() == m_initialChoice) {
          SetDefaultSelectedItem(static_cast<int>(i), static_cast<int>(k));
          return;
        }
      }
    } else if (entry->GetName() == m_initialChoice) {
      SetDefaultSelectedItem(static_cast<int>(i), -1);
      return;
    }
  }
}
