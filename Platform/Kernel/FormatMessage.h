// FormatMessage and the insert engine behind it, which CString::FormatMessage and the message
// tables share. A pattern holds inserts %1..%99, each optionally followed by a printf
// conversion between exclamation marks (%1!08x!, default !s!, printed with the rules of
// Printf.h), and the escapes %0 (ends the text, no newline), %n (CR LF), %r (CR), %t (tab),
// %b and "% " (space), %. %! %% (the character itself).
#pragma once

#include <cstdarg>
#include <string>

#include "Platform/Kernel/WinTypes.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#ifndef MAKELANGID
#define MAKELANGID(primary, sub) ((((WORD)(sub)) << 10) | (WORD)(primary))
#define PRIMARYLANGID(lang) ((WORD)(lang)&0x3ff)
#define SUBLANGID(lang) ((WORD)(lang) >> 10)
#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#endif

namespace platform {

// Where the inserts come from: an array of values (strings as pointers, integers as values)
// with the number of entries it holds, or a va_list read in the order of the insert numbers.
// An insert beyond `count` of an array is a missing argument, and fails.
struct InsertArgs {
  const DWORD_PTR* array = nullptr;
  size_t count = 0;
  va_list* list = nullptr;

  static InsertArgs None() { return {}; }
  static InsertArgs FromArray(const DWORD_PTR* values, size_t count) {
    return {values, count, nullptr};
  }
  static InsertArgs FromList(va_list* list) { return {nullptr, 0, list}; }
};

// Appends the formatted pattern to `out`. `flags` takes FORMAT_MESSAGE_IGNORE_INSERTS (the
// inserts are copied as they are) and the line width of FORMAT_MESSAGE_MAX_WIDTH_MASK. False,
// with ERROR_INVALID_PARAMETER as the last error, on a missing argument, a malformed insert or
// a floating-point insert (which the original never supported); `out` is then unchanged.
bool FormatInserts(std::u16string& out, const char16_t* pattern, const InsertArgs& args,
                   DWORD flags = 0);

// Finds the pattern of a message for FORMAT_MESSAGE_FROM_HMODULE / FROM_SYSTEM (the flags tell
// which); answers ERROR_SUCCESS or the error FormatMessage fails with. The message tables of
// MessageTable.h answer unless a resolver is set; null gives them back.
using MessageTableResolver = DWORD (*)(DWORD flags, LPCVOID module, DWORD messageId,
                                       DWORD languageId, std::u16string& pattern);
void SetMessageTableResolver(MessageTableResolver resolver);

// What FormatMessage makes of a message of a table (FROM_HMODULE / FROM_SYSTEM with
// IGNORE_INSERTS and the line width), appended to `out`, with inserts that say how many they
// are. ERROR_SUCCESS or the error FormatMessage would fail with; `out` is then unchanged.
DWORD FormatMessageText(DWORD flags, LPCVOID module, DWORD messageId, const InsertArgs& args,
                        std::u16string& out);

}  // namespace platform

// With FORMAT_MESSAGE_ARGUMENT_ARRAY, `args` points to DWORD_PTR values and, as with the
// original, their number is the caller's promise: the pattern must not ask for more.
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is really an LPWSTR* that receives a block to
// free with LocalFree. Answers the length stored without the terminator, or 0 with the error.
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                    DWORD size, va_list* args);
#define FormatMessageW FormatMessage
