// Where the remote-control settings are kept, for the manager and the documents that start it:
// "ENABLE" starts the listener, "KEYBOARD" switches its keyboard mode, "SERVICE_MODE" lets TCP
// clients use the manager's hardware and program commands, "LISTEN_ADDRESS" and "PORT" say where
// it listens. All off (or their defaults) when missing.
#pragma once

#include "Platform/Registry/Registry.h"

inline constexpr char16_t kRemoteControlKey[] = u"SOFTWARE\\KestrixNDT\\Tessivor\\REMOTE_CONTROL";

namespace remoteconsole {

// "SERVICE_MODE" of the remote-control key (a DWORD, 0 unless set).
inline bool IsServiceModeOn() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  const bool read = RegQueryValueEx(key, u"SERVICE_MODE", nullptr, &type, reinterpret_cast<LPBYTE>(&value),
                                    &size) == ERROR_SUCCESS &&
                    type == REG_DWORD;
  RegCloseKey(key);
  return read && value != 0;
}

}  // namespace remoteconsole
