// Dialog templates and images owned by each binary, kept and found as every resource table of
// a module is.
#include "Platform/Controls/ResourceTables.h"

#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/ModuleResources.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Window/WindowManager.h"

namespace platform {
namespace {

// Runs the lookups of dialog templates, images and accelerator tables through one search, which
// resolves the module, takes the first entry that matches and sets the last error when there is
// none. Each table object registers its array under its own address when built and takes it out
// when destroyed, so a lookup succeeds only between the two. LoadAccelerators hands the found
// entry out as the handle that TranslateAccelerator later reads.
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

// Removal goes by the object's address, the key the constructor registered, which is why these
// tables cannot be copied.
ModuleDialogTable::~ModuleDialogTable() { RemoveModuleResources(this); }

ModuleImageTable::ModuleImageTable(const ImageEntry* entries, size_t count) {
  AddModuleResources(this, ResourceKind::Images, entries, count);
}

ModuleImageTable::~ModuleImageTable() { RemoveModuleResources(this); }

const DialogTemplate* FindDialogTemplate(HINSTANCE instance, UINT id) {
  return Find<DialogTemplate>(instance, ResourceKind::Dialogs, [id](const DialogTemplate& t) { return t.id == id; });
}

ModuleAcceleratorTable::ModuleAcceleratorTable(const AcceleratorTemplate* tables, size_t count) {
  AddModuleResources(this, ResourceKind::Accelerators, tables, count);
}

ModuleAcceleratorTable::~ModuleAcceleratorTable() { RemoveModuleResources(this); }

const ImageEntry* FindImageEntry(HINSTANCE instance, UINT id, ImageKind kind) {
  // The kind is compared too, so a bitmap and an icon may share an id. An entry with null data
  // counts as not found.
  return Find<ImageEntry>(instance, ResourceKind::Images,
                          [id, kind](const ImageEntry& e) { return e.id == id && e.kind == kind && e.data; });
}

}  // namespace platform

HACCEL LoadAccelerators(HINSTANCE instance, LPCWSTR name) {
  const UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  if (id > 0xFFFF) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);  // tables are found by number alone
    return nullptr;
  }
  const platform::AcceleratorTemplate* table = platform::Find<platform::AcceleratorTemplate>(
      instance, platform::ResourceKind::Accelerators, [id](const platform::AcceleratorTemplate& t) { return t.id == id; });
  // The handle is the address of the module's own entry, so it holds only while that table exists.
  // The const is cast away for the type alone; TranslateAccelerator puts it back.
  return reinterpret_cast<HACCEL>(const_cast<platform::AcceleratorTemplate*>(table));
}

int TranslateAccelerator(HWND hwnd, HACCEL handle, MSG* msg) {
  const auto* table = reinterpret_cast<const platform::AcceleratorTemplate*>(handle);
  if (!table || !msg || !hwnd) return 0;
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  // Built from the same bits as fVirt, so the two compare directly: Ctrl+Shift gives 0x08 | 0x04 =
  // 0x0C, which does not match an entry asking for FCONTROL alone.
  const BYTE modifiers = static_cast<BYTE>((held(VK_SHIFT) ? FSHIFT : 0) | (held(VK_CONTROL) ? FCONTROL : 0) |
                                           (held(VK_MENU) ? FALT : 0));
  for (size_t i = 0; i < table->count; ++i) {
    const ACCEL& entry = table->entries[i];
    const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
    // A key-down is tried only against FVIRTKEY entries and a character only against the others.
    if (virtualKey != keyDown || entry.key != msg->wParam) continue;
    // A character carries its shift already; only a virtual key asks for its modifiers.
    if (virtualKey && (entry.fVirt & (FSHIFT | FCONTROL | FALT)) != modifiers) continue;
    // Sent, not posted: the command has been handled by the time 1 is returned. The first matching
    // entry wins.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}
