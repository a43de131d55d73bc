// The setup targets' input, as the file of the root that they open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Win32.h"

namespace setup_fuzz {

inline constexpr char16_t kInputFile[] = u"\\Temp\\Fuzz.hxt";

inline void WriteInputFile(const uint8_t* data, size_t size) {
  HANDLE h = CreateFile(kInputFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) __builtin_trap();
  DWORD written = 0;
  if (size) WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);
}

}  // namespace setup_fuzz
