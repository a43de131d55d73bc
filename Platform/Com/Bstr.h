// BSTR: a UTF-16 string preceded by a 4-byte count of its bytes and followed by a terminator.
// The pointer points at the first character. A null BSTR reads as the empty string everywhere.
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef OLECHAR* BSTR;
typedef BSTR* LPBSTR;

// Each allocation answers null when out of memory or when the length would not fit the prefix.
BSTR SysAllocString(const OLECHAR* text);                  // null text gives null
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // null text gives zeroed characters
BSTR SysAllocStringByteLen(LPCSTR bytes, UINT length);     // null bytes give zeroed bytes
// Replace *target with a new copy and free the old one; the source may lie inside *target.
// Answer FALSE (and leave *target alone) when out of memory or target is null.
INT SysReAllocString(BSTR* target, const OLECHAR* text);
INT SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);  // null text keeps the old start
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
