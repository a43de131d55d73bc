// The locale table: the settings copied as the callers' buffers allow, and a table put in place
// for a while.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Kernel/Locale.h"

namespace {

std::u16string Read(LCTYPE type) {
  WCHAR buffer[16] = {};
  int copied = GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, 16);
  return copied > 0 ? std::u16string(buffer) : std::u16string(u"<none>");
}

TEST(LocaleTest, TheDefaultTableAnswersEachSetting) {
  struct Case {
    LCTYPE type;
    std::u16string value;
  };
  const Case cases[] = {{LOCALE_SNEGATIVESIGN, u"-"}, {LOCALE_SDECIMAL, u"."},     {LOCALE_STHOUSAND, u","},
                        {LOCALE_SDATE, u"/"},         {LOCALE_STIME, u":"},        {LOCALE_SSHORTDATE, u"M/d/yyyy"},
                        {LOCALE_ITIME, u"0"},         {LOCALE_S1159, u"AM"},       {LOCALE_S2359, u"PM"},
                        {0x7777, u"<none>"}};
  for (const Case& c : cases) EXPECT_EQ(Read(c.type), c.value) << c.type;
}

TEST(LocaleTest, ABufferTooShortGetsNothingAndSizeZeroAsksForTheLength) {
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 9);
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, small, 4), 0);
  EXPECT_EQ(small[0], u'x');
  WCHAR exact[2] = {};
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, exact, 2), 2);
  EXPECT_EQ(exact[0], u'.');
  EXPECT_EQ(exact[1], u'\0');
}

TEST(LocaleTest, AScopedTableHoldsOnlyWhileItLives) {
  platform::LocaleTable german;
  german.decimalPoint = u",";
  german.thousandSeparator = u".";
  german.shortDate = u"dd.MM.yyyy";
  german.clock24 = u"1";
  {
    platform::ScopedLocale scoped(german);
    EXPECT_EQ(Read(LOCALE_SDECIMAL), u",");
    EXPECT_EQ(Read(LOCALE_SSHORTDATE), u"dd.MM.yyyy");
    EXPECT_EQ(Read(LOCALE_ITIME), u"1");
  }
  EXPECT_EQ(Read(LOCALE_SDECIMAL), u".");
  EXPECT_EQ(Read(LOCALE_ITIME), u"0");
}

}  // namespace
