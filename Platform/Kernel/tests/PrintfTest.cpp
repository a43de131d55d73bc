#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Win32.h"

using platform::Format;
using platform::FromAnsi;
using platform::ToUtf8;

namespace {

struct Case {
  std::u16string actual;
  std::u16string expected;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ToUtf8(cases[i].actual), ToUtf8(cases[i].expected)) << "case " << i;
  }
}

std::u16string Wide(const char* ascii) { return FromAnsi(ascii); }

template <typename T>
std::string C(const char* format, T value) {
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

}  // namespace

TEST(PrintfTest, StringsAndCharactersFollowTheWideContextRules) {
  const char16_t* nullWide = nullptr;
  const char* nullNarrow = nullptr;
  ExpectAll({
      {Format(u"%s|%S", u"Gate A", "Gate B"), u"Gate A|Gate B"},
      {Format(u"%hs|%ls|%ws", "narrow", u"wide", u"wide"), u"narrow|wide|wide"},
      {Format(u"%hS|%lS", "narrow", u"wide"), u"narrow|wide"},
      {Format(u"%S",
              "Pr\xFC"
              "fkopf"),
       u"Prüfkopf"},  // 8-bit texts are Latin-1
      {Format(u"%c%C%hc%lc", u'Ä', 'B', 'c', u'µ'), u"ÄBcµ"},
      {Format(u"[%s][%S][%.3s]", nullWide, nullNarrow, nullWide), u"[(null)][(null)][(nu]"},
      {Format(u"[%-10s]", u"dB"), u"[dB        ]"},
      {Format(u"[%10s]", u"dB"), u"[        dB]"},
      {Format(u"[%.2s]", u"Range"), u"[Ra]"},
      {Format(u"[%05s]", u"ab"), u"[000ab]"},  // the board's library pads strings with zeros
      {Format(u"[%-05s]", u"ab"), u"[ab   ]"},
      {Format(u"[%3c][%-3c]", u'x', u'y'), u"[  x][y  ]"},
      {Format(u"100%%"), u"100%"},
      {Format(u"%y%d", 5), u"y5"},  // an unknown conversion prints its character
      {Format(u"end%"), u"end"},
      {Format(u"end%-5"), u"end"},
  });
}

TEST(PrintfTest, NarrowContextSwapsTheMeaningOfUpperCase) {
  EXPECT_EQ(Format("%s|%S|%c|%C", "narrow", u"wide", 'n', u'w'), "narrow|wide|n|w");
  EXPECT_EQ(Format("%S", u"\u00B5s \u20AC"), "\xB5s ?");  // outside Latin-1 becomes '?'
  EXPECT_EQ(Format("%ls|%hs", u"wide", "narrow"), "wide|narrow");
}

TEST(PrintfTest, SizePrefixesReadTheBoardsArgumentSizes) {
  LONG negative = -5;
  DWORD big = 0xFFFFFFFFu;
  ExpectAll({
      {Format(u"%I64d|%I64u", INT64_MIN, UINT64_MAX), u"-9223372036854775808|18446744073709551615"},
      {Format(u"%I64X|%llx", 0x0123456789ABCDEFll, 0xFEDCBA9876543210ull),
       u"123456789ABCDEF|fedcba9876543210"},
      {Format(u"%ld|%lu|%lx", negative, big, big), u"-5|4294967295|ffffffff"},  // long is 32-bit
      {Format(u"%I32d|%Iu", -7, size_t(1) << 40), u"-7|1099511627776"},
      {Format(u"%hd|%hu|%hhd|%hhu", 70000, 70000, 200, 200), u"4464|4464|-56|200"},
      {Format(u"%d|%u|%x", -1, -1, -1), u"-1|4294967295|ffffffff"},
      {Format(u"%I64d after %d", 1ll << 40, 3), u"1099511627776 after 3"},
  });
}

