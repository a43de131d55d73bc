// The user-menu keys of the instrument container, apart from the view's own menu numbering (the
// container names its menus with enumerations of its own).
#pragma once

#include "Platform/Kernel/CString.h"

class CInstrumentContainer;

namespace menuframe {

// Gives the slot the action, or the macro named `macro` when it is not null; true when the
// setup's shortcut changed. Raises the container's COM error for a slot the setup does not hold.
bool AssignUserMenuKey(CInstrumentContainer* instrument, unsigned long slot, long action, const CString* macro);

}  // namespace menuframe
