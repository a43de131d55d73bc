// The resource tables that each binary owns: message tables, string tables, dialog templates and
// images. They are C++ tables compiled into the binary, registered by it while it is loaded and
// found through a module handle; every kind is kept and found by the same rule here.
#pragma once

#include <cstddef>
#include <functional>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

enum class ResourceKind { Messages, Strings, Dialogs, Images, Accelerators };

// Registers, under `owner`, a table of `kind` that belongs to the binary whose image holds
// `entries`. Safe from a static constructor of a binary being loaded.
void AddModuleResources(const void* owner, ResourceKind kind, const void* entries, size_t count);
// Takes back every table registered under `owner`.
void RemoveModuleResources(const void* owner);

// Gives a module handle a table of `kind` of its own, which stands for the tables of its binary
// (replacing one it had), for a binary that knows its handle. The entries must stay valid until
// the table is cleared.
void SetHandleResources(HMODULE module, ResourceKind kind, const void* entries, size_t count);
void ClearHandleResources(HMODULE module, ResourceKind kind);

// Calls `use(entries, count)` with the registry locked for the tables of `kind` of `module` (null:
// the program) until it answers true: the handle's own table alone when it has one, else its
// binary's tables in the order they came. The entries are constant data of the module, valid
// while it stays loaded; `use` copies what must outlive that. True when `use` answered true.
bool UseModuleResources(HMODULE module, ResourceKind kind,
                        const std::function<bool(const void* entries, size_t count)>& use);

// The same for a table of `Entry` records: `find(entries, count)` gives the entry or null.
template <typename Entry, typename Find>
const Entry* FindModuleResource(HMODULE module, ResourceKind kind, Find find) {
  const Entry* found = nullptr;
  UseModuleResources(module, kind, [&](const void* entries, size_t count) {
    found = find(static_cast<const Entry*>(entries), count);
    return found != nullptr;
  });
  return found;
}

}  // namespace platform
