// The items of a list or menu box, shared by the box's implementation and its drop-down window,
// so that both always see the same texts, data, colours, locks and selection.
#pragma once

#include <vector>

#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Gdi/WinGdi.h"

class CValueEditor;

// At most this many items: counts and indexes are bytes, and 0xFF names the selection.
constexpr int VQD_MAX_ITEMS = 255;

struct CVQDListItems {
  std::vector<CString> texts;
  std::vector<CString> details;
  std::vector<unsigned long> data;
  std::vector<COLORREF> colours;
  std::vector<unsigned char> locks;
  std::vector<EReadOnlyReason> reasons;
  std::vector<RECT> rowRects;
  unsigned char count = 0;
  unsigned char selection = 0;
  unsigned char* rows = nullptr;
  unsigned char shownRows = 0;
  CValueEditor* editor = nullptr;
  unsigned char editable = 0;

  bool IsLocked(unsigned char index) const { return index < count && index < locks.size() && locks[index] != 0; }
  bool IsEditable(unsigned char index) const { return editor && index == editable && index < count; }
  // The text of an item: the editor's for the editable item.
  CString TextOf(unsigned char index) const;
  unsigned long DataOf(unsigned char index) const {
    return index < data.size() ? data[index] : VQD_NO_ITEM_DATA;
  }
  // The first index whose data equals `value`, count when none.
  unsigned char FindData(unsigned long value) const;
  // The next unlocked item after `from`, forward with wrap-around; `from` when there is none.
  unsigned char NextUnlocked(unsigned char from) const;
};
