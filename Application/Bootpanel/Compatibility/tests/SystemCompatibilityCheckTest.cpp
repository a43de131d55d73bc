// The judgement of check files and wrapped descriptors against hand-made identification records
// of the platform and the modules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Application/Bootpanel/Compatibility/CSystemCompatibilityCheck.h"
#include "Application/Bootpanel/Descriptors/tests/DescriptorsTestSupport.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"

namespace {

// Packed versions, by hand: kind R (3) in bits 31-30, major, minor, build.
constexpr uint32_t k1_0R0 = 0xC1000000, k1_1R0 = 0xC1010000, k1_2R0 = 0xC1020000, k1_3R0 = 0xC1030000,
                   k1_4R0 = 0xC1040000;

struct Part {
  uint8_t kind;
  char16_t revision;
  uint32_t version;
};

// The board as the check reads it: a platform record and the module records, by byte offset.
// The platform record keeps its version as a float, "1.2" for 1.2R0.
struct Board {
  WORD platformResult = 0;
  uint8_t model = 0;
  uint8_t revision = 0;
  float version = 1.2f;
  int quantityResult = 0;
  int readResult = 0;
  std::vector<std::vector<Part>> modules;
  int reads = 0;

  SIdentificationSource Source() {
    return {[this](tPlatformIdInformation2* info) {
              auto* bytes = reinterpret_cast<uint8_t*>(info);
              std::memset(bytes, 0, 304);
              bytes[16] = revision;
              bytes[57] = model;
              std::memcpy(bytes + 281, &version, 4);
              return platformResult;
            },
            [this](int* count) {
              *count = static_cast<int>(modules.size());
              return quantityResult;
            },
            [this](int position, SModuleInformations* info) {
              ++reads;
              auto* bytes = reinterpret_cast<uint8_t*>(info);
              std::memset(bytes, 0, 336);
              const auto& parts = modules[static_cast<size_t>(position)];
              const uint16_t count = static_cast<uint16_t>(parts.size());
              std::memcpy(bytes + 16, &count, 2);
              for (size_t j = 0; j < parts.size(); ++j) {
                bytes[20 + 56 * j] = parts[j].kind;
                std::memcpy(bytes + 22 + 56 * j, &parts[j].revision, 2);
                std::memcpy(bytes + 320 + 4 * j, &parts[j].version, 4);
              }
              return readResult;
            }};
  }
};

class SystemCompatibilityCheckTest : public ::testing::Test {
 protected:
  // A check file of the given lines (each ended by CR LF), opened for reading.
  void OpenCheck(CCheckFile& check, const std::string& lines) {
    descriptors_test::PutFile(u"\\Test.CHK", lines);
    ASSERT_EQ(check.Open(u"\\", u"Test.CHK", CCheckFile::eRead), CCheckFile::kOk);
  }
  // A component with a descriptor of these dependency entries.
  static void WriteWrapped(const char16_t* path, const std::vector<SDependencyEntry>& entries) {
    descriptors_test::PutFile(path, "component bytes");
    CWrapperDescriptor descriptor;
    SWrapperTrailer trailer{};
    trailer.componentId = 26;
    trailer.componentVersion = k1_2R0;
    descriptor.SetDependencyCount(static_cast<DWORD>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) descriptor.SetDependency(static_cast<DWORD>(i), entries[i]);
    descriptor.SetTrailer(trailer);
    descriptor.Write(path);
  }

