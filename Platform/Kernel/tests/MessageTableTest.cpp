#include <gtest/gtest.h>

#include "Platform/Kernel/Image.h"
#include "Platform/Win32.h"

namespace {

HMODULE FakeModule(uintptr_t value) { return reinterpret_cast<HMODULE>(value); }

constexpr DWORD kGainTooHigh = 0x80040301u;
constexpr DWORD kNoProbe = 0x80040302u;
constexpr DWORD kNotCalibrated = 0xA0040301u;  // TestModule.dll's
constexpr DWORD kProgramMessage = 0x60040001u;

const platform::MessageTableEntry kUltrasoundMessages[] = {
    {kGainTooHigh, u"Gain %1!d! dB exceeds the limit of %2!d! dB."},
    {kNoProbe, u"No probe on connector %1."},
};

// This program's own table, found through the program's module handle.
const platform::MessageTableEntry kProgramMessages[] = {{kProgramMessage, u"Program message %1!u!."}};
const platform::ModuleMessageTable s_programMessages(kProgramMessages);

DWORD_PTR Text(const char16_t* text) { return reinterpret_cast<DWORD_PTR>(text); }

// FormatMessage into a string, with an argument array; the error when it fails.
DWORD Format(DWORD flags, HMODULE module, DWORD id, std::initializer_list<DWORD_PTR> args,
             std::u16string& text) {
  WCHAR buffer[256];
  SetLastError(0);
  DWORD n = FormatMessage(flags | FORMAT_MESSAGE_ARGUMENT_ARRAY, module, id, 0, buffer, 256,
                          reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args.begin())));
  if (n == 0) return GetLastError();
  text.assign(buffer, n);
  return ERROR_SUCCESS;
}

}  // namespace

TEST(MessageTableTest, ModulesHaveTheirOwnTables) {
  const HMODULE ultrasound = FakeModule(0x1000);
  const HMODULE other = FakeModule(0x2000);
  const DWORD_PTR gain[] = {80, 60};
  std::u16string text;
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, ultrasound, kNoProbe, {Text(u"P1")}, text),
            static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  {
    platform::MessageTableRegistration registration(ultrasound, kUltrasoundMessages, 2);
    ASSERT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, ultrasound, kGainTooHigh, {80, 60}, text),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(text, u"Gain 80 dB exceeds the limit of 60 dB.");
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, other, kGainTooHigh, {80, 60}, text),
              static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, ultrasound, static_cast<DWORD>(E_FAIL), {}, text),
              static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND))
        << "a module's table holds only its own texts";
    ASSERT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM, ultrasound,
                     static_cast<DWORD>(E_FAIL), {}, text),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(text, u"Unspecified error\r\n") << "with both sources the system's table follows";

    // Inserts counted by the caller: one too few fails instead of reading past them.
    text = u"kept";
    EXPECT_EQ(platform::FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE, ultrasound, kGainTooHigh,
                                          platform::InsertArgs::FromArray(gain, 1), text),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(text, u"kept");
    text.clear();
    EXPECT_EQ(platform::FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE, ultrasound, kGainTooHigh,
                                          platform::InsertArgs::FromArray(gain, 2), text),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(text, u"Gain 80 dB exceeds the limit of 60 dB.");
  }
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, ultrasound, kGainTooHigh, {80, 60}, text),
            static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

