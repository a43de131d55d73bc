/*
 * Checks the reader of version records against a program that has one and against paths that yield
 * none. The fixture puts both kinds of file into a fresh temporary root for each test, and its
 * string helper asks for the length first and then reads into a buffer of that size. The splitting
 * of the two version words is checked alone, without a root or a file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Descriptors/tests/DescriptorsTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// A program of the image with its version record: the build gives it the company, product and
// description below and the project's version 1.0.0.0.
constexpr char16_t kProgram[] = u"\\Windows\\Versioned.exe";

class FileVersionReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(DESCRIPTORS_VERSIONED_PROGRAM, m_root.path() + "/Windows/Versioned.exe");
    descriptors_test::PutFile(u"\\Temp\\plain.exe", "not a program");
  }
  static std::u16string String(CFileVersionReader& reader, const CString& key) {
    UINT length = 0;
    if (!reader.GetStringLength(key, length)) return u"<none>";
    // The extra unit is for the terminator. Filling with '#' makes the check below prove that
    // GetString wrote it: for the 8 letters of "Tessivor" the buffer has 9 units and text[8] must
    // turn from '#' to 0.
    std::u16string text(length + 1, u'#');
    if (!reader.GetString(key, text.data(), length + 1)) return u"<unread>";
    EXPECT_EQ(text[length], u'\0');
    text.resize(length);
    return text;
  }

  platform::TemporaryRoot m_root;
};

TEST_F(FileVersionReaderTest, ReadsTheFixedRecordAndTheStringsOfTheFirstLanguage) {
  CFileVersionReader reader(kProgram);
  VS_FIXEDFILEINFO info;
  ASSERT_TRUE(reader.GetFixedFileInfo(info));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(info.dwFileVersionLS, 0u);
  EXPECT_EQ(String(reader, reader.m_ProductName), u"Tessivor");
  EXPECT_EQ(String(reader, reader.m_CompanyName), u"KestrixNDT");
  EXPECT_EQ(String(reader, reader.m_FileDescription), u"COM server registration");
  EXPECT_EQ(String(reader, reader.m_ProductVersion), u"1.0.0.0");
  EXPECT_EQ(String(reader, reader.m_SpecialBuild), u"<none>");

  UINT count = 0;
  ASSERT_TRUE(reader.GetTranslationCount(count));
  ASSERT_EQ(count, 1u);
  CFileVersionReader::STranslation pairs[2] = {};
  UINT room = 0;
  EXPECT_FALSE(reader.GetTranslations(pairs, room));  // no room: the number is told
  EXPECT_EQ(room, 1u);
  // The argument goes in as the room of the array and comes back as the number of pairs: 2 in, 1
  // out.
  room = 2;
  ASSERT_TRUE(reader.GetTranslations(pairs, room));
  EXPECT_EQ(room, 1u);
  EXPECT_EQ(pairs[0].language, 0x0409);
  EXPECT_EQ(pairs[0].codePage, 0x04B0);
  UINT length = 0;
  EXPECT_TRUE(reader.GetStringLength(u"ProductName", pairs[0], length));
  EXPECT_EQ(length, 8u);
  WCHAR small[8];
  EXPECT_FALSE(reader.GetString(u"ProductName", pairs[0], small, 8));  // the terminator does not fit
  // A string is found only under its own language and code page: the same key that gave length 8
  // above fails for this pair.
  CFileVersionReader::STranslation other{0x040C, 0x04E4};
  EXPECT_FALSE(reader.GetStringLength(u"ProductName", other, length));
}

TEST_F(FileVersionReaderTest, AFileWithoutVersionRecordAnswersNothing) {
  for (const char16_t* path : {u"\\Temp\\plain.exe", u"\\Temp\\missing.exe", u""}) {
    CFileVersionReader reader(path);
    VS_FIXEDFILEINFO info;
    // A value other than 0 beforehand, so that the check for 0 shows the failing call itself
    // cleared the record.
    info.dwSignature = 7;
    EXPECT_FALSE(reader.GetFixedFileInfo(info));
    EXPECT_EQ(info.dwSignature, 0u);  // cleared
    UINT count = 5;
    EXPECT_FALSE(reader.GetTranslationCount(count));
    EXPECT_EQ(String(reader, reader.m_ProductName), u"<none>");
  }
}

TEST(FileVersionReaderSplit, GivesTheFourWords) {
  WORD a = 0, b = 0, c = 0, d = 0;
  // Each DWORD gives its high word first: 0x00030002 is 3 and 2, 0x00000011 is 0 and 17.
  CFileVersionReader::SplitVersion(0x00030002, 0x00000011, a, b, c, d);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, 17);
  // Words with the top bit set must come out unsigned and not spill into their neighbours.
  CFileVersionReader::SplitVersion(0xFFFF0001, 0x8000FFFE, a, b, c, d);
  EXPECT_EQ(a, 0xFFFF);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0x8000);
  EXPECT_EQ(d, 0xFFFE);
}

}  // namespace
