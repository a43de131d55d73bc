// Dialog templates and images owned by each binary, kept and found as every resource table of
// a module is.
#include "Platform/Controls/ResourceTables.h"

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/ModuleResources.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

template <typename Entry, typename Match>
const Entry* Find(HINSTANCE module, ResourceKind kind, Match match) {
  const Entry* entry = FindModuleResource<Entry>(ResolveInstance(module), kind, [&](const Entry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (match(entries[i])) return &entries[i];
    return static_cast<const Entry*>(nullptr);
  });
  if (!entry) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return entry;
}

}  // namespace

HINSTANCE ResolveInstance(HINSTANCE instance) { return instance ? instance : ProgramModule(); }

ModuleDialogTable::ModuleDialogTable(const DialogTemplate* templates, size_t count) {
  AddModuleResources(this, ResourceKind::Dialogs, templates, count);
}

ModuleDialogTable::~ModuleDialogTable() { RemoveModuleResources(this); }

ModuleImageTable::ModuleImageTable(const ImageEntry* entries, size_t count) {
  AddModuleResources(this, ResourceKind::Images, entries, count);
}

ModuleImageTable::~ModuleImageTable() { RemoveModuleResources(this); }

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, UINT id) {
  return Find<DialogTemplate>(instance, ResourceKind::Dialogs, [id](const DialogTemplate& t) { return t.id == id; });
}

const ImageEntry* FindImageEntry(HINSTANCE instance, UINT id, ImageKind kind) {
  return Find<ImageEntry>(instance, ResourceKind::Images,
                          [id, kind](const ImageEntry& e) { return e.id == id && e.kind == kind && e.data; });
}

}  // namespace platform
