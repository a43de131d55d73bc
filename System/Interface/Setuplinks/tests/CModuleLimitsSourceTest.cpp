// The limits source reads the plugged module's information and nothing else.
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Asks CModuleLimitsSource for a module's limits while a simulated driver answers behind the
// device handle. Each test shapes that driver first, through its filter table, patched answer
// bytes, a refused code or another module kind, and only then builds the source on
// installed->handle. The getters return a bool and fill reference arguments, so a result used
// afterwards is guarded by ASSERT_TRUE. Values turns an array into a vector, which lets one
// comparison cover length, order and content.
std::vector<DWORD> Values(const CDWordValues& a) {
  std::vector<DWORD> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
  return v;
}

TEST_F(LinkTest, LimitsOfAPhasedArrayModule) {
  // The last two numbers of an entry are the edges of its band in hertz. Two entries have equal
  // edges, 3.5 and 1.5 MHz, and add nothing to the expected list; the five expected filters come
  // from the 2 to 8 MHz entry.
  driver().filters = {{1, 5, 0, 3500000, 3500000}, {2, 4, 0, 2000000, 8000000}, {0, 0, 0, 1500000, 1500000}};
  CModuleLimitsSource source(installed->handle);
  EXPECT_TRUE(source.IsPhasedArray());
  CDWordValues volts, indexes, hertz, filters;
  ASSERT_TRUE(source.GetVoltages(volts));
  ASSERT_TRUE(source.GetDriverVoltageIndexes(indexes));
  EXPECT_EQ(Values(volts), (std::vector<DWORD>{40, 80}));
  EXPECT_EQ(Values(indexes), (std::vector<DWORD>{0, 1}));
  ASSERT_TRUE(source.GetReceiverFilters(hertz, filters));
  // The band of 2 to 8 MHz passes the driver's 2, 2.25, 4, 5 and 7.5 MHz; no driver filter is at
  // 3.5 MHz, and the module's own numbers (5, 4) are not driver indexes.
  EXPECT_EQ(Values(hertz), (std::vector<DWORD>{2000000, 2250000, 4000000, 5000000, 7500000}));
  EXPECT_EQ(Values(filters), (std::vector<DWORD>{3, 4, 5, 6, 7}));
  DWORD low = 0, high = 0;
  ASSERT_TRUE(source.GetPulseWidthRange(low, high));
  EXPECT_EQ(low, 30u);
  EXPECT_EQ(high, 500u);
  ASSERT_TRUE(source.GetMaximumPRF(low, high));
  EXPECT_EQ(high, 12000u);
  ASSERT_TRUE(source.GetAScanTimeLimit(low, high));
  EXPECT_EQ(high, 9900800u);
  // Counted in tenths of a nanosecond, so 102300 is 10.23 us; the pulse widths above are whole
  // nanoseconds.
  ASSERT_TRUE(source.GetFocalLawDelayLimit(low, high));
  EXPECT_EQ(high, 102300u);
}

TEST_F(LinkTest, LimitsOfAConventionalModule) {
  driver().phasedArray = false;
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    // The hook sees each driver call, so answers to other codes must pass unchanged.
    if (code != 0x8002085D) return;
    const DWORD selectable = 1;
    // A count of 3, then pairs of voltage and driver index: 50 V is 0, 100 V is 1, 200 V is 3.
    // Index 2 is skipped on purpose, so a position in the list cannot pass for the driver's index.
    const WORD limits[] = {3, 50, 0, 100, 1, 200, 3};
    // Three pulsers and two receivers present.
    const WORD pulsers = 3, receivers = 2;
    // Offsets count from the record, which starts after the 4-byte status.
    std::memcpy(out + 4 + 90, &pulsers, 2);
    std::memcpy(out + 4 + 92, &receivers, 2);
    std::memcpy(out + 4 + 96, &selectable, 4);
    std::memcpy(out + 4 + 100, limits, sizeof limits);
  };
  CModuleLimitsSource source(installed->handle);
  EXPECT_FALSE(source.IsPhasedArray());
  CDWordValues volts, indexes;
  ASSERT_TRUE(source.GetVoltages(volts));
  ASSERT_TRUE(source.GetDriverVoltageIndexes(indexes));
  EXPECT_EQ(Values(volts), (std::vector<DWORD>{50, 100, 200}));
  EXPECT_EQ(Values(indexes), (std::vector<DWORD>{0, 1, 3}));
  DWORD low = 0, high = 0;
  // A conventional module has no focal laws, so the getter reports failure instead of a limit of
  // 0.
  EXPECT_FALSE(source.GetFocalLawDelayLimit(low, high));
  DWORD pulsers = 0, receivers = 0;
  ASSERT_TRUE(source.GetChannelCounts(pulsers, receivers));
  EXPECT_EQ(pulsers, 3u);
  EXPECT_EQ(receivers, 2u);
}

TEST_F(LinkTest, NoModuleInformationNoLimits) {
  // Refused before the source exists, so the test holds whether the information is read on
  // construction or at the first getter.
  driver().refused = {0x8002085D};
  CModuleLimitsSource source(installed->handle);
  CDWordValues a, b;
  DWORD low = 0, high = 0;
  EXPECT_FALSE(source.GetVoltages(a));
  EXPECT_FALSE(source.GetReceiverFilters(a, b));
  EXPECT_FALSE(source.GetPulseWidthRange(low, high));
  EXPECT_FALSE(source.GetMaximumPRF(low, high));
  EXPECT_FALSE(source.GetAScanTimeLimit(low, high));
  EXPECT_FALSE(source.GetChannelCounts(low, high));
}

TEST_F(LinkTest, LimitsOfEachModulesOwnDriver) {
  // Filters as driver indexes: PHA1's bands reach 15 MHz, so every index but 20 MHz; UTS1's
  // reach 32 MHz.
  struct Row {
    ModuleKind module;
    bool phasedArray;
    std::vector<DWORD> filters;
    DWORD pulseLow, pulseHigh;
  } rows[] = {{ModuleKind::Pha1, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 30, 500},
              {ModuleKind::Uts1, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 30, 1000},
              {ModuleKind::P321, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 30, 500}};
  for (const Row& row : rows) {
    SCOPED_TRACE(ModuleName(row.module));
    UseModule(row.module);
    // Built anew in each pass, because UseModule changes what is installed.
    CModuleLimitsSource source(installed->handle);
    EXPECT_EQ(source.IsPhasedArray(), row.phasedArray);
    CDWordValues volts, hertz, indexes;
    EXPECT_TRUE(source.GetVoltages(volts));
    EXPECT_GT(volts.GetSize(), 0);
    ASSERT_TRUE(source.GetReceiverFilters(hertz, indexes));
    EXPECT_EQ(Values(indexes), row.filters);
    // Both lists run in parallel: hertz[i] is the frequency of driver index indexes[i].
    for (INT_PTR i = 0; i < indexes.GetSize(); ++i) EXPECT_EQ(hertz[i], kDriverFilterHertz[indexes[i]]);
    DWORD low = 0, high = 0;
    ASSERT_TRUE(source.GetPulseWidthRange(low, high));
    EXPECT_EQ(low, row.pulseLow);
    EXPECT_EQ(high, row.pulseHigh);
    // Every module starts with the 12 kHz repetition limit.
    ASSERT_TRUE(source.GetMaximumPRF(low, high));
    EXPECT_EQ(high, 12000u);
  }
}

}  // namespace
}  // namespace setuplinks_test
