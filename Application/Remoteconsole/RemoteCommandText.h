// The text forms the programs answering remote commands share: an argument of a command's line,
// and a record as hexadecimal digits.
#pragma once

#include <cstddef>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

namespace remoteconsole {

// The command name ends at the first blank or tab, every argument after it at the next comma, line
// feed or carriage return, and runs of those are one separator (empty arguments do not count).
// The argument at `position` with everything between its separators (a leading blank stays), or
// false when the line has no such argument.
inline bool FindArgument(const CString& text, unsigned position, CString& argument) {
  auto endsName = [](char16_t c) { return c == u' ' || c == u'\t'; };
  auto endsArgument = [](char16_t c) { return c == u',' || c == u'\n' || c == u'\r'; };
  const char16_t* p = text.GetString();
  while (*p && endsName(*p)) ++p;
  if (!*p) return false;
  while (*p && !endsName(*p)) ++p;
  if (*p) ++p;
  for (unsigned index = 0;; ++index) {
    while (*p && endsArgument(*p)) ++p;
    if (!*p) return false;
    const char16_t* start = p;
    while (*p && !endsArgument(*p)) ++p;
    if (index == position) {
      argument = CString(start, static_cast<int>(p - start));
      return true;
    }
    if (*p) ++p;
  }
}

// Two lower-case digits a byte.
inline CString BytesToHexText(const BYTE* bytes, size_t count) {
  static const char16_t kDigits[] = u"0123456789abcdef";
  CString text;
  for (size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// Two digits a byte from the text's first character; a digit past the text's end or one that is
// not hexadecimal reads as 0.
inline void HexTextToBytes(const CString& text, BYTE* bytes, size_t count) {
  auto nibble = [&text](size_t at) -> BYTE {
    if (at >= static_cast<size_t>(text.GetLength())) return 0;
    const char16_t c = text[static_cast<int>(at)];
    if (c >= u'0' && c <= u'9') return static_cast<BYTE>(c - u'0');
    if (c >= u'A' && c <= u'F') return static_cast<BYTE>(c - u'A' + 10);
    if (c >= u'a' && c <= u'f') return static_cast<BYTE>(c - u'a' + 10);
    return 0;
  };
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(nibble(2 * i) << 4 | nibble(2 * i + 1));
}

}  // namespace remoteconsole
