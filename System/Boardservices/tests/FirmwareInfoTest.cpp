#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "System/Boardservices/CBoardInitialisationResult.h"
#include "System/Boardservices/CDiskStorageCapacityInfo.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CHardwareInitialisationResult.h"
#include "System/Boardservices/CSystemInfo.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

std::u16string Text(const CString& text) { return text.GetString(); }

TEST(FirmwareInfo, VersionWordsAsText) {
  struct Case {
    DWORD word;
    const char16_t* text;
  } cases[] = {
      {0xFFFFFFFF, u"N/A"},    {0x01020304, u"1.2"},     {0x41020304, u"1.2D3"},  {0x61020304, u"1.2D3T4"},
      {0x3F000000, u"31.0"},   {0x81020304, u"1.2B3"},   {0xC1030700, u"1.3R7"},  {0x21020304, u"1.2"},
      {0xE1FF0AFF, u"1.255R10T255"},
  };
  for (const Case& c : cases) {
    CString text;
    CFirmwareInfo::VersionDwordToString(c.word, text);
    EXPECT_EQ(Text(text), c.text) << std::hex << c.word;
  }
}

TEST(FirmwareInfo, OldFileVersionStandard) {
  struct Case {
    int flags;
    const char16_t* text;
  } cases[] = {{0, u"2.5R17"}, {1, u"2.5D17"}, {2, u"2.5B17"}, {4, u"2.5Q17"}, {9, u"2.5D17T3"}, {8, u"2.5Q17T3"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Text(CSystemInfo::FormatFileVersionOfOldFileVersionStandard(2, 5, 17, 3, c.flags)), c.text) << c.flags;
  }
}

// The test program lives outside the system root, so the board sees it directly under "\".
TEST(FirmwareInfo, MainProcessInfo) {
  platform::TemporaryRoot root;
  CSystemInfo system;
  EXPECT_FALSE(system.GetMainProcessInfo(nullptr));
  CSystemInfo::SMainProcessInfo info{CString(u"old"), CString(u"old"), 1, 1, 1};
  ASSERT_TRUE(system.GetMainProcessInfo(&info));
  EXPECT_EQ(Text(info.folder), u"\\");
  EXPECT_EQ(Text(info.version), Text(CSystemInfo::GetFormatedCurrentApplicationVersion()));
  EXPECT_EQ(info.osMajorVersion, 5u);
  EXPECT_EQ(info.osMinorVersion, 0u);
  EXPECT_EQ(info.osBuildNumber, 1400u);
}

TEST(FirmwareInfo, AcquisitionVersionsByModuleKind) {
  {
    PoweredBoard board("module = PhasedArray16x128\nmodule.fpga_version = 61020304");
    CFirmwareInfo info;
    CString text;
    info.GetAcquisitionPAVersion(text);
    EXPECT_EQ(Text(text), u"1.2D3T4");
    info.GetAcquisitionUTVersion(text);
    EXPECT_EQ(Text(text), u"N/A");
    info.GetAcquisitionECTVersion(text);
    EXPECT_EQ(Text(text), u"N/A");
    info.GetAcquisitionFPGAVersion(text);
    EXPECT_EQ(Text(text), u"1.2D3T4");
    // No link open: the DSP cannot be asked.
    DWORD version = 0;
    info.GetDSPVersion(version);
    EXPECT_EQ(version, 0xFFFFFFFFu);
  }
  PoweredBoard board("");  // no module plugged
  CFirmwareInfo info;
  CString text = u"x";
  info.GetAcquisitionFPGAVersion(text);
  EXPECT_EQ(Text(text), u"N/A");
}

TEST(InitialisationResults, AssignmentsCarryWhatTheyShould) {
  struct Case {
    CDriverInitialisationResult::TResultCode driver;
    CBoardInitialisationResult::TResultCode board;
  } cases[] = {{CDriverInitialisationResult::eSuccess, CBoardInitialisationResult::eSuccess},
               {CDriverInitialisationResult::eRegistryFailed, CBoardInitialisationResult::eDriverRegistryFailed},
               {CDriverInitialisationResult::eDriverFailed, CBoardInitialisationResult::eDriverFailed}};
  for (const Case& c : cases) {
    CBoardInitialisationResult board;
    board = CDriverInitialisationResult(c.driver, CDriverManager::eSuccess);
    EXPECT_EQ(board.GetCode(), c.board);
    EXPECT_EQ(static_cast<bool>(board), c.board == 0);
  }
  CBoardInitialisationResult board;
  EXPECT_TRUE(board);
  EXPECT_EQ(board.GetExpected(), 0xFFFFFFFFu);
  board = CBoardInitialisationResult::eFpgaVersionWarning;
  board.SetValues(0xC1020300, 0xC1020301);
  board.SetText(u"GFRW419");
  CHardwareInitialisationResult entry;
  EXPECT_TRUE(entry);
  entry = board;  // the step's result becomes the board code; the entry's own code stays
  EXPECT_EQ(entry.GetCode(), 0u);
  EXPECT_TRUE(entry);
  EXPECT_EQ(entry.GetBoardCode(), 14u);
  EXPECT_EQ(entry.GetExpected(), 0xC1020300u);
  EXPECT_EQ(entry.GetCurrent(), 0xC1020301u);
  EXPECT_EQ(Text(entry.GetText()), u"GFRW419");
  entry = CHardwareInitialisationResult::eModuleWarning;
  EXPECT_FALSE(entry);
  EXPECT_EQ(entry.GetBoardCode(), 14u);
}

TEST(DiskStorageCapacityInfo, ReportsTheVolumeOfTheFolder) {
  platform::TemporaryRoot root;
  CreateDirectoryW(u"\\Flash Disk", nullptr);
  platform::SetVolumeSize(u"Flash Disk", 64ull << 20, 48ull << 20);
  CDiskStorageCapacityInfo info;
  CDiskStorageCapacityInfo::SDiskStorage storage{1, 2, 3};
  ASSERT_TRUE(info.GetDiskStorageCapacityInfo(u"\\Flash Disk\\", &storage));
  EXPECT_EQ(storage.totalBytes, 64ull << 20);
  EXPECT_EQ(storage.totalFreeBytes, 48ull << 20);
  EXPECT_EQ(storage.freeBytesAvailableToCaller, 48ull << 20);
  CDiskStorageCapacityInfo::SDiskStorage untouched{1, 2, 3};
  EXPECT_FALSE(info.GetDiskStorageCapacityInfo(u"\\Nowhere\\", &untouched));  // no such volume
  EXPECT_EQ(untouched.totalBytes, 2u);
  EXPECT_FALSE(info.GetDiskStorageCapacityInfo(u"\\Flash Disk", nullptr));
}

}  // namespace
