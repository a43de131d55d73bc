// The application button of the launcher panel: a framed owner-drawn button whose caption may
// hold several lines, the first drawn larger (the application's name over its version).
#pragma once

#include "Application/Control/Widgetkit/CColorButton.h"

class CAppButton : public CColorButton {
  DECLARE_DYNAMIC(CAppButton)
 public:
  static constexpr int kFirstLineHeight = 17;
  static constexpr int kOtherLineHeight = 13;

  CAppButton();
  ~CAppButton() override;

  // The font of the line being drawn: `face`, `height` pixels, normal weight.
  void SetFont(LPCTSTR face, int height);

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void DrawCaption(CDC* dc, const CRect& rect, const CString& caption, UINT state) override;
  void ReportInvalidDraw() override;
  void DrawButtonText(CDC* dc, const CRect& rect, const CString& text, UINT state);

  CFont m_Font;

  DECLARE_MESSAGE_MAP()
};
