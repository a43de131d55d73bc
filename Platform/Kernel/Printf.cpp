#include "Platform/Kernel/Printf.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "Platform/Kernel/FormatSpec.h"

namespace platform {
namespace {

constexpr size_t kWsprintfLimit = 1024;

template <typename Ch>
bool IsDigit(Ch c) {
  return c >= '0' && c <= '9';
}

// Reads a decimal field, saturating so that an absurd number stays absurd (and is refused
// later) instead of wrapping into a plausible one.
template <typename Ch>
int ReadNumber(const Ch*& p, const Ch* end) {
  long long value = 0;
  while (p != end && IsDigit(*p)) {
    if (value <= INT_MAX) value = value * 10 + (*p - '0');
    ++p;
  }
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

template <typename Ch>
size_t ParseSpec(const Ch* text, const Ch* end, FormatSpec& spec) {
  spec = FormatSpec{};
  const Ch* p = text;
  auto at = [&](size_t ahead) -> Ch {
    for (size_t i = 0; i <= ahead; ++i) {
      if (p + i == end || p[i] == 0) return 0;
    }
    return p[ahead];
  };
  for (;; ++p) {
    Ch c = at(0);
    if (c == '-')
      spec.left = true;
    else if (c == '+')
      spec.plus = true;
    else if (c == ' ')
      spec.space = true;
    else if (c == '#')
      spec.alternate = true;
    else if (c == '0')
      spec.zero = true;
    else
      break;
  }
  if (at(0) == '*') {
    spec.widthFromArgument = true;
    ++p;
  } else {
    spec.width = ReadNumber(p, end);
  }
  if (at(0) == '.') {
    ++p;
    if (at(0) == '*') {
      spec.precisionFromArgument = true;
      ++p;
    } else {
      spec.precision = ReadNumber(p, end);
    }
  }
  switch (at(0)) {
    case 'h':
      if (at(1) == 'h') {
        spec.size = FormatSize::Char;
        p += 2;
      } else {
        spec.size = FormatSize::Short;
        ++p;
      }
      break;
    case 'l':
      if (at(1) == 'l') {
        spec.size = FormatSize::LongLong;
        p += 2;
      } else {
        spec.size = FormatSize::Long;
        ++p;
      }
      break;
    case 'w':
      spec.size = FormatSize::Long;
      ++p;
      break;
    case 'L':
    case 'q':
    case 'j':
      spec.size = FormatSize::LongLong;
      ++p;
      break;
    case 'z':
    case 't':
      spec.size = FormatSize::Pointer;
      ++p;
      break;
    case 'I':
      if (at(1) == '6' && at(2) == '4') {
        spec.size = FormatSize::LongLong;
        p += 3;
      } else if (at(1) == '3' && at(2) == '2') {
        spec.size = FormatSize::Int32;
        p += 3;
      } else {
        spec.size = FormatSize::Pointer;
        ++p;
      }
      break;
    default:
      break;
  }
  Ch conversion = at(0);
  if (conversion == 0) return 0;
  spec.conversion = static_cast<std::make_unsigned_t<Ch>>(conversion);
  return static_cast<size_t>(p + 1 - text);
}

bool IsIntegerConversion(char32_t c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o';
}

bool IsFloatConversion(char32_t c) {
  return c == 'e' || c == 'E' || c == 'f' || c == 'F' || c == 'g' || c == 'G' || c == 'a' ||
         c == 'A';
}

bool Is64Bit(FormatSize size) {
  return size == FormatSize::LongLong || (size == FormatSize::Pointer && sizeof(void*) == 8);
}

// Whether %s/%c of this spec takes a wide argument, in the given context.
bool TakesWide(const FormatSpec& spec, bool wideContext) {
  if (spec.size == FormatSize::Short) return false;
  if (spec.size == FormatSize::Long) return true;
  bool upper = spec.conversion == 'S' || spec.conversion == 'C';
  return upper ? !wideContext : wideContext;
}

template <typename Ch>
void Pad(std::basic_string<Ch>& out, size_t count, Ch fill) {
  out.append(count, fill);
}

template <typename Ch>
void AppendAscii(std::basic_string<Ch>& out, const char* text, size_t length) {
  if constexpr (sizeof(Ch) == 1) {
    out.append(text, length);
  } else {
    size_t at = out.size();
    out.resize(at + length);
    for (size_t i = 0; i < length; ++i) out[at + i] = static_cast<unsigned char>(text[i]);
  }
}

// Emits a text of `length` units produced by `put(Ch* dst)`, padded to the field width. The
// board's C library pads strings and characters with zeros too when the 0 flag is given.
template <typename Ch, typename Put>
void Field(std::basic_string<Ch>& out, const FormatSpec& spec, size_t width, size_t length,
           Put put) {
  size_t padding = width > length ? width - length : 0;
  Ch fill = spec.zero && !spec.left ? Ch('0') : Ch(' ');
  if (!spec.left) Pad(out, padding, fill);
  size_t at = out.size();
  out.resize(at + length);
  put(out.data() + at);
  if (spec.left) Pad(out, padding, Ch(' '));
}

template <typename Ch>
Ch FromWide(char16_t c) {
  if constexpr (sizeof(Ch) == 1) {
    return static_cast<Ch>(c < 0x100 ? c : '?');  // Latin-1, as platform::ToAnsi
  } else {
    return c;
  }
}

template <typename Ch>
Ch FromNarrow(char c) {
  return static_cast<Ch>(static_cast<unsigned char>(c));
}

template <typename Ch>
void FormatString(std::basic_string<Ch>& out, const FormatSpec& spec, size_t width,
                  const void* pointer, bool wide) {
  static const char kNull[] = "(null)";
  size_t limit = spec.precision >= 0 ? static_cast<size_t>(spec.precision) : SIZE_MAX;
  if (!pointer) {
    size_t length = std::min(limit, sizeof(kNull) - 1);
    Field(out, spec, width, length, [&](Ch* dst) {
      for (size_t i = 0; i < length; ++i) dst[i] = FromNarrow<Ch>(kNull[i]);
    });
  } else if (wide) {
    auto* text = static_cast<const char16_t*>(pointer);
    size_t length = 0;
    while (length < limit && text[length]) ++length;  // never reads past the precision
    Field(out, spec, width, length, [&](Ch* dst) {
      for (size_t i = 0; i < length; ++i) dst[i] = FromWide<Ch>(text[i]);
    });
  } else {
    auto* text = static_cast<const char*>(pointer);
    size_t length = 0;
    while (length < limit && text[length]) ++length;
    Field(out, spec, width, length, [&](Ch* dst) {
      for (size_t i = 0; i < length; ++i) dst[i] = FromNarrow<Ch>(text[i]);
    });
  }
}

char* AppendDecimal(char* p, int value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) *p++ = digits[--n];
  return p;
}

// Builds the narrow conversion for the C library: flags, width and precision as numbers,
// then `length` (the size prefix the value is passed with) and the conversion.
int BuildCSpec(char* spec, const FormatSpec& s, int width, int precision, const char* length) {
  char* p = spec;
  *p++ = '%';
  if (s.left) *p++ = '-';
  if (s.plus) *p++ = '+';
  if (s.space) *p++ = ' ';
  if (s.alternate) *p++ = '#';
  if (s.zero) *p++ = '0';
  p = AppendDecimal(p, width);
  if (precision >= 0) {
    *p++ = '.';
    p = AppendDecimal(p, precision);
  }
  while (*length) *p++ = *length++;
  *p++ = static_cast<char>(s.conversion);
  *p = 0;
  return static_cast<int>(p - spec);
}

template <typename Ch, typename Value>
bool AppendC(std::basic_string<Ch>& out, const char* cspec, Value value) {
  char small[96];
  int n = std::snprintf(small, sizeof(small), cspec, value);
  if (n < 0) return false;
  if (static_cast<size_t>(n) < sizeof(small)) {
    AppendAscii(out, small, static_cast<size_t>(n));
    return true;
  }
  std::string large(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(large.data(), large.size(), cspec, value);
  AppendAscii(out, large.data(), static_cast<size_t>(n));
  return true;
}

// True when `value` lies exactly halfway between two neighbours that have `places` digits
// after the decimal point (a negative count rounds to tens, hundreds ...).
bool IsDecimalTie(double value, int places) {
  if (!std::isfinite(value) || value == 0) return false;
  if (places >= 0) {
    // x * 10^q is a half-integer exactly when x * 2^(q+1) is an odd integer.
    if (places > 1100) return false;
    double scaled = std::ldexp(std::fabs(value), places + 1);
    return std::isfinite(scaled) && scaled == std::trunc(scaled) && scaled < 0x1p53 &&
           std::fmod(scaled, 2.0) == 1.0;
  }
  // x / 10^k is a half-integer exactly when x = odd * 5^k * 2^(k-1).
  int k = -places;
  if (k > 22) return false;  // 5^k no longer fits the 53 bits of a mantissa
  int exponent = 0;
  double fraction = std::frexp(std::fabs(value), &exponent);
  auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++exponent;
  }
  uint64_t five = 1;
  for (int i = 0; i < k; ++i) five *= 5;
  return exponent == k - 1 && mantissa % five == 0;
}

int DecimalExponent(double value) {
  double magnitude = std::fabs(value);
  int e = static_cast<int>(std::floor(std::log10(magnitude)));
  if (magnitude < std::pow(10.0, e)) --e;
  else if (magnitude >= std::pow(10.0, e + 1)) ++e;
  return e;
}

// The board's C library rounds an exact decimal tie away from zero (0.5 -> "1", 2.5 -> "3");
// the host's rounds it to even. A tie moved one step away from zero prints the board's digits,
// and a value that is not a tie is left alone.
double RoundTiesAwayFromZero(double value, char32_t conversion, int precision) {
  if (!std::isfinite(value) || value == 0) return value;
  int places;
  switch (conversion) {
    case 'f':
    case 'F':
      places = precision < 0 ? 6 : precision;
      break;
    case 'e':
    case 'E':
      places = (precision < 0 ? 6 : precision) - DecimalExponent(value);
      break;
    case 'g':
    case 'G': {
      int significant = precision < 0 ? 6 : precision == 0 ? 1 : precision;
      places = significant - 1 - DecimalExponent(value);
      break;
    }
    default:
      return value;
  }
  if (!IsDecimalTie(value, places)) return value;
  return std::nextafter(value, value < 0 ? -INFINITY : INFINITY);
}

template <typename Ch>
bool FormatInteger(std::basic_string<Ch>& out, const FormatSpec& spec, int width, int precision,
                   FormatArgSource& args) {
  FormatArgValue v{};
  bool wide64 = Is64Bit(spec.size);
  if (!args.Fetch(wide64 ? FormatArgKind::Int64 : FormatArgKind::Int32, v)) return false;
  bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
  unsigned long long magnitude;
  long long signedValue = 0;
  if (wide64) {
    signedValue = v.int64;
    magnitude = static_cast<unsigned long long>(v.int64);
  } else {
    int32_t i = v.int32;
    if (spec.size == FormatSize::Short) i = isSigned ? int32_t(int16_t(i)) : int32_t(uint16_t(i));
    if (spec.size == FormatSize::Char) i = isSigned ? int32_t(int8_t(i)) : int32_t(uint8_t(i));
    signedValue = i;
    magnitude = static_cast<uint32_t>(i);
  }

  // Everything but the '#' forms is done here (they go through the C library): sign, zeros
  // up to the precision, zero padding up to the width, then blanks.
  if (!spec.alternate) {
    bool negative = isSigned && signedValue < 0;
    if (negative) magnitude = 0ull - static_cast<unsigned long long>(signedValue);
    char digits[24];
    char* end = digits + sizeof(digits);
    char* p = end;
    bool hex = spec.conversion == 'x' || spec.conversion == 'X';
    unsigned base = spec.conversion == 'o' ? 8 : hex ? 16 : 10;
    const char* set = spec.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    if (magnitude != 0 || precision != 0) {  // precision 0 prints no digits for 0
      do {
        *--p = set[magnitude % base];
        magnitude /= base;
      } while (magnitude);
    }
    size_t digitCount = static_cast<size_t>(end - p);
    char sign = 0;
    if (isSigned) sign = negative ? '-' : spec.plus ? '+' : spec.space ? ' ' : 0;
    size_t zeros = precision > 0 && static_cast<size_t>(precision) > digitCount
                       ? static_cast<size_t>(precision) - digitCount
                       : 0;
    size_t body = (sign ? 1 : 0) + zeros + digitCount;
    size_t fieldWidth = static_cast<size_t>(width);
    if (spec.zero && !spec.left && precision < 0 && fieldWidth > body) {
      zeros += fieldWidth - body;
      body = fieldWidth;
    }
    size_t padding = fieldWidth > body ? fieldWidth - body : 0;
    if (!spec.left) out.append(padding, Ch(' '));
    if (sign) out.push_back(static_cast<Ch>(sign));
    out.append(zeros, Ch('0'));
    for (const char* d = p; d != end; ++d) out.push_back(static_cast<Ch>(*d));
    if (spec.left) out.append(padding, Ch(' '));
    return true;
  }
  char cspec[64];
  BuildCSpec(cspec, spec, width, precision, "ll");
  if (isSigned) return AppendC(out, cspec, signedValue);
  return AppendC(out, cspec, magnitude);
}

template <typename Ch>
bool FormatOne(std::basic_string<Ch>& out, const FormatSpec& spec, FormatArgSource& args) {
  constexpr bool wideContext = sizeof(Ch) == 2;
  int width = spec.width;
  int precision = spec.precision;
  bool left = spec.left;
  FormatArgValue v{};
  if (spec.widthFromArgument) {
    if (!args.Fetch(FormatArgKind::Int32, v)) return false;
    width = v.int32;
    if (width < 0) {
      left = true;  // a negative '*' width means left-justify
      width = width == INT_MIN ? INT_MAX : -width;
    }
  }
  if (spec.precisionFromArgument) {
    if (!args.Fetch(FormatArgKind::Int32, v)) return false;
    precision = v.int32 < 0 ? -1 : v.int32;
  }
  FormatSpec s = spec;
  s.left = left;
  s.precision = precision;
  bool isString = s.conversion == 's' || s.conversion == 'S';
  if (width > kMaxFormatField || (!isString && precision > kMaxFormatField)) return false;

  switch (s.conversion) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return FormatInteger(out, s, width, precision, args);
    case 'c':
    case 'C': {
      if (!args.Fetch(FormatArgKind::Int32, v)) return false;
      Ch c = TakesWide(s, wideContext) ? FromWide<Ch>(static_cast<char16_t>(v.int32))
                                       : FromNarrow<Ch>(static_cast<char>(v.int32));
      Field(out, s, static_cast<size_t>(width), 1, [&](Ch* dst) { *dst = c; });
      return true;
    }
    case 's':
    case 'S':
      if (!args.Fetch(FormatArgKind::Pointer, v)) return false;
      FormatString(out, s, static_cast<size_t>(width), v.pointer, TakesWide(s, wideContext));
      return true;
    case 'p': {
      // The board's form: all digits of the pointer, upper case, no prefix.
      if (!args.Fetch(FormatArgKind::Pointer, v)) return false;
      char digits[2 * sizeof(void*) + 1];
      std::snprintf(digits, sizeof(digits), "%0*llX", static_cast<int>(2 * sizeof(void*)),
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v.pointer)));
      size_t length = 2 * sizeof(void*);
      s.zero = false;
      Field(out, s, static_cast<size_t>(width), length, [&](Ch* dst) {
        for (size_t i = 0; i < length; ++i) dst[i] = static_cast<Ch>(digits[i]);
      });
      return true;
    }
    case 'n':
      // Writing through %n is refused, as the board's C library refuses it; the argument is
      // still consumed so that the ones after it stay in place.
      return args.Fetch(FormatArgKind::Pointer, v);
    default:
      break;
  }
  if (IsFloatConversion(s.conversion)) {
    // long double was double on the board, so %Lf takes a double as well.
    if (!args.Fetch(FormatArgKind::Double, v)) return false;
    char cspec[64];
    BuildCSpec(cspec, s, width, precision, "");
    return AppendC(out, cspec, RoundTiesAwayFromZero(v.real, s.conversion, precision));
  }
  // An unknown conversion character is printed as it is.
  if (s.conversion < 0x10000) out.push_back(static_cast<Ch>(s.conversion));
  return true;
}

