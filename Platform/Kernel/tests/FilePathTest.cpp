#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Kernel/FileInternal.h"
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

  // The stored name a path resolves to, "(absent)" for a name not there.
  static std::u16string StoredName(const std::u16string& path) {
    platform::ResolvedPath resolved;
    EXPECT_EQ(platform::ResolvePath(path.c_str(), resolved), 0u) << platform::ToUtf8(path);
    return resolved.exists ? resolved.name : std::u16string(u"(absent)");
  }

  // Another program changes names in a host folder: the helper's host call ("make", "remove",
  // "rename", "mkdir") on them.
  static void ChangeNames(const std::string& folder, const std::vector<std::string>& change) {
    std::vector<std::string> arguments{"host", change[0], folder + change[1]};
    if (change.size() > 2) arguments.push_back(folder + change[2]);
    EXPECT_EQ(RunHelper(arguments), 0) << change[0] << " " << change[1];
  }

  struct Step {
    std::vector<std::string> change;  // by another program, on names in the folder (or none)
    std::u16string lookup;            // in the folder
    std::u16string expected;
  };
  // Each step's change, then its look-up in the folder (a platform path ending in a separator).
  static void RunSteps(const std::string& hostFolder, const std::u16string& folder, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (!step.change.empty()) ChangeNames(hostFolder, step.change);
      EXPECT_EQ(StoredName(folder + step.lookup), step.expected) << platform::ToUtf8(step.lookup);
    }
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

// A folder's names in every case: two names that differ only in case are both kept (a look-up in
// another case takes the smaller, an exact one its own), a name beyond ASCII folds too, and a
// folder whose names come and go by the hundred is still looked up right.
TEST_F(FilePathTest, EveryNameOfABusyFolderIsFoundInAnyCase) {
  MakeFolder("User/Busy");
  for (int i = 0; i < 300; ++i) MakeFile("User/Busy/Setup " + std::to_string(i) + ".cfg");
  MakeFile("User/Busy/Twin.cfg");
  MakeFile("User/Busy/TWIN.cfg");
  MakeFile("User/Busy/\xc3\x84rger.cfg");  // "Ärger.cfg"
  const std::vector<std::pair<std::u16string, std::u16string>> found = {
      {u"twin.CFG", u"TWIN.cfg"},     {u"Twin.cfg", u"Twin.cfg"},       {u"TWIN.cfg", u"TWIN.cfg"},
      {u"\u00e4RGER.cfg", u"\u00c4rger.cfg"}, {u"setup 0.CFG", u"Setup 0.cfg"}, {u"SETUP 299.cfg", u"Setup 299.cfg"},
      {u"Setup 300.cfg", u"(absent)"}, {u"new.cfg", u"(absent)"},
  };
  auto expectAll = [&](const char* when) {
    for (const auto& [asked, stored] : found) {
      EXPECT_EQ(StoredName(u"\\User\\Busy\\" + asked), stored) << when << ": " << platform::ToUtf8(asked);
    }
  };
  expectAll("first");
  // Saves' temporary names made and gone, each batch seen by a look-up between.
  for (int batch = 0; batch < 8; ++batch) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("User/Busy/Temporary " + std::to_string(batch * 100 + i) + ".tmp");
    for (const std::string& name : names) MakeFile(name);
    EXPECT_EQ(StoredName(u"\\User\\Busy\\TEMPORARY " + platform::FromUtf8(std::to_string(batch * 100 + 7)) + u".TMP"),
              u"Temporary " + platform::FromUtf8(std::to_string(batch * 100 + 7)) + u".tmp");
    for (const std::string& name : names) std::filesystem::remove(Host(name));
    EXPECT_EQ(StoredName(u"\\User\\Busy\\temporary " + platform::FromUtf8(std::to_string(batch * 100 + 7)) + u".tmp"),
              u"(absent)");
  }
  MakeFile("User/Busy/Late.cfg");
  EXPECT_EQ(StoredName(u"\\User\\Busy\\LATE.CFG"), u"Late.cfg");
  expectAll("after the changes");
}

