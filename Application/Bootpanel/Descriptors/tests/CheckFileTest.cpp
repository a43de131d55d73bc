#include <gtest/gtest.h>

#include <string>

#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Bootpanel/Descriptors/tests/DescriptorsTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

class CheckFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectory(u"\\Storage Card\\App", nullptr);
    CreateDirectory(u"\\Storage Card\\App\\UT", nullptr);
    CreateDirectory(u"\\Storage Card\\App\\UT\\Bin", nullptr);
    CreateDirectory(u"\\Storage Card\\App\\UT\\Bin\\Sub", nullptr);
  }
  static void Put(const char16_t* path, const std::string& bytes) { descriptors_test::PutFile(path, bytes); }
  static std::string Get(const char16_t* path) { return descriptors_test::GetFile(path); }
  // Reads a hand-written check file.
  void Read(const std::string& text) {
    m_check.Close();  // it holds the file open for reading
    Put(u"\\Storage Card\\App\\UT\\UT.CHK", text);
    ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eRead), CCheckFile::kOk);
  }
  int FileCount() {
    int count = -1;
    EXPECT_EQ(m_check.GetFileCount(count), CCheckFile::kOk);
    return count;
  }
  std::string FileName(int index) {
    CString name;
    DWORD crc = 0;
    EXPECT_EQ(m_check.GetFile(index, name, crc), CCheckFile::kOk);
    std::string narrow;
    for (int i = 0; i < name.GetLength(); ++i) narrow.push_back(static_cast<char>(name[i]));
    return narrow + ":" + std::to_string(crc);
  }

  platform::TemporaryRoot m_root;
  CCheckFile m_check;
};

// A check file with every key, written by hand from the key table: CRC-32 of "123456789" is
// 0xCBF43926 (-873187034 signed), of "a" 0xE8B7BE43 (-390611389), of nothing 0.
const char kEveryKey[] =
    "FileFormatVersion=4\r\n"
    "PackageVersion=1.0R0\r\n"
    "CompatibilityVersionDependencyOnTessivorZP=0;1;1.0R0;1.3R0\r\n"
    "SupportedOnTessivorZP=1;0;A;C\r\n"
    "SupportedOnTessivorWQ=1;3;B;D\r\n"
    "SupportedOnDravolt=0;4\r\n"
    "SupportedOnTessivorZP=1\r\n"
    "SupportedOnTessivorWQ=1\r\n"
    "MinPlatformRev=B\r\n"
    "MaxPlatformRev=D\r\n"
    "CompatibleWithExtensionTessivorWQ_KBRL738=1;13;A;B\r\n"
    "CompatibleWithAnyModule=0\r\n"
    "CompatibleWithModulePA_16-128=1;1;A;Z\r\n"
    "CompatibleWithModuleECA_16x4=0;8\r\n"
    "TotalSize=10\r\n"
    "File=\\Bin\\A.EXE:-873187034\r\n"
    "File=\\Bin\\Sub\\B.DAT:0\r\n"
    "File=\\Bin\\C.TXT:-390611389\r\n";

