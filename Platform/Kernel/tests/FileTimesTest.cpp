#include <gtest/gtest.h>

#include "Platform/Kernel/FileTimes.h"

namespace {

TEST(FileTimesTest, ConvertsBetweenHostTimesAndFileTimes) {
  struct Case {
    int64_t seconds, nanoseconds;
    ULONGLONG ticks;
  } cases[] = {
      {0, 0, platform::kFileTimeOfUnixEpoch},
      {1, 123456789, platform::kFileTimeOfUnixEpoch + 11234567},
      {-11644473600, 0, 0},                                    // 1601-01-01
      {1700000000, 0, 133444736000000000ull},                  // 2023-11-14 22:13:20
      {-1, 500000000, platform::kFileTimeOfUnixEpoch - 5000000},  // half a second before 1970
  };
  for (const auto& c : cases) {
    FILETIME time = platform::FileTimeFromUnix(c.seconds, c.nanoseconds);
    EXPECT_EQ(platform::FileTimeToQuad(time), c.ticks) << c.seconds;
    int64_t seconds, nanoseconds;
    platform::FileTimeToUnix(time, seconds, nanoseconds);
    EXPECT_EQ(seconds, c.seconds);
    EXPECT_EQ(nanoseconds, c.nanoseconds / 100 * 100);
  }
  EXPECT_EQ(platform::FileTimeToQuad(platform::FileTimeFromUnix(-20000000000, 0)), 0u);
}

}  // namespace
