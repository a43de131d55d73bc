#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"
#include "Platform/Com/ComError.h"

using namespace basekit_test;

namespace {

class CFilenameUtilTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
};

std::string Text(const CString& text) { return Narrow(text); }

}  // namespace

TEST(CFilenameUtilChecks, NamesAndTemplates) {
  struct Case {
    const char16_t* name;
    CFilenameUtil::EErrorCode plain, probe, asTemplate;
  } cases[] = {
      {u"Weld 12.dat", CFilenameUtil::eValid, CFilenameUtil::eForbiddenProbeOrWedgeCharacter, CFilenameUtil::eValid},
      {u"Probe5L64", CFilenameUtil::eValid, CFilenameUtil::eValid, CFilenameUtil::eValid},
      {u"a:b", CFilenameUtil::eForbiddenCharacter, CFilenameUtil::eForbiddenProbeOrWedgeCharacter,
       CFilenameUtil::eForbiddenCharacter},
      {u"Scan###", CFilenameUtil::eValid, CFilenameUtil::eValid, CFilenameUtil::eValid},
      {u"Scan##_###", CFilenameUtil::eValid, CFilenameUtil::eValid, CFilenameUtil::eTooManyNumberFields},
      {u"#a|#", CFilenameUtil::eForbiddenCharacter, CFilenameUtil::eForbiddenProbeOrWedgeCharacter,
       CFilenameUtil::eTooManyNumberFields},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.name));
    EXPECT_EQ(CFilenameUtil::IsValidFilename(c.name), c.plain);
    EXPECT_EQ(CFilenameUtil::IsValidFilenameProbeAndWedge(c.name), c.probe);
    EXPECT_EQ(CFilenameUtil::IsValidFilenameTemplate(c.name), c.asTemplate);
  }
  for (const char16_t* bad : {u"\"", u"*", u"/", u":", u"<", u">", u"?", u"\\", u"|"}) {
    EXPECT_EQ(CFilenameUtil::IsValidFilename(bad), CFilenameUtil::eForbiddenCharacter) << Text(bad);
  }
}

// A part of a name from outside stays a name inside its folder.
TEST(CFilenameUtilChecks, SafeFilenamePartsStayInsideTheirFolder) {
  const std::u16string longest(100, u'a');
  const std::u16string tooLong(101, u'a');
  struct Case {
    std::u16string part;
    bool safe;
  } cases[] = {
      {u"Insp###", true},
      {u"Weld 3_%d", true},
      {u"SN-00412", true},
      {u"v1.2", true},
      {u"CONSOLE", true},
      {u"COM0", true},
      {longest, true},
      {u"", false},
      {tooLong, false},
      {u"..", false},
      {u"a..b", false},
      {u"..\\Windows", false},
      {u"\\Windows\\Ultrasound", false},
      {u"Data/Weld", false},
      {u"C:Weld", false},
      {u"Weld?", false},
      {u"Weld\"", false},
      {std::u16string(u"Weld") + u'\t', false},
      {std::u16string(u"We") + u'\n' + u"ld", false},
      {std::u16string(u"Weld") + char16_t(0x7F), false},
      {u"CON", false},
      {u"nul.tus", false},
      {u"Aux", false},
      {u"PRN .txt", false},
      {u"com1", false},
      {u"LPT9.dat", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.part.c_str()));
    EXPECT_EQ(CFilenameUtil::IsSafeFilenamePart(c.part.c_str()), c.safe);
  }
}

