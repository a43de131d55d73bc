// The push button of every dialog and panel: owner-drawn with a caption, an optional 32 x 32
// picture and a two-pixel 3-D frame, raised when released and sunken while pressed.
#pragma once

#include "Platform/Mfc.h"

class CCompatibleSystemBrushPool;

class CColorButton : public CBitmapButton {
  DECLARE_DYNAMIC(CColorButton)
 public:
  CColorButton();
  ~CColorButton() override;

  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Pictures are drawn only while enabled; load them with LoadBitmaps first.
  void EnableBitmap(BOOL enable);
  // The colour scheme of the dialog the button sits in (0 or 1); it decides the face colour.
  void SetColorScheme(long scheme);
  long GetColorScheme() const { return m_lColorScheme; }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  // The caption in the text area, in the text colour already chosen: one line, centred.
  virtual void DrawCaption(CDC* dc, const CRect& rect, const CString& caption, UINT state);
  // A draw request without a structure or a device context, told with the drawing class's own
  // source and line.
  virtual void ReportInvalidDraw();
  void ReadSystemColors();
  // The picture for `state` into `rect`; false when a chosen picture could not be drawn.
  bool DrawPicture(HDC dc, const CRect& rect, UINT state);
  void DeleteMemoryDC();

  void OnSysColorChange();

  BOOL m_bBitmapEnabled = FALSE;
  HDC m_hMemDC = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  int m_iBrushIndex = -1;
  COLORREF m_cr3DLight = 0;
  COLORREF m_crShadow = 0;
  COLORREF m_crText = 0;
  COLORREF m_crGrayText = 0;
  CCompatibleSystemBrushPool* m_pBrushPool = nullptr;
  long m_lColorScheme = -1;  // none: the face keeps the system's button colour

  DECLARE_MESSAGE_MAP()
};
