// A module of the test image with a string table of its own. Built twice, as TestStringsA.dll and
// TestStringsB.dll, whose tables hold different texts under the same ids.
#include <algorithm>

#include "Platform/Mfc.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const platform::StringTableEntry kStrings[] = {
#if STRINGS_MODULE_A
    {100, u"Gain of module A"},
    {200, u"Only in module A"},
#else
    {100, u"Gain of module B"},
#endif
};
const platform::ModuleStringTable g_strings(kStrings);

int CopyOut(const CString& text, LPWSTR buffer, int size) {
  int n = std::min(text.GetLength(), size - 1);
  std::copy_n(text.GetString(), n, buffer);
  buffer[n] = 0;
  return n;
}

}  // namespace

EXPORT HINSTANCE StringsInstance() { return AfxGetStaticModuleState()->m_hCurrentInstanceHandle; }

// String `id` of the module's own table: the module switches to its own state first.
EXPORT int LoadOwnString(UINT id, LPWSTR buffer, int size) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  return text.LoadString(id) ? CopyOut(text, buffer, size) : -1;
}

// String `id` of whatever the caller's current resource module is.
EXPORT int LoadCurrentString(UINT id, LPWSTR buffer, int size) {
  CString text;
  return text.LoadString(id) ? CopyOut(text, buffer, size) : -1;
}
