// A GUID as the registry names it, "{XXXXXXXX-...}".
#pragma once

#include <string>

#include "Platform/Com/Guid.h"

namespace instrument_test {

inline std::u16string Braced(REFGUID guid) {
  OLECHAR text[39] = {};
  StringFromGUID2(guid, text, 39);
  return text;
}

}  // namespace instrument_test
