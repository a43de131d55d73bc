/*
 * Follows an ultrasound reading from its acquired value to the text on the screen.
 * ConvertInDisplayedUnit turns seconds, metres or percent into the displayed unit,
 * FormatValueForDisplay adds the decimals or the severity letter, and AddUnitToDisplayedValue
 * appends the unit. Captions are built separately from the gates and their measurement modes.
 * Times and lengths go in as SI values, and a unit factor of 1000 gives millimetres. A reading
 * without a value travels as kNoValue and ends as three dashes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Application/Control/Reading/CUTReadingUtil.h"

namespace {

using Modes = CUTReadingUtil::SGatesMeasurementMode;
using Gates = CUTReadingUtil::SThicknessGates;
using Reference = CUTReadingUtil::SReferenceSource;

// Indexed by EGate in the order I, A, B, like the reference array below.
constexpr Modes kIEdgeAPeakBPeak{{eGateMeasurementMode_Edge, eGateMeasurementMode_Peak, eGateMeasurementMode_Peak}};
// No gate is synchronised on another, so positions are measured from the time origin that is
// passed in.
const Reference kPulse[3] = {{0, CCScanDataProcessorUltrasound::eNoGate, CCScanDataProcessorUltrasound::eNoMeasurement},
                             {0, CCScanDataProcessorUltrasound::eNoGate, CCScanDataProcessorUltrasound::eNoMeasurement},
                             {0, CCScanDataProcessorUltrasound::eNoGate, CCScanDataProcessorUltrasound::eNoMeasurement}};

CString Text(const char16_t* text) { return CString(text); }

// A gate's mode puts / for edge or ^ for peak behind the caption, and an unused gate gets no mark.
// The mode comes from the gate the reading belongs to: A/ follows the second entry, DB^ the third.
// A thickness names both gates, or one when both are the same. Ids outside the table, on either
// side, give an empty caption.
TEST(UTReadingTest, CaptionsCarryTheMarkOfTheirGatesMode) {
  const CUTReadingUtil util;
  struct Case {
    EReading reading;
    Modes modes;
    Gates gates;
    const char16_t* caption;
  } cases[] = {
      {eReading_APosition, {{eGateMeasurementMode_Peak, eGateMeasurementMode_Edge, eGateMeasurementMode_Peak}},
       {eGate_A, eGate_B}, u"A/"},
      {eReading_DB, kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u"DB^"},
      {eReading_IPositionWater, kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u"I(w)/"},
      {eReading_ViA, {{eGateMeasurementMode_Peak, eGateMeasurementMode_Unused, eGateMeasurementMode_Peak}},
       {eGate_A, eGate_B}, u"ViA"},
      {eReading_Thickness, kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u"T (A^ - B^)"},
      {eReading_Thickness, kIEdgeAPeakBPeak, {eGate_A, eGate_A}, u"T (A^)"},
      {eReading_APercent, kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u"A%"},
      {eReading_Amplitude_Ur, kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u"%(U(r))"},
      {static_cast<EReading>(64), kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u""},
      {static_cast<EReading>(-1), kIEdgeAPeakBPeak, {eGate_A, eGate_B}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(util.GetReadingCaption(c.reading, c.modes, c.gates), Text(c.caption));
  }
  CUTReadingUtil::ReadingArray readings;
  readings.Add(eReading_APercent);
  readings.Add(eReading_DA);
  readings.Add(eReading_Thickness);
  // The captions are joined in array order with a comma and no blank, and none follows the last.
  // An empty array gives an empty text.
  EXPECT_EQ(util.GetReadingCaptionList(readings, kIEdgeAPeakBPeak, {eGate_I, eGate_A}), Text(u"A%,DA^,T (I/ - A^)"));
  EXPECT_EQ(util.GetReadingCaptionList(CUTReadingUtil::ReadingArray(), kIEdgeAPeakBPeak, {eGate_I, eGate_A}),
            Text(u""));
  // An indication's own gates: the second's mode wins when both name one gate; the others are unused.
  EXPECT_EQ(util.GetReadingCaption(eReading_Thickness, CUTReadingUtil::SIndicationReadingInfo{
                                                           eGate_B, eGateMeasurementMode_Peak, eGate_B,
                                                           eGateMeasurementMode_Edge}),
            Text(u"T (B/)"));
  EXPECT_EQ(util.GetReadingCaption(eReading_APosition, CUTReadingUtil::SIndicationReadingInfo{
                                                           eGate_I, eGateMeasurementMode_Edge, eGate_B,
                                                           eGateMeasurementMode_Peak}),
            Text(u"A"));
}

// The three numbers of a case are the decimals for millimetres, for inches, and for inches with
// the time path.
TEST(UTReadingTest, DetailsUnitsAndDecimalsByReading) {
  const CUTReadingUtil util;
  EXPECT_EQ(util.GetReadingDetail(eReading_BPosition), Text(u"Position in gate B"));
  EXPECT_EQ(util.GetReadingDetail(eReading_IPositionWater), Text(u"Position in gate I in water"));
  EXPECT_EQ(util.GetReadingDetail(static_cast<EReading>(64)), Text(u""));
  CUTReadingUtil::ReadingArray readings;
  readings.Add(eReading_None);
  readings.Add(eReading_ScaleFactor);
  CStringArray details;
  util.GetReadingDetailList(readings, details);
  // The output array starts empty and is grown to the number of readings; each detail sits at the
  // index of its reading.
  ASSERT_EQ(details.GetSize(), 2);
  EXPECT_EQ(details[0], Text(u"None"));
  EXPECT_EQ(details[1], Text(u"Scale factor"));

  struct Case {
    EReading reading;
    const char16_t* unit;
    int millimetres, inches, time;
  } cases[] = {
      {eReading_APercent, u"%", 1, 1, 1},      {eReading_AdBR, u"dB", 1, 1, 1},
      {eReading_APosition, u"us", 2, 3, 2},    {eReading_EPosition, u"us", 2, 3, 2},
      {eReading_Thickness, u"mm", 2, 3, 2},    {eReading_Smr, u"mm", 2, 3, 2},
      {eReading_API_HW, u"mm", 2, 3, 2},       {eReading_ViB, u"mm", 2, 3, 2},
      {eReading_TOFD_Length, u"mm", 2, 3, 2},  {eReading_LA, u"", 0, 0, 0},
      {eReading_AWS_D_C, u"", 0, 0, 0},        {eReading_AWS_D_D, u"", 1, 1, 1},
      {eReading_AWS_D_A, u"dB", 1, 1, 1},      {eReading_ScaleFactor, u"X", 0, 0, 0},
      {eReading_None, u"", 0, 0, 0},           {eReading_Amplitude_Um, u"%", 1, 1, 1},
      {eReading_MaterialLoss, u"%", 1, 1, 1},  {static_cast<EReading>(70), u"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    EXPECT_EQ(util.GetReadingUnit(c.reading, u"mm", u"us"), Text(c.unit));
    // The start value of -1 shows that a number is written even for ids outside the table, which
    // get 0.
    int decimals = -1;
    util.GetNeededDecimalQty(c.reading, eHalfPath, false, decimals);
    EXPECT_EQ(decimals, c.millimetres);
    util.GetNeededDecimalQty(c.reading, eHalfPath, true, decimals);
    EXPECT_EQ(decimals, c.inches);
    util.GetNeededDecimalQty(c.reading, eTime, true, decimals);
    // Distances keep their unit's decimals in the time path; only the sound path changes.
    EXPECT_EQ(decimals, c.reading == eReading_Smr || c.reading == eReading_API_HW || c.reading == eReading_ViB ||
                                c.reading == eReading_TOFD_Length
                            ? 3
                            : c.time);
  }
}

// A position is (value - origin) * velocity, halved for one way and multiplied by the cosine of
// the angle for depth. In water 8 us * 1480 m/s / 2 gives 5.92 mm. A relative thickness leaves the
// origin out: 10 us * 5920 m/s / 2 gives 29.6 mm, and at 60 degrees half of that.
TEST(UTReadingTest, AcquiredValuesAreConvertedByTheirPath) {
  const CUTReadingUtil util;
  // A gate A detection at 10 us with the material starting at 2 us, steel at 5920 m/s: 8 us of
  // path, 47.36 mm there and back, 23.68 mm one way, 16.744 mm deep at 45 degrees.
  const double origin = 2e-6;
  struct Case {
    const char* name;
    EReading reading;
    double value;
    ePathID path;
    double angle;
    bool relative;
    double expected;
  } cases[] = {
      {"gate A, time", eReading_APosition, 10e-6, eTime, 45, false, 8.0},
      {"gate A, full path", eReading_APosition, 10e-6, eFullPath, 45, false, 47.36},
      {"gate A, half path", eReading_APosition, 10e-6, eHalfPath, 45, false, 23.68},
      {"gate A, true depth", eReading_APosition, 10e-6, eTrueDepth, 45, false, 23.68 * std::cos(M_PI / 4)},
      {"gate B", eReading_BPosition, 10e-6, eHalfPath, 0, false, 23.68},
      // Gate I in water: sound at 1480 m/s whatever the material.
      {"gate I in water", eReading_IPositionWater, 10e-6, eHalfPath, 0, false, 5.92},
      {"gate I", eReading_IPosition, 10e-6, eHalfPath, 0, false, 23.68},
      {"cursor", eReading_Um, 10e-6, eHalfPath, 0, false, 23.68},
      // Differences are lengths of time: the origin cancels.
      {"cursor difference", eReading_Umr, 3e-6, eHalfPath, 0, false, 8.88},
      {"probe cursor difference", eReading_Pmr, 3e-6, eTime, 0, false, 3.0},
      {"thickness", eReading_Thickness, 10e-6, eHalfPath, 0, false, 23.68},
      {"relative thickness", eReading_Thickness, 10e-6, eHalfPath, 0, true, 29.6},
      {"thickness at 60 degrees", eReading_Thickness, 10e-6, eHalfPath, 60, true, 14.8},
      {"zero thickness", eReading_Thickness, 0.0, eHalfPath, 0, false, 0.0},
      {"depth", eReading_DA, 0.0123456, eHalfPath, 0, false, 12.3456},
      {"amplitude", eReading_APercent, 87.5, eHalfPath, 0, false, 87.5},
  };
  // Zero thickness is a case of its own: taking the origin off would give -5.92 mm instead of 0.
  // Depths arrive in metres and are only scaled, and percentages pass through unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(util.ConvertInDisplayedUnit(c.value, c.reading, 1000.0, origin, 5920.0, c.angle, c.relative, c.path,
                                            kPulse),
                c.expected, 1e-9);
  }
  // A gate synchronised on another gate measures from that gate's detection, except in time.
  Reference synchronised[3] = {kPulse[0], kPulse[1], kPulse[2]};
  // Only gate A is synchronised; gate B keeps its own entry in the array.
  synchronised[1].synchronized = 1;
  // The 3 us already count from the other gate's detection, so the origin is not taken off: 3 us *
  // 5920 m/s / 2 = 8.88 mm.
  EXPECT_NEAR(util.ConvertInDisplayedUnit(3e-6, eReading_APosition, 1000.0, origin, 5920.0, 0, false, eHalfPath,
                                          synchronised),
              8.88, 1e-9);
  // With the same array gate B still loses the origin, leaving 1 us or 2.96 mm, because each gate
  // looks at its own entry.
  EXPECT_NEAR(util.ConvertInDisplayedUnit(3e-6, eReading_BPosition, 1000.0, origin, 5920.0, 0, false, eHalfPath,
                                          synchronised),
              (3e-6 - origin) * 5920.0 * 1000.0 / 2, 1e-9);
  // The time path takes the origin off even for a synchronised gate: 10 us - 2 us = 8 us.
  EXPECT_NEAR(util.ConvertInDisplayedUnit(10e-6, eReading_APosition, 1000.0, origin, 5920.0, 0, false, eTime,
                                          synchronised),
              8.0, 1e-9);
  // An unknown path or reading returns the sentinel itself, so an exact comparison is right here.
  EXPECT_EQ(util.ConvertInDisplayedUnit(10e-6, eReading_APosition, 1000.0, origin, 5920.0, 0, false, ePathIDInvalid,
                                        kPulse),
            CUTReadingUtil::kNoValue);
  EXPECT_EQ(util.ConvertInDisplayedUnit(1.0, static_cast<EReading>(64), 1000.0, origin, 5920.0, 0, false, eHalfPath,
                                        kPulse),
            CUTReadingUtil::kNoValue);
}

TEST(UTReadingTest, DisplayTextsAndUnits) {
  const CUTReadingUtil util;
  auto format = [&](double value, EReading reading, bool inch = false, ePathID path = eHalfPath) {
    // The text starts filled, so a reading that shows nothing must clear it rather than leave it
    // alone.
    CString text = u"old";
    // 1000 / 25.4 converts metres to inches: 0.0254 m becomes 1.000. Weld type and part thickness
    // matter only to the severity classes.
    util.FormatValueForDisplay(value, reading, inch, inch ? 1000.0 / 25.4 : 1000.0, 2e-6, 5920.0, 0.0, false, path,
                               kPulse, eAWSD_WeldTypeCompressive, 0.010, text);
    return text;
  };
  EXPECT_EQ(format(0.0123456, eReading_DA), Text(u"12.35"));
  EXPECT_EQ(format(0.0254, eReading_DA, true), Text(u"1.000"));
  EXPECT_EQ(format(10e-6, eReading_APosition, true, eTime), Text(u"8.00"));
  EXPECT_EQ(format(87.54, eReading_APercent), Text(u"87.5"));
  EXPECT_EQ(format(3.0, eReading_LA), Text(u"3"));
  EXPECT_EQ(format(5.0, eReading_None), Text(u""));
  EXPECT_EQ(format(CUTReadingUtil::kNoValue, eReading_APercent), Text(u"---"));
  // At this magnitude neighbouring doubles lie far more than 1e-11 apart, so the difference is
  // kNoValue itself.
  EXPECT_EQ(format(CUTReadingUtil::kNoValue - 1e-11, eReading_APercent), Text(u"---"));
  // For this whole-number reading the largest 32-bit integer also means no value, and the extra
  // 0.4 does not hide it. One less is printed as an ordinary number.
  EXPECT_EQ(format(2147483647.4, eReading_AWS_D_C), Text(u"---"));
  EXPECT_EQ(format(2147483646.0, eReading_AWS_D_C), Text(u"2147483646"));
  // The conversion answers kNoValue for the invalid path, and that turns into dashes, not into a
  // huge number.
  EXPECT_EQ(format(10e-6, eReading_APosition, false, ePathIDInvalid), Text(u"---"));
  EXPECT_EQ(format(1.0, static_cast<EReading>(64)), Text(u"---"));

  CString text = u"12.35";
  util.AddUnitToDisplayedValue(eReading_DA, u"mm", u"us", false, text);
  EXPECT_EQ(text, Text(u"12.35 mm"));
  text = u"12.35";
  util.AddUnitToDisplayedValue(eReading_DA, u"mm", u"us", true, text);
  EXPECT_EQ(text, Text(u"12.35 (mm)"));
  text = u"3";
  util.AddUnitToDisplayedValue(eReading_LA, u"mm", u"us", true, text);
  // Without a unit the text stays as it is: no blank and no empty parentheses.
  EXPECT_EQ(text, Text(u"3"));
}

// A rating is compared with three ascending limits, chosen by weld type, angle and thickness
// range. A limit belongs to the class it closes, and a rating above the third is D.
TEST(UTReadingTest, SeverityClassesOfTheWeldStandard) {
  const CUTReadingUtil util;
  // Thickness is in metres for both systems; the inch flag only selects the other set of ranges.
  // The angle matters to the CL reading alone, since the other class readings fix their own, hence
  // the zeros below.
  auto rate = [&](double rating, EReading reading, double angle, E_AWSD_WeldType weld, double thickness,
                  bool inch = false) {
    CString text;
    util.FormatValueForDisplay(rating, reading, inch, 1000.0, 0.0, 5920.0, angle, false, eHalfPath, kPulse, weld,
                               thickness, text);
    return text;
  };
  // 70 degrees, compressive, 10 mm: A up to 5, B up to 6, C up to 7, D above.
  EXPECT_EQ(rate(5, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.010), Text(u"A"));
  EXPECT_EQ(rate(6, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.010), Text(u"B"));
  EXPECT_EQ(rate(7, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.010), Text(u"C"));
  EXPECT_EQ(rate(8, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.010), Text(u"D"));
  // The rating is not cut to a whole number: 6.5 is already above the limit 6 of B.
  EXPECT_EQ(rate(6.5, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.010), Text(u"C"));
  // Tensile, 60 degrees, over 100 mm: 1 / 3 / 5.
  EXPECT_EQ(rate(3, eReading_AWS_D_CLASS_60, 0, eAWSD_WeldTypeTensile, 0.150), Text(u"B"));
  EXPECT_EQ(rate(5.5, eReading_AWS_D_CLASS_60, 0, eAWSD_WeldTypeTensile, 0.150), Text(u"D"));
  // Empty cells of the standard rate everything A.
  EXPECT_EQ(rate(99, eReading_AWS_D_CLASS_45, 0, eAWSD_WeldTypeCompressive, 0.010), Text(u"A"));
  // The probe's own angle picks the column of the CL reading; other angles have none.
  EXPECT_EQ(rate(-2, eReading_AWS_D_CLASS_CL, -60, eAWSD_WeldTypeCompressive, 0.080), Text(u"A"));
  // The sign of the probe angle is ignored, so -60 uses the column for 60. Limits can be negative:
  // here A ends at -2, and -1 is already B.
  EXPECT_EQ(rate(-1, eReading_AWS_D_CLASS_CL, -60, eAWSD_WeldTypeCompressive, 0.080), Text(u"B"));
  // 50 degrees is too far from 45 and from 60 to use either column, so there is no limit to
  // compare with.
  EXPECT_EQ(rate(0, eReading_AWS_D_CLASS_CL, 50, eAWSD_WeldTypeCompressive, 0.080), Text(u"---"));
  // Outside the standard's thicknesses there is no class.
  EXPECT_EQ(rate(0, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.2001), Text(u"---"));
  // Both ends are guarded. The range found outside is 5, one past the five stored ranges, so it
  // must not be used as an index.
  EXPECT_EQ(rate(0, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.005), Text(u"---"));
  // 3/4 inch in the inch system is range 0; the same plate in metric is range 0 as well.
  EXPECT_EQ(rate(5, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.01905, true), Text(u"A"));
  // 19.5 mm is just over 3/4 inch, or 19.05 mm, so the next range applies, where the same rating
  // of 5 is D instead of A.
  EXPECT_EQ(rate(5, eReading_AWS_D_CLASS_70, 0, eAWSD_WeldTypeCompressive, 0.0195, true), Text(u"D"));

  using A = CUTReadingUtil::E_AWSD_Angle;
  // The absolute angle may differ by up to 2 degrees from 45, 60 or 70, both ends included: 43 and
  // 47 count as 45, but 47.1 does not.
  EXPECT_EQ(util.GetAWSD_AngleFor_CLASS_CL(-60), A::eAWSD_Angle60);
  EXPECT_EQ(util.GetAWSD_AngleFor_CLASS_CL(47), A::eAWSD_Angle45);
  EXPECT_EQ(util.GetAWSD_AngleFor_CLASS_CL(43), A::eAWSD_Angle45);
  EXPECT_EQ(util.GetAWSD_AngleFor_CLASS_CL(47.1), A::eAWSD_AngleOther);
  EXPECT_EQ(util.GetAWSD_AngleFor_CLASS_CL(72), A::eAWSD_Angle70);
  EXPECT_EQ(util.GetAWSD_AngleFor_CLASS_CL(0), A::eAWSD_AngleOther);

  using S = CUTReadingUtil::E_AWSD_System;
  EXPECT_TRUE(util.IsThicknessSupportedForAngle(A::eAWSD_Angle70, 0.020, S::eAWSD_Metric));
  // At 45 degrees this range has empty cells, which would rate everything A. This question is how
  // a caller tells such an A from a real one.
  EXPECT_FALSE(util.IsThicknessSupportedForAngle(A::eAWSD_Angle45, 0.020, S::eAWSD_Metric));
  EXPECT_FALSE(util.IsThicknessSupportedForAngle(A::eAWSD_Angle45, 0.0201, S::eAWSD_Metric));
  EXPECT_TRUE(util.IsThicknessSupportedForAngle(A::eAWSD_Angle45, 0.0381, S::eAWSD_Metric));
  // 38.1 mm is exactly 1.5 inches. In the inch system it still belongs to a range without classes
  // for 45 degrees, while the metric ranges already place it in the next one.
  EXPECT_FALSE(util.IsThicknessSupportedForAngle(A::eAWSD_Angle45, 0.0381, S::eAWSD_Inch));
  for (A angle : {A::eAWSD_Angle45, A::eAWSD_Angle60, A::eAWSD_Angle70, A::eAWSD_AngleOther}) {
    EXPECT_FALSE(util.IsThicknessSupportedForAngle(angle, 0.2001, S::eAWSD_Metric));
  }
  // The thickness is fine here, but eAWSD_AngleOther is 3 and the limits hold only three angle
  // columns, so the answer must come without reading the table.
  EXPECT_FALSE(util.IsThicknessSupportedForAngle(A::eAWSD_AngleOther, 0.05, S::eAWSD_Metric));
}

}  // namespace
