// The server window's message list: the keypad list of the views, each row in a colour of its own
// (the error lines red).
#pragma once

#include "Application/Control/Widgetkit/CColorListCtrl.h"

namespace hostserver {

class CColorListCtrlEx : public CColorListCtrl {
 public:
  static constexpr COLORREF kErrorColor = RGB(255, 0, 0);

  // A row in the default text colour.
  int InsertLine(int item, const CString& text);
  void SetItemTextColor(int item, COLORREF color);
  COLORREF GetItemTextColor(int item) const { return ItemTextColor(item); }

 protected:
  COLORREF ItemTextColor(int item) const override;
};

}  // namespace hostserver
