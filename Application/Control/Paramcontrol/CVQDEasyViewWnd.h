// The easy-view window: a hidden child of the box's parent, placed beside the box, that shows
// the box's text enlarged (the control font at twice its height) and the caret while editing.
#pragma once

#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Platform/Mfc.h"

class CVQDEasyViewWnd : public CWnd {
  DECLARE_DYNAMIC(CVQDEasyViewWnd)

 public:
  CVQDEasyViewWnd();
  ~CVQDEasyViewWnd() override;

  void Init(CPen* pens, CBrush* brushes, unsigned char* schemeIndex, ePackageSchemeSet* schemeSet);
  // The font becomes the given one at twice its height (the caller's record is changed).
  void SetFont(LOGFONT* font);
  void DeleteFont();
  void SetText(CString* text);
  void SetEditMode(int editing, int caret, unsigned long cursor);
  void SetCursor(unsigned long cursor);
  void SetAlternateBackground(int alternate);
  void SetReadOnlyState(const char* readOnly, const EReadOnlyReason* reason);
  void Layout();
  int IsEditing() const { return m_editing; }
  const LOGFONT* GetLogFont() const { return m_font.GetSafeHandle() ? &m_logFont : nullptr; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  int m_layoutValid = 0;
  RECT m_client{0, 0, 0, 0};
  RECT m_textRect{0, 0, 0, 0};
  CString* m_text = nullptr;
  int m_caret = 0;
  int m_caretMade = 0;
  unsigned long m_cursor = 0;
  int m_editing = 0;
  int m_alternate = 0;
  CFont m_font;
  LOGFONT m_logFont{};
  CBrush* m_brushes = nullptr;
  CPen* m_pens = nullptr;
  unsigned char* m_schemeIndex = nullptr;
  ePackageSchemeSet* m_schemeSet = nullptr;
  char m_readOnly = 0;
  EReadOnlyReason m_reason = eReadOnlyReason_None;
};
