#include "Application/Instrument/CUserMenu.h"

#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/InstrumentStrings.h"
#include "Application/Instrument/UserShortcuts.h"

using namespace instrument;

IUserShortcutPtr CUserMenu::Shortcut(const eUserMenu& slot) {
  IUserShortcutPtr shortcut = TessivorNode(m_document)->GetUserMenuShortcutValue(slot);
  if (!shortcut) RaiseInstrumentError(E_POINTER);
  return shortcut;
}

long CUserMenu::GetUserMenuShortcut(const eUserMenu& slot) { return Shortcut(slot)->GetActionValue(); }

bool CUserMenu::SetUserMenuShortcut(const eUserMenu& slot, const CString& macroFile) {
  return SetShortcutMacro(Shortcut(slot), GetMacroActionID(), macroFile);
}

bool CUserMenu::SetUserMenuShortcut(const eUserMenu& slot, long action) {
  return SetShortcutAction(Shortcut(slot), action);
}

bool CUserMenu::GetUserItemEmplacement(const eUserMenu& slot, eMenu& menu, eSubMenu& subMenu, eParam& param) {
  if (static_cast<unsigned long>(slot) >= TessivorNode(m_document)->GetUserMenuShortcutQtyValue()) return false;
  const long action = GetUserMenuShortcut(slot);
  if (IsValidAction(action) && static_cast<size_t>(action) < m_actions.size()) {
    const Action& entry = m_actions[static_cast<size_t>(action)];
    menu = entry.menu;
    subMenu = entry.subMenu;
    param = entry.param;
    return true;
  }
  menu = static_cast<eMenu>(-1);
  subMenu = static_cast<eSubMenu>(-1);
  param = static_cast<eParam>(-1);
  return false;
}

CUserMenuUltrasound::CUserMenuUltrasound() {
  struct Placement {
    long menu, subMenu, param;
  };
  static constexpr Placement kPlacements[17] = {{3, 0, 0},  {3, 0, 2}, {3, 0, 1},  {4, 3, 2},  {4, 3, 1}, {26, 2, 0},
                                                {0, 1, 0},  {0, 0, 2}, {5, 2, 0},  {1, 2, 2},  {5, 0, 0}, {1, 1, 1},
                                                {19, 0, 0}, {0, 3, 0}, {19, 2, 3}, {0, 4, 0},  {-1, 6, 7}};
  m_actions.resize(18, Action{static_cast<eMenu>(0), static_cast<eSubMenu>(0), static_cast<eParam>(0), CString()});
  for (size_t action = 0; action < 17; ++action) {
    Action& entry = m_actions[action];
    entry.menu = static_cast<eMenu>(kPlacements[action].menu);
    entry.subMenu = static_cast<eSubMenu>(kPlacements[action].subMenu);
    entry.param = static_cast<eParam>(kPlacements[action].param);
    if (action < 16) entry.caption = GetStringFromResource(kStringUserMenuGain + static_cast<UINT>(action));
  }
}

void CUserMenuUltrasound::GetUserItemCaption(const eUserMenu& slot, CString& caption) {
  const long action = GetUserMenuShortcut(slot);
  if (action >= 0 && action <= 15) {
    caption = GetStringFromResource(kStringUserMenuGain + static_cast<UINT>(action));
  } else if (action == kMacroAction) {
    caption = ShortcutMacroName(Shortcut(slot));
  } else {
    caption = CString();
  }
}