// A module without any table answers 1813 even with the system as a second source, so that
// callers can tell "no table" from "no such message" and retry the system alone.
TEST(MessageTableTest, AModuleWithoutATableIsNotAMissingMessage) {
  const HMODULE bare = FakeModule(0x3000);
  const HMODULE withTable = FakeModule(0x4000);
  platform::MessageTableRegistration registration(withTable, kUltrasoundMessages, 2);
  const DWORD both = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM;
  struct Case {
    DWORD flags;
    HMODULE module;
    DWORD id;
    DWORD error;
    const char16_t* text;
  } cases[] = {
      {FORMAT_MESSAGE_FROM_HMODULE, bare, static_cast<DWORD>(E_FAIL), ERROR_RESOURCE_TYPE_NOT_FOUND, nullptr},
      {both, bare, static_cast<DWORD>(E_FAIL), ERROR_RESOURCE_TYPE_NOT_FOUND, nullptr},
      {FORMAT_MESSAGE_FROM_HMODULE, withTable, static_cast<DWORD>(E_FAIL), ERROR_MR_MID_NOT_FOUND, nullptr},
      {both, withTable, static_cast<DWORD>(E_FAIL), ERROR_SUCCESS, u"Unspecified error\r\n"},
      {both, withTable, 0xA0001234u, ERROR_MR_MID_NOT_FOUND, nullptr},
      {FORMAT_MESSAGE_FROM_SYSTEM, bare, static_cast<DWORD>(E_FAIL), ERROR_SUCCESS, u"Unspecified error\r\n"},
  };
  for (const Case& c : cases) {
    std::u16string text;
    EXPECT_EQ(Format(c.flags, c.module, c.id, {}, text), c.error) << std::hex << c.flags << " " << c.id;
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST(MessageTableTest, SystemTableHoldsThePlatformsCodes) {
  struct Case {
    DWORD id;
    const char16_t* text;
  } cases[] = {
      {static_cast<DWORD>(E_NOINTERFACE), u"No such interface supported"},
      {static_cast<DWORD>(REGDB_E_CLASSNOTREG), u"Class not registered"},
      {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
      {static_cast<DWORD>(E_ACCESSDENIED), u"Access is denied."},  // a Win32 code as HRESULT
      {static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)), u"The specified module could not be found."},
  };
  for (const Case& c : cases) {
    std::u16string text;
    ASSERT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, c.id, {}, text), static_cast<DWORD>(ERROR_SUCCESS))
        << std::hex << c.id;
    EXPECT_EQ(text, std::u16string(c.text) + u"\r\n");
  }
  std::u16string text;
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0xA0001234u, {}, text),
            static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  ASSERT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_MR_MID_NOT_FOUND, {Text(u"1234"), Text(u"System")}, text),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(text, u"The system cannot find message text for message number 0x1234 in the message file for System.\r\n");
}

TEST(MessageTableTest, ProgramsOwnTableAnswersTheProgramsHandle) {
  std::u16string text;
  for (HMODULE module : {HMODULE{}, GetModuleHandle(nullptr)}) {
    ASSERT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, kProgramMessage, {7}, text),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(text, u"Program message 7.");
  }
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, kProgramMessage, {7}, text),
            static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}

TEST(MessageTableTest, LoadedModulesAnswerThroughTheirHandles) {
  platform::TemporaryRoot root;
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  HMODULE module = LoadLibrary(u"TestModule.dll");
  ASSERT_NE(module, nullptr);
  std::u16string text;
  ASSERT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, kNotCalibrated, {3, Text(u"PA1")}, text),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(text, u"Channel 3 of PA1 is not calibrated.");
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, kNotCalibrated + 1, {}, text),
            static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, nullptr, kNotCalibrated, {3, Text(u"PA1")}, text),
            static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND))
      << "the program's table is not the module's";
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_HMODULE, module, kNotCalibrated, {3, Text(u"PA1")}, text),
            static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND))
      << "an unloaded module has no texts";
}

TEST(MessageTableTest, ResolverStandsInForTheTablesUntilRemoved) {
  auto resolver = [](DWORD, LPCVOID, DWORD, DWORD, std::u16string& pattern) -> DWORD {
    pattern = u"replaced";
    return ERROR_SUCCESS;
  };
  std::u16string text;
  platform::SetMessageTableResolver(resolver);
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), {}, text),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(text, u"replaced");
  platform::SetMessageTableResolver(nullptr);
  EXPECT_EQ(Format(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(E_FAIL), {}, text),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(text, u"Unspecified error\r\n");
}
