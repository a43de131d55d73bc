#include "Application/Control/Widgetkit/CColorEdit.h"

BEGIN_MESSAGE_MAP(CColorEdit, CAlphaNumericalEdit)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorEdit::CColorEdit() : m_background(kBackground) {}

CColorEdit::~CColorEdit() = default;

HBRUSH CColorEdit::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(kText);
  dc->SetBkColor(kBackground);
  return static_cast<HBRUSH>(m_background.m_hObject);
}
