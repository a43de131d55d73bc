#include <gtest/gtest.h>

#include <cerrno>

#include "Platform/Win32.h"

using platform::FromUtf8;
using platform::ToUtf8;

TEST(TextTest, Utf8RoundTripsAcrossPlanes) {
  const std::u16string cases[] = {u"", u"abc", u"Prüfkopf 45°", u"\u20AC", u"\U0001F600x"};
  for (const auto& text : cases) EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"\u00B5s"), "\xC2\xB5s");
}

TEST(TextTest, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong
      {"a\xE2\x82", u"a\uFFFD\uFFFD"},      // truncated
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
}

// The board's long is 32 bits: numbers beyond it saturate with ERANGE instead of coming back
// as 64-bit values no caller was written for.
TEST(TextTest, NumberParsingSaturatesAtTheBoardsLongLimits) {
  struct SignedCase {
    const char16_t* text;
    int base;
    long expected;
    bool range;
    size_t consumed;
  } signedCases[] = {
      {u"2147483647", 10, 2147483647L, false, 10},
      {u"2147483648", 10, 2147483647L, true, 10},
      {u"-2147483648", 10, -2147483647L - 1, false, 11},
      {u"-2147483649", 10, -2147483647L - 1, true, 11},
      {u"99999999999999999999999", 10, 2147483647L, true, 23},
      {u"-99999999999999999999999", 10, -2147483647L - 1, true, 24},
      {u"0x80000000", 16, 2147483647L, true, 10},
      {u"  -12 mm", 10, -12, false, 5},
  };
  for (const auto& c : signedCases) {
    WCHAR* end = nullptr;
    errno = 0;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.expected) << ToUtf8(c.text);
    EXPECT_EQ(errno == ERANGE, c.range) << ToUtf8(c.text);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << ToUtf8(c.text);
    EXPECT_EQ(_wtol(c.text), c.base == 10 ? c.expected : 0) << ToUtf8(c.text);
  }
  struct UnsignedCase {
    const char16_t* text;
    int base;
    unsigned long expected;
    bool range;
  } unsignedCases[] = {
      {u"4294967295", 10, 4294967295UL, false},
      {u"4294967296", 10, 4294967295UL, true},
      {u"0x1FFFFFFFF", 16, 4294967295UL, true},
      {u"-1", 10, 4294967295UL, false},  // negated in 32 bits
      {u"-4294967295", 10, 1UL, false},
      {u"-4294967296", 10, 4294967295UL, true},
      {u"99999999999999999999999", 10, 4294967295UL, true},
  };
  for (const auto& c : unsignedCases) {
    errno = 0;
    EXPECT_EQ(wcstoul(c.text, nullptr, c.base), c.expected) << ToUtf8(c.text);
    EXPECT_EQ(errno == ERANGE, c.range) << ToUtf8(c.text);
  }
  EXPECT_EQ(_wtoi(u"-99999999999"), INT32_MIN);
}

// Only the decimal form is a number to the board's wcstod: hexadecimal, "inf" and "nan" stop
// the reading where the decimal digits end.
TEST(TextTest, FloatingParsingReadsTheDecimalFormOnly) {
  struct Case {
    const char16_t* text;
    double expected;
    size_t consumed;
  } cases[] = {
      {u"2.5mm", 2.5, 3},
      {u"  -1.25e2x", -125.0, 9},
      {u"+.5", 0.5, 3},
      {u"7.", 7.0, 2},
      {u"1e", 1.0, 1},
      {u"1e+", 1.0, 1},
      {u"3E-1", 0.3, 4},
      {u" 0x1A", 0.0, 2},
      {u"0X10", 0.0, 1},
      {u"inf", 0.0, 0},
      {u"-nan", 0.0, 0},
      {u".", 0.0, 0},
      {u"-", 0.0, 0},
      {u"", 0.0, 0},
      {u"1\u00e92", 1.0, 1},
  };
  for (const auto& c : cases) {
    WCHAR* end = nullptr;
    EXPECT_DOUBLE_EQ(wcstod(c.text, &end), c.expected) << ToUtf8(c.text);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed) << ToUtf8(c.text);
  }
}

TEST(TextTest, WideStringFunctions) {
  EXPECT_EQ(wcslen(u"Gate A"), 6u);
  EXPECT_EQ(_wcsicmp(u"Storage Card", u"STORAGE CARD"), 0);
  EXPECT_EQ(_wcsicmp(u"Übung", u"üBUNG"), 0);
  EXPECT_LT(wcscmp(u"A", u"B"), 0);
  EXPECT_LT(_wcsnicmp(u"abc", u"ABD", 3), 0);
  EXPECT_EQ(_wcsnicmp(u"abc", u"ABD", 2), 0);
  const WCHAR* path = u"\\Storage Card\\App";
  EXPECT_EQ(wcsrchr(path, u'\\'), path + 13);
  EXPECT_EQ(wcsstr(path, u"Card"), path + 9);
  WCHAR buffer[16] = u"gain";
  EXPECT_EQ(std::u16string(_wcsupr(buffer)), u"GAIN");
  WCHAR* end = nullptr;
  EXPECT_EQ(wcstol(u"  -42dB", &end, 10), -42);
  EXPECT_EQ(std::u16string(end), u"dB");
  EXPECT_EQ(wcstoul(u"0x1F", nullptr, 16), 0x1Fu);
  EXPECT_DOUBLE_EQ(_wtof(u"2.5mm"), 2.5);
  EXPECT_EQ(_wtoi(u"99999999999"), INT32_MAX);
}

TEST(TextTest, WideCharToMultiByteInTheBoardsCodePages) {
  // "Gain 3 dB" with an e acute and a euro sign: 2 and 3 bytes in UTF-8.
  const WCHAR text[] = u"G\u00e9n \u20ac";
  char bytes[16] = {};
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 9);
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr), 9);
  EXPECT_EQ(std::string(bytes, 9), std::string("G\xC3\xA9n \xE2\x82\xAC\0", 9));
  // Latin-1 keeps the e acute and has no euro sign.
  BOOL used = FALSE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 5, bytes, sizeof bytes, nullptr, &used), 5);
  EXPECT_EQ(std::string(bytes, 5), "G\xE9n ?");
  EXPECT_TRUE(used);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, bytes, sizeof bytes, "#", &used), 3);
  EXPECT_FALSE(used);
  // A buffer one byte short is left alone.
  char small[8];
  std::memset(small, 'x', sizeof small);
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, small, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::string(small, 8), std::string(8, 'x'));
  EXPECT_EQ(WideCharToMultiByte(1250, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 0, bytes, sizeof bytes, nullptr, nullptr), 0);
}
