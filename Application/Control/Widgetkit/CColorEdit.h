// The text box of the input and memo dialogs: a multi-tap edit that paints its own colours, so
// that it reads the same whatever the dialog's scheme.
#pragma once

#include "Application/Control/Widgetkit/CAlphaNumericalEdit.h"

class CColorEdit : public CAlphaNumericalEdit {
 public:
  CColorEdit();
  ~CColorEdit() override;

  static constexpr COLORREF kBackground = RGB(255, 255, 255);
  static constexpr COLORREF kText = RGB(0, 0, 0);

 protected:
  HBRUSH CtlColor(CDC* dc, UINT ctlColor);

 private:
  CBrush m_background;

  DECLARE_MESSAGE_MAP()
};
