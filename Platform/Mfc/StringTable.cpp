#include "Platform/Mfc/StringTable.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/ModuleState.h"

namespace platform {
namespace {

struct Table {
  const ModuleStringTable* owner;
  const StringTableEntry* entries;
  size_t count;
};

struct Tables {
  std::mutex lock;
  std::vector<Table> tables;
};

Tables& AllTables() {
  static auto* tables = new Tables;  // binaries take their tables back during exit, in any order
  return *tables;
}

const StringTableEntry* FindEntry(const Table& table, UINT id) {
  for (size_t i = 0; i < table.count; ++i)
    if (table.entries[i].id == id && table.entries[i].text) return &table.entries[i];
  return nullptr;
}

// Text of string `id` of `module`'s table, copied out, or (with `pointer`) the text itself.
// The tables that hold the id are taken under the lock and their modules asked for outside it
// (the module table's lock is taken by a loading module that registers its table); the answer
// is read under the lock again, from a table still registered.
bool Find(HINSTANCE module, UINT id, std::u16string* text, LPCWSTR* pointer) {
  if (!module) module = ProgramModule();
  Tables& all = AllTables();
  std::vector<const ModuleStringTable*> candidates;
  std::vector<const StringTableEntry*> entries;
  {
    std::lock_guard<std::mutex> hold(all.lock);
    for (const Table& table : all.tables) {
      if (FindEntry(table, id)) {
        candidates.push_back(table.owner);
        entries.push_back(table.entries);
      }
    }
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (ModuleFromAddress(entries[i]) != module) continue;
    std::lock_guard<std::mutex> hold(all.lock);
    for (const Table& table : all.tables) {
      if (table.owner != candidates[i] || table.entries != entries[i]) continue;
      const StringTableEntry* entry = FindEntry(table, id);
      if (!entry) break;
      if (text) *text = entry->text;
      if (pointer) *pointer = entry->text;
      return true;
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return false;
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
  Tables& all = AllTables();
  std::lock_guard<std::mutex> hold(all.lock);
  all.tables.push_back(Table{this, entries, entries ? count : 0});
}

ModuleStringTable::~ModuleStringTable() {
  Tables& all = AllTables();
  std::lock_guard<std::mutex> hold(all.lock);
  std::erase_if(all.tables, [this](const Table& table) { return table.owner == this; });
}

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
