/*
 * Keeps a table of named reading sets and lets the user pick one as a whole in a dialog. The
 * constructors fill the table, the custom group first; Add then puts groups of the table on offer,
 * and DoModal builds the dialog's entries from those. GetCorrespondingGroup finds which set the
 * current readings form, so that its row, if offered, starts selected. Readings that form no set
 * get a custom row of their own. The choice ends up in m_selectedGroup.
 */
#include "Application/Control/Reading/CReadingGroup.h"

#include <vector>

#include "Application/Control/Reading/ReadingResources.h"

CReadingGroup::CReadingGroup(bool orderFree) : m_orderFree(orderFree) {
  AddGroup(kCustomGroup, IDS_GROUP_CUSTOM, IDS_GROUP_CUSTOM + 1, {});
}

CReadingGroup::~CReadingGroup() {
  // CArray holds bare pointers and does not delete what they point to, so the groups are freed
  // here.
  for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) delete m_groups[i];
}

CReadingGroup::SGroupInfo& CReadingGroup::AddGroup(TGroupID id, UINT nameId, UINT descriptionId,
                                                   std::initializer_list<int32_t> readings) {
  auto info = std::make_unique<SGroupInfo>();
  info->id = id;
  info->nameId = nameId;
  info->descriptionId = descriptionId;
  for (int32_t reading : readings) info->readings.Add(reading);
  m_groups.Add(info.get());
  // Ownership passes to the table only after Add has returned; if Add throws, the unique_ptr still
  // frees the group. The reference stays valid when the table grows, because the array moves
  // pointers, not groups.
  return *info.release();
}

const CReadingGroup::SGroupInfo* CReadingGroup::Find(TGroupID id) const {
  for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) {
    if (m_groups[i]->id == id) return m_groups[i];
  }
  return nullptr;
}

void CReadingGroup::Add(TGroupID id) {
  if (Find(id) != nullptr) m_offered.Add(id);
}

void CReadingGroup::RemoveAll() { m_offered.RemoveAll(); }

CString CReadingGroup::GetGroupName(TGroupID id) const {
  const SGroupInfo* info = Find(id);
  return reading::LoadReadingString(info != nullptr ? info->nameId : IDS_NOT_AVAILABLE);
}

void CReadingGroup::GetGroupReadings(TGroupID id, CArray<int32_t, int32_t>& readings) const {
  readings.RemoveAll();
  if (const SGroupInfo* info = Find(id)) readings.Copy(info->readings);
}

CReadingGroup::TGroupID CReadingGroup::GetCorrespondingGroup(const CArray<int32_t, int32_t>& readings) const {
  for (INT_PTR g = 0; g < m_groups.GetSize(); ++g) {
    const SGroupInfo& group = *m_groups[g];
    if (group.readings.GetSize() != readings.GetSize()) continue;
    bool match = true;
    if (!m_orderFree) {
      for (INT_PTR i = 0; match && i < readings.GetSize(); ++i) match = group.readings[i] == readings[i];
    } else {
      // Each matched reading is struck off this copy, so duplicates count. Readings 10, 0, 6, 11
      // match the group 0, 10, 11, 6, but 0, 0, 10, 11 do not: when the group's 6 is looked up,
      // only the second 0 is left.
      std::vector<int32_t> left(readings.GetData(), readings.GetData() + readings.GetSize());
      for (INT_PTR i = 0; match && i < group.readings.GetSize(); ++i) {
        match = false;
        for (auto it = left.begin(); it != left.end(); ++it) {
          if (*it == group.readings[i]) {
            left.erase(it);
            match = true;
            break;
          }
        }
      }
      match = match && left.empty();
    }
    // The custom group has no readings of its own: matching it is no match.
    if (match && group.id != kCustomGroup) return group.id;
  }
  return kCustomGroup;
}

std::unique_ptr<CDualListSelection> CReadingGroup::CreateSelectionDialog(CWnd* parent) {
  return std::make_unique<CDualListSelection>(parent);
}

