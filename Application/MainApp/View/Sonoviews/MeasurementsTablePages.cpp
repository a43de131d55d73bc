// The first generation's indication-table pages of the Measurements menu: the Table submenu, whose
// second control is the entry image, and the Export submenu holding the table's export alone.
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"

namespace {

// The User-menu shortcut that opens the Table page.
constexpr long kTableShortcut = 9;

bool Bit(unsigned char mask, int bit) { return (mask >> bit) & 1; }

}  // namespace

void CVQDUTViewClass2::UpdateMenu2SubMenu3(const int& init, const unsigned char& mask) {
  CVQDControl* p[kParams];
  for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
  if (init == 1) {
    SetDisplayIndicationTableControl(p[0]);
    SetIndicationImageControl(p[1]);
    SetAddIndicationControl(p[2]);
    SetDeleteIndicationControl(p[3]);
    SetSelectIndicationControl(p[4]);
    SetEditIndicationCommentsControl(p[5]);
  }
  if (Bit(mask, 0)) UpdateDisplayIndicationTableControl(p[0]);
  if (Bit(mask, 1)) UpdateIndicationImageControl(p[1]);
  if (Bit(mask, 4)) UpdateSelectIndicationControl(p[4]);
  // From the User menu only the shortcut's own controls stay: adding, the image and comments.
  if (IsUserMenuShown() && m_userMenuShortcutSlot >= 0 &&
      sonoviews::ReadUserMenuShortcut(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot)) ==
          kTableShortcut)
    SetUnAvailableForUserMenu(p[0], p[3], p[4], nullptr, nullptr, nullptr);
}

void CVQDUTViewClass2::UpdateMenuMeasurementsSubMenuExport(const int& init, const unsigned char&) {
  if (init != 1) return;
  SetExportIndicationTableControl(GetParamControl(0));
  for (int i = 1; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
}
