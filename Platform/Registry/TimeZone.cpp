#include "Platform/Registry/TimeZone.h"

#include <cstring>
#include <initializer_list>
#include <mutex>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"

static_assert(sizeof(TIME_ZONE_INFORMATION) == platform::kTimeZoneRecordSize);

namespace platform {
namespace {

constexpr const char16_t* kTimeKey = u"Time";
constexpr const char16_t* kTimeZoneValue = u"TimeZoneInformation";
constexpr int64_t kTicksPerMinute = 600000000;

class Writer {
 public:
  explicit Writer(BYTE* out) : m_out(out) {}
  void Long(LONG value) { Word32(static_cast<DWORD>(value)); }
  void Word32(DWORD value) {
    for (int i = 0; i < 4; ++i) *m_out++ = static_cast<BYTE>(value >> (8 * i));
  }
  void Word16(WORD value) {
    *m_out++ = static_cast<BYTE>(value);
    *m_out++ = static_cast<BYTE>(value >> 8);
  }
  void Name(const WCHAR (&name)[32]) {
    for (WCHAR c : name) Word16(c);
  }
  void Time(const SYSTEMTIME& t) {
    for (WORD w : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
      Word16(w);
  }

 private:
  BYTE* m_out;
};

class Reader {
 public:
  explicit Reader(const BYTE* in) : m_in(in) {}
  LONG Long() { return static_cast<LONG>(Word32()); }
  DWORD Word32() {
    DWORD value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<DWORD>(*m_in++) << (8 * i);
    return value;
  }
  WORD Word16() {
    WORD value = static_cast<WORD>(m_in[0] | (m_in[1] << 8));
    m_in += 2;
    return value;
  }
  void Name(WCHAR (&name)[32]) {
    for (WCHAR& c : name) c = Word16();
    name[31] = 0;  // a stored name may lack its terminator
  }
  void Time(SYSTEMTIME& t) {
    for (WORD* w : {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond,
                    &t.wMilliseconds})
      *w = Word16();
  }

