// The global numbers of the channel groups' contexts: the contexts of all groups of a setup are
// numbered one after the other, in the order of the setup's group list.
#pragma once

#include "Hxtiff.h"

namespace hxtiff {

// Gives `group` the numbers of its contexts from `*next` on, keeps its current context among
// them and moves `*next` past them. A group without contexts has 0 as its current and last
// context, never a number below its first: callers check GetContextQty.
HRESULT NumberContexts(IGroupUT* group, ULONG* next);

}  // namespace hxtiff
