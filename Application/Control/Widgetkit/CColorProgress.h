// The bar of the progress dialog: a progress control that paints itself as one flat bar of the
// position within the range.
#pragma once

#include "Platform/Mfc.h"

class CColorProgress : public CProgressCtrl {
 public:
  CColorProgress();
  ~CColorProgress() override;

  static constexpr COLORREF kBackground = RGB(255, 255, 255);
  static constexpr COLORREF kBar = RGB(0, 0, 160);

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);

  DECLARE_MESSAGE_MAP()
};