 private:
  const BYTE* m_in;
};

void Serialise(const TIME_ZONE_INFORMATION& zone, BYTE* out) {
  Writer w(out);
  w.Long(zone.Bias);
  w.Name(zone.StandardName);
  w.Time(zone.StandardDate);
  w.Long(zone.StandardBias);
  w.Name(zone.DaylightName);
  w.Time(zone.DaylightDate);
  w.Long(zone.DaylightBias);
}

void Deserialise(const BYTE* in, TIME_ZONE_INFORMATION& zone) {
  Reader r(in);
  zone.Bias = r.Long();
  r.Name(zone.StandardName);
  r.Time(zone.StandardDate);
  zone.StandardBias = r.Long();
  r.Name(zone.DaylightName);
  r.Time(zone.DaylightDate);
  zone.DaylightBias = r.Long();
}

// Real zones lie within fourteen hours of UTC and shift by an hour or two: a bias beyond a day is
// a corrupt record, which would overflow the offsets computed from it.
constexpr LONG kMaxBiasMinutes = 24 * 60;

bool BiasesUsable(const TIME_ZONE_INFORMATION& zone) {
  for (LONG bias : {zone.Bias, zone.StandardBias, zone.DaylightBias}) {
    if (bias < -kMaxBiasMinutes || bias > kMaxBiasMinutes) return false;
  }
  return true;
}

bool ReadZoneRecord(TIME_ZONE_INFORMATION& zone) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kTimeKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  BYTE record[kTimeZoneRecordSize];
  DWORD size = sizeof record, type = 0;
  LONG error = RegQueryValueEx(key, kTimeZoneValue, nullptr, &type, record, &size);
  RegCloseKey(key);
  if (error != ERROR_SUCCESS || size != sizeof record) return false;
  Deserialise(record, zone);
  if (BiasesUsable(zone)) return true;
  zone = TIME_ZONE_INFORMATION{};
  return false;
}

// Every local time asks for the zone: it is read again only once the registry has changed (by
// any process) or the root is another.
struct StoredZone {
  std::mutex lock;
  bool kept = false;
  uint64_t root = 0;
  uint64_t stamp = 0;
  bool found = false;
  TIME_ZONE_INFORMATION zone{};
};

bool ReadStoredZone(TIME_ZONE_INFORMATION& zone) {
  static auto* stored = new StoredZone;  // local times are asked for from static destructors too
  // The count belongs to the root it was taken in, and the zone read to the same one.
  const uint64_t root = SystemRootGeneration();
  uint64_t stamp = 0;
  bool counted = RegistryChangeStamp(stamp) && SystemRootGeneration() == root;
  if (counted) {
    std::lock_guard<std::mutex> hold(stored->lock);
    if (stored->kept && stored->root == root && stored->stamp == stamp) {
      zone = stored->zone;
      return stored->found;
    }
  }
  // The count was taken before the read: a change in between is read again next time.
  TIME_ZONE_INFORMATION read{};
  const bool found = ReadZoneRecord(read);
  counted = counted && SystemRootGeneration() == root;
  if (counted) {
    std::lock_guard<std::mutex> hold(stored->lock);
    stored->kept = true;
    stored->root = root;
    stored->stamp = stamp;
    stored->found = found;
    stored->zone = read;
  }
  zone = read;
  return found;
}

uint64_t Ticks(const SYSTEMTIME& t) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(&t, &ft)) return 0;
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

WORD YearOf(uint64_t fileTime) {
  FILETIME ft{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
  SYSTEMTIME t{};
  FileTimeToSystemTime(&ft, &t);
  return t.wYear;
}

// The local time of a transition in `year`; false for a malformed rule.
bool Transition(const SYSTEMTIME& rule, WORD year, uint64_t& local) {
  if (rule.wMonth < 1 || rule.wMonth > 12) return false;
  SYSTEMTIME t{};
  if (rule.wYear != 0) {
    if (rule.wYear != year) return false;
    t = rule;
  } else {
    if (rule.wDay < 1 || rule.wDay > 5 || rule.wDayOfWeek > 6) return false;
    SYSTEMTIME first{year, rule.wMonth, 0, 1, 0, 0, 0, 0};
    FILETIME ft{};
    if (!SystemTimeToFileTime(&first, &ft) || !FileTimeToSystemTime(&ft, &first)) return false;
    int day = 1 + (rule.wDayOfWeek - first.wDayOfWeek + 7) % 7 + (rule.wDay - 1) * 7;
    SYSTEMTIME probe{year, rule.wMonth, 0, static_cast<WORD>(day), 0, 0, 0, 0};
    while (day > 28 && !SystemTimeToFileTime(&probe, &ft)) probe.wDay = static_cast<WORD>(day -= 7);
    t = SYSTEMTIME{year, rule.wMonth, 0, static_cast<WORD>(day), rule.wHour, rule.wMinute,
                   rule.wSecond, rule.wMilliseconds};
  }
  local = Ticks(t);
  return local != 0;
}

bool HasDaylight(const TIME_ZONE_INFORMATION& zone) { return zone.DaylightDate.wMonth != 0; }

// Whether daylight time applies at a UTC instant (or at a local time, read as standard time).
bool IsDaylight(const TIME_ZONE_INFORMATION& zone, uint64_t fileTime, bool isLocalTime) {
  if (!HasDaylight(zone) || zone.StandardDate.wMonth == 0) return false;
  int64_t standardOffset = static_cast<int64_t>(zone.Bias + zone.StandardBias) * kTicksPerMinute;
  int64_t daylightOffset = static_cast<int64_t>(zone.Bias + zone.DaylightBias) * kTicksPerMinute;
  auto utc = static_cast<int64_t>(fileTime) + (isLocalTime ? standardOffset : 0);
  WORD year = YearOf(static_cast<uint64_t>(utc - standardOffset));
  uint64_t startLocal = 0, endLocal = 0;
  if (!Transition(zone.DaylightDate, year, startLocal) || !Transition(zone.StandardDate, year, endLocal))
    return false;
  int64_t start = static_cast<int64_t>(startLocal) + standardOffset;
  int64_t end = static_cast<int64_t>(endLocal) + daylightOffset;
  // South of the equator daylight time spans the turn of the year.
  return start < end ? (utc >= start && utc < end) : (utc >= start || utc < end);
}

LONG RegistryBias(ULONGLONG fileTime, bool isLocalTime) {
  TIME_ZONE_INFORMATION zone{};
  if (!ReadStoredZone(zone)) return FixedLocalTimeBias();
  return zone.Bias + (IsDaylight(zone, fileTime, isLocalTime) ? zone.DaylightBias : zone.StandardBias);
}

const bool g_installed = (SetTimeZoneBiasProvider(&RegistryBias), true);

}  // namespace
}  // namespace platform

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION information) {
  if (!information) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  (void)platform::g_installed;
  TIME_ZONE_INFORMATION zone{};
  if (!platform::ReadStoredZone(zone)) zone.Bias = platform::FixedLocalTimeBias();
  *information = zone;
  if (!platform::HasDaylight(zone)) return TIME_ZONE_ID_UNKNOWN;
  return platform::IsDaylight(zone, platform::CurrentFileTime(), false) ? TIME_ZONE_ID_DAYLIGHT
                                                                        : TIME_ZONE_ID_STANDARD;
}

BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* information) {
  if (!information) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!platform::BiasesUsable(*information)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BYTE record[platform::kTimeZoneRecordSize];
  platform::Serialise(*information, record);
  HKEY key = nullptr;
  LONG error = RegCreateKeyEx(HKEY_LOCAL_MACHINE, platform::kTimeKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr);
  if (error == ERROR_SUCCESS) {
    error = RegSetValueEx(key, platform::kTimeZoneValue, 0, REG_BINARY, record, sizeof record);
    RegCloseKey(key);
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(error));
    return FALSE;
  }
  return TRUE;
}