TEST_F(CheckFileTest, WritesEveryKeyInTableOrderAndReadsItBack) {
  Put(u"\\Storage Card\\App\\UT\\Bin\\A.EXE", "123456789");
  Put(u"\\Storage Card\\App\\UT\\Bin\\Sub\\B.DAT", "");
  Put(u"\\Storage Card\\App\\UT\\Bin\\C.TXT", "a");
  ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT\\", u"UT.CHK", CCheckFile::eWrite), CCheckFile::kOk);
  EXPECT_EQ(m_check.SetFileFormatVersion(4), CCheckFile::kOk);
  EXPECT_EQ(m_check.SetPackageVersion(u"1.0R0"), CCheckFile::kOk);
  EXPECT_EQ(m_check.AddVersionDependency({u"TessivorZP", 0, 1, 0xC1000000, 0xC1030000}), CCheckFile::kOk);
  m_check.AddSupportedPlatform({0, true, u'A', u'C'});
  m_check.AddSupportedPlatform({3, true, u'B', u'D'});
  m_check.AddSupportedPlatform({4, false, u'A', u'A'});
  m_check.AddCompatibleExtension({13, true, u'A', u'B'});
  m_check.AddCompatibleModule({1, true, u'A', u'Z'});
  m_check.AddCompatibleModule({8, false, u'A', u'A'});
  EXPECT_EQ(m_check.AddFile(u"\\Bin\\A.EXE"), CCheckFile::kOk);
  EXPECT_EQ(m_check.AddFile(u"Bin\\Sub\\B.DAT"), CCheckFile::kOk);  // made relative
  EXPECT_EQ(m_check.AddFile(u"\\Bin\\C.TXT"), CCheckFile::kOk);
  EXPECT_EQ(m_check.AddFile(u"\\ut.chk"), CCheckFile::kOk);  // the check file itself: not listed
  int count = 0;
  EXPECT_EQ(m_check.GetFileCount(count), CCheckFile::kWrongMode);
  ASSERT_EQ(m_check.Close(), CCheckFile::kOk);
  EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK"), kEveryKey);

  ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eRead), CCheckFile::kOk);
  EXPECT_EQ(m_check.GetFolder(), CString(u"\\Storage Card\\App\\UT\\"));
  int format = 0;
  CString package;
  bool any = true;
  LONGLONG total = 0;
  EXPECT_EQ(m_check.GetFileFormatVersion(format), CCheckFile::kOk);
  EXPECT_EQ(format, 4);
  m_check.GetPackageVersion(package);
  EXPECT_EQ(package, CString(u"1.0R0"));
  m_check.GetAnyModule(any);
  EXPECT_FALSE(any);
  m_check.GetTotalSize(total);
  EXPECT_EQ(total, 10);
  ASSERT_EQ(m_check.GetDependencyCount(), 1);
  EXPECT_EQ(m_check.GetDependencyName(0), CString(u"TessivorZP"));
  EXPECT_EQ(m_check.GetDependencyTargetId(0), 0);
  EXPECT_EQ(m_check.GetDependencyKind(0), 1);
  EXPECT_EQ(m_check.GetDependencyMinimum(0), 0xC1000000u);
  EXPECT_EQ(m_check.GetDependencyMaximum(0), 0xC1030000u);
  EXPECT_EQ(m_check.FindDependency(0), 0);
  EXPECT_EQ(m_check.FindDependency(3), -1);

  // The older platform lines of the full entries add nothing.
  const CSupportList& platforms = m_check.GetSupportedPlatforms();
  ASSERT_EQ(platforms.GetCount(), 3);
  EXPECT_EQ(platforms.GetId(0), 0);
  EXPECT_TRUE(platforms.IsSupported(0));
  EXPECT_EQ(platforms.GetMaximum(0), u'C');
  EXPECT_EQ(platforms.GetMinimum(1), u'B');
  EXPECT_EQ(platforms.GetMaximum(1), u'D');
  EXPECT_FALSE(platforms.IsSupported(2));
  EXPECT_EQ(platforms.Find(4), 2);
  EXPECT_EQ(m_check.GetCompatibleExtensions().GetId(0), 13);
  EXPECT_EQ(m_check.GetCompatibleModules().GetCount(), 2);
  EXPECT_FALSE(m_check.GetCompatibleModules().IsSupported(1));

  ASSERT_EQ(FileCount(), 3);
  EXPECT_EQ(FileName(0), "\\Bin\\A.EXE:" + std::to_string(0xCBF43926u));
  EXPECT_EQ(FileName(2), "\\Bin\\C.TXT:" + std::to_string(0xE8B7BE43u));
  EXPECT_EQ(m_check.FindFile(u"\\bin\\sub\\b.dat"), 1);
  EXPECT_EQ(m_check.FindFile(u"\\Bin\\D.TXT"), -1);
  CString name;
  DWORD crc = 0;
  EXPECT_EQ(m_check.GetFile(3, name, crc), CCheckFile::kBadIndex);
  EXPECT_EQ(m_check.SetPackageVersion(u"2.0R0"), CCheckFile::kWrongMode);
  EXPECT_EQ(m_check.AddFile(u"\\Bin\\A.EXE"), CCheckFile::kWrongMode);
  EXPECT_EQ(m_check.Close(), CCheckFile::kOk);
  EXPECT_EQ(m_check.Close(), CCheckFile::kOk);
  EXPECT_EQ(m_check.GetFileFormatVersion(format), CCheckFile::kWrongMode);
}

