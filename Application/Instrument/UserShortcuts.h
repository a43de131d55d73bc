// The shortcut objects of the setup document's instrument node, shared by the digital inputs
// and the user menu.
#pragma once

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

namespace instrument {

// The instrument node; E_POINTER without a document or any group on the way.
ITessivorPtr TessivorNode(const IHXTIFF50Ptr& document);
// True when the action changed (the macro name is then cleared).
bool SetShortcutAction(IUserShortcut* shortcut, long action);
// Sets the macro action and the name without its extension; true when the name changed.
bool SetShortcutMacro(IUserShortcut* shortcut, long macroAction, const CString& macroFile);
CString ShortcutMacroName(IUserShortcut* shortcut);

}  // namespace instrument
