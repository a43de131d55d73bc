#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/TimeZone.h"
#include "Platform/Registry/tests/RegistryTestSupport.h"

using namespace registry_test;

namespace {

constexpr uint64_t kDay = 24 * 3600 * 1000ull;

SYSTEMTIME Rule(WORD month, WORD dayOfWeek, WORD week, WORD hour) {
  return SYSTEMTIME{0, month, dayOfWeek, week, hour, 0, 0, 0};
}

void Name(WCHAR (&field)[32], const char16_t* text) {
  std::memset(field, 0, sizeof field);
  for (int i = 0; text[i] && i < 31; ++i) field[i] = text[i];
}

TIME_ZONE_INFORMATION CentralEurope() {
  TIME_ZONE_INFORMATION zone{};
  zone.Bias = -60;
  Name(zone.StandardName, u"W. Europe Standard Time");
  Name(zone.DaylightName, u"W. Europe Daylight Time");
  zone.StandardDate = Rule(10, 0, 5, 3);  // last Sunday of October, 03:00 daylight time
  zone.DaylightDate = Rule(3, 0, 5, 2);   // last Sunday of March, 02:00 standard time
  zone.DaylightBias = -60;
  return zone;
}

TIME_ZONE_INFORMATION SouthAustralia() {
  TIME_ZONE_INFORMATION zone{};
  zone.Bias = -570;
  Name(zone.StandardName, u"Cen. Australia Standard Time");
  zone.StandardDate = Rule(4, 0, 1, 3);   // first Sunday of April
  zone.DaylightDate = Rule(10, 0, 1, 2);  // first Sunday of October
  zone.DaylightBias = -60;
  return zone;
}

SYSTEMTIME LocalNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return t;
}

class TimeZoneTest : public ::testing::Test {
 protected:
  ~TimeZoneTest() override { platform::SetLocalTimeBias(0); }
  platform::TemporaryRoot root;
  platform::ManualClock clock;  // 2020-01-01 00:00 UTC, a Wednesday
};

}  // namespace

