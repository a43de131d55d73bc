// UTF-16 text helpers: the C string functions the system code calls, in their UTF-16 form, and
// conversion to and from UTF-8, which happens only at the Linux edge (host paths, console, logs
// written for Linux tools).
#pragma once

#include <string>
#include <string_view>

#include "Platform/Kernel/WinTypes.h"

// Literal macros: every wide literal of the system is a UTF-16 literal.
#define __TEXT_CAT(x) u##x
#define _T(x) __TEXT_CAT(x)
#define TEXT(x) __TEXT_CAT(x)
#define __T(x) __TEXT_CAT(x)
#define _TEXT(x) __TEXT_CAT(x)
#define OLESTR(x) __TEXT_CAT(x)

// The wide C string functions, overloaded for UTF-16 (the C library's own take wchar_t, which
// is 32-bit here and never used).
size_t wcslen(const WCHAR* s);
size_t wcsnlen(const WCHAR* s, size_t max);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n);
// Case-insensitive comparisons fold ASCII and Latin-1, as the board's file system does.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
WCHAR* wcsstr(WCHAR* s, const WCHAR* find);
size_t wcsspn(const WCHAR* s, const WCHAR* accept);
size_t wcscspn(const WCHAR* s, const WCHAR* reject);
const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* accept);
WCHAR* _wcsupr(WCHAR* s);
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsdup(const WCHAR* s);  // free() the result
WCHAR towupper(WCHAR c);
WCHAR towlower(WCHAR c);
bool iswspace(WCHAR c);
bool iswdigit(WCHAR c);
bool iswalpha(WCHAR c);
bool iswalnum(WCHAR c);
bool iswxdigit(WCHAR c);
bool iswupper(WCHAR c);
bool iswlower(WCHAR c);
bool iswprint(WCHAR c);
long wcstol(const WCHAR* s, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base);
double wcstod(const WCHAR* s, WCHAR** end);
int _wtoi(const WCHAR* s);
long _wtol(const WCHAR* s);
double _wtof(const WCHAR* s);

#define _tcslen wcslen
#define _tcsnlen wcsnlen
#define _tcscmp wcscmp
#define _tcsncmp wcsncmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcsncat wcsncat
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcsspn wcsspn
#define _tcscspn wcscspn
#define _tcspbrk wcspbrk
#define _tcsupr _wcsupr
#define _tcslwr _wcslwr
#define _tcsdup _wcsdup
#define _totupper towupper
#define _totlower towlower
#define _istspace iswspace
#define _istdigit iswdigit
#define _istalpha iswalpha
#define _istalnum iswalnum
#define _istxdigit iswxdigit
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _tcstod wcstod
#define _ttoi _wtoi
#define _ttol _wtol
#define _tstof _wtof
#define _wcsicmp_l _wcsicmp

// The board's conversion between UTF-16 and its 8-bit code pages: CP_UTF8 and CP_ACP (Latin-1,
// characters beyond it become the default character, '?' unless given). A source length of -1
// converts up to and including the terminating zero; a destination size of 0 asks for the size.
// 0 on failure: ERROR_INVALID_PARAMETER (another code page, no source) or
// ERROR_INSUFFICIENT_BUFFER (nothing is written then).
#define CP_ACP 0
#define CP_UTF8 65001
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace platform {

// Conversions at the Linux edge. Invalid sequences become U+FFFD; nothing throws.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// 8-bit texts of the system (CStringA, %S arguments) are Latin-1, the board's code page.
std::string ToAnsi(std::u16string_view text);
std::u16string FromAnsi(std::string_view text);

}  // namespace platform
