// The arguments of a remote command's text, as the view's command handlers read them: the
// command name ends at the first blank or tab, every argument after it at the next comma, line
// feed or carriage return, and runs of those are one separator (empty arguments do not count).
#include <cstddef>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Remoteconsole/RemoteCommandText.h"
#include "Platform/Kernel/Text.h"

namespace {

using remoteconsole::FindArgument;

// What follows the "0x" of a hexadecimal argument.
CString HexDigits(CString argument) {
  argument.TrimLeft();
  argument.Delete(0, 2);
  return argument;
}

}  // namespace

bool CVQDViewClass::IsHex(CString& text) {
  return text.GetLength() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
}

// A numeric argument the text does not hold reads as 0: the manager checks the number of
// arguments before it forwards a command, so this is a handler asking beyond them.
void CVQDViewClass::GetParam(unsigned short position, double* value, CString text) {
  if (!value) return;
  CString argument;
  if (!FindArgument(text, position, argument)) {
    *value = 0.0;
  } else if (IsHex(argument)) {
    *value = static_cast<double>(wcstoul(HexDigits(argument), nullptr, 16));
  } else {
    *value = wcstod(argument, nullptr);
  }
}

void CVQDViewClass::GetParam(unsigned short position, long* value, CString text) {
  if (!value) return;
  CString argument;
  if (!FindArgument(text, position, argument)) {
    *value = 0;
  } else if (IsHex(argument)) {
    *value = wcstol(HexDigits(argument), nullptr, 16);
  } else {
    *value = wcstol(argument, nullptr, 10);
  }
}

// Two characters per byte from the argument's first non-blank one; past its end the bytes are 0,
// as are pairs that do not begin with a hexadecimal digit.
void CVQDViewClass::GetParam(unsigned short position, unsigned char* bytes, unsigned long count,
                             CString text) {
  if (!bytes) return;
  CString argument;
  if (FindArgument(text, position, argument)) argument.TrimLeft();
  const int length = argument.GetLength();
  for (size_t i = 0; i < count; ++i) {
    const size_t first = 2 * i;
    if (first >= static_cast<size_t>(length) || !iswxdigit(argument[static_cast<int>(first)])) {
      bytes[i] = 0;
      continue;
    }
    const CString pair = argument.Mid(static_cast<int>(first), 2);
    bytes[i] = static_cast<unsigned char>(wcstol(pair, nullptr, 16));
  }
}

// Quotes are dropped, not honoured: a comma inside them still ends the argument.
void CVQDViewClass::GetParam(unsigned short position, CString* value, CString text) {
  if (!value) return;
  CString argument;
  if (FindArgument(text, position, argument)) {
    argument.TrimLeft();
    argument.Remove(u'"');
  }
  *value = argument;
}
