#include "Application/Foundation/Basekit/CTimeZone.h"

#include <algorithm>
#include <cstring>

#include "Platform/Kernel/Text.h"
#include "Platform/Mfc/StringArray.h"

namespace {

constexpr const char16_t* kZonesKey = u"Time Zones";
constexpr const char16_t* kClockKey = u"SOFTWARE\\Microsoft\\Clock";
constexpr DWORD kTziSize = 44;

void PutLong(BYTE* out, LONG value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
}

LONG GetLong(const BYTE* in) {
  return static_cast<LONG>(in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<DWORD>(in[3]) << 24));
}

void PutTime(BYTE* out, const SYSTEMTIME& t) {
  const WORD words[] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  for (int i = 0; i < 8; ++i) {
    out[2 * i] = static_cast<BYTE>(words[i]);
    out[2 * i + 1] = static_cast<BYTE>(words[i] >> 8);
  }
}

SYSTEMTIME GetTime(const BYTE* in) {
  WORD words[8];
  for (int i = 0; i < 8; ++i) words[i] = static_cast<WORD>(in[2 * i] | (in[2 * i + 1] << 8));
  return SYSTEMTIME{words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]};
}

// The "TZI" record: bias, standard bias, daylight bias, standard date, daylight date.
void PackRules(const TIME_ZONE_INFORMATION& zone, BYTE* out) {
  PutLong(out, zone.Bias);
  PutLong(out + 4, zone.StandardBias);
  PutLong(out + 8, zone.DaylightBias);
  PutTime(out + 12, zone.StandardDate);
  PutTime(out + 28, zone.DaylightDate);
}

void UnpackRules(const BYTE* in, TIME_ZONE_INFORMATION& zone) {
  zone.Bias = GetLong(in);
  zone.StandardBias = GetLong(in + 4);
  zone.DaylightBias = GetLong(in + 8);
  zone.StandardDate = GetTime(in + 12);
  zone.DaylightDate = GetTime(in + 28);
}

void CopyName(WCHAR (&field)[32], const CString& name) {
  std::memset(field, 0, sizeof field);
  for (int i = 0; i < name.GetLength() && i < 31; ++i) field[i] = name[i];
}

}  // namespace

CTimeZone::CTimeZone() {
  m_registry.EnableEntryCreation(FALSE);
  ReadRegistryTimeZoneInfo();
}

CTimeZone::~CTimeZone() = default;

bool CTimeZone::ReadRegistryTimeZoneInfo() {
  CStringArray names;
  bool listed = m_registry.ListKey(HKEY_LOCAL_MACHINE, kZonesKey, names);
  m_zones.clear();
  TIME_ZONE_INFORMATION current{};
  GetTimeZoneInformation(&current);
  BYTE defaultRules[kTziSize];
  PackRules(current, defaultRules);
  m_zones.reserve(static_cast<size_t>(names.GetSize()));
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString key = CString(kZonesKey) + u"\\" + names[i];
    SZone zone{};
    CopyName(zone.information.StandardName, names[i]);
    zone.display = m_registry.Read(HKEY_LOCAL_MACHINE, key, u"Display", CString(u"-"));
    CopyName(zone.information.DaylightName, m_registry.Read(HKEY_LOCAL_MACHINE, key, u"Dlt", CString(u"-")));
    BYTE rules[kTziSize];
    m_registry.Read(HKEY_LOCAL_MACHINE, key, u"TZI", defaultRules, kTziSize, rules);
    UnpackRules(rules, zone.information);
    m_zones.push_back(zone);
  }
  SortTimeZoneInfo();
  return listed;
}

void CTimeZone::SortTimeZoneInfo() {
  std::stable_sort(m_zones.begin(), m_zones.end(), [](const SZone& a, const SZone& b) {
    if (a.information.Bias != b.information.Bias) return a.information.Bias > b.information.Bias;
    return wcscmp(a.display, b.display) < 0;
  });
}

bool CTimeZone::GetTimeZoneList(CStringArray* list) {
  if (m_zones.empty() || !list) return false;
  list->RemoveAll();
  for (const SZone& zone : m_zones) list->Add(zone.display);
  return true;
}

bool CTimeZone::GetTimeZoneIndex(DWORD* index) {
  if (m_zones.empty() && !ReadRegistryTimeZoneInfo()) return false;
  if (!index) return false;
  TIME_ZONE_INFORMATION current{};
  GetTimeZoneInformation(&current);
  bool sameBias = false;
  for (size_t i = 0; i < m_zones.size(); ++i) {
    const TIME_ZONE_INFORMATION& zone = m_zones[i].information;
    if (zone.Bias != current.Bias) continue;
    if (wcscmp(zone.StandardName, current.StandardName) == 0) {
      *index = static_cast<DWORD>(i);
      return true;
    }
    *index = static_cast<DWORD>(i);
    sameBias = true;
  }
  return sameBias;
}

bool CTimeZone::SetTimeZoneIndex(DWORD index) {
  if (index >= m_zones.size()) return false;
  return SetTimeZoneInformation(&m_zones[index].information) != FALSE;
}

bool CTimeZone::IsAjustedForDaylightSaving() {
  TIME_ZONE_INFORMATION current{};
  return GetTimeZoneInformation(&current) == TIME_ZONE_ID_DAYLIGHT;
}

bool CTimeZone::IsAutoAjustDaylightSaving() {
  return m_registry.Read(HKEY_LOCAL_MACHINE, kClockKey, u"AutoDST", DWORD{1}) != 0;
}

bool CTimeZone::AutoAjustDaylightSaving(bool enable) {
  return m_registry.Write(HKEY_LOCAL_MACHINE, kClockKey, u"AutoDST", DWORD{enable ? 1u : 0u}) != FALSE;
}
