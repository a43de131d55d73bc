#include <gtest/gtest.h>

#include <cstdio>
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
