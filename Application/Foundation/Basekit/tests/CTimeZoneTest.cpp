#include <gtest/gtest.h>

#include <cstring>

#include "Application/Foundation/Basekit/CTimeZone.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"
#include "Platform/Mfc/StringArray.h"
#include "Platform/Registry/StageRoot.h"

using namespace basekit_test;

namespace {

// A "TZI" record: bias, standard bias, daylight bias, then the two transition dates.
std::vector<BYTE> Tzi(LONG bias, SYSTEMTIME standard = {}, SYSTEMTIME daylight = {}, LONG daylightBias = 0) {
  std::vector<BYTE> out;
  for (LONG v : {bias, LONG{0}, daylightBias}) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(static_cast<DWORD>(v) >> (8 * i)));
  }
  for (const SYSTEMTIME& t : {standard, daylight}) {
    for (WORD w : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}) {
      out.push_back(static_cast<BYTE>(w));
      out.push_back(static_cast<BYTE>(w >> 8));
    }
  }
  return out;
}

class CTimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const SYSTEMTIME octoberEnd{0, 10, 0, 5, 3, 0, 0, 0}, marchEnd{0, 3, 0, 5, 2, 0, 0, 0};
    AddZone(u"W. Europe Standard Time", u"(GMT+01:00) Amsterdam, Berlin", u"W. Europe Daylight Time",
            Tzi(-60, octoberEnd, marchEnd, -60));
    AddZone(u"Romance Standard Time", u"(GMT+01:00) Brussels, Paris", u"Romance Daylight Time",
            Tzi(-60, octoberEnd, marchEnd, -60));
    AddZone(u"Eastern Standard Time", u"(GMT-05:00) Eastern Time", nullptr, Tzi(300));
    AddZone(u"GMT Standard Time", nullptr, nullptr, Tzi(0));
    AddZone(u"Tokyo Standard Time", u"(GMT+09:00) Osaka, Tokyo", nullptr, Tzi(-540));
  }
  ~CTimeZoneTest() override { platform::SetLocalTimeBias(0); }

  void AddZone(const char16_t* key, const char16_t* display, const char16_t* daylight, const std::vector<BYTE>& tzi) {
    std::u16string path = std::u16string(u"Time Zones\\") + key;
    if (display) {
      ASSERT_TRUE(PokeText(path.c_str(), u"Display", display));
    }
    if (daylight) {
      ASSERT_TRUE(PokeText(path.c_str(), u"Dlt", daylight));
    }
    ASSERT_TRUE(Poke(path.c_str(), u"TZI", REG_BINARY, tzi.data(), static_cast<DWORD>(tzi.size())));
  }

  std::vector<std::string> List(CTimeZone& zones) {
    CStringArray names;
    names.Add(u"to be replaced");
    EXPECT_TRUE(zones.GetTimeZoneList(&names));
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) out.push_back(Narrow(names[i]));
    return out;
  }

  platform::TemporaryRoot root;
  platform::ManualClock clock;
};

}  // namespace

TEST_F(CTimeZoneTest, ZonesAreListedWestToEastAndAlphabeticallyWithinABias) {
  CTimeZone zones;
  EXPECT_EQ(List(zones), (std::vector<std::string>{"(GMT-05:00) Eastern Time", "-", "(GMT+01:00) Amsterdam, Berlin",
                                                   "(GMT+01:00) Brussels, Paris", "(GMT+09:00) Osaka, Tokyo"}));
}

