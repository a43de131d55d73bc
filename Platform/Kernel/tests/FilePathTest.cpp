#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Kernel/tests/FileFixture.h"

namespace {

class FilePathTest : public FileFixture {
 protected:
  void SetUp() override {
    MakeFolder("Storage Card/App");
    MakeFile("Storage Card/App/Gain.cfg", "gain");
    MakeFolder("Storage Card/Prüfköpfe");
    std::filesystem::remove(Host("Hard Disk"));  // an absent volume
    MakeFile(platform::PlatformStateDir().substr(root_.path().size() + 1) + "/registry.db");
    ASSERT_EQ(::symlink("/etc", Host("User/out").c_str()), 0);
    ASSERT_EQ(::symlink("../Storage Card/App", Host("User/in").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", Host("User/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("../.platform", Host("User/state").c_str()), 0);
    // A connected share of the simulated network, and links into the rest of the state.
    std::string state = platform::PlatformStateDir().substr(root_.path().size() + 1);
    MakeFolder(state + "/network/LABPC/Docs");
    MakeFolder(state + "/networks");
    MakeFile(state + "/network/LABPC/Docs/a.txt", "a");
    ASSERT_EQ(::symlink("../.platform/network/LABPC/Docs", Host("Network/Docs").c_str()), 0);
    ASSERT_EQ(::symlink("../.platform/network", Host("Network/all").c_str()), 0);
    ASSERT_EQ(::symlink("../.platform/networks", Host("Network/near").c_str()), 0);
  }
};

struct PathCase {
  std::u16string path;
  DWORD error;
  const char* host;  // relative to the root; null when an error is expected
};

TEST_F(FilePathTest, ResolvesPlatformPathsInsideTheRootOnly) {
  const std::u16string longName(253, u'a');
  const PathCase cases[] = {
      {u"\\Storage Card\\App\\Gain.cfg", 0, "Storage Card/App/Gain.cfg"},
      {u"\\STORAGE CARD\\app\\GAIN.CFG", 0, "Storage Card/App/Gain.cfg"},
      {u"\\storage card\\PRÜFKÖPFE", 0, "Storage Card/Prüfköpfe"},
      {u"/Storage Card/App/Gain.cfg", 0, "Storage Card/App/Gain.cfg"},
      {u"\\Storage Card\\\\App\\.\\Gain.cfg", 0, "Storage Card/App/Gain.cfg"},
      {u"\\Storage Card\\App\\..\\App\\Gain.cfg", 0, "Storage Card/App/Gain.cfg"},
      {u"Storage Card\\App\\Gain.cfg", 0, "Storage Card/App/Gain.cfg"},
      {u"\\Storage Card\\App\\", 0, "Storage Card/App"},
      {u"\\Storage Card\\App\\New Setup.cfg", 0, "Storage Card/App/New Setup.cfg"},
      {u"\\", 0, ""},
      {u"\\Temp\\..", 0, ""},
      {u"\\User\\in\\GAIN.cfg", 0, "Storage Card/App/Gain.cfg"},
      {u"/etc/passwd", ERROR_PATH_NOT_FOUND, nullptr},  // a host path is just a name in here
      {u"\\Temp\\" + longName, 0, nullptr},              // 259 units: the longest there is
      {u"", ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\Storage Card\\App\\Gain.cfg\\", ERROR_INVALID_NAME, nullptr},
      {u"\\Storage Card\\Missing\\New.cfg", ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\Storage Card\\App\\Gain.cfg\\x", ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\Hard Disk\\Data\\x.dat", ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\Hard Disk\\x.dat", ERROR_PATH_NOT_FOUND, nullptr},
      {u"\\..", ERROR_ACCESS_DENIED, nullptr},
      {u"\\Temp\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED, nullptr},
      {u"..\\x", ERROR_ACCESS_DENIED, nullptr},
      {u"\\\\server\\share\\x", ERROR_ACCESS_DENIED, nullptr},
      {u"\\\\.\\COM1", ERROR_ACCESS_DENIED, nullptr},
      {u"//etc/passwd", ERROR_ACCESS_DENIED, nullptr},
      {u"\\User\\out", ERROR_ACCESS_DENIED, nullptr},
      {u"\\User\\out\\passwd", ERROR_ACCESS_DENIED, nullptr},
      {u"\\User\\dangling", ERROR_ACCESS_DENIED, nullptr},
      {u"\\User\\state\\registry.db", ERROR_ACCESS_DENIED, nullptr},
      {u"\\Network\\Docs\\a.txt", 0, ".platform/network/LABPC/Docs/a.txt"},
      {u"\\Network\\all\\LABPC", ERROR_ACCESS_DENIED, nullptr},
      {u"\\Network\\near", ERROR_ACCESS_DENIED, nullptr},
      {u"\\.platform\\network\\LABPC\\Docs\\a.txt", ERROR_ACCESS_DENIED, nullptr},
      {u"\\.platform", ERROR_ACCESS_DENIED, nullptr},
      {u"\\.PLATFORM\\registry.db", ERROR_ACCESS_DENIED, nullptr},
      {u"\\Temp\\..\\.platform\\new.txt", ERROR_ACCESS_DENIED, nullptr},
      {u"C:\\Windows", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a<b", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a>b", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a\"b", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a|b", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a?b", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\*.cfg", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a\x01" u"b", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a\xD800" u"b", ERROR_INVALID_NAME, nullptr},
      {u"\\Te*p\\a.txt", ERROR_INVALID_NAME, nullptr},
      {u"\\Temp\\a" + longName, ERROR_FILENAME_EXCED_RANGE, nullptr},  // 260 units
      {u"\\" + std::u16string(256, u'n'), ERROR_FILENAME_EXCED_RANGE, nullptr},
      {std::u16string(4000, u'\\'), ERROR_FILENAME_EXCED_RANGE, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    platform::ResolvedPath resolved;
    EXPECT_EQ(platform::ResolvePath(c.path.c_str(), resolved), c.error);
    if (c.host) {
      std::string expected = RealRoot() + (*c.host ? "/" : "") + c.host;
      EXPECT_EQ(resolved.host, expected);
    }
  }
}

TEST_F(FilePathTest, ReportsStoredNamesAndWhatExists) {
  platform::ResolvedPath resolved;
  ASSERT_EQ(platform::ResolvePath(u"\\storage card\\APP\\gain.CFG", resolved), 0u);
  EXPECT_EQ(resolved.platform, u"\\Storage Card\\App\\Gain.cfg");
  EXPECT_EQ(resolved.name, u"Gain.cfg");
  EXPECT_EQ(resolved.spelled, u"gain.CFG");
  EXPECT_EQ(resolved.volume, u"Storage Card");
  EXPECT_TRUE(resolved.exists);
  EXPECT_FALSE(resolved.isDirectory);

  // An absent item keeps the case it was asked with: that is the case it will be created with.
  ASSERT_EQ(platform::ResolvePath(u"\\TEMP\\New.TXT", resolved), 0u);
  EXPECT_FALSE(resolved.exists);
  EXPECT_EQ(resolved.host, RealRoot() + "/Temp/New.TXT");
  EXPECT_EQ(resolved.platform, u"\\Temp\\New.TXT");

  std::string host;
  EXPECT_EQ(platform::ResolvePath(u"\\..\\etc", host), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(host.empty());
  EXPECT_EQ(platform::ResolvePath(nullptr, host), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FilePathTest, NamesInAnyCaseFollowChangesOfTheFolderByAnyProcess) {
  MakeFolder("User/Setups");
  for (int i = 0; i < 200; ++i) MakeFile("User/Setups/Setup " + std::to_string(i) + ".cfg");
  platform::ResolvedPath resolved;
  auto resolve = [&](const char16_t* path) {
    EXPECT_EQ(platform::ResolvePath(path, resolved), 0u) << platform::ToUtf8(path);
    return resolved.exists ? resolved.name : std::u16string(u"(absent)");
  };
  // A folder that has just changed: a name made right after a look-up is found at the next one.
  EXPECT_EQ(resolve(u"\\User\\Setups\\new.cfg"), u"(absent)");
  MakeFile("User/Setups/NEW.CFG");
  EXPECT_EQ(resolve(u"\\User\\Setups\\New.cfg"), u"NEW.CFG");
  std::filesystem::remove(Host("User/Setups/NEW.CFG"));
  EXPECT_EQ(resolve(u"\\User\\Setups\\New.cfg"), u"(absent)");

  // A folder left alone for a while, then changed by another process between two look-ups.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(resolve(u"\\User\\Setups\\new.cfg"), u"(absent)");
  EXPECT_EQ(resolve(u"\\USER\\setups\\SETUP 7.CFG"), u"Setup 7.cfg");
  const std::string made = Host("User/Setups/NeW.cFg"), removed = Host("User/Setups/Setup 7.cfg"),
                    renamed = Host("User/Setups/Setup 8.cfg"), renamedTo = Host("User/Setups/SETUP 8.CFG");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool ok = fd >= 0 && ::close(fd) == 0 && ::unlink(removed.c_str()) == 0 &&
                    ::rename(renamed.c_str(), renamedTo.c_str()) == 0;
    _exit(ok ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(resolve(u"\\User\\Setups\\new.cfg"), u"NeW.cFg");
  EXPECT_EQ(resolve(u"\\User\\Setups\\setup 7.cfg"), u"(absent)");
  EXPECT_EQ(resolve(u"\\User\\Setups\\setup 8.cfg"), u"SETUP 8.CFG");
  EXPECT_EQ(resolve(u"\\User\\Setups\\Setup 9.CFG"), u"Setup 9.cfg");
}

TEST_F(FilePathTest, WildcardsOnlyWhereAFindAllowsThem) {
  platform::ResolvedPath resolved;
  EXPECT_EQ(platform::ResolvePath(u"\\Storage Card\\App\\*.cfg", resolved, platform::kResolveWildcards), 0u);
  EXPECT_EQ(resolved.host, RealRoot() + "/Storage Card/App/*.cfg");
  EXPECT_EQ(platform::ResolvePath(u"\\Storage*\\App\\*.cfg", resolved, platform::kResolveWildcards),
            static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST_F(FilePathTest, HostPathsMapBackIntoTheNamespace) {
  const std::pair<std::string, std::u16string> cases[] = {
      {RealRoot(), u"\\"},
      {root_.path() + "/Temp/a.txt", u"\\Temp\\a.txt"},
      {root_.path() + "/Storage Card/App/", u"\\Storage Card\\App"},
      {root_.path() + "/Storage Card/Prüfköpfe", u"\\Storage Card\\Prüfköpfe"},
      {root_.path() + "/User/in/Gain.cfg", u"\\Storage Card\\App\\Gain.cfg"},
      {root_.path() + "/Temp/../..", u""},
      {root_.path() + "/.platform/registry.db", u""},
      {root_.path() + "/User/out/passwd", u""},
      {"/etc/passwd", u""},
      {"", u""},
  };
  for (const auto& [host, expected] : cases) {
    EXPECT_EQ(platform::ToPlatformPath(host), expected) << host;
  }
}

TEST_F(FilePathTest, LinksThatLeaveTheNamespaceAreNotListed) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(u"\\User\\*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    names.emplace_back(data.cFileName);
  } while (FindNextFile(h, &data));
  FindClose(h);
  EXPECT_EQ(names, std::vector<std::u16string>{u"in"});
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST(FilePatternTest, MatchesAsTheBoardDoes) {
  struct Case {
    std::u16string_view pattern, name;
    bool matches;
  } cases[] = {
      {u"*", u"Gain.cfg", true},
      {u"*.*", u"Gain.cfg", true},
      {u"*.*", u"README", true},
      {u"*.cfg", u"GAIN.CFG", true},
      {u"*.cfg", u"Gain.cfg.bak", false},
      {u"G?in.cfg", u"gain.cfg", true},
      {u"G?in.cfg", u"gin.cfg", false},
      {u"Setup.*", u"Setup", true},
      {u"Setup.*", u"Setups", false},
      {u"a*b*c", u"aXXbYYc", true},
      {u"a*b*c", u"aXXbYY", false},
      {u"*b", u"abab", true},
      {u"?", u"", false},
      {u"prüf*", u"PRÜFKOPF.DAT", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::MatchesPattern(c.pattern, c.name), c.matches)
        << platform::ToUtf8(c.pattern) << " ~ " << platform::ToUtf8(c.name);
  }
}

}  // namespace
