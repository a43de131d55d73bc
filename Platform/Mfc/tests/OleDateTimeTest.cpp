#include <gtest/gtest.h>

#include <string>

#include "Platform/Com/Bstr.h"
#include "Platform/Com/Variant.h"
#include "Platform/Mfc.h"

namespace {

class OleDateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLocalTimeBias(-60); }
  void TearDown() override { platform::SetLocalTimeBias(0); }
};

// What the platform's VARIANT conversion makes of a date.
std::u16string VariantText(DATE date) {
  VARIANT in, out;
  VariantInit(&in);
  VariantInit(&out);
  in.vt = VT_DATE;
  in.date = date;
  if (FAILED(VariantChangeType(&out, &in, 0, VT_BSTR))) return u"<failed>";
  std::u16string text(out.bstrVal);
  VariantClear(&out);
  return text;
}

}  // namespace

TEST_F(OleDateTimeTest, PartsInAndOut) {
  COleDateTime date(2024, 3, 5, 7, 8, 9);
  ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(date.GetYear(), 2024);
  EXPECT_EQ(date.GetMonth(), 3);
  EXPECT_EQ(date.GetDay(), 5);
  EXPECT_EQ(date.GetHour(), 7);
  EXPECT_EQ(date.GetMinute(), 8);
  EXPECT_EQ(date.GetSecond(), 9);
  EXPECT_EQ(date.GetDayOfWeek(), 3) << "a Tuesday, counted from Sunday = 1";
  EXPECT_EQ(date.GetDayOfYear(), 65);
  EXPECT_DOUBLE_EQ(static_cast<DATE>(COleDateTime(1900, 1, 1, 12, 0, 0)), 2.5);

  SYSTEMTIME parts{};
  ASSERT_TRUE(date.GetAsSystemTime(parts));
  EXPECT_EQ(parts.wDayOfWeek, 2);
  EXPECT_EQ(COleDateTime(parts), date);
  FILETIME fileTime;
  ASSERT_TRUE(SystemTimeToFileTime(&parts, &fileTime));
  EXPECT_EQ(COleDateTime(fileTime), date) << "a file time keeps its own parts";
  WORD dosDate = ((2024 - 1980) << 9) | (3 << 5) | 5, dosTime = (7 << 11) | (8 << 5) | (8 / 2);
  EXPECT_EQ(COleDateTime(dosDate, dosTime), COleDateTime(2024, 3, 5, 7, 8, 8));

  COleDateTime fromTime(static_cast<time_t>(1710495045));  // 2024-03-15 09:30:45 UTC
  EXPECT_EQ(fromTime, COleDateTime(2024, 3, 15, 10, 30, 45)) << "a time_t gives local time";

  date.SetDate(1999, 12, 31);
  EXPECT_EQ(date, COleDateTime(1999, 12, 31, 0, 0, 0));
  date.SetTime(23, 59, 59);
  EXPECT_EQ(date, COleDateTime(1899, 12, 30, 23, 59, 59));
}

