// The printf family with the board's rules. In wide context (every WCHAR function, CString)
// %s takes a wide string and %S a narrow (Latin-1) one, %c a wide character and %C a narrow
// one; h forces narrow and l (or w) wide. Integers: %d %i %u %x %X %o with h, hh, l (32 bits,
// as long was on the board), ll, I64, I32 and I (pointer-sized). Numbers print exactly as the
// C library prints them; %p prints the pointer as zero-padded upper-case hex; a null string
// prints "(null)"; an unknown conversion character is printed as it is; %n writes nothing.
// The narrow functions (CStringA, _snprintf) are the same engine in narrow context.
#pragma once

#include <cstdarg>
#include <string>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// Appends the formatted text to `out`. Returns the number of characters appended, or -1 on a
// format error (a field wider than the engine writes); `out` then keeps the text before it.
int FormatV(std::u16string& out, const char16_t* format, va_list args);
int FormatV(std::string& out, const char* format, va_list args);
std::u16string Format(const char16_t* format, ...);
std::string Format(const char* format, ...);

// The text "%.*f" makes of one value, without a format to read: written to `out` without a
// terminator, its length answered; `decimals` from 0 to 40 (a count outside is brought into it).
// The readings of a display refresh make dozens of these.
constexpr size_t kFixedTextCapacity = 352;  // the largest double with 40 places and a sign
size_t FormatFixed(char16_t (&out)[kFixedTextCapacity], double value, int decimals);

}  // namespace platform

// Bounded forms. swprintf/vswprintf always terminate and answer -1 when the text did not fit
// (count - 1 characters are kept). _snwprintf/_vsnwprintf keep the board's rule: a text of
// exactly `count` characters is stored without terminator and its length returned; a longer
// one is cut at `count`, not terminated, and -1 returned.
int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args);
// The legacy forms without a count, as the board's C library declared swprintf. Into an
// array the count is taken from its size; through a bare pointer the write is unbounded, as it
// always was: the caller's buffer must hold the text.
template <size_t N, typename... Args>
int swprintf(WCHAR (&buffer)[N], const WCHAR* format, Args... args) {
  return swprintf(buffer, N, format, args...);
}
int swprintf(WCHAR* buffer, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, const WCHAR* format, va_list args);
// Length the text would have, without the terminator.
int _scwprintf(const WCHAR* format, ...);
int _vscwprintf(const WCHAR* format, va_list args);
// The legacy unbounded form. Like the board's, it writes at most 1024 characters including
// the terminator (longer texts are cut) and answers the number stored without the terminator.
int wsprintf(WCHAR* buffer, const WCHAR* format, ...);
int wvsprintf(WCHAR* buffer, const WCHAR* format, va_list args);
// Narrow context, with the _snwprintf rules.
int _snprintf(char* buffer, size_t count, const char* format, ...);
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);

#define wsprintfW wsprintf
#define wvsprintfW wvsprintf
#define _stprintf swprintf
#define _sntprintf _snwprintf
#define _vstprintf vswprintf
#define _vsntprintf _vsnwprintf
#define _sctprintf _scwprintf
#define _vsctprintf _vscwprintf
