/*
 * Checks the skew classes, the position conversions, the change from degrees to tenths and the
 * point arithmetic, mostly with tables of worked cases. Each table row runs through the same
 * assertions, and a label or the input values name the row that failed. The conversion tests also
 * look at the input record afterwards, because a conversion can change its offset.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Application/Skewcalc/CDoublePoint.h"
#include "Application/Skewcalc/CPatchAxisLimitCalculator.h"
#include "Application/Skewcalc/CProbePatchPositionConverter.h"
#include "Application/Skewcalc/SkewUnits.h"

namespace {

using Axis = CPatchAxisLimitCalculator;
using Converter = CProbePatchPositionConverter;

// The sine and cosine of a quarter turn in doubles miss 0 by a tiny amount, so converted points
// are compared within a tolerance and not exactly.
constexpr double kTolerance = 1e-12;

// The result keeps its defaults here, so a valid flag of 1 seen later can only come from the
// conversion.
Converter::SConversionInformation Conversion(CDoublePoint offset, int kind, unsigned long skew,
                                             CDoublePoint position, int direction) {
  Converter::SConversionInformation info;
  info.offset = offset;
  info.conversionKind = kind;
  info.skew = skew;
  info.position = position;
  info.direction = direction;
  return info;
}

}  // namespace

TEST(CPatchAxisLimitCalculatorTest, SkewClasses) {
  struct Case {
    unsigned long skew, added, corrected;
    Axis::ePatchAxisType type;
  };
  // The rows sit on both sides of each class border: 449 still corrects to 0, 450 already to 900.
  // Sums wrap before they are classified: 3000 + 900 is 3900, which is 300 within the turn and
  // corrects to 0.
  const Case cases[] = {
      {0, 0, 0, Axis::eAlongPatchAxes},           {449, 0, 0, Axis::eAlongPatchAxes},
      {450, 0, 900, Axis::eCrossedWithPatchAxes}, {1349, 0, 900, Axis::eCrossedWithPatchAxes},
      {1350, 0, 1800, Axis::eAlongPatchAxes},     {2249, 0, 1800, Axis::eAlongPatchAxes},
      {2250, 0, 2700, Axis::eCrossedWithPatchAxes}, {3149, 0, 2700, Axis::eCrossedWithPatchAxes},
      {3150, 0, 0, Axis::eAlongPatchAxes},        {3599, 0, 0, Axis::eAlongPatchAxes},
      {3000, 900, 0, Axis::eAlongPatchAxes},      {200, 300, 900, Axis::eCrossedWithPatchAxes},
      {3600, 7200, 0, Axis::eAlongPatchAxes},     {3599, 3599, 0, Axis::eAlongPatchAxes},
  };
  const Axis calculator;
  for (const Case& c : cases) {
    // Neither starting value is expected by a row, so an output that is left unwritten fails the
    // comparison.
    unsigned long corrected = 12345;
    Axis::ePatchAxisType type = Axis::eNotDetermined;
    calculator.GetPatchAxisTypeAndCorrectedSkew(c.skew, c.added, corrected, type);
    EXPECT_EQ(corrected, c.corrected) << c.skew << "+" << c.added;
    EXPECT_EQ(type, c.type) << c.skew << "+" << c.added;
    EXPECT_EQ(calculator.GetPatchAxisType(c.skew, c.added), c.type);
  }
}

TEST(CProbePatchPositionConverterTest, Conversions) {
  struct Case {
    const char* name;
    CDoublePoint offset;
    int kind;
    unsigned long skew;
    CDoublePoint position;
    int direction;
    double x, y;
  };
  // The fourth row shows the order of steps: (11, 20) less (10, 20) is (1, 0), and turning that by
  // -270 degrees gives (0, 1). In the turned offset row the position is zero, so the result is the
  // turned offset alone.
  const Case cases[] = {
      {"probe to patch, quarter turn", {0, 0}, 0, 900, {1, 0}, 1, 0, 1},
      {"patch to probe, quarter turn", {0, 0}, 0, 900, {0, 1}, 0, 1, 0},
      {"probe to patch adds the offset", {10, 20}, 0, 1800, {1, 2}, 1, 9, 18},
      {"patch to probe removes the offset first", {10, 20}, 0, 2700, {11, 20}, 0, 0, 1},
      {"turned offset", {1, 0}, 1, 900, {0, 0}, 1, 0, 1},
      {"no skew", {3, 4}, 0, 0, {1, 1}, 1, 4, 5},
  };
  const Converter converter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converter::SConversionInformation info = Conversion(c.offset, c.kind, c.skew, c.position, c.direction);
    ASSERT_TRUE(converter.ConvertPosition(info));
    EXPECT_EQ(info.result.valid, 1);
    EXPECT_NEAR(info.result.point.GetXValue(), c.x, kTolerance);
    EXPECT_NEAR(info.result.point.GetYValue(), c.y, kTolerance);
  }
}

TEST(CProbePatchPositionConverterTest, RoundTripsAndFailures) {
  const Converter converter;
  // Skews such as 137 and 2451 are no quarter turns, so both sine and cosine contribute and a
  // wrong sign in either direction would show.
  for (unsigned long skew : {0ul, 137ul, 900ul, 2451ul, 3599ul}) {
    Converter::SConversionInformation there = Conversion({2.5, -1.25}, 0, skew, {7.0, 3.0}, 1);
    ASSERT_TRUE(converter.ConvertPosition(there));
    Converter::SConversionInformation back = Conversion({2.5, -1.25}, 0, skew, there.result.point, 0);
    ASSERT_TRUE(converter.ConvertPosition(back));
    EXPECT_NEAR(back.result.point.GetXValue(), 7.0, 1e-9) << skew;
    EXPECT_NEAR(back.result.point.GetYValue(), 3.0, 1e-9) << skew;
    EXPECT_DOUBLE_EQ(back.offset.GetXValue(), 2.5);  // kind 0 leaves the offset alone
  }

  // An unknown kind changes nothing.
  Converter::SConversionInformation badKind = Conversion({1, 0}, 2, 900, {1, 0}, 1);
  EXPECT_FALSE(converter.ConvertPosition(badKind));
  EXPECT_EQ(badKind.result.valid, 0);
  EXPECT_DOUBLE_EQ(badKind.offset.GetXValue(), 1.0);

  // An unknown direction fails after the offset was turned.
  Converter::SConversionInformation badDirection = Conversion({1, 0}, 1, 900, {1, 0}, 5);
  // The kind is valid here, so the offset (1, 0) has already become (0, 1) when the direction is
  // refused.
  EXPECT_FALSE(converter.ConvertPosition(badDirection));
  EXPECT_EQ(badDirection.result.valid, 0);
  EXPECT_NEAR(badDirection.offset.GetXValue(), 0.0, kTolerance);
  EXPECT_NEAR(badDirection.offset.GetYValue(), 1.0, kTolerance);
}

TEST(SkewUnitsTest, DegreesOfTheSetupBecomeTenthsWithinOneTurn) {
  struct Case {
    double degrees;
    unsigned long tenths;
  };
  // 359.99 degrees is 3599.9 tenths, which rounds to 3600 and must wrap to 0. -725.5 degrees is
  // -7255 tenths; two whole turns leave -55, and adding one turn gives 3545.
  const Case cases[] = {{90.0, 900},  {0.0, 0},     {45.5, 455},  {45.54, 455}, {45.56, 456}, {359.99, 0},
                        {360.0, 0},   {-90.0, 2700}, {-0.04, 0},  {450.0, 900}, {-725.5, 3545}};
  for (const Case& c : cases) EXPECT_EQ(skewcalc::SkewTenthsFromDegrees(c.degrees), c.tenths) << c.degrees;
  EXPECT_EQ(skewcalc::SkewTenthsFromDegrees(std::nan("")), 0u);
  // Only the range is checked, since a double of this size cannot resolve single tenths.
  EXPECT_LT(skewcalc::SkewTenthsFromDegrees(1e300), 3600u);
}

TEST(CDoublePointTest, Arithmetic) {
  CDoublePoint p(1.5, -2.0);
  p += CDoublePoint(0.5, 1.0);
  EXPECT_DOUBLE_EQ(p.GetXValue(), 2.0);
  EXPECT_DOUBLE_EQ(p.GetYValue(), -1.0);
  p -= CDoublePoint(1.0, 1.0);
  p *= 3.0;
  EXPECT_DOUBLE_EQ(p.GetXValue(), 3.0);
  EXPECT_DOUBLE_EQ(p.GetYValue(), -6.0);
  p /= 2.0;
  EXPECT_DOUBLE_EQ(p.GetXValue(), 1.5);
  EXPECT_DOUBLE_EQ(p.GetYValue(), -3.0);
  p.SetXValue(9.0);
  p.SetYValue(8.0);
  const CDoublePoint copy = p;
  EXPECT_DOUBLE_EQ(copy.GetXValue(), 9.0);
  EXPECT_DOUBLE_EQ(copy.GetYValue(), 8.0);
  EXPECT_DOUBLE_EQ(CDoublePoint().GetXValue(), 0.0);
}