TEST(CFilenameUtilChecks, PathsAreSplitOnTheirLastSeparators) {
  struct Case {
    const char16_t* path;
    const char16_t* extension;
    const char16_t* withoutExtension;
    const char16_t* filename;
    const char16_t* filenameWithoutExtension;
    const char16_t* folderPart;
    const char16_t* folderName;
    const char16_t* parent;
  } cases[] = {
      {u"\\Storage Card\\Setups\\weld.ust", u".ust", u"\\Storage Card\\Setups\\weld", u"weld.ust", u"weld",
       u"\\Storage Card\\Setups\\", u"weld.ust", u"\\Storage Card\\Setups\\"},
      {u"\\Storage Card\\v1.2\\readme", u".2\\readme", u"\\Storage Card\\v1", u"readme", u"readme",
       u"\\Storage Card\\v1.2\\", u"readme", u"\\Storage Card\\v1.2\\"},
      {u"\\Flash Disk\\Data\\", u"", u"\\Flash Disk\\Data\\", u"", u"", u"\\Flash Disk\\Data\\", u"Data",
       u"\\Flash Disk\\"},
      {u"bare.txt", u".txt", u"bare", u"bare.txt", u"bare", u"bare.txt", u"", u"\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.path));
    EXPECT_EQ(Text(CFilenameUtil::GetFileExtension(c.path)), Text(c.extension));
    CString cut = c.path;
    CFilenameUtil::RemoveFileExtension(cut);
    EXPECT_EQ(Text(cut), Text(c.withoutExtension));
    EXPECT_EQ(Text(CFilenameUtil::GetFilename(c.path)), Text(c.filename));
    EXPECT_EQ(Text(CFilenameUtil::GetFilenameWithoutExtension(c.path)), Text(c.filenameWithoutExtension));
    EXPECT_EQ(Text(CFilenameUtil::GetPath(c.path)), Text(c.folderPart));
    EXPECT_EQ(Text(CFilenameUtil::GetFolderName(c.path)), Text(c.folderName));
    CString parent = c.path;
    CFilenameUtil::GetParentPath(parent);
    EXPECT_EQ(Text(parent), Text(c.parent));
  }
  CString path = u"\\a\\";
  CFilenameUtil::RemoveBackSlashToLastCar(path);
  CFilenameUtil::RemoveBackSlashToFirstCar(path);
  EXPECT_EQ(path, u"a");
  CFilenameUtil::RemoveBackSlashToLastCar(path);
  EXPECT_EQ(path, u"a");
}

TEST(CFilenameUtilChecks, SameOrSubFolderComparesWholeNames) {
  struct Case {
    const char16_t* source;
    const char16_t* destination;
    BOOL expected;
  } cases[] = {
      {u"\\Storage Card\\Data", u"\\Storage Card\\Data", TRUE},
      {u"\\Storage Card\\Data\\", u"\\storage card\\DATA", TRUE},
      {u"\\Storage Card\\Data", u"\\Storage Card\\Data\\2020\\Weld", TRUE},
      {u"\\Storage Card\\Data", u"\\Storage Card\\Database", FALSE},
      {u"\\Storage Card\\Data", u"\\Storage Card", FALSE},
      {u"\\Storage Card\\Data", u"\\Flash Disk\\Data", FALSE},
      {u"\\", u"\\Flash Disk", TRUE},
      {u"\\Storage Card\\Data", u"\\Storage Card\\Other\\..\\Data\\.\\x", TRUE},
      {u"\\Storage Card/Data", u"\\Storage Card\\Data\\..", FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFilenameUtil::IsDestPathSameOrSubFolderOfSource(c.source, c.destination), c.expected)
        << Text(c.source) << " -> " << Text(c.destination);
  }
}

TEST_F(CFilenameUtilTest, FoldersAreCreatedOutermostFirst) {
  EXPECT_FALSE(CFilenameUtil::CreateFolder(u"\\Temp\\a\\b\\")) << "one level only";
  EXPECT_TRUE(CFilenameUtil::CreateFolder(u"\\Temp\\a\\"));
  EXPECT_TRUE(CFilenameUtil::IsPathExist(u"\\Temp\\a")) << "an empty folder exists";
  EXPECT_FALSE(CFilenameUtil::IsPathExist(u"\\Temp\\b"));

  EXPECT_TRUE(CFilenameUtil::CreateMissingFolders(u"\\Temp\\a\\x\\y\\z\\log.txt"));
  EXPECT_TRUE(CFilenameUtil::IsPathExist(u"\\Temp\\a\\x\\y\\z\\"));
  EXPECT_FALSE(FileExists(u"\\Temp\\a\\x\\y\\z\\log.txt")) << "the file part is not made";
  EXPECT_TRUE(CFilenameUtil::CreateMissingFolders(u"\\Temp\\a\\x\\y\\z\\log.txt")) << "already there";
  EXPECT_TRUE(CFilenameUtil::CreateMissingFolders(u"\\Temp\\c\\d\\"));
  EXPECT_TRUE(CFilenameUtil::IsPathExist(u"\\Temp\\c\\d"));

  ASSERT_TRUE(WriteWholeFile(u"\\Temp\\a\\file.txt", "x"));
  EXPECT_FALSE(CFilenameUtil::CreateMissingFolders(u"\\Temp\\a\\file.txt\\d\\log.txt"))
      << "no folder can be made below a file";
  EXPECT_TRUE(CFilenameUtil::IsFileExist(u"\\Temp\\a\\file.txt"));
  EXPECT_FALSE(CFilenameUtil::IsFileExist(u"\\Temp\\a\\other.txt"));
  EXPECT_FALSE(CFilenameUtil::IsFileExist(u"\\Temp\\a")) << "a folder is no file";
}

TEST_F(CFilenameUtilTest, NextPathAndFilenameFromATemplate) {
  platform::ManualClock clock;
  clock.Advance(3723000);  // 2020-01-01 01:02:03 UTC, local time too
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\%d", nullptr));
  for (const char16_t* taken : {u"\\Temp\\Scan001.dat", u"\\Temp\\Scan002.dat", u"\\Temp\\Scan004.dat",
                                u"\\Temp\\Taken 01-01-2020.txt"}) {
    ASSERT_TRUE(WriteWholeFile(taken, "x"));
  }
  struct Case {
    const char16_t* templatePath;
    long number;
    const char16_t* expected;
    long numberAfter;
    bool exists;
  } cases[] = {
      {u"\\Temp\\Scan###.dat", 1, u"\\Temp\\Scan003.dat", 3, false},
      {u"\\Temp\\Scan###.dat", 4, u"\\Temp\\Scan005.dat", 5, false},
      {u"\\Temp\\Scan#.dat", 0, u"\\Temp\\Scan0.dat", 0, false},
      {u"\\Temp\\Report %D at %t.txt", 7, u"\\Temp\\Report 01-01-2020 at 01.02.03.txt", 7, false},
      {u"\\Temp\\Taken %d.txt", 0, u"\\Temp\\Taken 01-01-2020.txt", 0, true},
      {u"\\Temp\\%d\\%T-##", 0, u"\\Temp\\%d\\01.02.03-00", 0, false},  // fields in the name only
      {u"\\Temp\\No Folder\\Scan##", 12, u"\\Temp\\No Folder\\Scan12", 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.templatePath));
    long number = c.number;
    bool exists = !c.exists;
    EXPECT_EQ(Text(CFilenameUtil::GetNextPathAndFilename(c.templatePath, &number, exists)), Text(c.expected));
    EXPECT_EQ(number, c.numberAfter);
    EXPECT_EQ(exists, c.exists);
    if (!c.exists) {
      EXPECT_FALSE(FileExists(c.expected)) << "the trial file is removed again";
    }
  }
}

TEST_F(CFilenameUtilTest, NoFreeNumberRaisesItsMessage) {
  for (int i = 0; i < 10; ++i) {
    CString name;
    name.Format(u"\\Temp\\Full%d.txt", i);
    ASSERT_TRUE(WriteWholeFile(name, "x"));
  }
  struct Case {
    const char16_t* templatePath;
    long number;
    long numberAfter;
  } cases[] = {
      {u"\\Temp\\Full#.txt", 0, 10},
      {u"\\Temp\\Full#.txt", 7, 10},
      {u"\\Temp\\Other##.txt", 100, 100},  // starts above the largest number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.templatePath));
    long number = c.number;
    try {
      CFilenameUtil::GetNextPathAndFilename(c.templatePath, &number);
      ADD_FAILURE() << "no error raised";
    } catch (const _com_error& error) {
      EXPECT_EQ(static_cast<DWORD>(error.Error()), 0x80047000u);
      EXPECT_EQ(Text(static_cast<const WCHAR*>(error.Description())), "Unable to find an available path and filename.");
    }
    EXPECT_EQ(number, c.numberAfter);
  }
}
