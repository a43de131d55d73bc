// Named sets of four readings suited to one kind of inspection, chosen as a whole in a two-level
// selection dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/Control/Widgetkit/CDualListSelection.h"

class CReadingGroup {
 public:
  typedef uint32_t TGroupID;
  static constexpr TGroupID kCustomGroup = 0;

  struct SGroupInfo {
    TGroupID id = kCustomGroup;
    UINT nameId = 1030;
    UINT descriptionId = 1030;
    CArray<int32_t, int32_t> readings;
  };

  // The dialog's entry for a group.
  class CSelectableReadingGroup : public CDualListSelection::CSelectableGroup {
   public:
    explicit CSelectableReadingGroup(TGroupID id) : m_groupId(id) {}
    TGroupID GetGroupID() const { return m_groupId; }
    void SetGroupID(TGroupID id) { m_groupId = id; }

   private:
    TGroupID m_groupId;
  };

  // Order-free: a group matches readings shown in any order.
  explicit CReadingGroup(bool orderFree = true);
  CReadingGroup(const CReadingGroup&) = delete;
  CReadingGroup& operator=(const CReadingGroup&) = delete;
  virtual ~CReadingGroup();

  // Offers a group of the table (twice when added twice); an unknown group is ignored.
  void Add(TGroupID id);
  void RemoveAll();
  CString GetGroupName(TGroupID id) const;
  void GetGroupReadings(TGroupID id, CArray<int32_t, int32_t>& readings) const;
  // The first group of the table with these readings; 0 when none has them.
  TGroupID GetCorrespondingGroup(const CArray<int32_t, int32_t>& readings) const;
  // IDOK when a group was chosen; IDCANCEL also when the user kept the custom readings.
  INT_PTR DoModal(const CArray<int32_t, int32_t>& currentReadings, CUTReadingUtil::SGatesMeasurementMode modes,
                  CUTReadingUtil::SThicknessGates gates, CWnd* parent);
  TGroupID GetSelectedGroup() const { return m_selectedGroup; }

 protected:
  SGroupInfo& AddGroup(TGroupID id, UINT nameId, UINT descriptionId, std::initializer_list<int32_t> readings);
  const SGroupInfo* Find(TGroupID id) const;
  // The dialog DoModal runs.
  virtual std::unique_ptr<CDualListSelection> CreateSelectionDialog(CWnd* parent);

 private:
  CArray<SGroupInfo*, SGroupInfo*> m_groups;
  CArray<TGroupID, TGroupID> m_offered;
  bool m_orderFree;
  TGroupID m_selectedGroup = kCustomGroup;
};

// The built-in ultrasound groups.
class CReadingGroupUltrasound : public CReadingGroup {
 public:
  enum : TGroupID {
    eTOFD = 1,
    eCorrosion = 2,
    eCScanAnalysis = 3,
    eManualWeld1 = 4,
    eManualWeld2 = 5,
    eAutoWeld1 = 6,
    eAutoWeld2 = 7,
    eImmersion = 8,
    eAWS1 = 9,
    eAWS2 = 10,
    eAPI = 11,
  };
  explicit CReadingGroupUltrasound(bool orderFree = true);
};
