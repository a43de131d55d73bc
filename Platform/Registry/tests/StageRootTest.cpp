#include <gtest/gtest.h>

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

TEST(StageRootTest, ABadSeedStopsStaging) {
  platform::TemporaryRoot root;
  std::string manifest = root.path() + "/manifest.txt", seed = root.path() + "/bad.reg";
  FILE* f = std::fopen(seed.c_str(), "w");
  std::fputs("[HKEY_LOCAL_MACHINE\\Good]\n\"Broken\"=dword:zz\n", f);
  std::fclose(f);
  f = std::fopen(manifest.c_str(), "w");
  std::fprintf(f, "%s|registry:\n", seed.c_str());
  std::fclose(f);
  std::string error;
  EXPECT_FALSE(platform::StageSystemRoot(manifest, &error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Good", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}
