// Dialog templates and images owned by each binary. A table belongs to the module whose data
// holds it, found through the module handle of its address, exactly as string tables are.
#include "Platform/Controls/ResourceTables.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

struct Table {
  const void* owner;
  const DialogTemplate* dialogs;  // one of the two
  const ImageEntry* images;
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

void Add(const Table& table) {
  Tables& all = AllTables();
  std::lock_guard hold(all.lock);
  all.tables.push_back(table);
}

void Remove(const void* owner) {
  Tables& all = AllTables();
  std::lock_guard hold(all.lock);
  std::erase_if(all.tables, [owner](const Table& table) { return table.owner == owner; });
}

template <typename Entry, typename Match>
const Entry* FindIn(const Entry* entries, size_t count, Match match) {
  for (size_t i = 0; i < count; ++i)
    if (match(entries[i])) return &entries[i];
  return nullptr;
}

// The entry of `module` that matches. The tables that hold one are taken under the lock and their
// modules asked for outside it (a loading module takes the module table's lock while it registers
// its tables); the entry is looked up again under the lock, from a table still registered. The
// entries are constant data of the module, valid while it stays loaded.
template <typename Entry, typename Match>
const Entry* Find(HINSTANCE module, const Entry* Table::*field, Match match) {
  module = ResolveInstance(module);
  Tables& all = AllTables();
  std::vector<Table> candidates;
  {
    std::lock_guard hold(all.lock);
    for (const Table& table : all.tables)
      if (table.*field && FindIn(table.*field, table.count, match)) candidates.push_back(table);
  }
  for (const Table& candidate : candidates) {
    if (ModuleFromAddress(candidate.*field) != module) continue;
    std::lock_guard hold(all.lock);
    for (const Table& table : all.tables) {
      if (table.owner == candidate.owner && table.*field == candidate.*field)
        return FindIn(table.*field, table.count, match);
    }
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

}  // namespace

HINSTANCE ResolveInstance(HINSTANCE instance) { return instance ? instance : ProgramModule(); }

ModuleDialogTable::ModuleDialogTable(const DialogTemplate* templates, size_t count) {
  Add(Table{this, templates, nullptr, templates ? count : 0});
}

ModuleDialogTable::~ModuleDialogTable() { Remove(this); }

ModuleImageTable::ModuleImageTable(const ImageEntry* entries, size_t count) {
  Add(Table{this, nullptr, entries, entries ? count : 0});
}

ModuleImageTable::~ModuleImageTable() { Remove(this); }

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, UINT id) {
  return Find(instance, &Table::dialogs, [id](const DialogTemplate& t) { return t.id == id; });
}

const ImageEntry* FindImageEntry(HINSTANCE instance, UINT id, ImageKind kind) {
  return Find(instance, &Table::images,
              [id, kind](const ImageEntry& e) { return e.id == id && e.kind == kind && e.data; });
}

}  // namespace platform
