// The assignment of a User-menu slot, read where the User menu's own names do not meet the
// view's menu numbers.
#pragma once

class CInstrumentContainer;

namespace sonoviews {

// The slot's action, or -1 without a container, a user menu or a shortcut.
long ReadUserMenuShortcut(CInstrumentContainer* instrument, unsigned long slot);
// The menu, submenu and parameter the slot's shortcut leads to; false, places untouched, when the
// slot leads nowhere.
bool ReadUserMenuPlace(CInstrumentContainer* instrument, unsigned long slot, long& menu, long& subMenu, long& param);

}  // namespace sonoviews
