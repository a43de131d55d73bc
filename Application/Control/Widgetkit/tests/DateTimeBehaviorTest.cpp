// The date, time and date-and-time behaviours typed digit by digit, stepped with up and down,
// corrected and reported when the edit loses the focus. The manual clock's day is 2020-01-01.
#include <memory>

#include "Application/Control/Widgetkit/DateTimeBehavior.h"
#include "Application/Control/Widgetkit/tests/TypedEditSupport.h"
#include "Application/Control/Widgetkit/tests/WidgetkitTestSupport.h"

namespace {

using widgettest::BoxCatcher;
using widgettest::CTypedEdit;
using CDateEdit = CTypedEdit<DateBehavior>;
using CTimeEdit = CTypedEdit<TimeBehavior>;
using CDateTimeEdit = CTypedEdit<DateTimeBehavior>;

class DateTimeBehaviorTest : public widgettest::WidgetTest {
 protected:
  // The edit is created as a child of the fixture's parent and given the focus, so that typed keys
  // reach it. Format, range and flags can be set on the object before this call, as the time tests
  // do.
  void Place(CEdit& edit) {
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 300, 34), &m_parent, 1));
    edit.SetFocus();
  }
  // Takes the focus away from the edit under test.
  void LoseFocus() {
    if (!m_other.GetSafeHwnd()) {
      ASSERT_TRUE(m_other.Create(WS_VISIBLE, CRect(10, 200, 100, 220), &m_parent, 2));
    }
    m_other.SetFocus();
    m_driver.PumpUntilIdle();
  }
  CEdit m_other;
};

struct TypingCase {
  std::u16string typed;
  std::u16string text;
};

// A digit that would make a field impossible is dropped and typing goes on. For "12/31/1899" the 1
// is taken, the 8 refused because 18xx lies before 1900, and both nines are taken, which leaves
// "199".
TEST_F(DateTimeBehaviorTest, DatesAreTypedDigitByDigitWithinTheirFields) {
  const TypingCase cases[] = {
      {u"5", u"05"},                  // a month cannot start with 5
      {u"0512", u"05/12"},            // the separator comes by itself
      {u"05122024", u"05/12/2024"},   //
      {u"13", u"1"},                  // no 13th month
      {u"02/30", u"02/03"},           // February has no 30th: the 3 goes in as 03, the 0 cannot start a year
      {u"1/", u"01/"},                // a separator pads the month
      {u"12/4", u"12/04"},            //
      {u"12/31/1899", u"12/31/199"},  // no year before 1900
      {u"x1", u"1"},                  // letters are refused
  };
  for (const TypingCase& c : cases) {
    // A new edit for each case, so no text or caret is carried over.
    CDateEdit edit;
    Place(edit);
    m_driver.TypeText(c.typed);
    // The narrow copy for the failure text works because the typed strings are plain ASCII.
    EXPECT_EQ(TextOf(edit), c.text) << std::string(c.typed.begin(), c.typed.end());
  }
}

// One typed digit became two characters, "05", so the caret has to stand at 2, behind the month. A
// caret left at 1 would put the next digit inside the month.
TEST_F(DateTimeBehaviorTest, TheCaretStandsAtTheSeparatorAfterAPaddedMonth) {
  CDateEdit edit;
  Place(edit);
  m_driver.TypeText(u"5");
  EXPECT_EQ(SelOf(edit), std::make_pair(2, 2));
}

// In mm/dd/yyyy the carets 1, 4 and 8 lie in the month, day and year. A step changes that field
// without carrying into another, and stops at its limit: day 31 of December stays 31. If the new
// month or year is too short for the day, the day drops to the last one, so 01/31 with the month
// raised becomes 02/28.
TEST_F(DateTimeBehaviorTest, UpAndDownStepTheFieldUnderTheCaret) {
  struct Case {
    std::u16string text;
    int caret;
    BYTE key;
    std::u16string result;
  };
  const Case cases[] = {
      {u"02/29/2024", 8, VK_DOWN, u"02/28/2023"},  // 29 February leaves with its leap year
      {u"01/31/2023", 1, VK_UP, u"02/28/2023"},
      {u"12/31/2023", 1, VK_UP, u"12/31/2023"},  // no 13th month
      {u"12/31/2023", 4, VK_UP, u"12/31/2023"},
      {u"12/30/2023", 4, VK_UP, u"12/31/2023"},
      {u"01/01/1900", 8, VK_DOWN, u"01/01/1900"},
  };
  for (const Case& c : cases) {
    CDateEdit edit;
    Place(edit);
    edit.SetWindowText(c.text.c_str());
    // Set after the text, since replacing the text moves the caret.
    edit.SetSel(c.caret, c.caret);
    m_driver.Press(c.key);
    EXPECT_EQ(TextOf(edit), c.result) << std::string(c.text.begin(), c.text.end());
    // The caret stays in its field, so a repeated key goes on stepping the same one.
    EXPECT_EQ(SelOf(edit), std::make_pair(c.caret, c.caret));
  }
}

