// The start of an application: its command line by kind and alternate boot, the record of the
// started program, the deletion of both maker keys, a failed start, and a real start of the
// probe program with the root on its command line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Application/Bootpanel/tests/BootpanelTestSupport.h"

namespace bootpanel_test {
namespace {

class LaunchTest : public BootpanelFixture {
 protected:
  void SetUp() override {
    BootpanelFixture::SetUp();
    MakeApplication(u"A1", u"Probe1.exe", 30);
  }
  static SApplicationEntry Entry(int kind) {
    SApplicationEntry entry;
    entry.Kind = kind;
    entry.Name = u"Probe";
    entry.Version = u"1.0.0.0";
    entry.Folder = u"\\Storage Card\\App\\A1";
    entry.Program = u"Probe1.exe";
    return entry;
  }
  static bool KeyExists(const CString& key) {
    CWindowsRegistry registry;
    return registry.KeyExist(HKEY_LOCAL_MACHINE, key);
  }
};

TEST_F(LaunchTest, TheCommandLineFollowsTheKindAndTheAlternateBoot) {
  struct Case {
    const char* name;
    int kind;
    bool alternateBoot;
    const char16_t* started;
  };
  const Case cases[] = {
      {"another kind, in place with the root", 30, false,
       u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe|\\Storage Card\\App\\A1\\Bin\\Probe1.exe -SYSROOT:\"\\Storage Card\""},
      {"another kind, alternate boot: the root twice", 30, true,
       u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe|\\Storage Card\\App\\A1\\Bin\\Probe1.exe -SYSROOT:\"\\Storage "
       u"Card\" -SYSROOT:\"\\Storage Card\""},
      {"a hardware kind, from \\System without arguments", 25, false, u"\\System\\Bin\\Probe1.exe|"},
      {"a hardware kind, alternate boot: the root alone", 26, true,
       u"\\System\\Bin\\Probe1.exe| -SYSROOT:\"\\Storage Card\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingPanel panel;
    panel.m_AlternateBoot = c.alternateBoot;
    panel.answers = {1};  // no scan of the internal memory
    panel.StartApplication(Entry(c.kind));
    ASSERT_EQ(panel.started.size(), 1u);
    EXPECT_EQ(panel.started[0], c.started);
    EXPECT_EQ(panel.ended, 1);
    // The program path is recorded, not the installed copy.
    EXPECT_EQ(GetText(kStartup, u"Application"), u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe");
    EXPECT_EQ(U(panel.StatusText()), u"Starting Probe ...");
  }
}

TEST_F(LaunchTest, BothMakerKeysPresentAreDeletedBeforeTheStart) {
  struct Case {
    const char* name;
    bool older;
    bool deleted;
  };
  for (const Case& c : {Case{"both keys", true, true}, Case{"the instrument's key alone", false, false}}) {
    SCOPED_TRACE(c.name);
    SetDword(kKey, u"Marker", 1);
    if (c.older) SetDword(u"SOFTWARE\\Halvex\\Tessivor", u"Mode", 0);
    CRecordingPanel panel;
    panel.StartApplication(Entry(30));
    EXPECT_FALSE(KeyExists(u"SOFTWARE\\Halvex\\Tessivor"));
    EXPECT_EQ(GetDword(kKey, u"Marker"), c.deleted ? 0xDEADu : 1u);
    EXPECT_EQ(GetText(kStartup, u"Application"), u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe");
  }
}

TEST_F(LaunchTest, AFailedStartIsSaidAndThePanelStays) {
  SetText(kStartup, u"Application", u"before");
  CRecordingPanel panel;
  panel.startFails = true;
  panel.StartApplication(Entry(30));
  ASSERT_EQ(panel.Texts(),
            std::vector<std::u16string>{u"Failed to start \"\\Storage Card\\App\\A1\\Bin\\Probe1.exe\" (2)"});
  EXPECT_EQ(panel.ended, 0);
  EXPECT_TRUE(panel.StatusText().IsEmpty());
  EXPECT_EQ(GetText(kStartup, u"Application"), u"before");
}

TEST_F(LaunchTest, TheProbeStartsWithTheRootOnItsCommandLine) {
  CRecordingPanel panel;
  panel.startsReally = true;
  panel.StartApplication(Entry(30));
  ASSERT_EQ(panel.ended, 1) << (panel.Texts().empty() ? std::string() : platform::ToUtf8(panel.Texts()[0]));
  std::u16string launched;
  for (int i = 0; i < 600 && launched.empty(); ++i) {
    HANDLE file = CreateFile(u"\\Storage Card\\launched.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      char16_t text[512] = {};
      DWORD read = 0;
      ReadFile(file, text, sizeof text - 2, &read, nullptr);
      CloseHandle(file);
      launched.assign(text, read / 2);
      if (launched.empty() || launched.back() != u'\n') launched.clear();
    }
    if (launched.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(launched,
            u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe|\\Storage Card\\App\\A1\\Bin\\Probe1.exe -SYSROOT:\"\\Storage "
            u"Card\"\n");
}

}  // namespace
}  // namespace bootpanel_test
