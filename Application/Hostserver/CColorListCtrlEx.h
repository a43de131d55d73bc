// The server window's message list: the keypad list of the views, in the colours of one of the
// two colour schemes of the message boxes, each row in a colour of its own (the error lines red).
#pragma once

#include "Application/Control/Widgetkit/CColorListCtrl.h"

namespace hostserver {

class CColorListCtrlEx : public CColorListCtrl {
 public:
  static constexpr COLORREF kErrorColor = RGB(255, 0, 0);

  CColorListCtrlEx();

  // Scheme 0 or 1; any other is refused (FALSE) and the list keeps its colours.
  BOOL SetColorScheme(long scheme);
  long GetColorScheme() const { return m_scheme; }
  // A row in the scheme's text colour.
  int InsertLine(int item, const CString& text);
  void SetItemTextColor(int item, COLORREF color);
  COLORREF GetItemTextColor(int item) const { return ItemTextColor(item); }

 protected:
  COLORREF ItemTextColor(int item) const override;

 private:
  long m_scheme = 0;
};

}  // namespace hostserver
