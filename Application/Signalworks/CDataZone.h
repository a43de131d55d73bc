// For every registered client (a display), the zone of the patch that received new data since
// the client last asked, so that it redraws only that zone.
#pragma once

#include <vector>

#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinTypes.h"

class CDataZone {
 public:
  struct SZone {
    RECT rectangle;  // top holds the largest index position, bottom the smallest
    POINT first;
    POINT last;
  };

  CDataZone();
  virtual ~CDataZone();
  CDataZone(const CDataZone&) = delete;
  CDataZone& operator=(const CDataZone&) = delete;

  void SetCriticalSection(CRITICAL_SECTION* lock);
  void SetZoneSize(DWORD width, DWORD height);
  void SetWrapAroundValidationState(bool scanCheck, bool indexCheck);
  DWORD Register();
  void Unregister(DWORD clientId);
  void SetNewDataPosition(POINT position, bool updateZones);
  // SetNewDataPosition(cell, true) of the `run` cells from cell number `firstCell` on, row after
  // row of `columns` cells (columns > 0), under one taking of the lock.
  void SetNewDataPositions(DWORD firstCell, DWORD run, DWORD columns);
  SZone GetNewZone(DWORD clientId);
  SZone GetFullZone(DWORD clientId);
  POINT GetPatchLastPointInBuffer() const;
  void ResetDataPositions();

 private:
  struct SZoneEntry {
    SZone zone;
    POINT scanWrapPoint;
    POINT indexWrapPoint;
    bool scanWrapped;
    bool indexWrapped;
    LONG wrapLine;
  };

  void UpdateRectangle(size_t entryIndex);
  void ResetRectangle(size_t entryIndex);
  LONG GetFirstAvailableEntryIndex() const;
  LONG GetZoneIndex(DWORD clientId) const;

  SZoneEntry m_template;
  CRITICAL_SECTION* m_lock = nullptr;
  std::vector<SZoneEntry> m_entries;
  std::vector<LONG> m_idMap;
  POINT m_lastPosition{0, 0};
  bool m_scanWrapCheck = false;
  bool m_indexWrapCheck = false;
  DWORD m_width = 0xFFFFFFFF;
  DWORD m_height = 0xFFFFFFFF;
};
