// What the date and the time behaviours share: an edit of fixed fields, typed digit by digit,
// whose keys keep the layout. Up and down step the field under the caret, delete acts only at
// the end of the text, backspace inside the text moves left.
#pragma once

#include "Application/Control/Widgetkit/CExtendedDataTypeEdit.h"

class FieldBehavior : virtual public CExtendedDataTypeEdit::Behavior {
 public:
  void _OnChar(UINT c, UINT repeat, UINT flags) override;
  void _OnKeyDown(UINT key, UINT repeat, UINT flags) override;

 protected:
  // The behaviour made last constructs the shared base with its edit; this class is never made
  // alone, so its own initialiser of the base never runs.
  FieldBehavior() : Behavior(nullptr) {}

  // A printable character at the caret.
  virtual void TypeChar(TCHAR c) = 0;
  // VK_UP or VK_DOWN on the field under the caret.
  virtual void StepField(UINT key) = 0;
};