// A month or day that is too large goes to its upper end: 13 becomes 12 and 45 becomes 31. A year
// before 1900 is replaced by the clock's year, not by 1900, so 1776 becomes 2020. Unreadable text
// becomes the clock's whole day, while an empty text stays empty.
TEST_F(DateTimeBehaviorTest, SetTextBecomesAValidDate) {
  const TypingCase cases[] = {
      {u"", u""}, {u"junk", u"01/01/2020"}, {u"13/45/2023", u"12/31/2023"}, {u"2/3/2021", u"02/01/2020"},  // the fields stand at fixed places
      {u"07/04/1776", u"07/04/2020"}, {u"07/04/2023", u"07/04/2023"},
  };
  CDateEdit edit;
  Place(edit);
  for (const TypingCase& c : cases) {
    edit.SetWindowText(c.typed.c_str());
    EXPECT_EQ(TextOf(edit), c.text) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST_F(DateTimeBehaviorTest, TheLocaleDecidesTheOrderAndTheSeparator) {
  platform::LocaleTable table;
  table.dateSeparator = u".";
  table.shortDate = u"dd.MM.yyyy";
  // Built before the edit and destroyed after it, so the locale is in force for the edit's whole
  // life.
  platform::ScopedLocale locale(table);
  CDateEdit edit;
  Place(edit);
  EXPECT_TRUE(edit.IsDayShownBeforeMonth());
  // The first two digits are the day here. Under a month-first order the 3 would be padded to 03,
  // as no month starts with 3.
  m_driver.TypeText(u"31122023");
  EXPECT_EQ(TextOf(edit), u"31.12.2023");
  EXPECT_EQ(edit.GetMonth(), 12);
  EXPECT_EQ(edit.GetDay(), 31);
  EXPECT_EQ(edit.GetOleDate(), COleDateTime(2023, 12, 31, 0, 0, 0));
}

// A year divisible by 4 is a leap year unless it is divisible by 100 and not by 400: 1900 has 28
// days in February, 2000 has 29.
TEST_F(DateTimeBehaviorTest, MonthLengthsFollowTheCalendar) {
  struct Case {
    int month, year, days;
  };
  const Case cases[] = {{2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2000, 29}, {4, 2023, 30}, {12, 2023, 31}};
  for (const Case& c : cases) EXPECT_EQ(DateBehavior::GetMaxDayOfMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
  EXPECT_EQ(DateBehavior::GetString(7, true), CString(u"07"));
  EXPECT_EQ(DateBehavior::GetString(7, false), CString(u"7"));
}

TEST_F(DateTimeBehaviorTest, LosingTheFocusCorrectsAndReportsByTheFlags) {
  BoxCatcher boxes;
  CDateEdit edit;
  Place(edit);
  // The first argument holds the flags to add, the second those to remove.
  edit.ModifyFlags(BEHAVIOR_BEEP_INVALID | BEHAVIOR_CORRECT_INVALID | BEHAVIOR_FOCUS_INVALID | BEHAVIOR_MESSAGE_INVALID,
                   0);
  // Month 05 and half a day. The correction reads the day as 01 and takes the missing year from
  // the clock, giving 05/01/2020. The beep and the message still come, although the text has been
  // corrected.
  m_driver.TypeText(u"051");
  // Counted after the typing, so that only a beep from the loss of focus makes the difference.
  const size_t beeps = platform::MessageBeepCount();
  LoseFocus();
  EXPECT_EQ(TextOf(edit), u"05/01/2020");
  EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], u"Please specify a date between 01/01/1900 and 12/31/9998.");
  EXPECT_EQ(boxes.types[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(CWnd::GetFocus(), &edit) << "the focus comes back";

  CDateEdit empty;
  ASSERT_TRUE(empty.Create(WS_VISIBLE, CRect(10, 50, 300, 74), &m_parent, 3));
  // An empty text is a case of its own, governed by this flag and not by the four used above.
  empty.ModifyFlags(BEHAVIOR_FILL_EMPTY, 0);
  empty.SetFocus();
  LoseFocus();
  EXPECT_EQ(TextOf(empty), u"01/01/2020") << "an empty date becomes today";
}

// On the 12-hour clock "0030" gives "03:0": the first 0 is taken, the second refused because there
// is no hour 00, the 3 completes the hour and the last 0 starts the minutes. On the 24-hour clock
// 24 stops at "2", and a leading 3 is padded to 03.
TEST_F(DateTimeBehaviorTest, TimesAreTypedOnTheClockOfTheLocale) {
  struct Case {
    bool clock24;
    bool seconds;
    std::u16string typed;
    std::u16string text;
  };
  const Case cases[] = {
      {false, false, u"1230a", u"12:30 AM"}, {false, false, u"1230p", u"12:30 PM"},
      {false, false, u"0030", u"03:0"},  // 00:30 cannot be typed on a 12-hour clock
      {false, false, u"7", u"07"},       {false, false, u"13", u"1"},
      {true, false, u"2359", u"23:59"},  {true, false, u"24", u"2"},
      {true, false, u"3", u"03"},        {true, false, u"1:", u"01:"},
      {true, true, u"123456", u"12:34:56"}, {true, true, u"1260", u"12:0"},
  };
  for (const Case& c : cases) {
    CTimeEdit edit;
    // The format is chosen before the window exists, so the first typed digit already follows it.
    edit.Show24HourFormat(c.clock24);
    edit.ShowSeconds(c.seconds);
    Place(edit);
    m_driver.TypeText(c.typed);
    EXPECT_EQ(TextOf(edit), c.text) << std::string(c.typed.begin(), c.typed.end());
  }
}

// Hours go in and come back on the 24-hour scale while the text shows the 12-hour one. Both 0 and
// 12 read as 12, and the symbol alone tells them apart on the way back.
TEST_F(DateTimeBehaviorTest, MidnightAndNoonReadTwelveOnTheTwelveHourClock) {
  struct Case {
    int hour;
    std::u16string text;
    int back;
  };
  const Case cases[] = {{0, u"12:05 AM", 0}, {12, u"12:05 PM", 12}, {13, u"01:05 PM", 13}, {11, u"11:05 AM", 11}};
  CTimeEdit edit;
  Place(edit);
  for (const Case& c : cases) {
    edit.SetTime(c.hour, 5, 0);
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(edit.GetOleTime().GetHour(), c.back);
    EXPECT_TRUE(edit.IsValid());
  }
}

// The symbol changes between 11 and 12, not between 12 and 1: 11:30 AM steps up to 12:30 PM, but
// 12:30 PM steps up to 01:30 PM. Stepping down from 12:30 AM goes round midnight to 11:30 PM.
TEST_F(DateTimeBehaviorTest, SteppingTheHourThroughElevenAndTwelveSwitchesTheSymbol) {
  struct Case {
    std::u16string text;
    BYTE key;
    std::u16string result;
  };
  const Case cases[] = {{u"11:30 AM", VK_UP, u"12:30 PM"},
                        {u"12:30 PM", VK_DOWN, u"11:30 AM"},
                        {u"12:30 PM", VK_UP, u"01:30 PM"},
                        {u"12:30 AM", VK_DOWN, u"11:30 PM"}};
  CTimeEdit edit;
  Place(edit);
  for (const Case& c : cases) {
    edit.SetWindowText(c.text.c_str());
    edit.SetSel(1, 1);
    m_driver.Press(c.key);
    EXPECT_EQ(TextOf(edit), c.result) << std::string(c.text.begin(), c.text.end());
  }
  edit.SetWindowText(u"10:59 AM");
  // Position 4 is in the minutes and position 7 in the AM/PM symbol. At 59 the minute does not
  // carry into the hour; on the symbol, the up key turns AM into PM.
  edit.SetSel(4, 4);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"10:59 AM") << "the minute stays within 59";
  edit.SetSel(7, 7);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"10:59 PM");
}

TEST_F(DateTimeBehaviorTest, ATimeOutsideTheRangeIsClampedToTheNearestEnd) {
  BoxCatcher boxes;
  struct Case {
    std::u16string typed;
    std::u16string text;
  };
  const Case cases[] = {{u"0700", u"08:00"}, {u"1830", u"17:00"}, {u"1200", u"12:00"}};
  for (const Case& c : cases) {
    CTimeEdit edit;
    edit.Show24HourFormat(true);
    // 1899-12-30 is day zero of the OLE date scale, so these bounds are pure times of day.
    edit.SetRange(COleDateTime(1899, 12, 30, 8, 0, 0), COleDateTime(1899, 12, 30, 17, 0, 0));
    edit.ModifyFlags(BEHAVIOR_CORRECT_INVALID, 0);
    Place(edit);
    m_driver.TypeText(c.typed);
    LoseFocus();
    EXPECT_EQ(TextOf(edit), c.text);
  }
  CTimeEdit edit;
  edit.Show24HourFormat(true);
  edit.SetRange(COleDateTime(1899, 12, 30, 8, 0, 0), COleDateTime(1899, 12, 30, 17, 0, 0));
  Place(edit);
  edit.SetWindowText(u"07:00");
  EXPECT_FALSE(edit.CheckIfValid(true));
  // The catcher also watched the three corrections above. A count of one shows that they ran
  // without a message and that the box comes from CheckIfValid(true).
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], u"Please specify a time between 08:00 and 17:00.");
}

