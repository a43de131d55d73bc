#include <gtest/gtest.h>

#include "Platform/Com/tests/TestObjects.h"

namespace {

HMODULE FakeModule(uintptr_t value) { return reinterpret_cast<HMODULE>(value); }

constexpr HRESULT kGainTooHigh = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0301);
constexpr HRESULT kNoProbe = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0302);

const platform::MessageTableEntry kUltrasoundMessages[] = {
    {static_cast<DWORD>(kGainTooHigh), u"Gain %1!d! dB exceeds the limit of %2!d! dB."},
    {static_cast<DWORD>(kNoProbe), u"No probe on connector %1."},
};

}  // namespace

TEST(MessageTableTest, InsertsFollowTheFormatMessageRules) {
  const WCHAR* name = u"Gate A";
  const char* narrow = "P1";
  struct Case {
    const char16_t* format;
    std::vector<DWORD_PTR> arguments;
    const char16_t* expected;
  } cases[] = {
      {u"plain", {}, u"plain"},
      {u"%1 here", {reinterpret_cast<DWORD_PTR>(name)}, u"Gate A here"},
      {u"%2!d! of %1!u!", {7, static_cast<DWORD_PTR>(-3)}, u"-3 of 7"},
      {u"0x%1!08X!", {0xBEEF}, u"0x0000BEEF"},
      {u"%1!x!", {0x1FFFFFFFFull}, u"ffffffff"},  // 32-bit unless the format says otherwise
      {u"%1!I64u!", {0x1FFFFFFFFull}, u"8589934591"},
      {u"%1!hd!", {0xFFFF}, u"-1"},
      {u"[%1!-8s!]", {reinterpret_cast<DWORD_PTR>(name)}, u"[Gate A  ]"},
      {u"[%1!8s!]", {reinterpret_cast<DWORD_PTR>(name)}, u"[  Gate A]"},
      {u"[%1!.3s!]", {reinterpret_cast<DWORD_PTR>(name)}, u"[Gat]"},
      {u"%1!S!", {reinterpret_cast<DWORD_PTR>(narrow)}, u"P1"},
      {u"%1!c!%2!c!", {u'O', u'K'}, u"OK"},
      {u"100%% sure%.%!", {}, u"100% sure.!"},
      {u"line%nbreak", {}, u"line\r\nbreak"},
      {u"kept%0 dropped", {}, u"kept"},
      {u"%10!d!", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, u"10"},
      {u"%1!s!", {0}, u"(null)"},
      {u"trailing %", {}, u"trailing %"},
  };
  for (const Case& c : cases) {
    std::u16string text;
    EXPECT_EQ(platform::FormatMessageInserts(c.format, c.arguments.data(), c.arguments.size(), text),
              ERROR_SUCCESS)
        << platform::ToUtf8(c.format);
    EXPECT_EQ(text, c.expected) << platform::ToUtf8(c.format);
  }
}

TEST(MessageTableTest, BadInsertsAreRefused) {
  const DWORD_PTR one[] = {1};
  const char16_t* cases[] = {u"%2", u"%1!d", u"%1!q!", u"%1!1000d!", u"%1!.1000s!", u"%1!dd!", u"%1!!"};
  for (const char16_t* format : cases) {
    std::u16string text = u"unchanged";
    EXPECT_EQ(platform::FormatMessageInserts(format, one, 1, text), ERROR_INVALID_PARAMETER)
        << platform::ToUtf8(format);
    EXPECT_EQ(text, u"unchanged");
  }
  std::u16string text;
  EXPECT_EQ(platform::FormatMessageInserts(u"%1", nullptr, 0, text), ERROR_INVALID_PARAMETER);
}

TEST(MessageTableTest, ModulesHaveTheirOwnTables) {
  const HMODULE ultrasound = FakeModule(0x1000);
  const HMODULE other = FakeModule(0x2000);
  std::u16string text;
  EXPECT_EQ(platform::FormatMessageFromTable(ultrasound, kNoProbe, nullptr, 0, text), ERROR_MR_MID_NOT_FOUND);
  {
    platform::MessageTableRegistration registration(ultrasound, kUltrasoundMessages, 2);
    const DWORD_PTR gain[] = {80, 60};
    ASSERT_EQ(platform::FormatMessageFromTable(ultrasound, kGainTooHigh, gain, 2, text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"Gain 80 dB exceeds the limit of 60 dB.");
    EXPECT_EQ(platform::FormatMessageFromTable(other, kGainTooHigh, gain, 2, text), ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(platform::FormatMessageFromTable(ultrasound, E_FAIL, nullptr, 0, text), ERROR_MR_MID_NOT_FOUND)
        << "a module's table holds only its own texts";
    EXPECT_EQ(platform::FormatMessageFromTable(ultrasound, kGainTooHigh, gain, 1, text),
              ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(platform::FormatMessageFromTable(ultrasound, kGainTooHigh, nullptr, 0, text),
            ERROR_MR_MID_NOT_FOUND);

  // The system's table: the platform's codes, and Win32 codes through their HRESULT.
  ASSERT_EQ(platform::FormatMessageFromTable(nullptr, static_cast<DWORD>(E_NOINTERFACE), nullptr, 0, text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, u"No such interface supported");
  ASSERT_EQ(platform::FormatMessageFromTable(nullptr, static_cast<DWORD>(E_ACCESSDENIED), nullptr, 0, text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, u"Access is denied.");
  EXPECT_EQ(platform::FormatMessageFromTable(nullptr, 0xA0001234u, nullptr, 0, text), ERROR_MR_MID_NOT_FOUND);
}

TEST(MessageTableTest, ObjectsReportErrorsFromTheirModulesTable) {
  const HMODULE module = FakeModule(0x3000);
  platform::MessageTableRegistration registration(module, kUltrasoundMessages, 2);
  platform::ThisModule().SetInstance(module);

  EXPECT_EQ(Counter::ErrorFromTable(kGainTooHigh, IID_ICounter, {90, 60}), kGainTooHigh);
  IErrorInfo* info = nullptr;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  _com_error error(kGainTooHigh, info);
  EXPECT_TRUE(error.Description() == u"Gain 90 dB exceeds the limit of 60 dB.");
  EXPECT_TRUE(error.Source() == u"Tessivor.Counter.1");
  EXPECT_TRUE(IsEqualGUID(error.GUID(), IID_ICounter));

  // Without a text of its own the system's text for the code describes it.
  EXPECT_EQ(Counter::ErrorFromTable(E_ACCESSDENIED), E_ACCESSDENIED);
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  _com_error fallback(E_ACCESSDENIED, info);
  EXPECT_TRUE(fallback.Description() == u"Access is denied.");
  platform::ThisModule().SetInstance(nullptr);
}
