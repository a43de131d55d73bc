// Whatever the registry holds as the current zone's record (HKLM\Time "TimeZoneInformation") and
// as the zones' "TZI" records, names and display texts, the local time, the list of zones and
// the choice of one of them work within their records.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Foundation/Basekit/CTimeZone.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Win32.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The input in pieces, each one length byte then its bytes (shorter at the end of the input).
class Pieces {
 public:
  Pieces(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_at < m_size; }
  std::vector<BYTE> Next() {
    if (m_at >= m_size) return {};
    size_t length = m_data[m_at++];
    if (length > m_size - m_at) length = m_size - m_at;
    std::vector<BYTE> piece(m_data + m_at, m_data + m_at + length);
    m_at += length;
    return piece;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

std::u16string Text(const std::vector<BYTE>& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

void Set(const char16_t* path, const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueEx(key, name, 0, type, bytes.empty() ? nullptr : bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

bool Terminated(const WCHAR (&name)[32]) {
  for (WCHAR c : name)
    if (c == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  RegDeleteKey(HKEY_LOCAL_MACHINE, u"Time");
  RegDeleteKey(HKEY_LOCAL_MACHINE, u"Time Zones");

  // The current zone's record with a length of up to 255 bytes, then up to four zones: name,
  // display text and "TZI" record.
  Pieces pieces(data, size);
  Set(u"Time", u"TimeZoneInformation", REG_BINARY, pieces.Next());
  for (int zone = 0; zone < 4 && pieces.More(); ++zone) {
    std::u16string name = Text(pieces.Next());
    std::u16string path = u"Time Zones\\" + (name.empty() ? std::u16string(u"Zone") : name);
    std::vector<BYTE> display = pieces.Next();
    Set(path.c_str(), u"Display", REG_SZ, display);
    Set(path.c_str(), u"TZI", REG_BINARY, pieces.Next());
  }

  TIME_ZONE_INFORMATION current{};
  DWORD kind = GetTimeZoneInformation(&current);
  Check(kind == TIME_ZONE_ID_UNKNOWN || kind == TIME_ZONE_ID_STANDARD || kind == TIME_ZONE_ID_DAYLIGHT);
  Check(Terminated(current.StandardName) && Terminated(current.DaylightName));
  SYSTEMTIME local{};
  GetLocalTime(&local);
  Check(local.wMonth >= 1 && local.wMonth <= 12 && local.wDay >= 1 && local.wDay <= 31 && local.wHour < 24);

  CTimeZone zones;
  CStringArray list;
  const bool listed = zones.GetTimeZoneList(&list);
  DWORD index = 0;
  if (zones.GetTimeZoneIndex(&index)) {
    Check(listed && index < static_cast<DWORD>(list.GetSize()));
  }
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    if (zones.SetTimeZoneIndex(static_cast<DWORD>(i))) {
      DWORD chosen = 0;
      Check(zones.GetTimeZoneIndex(&chosen));  // a zone just chosen is found again
      GetLocalTime(&local);
    }
  }
  zones.IsAjustedForDaylightSaving();
  platform::SetLocalTimeBias(0);
  return 0;
}