INT_PTR CReadingGroup::DoModal(const CArray<int32_t, int32_t>& currentReadings,
                               CUTReadingUtil::SGatesMeasurementMode modes, CUTReadingUtil::SThicknessGates gates,
                               CWnd* parent) {
  std::unique_ptr<CDualListSelection> dialog = CreateSelectionDialog(parent);
  const CUTReadingUtil util;
  // Reset first, so that a cancelled dialog does not leave the choice of an earlier run behind.
  m_selectedGroup = kCustomGroup;
  const TGroupID matching = GetCorrespondingGroup(currentReadings);
  // The dialog's lists receive raw pointers; this vector owns the entries and their items, and has
  // to keep them until the dialog is gone.
  std::vector<std::unique_ptr<CDualListSelection::CItem>> entries;

  auto addEntry = [&](TGroupID id, const CArray<int32_t, int32_t>& readings, UINT nameId, UINT descriptionId) {
    auto entry = std::make_unique<CSelectableReadingGroup>(id);
    entry->SetName(reading::LoadReadingString(nameId));
    entry->SetDescription(reading::LoadReadingString(descriptionId));
    for (INT_PTR r = 0; r < readings.GetSize(); ++r) {
      auto item = std::make_unique<CDualListSelection::CItem>();
      item->SetName(util.GetReadingCaption(static_cast<EReading>(readings[r]), modes, gates));
      entry->GetItems().Add(item.get());
      entries.push_back(std::move(item));
    }
    const INT_PTR row = dialog->GetMainItems().Add(entry.get());
    entries.push_back(std::move(entry));
    return static_cast<int>(row);
  };

  for (INT_PTR i = 0; i < m_offered.GetSize(); ++i) {
    const SGroupInfo* info = Find(m_offered[i]);
    if (info == nullptr) continue;
    const int row = addEntry(info->id, info->readings, info->nameId, info->descriptionId);
    if (info->id == matching && matching != kCustomGroup) dialog->SetDefaultSelectedItem(row, -1);
  }
  // With no current readings the match is the custom group too, but there is nothing to list, so
  // no custom row is added.
  if (matching == kCustomGroup && currentReadings.GetSize() > 0) {
    const int row = addEntry(kCustomGroup, currentReadings, IDS_GROUP_CUSTOM, IDS_GROUP_CUSTOM + 1);
    dialog->SetDefaultSelectedItem(row, -1);
  }

  INT_PTR result = dialog->DoModal();
  if (result == IDOK) {
    if (auto* chosen = dynamic_cast<CSelectableReadingGroup*>(dialog->GetSelectedItem())) {
      m_selectedGroup = chosen->GetGroupID();
      // The custom row stands for the readings already shown, so picking it leaves the caller
      // nothing to apply.
      if (m_selectedGroup == kCustomGroup) result = IDCANCEL;
    }
  }
  // The entries were declared after the dialog and would be destroyed before it; releasing the
  // dialog here keeps its pointers valid for its whole life.
  dialog.reset();
  return result;
}

CReadingGroupUltrasound::CReadingGroupUltrasound(bool orderFree) : CReadingGroup(orderFree) {
  // The numbers in braces are EReading values, listed in the order the dialog shows them. With
  // orderFree off, that order also decides the match.
  AddGroup(eTOFD, 1031, 1032, {55, 57, 21, 23});
  AddGroup(eCorrosion, 1033, 1034, {0, 10, 11, 6});
  AddGroup(eCScanAnalysis, 1043, 1044, {0, 23, 26, 10});
  AddGroup(eManualWeld1, 1037, 1038, {0, 31, 29, 33});
  AddGroup(eManualWeld2, 1053, 1054, {0, 31, 29, 17});
  AddGroup(eAutoWeld1, 1039, 1040, {0, 31, 59, 35});
  AddGroup(eAutoWeld2, 1055, 1056, {0, 31, 17, 23});
  AddGroup(eImmersion, 1041, 1042, {0, 9, 10, 33});
  AddGroup(eAWS1, 1045, 1046, {47, 48, 49, 50});
  AddGroup(eAWS2, 1047, 1048, {51, 52, 53, 54});
  AddGroup(eAPI, 1049, 1050, {0, 45, 46, 61});
}
