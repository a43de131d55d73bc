// The start-up road on a board powered in the process: the report of an emergency shutdown, the
// judgement of the installed system, the application list and the choice of the application.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/tests/BootpanelTestSupport.h"

namespace bootpanel_test {
namespace {

constexpr const char16_t* kUpdateMissing =
    u"The update application is missing. Please create a new storage card and restart.";

class StartupRoadTest : public BootpanelFixture {};

TEST_F(StartupRoadTest, AnEmergencyShutdownIsReportedOnceAndCleared) {
  struct Case {
    const char* name;
    DWORD reason;
    const char16_t* setup;
    std::optional<std::u16string> said;
  };
  const std::u16string heat =
      u"During last usage the internal temperature was too high and the system shut down to avoid hardware damage.";
  const Case cases[] = {
      {"none", 0, u"", std::nullopt},
      {"internal temperature", 2, u"", heat},
      {"battery temperature", 3, u"",
       u"During last usage the battery temperature was too high to be used and the system shut down to avoid hardware "
       u"damages."},
      {"batteries empty", 4, u"", u"During last platform use the system was shut down because the batteries were empty."},
      {"another reason", 7, u"",
       u"During last usage a problem was encountered and the system shut down to avoid hardware damage."},
      {"with the saved setup", 2, u"\\Storage Card\\Emergency.cfg",
       heat + u"\n\nThe modified setup that was used when the platform shut down has been saved in file "
              u"\"\\Storage Card\\Emergency.cfg.\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDword(kKey, u"EmergencyShutdown", c.reason);
    SetText(kKey, u"EmergencySetup", c.setup);
    CRecordingPanel panel;
    panel.ReportEmergencyShutdown();
    if (c.said) {
      ASSERT_EQ(panel.said.size(), 1u);
      EXPECT_EQ(panel.said[0].text, *c.said);
      EXPECT_EQ(panel.said[0].type, eMT_OK);
    } else {
      EXPECT_TRUE(panel.said.empty());
    }
    EXPECT_EQ(GetDword(kKey, u"EmergencyShutdown"), 0u);
    EXPECT_EQ(GetText(kKey, u"EmergencySetup"), c.reason == 0 ? std::u16string(c.setup) : u"");
    panel.said.clear();
    panel.ReportEmergencyShutdown();
    EXPECT_TRUE(panel.said.empty()) << "reported once";
  }
}

TEST_F(StartupRoadTest, TheSystemIsJudgedAgainstThePlatform) {
  struct Case {
    const char* name;
    const char* check;  // null: no SYSTEM.CHK
    const char16_t* acceptedModels;  // null: the setting is absent
    DWORD exitCode;
    std::vector<std::u16string> said;
  };
  const std::u16string incompatible =
      u"The system software is not compatible with the current platform.\n\nA compatible system software is required "
      u"in order to work with the platform.";
  // An accepted system goes on to the update check, which says nothing: the card's update program
  // is the one the platform last ran.
  const Case cases[] = {
      {"no check file", nullptr, nullptr, 100,
       {u"Unable to read  file \"SYSTEM.CHK.\"\n\nThis file is required to check if the system software is compatible "
        u"with the hardware.\n\nThe platform will shut down."}},
      {"format 5 on model 0", "FileFormatVersion=5\r\n", nullptr, 0, {}},
      {"format 4 without the platform's dependency", "FileFormatVersion=4\r\n", nullptr, 100, {incompatible}},
      {"format 4 within the platform's range",
       "FileFormatVersion=4\r\nCompatibilityVersionDependencyOnTessivorZP=0;1;0.0R0;31.255R255\r\n", nullptr, 0,
       {}},
      {"model 0 is not among the accepted models", "FileFormatVersion=5\r\n", u"3", 100, {incompatible}},
      {"model 0 among several", "FileFormatVersion=5\r\n", u"3, 0", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.check) {
      WriteCheck(c.check);
    } else {
      DeleteFile(kRoot + u"\\SYSTEM.CHK");
    }
    CWindowsRegistry registry;
    if (c.acceptedModels) {
      SetText(kStartup, u"AcceptedPlatformModels", c.acceptedModels);
    } else {
      registry.DeleteEntry(HKEY_LOCAL_MACHINE, kStartup, u"AcceptedPlatformModels");
    }
    CRecordingPanel panel;
    EXPECT_EQ(RunRoad(panel), c.exitCode);
    EXPECT_EQ(panel.Texts(), c.said);
    EXPECT_EQ(GetText(kStartup, u"AcceptedPlatformModels"), c.acceptedModels ? c.acceptedModels : u"<absent>")
        << "the setting is read, never created";
  }
}

// The card's update program runs when the platform last ran an older one, or none it knows of;
// a missing program is said and the start goes on.
TEST_F(StartupRoadTest, TheUpdateProgramRunsOnlyWhenNewerThanTheOneLastRun) {
  const CString program = kRoot + u"\\System\\Startup\\Update.exe";
  const CString marker = u"\\System\\System\\Update.sys";
  const CString launched = u"\\Storage Card\\launched.txt";
  // A program that only notes its start stands for the update program.
  ASSERT_TRUE(CopyFile(u"\\Windows\\LaunchProbe.exe", program, FALSE)) << GetLastError();
  VS_FIXEDFILEINFO version{};
  ASSERT_TRUE(CFileVersionReader(program).GetFixedFileInfo(version));
  ASSERT_GT(version.dwFileVersionMS, 0u) << "room for an older version";
  const auto withFileVersion = [&](DWORD ms, DWORD ls) {
    VS_FIXEDFILEINFO block = version;
    block.dwFileVersionMS = ms;
    block.dwFileVersionLS = ls;
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
  };
  const DWORD ms = version.dwFileVersionMS, ls = version.dwFileVersionLS;
  struct Case {
    const char* name;
    std::optional<std::string> marker;  // absent: no marker
    bool runs;
  };
  const Case cases[] = {
      {"no marker", std::nullopt, true},
      {"a marker cut short", withFileVersion(ms, ls).substr(0, 51), true},
      {"the same version", withFileVersion(ms, ls), false},
      {"an older minor version, a larger build", withFileVersion(ms - 1, 0xFFFFFFFF), true},
      {"a newer build", withFileVersion(ms, ls + 1), false},
      {"a newer major version", withFileVersion(ms + 0x10000, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFile(launched);
    if (c.marker) {
      PutFile(marker, *c.marker);
    } else {
      DeleteFile(marker);
    }
    CRecordingPanel panel;
    bool completed = true;
    panel.RunUpdateIfNewer(completed);
    EXPECT_FALSE(completed) << "the program ended with 0, not with a restart under way";
    EXPECT_EQ(panel.TextsBesideTheKeyboard(), std::vector<std::u16string>{});
    EXPECT_EQ(GetFileAttributes(launched) != INVALID_FILE_ATTRIBUTES, c.runs);
  }

  ASSERT_TRUE(DeleteFile(program));
  DeleteFile(launched);
  CRecordingPanel panel;
  bool completed = true;
  panel.RunUpdateIfNewer(completed);
  EXPECT_FALSE(completed);
  EXPECT_EQ(panel.Texts(), std::vector<std::u16string>{kUpdateMissing});
  EXPECT_EQ(GetFileAttributes(launched), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StartupRoadTest, TheApplicationIsChosen) {
  struct Case {
    const char* name;
    int applications;
    std::optional<DWORD> mode;
    const char16_t* application;
    bool forced;
    const char16_t* started;  // null: the buttons are shown
  };
  const Case cases[] = {
      {"a single application starts whatever Mode says", 1, 1, u"", false, u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe"},
      {"Mode missing: a single application still starts", 1, std::nullopt, u"", false,
       u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe"},
      {"a forced choice starts nothing", 1, 0, u"\\Storage Card\\App\\A1\\Bin\\Probe1.exe", true, nullptr},
      {"two applications without automatic start", 2, 1, u"\\Storage Card\\App\\A2\\Bin\\Probe2.exe", false, nullptr},
      {"Mode missing with two applications", 2, std::nullopt, u"\\Storage Card\\App\\A2\\Bin\\Probe2.exe", false,
       nullptr},
      {"Mode 0 with the exact path", 2, 0, u"\\Storage Card\\App\\A2\\Bin\\Probe2.exe", false,
       u"\\Storage Card\\App\\A2\\Bin\\Probe2.exe"},
      {"Mode 0 with a path of another case", 2, 0, u"\\Storage Card\\App\\A2\\Bin\\probe2.exe", false, nullptr},
      {"Mode 0 with a path that is not listed", 2, 0, u"\\Storage Card\\App\\A9\\Bin\\Probe9.exe", false, nullptr},
      {"the seventh application starts automatically", 7, 0, u"\\Storage Card\\App\\A7\\Bin\\Probe7.exe", false,
       u"\\Storage Card\\App\\A7\\Bin\\Probe7.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveApplications();
    for (int i = 1; i <= c.applications; ++i) {
      CString name, program;
      name.Format(u"A%d", i);
      program.Format(u"Probe%d.exe", i);
      MakeApplication(name, program, 30);
    }
    CWindowsRegistry registry;
    if (c.mode) {
      SetDword(kStartup, u"Mode", *c.mode);
    } else {
      registry.DeleteEntry(HKEY_LOCAL_MACHINE, kStartup, u"Mode");
    }
    SetText(kStartup, u"Application", c.application);
    CRecordingPanel panel;
    ASSERT_EQ(RunRoad(panel), 0u);
    ASSERT_EQ(panel.Applications().size(), static_cast<size_t>(c.applications));
    panel.m_ForceChoice = c.forced;
    panel.OnApplicationChoice(0, 0);
    if (c.started) {
      ASSERT_EQ(panel.started.size(), 1u);
      EXPECT_EQ(panel.started[0], std::u16string(c.started) + u"|" + c.started + u" -SYSROOT:\"\\Storage Card\"");
      EXPECT_EQ(panel.ended, 1);
      EXPECT_EQ(GetText(kStartup, u"Application"), c.started);
    } else {
      EXPECT_TRUE(panel.started.empty());
      EXPECT_EQ(panel.ended, 0);
    }
  }
}

TEST_F(StartupRoadTest, TheListTakesTheFirstDescriptorOfEachFolderWithANamedProgram) {
  MakeApplication(u"A1", u"Probe1.exe", 30);
  MakeApplication(u"A1", u"Second.exe", 30);  // a second descriptor in the same folder
  MakeApplication(u"A2", u"Missing.exe", 30, false);  // no program: no product name
  MakeApplication(u"A3", u"Probe3.exe", 26);
  PutFile(kRoot + u"\\App\\Loose.WRP", "");  // not in a folder of its own
  CRecordingPanel panel;
  panel.m_ServiceMode = true;
  panel.BuildApplicationList();
  ASSERT_EQ(panel.Applications().size(), 2u);
  const SApplicationEntry& first = panel.Applications()[0];
  EXPECT_EQ(U(first.Folder), u"\\Storage Card\\App\\A1");
  EXPECT_EQ(U(first.Program), u"Probe1.exe");
  EXPECT_EQ(first.Kind, 30);
  EXPECT_EQ(U(first.Name), u"Tessivor");  // the product of the probe's version record
  EXPECT_FALSE(first.Version.IsEmpty());
  EXPECT_EQ(panel.Applications()[1].Kind, 26);
  // In service mode the report so far is shown after each descriptor; it begins anew with each.
  const std::vector<std::u16string> said = panel.Texts();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0].rfind(u"Processing \\Storage Card\\App\\A1\\Probe1.exe.WRP:\n", 0), 0u) << platform::ToUtf8(said[0]);
  EXPECT_NE(said[0].find(u" Added application successfully \"Tessivor\" ["), std::u16string::npos);
  EXPECT_NE(said[0].find(u"] (\\Storage Card\\App\\A1\\Bin\\Probe1.exe)\n"), std::u16string::npos);
  EXPECT_EQ(said[1].rfind(u"Processing \\Storage Card\\App\\A2\\Missing.exe.WRP:\n", 0), 0u);
  EXPECT_NE(said[1].find(u" ERROR adding application (\\Storage Card\\App\\A2\\Bin\\Missing.exe)\n"),
            std::u16string::npos);
}

}  // namespace
}  // namespace bootpanel_test

namespace bootpanel_test {
namespace {

class ShareTest : public BootpanelFixture {
 protected:
  static std::string Log() {
    HANDLE h = CreateFile(u"\\System\\System\\Tessivor Log.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    std::string bytes(65536, '\0');
    DWORD read = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    bytes.resize(read);
    return bytes;
  }
  // A PC of the simulated network, with the launcher's share or without.
  void MakePc(const std::string& name, bool withShare) {
    std::filesystem::create_directories(platform::PlatformStateDir() + "/network/" + name +
                                        (withShare ? "/Tessivor" : "/Other"));
  }
};

TEST_F(ShareTest, TheShareIsMappedWithTheRootsCredentialsThatNoLogHolds) {
  MakePath(u"\\System\\System");
  MakePc("GoodPC", true);
  MakePc("NoSharePC", false);
  const CString network = u"SOFTWARE\\KestrixNDT\\Tessivor\\Network";
  struct Case {
    const char* name;
    const char16_t* pc;
    bool credentials;
    bool mapped;
    const char* logged;  // null: nothing
  };
  const Case cases[] = {
      {"an unknown PC is not logged", u"NoSuchPC", true, false, nullptr},
      {"a PC without the share", u"NoSharePC", true, false, "The network share name is incorrect."},
      {"the PC with its share, no credentials set", u"GoodPC", false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFile(u"\\System\\System\\Tessivor Log.txt");
    CWindowsRegistry registry;
    for (const char16_t* value : {u"ShareUserName1", u"SharePassword1", u"ShareUserName2", u"SharePassword2"})
      registry.DeleteEntry(HKEY_LOCAL_MACHINE, network, value);
    if (c.credentials) {
      SetText(network, u"ShareUserName1", u"first-user");
      SetText(network, u"SharePassword1", u"first-secret");
      SetText(network, u"ShareUserName2", u"second-user");
      SetText(network, u"SharePassword2", u"second-secret");
    }
    SetText(network, u"RemotePCName", c.pc);
    CRecordingPanel panel;
    panel.MapPcShare();
    EXPECT_EQ(GetFileAttributes(u"\\Network\\Tessivor") != INVALID_FILE_ATTRIBUTES, c.mapped);
    const std::string log = Log();
    if (c.logged) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    } else {
      EXPECT_EQ(log, "");
    }
    EXPECT_EQ(log.find("secret"), std::string::npos) << "a password in the log";
    EXPECT_EQ(log.find("user"), std::string::npos) << "a user name in the log";
    EXPECT_TRUE(panel.said.empty()) << "nothing is shown";
    if (!c.credentials) {
      EXPECT_EQ(GetText(network, u"SharePassword1"), u"<absent>") << "the launcher creates no credential";
    }
  }
}

}  // namespace
}  // namespace bootpanel_test
