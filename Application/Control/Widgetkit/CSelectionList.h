// The list of the selection dialogs: a click beside the rows never takes the selection away,
// the right and middle buttons do nothing, and the wheel steps the selection one row per turn,
// wrapping at both ends.
#pragma once

#include "Platform/Mfc.h"

class CSelectionList : public CListCtrl {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnWheel(int delta);
};
