// The numeric edit: a typed edit bound to the numerical behaviour. The keypad's keys reach it
// as the standard number keys, the value is kept inside its range while it changes, and the
// wheel steps it by the increment.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"
#include "Application/Control/Widgetkit/NumericalBehavior.h"

class CNumericalEdit : public CExtendedDataTypeEdit, public NumericalBehavior {
 public:
  explicit CNumericalEdit(int maxWholeDigits = 9, int maxDecimalPlaces = 9);
  ~CNumericalEdit() override;

  CString GetValidText() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The standard key of a keypad key; any other code as it is (its low byte).
  static UINT ConvertTessivorKeyboardChar(UINT virtualKey);

  void CorrectValueForRange();
  bool ValueCanBeAccepted() const;

 protected:
  void OnMouseWheel(short& delta, short& notches) override;
  void OnChar(UINT c, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnKillFocus(CWnd* newWnd);
  BOOL OnChange();

  DECLARE_MESSAGE_MAP()
};
