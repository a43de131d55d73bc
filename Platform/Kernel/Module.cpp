#include "Platform/Kernel/Module.h"

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/ModuleInternal.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

// Module handles are keys into this table (index + 1, shifted clear of small values), not the
// host loader's pointers.
struct Module {
  void* library = nullptr;  // dlopen handle; the program's own for slot 0
  std::string host;
  std::u16string platform;
  int references = 0;
  // The names LoadLibrary was given for this module in the root of that generation: asked for
  // by one of them again while its file is there, the loaded module answers without a search.
  std::vector<std::u16string> names;
  uint64_t namesRoot = 0;
  bool linked = false;  // a library the program was linked with, not one LoadLibrary loaded
};

void RememberName(Module& module, LPCWSTR name, uint64_t root) {
  if (module.namesRoot != root) {
    module.names.clear();
    module.namesRoot = root;
  }
  for (const std::u16string& known : module.names)
    if (_wcsicmp(known.c_str(), name) == 0) return;
  module.names.emplace_back(name);
}

struct ModuleTable {
  std::mutex lock;
  std::vector<Module> modules;
};

constexpr uintptr_t kKeyShift = 16;

ModuleTable& Table() {
  static auto* table = new ModuleTable;  // modules stay loaded until exit
  return *table;
}

HMODULE KeyOf(size_t index) { return reinterpret_cast<HMODULE>((index + 1) << kKeyShift); }

Module* Find(ModuleTable& table, HMODULE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || (value & ((uintptr_t{1} << kKeyShift) - 1)) != 0) return nullptr;
  size_t index = (value >> kKeyShift) - 1;
  if (index >= table.modules.size() || table.modules[index].references <= 0) return nullptr;
  return &table.modules[index];
}

std::string SelfHostPath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::u16string PlatformPathOf(const std::string& host) {
  std::u16string path = ToPlatformPath(host);
  if (!path.empty()) return path;
  size_t slash = host.rfind('/');
  return u"\\" + FromUtf8(slash == std::string::npos ? host : host.substr(slash + 1));
}

// Slot 0 is the program itself, made on first use.
void EnsureProgram(ModuleTable& table) {
  if (!table.modules.empty()) return;
  Module self;
  self.library = ::dlopen(nullptr, RTLD_NOW);
  self.host = SelfHostPath();
  self.platform = PlatformPathOf(self.host);
  self.references = 1;
  table.modules.push_back(std::move(self));
}

const void* ImageOf(const Module& module) {
  void* map = nullptr;
  if (!module.library || ::dlinfo(module.library, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

std::u16string FileNameOf(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// The name a shared object gives itself (DT_SONAME); empty when the file is no 64-bit ELF
// object or names none.
std::string SharedObjectName(const std::string& host) {
  std::ifstream file(host, std::ios::binary);
  Elf64_Ehdr header{};
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > 64)
    return {};
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  file.seekg(static_cast<std::streamoff>(header.e_phoff));
  if (!file.read(reinterpret_cast<char*>(segments.data()), static_cast<std::streamsize>(segments.size() * sizeof(Elf64_Phdr))))
    return {};
  // Addresses of the dynamic section are the loaded image's; the load segments give their place
  // in the file.
  auto offsetOf = [&](uint64_t address, uint64_t& offset) {
    for (const Elf64_Phdr& s : segments) {
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz) {
        offset = s.p_offset + (address - s.p_vaddr);
        return true;
      }
    }
    return false;
  };
  for (const Elf64_Phdr& segment : segments) {
    if (segment.p_type != PT_DYNAMIC || segment.p_filesz > (1u << 20)) continue;
    std::vector<Elf64_Dyn> entries(segment.p_filesz / sizeof(Elf64_Dyn));
    file.seekg(static_cast<std::streamoff>(segment.p_offset));
    if (!file.read(reinterpret_cast<char*>(entries.data()), static_cast<std::streamsize>(entries.size() * sizeof(Elf64_Dyn))))
      return {};
    uint64_t strings = 0, name = 0;
    bool named = false;
    for (const Elf64_Dyn& entry : entries) {
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_STRTAB) strings = entry.d_un.d_ptr;
      if (entry.d_tag == DT_SONAME) {
        name = entry.d_un.d_val;
        named = true;
      }
    }
    uint64_t at = 0;
    if (!named || !offsetOf(strings, at)) return {};
    file.seekg(static_cast<std::streamoff>(at + name));
    std::string text;
    if (!std::getline(file, text, '\0') || text.size() > 255) return {};
    return text;
  }
  return {};
}

// A bare name is looked for beside the program, then in \Windows; ".dll" is added to a name
// without extension, as the board's loader does.
std::vector<std::u16string> Candidates(std::u16string name, const std::u16string& programPath) {
  if (FileNameOf(name).find(u'.') == std::u16string::npos) name += u".dll";
  if (name.find_first_of(u"\\/") != std::u16string::npos) return {name};
  std::vector<std::u16string> out;
  size_t cut = programPath.rfind(u'\\');
  if (cut != std::u16string::npos && cut > 0) out.push_back(programPath.substr(0, cut + 1) + name);
  out.push_back(u"\\Windows\\" + name);
  return out;
}

// The host file of the first candidate of `name` that exists, resolved through links; false
// with ERROR_MOD_NOT_FOUND, or the path's own refusal, when none does.
bool FindModuleFile(const std::u16string& name, const std::u16string& programPath, std::string& host,
                    DWORD& error) {
  error = ERROR_MOD_NOT_FOUND;
  for (const std::u16string& candidate : Candidates(name, programPath)) {
    DWORD result = ResolvePath(candidate.c_str(), host);
    if (result != ERROR_SUCCESS) {
      if (result == ERROR_ACCESS_DENIED || result == ERROR_INVALID_NAME) error = result;
      continue;
    }
    if (::access(host.c_str(), F_OK) != 0) continue;
    char real[PATH_MAX];
    if (::realpath(host.c_str(), real)) host = real;
    return true;
  }
  return false;
}

}  // namespace

