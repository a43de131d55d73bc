// One printf conversion, parsed and formatted on its own, for the engines that fetch their
// arguments in their own way: the printf family takes them from a va_list in order, message
// inserts from numbered arguments. Not part of the system's surface.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The largest field width or numeric precision the engine writes; a wider field is a format
// error rather than a request for gigabytes of padding.
constexpr int kMaxFormatField = 1 << 20;

enum class FormatSize : uint8_t {
  Default,
  Char,      // hh
  Short,     // h: also forces a narrow %s/%c
  Long,      // l, w: 32-bit integers as on the board; forces a wide %s/%c
  LongLong,  // ll, I64, L, q, j
  Pointer,   // I, z, t
  Int32,     // I32
};

struct FormatSpec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  bool widthFromArgument = false;
  bool precisionFromArgument = false;
  int width = 0;
  int precision = -1;  // -1: none given
  FormatSize size = FormatSize::Default;
  char32_t conversion = 0;
};

// What an argument is read as: integers of 32 or 64 bits, pointers (strings, %p, %n) and
// doubles. Every narrower integer arrives promoted to 32 bits.
enum class FormatArgKind : uint8_t { Int32, Int64, Pointer, Double };

union FormatArgValue {
  int32_t int32;
  int64_t int64;
  const void* pointer;
  double real;
};

class FormatArgSource {
 public:
  virtual ~FormatArgSource() = default;
  // Fetches the next argument the conversion needs: the '*' width, then the '*' precision,
  // then the value. False when there is no such argument.
  virtual bool Fetch(FormatArgKind kind, FormatArgValue& value) = 0;
};

// Parses the text after '%' up to and including the conversion character. Returns the number
// of characters consumed, or 0 when the text ends (at `end` or at a NUL) before a conversion.
size_t ParseFormatSpec(const char16_t* text, const char16_t* end, FormatSpec& spec);
size_t ParseFormatSpec(const char* text, const char* end, FormatSpec& spec);

// The kind of the value argument of a conversion (not of its '*' arguments); false for a
// conversion that takes no argument (an unknown conversion character is printed as it is).
bool FormatValueKind(const FormatSpec& spec, FormatArgKind& kind);

// Formats one conversion, wide context (%s wide, %S narrow) or narrow context (%s narrow, %S
// wide). False on a missing argument or an oversized field; `out` then holds what came before.
bool FormatConversion(std::u16string& out, const FormatSpec& spec, FormatArgSource& args);
bool FormatConversion(std::string& out, const FormatSpec& spec, FormatArgSource& args);

}  // namespace platform
