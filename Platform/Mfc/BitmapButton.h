// CBitmapButton: a push button drawn from up to four bitmaps of the current resource module, one
// per state (normal, pressed, focused, disabled). Only the normal one is required; a state whose
// bitmap was not given shows the normal one.
#pragma once

#include "Platform/Mfc/GdiObject.h"
#include "Platform/Mfc/StdControls.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton();
  ~CBitmapButton() override;

  // Replaces the bitmaps; false when the normal one (or another one named) cannot be loaded.
  BOOL LoadBitmaps(LPCTSTR normal, LPCTSTR selected = nullptr, LPCTSTR focus = nullptr, LPCTSTR disabled = nullptr);
  BOOL LoadBitmaps(UINT normal, UINT selected = 0, UINT focus = 0, UINT disabled = 0);
  // Makes the window as large as the normal bitmap.
  void SizeToContent();

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