// The date takes positions 0 to 9, the space is at 10 and the time starts at 11. So caret 3 is in
// the day, 8 in the year and 12 in the hour. Raising the year of 02/29/2024 shortens the day to 28
// and leaves the time alone.
TEST_F(DateTimeBehaviorTest, DateAndTimeShareOneLine) {
  CDateTimeEdit edit;
  Place(edit);
  edit.SetDateTime(2024, 2, 29, 13, 5, 0);
  EXPECT_EQ(TextOf(edit), u"02/29/2024 01:05 PM");
  EXPECT_TRUE(edit.IsValid());
  EXPECT_EQ(edit.GetOleDateTime(), COleDateTime(2024, 2, 29, 13, 5, 0));
  edit.SetWindowText(u"");
  m_driver.TypeText(u"022920240105a");
  EXPECT_EQ(TextOf(edit), u"02/29/2024 01:05 AM") << "a digit at the space enters it and goes on";
  edit.SetSel(3, 3);
  m_driver.TypeText(u"p");
  EXPECT_EQ(TextOf(edit), u"02/29/2024 01:05 PM") << "P in the date part sets PM";
  edit.SetSel(12, 12);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"02/29/2024 02:05 PM");
  edit.SetSel(8, 8);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"02/28/2025 02:05 PM");

  edit.ModifyFlags(DATETIME_BEHAVIOR_TIME_ONLY, 0);
  edit.SetDateTime(2024, 2, 29, 0, 7, 0);
  EXPECT_EQ(TextOf(edit), u"12:07 AM") << "the time alone starts at position 0";
  // The time-only flag has to be removed in the same call, so that the two modes are not set
  // together.
  edit.ModifyFlags(DATETIME_BEHAVIOR_DATE_ONLY, DATETIME_BEHAVIOR_TIME_ONLY);
  edit.SetDateTime(2024, 2, 29, 0, 7, 0);
  EXPECT_EQ(TextOf(edit), u"02/29/2024");
}

TEST_F(DateTimeBehaviorTest, TheRangeOfDateAndTimeCombinesEachBoundsParts) {
  BoxCatcher boxes;
  CDateTimeEdit edit;
  Place(edit);
  edit.SetRange(COleDateTime(2024, 1, 1, 8, 0, 0), COleDateTime(2024, 12, 31, 17, 30, 0));
  COleDateTime low, high;
  edit.GetRange(&low, &high);
  EXPECT_EQ(low, COleDateTime(2024, 1, 1, 8, 0, 0));
  EXPECT_EQ(high, COleDateTime(2024, 12, 31, 17, 30, 0));
  // The date is the last one allowed, so the hour alone, 18:00 against 17:30, puts the value
  // outside the range.
  edit.SetDateTime(2024, 12, 31, 18, 0, 0);
  EXPECT_FALSE(edit.CheckIfValid(true));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], u"Please specify a date and time between 01/01/2024 08:00 AM and 12/31/2024 05:30 PM.");
}

}  // namespace
