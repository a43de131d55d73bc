#include "Platform/Kernel/Text.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Kernel/WinError.h"

namespace {

// ASCII and Latin-1 case mapping; the system's texts are in that range.
WCHAR Upper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 32);
  if (c == 0xFF) return 0x178;
  return c;
}

WCHAR Lower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  if (c == 0x178) return 0xFF;
  return c;
}

// Copies the numeric prefix of a UTF-16 text into ASCII so that the C library parses it;
// returns the number of UTF-16 units copied.
std::string NumericPrefix(const WCHAR* s, size_t& copied) {
  std::string out;
  copied = 0;
  while (s[copied] != 0 && s[copied] < 0x80 && out.size() < 512) {
    out.push_back(static_cast<char>(s[copied]));
    ++copied;
  }
  return out;
}

template <typename T, typename Parse>
T ParseWith(const WCHAR* s, WCHAR** end, Parse parse) {
  size_t copied = 0;
  std::string ascii = NumericPrefix(s, copied);
  char* e = nullptr;
  T value = parse(ascii.c_str(), &e);
  if (end) *end = const_cast<WCHAR*>(s + (e - ascii.c_str()));
  return value;
}

}  // namespace

size_t wcslen(const WCHAR* s) {
  const WCHAR* p = s;
  while (*p) ++p;
  return static_cast<size_t>(p - s);
}

size_t wcsnlen(const WCHAR* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

int wcscmp(const WCHAR* a, const WCHAR* b) { return wcsncmp(a, b, SIZE_MAX); }

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a[i] == 0) return 0;
  }
  return 0;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) { return _wcsnicmp(a, b, SIZE_MAX); }

int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    WCHAR ca = Lower(a[i]), cb = Lower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
  WCHAR* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, size_t n) {
  size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

WCHAR* wcsncat(WCHAR* dst, const WCHAR* src, size_t n) {
  WCHAR* d = dst + wcslen(dst);
  size_t i = 0;
  for (; i < n && src[i]; ++i) d[i] = src[i];
  d[i] = 0;
  return dst;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
  for (;; ++s) {
    if (*s == c) return s;
    if (*s == 0) return nullptr;
  }
}
WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++s) {
    if (*s == c) found = s;
    if (*s == 0) return found;
  }
}
WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
  size_t n = wcslen(find);
  if (n == 0) return s;
  for (; *s; ++s) {
    if (wcsncmp(s, find, n) == 0) return s;
  }
  return nullptr;
}
WCHAR* wcsstr(WCHAR* s, const WCHAR* find) {
  return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), find));
}

size_t wcsspn(const WCHAR* s, const WCHAR* accept) {
  size_t n = 0;
  while (s[n] && wcschr(accept, s[n])) ++n;
  return n;
}

size_t wcscspn(const WCHAR* s, const WCHAR* reject) {
  size_t n = 0;
  while (s[n] && !wcschr(reject, s[n])) ++n;
  return n;
}

const WCHAR* wcspbrk(const WCHAR* s, const WCHAR* accept) {
  size_t n = wcscspn(s, accept);
  return s[n] ? s + n : nullptr;
}

WCHAR* _wcsupr(WCHAR* s) {
  for (WCHAR* p = s; *p; ++p) *p = Upper(*p);
  return s;
}

WCHAR* _wcslwr(WCHAR* s) {
  for (WCHAR* p = s; *p; ++p) *p = Lower(*p);
  return s;
}

