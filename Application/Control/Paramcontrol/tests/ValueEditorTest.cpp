// The value editor: calendar rules, the text-to-integer reading, parsing of typed texts per value
// type, the double reading with its caps, limits, typing rules and cursor moves.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Application/Control/Paramcontrol/CValueEditor.h"

namespace {

std::u16string Text(const CValueEditor& editor) { return std::u16string(static_cast<LPCTSTR>(editor.GetText())); }

CValueEditor Typed(unsigned char type) {
  CValueEditor editor;
  editor.SetValueType(type);
  return editor;
}

TEST(DateTest, GregorianLeapYearsAndMonthLengths) {
  CDate date;
  EXPECT_EQ(date.IsLeap(1900), 0);
  EXPECT_EQ(date.IsLeap(2100), 0);
  EXPECT_EQ(date.IsLeap(2000), 1);
  EXPECT_EQ(date.IsLeap(2024), 1);
  EXPECT_EQ(date.IsLeap(2023), 0);
  EXPECT_EQ(date.GetDayInMonth(2023, 2), 28);
  EXPECT_EQ(date.GetDayInMonth(2024, 2), 29);
  EXPECT_EQ(date.GetDayInMonth(2024, 4), 30);
  EXPECT_EQ(date.GetDayInMonth(2024, 12), 31);
  EXPECT_EQ(date.GetDayInMonth(2024, 0), 0);
  EXPECT_EQ(date.GetDayInMonth(2024, 13), 0);
  EXPECT_EQ(date.ValidateDate(31, 4, 2024), -2);
  EXPECT_EQ(date.ValidateDate(1, 13, 2024), -1);
  EXPECT_EQ(date.ValidateDate(0, 1, 2024), -2);
  EXPECT_EQ(date.ValidateDate(29, 2, 2024), 0);
}

TEST(TextToIntTest, ReadsDecimalsAndSaturatesAtBothEnds) {
  struct Case {
    const char16_t* text;
    long expected;
  } cases[] = {
      {u"42", 42},
      {u"-17", -17},
      {u"+8", 8},
      {u"  12abc", 12},
      {u"", 0},
      {u"abc", 0},
      {u"2147483647", INT_MAX},
      {u"2147483648", INT_MAX},
      {u"99999999999999999999", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"-3000000000", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(VQDTextToInt(c.text), c.expected) << std::u16string(c.text).size();
}

TEST(ValueEditorTest, ParsingATextPerValueType) {
  struct Case {
    unsigned char type;
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {VQD_CHARMODE_SIGNED, u"-12", u"-12"},
      {VQD_CHARMODE_SIGNED, u"-3000000000", u"-2147483648"},
      {VQD_CHARMODE_UNSIGNED, u"-5", u"0"},
      {VQD_CHARMODE_UNSIGNED, u"77", u"77"},
      {VQD_CHARMODE_REAL, u"1.5", u"1.50"},
      {VQD_CHARMODE_REAL, u"abc", u"0.00"},
      {VQD_CHARMODE_IP, u"300.1.2", u"255.1.2.0"},
      {VQD_CHARMODE_IP, u"-7.1.2.-3", u"7.1.2.0"},
      {VQD_CHARMODE_IP, u"10.0.0.999", u"10.0.0.255"},
      {VQD_CHARMODE_TIME, u"13:75:10 PM", u"12:59:10 PM"},
      {VQD_CHARMODE_TIME, u"9:05:00 AM", u"09:05:00 AM"},
      // Midnight is 12 AM, never hour 0 nor 1.
      {VQD_CHARMODE_TIME, u"0:30:00 PM", u"12:30:00 AM"},
      {VQD_CHARMODE_DATE, u"2024/05", u"2024/05/01"},
      {VQD_CHARMODE_DATE, u"2023/13/40", u"2023/12/40"},
      {VQD_CHARMODE_DATE, u"2023/02/", u"2023/02/01"},
      {VQD_CHARMODE_DATE, u"0/0/5", u"0001/01/05"},
  };
  for (const Case& c : cases) {
    CValueEditor editor = Typed(c.type);
    editor.SetText(c.text, true);
    EXPECT_EQ(Text(editor), c.shown) << int{c.type} << " " << std::u16string(c.text).size();
    EXPECT_EQ(editor.GetCursor(), editor.GetLength());
  }
}

TEST(ValueEditorTest, ParsedFieldsReadBack) {
  CValueEditor address = Typed(VQD_CHARMODE_IP);
  address.SetText(u"300.1.2", true);
  unsigned char octets[4] = {9, 9, 9, 9};
  address.GetIPValue(octets);
  EXPECT_EQ(octets[0], 255);
  EXPECT_EQ(octets[1], 1);
  EXPECT_EQ(octets[2], 2);
  EXPECT_EQ(octets[3], 0);
  EXPECT_EQ(address.GetAddressField(), 0);

  CValueEditor time = Typed(VQD_CHARMODE_TIME);
  time.SetText(u"13:75:10 PM", true);
  unsigned char hms[3] = {};
  int pm = 0;
  time.GetTimeValue(hms, &pm);
  EXPECT_EQ(hms[0], 12);
  EXPECT_EQ(hms[1], 59);
  EXPECT_EQ(hms[2], 10);
  EXPECT_EQ(pm, 1);
  EXPECT_EQ(time.GetTimeField(), 3);

  CValueEditor date = Typed(VQD_CHARMODE_DATE);
  date.SetText(u"2024/05", true);
  unsigned long dmy[3] = {};
  date.GetDateValue(dmy);
  EXPECT_EQ(dmy[0], 1u);
  EXPECT_EQ(dmy[1], 5u);
  EXPECT_EQ(dmy[2], 2024u);
  EXPECT_EQ(date.GetDateField(), 2);
}

TEST(ValueEditorTest, DateSetterCorrectsIntoTheCalendar) {
  CValueEditor editor = Typed(VQD_CHARMODE_DATE);
  unsigned long dmy[3] = {31, 2, 2023};
  editor.SetDateValue(dmy);
  EXPECT_EQ(dmy[0], 28u);
  EXPECT_EQ(Text(editor), u"2023/02/28");
  unsigned long zeroMonth[3] = {5, 0, 2023};
  editor.SetDateValue(zeroMonth);
  EXPECT_EQ(zeroMonth[1], 12u);
  EXPECT_EQ(Text(editor), u"2023/12/05");
}

TEST(ValueEditorTest, TimeSetterShowsMidnightAsTwelveAm) {
  CValueEditor editor = Typed(VQD_CHARMODE_TIME);
  editor.SetTimeValue(0, 5, 9, 1);
  EXPECT_EQ(Text(editor), u"12:05:09 AM");
  editor.SetTimeValue(7, 0, 0, 1);
  EXPECT_EQ(Text(editor), u"07:00:00 PM");
}

TEST(ValueEditorTest, DecimalsStayWithinOneToSix) {
  CValueEditor editor;
  editor.SetDecimalQty(0);
  EXPECT_EQ(editor.GetDecimalQty(), 1);
  editor.SetValue(2.26, false);
  EXPECT_EQ(Text(editor), u"2.3");
  editor.SetDecimalQty(9);
  EXPECT_EQ(editor.GetDecimalQty(), 6);
  editor.SetValue(2.25, false);
  EXPECT_EQ(Text(editor), u"2.250000");
}

// A value that rounds to zero at the shown decimals is written without a minus sign (a start a
// hair below zero showed "-0.00"); every other value keeps its sign and printf's rounding.
TEST(ValueEditorTest, AValueRoundingToZeroLosesItsMinusSign) {
  struct Case {
    double value;
    unsigned char decimals;
    const char16_t* text;
  } cases[] = {
      {-0.004, 2, u"0.00"},   {-0.0, 2, u"0.00"},     {-0.0004, 3, u"0.000"}, {-0.04, 1, u"0.0"},
      // -0.005 lies a little beyond the half in binary, as 0.005 does: both round away from zero.
      {-0.005, 2, u"-0.01"},  {0.005, 2, u"0.01"},    {-1.25, 2, u"-1.25"},   {-0.006, 2, u"-0.01"},
      {-12.5, 1, u"-12.5"},   {0.004, 2, u"0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(CValueEditor::FormatReal(c.value, c.decimals))), c.text);
    CValueEditor editor;
    editor.SetDecimalQty(c.decimals);
    editor.SetValue(c.value, false);
    EXPECT_EQ(Text(editor), c.text);
  }
  // A typed "-0.001" is read and written back the same way.
  CValueEditor editor;
  editor.SetText(u"-0.001", true);
  EXPECT_EQ(Text(editor), u"0.00");
}

TEST(ValueEditorTest, DoubleReadingCapsTheIntegerPartAndDropsLongFractions) {
  struct Case {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"12345678.5", 9999999.5},
      {u"-12345678.5", -9999999.5},
      {u"1.123456789", 1.0},
      {u"-0.5", -0.5},
      {u"3.25", 3.25},
      {u"123456789", 9999999.0},
      {u"-123456789", -9999999.0},
      {u".5", 0.5},
  };
  for (const Case& c : cases) {
    CValueEditor editor;
    editor.SetText(c.text, false);
    EXPECT_DOUBLE_EQ(editor.GetDoubleValue(), c.expected) << std::u16string(c.text).size();
  }
}

TEST(ValueEditorTest, NumericSettersClampIntoTheLimits) {
  CValueEditor real;
  real.SetMinValue(-1.0);
  real.SetMaxValue(0.6);
  real.SetValue(0.75f, true);
  EXPECT_EQ(Text(real), u"0.60");
  real.SetValue(-4.0, true);
  EXPECT_EQ(Text(real), u"-1.00");

  CValueEditor whole = Typed(VQD_CHARMODE_SIGNED);
  whole.SetMinValue(-10L);
  whole.SetMaxValue(10L);
  whole.SetValue(25L, true);
  EXPECT_EQ(Text(whole), u"10");
  whole.SetValue(-25L, true);
  EXPECT_EQ(Text(whole), u"-10");

  CValueEditor count = Typed(VQD_CHARMODE_UNSIGNED);
  count.SetMinValue(5UL);
  count.SetMaxValue(8UL);
  count.SetValue(2UL, true);
  EXPECT_EQ(Text(count), u"5");
}

TEST(ValueEditorTest, LimitGettersAnswerOnlyForTheCurrentType) {
  CValueEditor editor;
  editor.SetMinValue(2.5);
  long wrong = 77;
  EXPECT_FALSE(editor.GetMinValue(&wrong));
  EXPECT_EQ(wrong, 77);
  double right = 0;
  EXPECT_TRUE(editor.GetMinValue(&right));
  EXPECT_DOUBLE_EQ(right, 2.5);
}

TEST(ValueEditorTest, TypingIntoARealFollowsItsRules) {
  CValueEditor editor;
  EXPECT_TRUE(editor.AddChar(u'.'));
  EXPECT_EQ(Text(editor), u"0.");
  EXPECT_FALSE(editor.AddChar(u'.')) << "a second point";
  EXPECT_FALSE(editor.AddChar(u'x'));

  CValueEditor full;
  full.SetText(u"1.25", false);
  full.CursorToEnd();
  EXPECT_FALSE(full.AddChar(u'7')) << "the decimals are complete";

  CValueEditor zeros;
  zeros.AddChar(u'0');
  zeros.AddChar(u'0');
  zeros.AddChar(u'.');
  zeros.AddChar(u'5');
  EXPECT_EQ(Text(zeros), u"0.5");

  CValueEditor negative;
  EXPECT_TRUE(negative.AddChar(u'-'));
  negative.AddChar(u'3');
  EXPECT_EQ(Text(negative), u"-3");
  negative.SetMinValue(0.0);
  EXPECT_FALSE(negative.AddChar(u'-')) << "minimum not negative";
}

TEST(ValueEditorTest, TypingASignedOrUnsignedValue) {
  CValueEditor whole = Typed(VQD_CHARMODE_SIGNED);
  EXPECT_TRUE(whole.AddChar(u'-'));
  whole.AddChar(u'4');
  whole.AddChar(u'2');
  EXPECT_EQ(Text(whole), u"-42");
  EXPECT_FALSE(whole.AddChar(u'.'));
  whole.SetMinValue(0L);
  EXPECT_FALSE(whole.AddChar(u'-'));

  CValueEditor count = Typed(VQD_CHARMODE_UNSIGNED);
  EXPECT_FALSE(count.AddChar(u'-'));
  count.AddChar(u'0');
  count.AddChar(u'7');
  EXPECT_EQ(Text(count), u"7");
}

TEST(ValueEditorTest, AddressTimeAndDateDigitsPerField) {
  CValueEditor address = Typed(VQD_CHARMODE_IP);
  address.SetText(u"1.2.3.4", true);
  address.SetCursor(1);
  EXPECT_TRUE(address.AddChar(u'9'));
  EXPECT_TRUE(address.AddChar(u'9'));
  EXPECT_FALSE(address.AddChar(u'9')) << "three digits in the octet";
  EXPECT_EQ(Text(address), u"199.2.3.4");

  CValueEditor time = Typed(VQD_CHARMODE_TIME);
  time.SetText(u"10:20:30 AM", true);
  time.SetCursor(2);
  EXPECT_FALSE(time.AddChar(u'1')) << "two digits in the hour";
  time.SetCursor(11);
  EXPECT_FALSE(time.AddChar(u'1')) << "nothing in AM/PM";

  CValueEditor date = Typed(VQD_CHARMODE_DATE);
  date.SetText(u"2024/05/06", true);
  date.SetCursor(4);
  EXPECT_FALSE(date.AddChar(u'1')) << "four digits in the year";
}

TEST(ValueEditorTest, CursorStaysInsideItsField) {
  CValueEditor address = Typed(VQD_CHARMODE_IP);
  address.SetText(u"10.20.30.40", true);
  address.SetAddressField(1);
  address.CursorToFieldEnd();
  EXPECT_EQ(address.GetCursor(), 5);
  EXPECT_FALSE(address.MoveCursor(1)) << "across the point";
  EXPECT_TRUE(address.MoveCursor(-2));
  EXPECT_FALSE(address.MoveCursor(-1));

  CValueEditor time = Typed(VQD_CHARMODE_TIME);
  time.SetText(u"10:20:30 PM", true);
  const int ends[4] = {2, 5, 8, 11};
  for (unsigned char field = 0; field < 4; ++field) {
    time.SetTimeField(field);
    time.CursorToFieldEnd();
    EXPECT_EQ(time.GetCursor(), ends[field]);
  }
}

TEST(ValueEditorTest, DeletingSparesSeparatorsAndTheEnd) {
  CValueEditor address = Typed(VQD_CHARMODE_IP);
  address.SetText(u"10.20.30.40", true);
  address.SetCursor(2);
  EXPECT_FALSE(address.DeleteChar());
  address.SetCursor(11);
  EXPECT_FALSE(address.DeleteChar());
  address.SetCursor(0);
  EXPECT_TRUE(address.DeleteChar());
  EXPECT_EQ(Text(address), u"0.20.30.40");
}

TEST(ValueEditorTest, MultiTapReplacementLimitsTheField) {
  CValueEditor time = Typed(VQD_CHARMODE_TIME);
  time.SetText(u"10:20:30 AM", true);
  time.SetCursor(3);
  time.ReplaceChar(u'9');
  EXPECT_EQ(Text(time), u"10:59:30 AM");
}

TEST(ValueEditorTest, TextValueRespectsItsMaximumLength) {
  CValueEditor text = Typed(VQD_CHARMODE_TEXT);
  text.SetText(u"abcdef", true);
  EXPECT_TRUE(text.SetMaxLength(4));
  EXPECT_EQ(Text(text), u"abcd");
  EXPECT_FALSE(text.AddChar(u'x'));
}

}  // namespace
