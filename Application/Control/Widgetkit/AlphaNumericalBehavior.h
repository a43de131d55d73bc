// Free text with an optional length limit and characters that may never appear.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"

class AlphaNumericalBehavior : virtual public CExtendedDataTypeEdit::Behavior {
 public:
  AlphaNumericalBehavior(CExtendedDataTypeEdit* edit, int maxCharacters = 0, LPCTSTR invalidCharacters = u"");

  int GetMaxCharacters() const { return m_nMaxChars; }
  void SetMaxCharacters(int maxCharacters);
  const CString& GetInvalidCharacters() const { return m_strInvalidChars; }
  void SetInvalidCharacters(LPCTSTR invalidCharacters);

  CString _GetValidText() const override;
  void _OnChar(UINT c, UINT repeat, UINT flags) override;

 protected:
  int m_nMaxChars;
  CString m_strInvalidChars;
};
