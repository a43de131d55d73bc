#include "Platform/Mfc/StringTable.h"

#include <algorithm>
#include <string>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/ModuleResources.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/ModuleState.h"

namespace platform {
namespace {

const StringTableEntry* FindEntry(const StringTableEntry* entries, size_t count, UINT id) {
  for (size_t i = 0; i < count; ++i)
    if (entries[i].id == id && entries[i].text) return &entries[i];
  return nullptr;
}

// Text of string `id` of `module`'s table, copied out, or (with `pointer`) the text itself.
bool Find(HINSTANCE module, UINT id, std::u16string* text, LPCWSTR* pointer) {
  const StringTableEntry* entry = FindModuleResource<StringTableEntry>(
      module, ResourceKind::Strings, [id, text](const StringTableEntry* entries, size_t count) {
        const StringTableEntry* found = FindEntry(entries, count, id);
        if (found && text) *text = found->text;  // copied while the table is held
        return found;
      });
  if (!entry) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  if (pointer) *pointer = entry->text;
  return true;
}

bool LoadText(HINSTANCE module, UINT id, std::u16string& text) { return Find(module, id, &text, nullptr); }

HINSTANCE CurrentModule() { return AfxGetResourceHandle(); }

// The framework owns the string resources of every binary that links it.
[[maybe_unused]] const bool g_hooked = [] {
  SetStringResourceLoader(&LoadText);
  SetResourceModuleProvider(&CurrentModule);
  return true;
}();

}  // namespace

ModuleStringTable::ModuleStringTable(const StringTableEntry* entries, size_t count) {
  AddModuleResources(this, ResourceKind::Strings, entries, count);
}

ModuleStringTable::~ModuleStringTable() { RemoveModuleResources(this); }

}  // namespace platform

int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax) {
  if (!buffer || bufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (bufferMax == 0) {
    LPCWSTR text = nullptr;
    if (!platform::Find(instance, id, nullptr, &text)) return 0;
    *reinterpret_cast<LPCWSTR*>(buffer) = text;
    return static_cast<int>(std::char_traits<char16_t>::length(text));
  }
  std::u16string text;
  if (!platform::Find(instance, id, &text, nullptr)) {
    buffer[0] = 0;
    return 0;
  }
  size_t n = std::min(text.size(), static_cast<size_t>(bufferMax - 1));
  text.copy(buffer, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}
