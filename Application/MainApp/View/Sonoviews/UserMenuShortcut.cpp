/*
 * Looks up what a User-menu slot is assigned to, either as an action number or as a menu, submenu
 * and parameter. Both readers accept a null container or a container without a user menu, and
 * report every failure through the return value.
 */
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"

#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Instrument/CUserMenu.h"

namespace sonoviews {

long ReadUserMenuShortcut(CInstrumentContainer* instrument, unsigned long slot) {
  CUserMenu* menu = instrument ? instrument->GetUserMenu() : nullptr;
  if (!menu) return -1;
  try {
    const long action = menu->GetUserMenuShortcut(static_cast<eUserMenu>(slot));
    return action < 0 ? -1 : action;
  } catch (...) {
    // A slot the setup does not hold is no assignment.
    return -1;
  }
}

bool ReadUserMenuPlace(CInstrumentContainer* instrument, unsigned long slot, long& menu, long& subMenu, long& param) {
  CUserMenu* users = instrument ? instrument->GetUserMenu() : nullptr;
  if (!users) return false;
  // Locals take the lookup's output, so the caller's three values change only once the place is
  // accepted.
  eMenu m{};
  eSubMenu s{};
  eParam p{};
  if (!users->GetUserItemEmplacement(static_cast<eUserMenu>(slot), m, s, p)) return false;
  // "None" has a place outside the menus.
  if (static_cast<long>(m) < 0) return false;
  menu = static_cast<long>(m), subMenu = static_cast<long>(s), param = static_cast<long>(p);
  return true;
}

}  // namespace sonoviews