TEST_F(OleDateTimeTest, PartsOutsideTheirRangesMakeTheValueInvalid) {
  struct Case {
    int year, month, day, hour, minute, second;
    bool valid;
  } cases[] = {
      {100, 1, 1, 0, 0, 0, true},      {9999, 12, 31, 23, 59, 59, true}, {99, 12, 31, 0, 0, 0, false},
      {10000, 1, 1, 0, 0, 0, false},   {2023, 2, 29, 0, 0, 0, false},    {2024, 2, 29, 0, 0, 0, true},
      {2024, 13, 1, 0, 0, 0, false},   {2024, 0, 1, 0, 0, 0, false},     {2024, 1, 1, 24, 0, 0, false},
      {2024, 1, 1, 0, 60, 0, false},   {2024, 1, 1, 0, 0, 60, false},    {2024, -1, 1, 0, 0, 0, false},
      {70000, 1, 1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    COleDateTime date;
    int result = date.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(result, c.valid ? 0 : 1) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
    EXPECT_EQ(date.GetStatus(), c.valid ? COleDateTime::valid : COleDateTime::invalid);
    if (!c.valid) {
      EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
      EXPECT_EQ(date.GetDayOfWeek(), AFX_OLE_DATETIME_ERROR);
    }
  }
  COleDateTime outside(3e6);
  EXPECT_EQ(outside.GetStatus(), COleDateTime::valid) << "a DATE is taken as it is";
  EXPECT_EQ(outside.GetYear(), AFX_OLE_DATETIME_ERROR);
  SYSTEMTIME parts;
  EXPECT_FALSE(outside.GetAsSystemTime(parts));
}

TEST_F(OleDateTimeTest, ArithmeticRunsThroughTheEpochInTimeOrder) {
  COleDateTime morning(1899, 12, 29, 6, 0, 0);
  COleDateTime evening(1899, 12, 29, 18, 0, 0);
  EXPECT_DOUBLE_EQ(morning.m_dt, -1.25);
  EXPECT_DOUBLE_EQ(evening.m_dt, -1.75);
  EXPECT_TRUE(morning < evening) << "later, though the number is smaller";
  EXPECT_TRUE(evening > morning);
  EXPECT_TRUE(morning <= morning);

  COleDateTime after = morning + COleDateTimeSpan(0, 20, 0, 0);
  EXPECT_EQ(after, COleDateTime(1899, 12, 30, 2, 0, 0));
  EXPECT_EQ(after - COleDateTimeSpan(0, 20, 0, 0), morning);
  COleDateTimeSpan between = evening - morning;
  EXPECT_EQ(between.GetHours(), 12);
  EXPECT_EQ((morning - evening).GetHours(), -12);

  COleDateTime date(2024, 2, 28, 12, 0, 0);
  date += COleDateTimeSpan(1, 12, 0, 1);
  EXPECT_EQ(date, COleDateTime(2024, 3, 1, 0, 0, 1));
  date -= COleDateTimeSpan(0, 0, 0, 1);
  EXPECT_EQ(date, COleDateTime(2024, 3, 1, 0, 0, 0));
}

TEST_F(OleDateTimeTest, StatusTravelsThroughArithmetic) {
  COleDateTime valid(2024, 1, 1, 0, 0, 0);
  COleDateTime nothing;
  nothing.SetStatus(COleDateTime::null);
  COleDateTime bad(2024, 13, 1, 0, 0, 0);
  EXPECT_EQ((nothing + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
  EXPECT_EQ((bad + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ((valid - bad).GetStatus(), COleDateTimeSpan::invalid);
  EXPECT_EQ((valid - nothing).GetStatus(), COleDateTimeSpan::null);
  EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid)
      << "past 9999";
  COleDateTimeSpan badSpan;
  badSpan.SetStatus(COleDateTimeSpan::invalid);
  EXPECT_EQ((valid + badSpan).GetStatus(), COleDateTime::invalid);
  EXPECT_NE(bad, valid);
  EXPECT_EQ(nothing.Format(), u"");
  EXPECT_EQ(bad.Format(), u"Invalid DateTime");
  EXPECT_EQ(bad.Format(u"%Y"), u"Invalid DateTime");
}

TEST_F(OleDateTimeTest, TextHasTheLayoutOfTheVariantConversions) {
  struct Case {
    COleDateTime date;
    DWORD flags;
    const char16_t* text;
  } cases[] = {
      {COleDateTime(2024, 3, 5, 7, 8, 9), 0, u"03/05/2024 07:08:09"},
      {COleDateTime(2024, 3, 5, 0, 0, 0), 0, u"03/05/2024"},
      {COleDateTime(1899, 12, 30, 13, 0, 0), 0, u"13:00:00"},
      {COleDateTime(1899, 12, 30, 0, 0, 0), 0, u"00:00:00"},
      {COleDateTime(2024, 3, 5, 7, 8, 9), VAR_DATEVALUEONLY, u"03/05/2024"},
      {COleDateTime(2024, 3, 5, 7, 8, 9), VAR_TIMEVALUEONLY, u"07:08:09"},
      {COleDateTime(1899, 12, 30, 13, 0, 0), VAR_DATEVALUEONLY, u"12/30/1899"},
      {COleDateTime(1850, 6, 1, 6, 0, 0), 0, u"06/01/1850 06:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.date.Format(c.flags), c.text) << platform::ToUtf8(c.text);
    if (c.flags == 0) {
      EXPECT_EQ(VariantText(c.date), c.text);
    }
  }
  COleDateTime date(2024, 3, 5, 17, 8, 9);
  EXPECT_EQ(date.Format(u"%d.%m.%Y %H:%M:%S (%a, day %j)"), u"05.03.2024 17:08:09 (Tue, day 065)");
  EXPECT_EQ(date.Format(u"%#I:%M %p %B"), u"5:08 PM March");
  EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).Format(u"%Y %A"), u"100 Friday");
}

TEST_F(OleDateTimeTest, ParsingKeepsWhatTheFlagsAskFor) {
  struct Case {
    const char16_t* text;
    DWORD flags;
    bool ok;
    COleDateTime expected;
  } cases[] = {
      {u"03/05/2024 07:08:09", 0, true, COleDateTime(2024, 3, 5, 7, 8, 9)},
      {u"2024-03-05T07:08", 0, true, COleDateTime(2024, 3, 5, 7, 8, 0)},
      {u"  2024-03-05  ", 0, true, COleDateTime(2024, 3, 5, 0, 0, 0)},
      {u"13:45:10", 0, true, COleDateTime(1899, 12, 30, 13, 45, 10)},
      {u"03/05/2024 07:08:09", VAR_DATEVALUEONLY, true, COleDateTime(2024, 3, 5, 0, 0, 0)},
      {u"03/05/2024 07:08:09", VAR_TIMEVALUEONLY, true, COleDateTime(1899, 12, 30, 7, 8, 9)},
      {u"1850-06-01 06:00", VAR_TIMEVALUEONLY, true, COleDateTime(1899, 12, 30, 6, 0, 0)},
      {u"02/30/2024", 0, false, COleDateTime()},
      {u"yesterday", 0, false, COleDateTime()},
      {u"", 0, false, COleDateTime()},
  };
  for (const Case& c : cases) {
    COleDateTime date(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(date.ParseDateTime(c.text, c.flags), c.ok) << platform::ToUtf8(c.text);
    if (c.ok) {
      EXPECT_EQ(date, c.expected) << platform::ToUtf8(c.text) << " gave " << platform::ToUtf8(date.Format().GetString());
    } else {
      EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << platform::ToUtf8(c.text);
      EXPECT_EQ(date.m_dt, 0.0);
    }
  }
  std::u16string huge(100000, u'9');
  COleDateTime date;
  EXPECT_FALSE(date.ParseDateTime(huge.c_str()));
  EXPECT_FALSE(date.ParseDateTime(nullptr));
}

TEST_F(OleDateTimeTest, SpansCountInWholeUnits) {
  COleDateTimeSpan span(2, 3, 4, 5);
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.GetHours(), 3);
  EXPECT_EQ(span.GetMinutes(), 4);
  EXPECT_EQ(span.GetSeconds(), 5);
  EXPECT_EQ(span.GetTotalDays(), 2.0);
  EXPECT_EQ(span.GetTotalHours(), 51.0);
  EXPECT_EQ(span.GetTotalMinutes(), 51.0 * 60 + 4);
  EXPECT_EQ(span.GetTotalSeconds(), (51.0 * 60 + 4) * 60 + 5);
  EXPECT_EQ(span.Format(u"%D:%H:%M:%S %%"), u"2:03:04:05 %");
  COleDateTimeSpan negative = -span;
  EXPECT_EQ(negative.GetDays(), -2);
  EXPECT_EQ(negative.GetHours(), -3);
  EXPECT_TRUE(negative < span);
  EXPECT_EQ(negative + span, COleDateTimeSpan(0.0));
  COleDateTimeSpan almost(0.99999999);  // a fraction of a second short of a day
  EXPECT_EQ(almost.GetDays(), 1);
  COleDateTimeSpan unset;
  unset.SetStatus(COleDateTimeSpan::null);
  EXPECT_EQ(unset.Format(u"%D"), u"");
  EXPECT_EQ((unset + span).GetStatus(), COleDateTimeSpan::null);
}

TEST_F(OleDateTimeTest, CurrentTimeIsTheKernelsLocalTime) {
  platform::ManualClock clock(0);
  COleDateTime before = COleDateTime::GetCurrentTime();
  clock.Advance(3 * 3600 * 1000);
  COleDateTimeSpan passed = COleDateTime::GetCurrentTime() - before;
  EXPECT_EQ(passed.GetTotalSeconds(), 3.0 * 3600);
  SYSTEMTIME local;
  GetLocalTime(&local);
  EXPECT_EQ(COleDateTime::GetCurrentTime().GetHour(), local.wHour);
}