bool ModuleFile(LPCWSTR name, std::string& hostPath) {
  if (!name || !*name) return false;
  std::u16string program = ProgramPath();
  DWORD error = 0;
  return FindModuleFile(name, program, hostPath, error);
}

HMODULE ProgramModule() {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  EnsureProgram(table);
  return KeyOf(0);
}

std::u16string ProgramPath() {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  EnsureProgram(table);
  return table.modules[0].platform;
}

FARPROC ProcedureAt(void* symbol) {
  FARPROC procedure;
  static_assert(sizeof procedure == sizeof symbol);
  std::memcpy(&procedure, &symbol, sizeof procedure);
  return procedure;
}

// The loader's own record of a binary identifies it: a file loaded again from another root (a
// link to the same file) is the image the loader already has, under its first path.
const void* LoadedImageOf(const void* address) {
  Dl_info info;
  void* map = nullptr;
  if (!::dladdr1(address, &info, &map, RTLD_DL_LINKMAP)) return nullptr;
  return map;
}

const void* LoadedImageOfModule(HMODULE handle) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  EnsureProgram(table);
  Module* module = handle ? Find(table, handle) : &table.modules[0];
  return module ? ImageOf(*module) : nullptr;
}

HMODULE ModuleFromAddress(const void* address) {
  Dl_info info;
  void* image = nullptr;
  if (!::dladdr1(address, &info, &image, RTLD_DL_LINKMAP) || !image || !info.dli_fname) return nullptr;
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  EnsureProgram(table);
  for (size_t i = 0; i < table.modules.size(); ++i) {
    if (table.modules[i].references > 0 && ImageOf(table.modules[i]) == image) return KeyOf(i);
  }
  // A library the program was linked with (or that a loaded module brought along) is in no slot
  // until someone asks for it. Its slot holds a reference of its own, so that the handle stays
  // valid as long as the process, as a library linked by name did on the board.
  void* library = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return nullptr;
  Module module{library, info.dli_fname, {}, 1};
  module.linked = true;
  if (ImageOf(module) != image) {
    ::dlclose(library);
    return nullptr;
  }
  char real[PATH_MAX];
  if (::realpath(module.host.c_str(), real)) module.host = real;
  module.platform = PlatformPathOf(module.host);
  for (size_t i = 1; i < table.modules.size(); ++i) {
    if (table.modules[i].references <= 0) {
      table.modules[i] = std::move(module);
      return KeyOf(i);
    }
  }
  table.modules.push_back(std::move(module));
  return KeyOf(table.modules.size() - 1);
}

}  // namespace platform

using namespace platform;

HMODULE LoadLibrary(LPCWSTR fileName) { return LoadLibraryEx(fileName, nullptr, 0); }

