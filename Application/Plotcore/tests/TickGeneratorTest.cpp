// The tick generators: round steps that fit their labels, first labels, decimals, pixel
// conversions, and the table-driven generator's bounds.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/TextFormat.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::ReportRecorder;
using Format = CTickGenerator::SFormatInformation;
using Drawing = CTickGenerator::STickDrawingInformation;

// Every character of a label is 5 pixels wide, so that label widths are known by hand.
class CFiveByCharacter : public CDrawingInterfaceHDC {
 public:
  using CDrawingInterfaceHDC::DIGetTextPixelSize;
  // The width depends on the number of characters alone: "10mm" is 4 * 5 = 20 pixels wide in any
  // font. Each text is also recorded, in the order of the calls.
  bool DIGetTextPixelSize(ULONG, LPCTSTR text, SIZE& size) override {
    size.cx = static_cast<LONG>(5 * std::u16string(text).size());
    size.cy = 8;
    measured.emplace_back(text);
    return true;
  }
  std::vector<std::u16string> measured;
};

class LinearTickTest : public ::testing::Test {
 protected:
  // The length is in pixels and the last pixel is length - 1, so with the default of 400 a value
  // lies at (value - start) / range * 399. Fields not set here keep their defaults.
  Format RulerOver(double start, double range, int32_t length = 400) {
    Format format;
    format.rulerStart = start;
    format.rulerRange = range;
    format.rulerLength = length;
    format.unitAbbreviation = u"mm";
    return format;
  }
  // Starts from a fresh drawing so that no counts of an earlier run remain, and sets a font, since
  // the default index of -1 makes the generator do nothing.
  PLOTCORE_STATUS Generate(Format& format) {
    drawing = Drawing{};
    drawing.fontIndex = 0;
    return generator.GenerateTick(&measure, &format, &drawing);
  }
  // Declared ahead of the generator, so it exists before the generator is built and until after it
  // is gone.
  ReportRecorder reports;
  CFiveByCharacter measure;
  CLinearTickGenerator generator;
  Drawing drawing;
};

TEST_F(LinearTickTest, TheRangeMultiplierBringsTheRangeToTensOfSteps) {
  // Range divided by multiplier comes to more than 10 and at most 100: 250 / 10 = 25, 5 / 0.1 =
  // 50, 100 / 1 = 100. The range 1e-6 is the exception, as the multiplier goes no lower than
  // 0.001.
  const std::pair<double, double> cases[] = {{250, 10}, {1000, 10}, {100, 1}, {5, 0.1}, {0.05, 0.001}, {1e-6, 0.001}};
  for (const auto& [range, multiplier] : cases) {
    EXPECT_DOUBLE_EQ(CLinearTickGenerator::GetRangeMultiplier(range), multiplier) << range;
  }
}

TEST_F(LinearTickTest, TheFirstRoundStepWhoseLabelsFitIsTaken) {
  Format format = RulerOver(0, 100);
  ASSERT_EQ(Generate(format), kPlotcoreDone);
  // Steps 1, 2 and 5 give 4, 8 and 20 pixels; "10mm" is 20 wide and does not fit 20.
  EXPECT_EQ(drawing.valueStep, 10);
  // Ticks begin one step before the start of the ruler, so the first one is off it.
  EXPECT_EQ(drawing.firstLabelValue, -10);
  EXPECT_EQ(drawing.firstTickPixel, -40);  // -10 / 100 * 399, rounded
  EXPECT_EQ(drawing.unitLabelIndex, 1) << "the first tick is left of the ruler";
  ASSERT_EQ(drawing.primaryCount, 1u);
  EXPECT_EQ(drawing.primary[0].pixelStep, 40.0f);
  // Twelve ticks, from pixel -40 to pixel 400 in steps of 40.
  EXPECT_EQ(drawing.primaryTickCount, (400 + 40) / 40 + 1);
  // Secondary ticks halve the primary step and tertiary ticks divide it by ten.
  EXPECT_EQ(drawing.secondary[0].pixelStep, 20.0f);
  EXPECT_EQ(drawing.tertiary[0].pixelStep, 4.0f);
  EXPECT_EQ(drawing.decimals, 0);
  EXPECT_EQ(measure.measured[0], u"0mm") << "labels are measured with the unit";
}

