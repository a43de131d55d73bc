#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Com.h"

namespace {

SYSTEMTIME Make(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}

}  // namespace

TEST(VariantTimeTest, KnownDatesRoundTrip) {
  struct Case {
    DATE date;
    SYSTEMTIME time;
    WORD dayOfWeek;  // 0 is Sunday
  } cases[] = {
      {0.0, Make(1899, 12, 30), 6},
      {1.0, Make(1899, 12, 31), 0},
      {2.0, Make(1900, 1, 1), 1},
      {60.0, Make(1900, 2, 28), 3},
      {61.0, Make(1900, 3, 1), 4},  // 1900 is not a leap year
      {36585.0, Make(2000, 2, 29), 2},
      {36585.5, Make(2000, 2, 29, 12), 2},
      {36586.75, Make(2000, 3, 1, 18), 3},
      {0.25, Make(1899, 12, 30, 6), 6},
      {-1.0, Make(1899, 12, 29), 5},
      {-1.25, Make(1899, 12, 29, 6), 5},  // the fraction still counts forwards
      {-2.5, Make(1899, 12, 28, 12), 4},
      {-657434.0, Make(100, 1, 1), 5},
      {2958465.0, Make(9999, 12, 31), 5},
      {2958465.0 + 86399.0 / 86400.0, Make(9999, 12, 31, 23, 59, 59), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
    EXPECT_EQ(st.wYear, c.time.wYear);
    EXPECT_EQ(st.wMonth, c.time.wMonth);
    EXPECT_EQ(st.wDay, c.time.wDay);
    EXPECT_EQ(st.wHour, c.time.wHour);
    EXPECT_EQ(st.wMinute, c.time.wMinute);
    EXPECT_EQ(st.wSecond, c.time.wSecond);
    EXPECT_EQ(st.wMilliseconds, 0);
    EXPECT_EQ(st.wDayOfWeek, c.dayOfWeek);
    SYSTEMTIME back = c.time;
    DATE date = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&back, &date));
    EXPECT_NEAR(date, c.date, 1e-9);
  }
}

TEST(VariantTimeTest, NegativeHalfDayIsTheSameTimeAsPositive) {
  SYSTEMTIME a{}, b{};
  ASSERT_TRUE(VariantTimeToSystemTime(-0.5, &a));
  ASSERT_TRUE(VariantTimeToSystemTime(0.5, &b));
  EXPECT_EQ(a.wDay, 30);
  EXPECT_EQ(a.wHour, 12);
  EXPECT_EQ(b.wDay, a.wDay);
  EXPECT_EQ(b.wHour, a.wHour);
}

TEST(VariantTimeTest, RoundsToTheNearestSecond) {
  SYSTEMTIME st{};
  ASSERT_TRUE(VariantTimeToSystemTime(1.0 + 10.6 / 86400.0, &st));
  EXPECT_EQ(st.wSecond, 11);
  ASSERT_TRUE(VariantTimeToSystemTime(1.0 - 0.2 / 86400.0, &st));  // 23:59:59.8 rounds into the next day
  EXPECT_EQ(st.wDay, 31);
  EXPECT_EQ(st.wMonth, 12);
  EXPECT_EQ(st.wHour, 0);
  SYSTEMTIME withMilliseconds = Make(2000, 2, 29, 12);
  withMilliseconds.wMilliseconds = 999;
  DATE date = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&withMilliseconds, &date));
  EXPECT_EQ(date, 36585.5) << "milliseconds are ignored";
}

TEST(VariantTimeTest, OutOfRangeAndInvalidFieldsAreRefused) {
  SYSTEMTIME st{};
  for (DATE date : {-657435.0, 2958466.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_FALSE(VariantTimeToSystemTime(date, &st)) << date;
  }
  EXPECT_FALSE(VariantTimeToSystemTime(0.0, nullptr));
  const SYSTEMTIME bad[] = {Make(99, 12, 31),          Make(10000, 1, 1),    Make(2000, 0, 1),
                            Make(2000, 13, 1),         Make(2000, 1, 0),     Make(1900, 2, 29),
                            Make(2001, 4, 31),         Make(2000, 1, 1, 24), Make(2000, 1, 1, 0, 60),
                            Make(2000, 1, 1, 0, 0, 60)};
  for (SYSTEMTIME time : bad) {
    DATE date = 123.0;
    EXPECT_FALSE(SystemTimeToVariantTime(&time, &date))
        << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(date, 123.0);
  }
}
