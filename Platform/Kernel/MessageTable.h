// Message tables: the texts of a module keyed by message number (an HRESULT or an error code),
// which FormatMessage finds with FORMAT_MESSAGE_FROM_HMODULE, and the system's own table behind
// FORMAT_MESSAGE_FROM_SYSTEM. A text is a pattern with the inserts of FormatMessage.h.
#pragma once

#include <cstddef>
#include <string>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct MessageTableEntry {
  DWORD id;
  LPCWSTR text;
};

// The table of the binary the object is defined in (a module or the program), found through
// that binary's module handle while it is loaded. One per binary, at namespace scope:
//   const platform::ModuleMessageTable s_messages(kMessages);
// The entries live in the binary's image, so they stay valid as long as the table is found.
class ModuleMessageTable {
 public:
  ModuleMessageTable(const MessageTableEntry* entries, size_t count);
  template <size_t N>
  explicit ModuleMessageTable(const MessageTableEntry (&entries)[N]) : ModuleMessageTable(entries, N) {}
  ~ModuleMessageTable();
  ModuleMessageTable(const ModuleMessageTable&) = delete;
  ModuleMessageTable& operator=(const ModuleMessageTable&) = delete;
};

// Gives a module handle a table, replacing one it had, for a binary that knows its handle (a
// program's WinMain). The entries must stay valid until the table is unregistered.
void RegisterMessageTable(HMODULE module, const MessageTableEntry* entries, size_t count);
void UnregisterMessageTable(HMODULE module);

// Registers a table for a module handle for the lifetime of the object.
class MessageTableRegistration {
 public:
  MessageTableRegistration(HMODULE module, const MessageTableEntry* entries, size_t count)
      : m_module(module) {
    RegisterMessageTable(module, entries, count);
  }
  ~MessageTableRegistration() { UnregisterMessageTable(m_module); }
  MessageTableRegistration(const MessageTableRegistration&) = delete;
  MessageTableRegistration& operator=(const MessageTableRegistration&) = delete;

 private:
  HMODULE m_module;
};

// The pattern of a message, as FormatMessage looks for it: with FORMAT_MESSAGE_FROM_HMODULE in
// the module's table (a null module is the program), with FORMAT_MESSAGE_FROM_SYSTEM in the
// system's table, where an HRESULT of FACILITY_WIN32 also finds the text of its Win32 code;
// with both, the module's table first. The system's texts end with "\r\n". ERROR_SUCCESS,
// ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no table at all (the system's table is then
// not searched), or ERROR_MR_MID_NOT_FOUND.
DWORD FindMessage(DWORD flags, LPCVOID module, DWORD messageId, std::u16string& pattern);

}  // namespace platform
