// The installation from an update source on two small trees laid by hand: the installed card and
// a USB drive. Check files list their files with CRCs of known texts ("123456789" is 0xCBF43926,
// "a" is 0xE8B7BE43), written as the signed decimals the check files hold.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Application/Bootpanel/Installation/CUpdateInstaller.h"
#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Platform/Kernel/FileFaults.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/Thread.h"

namespace {

using file_trees::Contents;
using file_trees::Lay;
using file_trees::Narrow;
using file_trees::Put;
using file_trees::Tree;

constexpr const char* kCrc123456789 = "-873187034";
constexpr const char* kCrcA = "-390611389";

std::string Check(const std::vector<std::pair<const char*, const char*>>& files, const char* head = nullptr) {
  std::string text = head ? head : "FileFormatVersion=5\r\nCompatibleWithAnyModule=1\r\n";
  for (const auto& [name, crc] : files) text += std::string("File=") + name + ":" + crc + "\r\n";
  return text;
}

bool Exists(const std::u16string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

const std::string kSystemCheck = Check({{"\\SYSTEM\\CORE.DLL", kCrc123456789}});

// The installed card: the system, an application the source changes, one it keeps as it is and
// one it no longer carries.
const Tree kInstalled = {
    {u"\\SYSTEM.CHK", kSystemCheck},
    {u"\\SYSTEM\\CORE.DLL", "123456789"},
    {u"\\NK.BIN", "old boot image"},
    {u"\\APP\\UT\\UT.CHK", Check({{"\\BIN\\UT.EXE", kCrcA}, {"\\DATA.TXT", kCrc123456789}})},
    {u"\\APP\\UT\\BIN\\UT.EXE", "a"},
    {u"\\APP\\UT\\DATA.TXT", "123456789"},
    {u"\\APP\\KEPT\\KEPT.CHK", Check({{"\\K.TXT", kCrcA}})},
    {u"\\APP\\KEPT\\K.TXT", "a"},
    {u"\\APP\\GONE\\GONE.CHK", Check({{"\\G.TXT", kCrcA}})},
    {u"\\APP\\GONE\\G.TXT", "a"},
};

// The USB drive: the same system; UT changed, with a file its check file does not list; KEPT as
// installed; an application without a check file; one whose file was changed after its check
// file was built; one built for other hardware.
const Tree kSource = {
    {u"\\SYSTEM.CHK", kSystemCheck},
    {u"\\SYSTEM\\CORE.DLL", "123456789"},
    {u"\\NK.BIN", "new boot image"},
    {u"\\APP\\UT\\UT.CHK", Check({{"\\BIN\\UT.EXE", kCrc123456789}, {"\\DATA.TXT", kCrcA}})},
    {u"\\APP\\UT\\BIN\\UT.EXE", "123456789"},
    {u"\\APP\\UT\\DATA.TXT", "a"},
    {u"\\APP\\UT\\UNLISTED.TXT", "not listed"},
    {u"\\APP\\KEPT\\KEPT.CHK", Check({{"\\K.TXT", kCrcA}})},
    {u"\\APP\\KEPT\\K.TXT", "a"},
    {u"\\APP\\NOCHECK\\N.TXT", "a"},
    {u"\\APP\\CORRUPT\\CORRUPT.CHK", Check({{"\\C.TXT", kCrcA}})},
    {u"\\APP\\CORRUPT\\C.TXT", "b"},
    {u"\\APP\\OTHER\\OTHER.CHK", Check({{"\\O.TXT", kCrcA}}, "FileFormatVersion=3\r\n")},
    {u"\\APP\\OTHER\\O.TXT", "a"},
};

// An installer whose system copy program is recorded instead of started.
class CRecordingInstaller : public CUpdateInstaller {
 public:
  CRecordingInstaller() : CUpdateInstaller(Identification()) {}
  std::vector<std::u16string> started;
  bool startFails = false;

  static SIdentificationSource Identification() {
    return {[](tPlatformIdInformation2* info) {
              auto* bytes = reinterpret_cast<uint8_t*>(info);
              std::memset(bytes, 0, CSystemCompatibilityCheck::kPlatformRecordBytes);
              const uint32_t version = 0xC1020000;  // 1.2R0
              std::memcpy(bytes + 281, &version, 4);
              return WORD{0};
            },
            [](int* count) {
              *count = 0;
              return 0;
            },
            [](int, SModuleInformations*) { return 0; }};
  }

 protected:
  bool StartSystemCopy(const CString& program, const CString& commandLine) override {
    started.push_back(std::u16string(program.GetString()) + u"|" + commandLine.GetString());
    return !startFails;
  }
};

class UpdateInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lay(u"\\Storage Card", kInstalled);
    Lay(u"\\Hard Disk", kSource);
  }

