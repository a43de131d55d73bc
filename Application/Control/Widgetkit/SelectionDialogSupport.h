// What the two selection dialogs share: their buttons, their lists' rows and column, and their
// keys (Enter and Escape show the accept or close button pressed while held, and act when
// released).
#pragma once

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Platform/Mfc.h"

// The pictures, the owner-drawn style and the captions "Select" and "Close".
void PrepareSelectionButtons(CColorButton& acceptButton, CColorButton& closeButton);

// The selected row of a list, or -1.
int SelectedRow(const CListCtrl& list);
// Selects and focuses `row` and brings it into view.
void SelectRow(CListCtrl& list, int row);
// The only column as wide as the list's client area less 2 pixels.
void FitColumn(CListCtrl& list);

enum class SelectionKey { None, Consumed, Accept, Close };
// Which of the two keys went down in this dialog: the release of a key pressed before the dialog
// opened (the press that opened it) must not end it.
struct SelectionKeyState {
  bool enterHeld = false;
  bool escapeHeld = false;
};
// What a message of the dialog's modal loop means; the buttons' looks are already updated.
SelectionKey TranslateSelectionKey(const MSG* msg, CWnd& acceptButton, CWnd& closeButton, SelectionKeyState& state);
