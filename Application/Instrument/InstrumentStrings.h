// The texts of the library's string table, by id.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

namespace instrument {

enum StringId : UINT {
  kStringAnd = 101,
  kStringOr = 102,
  kStringNoCondition = 103,
  kStringGateA = 107,
  kStringGateB = 108,
  kStringGateI = 109,
  kStringNotGateA = 110,
  kStringNotGateB = 111,
  kStringNotGateI = 112,
  kStringMaxThickness = 113,
  kStringMinThickness = 114,
  kStringDataOff = 115,
  kStringDataAPercent = 116,
  kStringDataBPercent = 117,
  kStringDataThickness = 118,
  kStringNoBinding = 119,
  kStringAllBinding = 120,
  kStringHertz = 123,
  // The captions of user-menu actions 0 to 15 follow in order.
  kStringUserMenuGain = 2024,
};

// The text of string `id` of this library; empty when there is none.
CString GetStringFromResource(UINT id);

}  // namespace instrument