  // Runs the installation from the first drive with callbacks that note what they hear.
  bool Install() {
    return installer.InstallFromSource(
        CUpdateInstaller::eFirstDrive,
        [this](long percent, int kind, const CString& name) {
          progress.push_back({percent, kind, name.GetString()});
        },
        [this](const CString& name) { heard.push_back(u"incompatible " + std::u16string(name.GetString())); },
        [this](const CString& name, const CUpdateStorageCardException& e) {
          heard.push_back(u"check error " + std::u16string(name.GetString()) + u" " +
                          std::u16string(1, static_cast<char16_t>(u'0' + e.GetCode())));
        },
        [this](const CString& name) { heard.push_back(u"corrupted " + std::u16string(name.GetString())); });
  }

  struct Progress {
    long percent;
    int kind;
    std::u16string name;
  };
  platform::TemporaryRoot root;
  CRecordingInstaller installer;
  std::vector<Progress> progress;
  std::vector<std::u16string> heard;
};

TEST_F(UpdateInstallerTest, TheSameSystemInstallsOnlyTheChangedApplications) {
  EXPECT_FALSE(Install()) << "the system is the same: nothing to restart for";
  EXPECT_TRUE(installer.started.empty());
  EXPECT_EQ(heard, (std::vector<std::u16string>{u"corrupted CORRUPT", u"check error NOCHECK 1", u"incompatible OTHER"}))
      << "in the order the folders are found";

  const Tree ut = Contents(u"\\Storage Card\\App\\UT");
  EXPECT_EQ(ut, (Tree{{u"\\UT.CHK", kSource.at(u"\\APP\\UT\\UT.CHK")},
                      {u"\\BIN\\UT.EXE", "123456789"},
                      {u"\\DATA.TXT", "a"}}))
      << "the unlisted file is not copied";
  EXPECT_EQ(Contents(u"\\Storage Card\\App\\KEPT"),
            (Tree{{u"\\KEPT.CHK", kInstalled.at(u"\\APP\\KEPT\\KEPT.CHK")}, {u"\\K.TXT", "a"}}));
  EXPECT_FALSE(Exists(u"\\Storage Card\\App\\GONE")) << "the application the source no longer has is removed";
  for (const char16_t* skipped : {u"\\Storage Card\\App\\NOCHECK", u"\\Storage Card\\App\\CORRUPT",
                                  u"\\Storage Card\\App\\OTHER"}) {
    EXPECT_FALSE(Exists(skipped)) << Narrow(skipped);
  }
  EXPECT_EQ(Contents(u"\\Storage Card\\System"), (Tree{{u"\\CORE.DLL", "123456789"}}));
  EXPECT_TRUE(Contents(u"\\Temp\\Update").empty());
  EXPECT_FALSE(Exists(u"\\Storage Card\\UPDATE.OLD")) << "the old version is gone once the new one is complete";

  // The stages of UT, as the launcher's boxes show them.
  std::vector<int> kinds;
  for (const Progress& p : progress) {
    if (p.name == u"UT" && (kinds.empty() || kinds.back() != p.kind)) kinds.push_back(p.kind);
  }
  EXPECT_EQ(kinds, (std::vector<int>{CUpdateInstaller::eCopyingToTemp, CUpdateInstaller::eVerifying,
                                     CUpdateInstaller::eUpdatingInstalled, CUpdateInstaller::eRemoving}));
  for (const Progress& p : progress) {
    EXPECT_GE(p.percent, 0);
    EXPECT_LE(p.percent, 100);
  }
}

TEST_F(UpdateInstallerTest, ACorruptedFileLeavesTheInstalledVersionAsItWas) {
  Lay(u"\\Storage Card", {{u"\\APP\\CORRUPT\\CORRUPT.CHK", Check({{"\\C.TXT", kCrc123456789}})},
                          {u"\\APP\\CORRUPT\\C.TXT", "123456789"}});
  EXPECT_FALSE(Install());
  EXPECT_EQ(Contents(u"\\Storage Card\\App\\CORRUPT"),
            (Tree{{u"\\CORRUPT.CHK", Check({{"\\C.TXT", kCrc123456789}})}, {u"\\C.TXT", "123456789"}}));
}

TEST_F(UpdateInstallerTest, AnInstalledApplicationMissingAListedFileIsInstalledAgain) {
  DeleteFile(u"\\Storage Card\\App\\KEPT\\K.TXT");
  EXPECT_FALSE(Install());
  EXPECT_EQ(Contents(u"\\Storage Card\\App\\KEPT"),
            (Tree{{u"\\KEPT.CHK", kInstalled.at(u"\\APP\\KEPT\\KEPT.CHK")}, {u"\\K.TXT", "a"}}));
}

