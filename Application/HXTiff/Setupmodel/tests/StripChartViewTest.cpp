// The strip chart view of a setup: its table, an average repetition frequency that starts at the
// largest finite double, and quantities kept as given.
#include <limits>

#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoStripChartView.h"

namespace leafclass_test {
namespace {

using SC = IStripChartView;

constexpr double kLargest = std::numeric_limits<double>::max();

// The last two numbers of each row are the value a new object starts with and a different sample
// to set. The closing 16 and 128 are the byte counts for saving: two doubles of 8 bytes lie
// outside the table, and eight entries of 16 bytes (the group's name and seven rows) make the
// table.
SetupClass StripChart() {
  return {"StripChartView",
          &CLSID_StripChartView,
          &hxtiff::OperationsOf<IStripChartView>(),
          15630,
          u"StripChartView_GROUP",
          {
              Row<&SC::SetData1, &SC::GetData1>("Data1", 0x3E0E, hxt_TYPE_ULONG, 0, 2),
              Row<&SC::SetData2, &SC::GetData2>("Data2", 0x3F0E, hxt_TYPE_ULONG, 3, 4),
              Row<&SC::SetMode, &SC::GetMode>("Mode", 0x400E, hxt_TYPE_ULONG, 1, 0),
              Row<&SC::SetOrientation, &SC::GetOrientation>("Orientation", 0x410E, hxt_TYPE_ULONG, 0, 1),
              Row<&SC::SetCompression_OBSOLETE, &SC::GetCompression_OBSOLETE>("Compression_OBSOLETE", 0x420E,
                                                                              hxt_TYPE_ULONG, 0, 8),
              Row<&SC::SetRealTimeRange, &SC::GetRealTimeRange>("RealTimeRange", 0x430E, hxt_TYPE_DOUBLE, 10.0, 2.5),
              Row<&SC::SetAveragePRF, &SC::GetAveragePRF>("AveragePRF", 0x440E, hxt_TYPE_DOUBLE, kLargest, 1000.0),
          },
          16,
          128};
}

// The suffix generator puts the class's name, not an index, in each test's name; googletest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(StripChartView, SetupClassTest, ::testing::Values(StripChart()),
                         [](const auto& info) { return std::string(info.param.name); });

// COM clients call by position in the table, so a method inserted or moved shifts the ones after
// it. RealTimeRange and AveragePRF come after GetSize, at 22 to 25, not beside the other
// quantities.
TEST(StripChartViewInterface, KeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&SC::SetData1), 7},           {SlotOf(&SC::GetOrientation), 14},
      {SlotOf(&SC::GetCompression_OBSOLETE), 16}, {SlotOf(&SC::CreateDefaultTree), 17},
      {SlotOf(&SC::GetSize), 21},           {SlotOf(&SC::SetRealTimeRange), 22},
      {SlotOf(&SC::GetAveragePRF), 25},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

class StripCharts : public SetupObject {};

TEST_F(StripCharts, TheUnknownRepetitionFrequencyIsTheLargestFiniteDouble) {
  IStripChartViewPtr chart(Make(StripChart()));
  const double prf = chart->GetAveragePRFValue();
  // Comparing the bits pins the exact double: the highest finite exponent, 0x7FE, with all 52
  // fraction bits set.
  uint64_t bits = 0;
  std::memcpy(&bits, &prf, sizeof bits);
  EXPECT_EQ(bits, 0x7FEFFFFFFFFFFFFFu);
  ASSERT_EQ(chart->SetAveragePRF(kLargest), S_OK);
  EXPECT_TRUE(parent.notices.empty()) << "the default again is no change";
  ASSERT_EQ(chart->SetAveragePRF(std::numeric_limits<double>::infinity()), S_OK);
  // The list is not cleared after creation, so this one notice is the change to infinity alone.
  EXPECT_EQ(parent.notices.size(), 1u);
  EXPECT_EQ(chart->GetAveragePRFValue(), std::numeric_limits<double>::infinity()) << "stored as given";
}

TEST_F(StripCharts, AnInvalidQuantityIsKept) {
  IStripChartViewPtr chart(Make(StripChart()));
  ASSERT_EQ(chart->SetData2(eStripChartDataType_Invalid), S_OK);
  EXPECT_EQ(chart->GetData2Value(), 4);
  // No enumerator is needed for 77: the setter must neither refuse nor clamp it.
  ASSERT_EQ(chart->SetMode(static_cast<EStripChartMode>(77)), S_OK);
  EXPECT_EQ(chart->GetModeValue(), 77);
}

}  // namespace
}  // namespace leafclass_test
