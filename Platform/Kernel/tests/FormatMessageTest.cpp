#include <gtest/gtest.h>

#include "Platform/Win32.h"

using platform::FormatInserts;
using platform::InsertArgs;
using platform::ToUtf8;

namespace {

DWORD_PTR Text(const char16_t* text) { return reinterpret_cast<DWORD_PTR>(text); }

// The pattern formatted with the inserts from a va_list, as CString::FormatMessage passes them.
std::u16string FromList(const char16_t* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::u16string out;
  bool done = FormatInserts(out, pattern, InsertArgs::FromList(&args));
  va_end(args);
  return done ? out : u"<failed>";
}

std::u16string FromArray(const char16_t* pattern, std::initializer_list<DWORD_PTR> values,
                         DWORD flags = 0) {
  std::u16string out;
  bool done =
      FormatInserts(out, pattern, InsertArgs::FromArray(values.begin(), values.size()), flags);
  return done ? out : u"<failed>";
}

// Resolves message 7 of any module; everything else is not found.
DWORD TestResolver(DWORD flags, LPCVOID module, DWORD messageId, DWORD languageId,
                   std::u16string& pattern) {
  if (messageId != 7) return ERROR_MR_MID_NOT_FOUND;
  pattern = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? u"System: %1 is missing.\r\n"
                                                 : u"Module: %1 is missing.\r\n";
  return ERROR_SUCCESS;
}

class FormatMessageTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetMessageTableResolver(nullptr); }
};

}  // namespace

TEST_F(FormatMessageTest, InsertsAndEscapes) {
  struct Row {
    const char16_t* pattern;
    std::initializer_list<DWORD_PTR> values;
    const char16_t* expected;
  } rows[] = {
      {u"%1!08x!", {0xBEEF}, u"0000beef"},
      {u"%1!08X!|%1!d!|%1!u!", {DWORD_PTR(0xFFFFFFFF)}, u"FFFFFFFF|-1|4294967295"},
      {u"%2 before %1", {Text(u"one"), Text(u"two")}, u"two before one"},
      {u"[%1!-6s!][%1!6s!]", {Text(u"ab")}, u"[ab    ][    ab]"},
      {u"%1!*d!", {42, 5}, u"   42"},  // '*' takes the insert after the value
      {u"%1!*.*s!|", {Text(u"abcdef"), 5, 3}, u"  abc|"},
      {u"%1!c!%1!C!", {'A'}, u"AA"},
      {u"%1!S!",
       {reinterpret_cast<DWORD_PTR>("Pr\xFC"
                                    "fung")},
       u"Prüfung"},
      {u"100%% %. %! % x%ty", {}, u"100% . !  x\ty"},
      {u"%b|%r|", {}, u" |\r|"},
      {u"one%ntwo", {}, u"one\r\ntwo"},
      {u"prompt: %0ignored %1", {}, u"prompt: "},
      {u"line\r\n%0", {}, u"line\r\n"},
      {u"%10 then %1 then %100",
       {Text(u"one"), 2, 3, 4, 5, 6, 7, 8, 9, Text(u"ten")},
       u"ten then one then ten0"},  // inserts stop at two digits
      {u"trailing %", {}, u"trailing %"},
      {u"%2!d! of %1!u!", {7, static_cast<DWORD_PTR>(-3)}, u"-3 of 7"},
      {u"%1!x!", {0x1FFFFFFFFull}, u"ffffffff"},  // 32-bit unless the conversion says otherwise
      {u"%1!I64u!", {0x1FFFFFFFFull}, u"8589934591"},
      {u"%1!hd!", {0xFFFF}, u"-1"},
      {u"[%1!.3s!]", {Text(u"Gate A")}, u"[Gat]"},
      {u"%1!c!%2!c!", {u'O', u'K'}, u"OK"},
      {u"%1!s!", {0}, u"(null)"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ToUtf8(FromArray(row.pattern, row.values)), ToUtf8(row.expected))
        << ToUtf8(row.pattern);
  }
}

TEST_F(FormatMessageTest, VaListInsertsAreReadInTheirOwnSizes) {
  EXPECT_EQ(FromList(u"%1!I64d! %2 %3!d!", -(1ll << 40), u"units", -3), u"-1099511627776 units -3");
  EXPECT_EQ(FromList(u"%3 %1 %2", u"a", u"b", u"c"), u"c a b");
  EXPECT_EQ(FromList(u"%1!*s!|", u"ab", 5), u"   ab|");
  EXPECT_EQ(FromList(u"%2 only", u"unused", u"second"), u"second only");
  CString text;
  ASSERT_TRUE(
      text.FormatMessage(_T("%1!d! of %2!d! writers agree: Soccer is %3%!"), 4, 5, _T("Best")));
  EXPECT_EQ(std::u16string(text), u"4 of 5 writers agree: Soccer is Best!");
}

