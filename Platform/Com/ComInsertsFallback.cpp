// A minimal message insert engine, enough for message tables: %1..%99 with !printf format!.
#include <cstdio>
#include <cstring>

#include "Platform/Com/MessageTable.h"
#include "Platform/Kernel/Text.h"

namespace platform {

namespace {

constexpr unsigned kMaxWidth = 999;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void AppendAscii(std::u16string& out, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
}

// Pads or cuts a string argument as the printf rules for %s say.
void AppendString(std::u16string& out, std::u16string_view text, bool left, unsigned width, int precision) {
  if (precision >= 0 && text.size() > static_cast<size_t>(precision))
    text = text.substr(0, static_cast<size_t>(precision));
  const size_t pad = width > text.size() ? width - text.size() : 0;
  if (!left) out.append(pad, u' ');
  out.append(text);
  if (left) out.append(pad, u' ');
}

// One argument formatted by a printf directive such as "08x", "-10s" or "I64u".
DWORD FormatArgument(std::u16string_view directive, DWORD_PTR argument, std::u16string& out) {
  size_t i = 0;
  std::string flags;
  while (i < directive.size() && directive[i] != 0 && directive[i] < 0x80 &&
         std::strchr("-+0 #", static_cast<char>(directive[i])))
    flags.push_back(static_cast<char>(directive[i++]));
  unsigned width = 0;
  while (i < directive.size() && IsDigit(directive[i])) {
    width = width * 10 + (directive[i++] - u'0');
    if (width > kMaxWidth) return ERROR_INVALID_PARAMETER;
  }
  int precision = -1;
  if (i < directive.size() && directive[i] == u'.') {
    ++i;
    precision = 0;
    while (i < directive.size() && IsDigit(directive[i])) {
      precision = precision * 10 + (directive[i++] - u'0');
      if (precision > static_cast<int>(kMaxWidth)) return ERROR_INVALID_PARAMETER;
    }
  }
  bool wide64 = false, narrow = false, wide = false, half = false;
  if (directive.substr(i, 3) == u"I64") {
    wide64 = true;
    i += 3;
  } else if (directive.substr(i, 2) == u"ll") {
    wide64 = true;
    i += 2;
  } else if (i < directive.size() && (directive[i] == u'l' || directive[i] == u'w')) {
    wide = true;
    ++i;
  } else if (i < directive.size() && directive[i] == u'h') {
    narrow = half = true;
    ++i;
  }
  if (i + 1 != directive.size()) return ERROR_INVALID_PARAMETER;
  const char16_t conversion = directive[i];
  const bool left = flags.find('-') != std::string::npos;
  switch (conversion) {
    case u's':
    case u'S': {
      const bool narrowText = (conversion == u'S' && !wide) || (conversion == u's' && narrow);
      if (!argument) {
        AppendString(out, u"(null)", left, width, precision);
      } else if (narrowText) {
        AppendString(out, FromAnsi(reinterpret_cast<const char*>(argument)), left, width, precision);
      } else {
        AppendString(out, reinterpret_cast<const WCHAR*>(argument), left, width, precision);
      }
      return ERROR_SUCCESS;
    }
    case u'c':
    case u'C': {
      const bool narrowChar = (conversion == u'C' && !wide) || (conversion == u'c' && narrow);
      const char16_t c =
          narrowChar ? static_cast<char16_t>(argument & 0xFF) : static_cast<char16_t>(argument & 0xFFFF);
      AppendString(out, std::u16string_view(&c, 1), left, width, -1);
      return ERROR_SUCCESS;
    }
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
    case u'p': {
      std::string format = "%" + flags + (width ? std::to_string(width) : std::string()) +
                           (precision >= 0 ? "." + std::to_string(precision) : std::string());
      char buffer[kMaxWidth + 32];
      int n;
      if (conversion == u'p') {
        n = std::snprintf(buffer, sizeof buffer, "%016llX", static_cast<unsigned long long>(argument));
      } else if (wide64) {
        format += "ll";
        format.push_back(static_cast<char>(conversion));
        n = (conversion == u'd' || conversion == u'i')
                ? std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<long long>(argument))
                : std::snprintf(buffer, sizeof buffer, format.c_str(),
                                static_cast<unsigned long long>(argument));
      } else {
        format.push_back(static_cast<char>(conversion));
        // Arguments are 32-bit unless the format says otherwise, as on the board.
        const unsigned value32 =
            half ? static_cast<unsigned short>(argument) : static_cast<unsigned>(argument);
        const int signed32 =
            half ? static_cast<short>(argument) : static_cast<int>(static_cast<unsigned>(argument));
        n = (conversion == u'd' || conversion == u'i')
                ? std::snprintf(buffer, sizeof buffer, format.c_str(), signed32)
                : std::snprintf(buffer, sizeof buffer, format.c_str(), value32);
      }
      if (n < 0) return ERROR_INVALID_PARAMETER;
      AppendAscii(out, buffer,
                  static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
      return ERROR_SUCCESS;
    }
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

DWORD FormatMessageInserts(std::u16string_view format, const DWORD_PTR* arguments, size_t argumentCount,
                           std::u16string& text) {
  std::u16string out;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    if (c != u'%' || i + 1 == format.size()) {
      out.push_back(c);
      continue;
    }
    const char16_t next = format[++i];
    if (next == u'0') break;
    if (next == u'n') {
      out += u"\r\n";
      continue;
    }
    if (!IsDigit(next)) {
      out.push_back(next);  // %%, %., %! and any other escaped character
      continue;
    }
    size_t number = next - u'0';
    if (i + 1 < format.size() && IsDigit(format[i + 1])) number = number * 10 + (format[++i] - u'0');
    std::u16string_view directive = u"s";
    if (i + 1 < format.size() && format[i + 1] == u'!') {
      const size_t close = format.find(u'!', i + 2);
      if (close == std::u16string_view::npos) return ERROR_INVALID_PARAMETER;
      directive = format.substr(i + 2, close - i - 2);
      i = close;
    }
    if (!arguments || number > argumentCount) return ERROR_INVALID_PARAMETER;
    if (DWORD error = FormatArgument(directive, arguments[number - 1], out)) return error;
  }
  text = std::move(out);
  return ERROR_SUCCESS;
}

}  // namespace platform