class VaListSource final : public FormatArgSource {
 public:
  explicit VaListSource(va_list args) { va_copy(m_args, args); }
  ~VaListSource() override { va_end(m_args); }
  VaListSource(const VaListSource&) = delete;
  VaListSource& operator=(const VaListSource&) = delete;

  bool Fetch(FormatArgKind kind, FormatArgValue& value) override {
    switch (kind) {
      case FormatArgKind::Int32:
        value.int32 = va_arg(m_args, int);
        break;
      case FormatArgKind::Int64:
        value.int64 = va_arg(m_args, long long);
        break;
      case FormatArgKind::Pointer:
        value.pointer = va_arg(m_args, const void*);
        break;
      case FormatArgKind::Double:
        value.real = va_arg(m_args, double);
        break;
    }
    return true;
  }

 private:
  va_list m_args;
};

template <typename Ch>
int FormatImpl(std::basic_string<Ch>& out, const Ch* format, va_list args) {
  if (!format) return -1;
  size_t start = out.size();
  VaListSource source(args);
  const Ch* p = format;
  while (*p) {
    const Ch* q = p;
    while (*q && *q != '%') ++q;
    out.append(p, static_cast<size_t>(q - p));
    if (!*q) break;
    ++q;
    if (*q == '%') {
      out.push_back('%');
      p = q + 1;
      continue;
    }
    FormatSpec spec;
    size_t used = ParseSpec<Ch>(q, nullptr, spec);
    if (used == 0) break;  // the format ends inside a conversion: it prints nothing
    if (!FormatOne(out, spec, source)) return -1;
    p = q + used;
  }
  size_t added = out.size() - start;
  return added > INT_MAX ? INT_MAX : static_cast<int>(added);
}