TEST_F(LinearTickTest, TheFirstLabelIsTheFirstMultipleOfTheStepOnTheRuler) {
  // Over a range of 50 a step of 2 gives 16 pixels, too few for a label such as "10mm" with its
  // 20; a step of 5 gives 40, so all four cases share that step.
  const std::pair<double, double> cases[] = {{-7, -5}, {12, 15}, {10, 10}, {0, 0}};
  for (const auto& [start, label] : cases) {
    Format format = RulerOver(start, 50);
    ASSERT_EQ(Generate(format), kPlotcoreDone) << start;
    ASSERT_EQ(drawing.valueStep, 5) << start;
    // firstLabelValue is one step left of the ruler, so the step is added back: for a start of 12
    // it is 10, and the first label on the ruler is 15. A start that is itself a multiple, such as
    // 10, gets the label.
    EXPECT_DOUBLE_EQ(drawing.firstLabelValue + drawing.valueStep, label) << start;
  }
}

TEST_F(LinearTickTest, DecimalsAreThoseTheLabelsNeed) {
  // Trailing zeros do not count, so "2.50" needs one decimal and "5.00" none.
  const std::pair<const char16_t*, int> texts[] = {{u"2.50", 1}, {u"5.00", 0}, {u"7.50", 1}, {u"12", 0}, {u"0.125", 3}};
  for (const auto& [text, decimals] : texts) EXPECT_EQ(SignificantDecimals(text), decimals);
  Format format = RulerOver(0, 1);
  format.numberOfDigits = 2;
  ASSERT_EQ(Generate(format), kPlotcoreDone);
  // A step of 0.05 gives 20 pixels, but "0.05mm" is 30 wide; 0.1 gives 40 and fits.
  EXPECT_EQ(drawing.valueStep, 0.1);
  EXPECT_EQ(drawing.decimals, 1) << "0.00, 0.10, 0.20";
}

