// The registry key by which the device manager loads a stream driver: its module, its prefix
// and, when given, its index.
#pragma once

#include <string>

#include "Platform/Win32.h"

namespace bench_hosted {

inline void WriteDriverKey(const char16_t* path, const std::u16string& dll, const std::u16string& prefix,
                           const DWORD* index) {
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  auto text = [&](const char16_t* name, const std::u16string& value) {
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  static_cast<DWORD>((value.size() + 1) * 2));
  };
  text(u"Dll", dll);
  text(u"Prefix", prefix);
  if (index) RegSetValueEx(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(index), sizeof *index);
  RegCloseKey(key);
}

}  // namespace bench_hosted