// Formats into a scratch string of this thread: the bounded functions then copy what fits.
template <typename Ch>
std::basic_string<Ch>& Scratch() {
  thread_local std::basic_string<Ch> text;
  text.clear();
  return text;
}

// The board's _snwprintf rule (see Printf.h).
template <typename Ch>
int StoreUnterminatedIfFull(Ch* buffer, size_t count, const Ch* format, va_list args) {
  auto& text = Scratch<Ch>();
  int n = FormatImpl(text, format, args);
  if (!buffer) return -1;
  if (n < 0) {
    if (count) buffer[0] = 0;
    return -1;
  }
  if (text.size() > count) {
    std::memcpy(buffer, text.data(), count * sizeof(Ch));
    return -1;
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(Ch));
  if (text.size() < count) buffer[text.size()] = 0;
  return n;
}

// The ISO rule: always terminated, -1 when cut.
template <typename Ch>
int StoreTerminated(Ch* buffer, size_t count, const Ch* format, va_list args, bool cutIsError) {
  auto& text = Scratch<Ch>();
  int n = FormatImpl(text, format, args);
  if (!buffer || count == 0) return -1;
  size_t kept = std::min(text.size(), count - 1);
  std::memcpy(buffer, text.data(), kept * sizeof(Ch));
  buffer[kept] = 0;
  if (n < 0) return -1;
  if (kept < text.size()) return cutIsError ? -1 : static_cast<int>(kept);
  return n;
}

}  // namespace

