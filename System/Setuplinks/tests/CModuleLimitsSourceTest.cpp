// The limits source reads the plugged module's information and nothing else.
#include "System/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Copies the array into a vector, which the test macros can compare and print as a whole.
std::vector<DWORD> Values(const CDWordValues& a) {
  std::vector<DWORD> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

TEST_F(LinkTest, LimitsOfAPhasedArrayModule) {
  // The last two numbers of a row are the band's edges and the second is the driver index. The row
  // that begins with 0 must not appear in the result. The second row gives sqrt(2000000 * 8000000)
  // = 4000000 with index 4.
  driver().filters = {{1, 5, 0, 3500000, 3500000}, {2, 4, 0, 2000000, 8000000}, {0, 0, 0, 1500000, 1500000}};
  CModuleLimitsSource source(installed->handle);
  EXPECT_TRUE(source.IsPhasedArray());
  CDWordValues volts, indexes, hertz, filters;
  ASSERT_TRUE(source.GetVoltages(volts));
  ASSERT_TRUE(source.GetDriverVoltageIndexes(indexes));
  EXPECT_EQ(Values(volts), (std::vector<DWORD>{40, 80}));
  EXPECT_EQ(Values(indexes), (std::vector<DWORD>{0, 1}));
  ASSERT_TRUE(source.GetReceiverFilters(hertz, filters));
  EXPECT_EQ(Values(hertz), (std::vector<DWORD>{3500000, 4000000})) << "a band-pass is centred on its geometric mean";
  EXPECT_EQ(Values(filters), (std::vector<DWORD>{5, 4}));
  DWORD low = 0, high = 0;
  ASSERT_TRUE(source.GetPulseWidthRange(low, high));
  EXPECT_EQ(low, 30u);
  EXPECT_EQ(high, 500u);
  ASSERT_TRUE(source.GetMaximumPRF(low, high));
  EXPECT_EQ(high, 12000u);
  ASSERT_TRUE(source.GetAScanTimeLimit(low, high));
  EXPECT_EQ(high, 9900800u);
  ASSERT_TRUE(source.GetFocalLawDelayLimit(low, high));
  // In tenths of a nanosecond, so this is 10230 ns.
  EXPECT_EQ(high, 102300u);
}

TEST_F(LinkTest, LimitsOfAConventionalModule) {
  driver().phasedArray = false;
  // Rewrites the driver's answer to the module-information call and leaves other calls alone. The
  // source is created afterwards, so it can only see the changed answer.
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code != 0x8002085D) return;
    const DWORD selectable = 1;
    // A count of 3, then pairs of voltage and driver index: 50 V is 0, 100 V is 1 and 200 V is 3.
    const WORD limits[] = {3, 50, 0, 100, 1, 200, 3};
    std::memcpy(out + 4 + 96, &selectable, 4);
    std::memcpy(out + 4 + 100, limits, sizeof limits);
  };
  CModuleLimitsSource source(installed->handle);
  EXPECT_FALSE(source.IsPhasedArray());
  CDWordValues volts, indexes;
  ASSERT_TRUE(source.GetVoltages(volts));
  ASSERT_TRUE(source.GetDriverVoltageIndexes(indexes));
  EXPECT_EQ(Values(volts), (std::vector<DWORD>{50, 100, 200}));
  // The gap from 1 to 3 shows that the indexes come from the answer and not from the position in
  // the list.
  EXPECT_EQ(Values(indexes), (std::vector<DWORD>{0, 1, 3}));
  DWORD low = 0, high = 0;
  // A conventional module offers no focal-law delay limit, so the query fails.
  EXPECT_FALSE(source.GetFocalLawDelayLimit(low, high));
}

TEST_F(LinkTest, NoModuleInformationNoLimits) {
  // With the module-information call refused, each query below must report failure instead of
  // passing off its initial values as limits.
  driver().refused = {0x8002085D};
  CModuleLimitsSource source(installed->handle);
  CDWordValues a, b;
  DWORD low = 0, high = 0;
  EXPECT_FALSE(source.GetVoltages(a));
  EXPECT_FALSE(source.GetReceiverFilters(a, b));
  EXPECT_FALSE(source.GetPulseWidthRange(low, high));
  EXPECT_FALSE(source.GetMaximumPRF(low, high));
  EXPECT_FALSE(source.GetAScanTimeLimit(low, high));
}

// Runs against the module's own driver instead of the recording one. The voltages are only
// required to exist, while the filter count and the pulse-width range are checked exactly.
TEST_F(LinkTest, LimitsOfThePhasedArrayModulesOwnDriver) {
  UseModule(ModuleKind::Pha1);
  CModuleLimitsSource source(installed->handle);
  EXPECT_TRUE(source.IsPhasedArray());
  CDWordValues volts, hertz, indexes;
  EXPECT_TRUE(source.GetVoltages(volts));
  EXPECT_GT(volts.GetSize(), 0);
  ASSERT_TRUE(source.GetReceiverFilters(hertz, indexes));
  EXPECT_EQ(hertz.GetSize(), 7) << "the table's filter of kind 0 is no filter";
  DWORD low = 0, high = 0;
  ASSERT_TRUE(source.GetPulseWidthRange(low, high));
  EXPECT_EQ(low, 30u);
  EXPECT_EQ(high, 500u);
}

}  // namespace
}  // namespace setuplinks_test
