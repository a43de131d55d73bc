// Keeps positions on different axes in step: each link joins two axis positions under a key,
// and when one side moves its value is copied to the other, a cursor position directly, the
// start or range of a ruler through the zoom manager. Links can be switched off per group.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Plotcore/PlotcoreTypes.h"

class CAxis;
class CZoomManager;

class CAxisObjectLink {
 public:
  struct SMember {
    CAxis* axis = nullptr;
    uint32_t positionIndex = 0;
    uint8_t group = 0;
    bool operator==(const SMember&) const = default;
  };
  struct SLinkInfo {
    uint32_t key = 0;  // the linked objects' message id, announced with the target's change
    SMember first;
    SMember second;
  };

  CAxisObjectLink() = default;
  virtual ~CAxisObjectLink() { ClearLinks(); }
  CAxisObjectLink(const CAxisObjectLink&) = delete;
  CAxisObjectLink& operator=(const CAxisObjectLink&) = delete;

  PLOTCORE_STATUS SetGroupQty(uint8_t count);
  uint8_t GetGroupQty() const { return static_cast<uint8_t>(m_enabled.size()); }
  PLOTCORE_STATUS IsEnable(uint8_t group, bool& enabled) const;
  PLOTCORE_STATUS SetEnable(uint8_t group, bool enabled);
  PLOTCORE_STATUS SetZoomManagerPtr(CZoomManager* manager);
  PLOTCORE_STATUS AddLink(const SLinkInfo& info);
  PLOTCORE_STATUS InsertLink(const SLinkInfo& info, uint16_t index);
  PLOTCORE_STATUS RemLink(const SLinkInfo& info);
  PLOTCORE_STATUS RemLink(uint16_t index);
  void ClearLinks();
  PLOTCORE_STATUS GetLink(SLinkInfo& info, uint16_t index) const;
  long GetLinkIndex(const SLinkInfo& info, PLOTCORE_STATUS& status) const;
  static long FindIndexInArray(long start, uint32_t key, const std::vector<uint32_t>& array);
  uint16_t GetQty() const { return m_count; }
  bool GetValidationState() const { return m_validating; }
  // Copies the moved side of the first link of `key` holding (axis, index, group) to its other side.
  PLOTCORE_STATUS ValidateLink(uint32_t key, CAxis* axis, uint32_t positionIndex, uint8_t group, bool notify);

 private:
  PLOTCORE_STATUS CopyToTarget(uint32_t key, const SMember& source, const SMember& target, bool notify);

  std::vector<uint32_t> m_keys;
  std::vector<SMember> m_firsts;
  std::vector<SMember> m_seconds;
  uint16_t m_count = 0;
  std::vector<bool> m_enabled;
  bool m_validating = false;
  CZoomManager* m_zoomManager = nullptr;
};