TEST_F(TimeZoneTest, WithoutAStoredZoneTheFixedBiasApplies) {
  platform::SetLocalTimeBias(300);
  TIME_ZONE_INFORMATION zone{};
  zone.Bias = 12345;
  EXPECT_EQ(GetTimeZoneInformation(&zone), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(zone.Bias, 300);
  EXPECT_EQ(zone.StandardName[0], 0);
  EXPECT_EQ(LocalNow().wDay, 31) << "five hours west of UTC it is still 2019";
  EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
  EXPECT_FALSE(SetTimeZoneInformation(nullptr));
}

TEST_F(TimeZoneTest, StoredZoneIsReadBackAndDrivesLocalTime) {
  TIME_ZONE_INFORMATION stored = CentralEurope();
  ASSERT_TRUE(SetTimeZoneInformation(&stored));

  Key time;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Time", time), ERROR_SUCCESS);
  std::vector<BYTE> record;
  DWORD type = 0;
  ASSERT_EQ(Query(time, u"TimeZoneInformation", record, &type), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(record.size(), platform::kTimeZoneRecordSize);
  EXPECT_EQ(record[0], 0xC4) << "bias -60, little-endian";
  EXPECT_EQ(record[3], 0xFF);
  EXPECT_EQ(record[4], 'W');
  EXPECT_EQ(record[68 + 2], 10) << "standard date month at offset 68 + 2";
  EXPECT_EQ(record[168], 0xC4) << "daylight bias at offset 168";

  TIME_ZONE_INFORMATION zone{};
  EXPECT_EQ(GetTimeZoneInformation(&zone), static_cast<DWORD>(TIME_ZONE_ID_STANDARD));
  EXPECT_EQ(std::memcmp(&zone, &stored, sizeof zone), 0);
  SYSTEMTIME local = LocalNow();
  EXPECT_EQ(local.wYear, 2020);
  EXPECT_EQ(local.wHour, 1) << "one hour east of UTC in winter";
}

TEST_F(TimeZoneTest, ABiasBeyondADayIsNoZone) {
  platform::SetLocalTimeBias(300);
  // A stored record whose bias and daylight bias overflowed when added: 0x72000000 and
  // 0x42000000 minutes, with daylight rules, laid out by hand.
  std::vector<BYTE> record(platform::kTimeZoneRecordSize, 0);
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put32(0, 0x72000000);
  record[68 + 2] = 10, record[68 + 6] = 5, record[68 + 8] = 3;    // standard date: last Sunday of October
  record[152 + 2] = 3, record[152 + 6] = 5, record[152 + 8] = 2;  // daylight date: last Sunday of March
  put32(168, 0x42000000);
  Key time;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Time", time), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(time, u"TimeZoneInformation", REG_BINARY, record), ERROR_SUCCESS);
  TIME_ZONE_INFORMATION zone{};
  EXPECT_EQ(GetTimeZoneInformation(&zone), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(zone.Bias, 300);
  EXPECT_EQ(zone.DaylightBias, 0);
  EXPECT_EQ(LocalNow().wDay, 31) << "the fixed bias, five hours west of UTC";

  // Such a zone is not stored either; a day's bias is.
  TIME_ZONE_INFORMATION far = CentralEurope();
  far.Bias = 24 * 60 + 1;
  SetLastError(0);
  EXPECT_FALSE(SetTimeZoneInformation(&far));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  far = CentralEurope();
  far.DaylightBias = -24 * 60 - 1;
  EXPECT_FALSE(SetTimeZoneInformation(&far));
  std::vector<BYTE> kept;
  ASSERT_EQ(Query(time, u"TimeZoneInformation", kept), ERROR_SUCCESS);
  EXPECT_EQ(kept, record);
  TIME_ZONE_INFORMATION edge{};
  edge.Bias = -24 * 60;
  ASSERT_TRUE(SetTimeZoneInformation(&edge));
  EXPECT_EQ(GetTimeZoneInformation(&zone), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(zone.Bias, -24 * 60);
}

TEST_F(TimeZoneTest, DaylightTimeFollowsTheRulesOfEachHemisphere) {
  // 2020: Europe switches on 29 March at 01:00 UTC and back on 25 October at 01:00 UTC;
  // Adelaide ends daylight time on 5 April and starts it on 4 October.
  struct Case {
    TIME_ZONE_INFORMATION zone;
    uint64_t atMilliseconds;  // since 2020-01-01 00:00 UTC
    DWORD id;
    WORD localHour;
  } cases[] = {
      {CentralEurope(), 88 * kDay + 3600000 - 1, TIME_ZONE_ID_STANDARD, 1},  // 29 March 00:59:59 UTC
      {CentralEurope(), 88 * kDay + 3600000, TIME_ZONE_ID_DAYLIGHT, 3},      // 29 March 01:00 UTC
      {CentralEurope(), 182 * kDay + 12 * 3600000, TIME_ZONE_ID_DAYLIGHT, 14},
      {CentralEurope(), 298 * kDay + 3600000 - 1, TIME_ZONE_ID_DAYLIGHT, 2},  // 25 October 00:59:59
      {CentralEurope(), 298 * kDay + 3600000, TIME_ZONE_ID_STANDARD, 2},      // 25 October 01:00
      {SouthAustralia(), 0, TIME_ZONE_ID_DAYLIGHT, 10},                      // 10:30 in January
      {SouthAustralia(), 182 * kDay, TIME_ZONE_ID_STANDARD, 9},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetTimeZoneInformation(&c.zone));
    clock.Set(c.atMilliseconds);
    TIME_ZONE_INFORMATION zone{};
    EXPECT_EQ(GetTimeZoneInformation(&zone), c.id) << c.atMilliseconds;
    EXPECT_EQ(LocalNow().wHour, c.localHour) << c.atMilliseconds;
  }
}

TEST_F(TimeZoneTest, LocalTimeIsSetThroughTheStoredZone) {
  TIME_ZONE_INFORMATION stored = CentralEurope();
  ASSERT_TRUE(SetTimeZoneInformation(&stored));
  SYSTEMTIME summer{2020, 7, 0, 1, 14, 0, 0, 0};
  ASSERT_TRUE(SetLocalTime(&summer));
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wHour, 12);
  EXPECT_EQ(LocalNow().wHour, 14);

  TIME_ZONE_INFORMATION noDaylight = stored;
  noDaylight.DaylightDate = SYSTEMTIME{};
  ASSERT_TRUE(SetTimeZoneInformation(&noDaylight));
  EXPECT_EQ(GetTimeZoneInformation(&stored), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  EXPECT_EQ(LocalNow().wHour, 13);
}

TEST_F(TimeZoneTest, LocalTimeFollowsEveryChangeOfTheStoredZone) {
  platform::SetLocalTimeBias(300);
  TIME_ZONE_INFORMATION europe = CentralEurope();
  ASSERT_TRUE(SetTimeZoneInformation(&europe));
  ASSERT_EQ(LocalNow().wHour, 1);

  // The value written by hand: two hours east of UTC, no daylight time.
  std::vector<BYTE> record(platform::kTimeZoneRecordSize, 0);
  record[0] = 0x88, record[1] = 0xFF, record[2] = 0xFF, record[3] = 0xFF;  // bias -120
  Key time;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Time", time), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(time, u"TimeZoneInformation", REG_BINARY, record), ERROR_SUCCESS);
  EXPECT_EQ(LocalNow().wHour, 2) << "the value replaced under the same key";

  ASSERT_EQ(RegDeleteValue(time, u"TimeZoneInformation"), ERROR_SUCCESS);
  EXPECT_EQ(LocalNow().wDay, 31) << "no stored zone: the fixed bias";

  ASSERT_TRUE(SetTimeZoneInformation(&europe));
  ASSERT_EQ(LocalNow().wHour, 1);
  ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Time"), ERROR_SUCCESS);
  EXPECT_EQ(LocalNow().wDay, 31) << "the whole key deleted";

  ASSERT_TRUE(SetTimeZoneInformation(&europe));
  ASSERT_EQ(LocalNow().wHour, 1);
  {
    platform::TemporaryRoot other;
    EXPECT_EQ(LocalNow().wDay, 31) << "another root keeps no zone";
    TIME_ZONE_INFORMATION east{};
    east.Bias = -180;
    ASSERT_TRUE(SetTimeZoneInformation(&east));
    EXPECT_EQ(LocalNow().wHour, 3);
  }
  EXPECT_EQ(LocalNow().wHour, 1) << "back in the first root, its own zone";
}