HMODULE LoadLibraryEx(LPCWSTR fileName, HANDLE reserved, DWORD flags) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  EnsureProgram(table);

  const uint64_t root = SystemRootGeneration();
  for (size_t i = 1; i < table.modules.size(); ++i) {
    Module& loaded = table.modules[i];
    if (loaded.references <= 0 || loaded.namesRoot != root) continue;
    for (const std::u16string& known : loaded.names) {
      // One look at the file it was loaded from, not a search: a file that went is searched for.
      if (_wcsicmp(known.c_str(), fileName) == 0 && ::access(loaded.host.c_str(), F_OK) == 0) {
        ++loaded.references;
        return KeyOf(i);
      }
    }
  }

  DWORD error = ERROR_MOD_NOT_FOUND;
  std::string host;
  if (FindModuleFile(fileName, table.modules[0].platform, host, error)) {
    for (size_t i = 0; i < table.modules.size(); ++i) {
      if (table.modules[i].references > 0 && table.modules[i].host == host) {
        ++table.modules[i].references;
        if (i > 0) RememberName(table.modules[i], fileName, root);
        return KeyOf(i);
      }
    }
    // The staged copy of a library the program was linked with is that library, as the board's
    // loader answers a module it has by its name: a second instance would double its globals.
    const std::string soname = SharedObjectName(host);
    void* library = soname.empty() ? nullptr : ::dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library) {
      Module probe{library, {}, {}, 0};
      for (size_t i = 1; i < table.modules.size() && library; ++i) {
        if (table.modules[i].references <= 0 || ImageOf(table.modules[i]) != ImageOf(probe)) continue;
        ::dlclose(library);
        library = nullptr;
        // A copy that LoadLibrary loaded from another file keeps its own instance, as before.
        if (!table.modules[i].linked) break;
        ++table.modules[i].references;
        RememberName(table.modules[i], fileName, root);
        return KeyOf(i);
      }
    }
    const bool linked = library != nullptr;
    if (!library) library = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      SetLastError(ERROR_BAD_EXE_FORMAT);
      return nullptr;
    }
    // A linked library's slot holds a reference of its own, as ModuleFromAddress gives it.
    Module module{library, host, PlatformPathOf(host), linked ? 2 : 1};
    module.linked = linked;
    RememberName(module, fileName, root);
    for (size_t i = 1; i < table.modules.size(); ++i) {
      if (table.modules[i].references <= 0) {
        table.modules[i] = std::move(module);
        return KeyOf(i);
      }
    }
    table.modules.push_back(std::move(module));
    return KeyOf(table.modules.size() - 1);
  }
  SetLastError(error);
  return nullptr;
}

BOOL FreeLibrary(HMODULE handle) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  Module* module = Find(table, handle);
  if (!module) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (module == &table.modules[0]) return TRUE;  // the program stays
  if (--module->references == 0) {
    ::dlclose(module->library);
    *module = Module{};
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName) {
  void* library;
  {
    ModuleTable& table = Table();
    std::lock_guard guard(table.lock);
    EnsureProgram(table);
    Module* module = Find(table, handle);
    if (!module || !procName) {
      SetLastError(module ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
      return nullptr;
    }
    library = module->library;
  }
  // Ordinals (a value below 64K in place of a name) have no meaning for ELF objects.
  if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = ::dlsym(library, procName);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return platform::ProcedureAt(symbol);
}

FARPROC GetProcAddress(HMODULE handle, LPCWSTR procName) {
  if (reinterpret_cast<uintptr_t>(procName) < 0x10000) {
    return GetProcAddress(handle, reinterpret_cast<LPCSTR>(procName));
  }
  return GetProcAddress(handle, ToAnsi(procName).c_str());
}

HMODULE GetModuleHandle(LPCWSTR moduleName) {
  ModuleTable& table = Table();
  std::lock_guard guard(table.lock);
  EnsureProgram(table);
  if (!moduleName) return KeyOf(0);
  std::u16string wanted = FileNameOf(moduleName);
  if (wanted.find(u'.') == std::u16string::npos) wanted += u".dll";
  for (size_t i = 0; i < table.modules.size(); ++i) {
    const Module& m = table.modules[i];
    if (m.references > 0 && _wcsicmp(FileNameOf(m.platform).c_str(), wanted.c_str()) == 0) return KeyOf(i);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileName(HMODULE handle, LPWSTR fileName, DWORD size) {
  std::u16string path;
  {
    ModuleTable& table = Table();
    std::lock_guard guard(table.lock);
    EnsureProgram(table);
    Module* module = handle ? Find(table, handle) : &table.modules[0];
    if (!module) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = module->platform;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    // Truncated and terminated; the caller sees the full buffer used.
    path.copy(fileName, size - 1);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  path.copy(fileName, path.size());
  fileName[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}
