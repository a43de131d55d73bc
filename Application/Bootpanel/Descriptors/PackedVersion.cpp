#include "Application/Bootpanel/Descriptors/PackedVersion.h"

#include <string_view>

#include "Platform/Kernel/Text.h"

namespace {

constexpr size_t kMaxTextLength = 255;

DWORD KindOfLetter(char16_t letter) {
  switch (letter) {
    case u'D':
    case u'd':
      return 1;
    case u'B':
    case u'b':
      return 2;
    default:
      return 3;
  }
}

char16_t LetterOfKind(DWORD kind) {
  switch (kind) {
    case 1:
      return u'D';
    case 2:
      return u'B';
    case 3:
      return u'R';
    default:
      return u'?';
  }
}

TPackedVersion Pack(DWORD kind, bool test, DWORD major, DWORD minor, DWORD build, DWORD testNumber) {
  return (kind & 3) << kPackedVersionKindShift | (test ? kPackedVersionTestFlag : 0) |
         (major & 0x1F) << kPackedVersionMajorShift | (minor & 0xFF) << kPackedVersionMinorShift |
         (build & 0xFF) << kPackedVersionBuildShift | (test ? testNumber & 0xFF : 0);
}

// A scanner with the rules of the C library's %d, %c and literal characters, so that a text is
// read as the descriptors' writers have always formatted and read it.
class Scanner {
 public:
  explicit Scanner(std::u16string_view text) : m_text(text) {}

  bool Int(long& value) {
    while (m_pos < m_text.size() && iswspace(m_text[m_pos])) ++m_pos;
    bool negative = false;
    if (m_pos < m_text.size() && (m_text[m_pos] == u'-' || m_text[m_pos] == u'+')) {
      negative = m_text[m_pos] == u'-';
      ++m_pos;
    }
    size_t digits = 0;
    long result = 0;
    while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
      if (result < 1000000) result = result * 10 + (m_text[m_pos] - u'0');
      ++m_pos;
      ++digits;
    }
    value = negative ? -result : result;
    return digits > 0;
  }
  bool Char(char16_t& c) {
    if (m_pos >= m_text.size()) return false;
    c = m_text[m_pos++];
    return true;
  }
  bool Literal(char16_t c) {
    if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
    ++m_pos;
    return true;
  }

 private:
  std::u16string_view m_text;
  size_t m_pos = 0;
};

// A field of digits only, within [low, high].
bool DigitsInRange(std::u16string_view field, long low, long high) {
  if (field.empty() || field.size() > 6) return false;
  long value = 0;
  for (char16_t c : field) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  return value >= low && value <= high;
}

long Digits(std::u16string_view field) {
  long value = 0;
  for (char16_t c : field) value = value * 10 + (c - u'0');
  return value;
}

bool IsKindLetter(char16_t c) {
  return c == u'D' || c == u'B' || c == u'R' || c == u'd' || c == u'b' || c == u'r';
}

// Where the fields of a valid version text lie.
struct VersionFields {
  std::u16string_view major, minor, build, testNumber;
  char16_t letter = 0;
  bool test = false;
};

bool SplitVersionText(LPCWSTR text, VersionFields& fields) {
  if (!text) return false;
  std::u16string_view t(text, wcsnlen(text, kMaxTextLength + 1));
  if (t.empty() || t.size() > kMaxTextLength) return false;
  constexpr std::u16string_view allowed = u"0123456789.BDRTbdrt";
  size_t letterAt = std::u16string_view::npos, testAt = std::u16string_view::npos;
  for (size_t i = 0; i < t.size(); ++i) {
    if (allowed.find(t[i]) == std::u16string_view::npos) return false;
    if (IsKindLetter(t[i])) {
      if (letterAt != std::u16string_view::npos) return false;
      letterAt = i;
    } else if (t[i] == u'T' || t[i] == u't') {
      if (testAt != std::u16string_view::npos) return false;
      testAt = i;
    }
  }
  const size_t dot = t.find(u'.');
  if (dot == std::u16string_view::npos || letterAt == std::u16string_view::npos || letterAt < dot) return false;
  fields.major = t.substr(0, dot);
  fields.minor = t.substr(dot + 1, letterAt - dot - 1);
  fields.letter = t[letterAt];
  if (testAt == std::u16string_view::npos) {
    fields.build = t.substr(letterAt + 1);
  } else {
    if (testAt < letterAt) return false;
    fields.test = true;
    fields.build = t.substr(letterAt + 1, testAt - letterAt - 1);
    fields.testNumber = t.substr(testAt + 1);
  }
  return DigitsInRange(fields.major, 1, 31) && DigitsInRange(fields.minor, 0, 255) &&
         DigitsInRange(fields.build, 0, 255) && (!fields.test || DigitsInRange(fields.testNumber, 1, 255));
}

}  // namespace

TPackedVersion ParsePackedVersion(LPCWSTR text) {
  if (!text) return 0;
  std::u16string_view t(text, wcsnlen(text, kMaxTextLength));
  const bool test = t.find(u'T') != std::u16string_view::npos;
  Scanner scan(t);
  long major = 0, minor = 0, build = 0, testNumber = 0;
  char16_t letter = 0;
  if (!scan.Int(major) || !scan.Literal(u'.') || !scan.Int(minor) || !scan.Char(letter) || !scan.Int(build)) {
    return 0;
  }
  if (test && (!scan.Literal(u'T') || !scan.Int(testNumber))) return 0;
  const DWORD kind = letter == u'R' || letter == u'D' || letter == u'B' ? KindOfLetter(letter) : 3;
  return Pack(kind, test, static_cast<DWORD>(major), static_cast<DWORD>(minor), static_cast<DWORD>(build),
              static_cast<DWORD>(testNumber));
}

CString FormatPackedVersion(TPackedVersion version) {
  const int major = static_cast<int>(version >> kPackedVersionMajorShift & 0x1F);
  const int minor = static_cast<int>(version >> kPackedVersionMinorShift & 0xFF);
  const int build = static_cast<int>(version >> kPackedVersionBuildShift & 0xFF);
  const WCHAR letter = LetterOfKind(version >> kPackedVersionKindShift);
  CString text;
  if (version & kPackedVersionTestFlag) {
    text.Format(u"%d.%d%c%dT%d", major, minor, letter, build, static_cast<int>(version & 0xFF));
  } else {
    text.Format(u"%d.%d%c%d", major, minor, letter, build);
  }
  return text;
}

bool IsValidVersionText(LPCWSTR text) {
  VersionFields fields;
  return SplitVersionText(text, fields);
}

TPackedVersion ParseVersionText(LPCWSTR text) {
  VersionFields f;
  if (!SplitVersionText(text, f)) return 0;
  return Pack(KindOfLetter(f.letter), f.test, static_cast<DWORD>(Digits(f.major)), static_cast<DWORD>(Digits(f.minor)),
              static_cast<DWORD>(Digits(f.build)), f.test ? static_cast<DWORD>(Digits(f.testNumber)) : 0);
}

signed char ComparePackedVersions(TPackedVersion a, TPackedVersion b) {
  a &= kPackedVersionCompareMask;
  b &= kPackedVersionCompareMask;
  return a > b ? 1 : a < b ? -1 : 0;
}

bool IsVersionInRange(TPackedVersion version, TPackedVersion minimum, TPackedVersion maximum) {
  return ComparePackedVersions(version, minimum) >= 0 && ComparePackedVersions(version, maximum) <= 0;
}
