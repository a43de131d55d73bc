// The platform's time zones (HKEY_LOCAL_MACHINE\Time Zones) as a sorted list of display names:
// which entry is the current zone, switching zones, and automatic daylight-saving adjustment.
// Nothing is ever created in the registry.
#pragma once

#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Registry/TimeZone.h"

class CStringArray;

class CTimeZone {
 public:
  CTimeZone();
  virtual ~CTimeZone();

  // Display names, west to east, names of one bias in alphabetical order. False without zones.
  bool GetTimeZoneList(CStringArray* list);
  bool GetTimeZoneIndex(DWORD* index);
  bool SetTimeZoneIndex(DWORD index);
  bool IsAjustedForDaylightSaving();
  bool IsAutoAjustDaylightSaving();
  // Only into an existing clock key.
  bool AutoAjustDaylightSaving(bool enable);

 protected:
  bool ReadRegistryTimeZoneInfo();
  void SortTimeZoneInfo();

 private:
  struct SZone {
    CString display;
    TIME_ZONE_INFORMATION information;
  };

  CWindowsRegistry m_registry;
  std::vector<SZone> m_zones;
};