TEST(PrintfTest, WidthsPrecisionsAndFlags) {
  ExpectAll({
      {Format(u"%08X", 0xBEEFu), u"0000BEEF"},
      {Format(u"%.2f", 3.14159), u"3.14"},
      {Format(u"%s: %.2f dB", u"Gain", 12.5), u"Gain: 12.50 dB"},
      {Format(u"[%*d]", 5, 42), u"[   42]"},
      {Format(u"[%*d]", -5, 42), u"[42   ]"},  // a negative '*' width left-justifies
      {Format(u"[%-*d]", -5, 42), u"[42   ]"},
      {Format(u"[%.*f]", 1, 2.25), u"[2.3]"},  // an exact tie rounds away from zero
      {Format(u"[%.*s]", -1, u"all"), u"[all]"},  // a negative '*' precision is none
      {Format(u"[%*.*f]", 8, 3, -1.5), u"[  -1.500]"},
      {Format(u"%#x|%#X|%#o", 255, 255, 8), u"0xff|0XFF|010"},
      {Format(u"%+d|%+d|% d", 5, -5, 5), u"+5|-5| 5"},
      {Format(u"%e|%E", 12345.678, 0.000123), u"1.234568e+04|1.230000E-04"},
      {Format(u"%g|%g|%G", 0.0001, 123456789.0, 1e-10), u"0.0001|1.23457e+08|1E-10"},
      {Format(u"%d/%d", 3, 16), u"3/16"},
      {Format(u"[%5d][%-5d][%05d][%.3d]", -42, -42, -42, 7), u"[  -42][-42  ][-0042][007]"},
  });
}

TEST(PrintfTest, PointersPrintAsTheBoardPrintsThem) {
  static_assert(sizeof(void*) == 8, "the build is 64-bit");
  auto* pointer = reinterpret_cast<void*>(uintptr_t{0xABCD});
  ExpectAll({
      {Format(u"%p", pointer), u"000000000000ABCD"},
      {Format(u"%p", nullptr), u"0000000000000000"},
      {Format(u"[%20p]", pointer), u"[    000000000000ABCD]"},
      {Format(u"[%-20p]", pointer), u"[000000000000ABCD    ]"},
  });
}

// Numbers must read exactly as the C library prints them, whatever path the engine takes.
TEST(PrintfTest, NumbersMatchTheCLibrary) {
  const char* intFormats[] = {"%d",     "%i",    "%5d",   "%-5d|",  "%05d",  "%+d",    "% d",
                              "%.3d",   "%+.0d", "%.0d",  "%.0x",   "%8.3d", "%08.3d", "%-8.3x|",
                              "%-+5d|", "% 05d", "%+05d", "%-05d|", "%u",    "%+u",    "% u",
                              "%x",     "%X",    "%#x",   "%#o",    "%#.0o", "%o",     "%08X",
                              "%-8x|",  "%+08d", "%#08x", "%1d",    "%.12d", "%015.3o"};
  const int ints[] = {0, 1, -1, 42, -42, 255, INT_MIN, INT_MAX};
  for (const char* format : intFormats) {
    for (int value : ints) {
      EXPECT_EQ(ToUtf8(Format(Wide(format).c_str(), value)), C(format, value))
          << format << " " << value;
    }
  }
  const char* longFormats[] = {"%lld",  "%llu",    "%llx",    "%20lld", "%-20lld|",
                               "%+lld", "%025lld", "%.22llo", "% lld"};
  const long long longs[] = {0, -1, LLONG_MIN, LLONG_MAX, 1ll << 33};
  for (const char* format : longFormats) {
    for (long long value : longs) {
      EXPECT_EQ(ToUtf8(Format(Wide(format).c_str(), value)), C(format, value))
          << format << " " << value;
    }
  }
  const char* doubleFormats[] = {"%f",    "%.2f", "%.0f",    "%#.0f", "%10.3f", "%-10.1f|",
                                 "%+f",   "%e",   "%.3E",    "%g",    "%G",     "%#g",
                                 "%.10g", "%a",   "%012.4f", "% .1e"};
  const double doubles[] = {0.0,   -0.0,    1.5,     -2.675,   1e-10,     123456789.0,
                            1e300, DBL_MAX, DBL_MIN, INFINITY, -INFINITY, NAN};
  for (const char* format : doubleFormats) {
    for (double value : doubles) {
      EXPECT_EQ(ToUtf8(Format(Wide(format).c_str(), value)), C(format, value))
          << format << " " << value;
    }
  }
}

