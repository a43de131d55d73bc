// Message tables: each module's texts keyed by HRESULT (or message number), formatted with the
// platform's message inserts (%1, %2!08x!, ...). The null module is the system: its table holds
// the texts of the platform's own codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Platform/Kernel/WinError.h"

namespace platform {

struct MessageTableEntry {
  DWORD id;
  LPCWSTR text;
};

// Registers a module's table, replacing one the module had. The entries belong to the module
// and must stay valid until the table is unregistered.
void RegisterMessageTable(HMODULE module, const MessageTableEntry* entries, size_t count);
void UnregisterMessageTable(HMODULE module);

// Registers a module's table for the lifetime of the object.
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

// The text of message `id` of the module's table with its inserts filled from `arguments` (an
// argument array, as FORMAT_MESSAGE_ARGUMENT_ARRAY passes it). ERROR_SUCCESS, or
// ERROR_MR_MID_NOT_FOUND when the table has no such message, or ERROR_INVALID_PARAMETER when
// the text names an argument that was not given or is malformed. For the system table, an
// HRESULT of FACILITY_WIN32 also finds the text of its Win32 code.
DWORD FormatMessageFromTable(HMODULE module, DWORD id, const DWORD_PTR* arguments, size_t argumentCount,
                             std::u16string& text);

// The insert engine behind every message text: %1..%99 with an optional !printf format!
// (default !s!, a UTF-16 string), %0 (ends the text), %n (line break), %%, %. and %!. Same
// result codes as above.
DWORD FormatMessageInserts(std::u16string_view format, const DWORD_PTR* arguments, size_t argumentCount,
                           std::u16string& text);

}  // namespace platform