TEST_F(FormatMessageTest, MissingOrMalformedInsertsFailCleanly) {
  struct Row {
    const char16_t* pattern;
    std::initializer_list<DWORD_PTR> values;
  } rows[] = {
      {u"%1 and %2", {Text(u"one")}},  // a missing argument
      {u"%1", {}},
      {u"%1!*d!", {42}},     // its '*' width is missing
      {u"%1!08x", {1}},      // unclosed
      {u"%1!!", {1}},        // empty conversion
      {u"%1!5!", {1}},       // no conversion character
      {u"%1!d junk!", {1}},  // trailing text in the conversion
      {u"%1!f!", {1}},       // floating point was never supported
      {u"%1!q!", {1}},       // no such conversion
      {u"%1!dd!", {1}},      // two conversions
  };
  for (const auto& row : rows) {
    std::u16string out = u"kept";
    SetLastError(0);
    EXPECT_FALSE(FormatInserts(out, row.pattern,
                               InsertArgs::FromArray(row.values.begin(), row.values.size())))
        << ToUtf8(row.pattern);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(out, u"kept") << "a failure leaves the output alone";
  }
  std::u16string out;
  EXPECT_FALSE(FormatInserts(out, u"%1", InsertArgs::None()));
  EXPECT_FALSE(FormatInserts(out, nullptr, InsertArgs::None()));
  EXPECT_EQ(FromList(u"%1!e!", 1.0), u"<failed>");
}

TEST_F(FormatMessageTest, IgnoreInsertsCopiesThemAndStillExpandsEscapes) {
  EXPECT_EQ(FromArray(u"Open %1!s! failed: %23%n", {}, FORMAT_MESSAGE_IGNORE_INSERTS),
            u"Open %1!s! failed: %23\r\n");
}

TEST_F(FormatMessageTest, LineWidth) {
  // Any width: the pattern's own line breaks are blanks, %n stays a break.
  EXPECT_EQ(FromArray(u"first\r\nsecond%nthird\n", {}, FORMAT_MESSAGE_MAX_WIDTH_MASK),
            u"first second\r\nthird ");
  EXPECT_EQ(FromArray(u"The quick brown fox jumps over the lazy dog", {}, 20),
            u"The quick brown fox\r\njumps over the lazy\r\ndog");
  EXPECT_EQ(FromArray(u"short %1 end", {Text(u"averyveryverylongword")}, 10),
            u"short\r\naveryveryverylongword\r\nend");  // words are never split
  EXPECT_EQ(FromArray(u"a b%nc d", {}, 3), u"a b\r\nc d");
}

TEST_F(FormatMessageTest, FromStringIntoCallerBuffer) {
  DWORD_PTR args[] = {Text(u"\\Storage Card"), 3};
  WCHAR buffer[64];
  DWORD n =
      FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                    u"%1 has %2!d! files.", 0, 0, buffer, 64, reinterpret_cast<va_list*>(args));
  EXPECT_EQ(n, 26u);
  EXPECT_EQ(std::u16string(buffer), u"\\Storage Card has 3 files.");

  SetLastError(0);
  EXPECT_EQ(
      FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                    u"%1 has %2!d! files.", 0, 0, buffer, 26, reinterpret_cast<va_list*>(args)),
      0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  // No arguments at all while the pattern has inserts.
  SetLastError(0);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING, u"%1", 0, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"%1", 0, 0,
                          buffer, 64, nullptr),
            2u);
  EXPECT_EQ(std::u16string(buffer), u"%1");
}

TEST_F(FormatMessageTest, AllocatedBufferIsFreedWithLocalFree) {
  DWORD_PTR args[] = {Text(u"Probe")};
  LPWSTR text = nullptr;
  DWORD n = FormatMessage(
      FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
      u"%1 connected%0", 0, 0, reinterpret_cast<LPWSTR>(&text), 0,
      reinterpret_cast<va_list*>(args));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(n, 15u);
  EXPECT_EQ(std::u16string(text), u"Probe connected");
  EXPECT_GE(LocalSize(text), 16 * sizeof(WCHAR));
  EXPECT_EQ(LocalFree(text), nullptr);

  // The minimum size is honoured.
  n = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, u"x", 0, 0,
                    reinterpret_cast<LPWSTR>(&text), 100, nullptr);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(LocalSize(text), 100 * sizeof(WCHAR));
  LocalFree(text);
}

TEST_F(FormatMessageTest, MessageTablesGoThroughTheResolver) {
  WCHAR buffer[64];
  DWORD_PTR args[] = {Text(u"Arraycard.dll")};
  auto* list = reinterpret_cast<va_list*>(args);
  DWORD array = FORMAT_MESSAGE_ARGUMENT_ARRAY;

  SetLastError(0);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | array, nullptr, 7, 0, buffer, 64, list), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));

  platform::SetMessageTableResolver(TestResolver);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | array, nullptr, 7,
                          MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 64, list),
            35u);
  EXPECT_EQ(std::u16string(buffer), u"System: Arraycard.dll is missing.\r\n");
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | array, nullptr, 7, 0, buffer, 64, list),
            35u);
  EXPECT_EQ(std::u16string(buffer), u"Module: Arraycard.dll is missing.\r\n");
  SetLastError(0);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 8, 0, buffer, 64, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));

  // A string source excludes the others; no source at all is no message.
  SetLastError(0);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_SYSTEM, u"x", 7, 0,
                          buffer, 64, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FormatMessage(0, nullptr, 7, 0, buffer, 64, nullptr), 0u);
}