TEST(PrintfTest, ExactDecimalTiesRoundAwayFromZero) {
  struct Case {
    const char16_t* format;
    double value;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"%.0f", 0.5, u"1"},          {u"%.0f", 2.5, u"3"},
      {u"%.0f", -0.5, u"-1"},        {u"%.0f", -2.5, u"-3"},
      {u"%.1f", 12.25, u"12.3"},     {u"%.1f", -0.25, u"-0.3"},
      {u"%.2f", 1.125, u"1.13"},     {u"%.1f dB", 40.25, u"40.3 dB"},
      {u"%.2f MHz", 2.125, u"2.13 MHz"},
      {u"%.0e", 2.5, u"3e+00"},      {u"%.1e", 1250.0, u"1.3e+03"},
      {u"%.0e", 25.0, u"3e+01"},     {u"%.0e", 250.0, u"3e+02"},
      {u"%.1g", 0.25, u"0.3"},       {u"%.2g", 12.5, u"13"},
      {u"%.0g", 2.5, u"3"},          {u"%5.0f|", 4.5, u"    5|"},
      // Not ties: left exactly as they are.
      {u"%.1f", 0.35, u"0.3"},       {u"%.2f", 2.675, u"2.67"},
      {u"%.1f", 12.26, u"12.3"},     {u"%.0f", 3.5000001, u"4"},
      {u"%.0e", 35.0, u"4e+01"},     {u"%.0f", 1e22, u"10000000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Format(c.format, c.value), c.expected)
        << ToUtf8(std::u16string(c.format)) << " " << c.value;
  }
}

// The fixed text of the readings, made without a format: the very text "%.*f" makes, with the
// board's rounding of exact ties, its sign on a negative zero and the host's exact digits.
TEST(PrintfTest, FixedTextIsTheTextOfTheFixedFormat) {
  struct Case {
    double value;
    int decimals;
    const char16_t* expected;
  };
  const Case cases[] = {
      {2.675, 2, u"2.67"},          {1.005, 2, u"1.00"},         {0.15, 1, u"0.1"},
      {0.05, 1, u"0.1"},            {0.045, 2, u"0.04"},         {99.995, 2, u"100.00"},
      {123.455, 2, u"123.45"},      {9.9995, 3, u"9.999"},       {-1234.5675, 3, u"-1234.568"},
      // Exact ties go away from zero.
      {0.125, 2, u"0.13"},          {-0.125, 2, u"-0.13"},       {2.5, 0, u"3"},
      // A negative value that rounds to zero keeps its sign, as does a negative zero.
      {-0.001, 2, u"-0.00"},        {-0.004999, 2, u"-0.00"},    {-0.0, 2, u"-0.00"},
      {0.0, 1, u"0.0"},             {5920.0, 0, u"5920"},        {1e21, 1, u"1000000000000000000000.0"},
      {0.1, 40, u"0.1000000000000000055511151231257827021182"},
      {INFINITY, 2, u"inf"},        {-INFINITY, 1, u"-inf"},
  };
  for (const Case& c : cases) {
    char16_t text[platform::kFixedTextCapacity];
    const size_t length = platform::FormatFixed(text, c.value, c.decimals);
    EXPECT_EQ(ToUtf8(std::u16string(text, length)), ToUtf8(c.expected)) << c.value << " " << c.decimals;
    EXPECT_EQ(ToUtf8(Format(u"%.*f", c.decimals, c.value)), ToUtf8(c.expected)) << c.value << " " << c.decimals;
  }
  // The largest value with the most places fills the text, and no more.
  char16_t text[platform::kFixedTextCapacity];
  const size_t length = platform::FormatFixed(text, -DBL_MAX, 40);
  EXPECT_EQ(std::u16string(text, length), Format(u"%.40f", -DBL_MAX));
  EXPECT_EQ(length, 1u + 309u + 1u + 40u);
}

TEST(PrintfTest, PercentNWritesNothingButKeepsTheArgumentsInPlace) {
  int written = -1;
  EXPECT_EQ(Format(u"%d%n|%d", 1, &written, 2), u"1|2");
  EXPECT_EQ(written, -1);
}