TEST_F(UpdateInstallerTest, ADifferentSystemIsStagedForTheSystemCopy) {
  struct Case {
    const char* name;
    Tree installed;  // laid over the installed card
  };
  const Case cases[] = {
      {"another check file", {{u"\\SYSTEM.CHK", Check({{"\\SYSTEM\\CORE.DLL", kCrcA}})}, {u"\\SYSTEM\\CORE.DLL", "a"}}},
      {"the same check file, a damaged file", {{u"\\SYSTEM\\CORE.DLL", "12345678!"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(u"\\Storage Card", kInstalled);
    Lay(u"\\Storage Card", c.installed);
    installer.started.clear();
    EXPECT_TRUE(Install());
    CString line;
    line.Format(u"%u", static_cast<unsigned>(GetCurrentProcessId()));
    EXPECT_EQ(installer.started,
              (std::vector<std::u16string>{u"\\TEMP\\UPDATE\\SYSTEM\\STARTUP\\SYSCOPIER.EXE|" +
                                           std::u16string(line.GetString())}));
    EXPECT_EQ(Contents(u"\\Temp\\Update"), (Tree{{u"\\SYSTEM.CHK", kSystemCheck},
                                                 {u"\\SYSTEM\\CORE.DLL", "123456789"},
                                                 {u"\\NK.BIN", "new boot image"}}));
    EXPECT_EQ(Contents(u"\\Storage Card").at(u"\\NK.BIN"), "old boot image") << "the installed system is not touched";
  }
}

TEST_F(UpdateInstallerTest, FailuresOfTheSourceAndOfTheSystemStageAreRaised) {
  struct Case {
    const char* name;
    std::vector<std::u16string> removed;  // from the source
    Tree laid;                            // over the source
    bool startFails;
    int code;
  };
  const Case cases[] = {
      {"no system check file on the source", {u"\\Hard Disk\\SYSTEM.CHK"}, {}, false,
       CUpdateStorageCardException::eSourceSystemMissing},
      {"a system for other hardware", {}, {{u"\\SYSTEM.CHK", "FileFormatVersion=3\r\n"}}, false,
       CUpdateStorageCardException::eSystemIncompatible},
      {"no boot image to stage", {u"\\Hard Disk\\NK.BIN"}, {{u"\\SYSTEM.CHK", Check({})}}, false,
       CUpdateStorageCardException::eCopy},
      {"a staged system file that does not match", {}, {{u"\\SYSTEM.CHK", Check({{"\\SYSTEM\\CORE.DLL", kCrcA}})}},
       false, CUpdateStorageCardException::eStagedMismatch},
      {"the system copy program does not start", {}, {{u"\\SYSTEM.CHK", Check({})}}, true,
       CUpdateStorageCardException::eSystemCopyStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(u"\\Hard Disk", kSource);
    for (const std::u16string& path : c.removed) DeleteFile(path.c_str());
    Lay(u"\\Hard Disk", c.laid);
    installer.startFails = c.startFails;
    int code = 0;
    try {
      Install();
    } catch (const CUpdateStorageCardException& e) {
      code = e.GetCode();
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Contents(u"\\Storage Card").at(u"\\NK.BIN"), "old boot image");
    EXPECT_EQ(Contents(u"\\Storage Card\\System"), (Tree{{u"\\CORE.DLL", "123456789"}}));
  }
}

TEST_F(UpdateInstallerTest, AFailedCopyIntoTheCardRestoresTheOldVersion) {
  // The staged program is held open without sharing once the copy into the card begins.
  HANDLE held = INVALID_HANDLE_VALUE;
  const CString check = u"UT.CHK";
  int code = 0;
  try {
    installer.InstallApplication(u"\\HARD DISK\\APP\\UT\\", check, [&](long, int kind, const CString&) {
      if (kind == CUpdateInstaller::eUpdatingInstalled && held == INVALID_HANDLE_VALUE) {
        held = CreateFile(u"\\TEMP\\UPDATE\\UT\\BIN\\UT.EXE", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      }
    });
  } catch (const CUpdateStorageCardException& e) {
    code = e.GetCode();
  }
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  CloseHandle(held);
  EXPECT_EQ(code, CUpdateStorageCardException::eCopy);
  EXPECT_EQ(Contents(u"\\Storage Card\\App\\UT"),
            (Tree{{u"\\UT.CHK", kInstalled.at(u"\\APP\\UT\\UT.CHK")}, {u"\\BIN\\UT.EXE", "a"}, {u"\\DATA.TXT", "123456789"}}));
  EXPECT_FALSE(Exists(u"\\Storage Card\\UPDATE.OLD"));
}

TEST_F(UpdateInstallerTest, APowerLossAtAnyStepKeepsACompleteVersionAndTheNextRunEndsIt) {
  const Tree oldUt = {{u"\\UT.CHK", kInstalled.at(u"\\APP\\UT\\UT.CHK")}, {u"\\BIN\\UT.EXE", "a"}, {u"\\DATA.TXT", "123456789"}};
  const Tree newUt = {{u"\\UT.CHK", kSource.at(u"\\APP\\UT\\UT.CHK")}, {u"\\BIN\\UT.EXE", "123456789"}, {u"\\DATA.TXT", "a"}};
  for (long budget = 0;; ++budget) {
    SCOPED_TRACE(budget);
    Lay(u"\\Storage Card", kInstalled);
    CRecordingInstaller attempt;
    platform::FailFileChangesAfter(budget);
    bool failed = false;
    try {
      attempt.InstallApplication(u"\\HARD DISK\\APP\\UT\\", u"UT.CHK", nullptr);
    } catch (const CUpdateStorageCardException&) {
      failed = true;
    }
    platform::FailFileChangesAfter(-1);
    const Tree installed = Contents(u"\\Storage Card\\App\\UT");
    const Tree aside = Contents(u"\\Storage Card\\UPDATE.OLD\\UT");
    EXPECT_TRUE(installed == oldUt || installed == newUt || aside == oldUt) << "no complete version is left";
    CRecordingInstaller again;
    again.InstallApplication(u"\\HARD DISK\\APP\\UT\\", u"UT.CHK", nullptr);
    EXPECT_EQ(Contents(u"\\Storage Card\\App\\UT"), newUt);
    EXPECT_FALSE(Exists(u"\\Storage Card\\UPDATE.OLD\\UT"));
    if (!failed) break;
    // The card goes back to the old version for the next step.
    CRecordingInstaller{}.RemoveApplication(u"\\STORAGE CARD\\APP\\UT\\", nullptr);
  }
}

TEST_F(UpdateInstallerTest, TheSourcesAreFoundInTurn) {
  struct Case {
    const char* name;
    bool first;
    bool second;
    std::vector<int> found;
  };
  const Case cases[] = {
      {"none", false, false, {}},
      {"the first drive", true, false, {1}},
      {"the second drive", false, true, {2}},
      {"both", true, true, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFile(u"\\Hard Disk\\SYSTEM.CHK");
    CreateDirectory(u"\\Hard Disk2", nullptr);
    DeleteFile(u"\\Hard Disk2\\SYSTEM.CHK");
    if (c.first) Put(u"\\Hard Disk\\SYSTEM.CHK", kSystemCheck);
    if (c.second) Put(u"\\Hard Disk2\\SYSTEM.CHK", kSystemCheck);
    std::vector<int> found;
    int type = 7;
    for (bool more = installer.FindFirstUpdateSource(type); more; more = installer.FindNextUpdateSource(type)) {
      found.push_back(type);
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(type, CUpdateInstaller::eNoSource);
  }
  EXPECT_EQ(std::u16string(CUpdateInstaller::GetSourceRoot(1).GetString()), u"\\HARD DISK\\");
  EXPECT_EQ(std::u16string(CUpdateInstaller::GetSourceRoot(2).GetString()), u"\\HARD DISK2\\");
  EXPECT_TRUE(CUpdateInstaller::GetSourceRoot(0).IsEmpty());
}

TEST_F(UpdateInstallerTest, FilesAreComparedByContent) {
  Put(u"\\Temp\\a", "123456789");
  Put(u"\\Temp\\same", "123456789");
  Put(u"\\Temp\\other", "12345678!");
  Put(u"\\Temp\\short", "1234");
  Put(u"\\Temp\\big1", std::string(9000, 'x'));
  Put(u"\\Temp\\big2", std::string(8999, 'x') + "y");  // differs in the third block
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int result;
  };
  const Case cases[] = {
      {u"\\Temp\\a", u"\\Temp\\same", 0},   {u"\\Temp\\a", u"\\Temp\\other", 1},
      {u"\\Temp\\a", u"\\Temp\\short", 1},  {u"\\Temp\\big1", u"\\Temp\\big2", 1},
      {u"\\Temp\\big1", u"\\Temp\\big1", 0}, {u"\\Temp\\none", u"\\Temp\\a", 2},
      {u"\\Temp\\a", u"\\Temp\\none", 3},   {u"\\Temp\\none", u"\\Temp\\none", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(installer.CompareFiles(c.a, c.b), c.result) << Narrow(c.a) << " " << Narrow(c.b);
  }
}

}  // namespace