WCHAR* _wcsdup(const WCHAR* s) {
  size_t bytes = (wcslen(s) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(std::malloc(bytes));
  if (copy) std::memcpy(copy, s, bytes);
  return copy;
}

WCHAR towupper(WCHAR c) { return Upper(c); }
WCHAR towlower(WCHAR c) { return Lower(c); }
bool iswspace(WCHAR c) { return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0; }
bool iswdigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
bool iswupper(WCHAR c) { return Lower(c) != c; }
bool iswlower(WCHAR c) { return Upper(c) != c || c == 0xDF; }
bool iswalpha(WCHAR c) { return iswupper(c) || iswlower(c) || c == 0xAA || c == 0xBA; }
bool iswalnum(WCHAR c) { return iswalpha(c) || iswdigit(c); }
bool iswxdigit(WCHAR c) { return iswdigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool iswprint(WCHAR c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

// `long` was 32 bits on the board: out-of-range numbers saturate at its limits with ERANGE,
// where the host's 64-bit long would hand back a value the board never produced.
long wcstol(const WCHAR* s, WCHAR** end, int base) {
  return ParseWith<long>(s, end, [base](const char* a, char** e) -> long {
    errno = 0;
    long long value = std::strtoll(a, e, base);
    if (value > INT32_MAX || (errno == ERANGE && value > 0)) {
      errno = ERANGE;
      return INT32_MAX;
    }
    if (value < INT32_MIN || (errno == ERANGE && value < 0)) {
      errno = ERANGE;
      return INT32_MIN;
    }
    return static_cast<long>(value);
  });
}

unsigned long wcstoul(const WCHAR* s, WCHAR** end, int base) {
  return ParseWith<unsigned long>(s, end, [base](const char* a, char** e) -> unsigned long {
    errno = 0;
    unsigned long long value = std::strtoull(a, e, base);
    const char* digits = a;
    while (*digits == ' ' || (*digits >= '\t' && *digits <= '\r')) ++digits;
    const bool negative = *e != a && *digits == '-';
    // A leading minus negates the magnitude in 32 bits, as the board's library did.
    unsigned long long magnitude = negative ? 0 - value : value;
    if (errno == ERANGE || magnitude > UINT32_MAX) {
      errno = ERANGE;
      return UINT32_MAX;
    }
    return negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(magnitude)) : static_cast<unsigned long>(magnitude);
  });
}

// The board's library read the decimal form only: blanks, a sign, digits with one point, an
// exponent with digits. The host's strtod would also take "0x1A", "inf" and "nan", so that a
// remote argument " 0x1A" read as 26 where the board read 0.
double wcstod(const WCHAR* s, WCHAR** end) {
  return ParseWith<double>(s, end, [](const char* a, char** e) {
    const char* p = a;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+' || *p == '-') ++p;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool digits = false;
    while (isDigit(*p)) ++p, digits = true;
    if (*p == '.') {
      ++p;
      while (isDigit(*p)) ++p, digits = true;
    }
    if (!digits) {
      *e = const_cast<char*>(a);
      return 0.0;
    }
    if (*p == 'e' || *p == 'E') {
      const char* exponent = p + 1;
      if (*exponent == '+' || *exponent == '-') ++exponent;
      if (isDigit(*exponent)) {
        p = exponent;
        while (isDigit(*p)) ++p;
      }
    }
    const std::string number(a, p);
    char* used = nullptr;
    double value = std::strtod(number.c_str(), &used);
    *e = const_cast<char*>(a + (used - number.c_str()));
    return value;
  });
}

int _wtoi(const WCHAR* s) { return static_cast<int>(wcstol(s, nullptr, 10)); }
long _wtol(const WCHAR* s) { return wcstol(s, nullptr, 10); }
double _wtof(const WCHAR* s) { return wcstod(s, nullptr); }

namespace platform {

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t cp;
    size_t len;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + len <= text.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string FromAnsi(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

}  // namespace platform

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR source, int sourceLength, LPSTR destination,
                        int destinationSize, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (source == nullptr || sourceLength < -1 || destinationSize < 0 ||
      (destinationSize > 0 && destination == nullptr) || (codePage != CP_UTF8 && codePage != CP_ACP)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t length = sourceLength == -1 ? wcslen(source) + 1 : static_cast<size_t>(sourceLength);
  const std::u16string_view text(source, length);
  std::string bytes;
  if (codePage == CP_UTF8) {
    bytes = platform::ToUtf8(text);
  } else {
    const char replacement = defaultChar != nullptr ? defaultChar[0] : '?';
    bool used = false;
    bytes.reserve(text.size());
    for (char16_t c : text) {
      if (c > 0xFF) used = true;
      bytes.push_back(c > 0xFF ? replacement : static_cast<char>(c));
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = used ? TRUE : FALSE;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(bytes.size());
  if (destinationSize == 0) return needed;
  if (needed > destinationSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(destination, bytes.data(), bytes.size());
  return needed;
}