// A folder whose names take every length a path leaves them (and, beyond ASCII, the longest a
// name may have), so that they end at every place of the folder's records and the folder takes
// more than one read: each is found in the other case as stored, and a name that differs in its
// last letter is not. Every name is the start of the next one, so a name read a letter short or
// long is found as another.
TEST_F(FilePathTest, NamesOfEveryLengthAreFoundInTheOtherCase) {
  MakeFolder("User/L");
  // "\User\L\" and the name within the longest path.
  constexpr size_t kLongest = MAX_PATH - 1 - 8;
  std::string pattern;
  for (size_t i = 0; i < kLongest; ++i) {
    const char letter = static_cast<char>('a' + (i * 7) % 26);
    pattern.push_back(i % 2 ? letter : static_cast<char>(letter - 32));
  }
  for (size_t length = 1; length <= kLongest; ++length) MakeFile("User/L/" + pattern.substr(0, length));
  // Beyond ASCII: 127 two-byte letters, alone and with one more letter (254 and 255 bytes).
  std::string umlauts;
  for (int i = 0; i < 127; ++i) umlauts += "\xc3\x84";  // "Ä"
  MakeFile("User/L/" + umlauts);
  MakeFile("User/L/" + umlauts + "X");
  MakeFolder("User/L/.platform");  // only the root's own is hidden
  auto swapped = [](std::string name) {
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 32);
      } else if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c + 32);
      }
    }
    return platform::FromUtf8(name);
  };
  // The first look-up reads the folder; the others take its index.
  EXPECT_EQ(StoredName(u"\\User\\L\\new.cfg"), u"(absent)");
  for (size_t length = 1; length <= kLongest; ++length) {
    const std::string stored = pattern.substr(0, length);
    EXPECT_EQ(StoredName(u"\\User\\L\\" + swapped(stored)), platform::FromUtf8(stored)) << length;
    std::string other = stored;
    other.back() = (other.back() | 0x20) == 'q' ? 'r' : 'q';
    EXPECT_EQ(StoredName(u"\\User\\L\\" + swapped(other)), u"(absent)") << length;
  }
  const std::u16string lower(127, u'\u00e4');
  EXPECT_EQ(StoredName(u"\\User\\L\\" + lower), platform::FromUtf8(umlauts));
  EXPECT_EQ(StoredName(u"\\User\\L\\" + lower + u"x"), platform::FromUtf8(umlauts + "X"));
  EXPECT_EQ(StoredName(u"\\User\\L\\" + lower.substr(1)), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\L\\.PLATFORM"), u".platform");
}

// A process forked while another of its threads is inside a look-up: the child's own look-ups
// must not wait for a lock that only its parent's thread could give back.
TEST_F(FilePathTest, AChildForkedDuringALookUpLooksUpInTurn) {
  // Those allocators do not lock themselves across a fork: a child forked while the other thread
  // refills its cache waits in its first allocation for ever, whatever the look-ups do. (The
  // test itself may be built without the instrumentation of the library under it.)
  if (dlsym(RTLD_DEFAULT, "__asan_init") != nullptr) {
    GTEST_SKIP() << "the address sanitizer's allocator is not fork-safe while other threads allocate";
  }
  if (dlsym(RTLD_DEFAULT, "__tsan_init") != nullptr) {
    GTEST_SKIP() << "the thread sanitizer's runtime is not fork-safe while other threads allocate";
  }
  MakeFolder("User/Setups");
  for (int i = 0; i < 200; ++i) MakeFile("User/Setups/Setup " + std::to_string(i) + ".cfg");
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    platform::ResolvedPath resolved;
    for (int i = 0; !stop.load(); ++i) {
      platform::ResolvePath(i % 2 ? u"\\USER\\SETUPS\\setup 7.CFG" : u"\\User\\Setups\\new.cfg", resolved);
    }
  });
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::ResolvedPath resolved;
      const bool ok = platform::ResolvePath(u"\\user\\setups\\SETUP 9.cfg", resolved) == 0 && resolved.exists &&
                      resolved.name == u"Setup 9.cfg";
      _exit(ok ? 0 : 1);
    }
    // A child that still runs after this long waits for good.
    int status = -1;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
    }
    EXPECT_EQ(ended, child) << "round " << round << ": the child never finished its look-up";
    EXPECT_TRUE(ended != child || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "round " << round;
    if (ended != child) break;
  }
  stop = true;
  busy.join();
}

