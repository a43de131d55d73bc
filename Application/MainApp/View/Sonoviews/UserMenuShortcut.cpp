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

}  // namespace sonoviews