size_t ParseFormatSpec(const char16_t* text, const char16_t* end, FormatSpec& spec) {
  return ParseSpec(text, end, spec);
}

size_t ParseFormatSpec(const char* text, const char* end, FormatSpec& spec) {
  return ParseSpec(text, end, spec);
}

bool FormatValueKind(const FormatSpec& spec, FormatArgKind& kind) {
  char32_t c = spec.conversion;
  if (IsIntegerConversion(c)) {
    kind = Is64Bit(spec.size) ? FormatArgKind::Int64 : FormatArgKind::Int32;
  } else if (c == 'c' || c == 'C') {
    kind = FormatArgKind::Int32;
  } else if (c == 's' || c == 'S' || c == 'p' || c == 'n') {
    kind = FormatArgKind::Pointer;
  } else if (IsFloatConversion(c)) {
    kind = FormatArgKind::Double;
  } else {
    return false;
  }
  return true;
}

bool FormatConversion(std::u16string& out, const FormatSpec& spec, FormatArgSource& args) {
  return FormatOne(out, spec, args);
}

bool FormatConversion(std::string& out, const FormatSpec& spec, FormatArgSource& args) {
  return FormatOne(out, spec, args);
}

int FormatV(std::u16string& out, const char16_t* format, va_list args) {
  return FormatImpl(out, format, args);
}

