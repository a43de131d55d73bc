// The setup model server's own texts, by their string numbers: the defaults that new groups
// take from the server rather than from the program that uses it.
#pragma once

#include "Hxtiff.h"

namespace hxtiff {

// String `id` of the server's table, or null when the table has none.
const char16_t* SetupString(UINT id);

// The user fields of a new document: seven captions, each with the value "Name", then three
// empty fields.
constexpr ULONG kDefaultUserFieldQty = 10;
struct UserFieldText {
  const char16_t* name;
  const char16_t* value;
};
UserFieldText DefaultUserField(ULONG position);

}  // namespace hxtiff