// Another program changes a folder right after this one read it: each change is seen at the
// next look-up, within the same tick of the folder's times.
TEST_F(FilePathTest, ChangesByAnotherProgramRightAfterAnIndexAreSeenAtOnce) {
  MakeFolder("User/Setups");
  for (int i = 0; i < 200; ++i) MakeFile("User/Setups/Setup " + std::to_string(i) + ".cfg");
  const std::string folder = Host("User/Setups/");
  EXPECT_EQ(StoredName(u"\\User\\Setups\\new.cfg"), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\Setups\\SETUP 7.CFG"), u"Setup 7.cfg");
  RunSteps(folder, u"\\User\\Setups\\", {
      {{"make", "NeW.cFg"}, u"new.cfg", u"NeW.cFg"},
      {{"rename", "Setup 8.cfg", "SETUP 8.CFG"}, u"setup 8.cfg", u"SETUP 8.CFG"},
      {{"remove", "Setup 7.cfg"}, u"Setup 7.CFG", u"(absent)"},
      // Two names that differ only in case: the smallest is taken, the other once it is alone.
      {{"make", "setup 9.CFG"}, u"SETUP 9.cfg", u"Setup 9.cfg"},
      {{"remove", "Setup 9.cfg"}, u"SETUP 9.cfg", u"setup 9.CFG"},
      {{"rename", "NeW.cFg", "Other.CFG"}, u"new.cfg", u"(absent)"},
      {{}, u"other.cfg", u"Other.CFG"},
      // A rename over an existing name, as every save ends.
      {{"rename", "Other.CFG", "Setup 10.cfg"}, u"setup 10.CFG", u"Setup 10.cfg"},
      {{}, u"OTHER.cfg", u"(absent)"},
      {{"mkdir", "SUB"}, u"sub", u"SUB"},
  });
}

// Several changes of the same names between two look-ups: each name is as its last change left it.
TEST_F(FilePathTest, ChangesMadeTogetherAreSeenAsTheyEnded) {
  MakeFolder("User/Setups");
  for (int i = 0; i < 10; ++i) MakeFile("User/Setups/Setup " + std::to_string(i) + ".cfg");
  const std::string folder = Host("User/Setups/");
  EXPECT_EQ(StoredName(u"\\User\\Setups\\new.cfg"), u"(absent)");
  const std::vector<std::vector<std::string>> changes = {
      {"make", "Setup 1.cfg.tmp"},         {"rename", "Setup 1.cfg.tmp", "Setup 1.cfg"},
      {"make", "Gone.CFG"},                {"remove", "Gone.CFG"},
      {"remove", "Setup 2.cfg"},           {"make", "Setup 2.cfg"},
      {"remove", "Setup 3.cfg"},           {"make", "SETUP 3.CFG"},
      {"rename", "Setup 4.cfg", "Moved.cfg"}, {"rename", "Moved.cfg", "setup 4.CFG"},
  };
  for (const auto& change : changes) ChangeNames(folder, change);
  RunSteps(folder, u"\\User\\Setups\\", {
      {{}, u"setup 1.cfg.TMP", u"(absent)"},
      {{}, u"SETUP 1.cfg", u"Setup 1.cfg"},
      {{}, u"gone.cfg", u"(absent)"},
      {{}, u"setup 2.CFG", u"Setup 2.cfg"},
      {{}, u"Setup 3.cfg", u"SETUP 3.CFG"},
      {{}, u"SETUP 4.CFG", u"setup 4.CFG"},
      {{}, u"moved.cfg", u"(absent)"},
      {{}, u"setup 5.CFG", u"Setup 5.cfg"},
  });
}

TEST_F(FilePathTest, AFolderMadeAgainUnderTheSameNameIsReadAgain) {
  MakeFolder("User/Setups");
  MakeFile("User/Setups/A.cfg");
  MakeFolder("User/Other");
  MakeFile("User/Other/C.CFG");
  EXPECT_EQ(StoredName(u"\\User\\SETUPS\\a.CFG"), u"A.cfg");
  ASSERT_EQ(RunHelper({"host", "rmtree", Host("User/Setups")}), 0);
  ASSERT_EQ(RunHelper({"host", "mkdir", Host("User/Setups")}), 0);
  ASSERT_EQ(RunHelper({"host", "make", Host("User/Setups/B.CFG")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\SETUPS\\a.cfg"), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\SETUPS\\b.cfg"), u"B.CFG");
  // Replaced by another folder moved to its name.
  ASSERT_EQ(RunHelper({"host", "rmtree", Host("User/Setups")}), 0);
  ASSERT_EQ(RunHelper({"host", "rename", Host("User/Other"), Host("User/Setups")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\setups\\b.cfg"), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\setups\\c.cfg"), u"C.CFG");
  EXPECT_EQ(StoredName(u"\\User\\OTHER"), u"(absent)");
  // Its parent replaced by another folder that holds one of the same name: the folder indexed
  // itself never changed.
  MakeFolder("User/Outer/Setups");
  MakeFile("User/Outer/Setups/D.cfg");
  MakeFolder("User/Spare/Setups");
  MakeFile("User/Spare/Setups/E.CFG");
  EXPECT_EQ(StoredName(u"\\User\\Outer\\Setups\\d.CFG"), u"D.cfg");
  ASSERT_EQ(RunHelper({"host", "rename", Host("User/Outer"), Host("User/Gone")}), 0);
  ASSERT_EQ(RunHelper({"host", "rename", Host("User/Spare"), Host("User/Outer")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\Outer\\Setups\\d.cfg"), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\Outer\\Setups\\e.cfg"), u"E.CFG");
  EXPECT_EQ(StoredName(u"\\User\\Gone\\Setups\\d.cfg"), u"D.cfg");
}

// A folder left alone for over a second is looked in without reading the queue of changes: the
// stored spellings and absent names come from its index, and the first change after it is seen.
TEST_F(FilePathTest, ASettledFolderSeesTheFirstChangeAfterIt) {
  MakeFolder("User/Setups");
  for (int i = 0; i < 20; ++i) MakeFile("User/Setups/Setup " + std::to_string(i) + ".cfg");
  MakeFile("User/Setups/setup 9.CFG");
  const std::string folder = Host("User/Setups/");
  EXPECT_EQ(StoredName(u"\\User\\Setups\\new.cfg"), u"(absent)");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  RunSteps(folder, u"\\User\\Setups\\", {
      {{}, u"new.cfg", u"(absent)"},
      {{}, u"NEW.cfg", u"(absent)"},
      {{}, u"setup 9.CFG", u"setup 9.CFG"},  // the spelling asked for, where it is stored
      {{}, u"SETUP 9.CFG", u"Setup 9.cfg"},  // else the smallest
      {{}, u"Setup 3.cfg", u"Setup 3.cfg"},
      {{"make", "NeW.cFg"}, u"new.cfg", u"NeW.cFg"},
      {{"remove", "Setup 9.cfg"}, u"SETUP 9.cfg", u"setup 9.CFG"},
      {{"rename", "Setup 3.cfg", "Other.cfg"}, u"setup 3.cfg", u"(absent)"},
      {{}, u"OTHER.CFG", u"Other.cfg"},
  });
}

// While one thread reads a folder for its index, the others' look-ups go on, in other folders and
// in that one; the changes they take from the queue meanwhile reach the index being read.
struct ListingPause {
  std::string folder;  // host folder whose listing pauses
  std::function<void()> during;
  bool done = false;
};
ListingPause* listingPause = nullptr;

void PauseListing(const std::string& folder) {
  if (listingPause && !listingPause->done && folder == listingPause->folder) {
    listingPause->done = true;
    listingPause->during();
  }
}

TEST_F(FilePathTest, LookUpsGoOnWhileAFolderIsRead) {
  MakeFolder("User/Large");
  for (int i = 0; i < 500; ++i) MakeFile("User/Large/Setup " + std::to_string(i) + ".cfg");
  MakeFolder("User/Other");
  MakeFile("User/Other/Item.cfg");
  EXPECT_EQ(StoredName(u"\\User\\Other\\ITEM.cfg"), u"Item.cfg");

  const std::string large = Host("User/Large/"), other = Host("User/Other/");
  bool otherAnswered = false;
  std::u16string otherName, largeName;
  ListingPause pause{RealRoot() + "/User/Large", [&] {
                       // After the listing: only the queue can tell these.
                       ASSERT_EQ(RunHelper({"host", "make", large + "NEW.cfg"}), 0);
                       ASSERT_EQ(RunHelper({"host", "remove", large + "Setup 5.cfg"}), 0);
                       ASSERT_EQ(RunHelper({"host", "rename", large + "Setup 6.cfg", large + "SETUP 6.CFG"}), 0);
                       ASSERT_EQ(RunHelper({"host", "rename", other + "Item.cfg", other + "ITEM.CFG"}), 0);
                       auto elsewhere = std::async(std::launch::async, [&] {
                         otherName = StoredName(u"\\User\\Other\\item.cfg");
                         largeName = StoredName(u"\\User\\Large\\new.cfg");
                       });
                       otherAnswered = elsewhere.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
                     }};
  listingPause = &pause;
  platform::files::OnFolderListed(PauseListing);
  const std::u16string found = StoredName(u"\\User\\Large\\setup 7.CFG");
  platform::files::OnFolderListed(nullptr);
  listingPause = nullptr;
  EXPECT_EQ(found, u"Setup 7.cfg");
  ASSERT_TRUE(pause.done);
  EXPECT_TRUE(otherAnswered);
  EXPECT_EQ(otherName, u"ITEM.CFG");
  EXPECT_EQ(largeName, u"NEW.cfg");
  EXPECT_EQ(StoredName(u"\\User\\Large\\new.cfg"), u"NEW.cfg");
  EXPECT_EQ(StoredName(u"\\User\\Large\\setup 5.cfg"), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\Large\\setup 6.cfg"), u"SETUP 6.CFG");
  EXPECT_EQ(StoredName(u"\\User\\Large\\SETUP 8.cfg"), u"Setup 8.cfg");
}

// More folders than are indexed at once, and a folder that grows past the names kept: every
// look-up still sees every change.
TEST_F(FilePathTest, ChangesAreSeenBeyondTheIndexLimits) {
  constexpr int kFolders = 70;
  for (int i = 0; i < kFolders; ++i) {
    MakeFolder("User/F" + std::to_string(i));
    MakeFile("User/F" + std::to_string(i) + "/Item.cfg");
  }
  for (int i = 0; i < kFolders; ++i) {
    const std::u16string folder = u"\\User\\F" + platform::FromUtf8(std::to_string(i));
    EXPECT_EQ(StoredName(folder + u"\\ITEM.cfg"), u"Item.cfg");
  }
  for (int i : {0, 1, kFolders - 1}) {
    const std::string folder = Host("User/F" + std::to_string(i));
    ASSERT_EQ(RunHelper({"host", "rename", folder + "/Item.cfg", folder + "/ITEM.CFG"}), 0);
    EXPECT_EQ(StoredName(u"\\User\\F" + platform::FromUtf8(std::to_string(i)) + u"\\item.cfg"), u"ITEM.CFG");
  }

  // Just under the names an index may hold, then two more made by another program.
  MakeFolder("User/Large");
  for (int i = 0; i < 49999; ++i) MakeFile("User/Large/" + std::to_string(i));
  EXPECT_EQ(StoredName(u"\\User\\Large\\new.cfg"), u"(absent)");
  ASSERT_EQ(RunHelper({"host", "make", Host("User/Large/New.CFG")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\Large\\new.cfg"), u"New.CFG");
  ASSERT_EQ(RunHelper({"host", "make", Host("User/Large/Two.CFG")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\Large\\two.cfg"), u"Two.CFG");
  ASSERT_EQ(RunHelper({"host", "remove", Host("User/Large/New.CFG")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\Large\\new.cfg"), u"(absent)");
  EXPECT_EQ(StoredName(u"\\User\\F0\\Item.cfg"), u"ITEM.CFG");
}

// A process that cannot have watches reads a folder changed within the last second again.
TEST_F(FilePathTest, WithoutWatchesAFreshlyChangedFolderIsReadAgain) {
  struct Watches {
    Watches() { platform::files::UseFolderWatches(false); }
    ~Watches() { platform::files::UseFolderWatches(true); }
  } withoutWatches;
  MakeFolder("User/Setups");
  MakeFile("User/Setups/Setup 1.cfg");
  EXPECT_EQ(StoredName(u"\\User\\Setups\\new.cfg"), u"(absent)");
  ASSERT_EQ(RunHelper({"host", "make", Host("User/Setups/NEW.cfg")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\Setups\\new.cfg"), u"NEW.cfg");
  ASSERT_EQ(RunHelper({"host", "rename", Host("User/Setups/Setup 1.cfg"), Host("User/Setups/SETUP 1.CFG")}), 0);
  EXPECT_EQ(StoredName(u"\\User\\Setups\\setup 1.cfg"), u"SETUP 1.CFG");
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
