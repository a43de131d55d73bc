#include <gtest/gtest.h>

#include <ctime>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

using mfctest::RaisesInvalidArg;

namespace {

// Local time is Central European winter time: an hour ahead of UTC.
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLocalTimeBias(-60); }
  void TearDown() override { platform::SetLocalTimeBias(0); }
};

constexpr time_t k20240315_093045Utc = 1710495045;

}  // namespace

TEST_F(TimeTest, LocalPartsMeetUtcThroughTheTimeZone) {
  CTime time(2024, 3, 15, 10, 30, 45);
  EXPECT_EQ(time.GetTime(), k20240315_093045Utc);
  EXPECT_EQ(time.GetYear(), 2024);
  EXPECT_EQ(time.GetMonth(), 3);
  EXPECT_EQ(time.GetDay(), 15);
  EXPECT_EQ(time.GetHour(), 10);
  EXPECT_EQ(time.GetMinute(), 30);
  EXPECT_EQ(time.GetSecond(), 45);
  EXPECT_EQ(time.GetDayOfWeek(), 6) << "a Friday, counted from Sunday = 1";

  SYSTEMTIME local{};
  ASSERT_TRUE(time.GetAsSystemTime(local));
  EXPECT_EQ(local.wHour, 10);
  EXPECT_EQ(local.wDayOfWeek, 5);
  EXPECT_EQ(CTime(local), time);
  struct tm tm;
  ASSERT_NE(time.GetGmtTm(&tm), nullptr);
  EXPECT_EQ(tm.tm_hour, 9);
  EXPECT_EQ(tm.tm_year, 124);
  EXPECT_EQ(tm.tm_yday, 74);
  ASSERT_NE(time.GetLocalTm(&tm), nullptr);
  EXPECT_EQ(tm.tm_hour, 10);
  EXPECT_EQ(tm.tm_mon, 2);

  FILETIME utc;
  SYSTEMTIME utcParts{2024, 3, 0, 15, 9, 30, 45, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&utcParts, &utc));
  EXPECT_EQ(CTime(utc), time) << "a file time is UTC";
  EXPECT_TRUE(CTime::IsValidFILETIME(utc));
  WORD dosDate = ((2024 - 1980) << 9) | (3 << 5) | 15, dosTime = (10 << 11) | (30 << 5) | (45 / 2);
  EXPECT_EQ(CTime(dosDate, dosTime), time - CTimeSpan(1)) << "DOS times count in two seconds";
}

TEST_F(TimeTest, PartsOutsideTheirRangesCarryOver) {
  struct Case {
    CTime given;
    CTime same;
  } cases[] = {
      {CTime(2023, 13, 1, 0, 0, 0), CTime(2024, 1, 1, 0, 0, 0)},
      {CTime(2024, 2, 30, 0, 0, 0), CTime(2024, 3, 1, 0, 0, 0)},
      {CTime(2023, 2, 29, 0, 0, 0), CTime(2023, 3, 1, 0, 0, 0)},
      {CTime(2024, 1, 1, 24, 0, 0), CTime(2024, 1, 2, 0, 0, 0)},
      {CTime(2024, 1, 1, 0, 0, -1), CTime(2023, 12, 31, 23, 59, 59)},
      {CTime(2024, 0, 1, 0, 0, 0), CTime(2023, 12, 1, 0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.given, c.same) << c.given.GetTime();
  EXPECT_EQ(CTime(1970, 1, 1, 0, 30, 0).GetTime(), -1800) << "before 1970 UTC is still a time";
  EXPECT_TRUE(RaisesInvalidArg([] { CTime(40000, 1, 1, 0, 0, 0); }));
  EXPECT_TRUE(RaisesInvalidArg([] { CTime(1500, 1, 1, 0, 0, 0); }));
  SYSTEMTIME old{1850, 6, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(CTime(old).GetTime(), 0) << "years before 1900 give the time 0";
  CTime far(static_cast<time_t>(1) << 60);
  EXPECT_EQ(far.GetYear(), 0) << "parts of a time outside the calendar are 0";
  SYSTEMTIME parts;
  EXPECT_FALSE(far.GetAsSystemTime(parts));
  EXPECT_TRUE(RaisesInvalidArg([&] { far.Format(u"%Y"); }));
}

TEST_F(TimeTest, ArithmeticAndSpans) {
  CTime start(2024, 3, 15, 10, 0, 0);
  CTime later = start + CTimeSpan(1, 2, 3, 4);
  EXPECT_EQ(later, CTime(2024, 3, 16, 12, 3, 4));
  CTimeSpan span = later - start;
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  EXPECT_EQ(span.GetTotalHours(), 26);
  EXPECT_EQ(span.GetTotalMinutes(), 26 * 60 + 3);
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.Format(u"%D days %H:%M:%S %%"), u"1 days 02:03:04 %");
  EXPECT_EQ(CTimeSpan(0, 0, 0, -90).GetMinutes(), -1);
  EXPECT_TRUE(start < later);
  EXPECT_TRUE(later - CTimeSpan(93784) == start);
  later -= span;
  start += CTimeSpan(0);
  EXPECT_EQ(later, start);
}

TEST_F(TimeTest, FormatCodesOfTheCLocale) {
  CTime time(2024, 3, 5, 7, 8, 9);  // a Tuesday
  struct Case {
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {u"%Y-%m-%d %H:%M:%S", u"2024-03-05 07:08:09"},
      {u"%#d.%#m.%y %#H:%M", u"5.3.24 7:08"},
      {u"%a %A %b %B", u"Tue Tuesday Mar March"},
      {u"%I %p, day %j, %w", u"07 AM, day 065, 2"},
      {u"weeks %U %W", u"weeks 09 10"},
      {u"%c", u"03/05/24 07:08:09"},
      {u"%#c", u"Tuesday, March 5, 2024 07:08:09"},
      {u"%x | %#x | %X", u"03/05/24 | Tuesday, March 5, 2024 | 07:08:09"},
      {u"100%% %Q%", u"100% %Q%"},
      {u"%Z", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(time.Format(c.format), c.text) << platform::ToUtf8(c.format);
  EXPECT_EQ(time.FormatGmt(u"%H:%M"), u"06:08");
  EXPECT_EQ(CTime(2024, 12, 31, 23, 59, 59).Format(u"%U %W %j %I %p"), u"52 53 366 11 PM");
}

TEST_F(TimeTest, CurrentTimeFollowsTheKernelClock) {
  platform::ManualClock clock(1000);
  CTime before = CTime::GetCurrentTime();
  clock.Advance(90 * 1000);
  CTimeSpan passed = CTime::GetCurrentTime() - before;
  EXPECT_EQ(passed.GetTotalSeconds(), 90);
  SYSTEMTIME local;
  GetLocalTime(&local);
  EXPECT_EQ(CTime::GetCurrentTime().GetHour(), local.wHour);
}
