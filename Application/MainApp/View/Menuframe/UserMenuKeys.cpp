/*
 * Turns a plain slot number into the instrument's own key enumeration and stores a macro or an
 * action there, giving false without an instrument or user menu.
 */
#include "Application/MainApp/View/Menuframe/UserMenuKeys.h"

#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Instrument/CUserMenu.h"

namespace menuframe {

bool AssignUserMenuKey(CInstrumentContainer* instrument, unsigned long slot, long action, const CString* macro) {
  CUserMenu* menu = instrument ? instrument->GetUserMenu() : nullptr;
  if (!menu) return false;
  const auto key = static_cast<eUserMenu>(slot);
  // A macro takes precedence; `action` is then ignored.
  return macro ? menu->SetUserMenuShortcut(key, *macro) : menu->SetUserMenuShortcut(key, action);
}

}  // namespace menuframe
