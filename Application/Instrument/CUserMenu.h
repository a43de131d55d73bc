// The user-menu slots: the shortcut the setup document assigns to each, and where in the
// application's menus the action of a slot lives.
#pragma once

#include <vector>

#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

// A user-menu slot, counted from 0; the menu numbering of the application.
enum eUserMenu : unsigned long {};
enum eMenu : long {};
enum eSubMenu : long {};
enum eParam : long {};

class CUserMenu {
 public:
  struct Action {
    eMenu menu;
    eSubMenu subMenu;
    eParam param;
    CString caption;
  };

  CUserMenu() = default;
  virtual ~CUserMenu() = default;

  void Initialize(IHXTIFF50Ptr document) { m_document = document; }
  void Uninitialize() { m_document = nullptr; }

  // The action of the slot's shortcut; E_POINTER without a document or shortcut.
  long GetUserMenuShortcut(const eUserMenu& slot);
  virtual bool SetUserMenuShortcut(const eUserMenu& slot, const CString& macroFile);
  virtual bool SetUserMenuShortcut(const eUserMenu& slot, long action);
  virtual void GetUserItemCaption(const eUserMenu& slot, CString& caption) = 0;
  virtual bool IsValidAction(long action) const = 0;
  virtual long GetMacroActionID() const = 0;
  // False, outputs untouched, for a slot past the shortcuts; false and -1 for an action without
  // a placement; else the placement and true.
  virtual bool GetUserItemEmplacement(const eUserMenu& slot, eMenu& menu, eSubMenu& subMenu, eParam& param);

 protected:
  IUserShortcutPtr Shortcut(const eUserMenu& slot);

  std::vector<Action> m_actions;
  IHXTIFF50Ptr m_document;
};

class CUserMenuUltrasound : public CUserMenu {
 public:
  static constexpr long kMacroAction = 17;

  CUserMenuUltrasound();
  void GetUserItemCaption(const eUserMenu& slot, CString& caption) override;
  bool IsValidAction(long action) const override { return action >= 0 && action <= 16; }
  long GetMacroActionID() const override { return kMacroAction; }
};
