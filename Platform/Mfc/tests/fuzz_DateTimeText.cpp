// Whatever text is parsed as a date and time (typed by the user, read from a file), the parse ends
// and leaves either a valid value within the calendar's range or an invalid one of 0, which
// formats without a crash.
#include <cstdint>
#include <string>

#include "Platform/Mfc/OleDateTime.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Flags from the first byte; the text is the rest, one byte a character or UTF-16 pairs.
  const DWORD flags = data[0] & (VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY);
  std::u16string text;
  if (data[0] & 0x80) {
    for (size_t i = 1; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  } else {
    for (size_t i = 1; i < size; ++i) text.push_back(static_cast<char16_t>(data[i]));
  }
  COleDateTime value;
  const bool parsed = value.ParseDateTime(text.c_str(), flags);
  Check(parsed == (value.GetStatus() == COleDateTime::valid));
  if (parsed) {
    const int year = value.GetYear();
    Check(year >= 100 && year <= 9999);
    SYSTEMTIME system{};
    value.GetAsSystemTime(system);
  } else {
    Check(value.m_dt == 0);
  }
  value.Format(flags);
  value.Format(u"%d.%m.%Y %H:%M:%S");
  return 0;
}
