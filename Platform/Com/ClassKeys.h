// The registry keys of classes, as the resolver and the registration read and write them. Not
// part of the platform's interface: include it only from Platform/Com sources.
#pragma once

#include <string>
#include <string_view>

#include "Platform/Registry/Registry.h"

namespace platform::com {

// "CLSID\{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::u16string ClassKeyPath(REFCLSID clsid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::u16string GuidText(REFGUID guid);

// A ProgID or other name that can stand as one key directly below HKEY_CLASSES_ROOT: not empty,
// within the registry's name limit, and without a separator that would reach another key.
bool IsKeyName(std::u16string_view name);

// Reads a text value (REG_SZ or REG_EXPAND_SZ) of a key below HKEY_CLASSES_ROOT; an empty name
// is the default value. The registry is input from outside: a value of another kind is
// ERROR_INVALID_DATA, one longer than maxLength characters ERROR_MORE_DATA, and the text ends at
// its first null.
LONG ReadClassesText(std::u16string_view keyPath, LPCWSTR valueName, size_t maxLength, std::u16string& text);

// Creates the key below HKEY_CLASSES_ROOT (with the keys above it) and, unless valueName is
// null, sets a REG_SZ value of it.
LONG WriteClassesText(std::u16string_view keyPath, LPCWSTR valueName, std::u16string_view text);

// Whether the key exists below HKEY_CLASSES_ROOT.
bool ClassesKeyExists(std::u16string_view keyPath);

}  // namespace platform::com
