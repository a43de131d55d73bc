// The installation of a hardware-kind application into "\System": by the versions of the program
// and of the marker App.sys, the cleaning that keeps \System\Registry and \System\System, the
// question after an interrupted installation, and the custom folder's space rule.
#include <gtest/gtest.h>

#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/tests/BootpanelTestSupport.h"

namespace bootpanel_test {
namespace {

constexpr const char16_t* kMarker = u"\\System\\System\\App.sys";
const std::u16string kInterrupted =
    u"The last application installation on the internal memory was interrupted.\n\nDo you want to scan the "
    u"internal memory before the application is installed again?";
const std::u16string kTooLarge =
    u"The size of the Custom folder content on the storage card is to large to be copied on the System "
    u"DiskOnChip.These files will not be available if the storage card is removed.\n\nTo correct the problem, "
    u"delete some files in the storage card Custom folder and restart the Tessivor.";

class InstallationTest : public BootpanelFixture {
 protected:
  void SetUp() override {
    BootpanelFixture::SetUp();
    MakeApplication(u"UT", u"Probe.exe", 26);
    for (const char16_t* folder : {u"Model", u"Template", u"Material", u"Custom"}) {
      MakePath(kRoot + u"\\App\\UT\\" + folder);
      PutFile(kRoot + u"\\App\\UT\\" + folder + u"\\" + folder + u".txt", "source");
    }
    MakePath(u"\\System\\Registry");
    MakePath(u"\\System\\System");
    // The image's marker names the card's own application: these cases start from an internal
    // disk whose last installation did not complete.
    DeleteFile(kMarker);
    MakePath(u"\\System\\Stale");
    PutFile(u"\\System\\Registry\\kept.reg", "kept");
    PutFile(u"\\System\\System\\kept.txt", "kept");
    PutFile(u"\\System\\Stale\\old.txt", "old");
    PutFile(u"\\System\\old.txt", "old");
  }
  static bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }
  static std::string Read(const CString& path) {
    HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<absent>";
    std::string bytes(4096, '\0');
    DWORD read = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    bytes.resize(read);
    return bytes;
  }
  // The program's own fixed version block, as its version resource holds it.
  static std::string SourceBlock() {
    CFileVersionReader reader(kRoot + u"\\App\\UT\\Bin\\Probe.exe");
    VS_FIXEDFILEINFO block{};
    EXPECT_TRUE(reader.GetFixedFileInfo(block));
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
  }
  static bool Prepare(CRecordingPanel& panel) { return panel.PrepareApplication(u"\\UT", u"\\Probe.exe"); }
};

TEST_F(InstallationTest, TheMarkerDecidesWhetherTheApplicationIsCopied) {
  // First installation: no marker, as after an interrupted one; the user declines the scan.
  {
    CRecordingPanel panel;
    panel.answers = {1};
    EXPECT_TRUE(Prepare(panel));
    ASSERT_EQ(panel.said.size(), 1u);
    EXPECT_EQ(panel.said[0].text, kInterrupted);
    EXPECT_EQ(panel.said[0].type, eMT_YES_NO);
    EXPECT_TRUE(Exists(u"\\System\\Bin\\Probe.exe"));
    for (const char16_t* folder : {u"Model", u"Template", u"Material", u"Custom"}) {
      EXPECT_EQ(Read(CString(u"\\System\\") + folder + u"\\" + folder + u".txt"), "source") << platform::ToUtf8(folder);
    }
    EXPECT_EQ(Read(kMarker), SourceBlock());
    EXPECT_FALSE(Exists(u"\\System\\old.txt"));
    EXPECT_FALSE(Exists(u"\\System\\Stale"));
    EXPECT_EQ(Read(u"\\System\\Registry\\kept.reg"), "kept");
    EXPECT_EQ(Read(u"\\System\\System\\kept.txt"), "kept");
  }
  struct Case {
    const char* name;
    bool changeMarker;
    bool copied;
  };
  const Case cases[] = {
      {"the same program and marker: nothing is copied", false, false},
      {"a marker of another version: copied again", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFile(u"\\System\\Model\\Model.txt");
    PutFile(kRoot + u"\\App\\UT\\Custom\\Custom.txt", "newer");
    if (c.changeMarker) {
      std::string block = SourceBlock();
      block[8] ^= 1;  // dwFileVersionMS
      PutFile(kMarker, block);
    }
    CRecordingPanel panel;
    EXPECT_TRUE(Prepare(panel));
    EXPECT_TRUE(panel.said.empty()) << "the marker is there: no question";
    EXPECT_EQ(Exists(u"\\System\\Model\\Model.txt"), c.copied);
    EXPECT_EQ(Read(u"\\System\\Custom\\Custom.txt"), "newer") << "the custom folder is refreshed in every case";
    EXPECT_EQ(Read(kMarker), SourceBlock());
  }
}

TEST_F(InstallationTest, AScanAfterAnInterruptedInstallationRestartsThePlatform) {
  CRecordingPanel panel;
  panel.answers = {0};  // Yes: scan
  EXPECT_FALSE(Prepare(panel)) << "a restart is under way";
  const std::vector<std::u16string> said = panel.Texts();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], kInterrupted);
  EXPECT_TRUE(Exists(u"\\System\\Bin\\Probe.exe")) << "installed before the restart";
  EXPECT_FALSE(Exists(u"\\System\\Custom\\Custom.txt")) << "the custom folder waits for the next start";
  EXPECT_EQ(panel.ended, 1);
}

TEST_F(InstallationTest, TheCustomFolderIsCopiedOnlyWhenItFitsTheFreeSpace) {
  struct Case {
    const char* name;
    ULONGLONG contentBytes;
    ULONGLONG freeBytes;
    bool copied;
  };
  const Case cases[] = {
      {"smaller than the free space", 1000, 1001, true},
      {"as large as the free space", 1000, 1000, false},
      // Summed in 32 bits the size would read as 16 bytes and fit.
      {"beyond 4 GiB", (ULONGLONG{1} << 32) + 16, 1 << 20, false},
  };
  platform::SetVolumeSize(u"Storage Card", ULONGLONG{1} << 40, ULONGLONG{1} << 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(kRoot + u"\\App\\UT\\Custom");
    RemoveTree(u"\\System\\Custom");
    MakePath(kRoot + u"\\App\\UT\\Custom\\Deep");
    // Two files, one in a sub-folder: the count is recursive.
    PutFile(kRoot + u"\\App\\UT\\Custom\\a.bin", std::string(100, 'a'));
    HANDLE big = CreateFile(kRoot + u"\\App\\UT\\Custom\\Deep\\b.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                            nullptr);
    ASSERT_NE(big, INVALID_HANDLE_VALUE);
    const ULONGLONG rest = c.contentBytes - 100;
    LONG high = static_cast<LONG>(rest >> 32);
    ASSERT_NE(SetFilePointer(big, static_cast<LONG>(rest & 0xFFFFFFFF), &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    ASSERT_TRUE(SetEndOfFile(big));
    CloseHandle(big);
    platform::SetVolumeSize(u"System", ULONGLONG{1} << 40, c.freeBytes);
    CRecordingPanel panel;
    panel.UpdateCustomFolder(u"\\UT");
    EXPECT_EQ(Exists(u"\\System\\Custom\\Deep\\b.bin"), c.copied);
    EXPECT_EQ(panel.Texts(), c.copied ? std::vector<std::u16string>{} : std::vector<std::u16string>{kTooLarge});
  }
  platform::ResetVolumeSizes();
}

}  // namespace
}  // namespace bootpanel_test
