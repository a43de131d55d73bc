/*
 * Each function builds its static on the first call and returns that same object from then on, so
 * callers may keep the pointer or reference.
 */
#include "Application/Control/Paramcontrol/VQDStrings.h"

const CString* VQDStandardKeyboardStrings() {
  static const CString table[VQD_KEYBOARD_STRINGS] = {
      u"0",     u"()1",  u"ABC2",  u"DEF3",  u"GHI4",  u"JKL5", u"MNO6",
      u"PQRS7", u"TUV8", u"WXYZ9", u"/#%+-", u".:*_ ",
      u"0123456789._ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&(){}[]~<>/"};
  return table;
}

const CString& VQDIncrementSign() {
  static const CString sign(u"\u2206");
  return sign;
}

const CString& VQDPlaceholderItem() {
  static const CString item(u"???");
  return item;
}
