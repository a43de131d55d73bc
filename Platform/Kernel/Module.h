// Modules: the programs and libraries of the system image, loaded by their platform names
// ("Arraycard.dll" is an ELF shared object under that name inside the root).
#pragma once

#include <cstring>
#include <string>

#include "Platform/Kernel/WinTypes.h"

// A generic function pointer: callers cast it to the export's real type.
typedef void (*FARPROC)();

HMODULE LoadLibrary(LPCWSTR fileName);
HMODULE LoadLibraryEx(LPCWSTR fileName, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
// The board's form takes a wide name; the narrow form serves code written for other hosts.
FARPROC GetProcAddress(HMODULE module, LPCWSTR procName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
HMODULE GetModuleHandle(LPCWSTR moduleName);
DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD size);

#define LoadLibraryW LoadLibrary
#define GetModuleHandleW GetModuleHandle
#define GetModuleFileNameW GetModuleFileName

namespace platform {

// The module handle of the running program.
HMODULE ProgramModule();

// The module whose code or data contains an address (for code that asks for its own module):
// the program, a module it loaded, or a library it was linked with (which gets its handle the
// first time it is asked for). Not from a static constructor: it takes the module table's lock.
HMODULE ModuleFromAddress(const void* address);

// A function's code as an address, and a symbol of the loader as the procedure it is. Code and
// data pointers have one size here, but the language leaves casting between them to the
// compiler; these copy the bits instead.
template <class Function>
const void* CodeAddress(Function* function) {
  static_assert(sizeof function == sizeof(const void*));
  const void* address;
  std::memcpy(&address, &function, sizeof address);
  return address;
}
FARPROC ProcedureAt(void* symbol);

// Platform path of the running program: its place in the system root, or "\<file name>" for a
// program that runs from outside any root (a test executable in the build tree).
std::u16string ProgramPath();

// The host file that LoadLibrary would load for `name` in this program (searched as it
// searches, links resolved); false when there is none.
bool ModuleFile(LPCWSTR name, std::string& hostPath);

}  // namespace platform
