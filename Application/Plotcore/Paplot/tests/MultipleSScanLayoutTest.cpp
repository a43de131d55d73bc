// The places of the S-scans in the multiple S-scan layout, side by side on the layout fractions.
#include "Application/Plotcore/Paplot/MultipleSScanLayout.h"

#include <gtest/gtest.h>

namespace multiplesscanlayouttest {

TEST(MultipleSScanLayoutTest, TheScansStandSideBySideOnTheNearestFractions) {
  const struct {
    uint32_t index, quantity;
    SQuadRect place;
  } cases[] = {
      {0, 1, {0, 0, 16, 16}},
      // Two groups: the left and right halves, the middle being fraction 7 (0.5).
      {0, 2, {0, 0, 16, 7}},
      {1, 2, {0, 7, 16, 16}},
      // Three: a third is 0.33333 (5), two thirds 0.66666 (11).
      {0, 3, {0, 0, 16, 5}},
      {1, 3, {0, 5, 16, 11}},
      {2, 3, {0, 11, 16, 16}},
      // Outside the scans or the maximum: the whole layout.
      {2, 2, {0, 0, 16, 16}},
      {0, 0, {0, 0, 16, 16}},
      {0, 4, {0, 0, 16, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " of " << c.quantity);
    const SQuadRect place = CalculateMultipleGroupLayoutScansPosition(c.index, c.quantity, 3);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.bottom, c.place.bottom);
    EXPECT_EQ(place.right, c.place.right);
  }
}

TEST(MultipleSScanLayoutTest, AFractionGoesToTheNearerBreakpointTheLowerOnATie) {
  const struct {
    double fraction;
    int32_t index;
  } cases[] = {
      {-0.1, 0},  {0.0, 0},   {0.17, 1},  {0.175, 2},
      // 0.25 to 0.292: 0.271 is exactly halfway.
      {0.271, 3}, {0.2711, 4}, {0.5, 7},  {0.9, 15}, {0.95, 16}, {1.0, 16}, {1.5, 16},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestLayoutFractionIndex(c.fraction), c.index) << c.fraction;
}

}  // namespace multiplesscanlayouttest
