#include "Platform/Kernel/MessageTable.h"

#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/ModuleResources.h"
#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

// The texts of the codes the platform itself returns, as the system's message table has them.
const MessageTableEntry kSystemMessages[] = {
    {static_cast<DWORD>(E_UNEXPECTED), u"Catastrophic failure"},
    {static_cast<DWORD>(E_NOTIMPL), u"Not implemented"},
    {static_cast<DWORD>(E_NOINTERFACE), u"No such interface supported"},
    {static_cast<DWORD>(E_POINTER), u"Invalid pointer"},
    {static_cast<DWORD>(E_ABORT), u"Operation aborted"},
    {static_cast<DWORD>(E_FAIL), u"Unspecified error"},
    {static_cast<DWORD>(E_PENDING), u"The data necessary to complete this operation is not yet available."},
    {static_cast<DWORD>(CO_E_NOTINITIALIZED), u"CoInitialize has not been called."},
    {static_cast<DWORD>(CO_E_CLASSSTRING), u"Invalid class string"},
    {static_cast<DWORD>(CO_E_DLLNOTFOUND), u"DLL for class not found"},
    {static_cast<DWORD>(CO_E_ERRORINDLL), u"Error in the DLL"},
    {static_cast<DWORD>(REGDB_E_CLASSNOTREG), u"Class not registered"},
    {static_cast<DWORD>(REGDB_E_READREGDB), u"Could not read key from registry"},
    {static_cast<DWORD>(REGDB_E_WRITEREGDB), u"Could not write key to registry"},
    {static_cast<DWORD>(CLASS_E_NOAGGREGATION),
     u"Class does not support aggregation (or class object is remote)"},
    {static_cast<DWORD>(CLASS_E_CLASSNOTAVAILABLE), u"ClassFactory cannot supply requested class"},
    {static_cast<DWORD>(DISP_E_UNKNOWNINTERFACE), u"Unknown interface."},
    {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), u"Member not found."},
    {static_cast<DWORD>(DISP_E_PARAMNOTFOUND), u"Parameter not found."},
    {static_cast<DWORD>(DISP_E_TYPEMISMATCH), u"Type mismatch."},
    {static_cast<DWORD>(DISP_E_UNKNOWNNAME), u"Unknown name."},
    {static_cast<DWORD>(DISP_E_BADVARTYPE), u"Bad variable type."},
    {static_cast<DWORD>(DISP_E_EXCEPTION), u"Exception occurred."},
    {static_cast<DWORD>(DISP_E_OVERFLOW), u"Out of present range."},
    {static_cast<DWORD>(DISP_E_BADINDEX), u"Invalid index."},
    {static_cast<DWORD>(DISP_E_ARRAYISLOCKED), u"Memory is locked."},
    {static_cast<DWORD>(DISP_E_BADPARAMCOUNT), u"Invalid number of parameters."},
    {static_cast<DWORD>(DISP_E_DIVBYZERO), u"Division by zero."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough storage is available to process this command."},
    {ERROR_INVALID_DATA, u"The data is invalid."},
    {ERROR_OUTOFMEMORY, u"Not enough storage is available to complete this operation."},
    {ERROR_NOT_READY, u"The device is not ready."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system."},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_MR_MID_NOT_FOUND,
     u"The system cannot find message text for message number 0x%1 in the message file for %2."},
    {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
};

LPCWSTR Find(const MessageTableEntry* entries, size_t count, DWORD id) {
  for (size_t i = 0; i < count; ++i)
    if (entries[i].id == id && entries[i].text) return entries[i].text;
  return nullptr;
}

LPCWSTR FindSystem(DWORD id) {
  constexpr size_t count = sizeof kSystemMessages / sizeof kSystemMessages[0];
  if (LPCWSTR text = Find(kSystemMessages, count, id)) return text;
  if (HRESULT_FACILITY(id) == FACILITY_WIN32 && (id & 0x80000000u))
    return Find(kSystemMessages, count, HRESULT_CODE(id));
  return nullptr;
}

// ERROR_SUCCESS with the pattern, ERROR_MR_MID_NOT_FOUND when the module's table lacks the id,
// ERROR_RESOURCE_TYPE_NOT_FOUND when the module has no table at all.
DWORD FindInModule(HMODULE module, DWORD id, std::u16string& pattern) {
  bool anyTable = false;
  // Copied while the tables are held: a module takes its table back before its image goes away.
  const bool found = UseModuleResources(module, ResourceKind::Messages, [&](const void* entries, size_t count) {
    anyTable = true;
    LPCWSTR text = Find(static_cast<const MessageTableEntry*>(entries), count, id);
    if (text) pattern = text;
    return text != nullptr;
  });
  if (found) return ERROR_SUCCESS;
  return anyTable ? ERROR_MR_MID_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND;
}

}  // namespace

ModuleMessageTable::ModuleMessageTable(const MessageTableEntry* entries, size_t count) {
  AddModuleResources(this, ResourceKind::Messages, entries, count);
}

ModuleMessageTable::~ModuleMessageTable() { RemoveModuleResources(this); }

void RegisterMessageTable(HMODULE module, const MessageTableEntry* entries, size_t count) {
  if (!module || !entries) return;
  SetHandleResources(module, ResourceKind::Messages, entries, count);
}

void UnregisterMessageTable(HMODULE module) { ClearHandleResources(module, ResourceKind::Messages); }

DWORD FindMessage(DWORD flags, LPCVOID module, DWORD messageId, std::u16string& pattern) {
  if (flags & FORMAT_MESSAGE_FROM_HMODULE) {
    DWORD error = FindInModule(static_cast<HMODULE>(const_cast<void*>(module)), messageId, pattern);
    // A module without any table ends the search there, as on the board: callers retry the
    // system's table alone when they see this code.
    if (error != ERROR_MR_MID_NOT_FOUND) return error;
  }
  if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    if (LPCWSTR text = FindSystem(messageId)) {
      // The board's message compiler closed every system text with a line break.
      pattern = text;
      pattern += u"\r\n";
      return ERROR_SUCCESS;
    }
  }
  return ERROR_MR_MID_NOT_FOUND;
}

}  // namespace platform
