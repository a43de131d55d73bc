// The library's own texts: its string table and its message table, kept in the library as the
// board kept them in its resources.
#pragma once

#include "Platform/Kernel/CString.h"

namespace basekit {

// Message of the message table: no free name is left for a numbered file name.
constexpr HRESULT kNoAvailablePathAndFilename = static_cast<HRESULT>(0x80047000);

// Text of string `id` of the library's string table; empty when there is none.
CString LoadLibraryString(UINT id);

// Raises `hr` of the library's message table as a _com_error with its text as description.
[[noreturn]] void RaiseLibraryError(HRESULT hr);

}  // namespace basekit
