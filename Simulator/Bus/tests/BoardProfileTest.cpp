/*
 * Parses board profiles from memory and from files, and checks the values read, the fallbacks and
 * the exact message of each refusal. A profile consists of "key = value" lines and of comment
 * lines led by # or ;, its keys match without regard to case, and it must name a platform type.
 * Parse gives either a profile or nothing and a message; Load does the same for a file and names
 * its path in the message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Simulator/Bus/BoardProfile.h"

TEST(BoardProfileTest, ReadsTypesAndSettings) {
  // Mixes both line ends, blanks around key and value, an empty line and both comment marks, none
  // of which may show up in the entries.
  const char* text =
      "# the board\r\n"
      "\n"
      "  Platform\t=  TestPlatform  \r\n"
      "; a module is plugged\n"
      "module = Array-32_v2.1\n"
      "probe.serial = AB 12 / x=y\n";
  std::string error;
  auto profile = sim::BoardProfile::Parse(text, &error);
  ASSERT_TRUE(profile) << error;
  EXPECT_EQ(profile->PlatformType(), "TestPlatform");
  EXPECT_EQ(profile->ModuleType(), "Array-32_v2.1");
  EXPECT_EQ(profile->Get("PROBE.Serial"), "AB 12 / x=y") << "values keep what follows the first '='";
  EXPECT_EQ(profile->Get("missing", "fallback"), "fallback");
  EXPECT_EQ(profile->Find("missing"), nullptr);
  ASSERT_EQ(profile->Entries().size(), 3u);
  // The text says "Platform", so keys are stored in lower case.
  EXPECT_EQ(profile->Entries()[0].first, "platform");

  // The last line has no line end and still counts, and "None" is recognised whatever its case.
  auto bare = sim::BoardProfile::Parse("platform=P\nmodule=None", &error);
  ASSERT_TRUE(bare) << error;
  EXPECT_EQ(bare->ModuleType(), "") << "'none' plugs no module";
}

TEST(BoardProfileTest, NumbersAreWholeValuesOrTheFallback) {
  std::string error;
  auto profile = sim::BoardProfile::Parse(
      "platform = P\nversion = 1A2b\nrevision = 10\nprefixed = 0x10\nunit = 12 mV\n", &error);
  ASSERT_TRUE(profile) << error;
  // The fallback is 7, which no entry holds, so a 7 means that the text was not accepted as a
  // number. The same "10" gives 10 or 16 depending on the base, and a 0x prefix is accepted in
  // base 16 only.
  struct Case {
    const char* key;
    int base;
    uint32_t expected;
  };
  const Case cases[] = {
      {"version", 16, 0x1A2B},
      {"revision", 10, 10},
      {"revision", 16, 0x10},
      {"prefixed", 16, 0x10},
      {"prefixed", 10, 7},  // stops at 'x': not a whole number
      {"unit", 10, 7},
      {"missing", 16, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(profile->Number(c.key, c.base, 7), c.expected) << c.key << " base " << c.base;
}

TEST(BoardProfileTest, RefusesWhatItCannotTrust) {
  // The row with a zero byte gives its length, 14, because a plain literal would end at that byte.
  // The 70 KB of empty lines name no platform either, so their message shows that the size is
  // checked first.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "no platform type"},
      {"module = M\n", "no platform type"},
      {"platform = P\nplatform = Q\n", "line 2: 'platform' given twice"},
      {"platform = P\nPLATFORM = Q\n", "line 2: 'platform' given twice"},
      {"platform P\n", "line 1: expected 'key = value'"},
      {"platform =\n", "line 1: bad value for 'platform'"},
      {"= P\n", "line 1: bad key"},
      {"1platform = P\n", "line 1: bad key"},
      {"plat form = P\n", "line 1: bad key"},
      {"platform = P\nx = a\tb\n", "line 2: bad value for 'x'"},
      {"platform = P/Q\n", "bad platform type 'P/Q'"},
      {"platform = P\nmodule = M N\n", "bad module type 'M N'"},
      {"platform = P\nnote = caf\xc3\xa9\n", "line 2: only printable ASCII is allowed"},
      {std::string("platform = P\0\n", 14), "line 1: only printable ASCII is allowed"},
      {"platform = P\n" + std::string(600, '#') + "\n", "line 2: line too long"},
      {"platform = P\n" + std::string(65, 'k') + " = v\n", "line 2: bad key"},
      {"platform = " + std::string(257, 'P') + "\n", "line 1: bad value for 'platform'"},
      {std::string(70 * 1024, '\n'), "the profile is too large"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(sim::BoardProfile::Parse(c.text, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }

  std::string many = "platform = P\n";
  for (int i = 0; i < 300; ++i) many += "k" + std::to_string(i) + " = v\n";
  std::string error;
  EXPECT_FALSE(sim::BoardProfile::Parse(many, &error));
  EXPECT_EQ(error, "line 257: too many entries");
}

TEST(BoardProfileTest, LoadsFromAFile) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("board-profile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string path = (folder / "profile.txt").string();
  std::ofstream(path) << "platform = FromFile\n";
  std::string error;
  auto profile = sim::BoardProfile::Load(path, &error);
  ASSERT_TRUE(profile) << error;
  EXPECT_EQ(profile->PlatformType(), "FromFile");

  // The comment alone fills the permitted size, so the platform line in front of it takes the file
  // over the limit.
  std::ofstream(path) << "platform = P\n" << std::string(sim::BoardProfile::kMaxFileSize, ';');
  EXPECT_FALSE(sim::BoardProfile::Load(path, &error));
  EXPECT_EQ(error, path + ": the profile is too large");
  EXPECT_FALSE(sim::BoardProfile::Load((folder / "missing.txt").string(), &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  std::filesystem::remove_all(folder);
}