TEST_F(CTimeZoneTest, TheCurrentZoneIsFoundByBiasAndName) {
  CTimeZone zones;
  DWORD index = 99;
  EXPECT_TRUE(zones.GetTimeZoneIndex(&index)) << "no zone stored: UTC, the GMT entry";
  EXPECT_EQ(index, 1u);

  ASSERT_TRUE(zones.SetTimeZoneIndex(2));
  TIME_ZONE_INFORMATION current{};
  EXPECT_EQ(GetTimeZoneInformation(&current), static_cast<DWORD>(TIME_ZONE_ID_STANDARD)) << "winter";
  EXPECT_EQ(current.Bias, -60);
  EXPECT_EQ(platform::ToUtf8(current.StandardName), "W. Europe Standard Time");
  EXPECT_EQ(platform::ToUtf8(current.DaylightName), "W. Europe Daylight Time");
  EXPECT_TRUE(zones.GetTimeZoneIndex(&index));
  EXPECT_EQ(index, 2u);
  EXPECT_FALSE(zones.IsAjustedForDaylightSaving());
  clock.Advance(182ull * 24 * 3600 * 1000);  // July
  EXPECT_TRUE(zones.IsAjustedForDaylightSaving());

  // A zone whose name no entry has: the last entry of the same bias.
  std::memcpy(current.StandardName, u"Somewhere Else", sizeof(u"Somewhere Else"));
  ASSERT_TRUE(SetTimeZoneInformation(&current));
  EXPECT_TRUE(zones.GetTimeZoneIndex(&index));
  EXPECT_EQ(index, 3u);
  current.Bias = 123;
  ASSERT_TRUE(SetTimeZoneInformation(&current));
  EXPECT_FALSE(zones.GetTimeZoneIndex(&index)) << "no entry of that bias";
  EXPECT_FALSE(zones.SetTimeZoneIndex(5));
}

TEST_F(CTimeZoneTest, AutomaticDaylightSavingIsKeptOnlyInAnExistingKey) {
  CTimeZone zones;
  EXPECT_TRUE(zones.IsAutoAjustDaylightSaving()) << "absent counts as on";
  EXPECT_FALSE(zones.AutoAjustDaylightSaving(false));
  EXPECT_FALSE(KeyExists(u"SOFTWARE\\Microsoft\\Clock")) << "nothing is created";
  ASSERT_TRUE(Poke(u"SOFTWARE\\Microsoft\\Clock", u"Other", REG_DWORD, "\0\0\0\0", 4));
  EXPECT_TRUE(zones.AutoAjustDaylightSaving(false));
  EXPECT_FALSE(zones.IsAutoAjustDaylightSaving());
  EXPECT_TRUE(zones.AutoAjustDaylightSaving(true));
  EXPECT_TRUE(zones.IsAutoAjustDaylightSaving());
}

TEST(CTimeZoneWithoutZones, NoZonesNoList) {
  platform::TemporaryRoot root;
  CTimeZone zones;
  CStringArray names;
  EXPECT_FALSE(zones.GetTimeZoneList(&names));
  DWORD index = 0;
  EXPECT_FALSE(zones.GetTimeZoneIndex(&index));
  EXPECT_FALSE(KeyExists(u"Time Zones"));
}

// The zones a fresh instrument offers: every entry can be chosen and is then found again, which
// fails for a damaged record or two entries of one name and bias.
TEST(CTimeZoneOfTheImage, EveryZoneCanBeChosenAndIsFoundAgain) {
  platform::TemporaryRoot root;
  platform::ManualClock clock;
  std::string error;
  ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  CTimeZone zones;
  CStringArray names;
  ASSERT_TRUE(zones.GetTimeZoneList(&names));
  ASSERT_GE(names.GetSize(), 20);
  EXPECT_EQ(Narrow(names[0]), "(GMT-12:00) International Date Line West");
  EXPECT_EQ(Narrow(names[names.GetSize() - 1]), "(GMT+12:00) Auckland, Wellington");
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    ASSERT_TRUE(zones.SetTimeZoneIndex(static_cast<DWORD>(i))) << Narrow(names[i]);
    DWORD found = 999;
    ASSERT_TRUE(zones.GetTimeZoneIndex(&found));
    EXPECT_EQ(found, static_cast<DWORD>(i)) << Narrow(names[i]);
  }
  EXPECT_TRUE(zones.IsAutoAjustDaylightSaving());
  EXPECT_TRUE(zones.AutoAjustDaylightSaving(false)) << "the clock key exists on the instrument";
  platform::SetLocalTimeBias(0);
}