TEST_F(CheckFileTest, NewestFormatCarriesNoCompatibilityLines) {
  Put(u"\\Storage Card\\App\\UT\\Bin\\A.EXE", "123456789");
  ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eWrite), CCheckFile::kOk);
  m_check.SetFileFormatVersion(5);
  m_check.SetPackageVersion(u"1.0R0");
  m_check.SetAnyModule(true);
  m_check.AddSupportedPlatform({0, true, u'A', u'C'});
  m_check.AddFile(u"\\Bin\\A.EXE");
  ASSERT_EQ(m_check.Close(), CCheckFile::kOk);
  EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK"),
            "FileFormatVersion=5\r\nTotalSize=9\r\nFile=\\Bin\\A.EXE:-873187034\r\n");
}

TEST_F(CheckFileTest, AddFileReportsWhatItCouldNotCheckAndRefusesNamesOutsideItsFolder) {
  ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eWrite), CCheckFile::kOk);
  EXPECT_EQ(m_check.AddFile(u"\\Bin\\MISSING.EXE"), CCheckFile::kCrcFailed);  // listed all the same
  const char16_t* refused[] = {u"\\..\\SYSTEM.CHK", u"..\\x", u"\\Bin\\..\\..\\x", u"\\\\server\\share\\x",
                               u"C:\\x", u"\\Storage Card:\\x", u"\\", u"\\Bin/../../x"};
  for (const char16_t* name : refused) EXPECT_EQ(m_check.AddFile(name), CCheckFile::kNameRefused);
  ASSERT_EQ(m_check.Close(), CCheckFile::kOk);
  ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eRead), CCheckFile::kOk);
  ASSERT_EQ(FileCount(), 1);
  EXPECT_EQ(FileName(0), "\\Bin\\MISSING.EXE:0");
}

TEST_F(CheckFileTest, OpenReportsMissingFilesAndFolders) {
  EXPECT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"NONE.CHK", CCheckFile::eRead), CCheckFile::kCannotOpen);
  EXPECT_FALSE(m_check.IsOpen());
  EXPECT_EQ(m_check.Open(u"\\Storage Card\\App\\NONE", u"NONE.CHK", CCheckFile::eWrite), CCheckFile::kCannotCreate);
  EXPECT_FALSE(m_check.IsOpen());
}

TEST_F(CheckFileTest, AWriteReplacesTheOldFileOnlyWhenComplete) {
  Put(u"\\Storage Card\\App\\UT\\UT.CHK", "FileFormatVersion=3\r\n");
  SetFileAttributes(u"\\Storage Card\\App\\UT\\UT.CHK", FILE_ATTRIBUTE_READONLY);
  {
    CCheckFile abandoned;
    ASSERT_EQ(abandoned.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eWrite), CCheckFile::kOk);
    EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK"), "FileFormatVersion=3\r\n");
  }
  EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK"), "FileFormatVersion=3\r\n");
  EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK.new"), "<absent>");

  ASSERT_EQ(m_check.Open(u"\\Storage Card\\App\\UT", u"UT.CHK", CCheckFile::eWrite), CCheckFile::kOk);
  m_check.SetFileFormatVersion(6);
  ASSERT_EQ(m_check.Close(), CCheckFile::kOk);
  EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK"), "FileFormatVersion=6\r\nTotalSize=0\r\n");
  EXPECT_EQ(Get(u"\\Storage Card\\App\\UT\\UT.CHK.new"), "<absent>");
}

TEST_F(CheckFileTest, OlderPlatformFormIsReadWhenNoFullEntryGivesThePlatform) {
  Read("FileFormatVersion=3\r\nSupportedOnTessivorWQ=1\r\nMinPlatformRev=B\r\nMaxPlatformRev=D\r\n");
  const CSupportList& platforms = m_check.GetSupportedPlatforms();
  ASSERT_EQ(platforms.GetCount(), 1);
  EXPECT_EQ(platforms.GetId(0), 3);
  EXPECT_TRUE(platforms.IsSupported(0));
  EXPECT_EQ(platforms.GetMinimum(0), u'B');
  EXPECT_EQ(platforms.GetMaximum(0), u'D');

  Read("SupportedOnTessivorWQ=1;3;A;C\r\nSupportedOnTessivorWQ=1\r\nMinPlatformRev=B\r\nMaxPlatformRev=D\r\n"
       "SupportedOnTessivorZP=0\r\n");
  ASSERT_EQ(platforms.GetCount(), 2);
  EXPECT_EQ(platforms.GetMinimum(platforms.Find(3)), u'A');
  EXPECT_EQ(platforms.GetMaximum(platforms.Find(3)), u'C');
  EXPECT_FALSE(platforms.IsSupported(platforms.Find(0)));  // the older form of platform 0, not supported
}

