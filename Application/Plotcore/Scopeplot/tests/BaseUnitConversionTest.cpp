// The divider table: records by axis, dividers by data type, 1.0 wherever nothing was set.
#include "Application/Plotcore/Scopeplot/BaseUnitConversion.h"

#include <gtest/gtest.h>

namespace {

// Checks that a divider can be stored only once its axis has a record, and that a lookup which
// finds nothing yields 1.0, so a value divided by it stays unchanged.
constexpr uint32_t kPixel = 18, kMetre = 2, kMillimetre = 3;

// A result of 0 means done and 1 refused. The second add must not reset the record: 0.1 is still
// there after it, and only an explicit set changes it to 0.25.
TEST(BaseUnitConversionTest, RecordsAreAddedOncePerAxisAndKeepTheirDividers) {
  CBaseUnitConversion table;
  EXPECT_EQ(table.SetBaseUnitConversionDivider(7, kPixel, 1.0), 1) << "no record for the axis yet";
  EXPECT_EQ(table.AddBaseUnitConversionInfo(7), 0);
  EXPECT_EQ(table.SetBaseUnitConversionDivider(7, kMillimetre, 0.1), 0);
  EXPECT_EQ(table.AddBaseUnitConversionInfo(7), 1) << "a second record for one axis";
  EXPECT_DOUBLE_EQ(table.GetBaseUnitConversionDivider(7, kMillimetre), 0.1) << "the first record's dividers stay";
  EXPECT_EQ(table.SetBaseUnitConversionDivider(7, kMillimetre, 0.25), 0) << "a divider is replaced";
  EXPECT_DOUBLE_EQ(table.GetBaseUnitConversionDivider(7, kMillimetre), 0.25);
}

// Two axes with different metre dividers show that the key is the pair: axis 3 has no record,
// while axis 2 has one but no millimetre entry.
TEST(BaseUnitConversionTest, MissingAxesAndDataTypesDivideByOne) {
  CBaseUnitConversion table;
  table.AddBaseUnitConversionInfo(1);
  table.AddBaseUnitConversionInfo(2);
  table.SetBaseUnitConversionDivider(1, kMetre, 0.0001);
  table.SetBaseUnitConversionDivider(2, kMetre, 0.5);
  const struct {
    uint32_t axis;
    uint32_t type;
    double divider;
  } cases[] = {{1, kMetre, 0.0001}, {2, kMetre, 0.5}, {1, kPixel, 1.0}, {3, kMetre, 1.0}, {2, kMillimetre, 1.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(table.GetBaseUnitConversionDivider(c.axis, c.type), c.divider) << c.axis << " " << c.type;
  }
}

}  // namespace
