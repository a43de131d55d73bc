#include <gtest/gtest.h>

#include "Platform/Win32.h"

using platform::ManualClock;

namespace {

FILETIME Ft(uint64_t value) { return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)}; }
uint64_t Value(const FILETIME& t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

SYSTEMTIME St(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0, WORD ms = 0,
              WORD dayOfWeek = 0) {
  return SYSTEMTIME{year, month, dayOfWeek, day, hour, minute, second, ms};
}

bool Same(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

std::string Show(const SYSTEMTIME& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u (%u) %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay,
                t.wDayOfWeek, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return text;
}

// Puts the platform's time-zone state back after each test.
class SystemTimeTest : public ::testing::Test {
 protected:
  ~SystemTimeTest() override {
    platform::SetTimeZoneBiasProvider(nullptr);
    platform::SetLocalTimeBias(0);
  }
};

}  // namespace

TEST_F(SystemTimeTest, ConversionsBothWays) {
  struct Case {
    uint64_t fileTime;
    SYSTEMTIME time;  // with its day of the week
  } cases[] = {
      {0, St(1601, 1, 1, 0, 0, 0, 0, 1)},
      {116444736000000000ull, St(1970, 1, 1, 0, 0, 0, 0, 4)},
      {125963423999990000ull, St(2000, 2, 29, 23, 59, 59, 999, 2)},
      {133536836967890000ull, St(2024, 2, 29, 12, 34, 56, 789, 4)},
      {157520160000000000ull, St(2100, 3, 1, 0, 0, 0, 0, 1)},
      {0x7FFFFFFFFFFFFFFFull, St(30828, 9, 14, 2, 48, 5, 477, 4)},
  };
  for (const auto& c : cases) {
    SYSTEMTIME time{};
    FILETIME in = Ft(c.fileTime);
    ASSERT_TRUE(FileTimeToSystemTime(&in, &time)) << c.fileTime;
    EXPECT_TRUE(Same(time, c.time)) << Show(time) << " expected " << Show(c.time);
    if (c.time.wYear > 30827) continue;  // readable, but not a valid input year
    SYSTEMTIME input = c.time;
    input.wDayOfWeek = 6;  // ignored on input
    FILETIME out{};
    ASSERT_TRUE(SystemTimeToFileTime(&input, &out)) << Show(c.time);
    EXPECT_EQ(Value(out), c.fileTime) << Show(c.time);
  }
}

TEST_F(SystemTimeTest, SubMillisecondTicksAreDropped) {
  SYSTEMTIME time{};
  FILETIME in = Ft(133536836967890000ull + 9999);
  ASSERT_TRUE(FileTimeToSystemTime(&in, &time));
  EXPECT_EQ(time.wMilliseconds, 789);
}

TEST_F(SystemTimeTest, InvalidFieldsAreRefused) {
  const SYSTEMTIME bad[] = {
      St(2024, 0, 1),  St(2024, 13, 1),        St(2024, 1, 0),          St(2023, 2, 29),
      St(2024, 2, 30), St(2024, 4, 31),        St(1900, 2, 29),         St(2024, 1, 1, 24),
      St(2024, 1, 1, 0, 60), St(2024, 1, 1, 0, 0, 60), St(2024, 1, 1, 0, 0, 0, 1000), St(1600, 12, 31),
      St(30828, 1, 1),
  };
  for (const auto& t : bad) {
    FILETIME out{123, 456};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&t, &out)) << Show(t);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << Show(t);
    EXPECT_EQ(Value(out), (uint64_t{456} << 32) | 123) << "left untouched";
    EXPECT_FALSE(SetSystemTime(&t)) << Show(t);
  }
  FILETIME tooLate = Ft(0x8000000000000000ull);
  SYSTEMTIME time{};
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &time));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SystemTimeTest, CompareFileTime) {
  struct Case {
    uint64_t a, b;
    LONG result;
  } cases[] = {{1, 2, -1}, {2, 1, 1}, {7, 7, 0}, {uint64_t{1} << 32, 0xFFFFFFFF, 1}, {0, ~uint64_t{0}, -1}};
  for (const auto& c : cases) {
    FILETIME a = Ft(c.a), b = Ft(c.b);
    EXPECT_EQ(CompareFileTime(&a, &b), c.result) << c.a << " " << c.b;
  }
}

TEST_F(SystemTimeTest, LocalTimeIsUtcLessTheBias) {
  const uint64_t kHour = 36000000000ull;
  const uint64_t noon = 133536836967890000ull;
  FILETIME utc = Ft(noon), local{}, back{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Value(local), noon) << "no time zone yet: local is UTC";

  platform::SetLocalTimeBias(-60);  // an hour east of Greenwich
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Value(local), noon + kHour);
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(Value(back), noon);

  // The provider is told which side of the conversion it is asked for.
  platform::SetTimeZoneBiasProvider([](ULONGLONG, bool isLocal) -> LONG { return isLocal ? -120 : 300; });
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Value(local), noon - 5 * kHour);
  ASSERT_TRUE(LocalFileTimeToFileTime(&utc, &back));
  EXPECT_EQ(Value(back), noon - 2 * kHour);

  FILETIME early = Ft(0);
  SetLastError(0);
  EXPECT_FALSE(FileTimeToLocalFileTime(&early, &local)) << "before 1601 is out of range";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(SystemTimeTest, SystemTimeRunsWithTheManualClock) {
  ManualClock clock;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_TRUE(Same(now, St(2020, 1, 1, 0, 0, 0, 0, 3))) << Show(now);
  clock.Advance(90061001);  // one day, one hour, one minute, one second, one millisecond
  GetSystemTime(&now);
  EXPECT_TRUE(Same(now, St(2020, 1, 2, 1, 1, 1, 1, 4))) << Show(now);

  SYSTEMTIME set = St(2024, 2, 29, 23, 59, 59, 500);
  ASSERT_TRUE(SetSystemTime(&set));
  clock.Advance(1000);
  GetSystemTime(&now);
  EXPECT_TRUE(Same(now, St(2024, 3, 1, 0, 0, 0, 500, 5))) << Show(now);
  EXPECT_EQ(GetTickCount(), 90062001u) << "setting the date does not move the tick count";

  platform::SetLocalTimeBias(-90);
  GetLocalTime(&now);
  EXPECT_TRUE(Same(now, St(2024, 3, 1, 1, 30, 0, 500, 5))) << Show(now);
  SYSTEMTIME local = St(2024, 6, 1, 12, 0, 0, 0);
  ASSERT_TRUE(SetLocalTime(&local));
  GetSystemTime(&now);
  EXPECT_TRUE(Same(now, St(2024, 6, 1, 10, 30, 0, 0, 6))) << Show(now);
}

TEST_F(SystemTimeTest, HostClockTimeIsPlausible) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_GE(now.wYear, 2024);
  EXPECT_LT(now.wYear, 2200);
}