TEST_F(LinearTickTest, ADescendingRulerStepsBackwards) {
  Format format = RulerOver(0, 100);
  format.ascendant = false;
  ASSERT_EQ(Generate(format), kPlotcoreDone);
  EXPECT_EQ(drawing.lastPixel, 0);
  EXPECT_LT(drawing.primary[0].pixelStep, 0);
  EXPECT_LT(drawing.tertiary[0].pixelStep, 0);
  double pixel = 0;
  ASSERT_EQ(generator.PositionToPixelHiPrecision(25, pixel, format), kPlotcoreDone);
  // Value 25 is 99.75 pixels from the ruler's start, which on a descending ruler is pixel 399.
  EXPECT_DOUBLE_EQ(pixel, 399 - 99.75);
  double value = 0;
  ASSERT_EQ(generator.PixelToPositionHiPrecision(399, value, format), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(value, 0);
}

TEST_F(LinearTickTest, PixelsRoundHalfAwayFromZero) {
  // Eleven pixels for a range of 10 make one pixel per unit, so each value is its own unrounded
  // pixel.
  const Format format = RulerOver(0, 10, 11);
  const std::pair<double, long> cases[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {-2.4, -2}};
  for (const auto& [value, expected] : cases) {
    long pixel = 0;
    ASSERT_EQ(generator.PositionToPixel(value, pixel, format), kPlotcoreDone);
    EXPECT_EQ(pixel, expected) << value;
  }
  long far = 0;
  ASSERT_EQ(generator.PositionToPixel(std::numeric_limits<double>::max(), far, RulerOver(0, 10, 11)), kPlotcoreDone);
  // Held at a billion, which still fits a 32-bit long.
  EXPECT_EQ(far, 1000000000);
  Format empty = RulerOver(0, 0);
  long pixel = 0;
  EXPECT_EQ(generator.PositionToPixel(1, pixel, empty), kPlotcoreNotApplicable);
  // Exactly one report: the zero range is reported, the value far off the ruler is not.
  EXPECT_EQ(reports.Tags(), (std::vector<std::u16string>{u"LinearTickGenerator"}));
}

TEST_F(LinearTickTest, ManyPositionsConvertAsOneDoes) {
  // The offset is added to each value before the conversion, so 1.5 with an offset of 1 becomes
  // 2.5 and rounds to 3.
  struct Case {
    const char* name;
    Format format;
    double offset;
    std::vector<double> values;
    std::vector<long> pixels;
  } cases[] = {
      {"halves away from zero", RulerOver(0, 10, 11), 0, {2.5, -2.5, 2.4, -2.4}, {3, -3, 2, -2}},
      {"the offset added first", RulerOver(0, 10, 11), 1, {1.5, -3.5, 1.4}, {3, -3, 2}},
      {"a descending ruler", RulerOver(0, 100), 0, {25, 0, 100}, {299, 399, 0}},  // 399 - 99.75
      // Positions with no pixel of their own (a "no value" maximum, infinities, NaN) are held a
      // billion pixels off screen instead of overflowing the conversion.
      {"far off the ruler",
       RulerOver(0, 1e-6, 11),
       0,
       {1e300, -1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()},
       {1000000000, -1000000000, 1000000000, 1000000000}},
  };
  // RulerOver makes ascending rulers only, so the third case is turned here by its index; a case
  // inserted before it would shift that index.
  cases[2].format.ascendant = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *generator.GetFormatInformationPointer() = c.format;
    // No case expects 99, so a pixel that was not written shows up in the comparison.
    std::vector<long> pixels(c.values.size(), 99);
    // This call takes no format and uses the one stored in the generator, which is why each case
    // is copied there first.
    ASSERT_EQ(generator.PositionsToPixels(c.values.data(), c.values.size(), c.offset, pixels.data()), kPlotcoreDone);
    EXPECT_EQ(pixels, c.pixels);
  }
  // A ruler without a range converts nothing and says so once.
  *generator.GetFormatInformationPointer() = RulerOver(0, 0);
  const double values[2] = {1, 2};
  long pixels[2] = {7, 7};
  EXPECT_EQ(generator.PositionsToPixels(values, 2, 0, pixels), kPlotcoreNotApplicable);
  // The 7 put in beforehand is still there, so the output is untouched on failure.
  EXPECT_EQ(pixels[0], 7);
  EXPECT_EQ(reports.Tags(), (std::vector<std::u16string>{u"LinearTickGenerator"}));
}

TEST_F(LinearTickTest, NothingToGenerateWithoutAFontOrARange) {
  Format format = RulerOver(0, 0);
  EXPECT_EQ(Generate(format), kPlotcoreUnchanged);
  format = RulerOver(0, 100);
  drawing = Drawing{};  // font index -1
  EXPECT_EQ(generator.GenerateTick(&measure, &format, &drawing), kPlotcoreUnchanged);
  EXPECT_EQ(drawing.primaryCount, 0u);
  // Quick mode needs no font: the step becomes the whole range, 100, and the decimals are taken
  // straight from numberOfDigits.
  format.quickMode = true;
  format.numberOfDigits = 3;
  EXPECT_EQ(generator.GenerateTick(&measure, &format, &drawing), kPlotcoreDone);
  EXPECT_EQ(drawing.decimals, 3);
  EXPECT_EQ(drawing.valueStep, 100);
}

TEST_F(LinearTickTest, ALongRulerKeepsEveryTertiaryTick) {
  Format format = RulerOver(0, 1000, 800);
  format.unitAbbreviation.clear();
  ASSERT_EQ(Generate(format), kPlotcoreDone);
  long tertiary = 0;
  // One run of ticks may be spread over several entries, so the repeats are added up; the number
  // of entries says nothing about the number of ticks.
  for (uint32_t i = 0; i < drawing.tertiaryCount; ++i) tertiary += drawing.tertiary[i].repeat;
  long primary = 0;
  for (uint32_t i = 0; i < drawing.primaryCount; ++i) primary += drawing.primary[i].repeat;
  EXPECT_EQ(tertiary, 10 * primary) << "repeats above 255 continue in further entries";
}