TEST(PrintfTest, OversizedFieldsAreAFormatError) {
  std::u16string out = u">";
  auto format = [&](const char16_t* f, ...) {
    va_list args;
    va_start(args, f);
    int n = platform::FormatV(out, f, args);
    va_end(args);
    return n;
  };
  EXPECT_EQ(format(u"ok %2000000d", 1), -1);
  EXPECT_EQ(out, u">ok ") << "the text before the bad field stays";
  out.clear();
  EXPECT_EQ(format(u"%*d", INT_MIN, 1), -1);
  EXPECT_EQ(format(u"%.*f", 5000000, 1.0), -1);
  out.clear();
  EXPECT_EQ(format(u"%.*s", INT_MAX, u"long precision only bounds a string"), 35);

  WCHAR buffer[8] = u"xxxxxxx";
  EXPECT_EQ(swprintf(buffer, 8, u"ab%99999999d", 1), -1);
  EXPECT_EQ(std::u16string(buffer), u"ab");
}

TEST(PrintfTest, SnwprintfKeepsTheBoardsTruncationRule) {
  struct Row {
    size_t count;
    int result;
    std::u16string stored;  // the buffer after the call, sentinel '#' included
  } rows[] = {
      {8, 5, std::u16string(u"12345\0##", 8)},  // fits: terminated
      {6, 5, std::u16string(u"12345\0##", 8)},
      {5, 5, u"12345###"},   // exactly full: no terminator
      {4, -1, u"1234####"},  // cut: no terminator, -1
      {0, -1, u"########"},
  };
  for (const auto& row : rows) {
    WCHAR buffer[8];
    std::fill(buffer, buffer + 8, u'#');
    EXPECT_EQ(_snwprintf(buffer, row.count, u"%d", 12345), row.result) << row.count;
    EXPECT_EQ(std::u16string(buffer, 8), row.stored) << row.count;
  }
  char narrow[4];
  std::memset(narrow, '#', sizeof(narrow));
  EXPECT_EQ(_snprintf(narrow, 3, "%s", "abcdef"), -1);
  EXPECT_EQ(std::string(narrow, 4), "abc#");
}

TEST(PrintfTest, SwprintfAlwaysTerminates) {
  struct Row {
    size_t count;
    int result;
    std::u16string stored;
  } rows[] = {
      {8, 5, std::u16string(u"12345\0##", 8)},
      {6, 5, std::u16string(u"12345\0##", 8)},
      {5, -1, std::u16string(u"1234\0###", 8)},
      {1, -1, std::u16string(u"\0#######", 8)},
      {0, -1, u"########"},
  };
  for (const auto& row : rows) {
    WCHAR buffer[8];
    std::fill(buffer, buffer + 8, u'#');
    EXPECT_EQ(swprintf(buffer, row.count, u"%d", 12345), row.result) << row.count;
    EXPECT_EQ(std::u16string(buffer, 8), row.stored) << row.count;
  }

  // The legacy form without a count takes it from an array.
  WCHAR small[4];
  EXPECT_EQ(_stprintf(small, _T("%d"), 12345), -1);
  EXPECT_EQ(std::u16string(small), u"123");
  WCHAR large[32];
  EXPECT_EQ(_stprintf(large, _T("%s=%d"), _T("Gain"), 12), 7);
  EXPECT_EQ(std::u16string(large), u"Gain=12");
  WCHAR* bare = large;
  EXPECT_EQ(swprintf(bare, u"%s", u"unbounded"), 9);
  EXPECT_EQ(std::u16string(large), u"unbounded");
  EXPECT_EQ(_scwprintf(u"%s: %.2f dB", u"Gain", 12.5), 14);
}

TEST(PrintfTest, WsprintfStopsAt1024Characters) {
  std::u16string longText(2000, u'x');
  std::vector<WCHAR> buffer(2048, u'#');
  EXPECT_EQ(wsprintf(buffer.data(), u"%s", longText.c_str()), 1023);
  EXPECT_EQ(wcslen(buffer.data()), 1023u);
  EXPECT_EQ(buffer[1024], u'#') << "nothing is written past the 1024th character";
  EXPECT_EQ(wsprintf(buffer.data(), u"%s %d", u"Range", 50), 8);
  EXPECT_EQ(std::u16string(buffer.data()), u"Range 50");
}

TEST(PrintfTest, ArgumentsMayPointIntoTheDestination) {
  WCHAR buffer[32] = u"base";
  EXPECT_EQ(swprintf(buffer, 32, u"%s.txt", buffer), 8);
  EXPECT_EQ(std::u16string(buffer), u"base.txt");
}
