#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Registry/StageRoot.h"
#include "Platform/Win32.h"

TEST(StageRootTest, StagesFilesAndLoadsTheRegistrySeeds) {
  platform::TemporaryRoot root;
  std::string error;
  ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;

  EXPECT_NE(GetFileAttributes(u"\\Windows\\TestModule.dll"), INVALID_FILE_ATTRIBUTES);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(StageRootTest, ABadSeedStopsStagingAndNoSeedIsApplied) {
  platform::TemporaryRoot root;
  std::string manifest = root.path() + "/manifest.txt";
  std::string good = root.path() + "/good.reg", bad = root.path() + "/bad.reg";
  auto write = [](const std::string& path, const char* text) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text, f);
    std::fclose(f);
  };
  write(good, "[HKEY_LOCAL_MACHINE\\First]\n\"Fine\"=dword:00000001\n");
  write(bad, "[HKEY_LOCAL_MACHINE\\Good]\n\"Broken\"=dword:zz\n");
  write(manifest, (good + "|registry:\n" + bad + "|registry:\n").c_str());
  std::string error;
  EXPECT_FALSE(platform::StageSystemRoot(manifest, &error));
  EXPECT_EQ(error.rfind(bad + ": line 2", 0), 0u) << error;
  // The seeds go in together or not at all: the good one before the bad one is not applied.
  for (const char16_t* path : {u"First", u"Good"}) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  }
}

// What the image puts into the root's state (board memories with serial numbers, profiles) is
// the owner's alone, as the registry is; the rest of the image keeps its modes.
TEST(StageRootTest, TheStateFolderAndTheBoardFilesArePrivate) {
  const mode_t previous = ::umask(022);
  for (auto durability : {platform::TemporaryRoot::Durability::Scratch,
                          platform::TemporaryRoot::Durability::LikeTheInstrument}) {
    platform::TemporaryRoot root(durability);
    SCOPED_TRACE(durability == platform::TemporaryRoot::Durability::Scratch ? "scratch root" : "instrument's root");
    // A root staged before: its state folder as an older staging left it.
    ::chmod((root.path() + "/.platform").c_str(), 0755);
    const std::string image = root.path() + "/image";
    std::filesystem::create_directories(image + "/board/profiles");
    std::ofstream(image + "/board/eeprom-a0.bin") << "serial";
    std::ofstream(image + "/board/profiles/ut.txt") << "platform = x\n";
    std::ofstream(image + "/readme.txt") << "shown";
    const std::string manifest = root.path() + "/manifest.txt";
    std::ofstream(manifest) << image << "/board|.platform/board\n" << image << "/readme.txt|Windows/readme.txt\n";
    std::string error;
    ASSERT_TRUE(platform::StageSystemRoot(manifest, &error)) << error;

    struct Expected {
      const char* path;
      mode_t mode;
    } expected[] = {
        {"/.platform", 0700},
        {"/.platform/board", 0700},
        {"/.platform/board/profiles", 0700},
        {"/.platform/board/eeprom-a0.bin", 0600},
        {"/.platform/board/profiles/ut.txt", 0600},
        {"/Windows/readme.txt", 0644},
    };
    for (const Expected& e : expected) {
      struct stat status {};
      ASSERT_EQ(::stat((root.path() + e.path).c_str(), &status), 0) << e.path;
      EXPECT_EQ(status.st_mode & 0777, e.mode) << e.path;
    }
  }
  ::umask(previous);
}