  platform::TemporaryRoot root;
  Board board;
};

TEST_F(SystemCompatibilityCheckTest, CheckFilesAreJudgedByTheirFormat) {
  struct Case {
    const char* name;
    WORD platformResult;
    uint8_t model;
    uint8_t revision;
    float version;
    std::string lines;
    bool compatible;
  };
  const Case cases[] = {
      {"format 5 says nothing more", 0, 4, 7, 1.0f, "FileFormatVersion=5\r\n", true},
      {"format 5 beats a refusing dependency", 0, 3, 0, 1.4f,
       "FileFormatVersion=5\r\nCompatibilityVersionDependencyOnTessivorWQ=3;2;1.1R0;1.3R0\r\n", true},
      {"format 4 within the platform's range", 0, 3, 0, 1.2f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n", true},
      {"format 4 at the range's lower end", 0, 3, 0, 1.1f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n", true},
      {"format 4 above the range", 0, 3, 0, 1.4f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n", false},
      {"format 4 below the range", 0, 3, 0, 1.0f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n", false},
      {"format 4 on a record without a version (-8.0)", 0, 3, 0, -8.0f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n", false},
      {"format 4 with a dependency of kind 2", 0, 3, 0, 1.2f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;2;1.1R0;1.3R0\r\n", false},
      {"format 4 without the model's dependency", 0, 0, 0, 1.2f,
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorWQ=3;1;1.1R0;1.3R0\r\n", false},
      {"format 3 on a platform of 1.2R0", 0, 0, 1, 1.2f,
       "FileFormatVersion=3\r\nSupportedOnTessivorZP=1\r\nMinPlatformRev=A\r\nMaxPlatformRev=C\r\n", false},
      {"format 3 on an older record, revision B allowed", 2, 9, 9, 1.4f,
       "FileFormatVersion=3\r\nSupportedOnTessivorZP=1\r\nMinPlatformRev=A\r\nMaxPlatformRev=C\r\n", true},
      {"format 3 on an older record, revision B not allowed", 2, 0, 0, 0,
       "FileFormatVersion=3\r\nSupportedOnTessivorZP=1\r\nMinPlatformRev=A\r\nMaxPlatformRev=A\r\n", false},
      {"format 3 on an older record, platform unsupported", 2, 0, 0, 0,
       "FileFormatVersion=3\r\nSupportedOnTessivorZP=0\r\nMinPlatformRev=A\r\nMaxPlatformRev=C\r\n", false},
      {"format 3 below 1.2R0 with a full entry", 0, 3, 2, 1.1f,
       "FileFormatVersion=3\r\nSupportedOnTessivorWQ=1;3;B;D\r\n", true},
      {"format 3 below 1.2R0, revision beyond the entry", 0, 3, 4, 1.1f,
       "FileFormatVersion=3\r\nSupportedOnTessivorWQ=1;3;B;D\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.platformResult = c.platformResult;
    board.model = c.model;
    board.revision = c.revision;
    board.version = c.version;
    CSystemCompatibilityCheck checker(board.Source());
    CCheckFile check;
    OpenCheck(check, c.lines);
    EXPECT_EQ(checker.IsSystemCompatible(check), c.compatible);
    check.Close();
  }
}

TEST_F(SystemCompatibilityCheckTest, AnOlderPlatformRecordReadsAsModelZeroRevisionBVersion1_0) {
  board.platformResult = 2;
  board.model = 3;
  board.revision = 5;
  board.version = 1.4f;
  CSystemCompatibilityCheck checker(board.Source());
  EXPECT_EQ(checker.GetPlatformModel(), 0);
  EXPECT_EQ(checker.GetPlatformRevision(), 1);
  EXPECT_EQ(checker.GetPlatformVersion(), k1_0R0);
}

TEST_F(SystemCompatibilityCheckTest, ThePlatformVersionIsTheFloatOfTheRecord) {
  // The digits after the point are the minor number; -8.0 is the record's "no version".
  const std::pair<float, uint32_t> cases[] = {{1.0f, k1_0R0}, {1.2f, k1_2R0}, {1.15f, 0xC10F0000}, {-8.0f, 0}};
  for (const auto& [version, packed] : cases) {
    board.version = version;
    CSystemCompatibilityCheck checker(board.Source());
    EXPECT_EQ(checker.GetPlatformVersion(), packed) << version;
  }
}

TEST_F(SystemCompatibilityCheckTest, AnUnreadablePlatformFailsTheConstruction) {
  for (WORD result : {1, 3, 5}) {
    board.platformResult = result;
    EXPECT_THROW(CSystemCompatibilityCheck checker(board.Source()), CCompatibilityGeneralFailure) << result;
  }
}

TEST_F(SystemCompatibilityCheckTest, ExtensionsAndModulesAreJudgedPartByPart) {
  struct Case {
    const char* name;
    std::vector<std::vector<Part>> modules;
    std::string lines;
    bool extensions;
    bool modulesCompatible;
  };
  const std::string wq = "FileFormatVersion=3\r\nSupportedOnTessivorWQ=1;3;A;Z\r\n";
  const Case cases[] = {
      {"an unlisted part does not count", {{{1, u'C', 0}}}, wq + "CompatibleWithExtension=1;13;A;B\r\n", true, false},
      {"a listed extension within its letters", {{{13, u'B', 0}}}, wq + "CompatibleWithExtension=1;13;A;B\r\n", true,
       false},
      {"a listed extension beyond its letters", {{{13, u'C', 0}}}, wq + "CompatibleWithExtension=1;13;A;B\r\n", false,
       false},
      {"a listed extension not supported", {{{13, u'A', 0}}}, wq + "CompatibleWithExtension=0;13\r\n", false, false},
      {"one fitting part of the second module", {{{2, u'A', 0}}, {{8, u'A', 0}, {1, u'C', 0}}},
       wq + "CompatibleWithModule=1;1;B;D\r\n", true, true},
      {"a module below its letters", {{{1, u'A', 0}}}, wq + "CompatibleWithModule=1;1;B;D\r\n", true, false},
      {"a module listed as unsupported", {{{1, u'C', 0}}}, wq + "CompatibleWithModule=0;1\r\n", true, false},
      {"any module", {}, wq + "CompatibleWithAnyModule=1\r\n", true, true},
      {"no module plugged", {}, wq + "CompatibleWithModule=1;1;A;Z\r\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.model = 3;
    board.version = 1.1f;
    board.modules = c.modules;
    CSystemCompatibilityCheck checker(board.Source());
    CCheckFile check;
    OpenCheck(check, c.lines);
    EXPECT_EQ(checker.AreExtensionsCompatible(check), c.extensions);
    EXPECT_EQ(checker.IsSystemCompatible(check), c.extensions);
    EXPECT_EQ(checker.IsModuleCompatible(check), c.modulesCompatible);
    check.Close();
  }
}

TEST_F(SystemCompatibilityCheckTest, ChecksOfAFileNotOpenForReadingRaiseCode1) {
  CSystemCompatibilityCheck checker(board.Source());
  CCheckFile closed;
  for (auto call : {&CSystemCompatibilityCheck::IsSystemCompatible, &CSystemCompatibilityCheck::IsPlatformSupported,
                    &CSystemCompatibilityCheck::IsModuleCompatible}) {
    try {
      (checker.*call)(closed);
      ADD_FAILURE() << "no exception";
    } catch (const CCompatibilityCheckException& e) {
      EXPECT_EQ(e.GetCode(), 1);
      EXPECT_EQ(e.GetValue(), -1);
    }
  }
}

TEST_F(SystemCompatibilityCheckTest, ModulesAreReadOnceAndAFailedReadIsRetried) {
  board.modules = {{{1, u'A', 0}}, {{4, u'A', 0}}};
  board.readResult = 7;
  CSystemCompatibilityCheck checker(board.Source());
  try {
    checker.LoadModules();
    ADD_FAILURE() << "no exception";
  } catch (const CCompatibilityCheckException& e) {
    EXPECT_EQ(e.GetCode(), 5);
    EXPECT_EQ(e.GetValue(), 7);
  }
  EXPECT_EQ(checker.GetModuleCount(), 0);
  board.readResult = 0;
  board.reads = 0;
  EXPECT_EQ(checker.LoadModules().size(), 2u * 336u);
  checker.LoadModules();
  EXPECT_EQ(board.reads, 2) << "read once per object";

  Board failing;
  failing.quantityResult = 3;
  CSystemCompatibilityCheck other(failing.Source());
  try {
    other.LoadModules();
    ADD_FAILURE() << "no exception";
  } catch (const CCompatibilityCheckException& e) {
    EXPECT_EQ(e.GetCode(), 4);
    EXPECT_EQ(e.GetValue(), 3);
  }
}

TEST_F(SystemCompatibilityCheckTest, WrappedDescriptorsNeedEveryPartAndThePlatform) {
  const SDependencyEntry pa{65536 + 1, k1_0R0, k1_3R0}, ut{65536 + 4, k1_0R0, k1_3R0},
      zp{19, k1_0R0, k1_2R0}, wq{20, k1_0R0, k1_2R0}, zpTooNew{19, k1_2R0, k1_3R0};
  struct Case {
    const char* name;
    uint8_t model;
    std::vector<std::vector<Part>> modules;
    std::vector<SDependencyEntry> entries;
    bool compatible;
    std::string report;
  };
  const std::string head = "Processing \\Storage Card\\App\\UT\\UT.exe.WRP:\n";
  const Case cases[] = {
      {"every part and the platform", 0, {{{1, u'A', k1_2R0}, {4, u'A', k1_1R0}}}, {pa, ut, zp}, true,
       head + "    DependencyID=65537 OK\n    DependencyID=65540 OK\n    DependencyID=19 OK\n"},
      {"a part without an entry", 0, {{{1, u'A', k1_2R0}, {4, u'A', k1_1R0}}}, {pa, zp}, false,
       head + "    DependencyID=65537 OK\n  DependencyID=65540 NOT FOUND in dep\n"},
      {"a part out of range", 0, {{{1, u'A', k1_4R0}}}, {pa, zp}, false,
       head + "    DependencyID=65537 NOT COMPATIBLE [0xc1040000,0xc1000000,0xc1030000]\n"},
      {"the parts without the platform", 0, {{{1, u'A', k1_2R0}}}, {pa, wq}, false,
       head + "    DependencyID=65537 OK\n  DependencyID=19 NOT FOUND in dep\n"},
      {"model 3 is judged by entry 20", 3, {{{1, u'A', k1_2R0}}}, {pa, zp, wq}, true,
       head + "    DependencyID=65537 OK\n    DependencyID=20 OK\n"},
      {"the platform is judged at 1.1R0", 0, {{{1, u'A', k1_2R0}}}, {pa, zpTooNew}, false,
       head + "    DependencyID=65537 OK\n    DependencyID=19 NOT COMPATIBLE [0xc1010000,0xc1020000,0xc1030000]\n"},
      {"no module plugged", 0, {}, {pa, zp}, false, head},
  };
  CreateDirectory(u"\\Storage Card", nullptr);  // a fresh root may hold the card already
  ASSERT_TRUE(CreateDirectory(u"\\Storage Card\\App", nullptr));
  ASSERT_TRUE(CreateDirectory(u"\\Storage Card\\App\\UT", nullptr));
  const char16_t* path = u"\\Storage Card\\App\\UT\\UT.exe.WRP";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board.model = c.model;
    board.modules = c.modules;
    WriteWrapped(path, c.entries);
    CSystemCompatibilityCheck checker(board.Source());
    CString report = u"what the report held";
    SWrapperTrailer trailer{};
    EXPECT_EQ(checker.CheckFile(path, &report, &trailer), c.compatible);
    EXPECT_EQ(std::u16string(report.GetString()), platform::FromUtf8(c.report));
    EXPECT_EQ(trailer.componentId, 26u);
    EXPECT_TRUE(checker.CheckFile(path, nullptr, nullptr) == c.compatible) << "without a report";
  }
}

int g_boxes = 0;
int CountBox(LPCWSTR, LPCWSTR, UINT, void*) {
  ++g_boxes;
  return IDOK;
}

TEST_F(SystemCompatibilityCheckTest, ADescriptorFileIsJudgedByItsExtension) {
  board.modules = {{{1, u'A', k1_2R0}}};
  CSystemCompatibilityCheck checker(board.Source());
  // A check file that accepts everything, under both spellings of its extension.
  descriptors_test::PutFile(u"\\Good.chk", "FileFormatVersion=5\r\nCompatibleWithAnyModule=1\r\n");
  EXPECT_TRUE(checker.CheckFile(u"\\Good.chk", nullptr, nullptr));
  descriptors_test::PutFile(u"\\NoModule.CHK", "FileFormatVersion=5\r\nCompatibleWithModule=1;4;A;Z\r\n");
  EXPECT_FALSE(checker.CheckFile(u"\\NoModule.CHK", nullptr, nullptr));
  descriptors_test::PutFile(u"\\Other.TXT", "FileFormatVersion=5\r\n");
  EXPECT_FALSE(checker.CheckFile(u"\\Other.TXT", nullptr, nullptr));

  // A missing check file, and a damaged descriptor, which is said in a box.
  try {
    checker.CheckFile(u"\\Missing.CHK", nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const CUpdateStorageCardException& e) {
    EXPECT_EQ(e.GetCode(), 1);
    EXPECT_EQ(e.GetValue(), CCheckFile::kCannotOpen);
  }
  descriptors_test::PutFile(u"\\Broken.WRP", "no descriptor here");
  g_boxes = 0;
  platform::SetMessageBoxAnswerer(&CountBox, nullptr);
  EXPECT_FALSE(checker.CheckFile(u"\\Broken.WRP", nullptr, nullptr));
  platform::SetMessageBoxAnswerer(nullptr, nullptr);
  EXPECT_EQ(g_boxes, 1);
}

TEST_F(SystemCompatibilityCheckTest, FailuresOfTheModuleReadBecomeUpdateCode10) {
  descriptors_test::PutFile(u"\\Modules.CHK", "FileFormatVersion=5\r\nCompatibleWithModule=1;1;A;Z\r\n");
  struct Case {
    int quantityResult, readResult, value;
  };
  for (const Case& c : {Case{4, 0, 4}, Case{0, 6, 6}}) {
    Board failing;
    failing.modules = {{{1, u'A', 0}}};
    failing.quantityResult = c.quantityResult;
    failing.readResult = c.readResult;
    CSystemCompatibilityCheck checker(failing.Source());
    try {
      checker.CheckFile(u"\\Modules.CHK", nullptr, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const CUpdateStorageCardException& e) {
      EXPECT_EQ(e.GetCode(), 10);
      EXPECT_EQ(e.GetValue(), c.value);
    }
  }
}

}  // namespace
