// What the dialog manager's sources share: the state of each dialog and its focus rules.
// Internal to the library.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Controls/Dialogs.h"

namespace platform::dialog {

struct DialogState {
  HFONT font = nullptr;
  HFONT ownedFont = nullptr;  // made from the template, deleted with the dialog
  int unitX = 0;              // base units: pixels per 4 horizontal, 8 vertical dialog units
  int unitY = 0;
  HWND savedFocus = nullptr;
  int defId = 0;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // a modal dialog's owner, disabled while it runs
};

std::shared_ptr<DialogState> StateOf(HWND dialog);

// The controls of a dialog in tab order, the controls of child dialogs (WS_EX_CONTROLPARENT)
// in place of those dialogs.
std::vector<HWND> Controls(HWND dialog);
// Moves the focus to a control of the dialog and the default button with it; `selectAll`
// selects the text of an edit, as tabbing into one does.
void SetDialogFocus(HWND dialog, HWND control, bool selectAll);

}  // namespace platform::dialog
