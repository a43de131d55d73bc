// One finding of a setup's compatibility check: its severity and the text shown to the user.
#pragma once

#include <cstdint>

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/Array.h"

// Fixed numbers: the loading code searches the results by them.
enum eCompatibilityState : int32_t {
  eCompatibilityState_Compatible = 0,
  eCompatibilityState_ValidationError = 1,
  eCompatibilityState_Modified = 6,
  eCompatibilityState_NotLoadable = 7,
  eCompatibilityState_ModuleAdjusted = 8,
};

struct SCompatibilityResult {
  eCompatibilityState state = eCompatibilityState_Compatible;
  CString message;
};

using CCompatibilityResults = CArray<SCompatibilityResult, const SCompatibilityResult&>;
