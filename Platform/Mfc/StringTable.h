// String tables: each binary (program, library or module) owns its texts, declared as a C++
// table compiled into it and found through that binary's module handle while it is loaded:
//
//   const platform::StringTableEntry kStrings[] = {{IDS_GAIN, u"Gain"}, ...};
//   const platform::ModuleStringTable g_strings(kStrings);
//
// One table per binary, at namespace scope. CString::LoadString and LoadString look in the
// current resource module (see ModuleState.h); a null module is the program.
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct StringTableEntry {
  UINT id;
  LPCWSTR text;
};

class ModuleStringTable {
 public:
  ModuleStringTable(const StringTableEntry* entries, size_t count);
  template <size_t N>
  explicit ModuleStringTable(const StringTableEntry (&entries)[N]) : ModuleStringTable(entries, N) {}
  ~ModuleStringTable();
  ModuleStringTable(const ModuleStringTable&) = delete;
  ModuleStringTable& operator=(const ModuleStringTable&) = delete;
};

}  // namespace platform

// Copies string `id` of `instance`'s table into `buffer` (cut to bufferMax - 1 characters,
// terminated) and returns its length; 0 with ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
// With bufferMax 0, *(LPCWSTR*)buffer receives the text itself, which stays valid while the
// module is loaded.
int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
#define LoadStringW LoadString