TEST(ExternalTickTest, TheTableCoversTheValidPixels) {
  ReportRecorder reports;
  CExternalTickGenerator generator;
  EXPECT_EQ(generator.SetFirstAndLastValidPixel(10, 10), kPlotcoreBadArgument);
  // The bounds may come in either order, but not be equal. Both ends count: 300 - 100 + 1 = 201.
  EXPECT_EQ(generator.SetFirstAndLastValidPixel(300, 100), kPlotcoreDone);
  EXPECT_EQ(generator.GetCount(), 201u);
  EXPECT_EQ(generator.GetLowestPixel(), 100);
  double* table = generator.GetPositionLUT();
  ASSERT_NE(table, nullptr);
  // Entry 0 belongs to the lowest valid pixel, so entry i holds the position of pixel 100 + i.
  for (int i = 0; i < 201; ++i) table[i] = 1000 + i;
  double value = 0;
  EXPECT_EQ(generator.PixelToPosition(99, value), kPlotcoreNoPixelPosition);
  EXPECT_EQ(generator.PixelToPosition(301, value), kPlotcoreNoPixelPosition);
  EXPECT_EQ(generator.PixelToPosition(100, value), kPlotcoreDone);
  EXPECT_EQ(value, 1000);
  long pixel = 0;
  // The table is read from pixel to position only; even a position that stands in it, such as
  // 1000, gets no pixel.
  EXPECT_EQ(generator.PositionToPixel(1000, pixel), kPlotcoreNotApplicable);
  // Many at once stop at the first that has no pixel.
  const double values[2] = {1000, 1001};
  long pixels[2] = {0, 0};
  EXPECT_EQ(generator.PositionsToPixels(values, 2, 0, pixels), kPlotcoreNotApplicable);
}

TEST(ExternalTickTest, TicksAreAtLeastTwentyPixelsApart) {
  ReportRecorder reports;
  CExternalTickGenerator generator;
  ASSERT_EQ(generator.SetFirstAndLastValidPixel(0, 200), kPlotcoreDone);
  double* table = generator.GetPositionLUT();
  // Each pixel's position is its own number, so labels run from 0 to 200.
  for (int i = 0; i <= 200; ++i) table[i] = i;
  ASSERT_EQ(generator.UpdateLonguestNumberString(), kPlotcoreDone);
  // All labels from 100 to 200 have three characters, and the first of them is kept. At 5 pixels a
  // character it is 15 wide.
  EXPECT_EQ(generator.GetLongestLabel(), u"100");
  CFiveByCharacter measure;
  Format* format = generator.GetFormatInformationPointer();
  // Matches the 201 pixels of the table. Format and drawing are the generator's own structures
  // here, changed through its pointers.
  format->rulerLength = 201;
  Drawing* drawing = generator.GetDrawinInformationPointer();
  drawing->fontIndex = 0;
  ASSERT_EQ(generator.GenerateTick(&measure, format, drawing), kPlotcoreDone);
  ASSERT_GT(drawing->primaryTickCount, 1);
  for (uint32_t i = 0; i < drawing->primaryCount; ++i) {
    EXPECT_GE(drawing->primary[i].pixelStep, 20.0f) << "a 15-pixel label still gets 20 pixels";
  }
  EXPECT_EQ(drawing->primaryTickCount, 10) << "eleven ticks would fall 19 pixels apart";
  EXPECT_FALSE(drawing->labelsByStep);
  // These compare numbers of entries, not ticks: each primary entry has two secondary and ten
  // tertiary ones.
  EXPECT_EQ(drawing->secondaryCount, 2 * drawing->primaryCount);
  EXPECT_EQ(drawing->tertiaryCount, 5 * drawing->secondaryCount);
  EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
