// The Display menu's palette and colour rules, on ranges worked out by hand.
#include <gtest/gtest.h>

#include "Application/MainApp/View/Sonoviews/DisplayRules.h"

namespace sonoviews {
namespace {

// The meaning of value depends on the test: a typed start or end, a contrast or a brightness. Both
// bounds of the result are given, so a bound that should stay put is checked too.
struct RangeCase {
  const char* name;
  PaletteRange old;
  double value;
  PaletteRange expected;
};

void ExpectRange(const PaletteRange& shown, const PaletteRange& expected) {
  EXPECT_NEAR(shown.start, expected.start, 1e-9);
  EXPECT_NEAR(shown.end, expected.end, 1e-9);
}

TEST(DisplayRulesTest, AnAmplitudeBoundPushesTheOtherByTheSameStepWithinTheScale) {
  // A start that reaches or passes the end sets the end to the new start plus the step just made,
  // capped at 100. From 20 to 60 the step is 40, so the end becomes 100; from 40 to 95 it would be
  // 150 and stops at 100.
  const RangeCase starts[] = {
      {"inside the range", {20, 50}, 30, {30, 50}},
      {"at the end: the end moves 10 on", {20, 50}, 50, {50, 80}},
      {"past the end", {20, 50}, 60, {60, 100}},
      {"never past 100", {40, 90}, 95, {95, 100}},
  };
  for (const RangeCase& c : starts) {
    SCOPED_TRACE(c.name);
    ExpectRange(AmplitudePaletteStart(c.old, c.value), c.expected);
  }
  // The mirror rule: the start becomes the new end minus the step. From 50 to 35 the step is 15,
  // giving 20; from 50 to 20 it is 30, giving -10, which is raised to 0.
  const RangeCase ends[] = {
      {"inside the range", {20, 50}, 40, {20, 40}},
      {"at the start: the start moves back by the step, not below 0", {20, 50}, 20, {0, 20}},
      {"before the start", {40, 60}, 30, {0, 30}},
      {"by the step", {40, 50}, 35, {20, 35}},
  };
  for (const RangeCase& c : ends) {
    SCOPED_TRACE(c.name);
    ExpectRange(AmplitudePaletteEnd(c.old, c.value), c.expected);
  }
}

TEST(DisplayRulesTest, TheTOFDContrastKeepsTheCentreAndTheRangeInsideTheScale) {
  // Width is 100 minus contrast. At an edge both sides narrow equally, because trimming one side
  // alone would move the centre and so change the brightness.
  const RangeCase cases[] = {
      // centre 50: contrast 50 is a width of 50 about it.
      {"about the middle", {40, 60}, 50, {25, 75}},
      // centre 30: width 100 would start at -20; the start stays at 0 with width 60 (contrast 40).
      {"below 0", {20, 40}, 0, {0, 60}},
      // centre 80: width 60 would end at 110; the end stays at 100 with width 40 (contrast 60).
      {"past 100", {70, 90}, 40, {60, 100}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PaletteRange range = TOFDPaletteForContrast(c.old, c.value);
    ExpectRange(range, c.expected);
  }
  // Contrast is read back from the range, so after limiting it differs from the value typed: 0
  // typed above comes back as 40.
  EXPECT_EQ(TOFDPaletteContrast({0, 60}), 40);
  EXPECT_EQ(TOFDPaletteContrast({60, 100}), 60);
  EXPECT_EQ(TOFDPaletteContrast({25.5, 75}), 50);  // 100 - 49.5, truncated
}

TEST(DisplayRulesTest, TheTOFDBrightnessKeepsTheWidthAndTheRangeInsideTheScale) {
  // The centre is 100 minus brightness. Here the range slides back inside the scale at full width,
  // so 95 typed ends with centre 10, which reads as brightness 90.
  const RangeCase cases[] = {
      // brightness 30: centre 70, width 20.
      {"inside", {40, 60}, 30, {60, 80}},
      // brightness 95: centre 5 would start at -5.
      {"below 0", {40, 60}, 95, {0, 20}},
      // brightness 5: centre 95 would end at 105.
      {"past 100", {40, 60}, 5, {80, 100}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRange(TOFDPaletteForBrightness(c.old, c.value), c.expected);
  }
  EXPECT_EQ(TOFDPaletteBrightness({60, 80}), 30);
  EXPECT_EQ(TOFDPaletteBrightness({0, 25}), 87);  // 100 - 12.5, truncated
}

TEST(DisplayRulesTest, TheTOFDPaletteAxisRunsFromMinus100To100) {
  // Palette 0 to 100 maps to the axis as twice the value minus 100, so 25 gives -50; the way back
  // halves the sum with 100, so 20 gives 60.
  ExpectRange(TOFDPaletteToAxis({25, 75}), {-50, 50});
  ExpectRange(TOFDPaletteToAxis({0, 100}), {-100, 100});
  ExpectRange(TOFDPaletteFromAxis({-50, 50}), {25, 75});
  ExpectRange(TOFDPaletteFromAxis({20, 60}), {60, 80});
}

TEST(DisplayRulesTest, ColourListsMapTheirItemsAndShowOtherGridsAsOff) {
  const uint32_t grid[] = {0xFFC800, 0x00FF00, 0x9696FF, 0x00FFFF, 0x000000};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(GridColorOfIndex(i), grid[i]);
    EXPECT_EQ(GridIndexOfColor(grid[i]), i);
  }
  EXPECT_EQ(GridColorOfIndex(5), 0xFFFFFFFFu);
  // An index past the list gives the same colour as item 5, "Off".
  EXPECT_EQ(GridColorOfIndex(9), 0xFFFFFFFFu);
  EXPECT_EQ(GridIndexOfColor(0xFFFFFFFF), 5);
  EXPECT_EQ(GridIndexOfColor(0x123456), 5);

  const uint32_t ascan[] = {0xFF0000, 0x00FF00, 0x00FFFF, 0x000000, 0xFFFFFF, 0x0000FF};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(AScanIndexOfColor(ascan[i]), i);
  // Unlike the grid list, this one has no item to fall back on, so an unlisted colour gives -1,
  // which callers must not use as an index.
  EXPECT_EQ(AScanIndexOfColor(0x123456), -1);
  const uint32_t fft[] = {0x00FFFF, 0xFF0000, 0xFFFFFF, 0x000000};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FFTColorOfIndex(i), fft[i]);
  EXPECT_EQ(FFTIndexOfColor(0x00FF00), -1);
  // Each scheme locks the colour of its background: Black on 0, White on 1.
  EXPECT_EQ(AScanLockedColorIndex(0), 3);
  EXPECT_EQ(AScanLockedColorIndex(1), 4);
  // The same two colours are locked as in the A-scan list, but white sits at 2 here instead of 4.
  EXPECT_EQ(FFTLockedColorIndex(0), 3);
  EXPECT_EQ(FFTLockedColorIndex(1), 2);
}

}  // namespace
}  // namespace sonoviews
