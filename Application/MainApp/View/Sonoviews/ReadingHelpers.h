// What the reading computations share: the tolerance of their comparisons and the rule that a
// missing setup object is a failed call.
#pragma once

#include "Platform/Com/ComError.h"

namespace sonoviews {

inline constexpr double kReadingEpsilon = 5e-10;

// The setup's objects a reading needs; a missing one is a failed call.
template <class Pointer>
Pointer Required(Pointer pointer) {
  if (!pointer) _com_issue_error(E_POINTER);
  return pointer;
}

}  // namespace sonoviews