int FormatV(std::string& out, const char* format, va_list args) {
  return FormatImpl(out, format, args);
}

std::u16string Format(const char16_t* format, ...) {
  std::u16string out;
  va_list args;
  va_start(args, format);
  FormatImpl(out, format, args);
  va_end(args);
  return out;
}

size_t FormatFixed(char16_t (&out)[kFixedTextCapacity], double value, int decimals) {
  constexpr int kMostDecimals = 40;
  decimals = std::clamp(decimals, 0, kMostDecimals);
  if (!std::isfinite(value)) {
    const std::u16string text = Format(u"%.*f", decimals, value);
    const size_t length = std::min(text.size(), kFixedTextCapacity);
    std::copy_n(text.data(), length, out);
    return length;
  }
  // The host's exact digits of the board's rounding, as Format makes them.
  char text[kFixedTextCapacity];
  const auto [end, error] = std::to_chars(text, text + sizeof text, RoundTiesAwayFromZero(value, 'f', decimals),
                                          std::chars_format::fixed, decimals);
  const size_t length = error == std::errc() ? static_cast<size_t>(end - text) : 0;
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(text[i]);
  return length;
}

std::string Format(const char* format, ...) {
  std::string out;
  va_list args;
  va_start(args, format);
  FormatImpl(out, format, args);
  va_end(args);
  return out;
}

}  // namespace platform

int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
  return platform::StoreTerminated(buffer, count, format, args, true);
}

int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vswprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int vswprintf(WCHAR* buffer, const WCHAR* format, va_list args) {
  auto& text = platform::Scratch<WCHAR>();
  int n = platform::FormatImpl(text, format, args);
  if (!buffer) return -1;
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = 0;
  return n;
}

int swprintf(WCHAR* buffer, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vswprintf(buffer, format, args);
  va_end(args);
  return n;
}

int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list args) {
  return platform::StoreUnterminatedIfFull(buffer, count, format, args);
}

int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int _vscwprintf(const WCHAR* format, va_list args) {
  return platform::FormatImpl(platform::Scratch<WCHAR>(), format, args);
}

int _scwprintf(const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vscwprintf(format, args);
  va_end(args);
  return n;
}

int wvsprintf(WCHAR* buffer, const WCHAR* format, va_list args) {
  return platform::StoreTerminated(buffer, platform::kWsprintfLimit, format, args, false);
}

int wsprintf(WCHAR* buffer, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(buffer, format, args);
  va_end(args);
  return n;
}

int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  return platform::StoreUnterminatedIfFull(buffer, count, format, args);
}

int _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnprintf(buffer, count, format, args);
  va_end(args);
  return n;
}
