/*
 * Lookups over parallel item tables that may be shorter than the item count, so the table sizes
 * are checked before reading.
 */
#include "Application/Control/Paramcontrol/CVQDListItems.h"

#include "Application/Control/Paramcontrol/CValueEditor.h"

CString CVQDListItems::TextOf(unsigned char index) const {
  if (IsEditable(index)) return editor->GetText();
  return index < texts.size() ? texts[index] : CString();
}

unsigned char CVQDListItems::FindData(unsigned long value) const {
  // Ends at the shorter of count and table; with 255 items the byte index stops at 255 without
  // wrapping.
  for (unsigned char i = 0; i < count && i < data.size(); ++i) {
    if (data[i] == value) return i;
  }
  return count;
}

// With 4 items and from 2 it tries 3, 0, 1. A list of none or one returns from at once.
unsigned char CVQDListItems::NextUnlocked(unsigned char from) const {
  for (int step = 1; step < count; ++step) {
    const unsigned char candidate = static_cast<unsigned char>((from + step) % count);
    if (!IsLocked(candidate)) return candidate;
  }
  return from;
}