TEST_F(CheckFileTest, SupportEntriesNeedTheirTokens) {
  struct Case {
    const char* line;
    int entries;
    int id;
    bool supported;
  };
  const Case cases[] = {
      {"SupportedOnX=1;5", 0, -1, false},     {"SupportedOnX=0;5", 1, 5, false},
      {"SupportedOnX=1;5;B;C", 1, 5, true},   {"SupportedOnX=0", 0, -1, false},
      {"SupportedOnX=2;5;B;C;D", 1, 5, false}, {"CompatibleWithModuleX=1;8;A", 0, -1, false},
      {"CompatibleWithModuleX=1;8;A;Z", 1, 8, true},
  };
  for (const Case& c : cases) {
    Read(std::string(c.line) + "\r\n");
    const CSupportList& list = c.line[0] == 'S' ? m_check.GetSupportedPlatforms() : m_check.GetCompatibleModules();
    EXPECT_EQ(list.GetCount(), c.entries) << c.line;
    EXPECT_EQ(list.GetId(0), c.id) << c.line;
    EXPECT_EQ(list.IsSupported(0), c.supported) << c.line;
  }
  // Beyond the list: the defaults.
  EXPECT_EQ(m_check.GetSupportedPlatforms().GetMinimum(7), u'A');
  EXPECT_EQ(m_check.GetDependencyMinimum(0), 0u);
}

TEST_F(CheckFileTest, ReadsOnlyWholeBoundedLinesAndAcceptableNames) {
  const std::string longName(1100, 'a');
  const std::string fitting(1023 - std::string("File=\\:1\r\n").size(), 'b');  // exactly the bound
  Read("FileFormatVersion=3\r\n"
       "File=\\" + longName + ":1\r\n"
       "File=\\" + fitting + ":2\r\n"
       "File=\\..\\x:3\r\n"
       "File=C:\\x:4\r\n"
       "File=\\\\srv\\x:5\r\n"
       "File=\\a\\..\\b:6\r\n"
       "File=\\ok..txt:7\r\n"
       "File=\\comma,8\r\n"
       "File=\\none\r\n"
       "File=\\bare\nline:9\r\n"
       "fileformatversion=9\r\n"
       "no equals sign\r\n"
       "File=\\lost:10");  // no CR LF: not a line
  int format = 0;
  m_check.GetFileFormatVersion(format);
  EXPECT_EQ(format, 3);
  ASSERT_EQ(FileCount(), 4);
  EXPECT_EQ(FileName(0), "\\" + fitting + ":2");
  EXPECT_EQ(FileName(1), "\\ok..txt:7");
  EXPECT_EQ(FileName(2), "\\comma:8");
  EXPECT_EQ(FileName(3), "\\bareline:9");
}

TEST_F(CheckFileTest, BadValuesReadAsZeroAndDependenciesNeedFourValues) {
  Read("TotalSize=abc\r\n"
       "CompatibleWithAnyModule=yes\r\n"
       "FileFormatVersion=99999999999999\r\n"
       "CompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n"
       "CompatibilityVersionDependencyOnDravolt=4;1;1.1R0\r\n"
       "CompatibilityVersionDependencyOn=x;y;bad;1.2R0\r\n");
  LONGLONG total = -1;
  bool any = true;
  int format = 0;
  m_check.GetTotalSize(total);
  m_check.GetAnyModule(any);
  m_check.GetFileFormatVersion(format);
  EXPECT_EQ(total, 0);
  EXPECT_FALSE(any);
  EXPECT_EQ(format, 0x7FFFFFFF);
  ASSERT_EQ(m_check.GetDependencyCount(), 2);
  EXPECT_EQ(m_check.GetDependencyName(0), CString(u"TessivorWQ"));
  EXPECT_EQ(m_check.GetDependencyTargetId(0), 3);
  EXPECT_EQ(m_check.GetDependencyMinimum(0), 0xC1010000u);
  EXPECT_EQ(m_check.GetDependencyMaximum(0), 0xC1030000u);
  EXPECT_EQ(m_check.GetDependencyTargetId(1), 0);
  EXPECT_EQ(m_check.GetDependencyMinimum(1), 0u);
  EXPECT_EQ(m_check.GetDependencyMaximum(1), 0xC1020000u);
  EXPECT_EQ(m_check.GetDependencyTargetId(2), -1);
}

}  // namespace
