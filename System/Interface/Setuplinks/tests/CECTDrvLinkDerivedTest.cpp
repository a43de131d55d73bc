// Derived channels of the eddy-current link: filter design values and cut-offs, the bounded
// filter retry, the delay that aligns a mix's inputs, mix channels, probe blocks and areas.
#include <cmath>

#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/EctLinkSupport.h"
#include "System/Interface/Setuplinks/tests/EctLinkFixture.h"

namespace setuplinks_test {
namespace {

// The DSP command numbers for filters, probe blocks, areas and mixes, by which the tests sort the
// messages sent.
constexpr uint32_t kDspFilter = 0xC, kDspProbeBlock = 0x17, kDspArea = 0x19, kDspMix = 0x11;

// Gives the same answer for whatever axis positioning it is asked about, so a test can choose the
// filter form without setting up the axes.
class Predicate final : public CECTDrvLinkExternData::AxisPredicate {
 public:
  explicit Predicate(bool value) : m_value(value) {}
  bool operator()(EAxisPositioning) const override { return m_value; }

 private:
  bool m_value;
};

class EctDerived : public EctLinkTest {
 protected:
  // The link with a temporal filter form, its taps estimated, the pace at `pace` Hz.
  void Temporal(double pace) {
    auto* data = new CECTDrvLinkExternData;
    data->m_pTemporalFilter = new Predicate(true);
    data->m_pSpatialFilter = new Predicate(false);
    // This replaces the fixture's link, and the new one knows no groups yet. Temporal therefore
    // comes after MakeProbe and before SetGroupInfo.
    link = std::make_unique<CECTDrvLink>(handle, *data);
    // The filter length and transition bandwidth must be known before the first filter is defined,
    // as the definitions are built from them.
    link->EstimateNumberOfTaps();
    ASSERT_EQ(setup->SetFreqAcqClock(pace), S_OK);
  }
  IECTFilterPtr Filter(ULONG group, ULONG f) { return Group(group)->GetECTFilterValue(f); }
  // The filter messages of one action: {output channel, source kind, source channel, family}.
  std::vector<Words> FilterEntries(uint32_t action) {
    std::vector<Words> entries;
    // Word 0 is the action: 1 defines a filter, 2 modifies it and 3 removes it.
    for (const Words& w : Sent(kDspFilter))
      if (w[0] == action) entries.push_back({w[1], w[2], w[3], w[4]});
    return entries;
  }
};

TEST(EctFilterRetry, TheRetryIsBoundedAndLowersTheBandwidthAfterTheFirstRepeat) {
  struct Case {
    std::vector<DWORD> statuses;
    double bandwidth;
    size_t calls;
    double finalBandwidth;
    DWORD result;
  };
  // The first repeat uses the same bandwidth, and a lower one follows only if that fails too. With
  // 1, 1, 0 the calls use 0.015, 0.015 and 0.0145. A status other than 1 ends the retry at once.
  // From 0.0015 the calls use 0.0015, 0.0015, 0.001 and 0.0005; the next value would be 0, below
  // the minimum, so the fourth is the last.
  const Case cases[] = {
      {{0}, 0.015, 1, 0.015, 0},
      {{1, 1, 0}, 0.015, 3, 0.0145, 0},
      {{1, 3}, 0.015, 2, 0.015, 3},
      // The DSP never accepts: the retry stops at the limit, the status is returned.
      {std::vector<DWORD>(100, 1), 0.015, 1 + CECTDrvLink::kFilterRetryLimit, 0.015 - 0.0005 * 20, 1},
      // The bandwidth would fall below the minimum: no lower value is tried.
      {std::vector<DWORD>(100, 1), 0.0015, 4, 0.0005, 1},
  };
  for (const Case& c : cases) {
    size_t calls = 0;
    double bandwidth = c.bandwidth;
    const auto reply = setuplinks::ect::SendFilterWithRetry(
        [&] {
          TSEctDspLinkReturn r{};
          // Counts the call and picks its status; once the list is used up, its last entry is
          // repeated.
          r.status = c.statuses[std::min(calls++, c.statuses.size() - 1)];
          return r;
        },
        bandwidth, CECTDrvLink::kFilterRetryLimit, CECTDrvLink::kMinimumTransitionBandwidth);
    EXPECT_EQ(calls, c.calls);
    EXPECT_NEAR(bandwidth, c.finalBandwidth, 1e-12);
    EXPECT_EQ(reply.status, c.result);
  }
}

TEST_F(EctDerived, TheTapEstimateStopsAt121TapsAndABandwidthOf0015) {
  MakeProbe({1});
  link->EstimateNumberOfTaps();
  // An odd number of taps gives a delay of whole samples, (121 - 1) / 2 = 60.
  EXPECT_EQ(link->GetTapQty(), 121);
  double bandwidth = 0;
  link->GetTransitionBandWidth(&bandwidth);
  EXPECT_NEAR(bandwidth, 0.015, 1e-12);
  const TEctFirFilter& fir = link->GetFilterWork().fir;
  EXPECT_EQ(fir.f1, 0.2);
  EXPECT_EQ(fir.f2, 0.3);
  EXPECT_EQ(fir.rp, 0.2);
  EXPECT_EQ(fir.as, 40.0);
}

TEST_F(EctDerived, CutOffsFollowTheFilterTypeAndTheDspLimits) {
  struct Case {
    enumECTFilter type;
    double frequency1, frequency2;
    WORD family, band;
    double low, high;
  };
  // Cut-offs are sent as fractions of the pace: 100 Hz at 1000 Hz is 0.1. A low-pass runs from 0
  // and a high-pass up to 0.5, half the rate. The band-pass asks for 0.01 to 0.03, which is too
  // low and too narrow: the lower edge is raised to 0.0153 and the upper one to 0.0663, which is
  // 0.051 above it.
  const Case cases[] = {
      {eECTFilter_FIR_LP, 100, 0, 1, 0, 0.0, 0.1},
      {eECTFilter_FIR_HP, 100, 0, 1, 1, 0.1, 0.5},
      {eECTFilter_FIR_BP, 10, 30, 1, 2, 0.0153, 0.0663},
      {eECTFilter_FIR_BS, 100, 300, 1, 3, 0.1, 0.3},
  };
  for (const Case& c : cases) {
    MakeProbe({4});
    Temporal(1000);
    ASSERT_EQ(Filter(0, 0)->SetFilterType(c.type), S_OK);
    ASSERT_EQ(Filter(0, 0)->SetCutOffFrequency1(c.frequency1), S_OK);
    ASSERT_EQ(Filter(0, 0)->SetCutOffFrequency2(c.frequency2), S_OK);
    Clear();
    ASSERT_EQ(link->SetGroupInfo(probe), 0u) << c.type;
    double pace = 0;
    ASSERT_EQ(GetPaceFrequency(&pace), 0u);
    // The expected fractions divide by 1000, so the board must run at exactly that pace.
    ASSERT_EQ(pace, 1000.0);
    // The second filter's turn came after: define the first again from the same values.
    ASSERT_EQ(Filter(0, 0)->SetCutOffFrequency1(c.frequency1), S_OK);
    ASSERT_EQ(Filter(0, 0)->SetCutOffFrequency2(c.frequency2), S_OK);
    // Collected before Clear, which empties the list of messages. The call that follows modifies
    // the four filters, hence action 2.
    const std::vector<Words> added = FilterEntries(1);
    Clear();
    ASSERT_EQ(link->SetFilter2Drv(0, 0, document, eECTFilter_None), 0u);
    EXPECT_EQ(FilterEntries(2).size(), 4u);
    const TEctFilterDefinition& sent = link->GetFilterWork();
    EXPECT_EQ(sent.type, c.family) << c.type;
    EXPECT_EQ(sent.length, 121) << c.type;
    EXPECT_EQ(sent.band, c.band) << c.type;
    EXPECT_NEAR(sent.fir.f1, c.low, 1e-12) << c.type;
    EXPECT_NEAR(sent.fir.f2, c.high, 1e-12) << c.type;
    // One definition per element, outputs after the group's first channel.
    EXPECT_EQ(added, (std::vector<Words>{{1, 1, 0, 1}, {2, 1, 1, 1}, {3, 1, 2, 1}, {4, 1, 3, 1}}))
        << c.type;
    // The cut-offs the DSP applied go back into the setup.
    const EctFirDesign design = EctDesignFirFilter(c.band, 121, sent.fir);
    // A low-pass has its one cut-off at the upper edge of the band and the other types start at
    // the lower edge, so the value written back comes from a different entry of the report.
    const double written = c.type == eECTFilter_FIR_LP ? design.report[6] : design.report[5];
    EXPECT_NEAR(Filter(0, 0)->GetCutOffFrequency1Value(), 1000 * written, 1e-9) << c.type;
    EXPECT_EQ(link->GetGroup(0).dwSampleDelay[0], 60u) << c.type;
  }
}

TEST_F(EctDerived, SettingAFilterToNoneRemovesItWithoutWritingBack) {
  MakeProbe({2});
  Temporal(1000);
  ASSERT_EQ(Filter(0, 1)->SetFilterType(eECTFilter_FIR_LP), S_OK);
  ASSERT_EQ(Filter(0, 1)->SetCutOffFrequency1(100), S_OK);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  // Keeps the cut-off as the DSP applied it, to show further down that removing the filter does
  // not touch it.
  const double written = Filter(0, 1)->GetCutOffFrequency1Value();
  ASSERT_EQ(Filter(0, 1)->SetFilterType(eECTFilter_None), S_OK);
  Clear();
  // The setup already says none; the last argument is the type the filter had before.
  ASSERT_EQ(link->SetFilter2Drv(0, 1, document, eECTFilter_FIR_LP), 0u);
  // The outputs of each filter stage start 64 after those of the one before: the first filter's at
  // 1, the second's at 65. The family of a removed filter is 0.
  EXPECT_EQ(FilterEntries(3), (std::vector<Words>{{65, 1, 0, 0}, {66, 1, 1, 0}}));
  EXPECT_EQ(Filter(0, 1)->GetCutOffFrequency1Value(), written);
  EXPECT_EQ(link->GetGroup(0).dwSampleDelay[1], 0u);
}

// Two raw groups of four elements (contexts 0 and 1) and a mix of the first on the second.
TEST_F(EctDerived, TheGroupWithLessDelayIsAlignedForItsMix) {
  struct Case {
    ULONG points0, points1;  // mean high-pass lengths: delay = points / 2 + 1
    DWORD delay0, delay1;    // alignment delays of the two groups
    DWORD mixDelay;
    std::vector<Words> lastDelayLine;
  };
  // Lengths 8 and 16 delay by 8 / 2 + 1 = 5 and 9 samples, so the faster group gets 4 more and the
  // mix has 9. Lengths 8 and 10 give 5 and 6, and that difference of one is not aligned. The delay
  // line is the third stage: channel 4 goes to output 129 + 4 = 133. Its entries are output,
  // source kind, source channel, family 4 and delay.
  const Case cases[] = {
      {8, 16, 4, 0, 9, {{129, 1, 0, 4, 4}, {130, 1, 1, 4, 4}, {131, 1, 2, 4, 4}, {132, 1, 3, 4, 4}}},
      {16, 8, 0, 4, 9, {{133, 1, 4, 4, 4}, {134, 1, 5, 4, 4}, {135, 1, 6, 4, 4}, {136, 1, 7, 4, 4}}},
      {8, 10, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    MakeProbe({4, 4});
    Temporal(1000);
    IProbeECTSectorPtr mix = AddGroup(ProbeECTSector_SIGNAL_MIX, 4);
    ASSERT_EQ(mix->SetRefID(0), S_OK);
    ASSERT_EQ(mix->SetSubID(1), S_OK);
    const ULONG points[2] = {c.points0, c.points1};
    for (ULONG g = 0; g < 2; ++g) {
      ASSERT_EQ(Filter(g, 0)->SetFilterType(eECTFilter_Mean_HP), S_OK);
      ASSERT_EQ(Filter(g, 0)->SetNumberOfPoints(points[g]), S_OK);
    }
    Clear();
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
    EXPECT_EQ(link->GetGroup(0).dwSampleDelay[2], c.delay0);
    EXPECT_EQ(link->GetGroup(1).dwSampleDelay[2], c.delay1);
    EXPECT_EQ(link->GetGroup(2).dwSampleDelay[2], c.mixDelay);
    if (c.mixDelay) {
      // The aim of the alignment: both inputs of the mix are now equally late.
      EXPECT_EQ(link->GetSampleDelay(0), link->GetSampleDelay(1));
    }
    std::vector<Words> last;
    for (const Words& w : Sent(kDspFilter))
      if (w[4] == 4) last.push_back({w[1], w[2], w[3], w[4], w[5]});
    // The groups are set up in turn, so delay lines may have been sent before both filters were
    // known. The last four messages, one for each element, are the ones that stay in force.
    if (last.size() > 4) last.erase(last.begin(), last.end() - 4);
    if (c.lastDelayLine.empty()) {
      // Only the first group's turn, before the second had its filter, asked for a delay line.
      EXPECT_LE(last.size(), 4u);
    } else {
      EXPECT_EQ(last, c.lastDelayLine);
    }
    // The mix has settled when its slower input has, so it takes the longer of the two lengths.
    EXPECT_EQ(link->GetGroup(2).dwStabTime[1], std::max(c.points0, c.points1));
  }
}

TEST_F(EctDerived, MixChannelsAreNumberedInOrderAndLimitedTo32) {
  MakeProbe({20, 20});
  IProbeECTSectorPtr first = AddGroup(ProbeECTSector_SIGNAL_MIX, 16);
  ASSERT_EQ(first->SetRefID(0), S_OK);
  ASSERT_EQ(first->SetSubID(1), S_OK);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  EXPECT_EQ(link->GetMixQty(), 16);
  DWORD table[32] = {};
  link->GetActiveMixGroup(table);
  // The table holds the group's index plus one, so that 0 can mean a free channel: group 2 appears
  // as 3.
  EXPECT_EQ(table[0], 3u);
  EXPECT_EQ(table[15], 3u);
  EXPECT_EQ(table[16], 0u);
  EXPECT_EQ(link->GetGroup(2).dwChannelID[15], 15u);
  // The mix's sources: element j of the reference group, then of the second group.
  const auto mixes = Sent(kDspMix);
  ASSERT_FALSE(mixes.empty());
  // This is the last element, 15: mix channel 16 counted from 1, with raw channel 15 from the
  // first group and 20 + 15 = 35 from the second.
  EXPECT_EQ(Words(mixes.back().begin(), mixes.back().begin() + 7), (Words{1, 16, 1, 1, 1, 15, 35}));

  IProbeECTSectorPtr second = AddGroup(ProbeECTSector_SIGNAL_MIX, 20);
  ASSERT_EQ(second->SetRefID(0), S_OK);
  ASSERT_EQ(second->SetSubID(1), S_OK);
  Clear();
  // 16 channels are taken and 20 more would make 36, over the limit of 32. The whole group is
  // refused with code 7: no message goes out and the count stays at 16.
  EXPECT_EQ(link->SetMix2Drv(probe, second, 3, 0), 7u);
  EXPECT_TRUE(Sent(kDspMix).empty());
  EXPECT_EQ(link->GetMixQty(), 16);
}

TEST_F(EctDerived, AreasTakeTheNextIndexOfTheirKind) {
  MakeProbe({4, 4});
  IProbeECTSectorPtr mix = AddGroup(ProbeECTSector_SIGNAL_MIX, 4);
  ASSERT_EQ(mix->SetRefID(0), S_OK);
  ASSERT_EQ(mix->SetSubID(1), S_OK);
  IProbeECTSectorPtr onRaw = AddGroup(ProbeECTSector_SIGNAL_AREA, 4);
  ASSERT_EQ(onRaw->SetRefID(1), S_OK);
  IProbeECTSectorPtr onMix = AddGroup(ProbeECTSector_SIGNAL_AREA, 4);
  ASSERT_EQ(onMix->SetRefID(2), S_OK);
  // The area settings are set on the raw group that the area refers to, not on the area group. The
  // mix gets none, so the areas on it are expected with zeros.
  ASSERT_EQ(Group(1)->SetAreaWinLength(20), S_OK);
  ASSERT_EQ(Group(1)->SetDeglitch(3), S_OK);
  ASSERT_EQ(Group(1)->SetNbDefectPoint(5.7), S_OK);
  Clear();
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  DWORD table[96] = {};
  link->GetActiveAreaGroup(table);
  EXPECT_EQ(std::vector<DWORD>(table, table + 5), (std::vector<DWORD>{4, 4, 4, 4, 0}));
  // Areas on raw channels use the first 64 entries of the table and areas on mixes the 32 after
  // them. The entries are again group index plus one: 4 for group 3 and 5 for group 4.
  EXPECT_EQ(std::vector<DWORD>(table + 64, table + 69), (std::vector<DWORD>{5, 5, 5, 5, 0}));
  EXPECT_EQ(link->GetGroup(4).dwChannelID[3], 3u);
  std::vector<Words> added;
  for (const Words& w : Sent(kDspArea))
    if (w[0] == 1) added.push_back({w[1], w[2], w[3], w[4], w[5], w[132], w[133], w[134]});
  // {area number, 1, 1, kind, index, deglitch, defect points, window}
  const std::vector<Words> expected = {
      {1, 1, 1, 1, 0, 3, 5, 20}, {2, 1, 1, 1, 1, 3, 5, 20}, {3, 1, 1, 1, 2, 3, 5, 20}, {4, 1, 1, 1, 3, 3, 5, 20},
      {1, 1, 1, 2, 0, 0, 0, 0},  {2, 1, 1, 2, 1, 0, 0, 0},  {3, 1, 1, 2, 2, 0, 0, 0},  {4, 1, 1, 2, 3, 0, 0, 0},
  };
  EXPECT_EQ(added, expected);
}

TEST_F(EctDerived, AreasBeyondTheRawAreaTableAreRefused) {
  MakeProbe({64});
  // Two areas of 64 elements need 128 entries where raw areas have 64.
  for (int a = 0; a < 2; ++a) ASSERT_EQ(AddGroup(ProbeECTSector_SIGNAL_AREA, 64)->SetRefID(0), S_OK);
  EXPECT_EQ(link->SetGroupInfo(probe), CECTDrvLink::kLinkFailure);
  DWORD table[96] = {};
  link->GetActiveAreaGroup(table);
  // The first area, group 1, keeps its entries up to the last one; the refused second has not
  // overwritten them.
  EXPECT_EQ(table[63], 2u);
}

TEST_F(EctDerived, ProbeBlocksListTheRawChannelsAndStopAtAFullGroupTable) {
  MakeProbe({4, 4});
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  Clear();
  ASSERT_EQ(link->CreateBlock1(probe), 0u);
  ASSERT_EQ(probe->GetProbeECTSectorQtyValue(), 4u);
  EXPECT_EQ(Group(2)->GetTypeOfSignalValue(), ProbeECTSector_SIGNAL_BLOCK_1);
  EXPECT_EQ(Group(3)->GetProbeECTElementQtyValue(), 4u);
  DWORD table[64] = {};
  link->GetActiveBlock1Group(table);
  // One block group is added for each raw group, as indices 2 and 3, entered in the table as 3 and
  // 4.
  EXPECT_EQ(std::vector<DWORD>(table, table + 9), (std::vector<DWORD>{3, 3, 3, 3, 4, 4, 4, 4, 0}));
  const auto blocks = Sent(kDspProbeBlock);
  ASSERT_EQ(blocks.size(), 1u);
  // Word 3 is the number of channels, 8, followed by a pair for each: a 1 and the channel. The
  // last channel is therefore at word 3 + 2 x 8 = 19 and is 7.
  EXPECT_EQ(Words(blocks[0].begin(), blocks[0].begin() + 8), (Words{1, 1, 1, 8, 1, 0, 1, 1}));
  EXPECT_EQ(blocks[0][3 + 2 * 8], 7u);
  // A second call succeeds without adding groups, as the two left after the removal show.
  EXPECT_EQ(link->CreateBlock1(probe), 0u);  // already there
  EXPECT_EQ(link->RemoveBlock1(probe), 0u);
  EXPECT_EQ(probe->GetProbeECTSectorQtyValue(), 2u);

  // The probe has no group 5, so the call fails before it adds a block; the valid pair that
  // follows starts again at index 2.
  EXPECT_EQ(link->CreateBlock2(probe, 0, 5), static_cast<DWORD>(E_FAIL));
  ASSERT_EQ(link->CreateBlock2(probe, 0, 1), 0u);
  link->GetActiveBlock2Group(table);
  EXPECT_EQ(std::vector<DWORD>(table, table + 9), (std::vector<DWORD>{3, 3, 3, 3, 4, 4, 4, 4, 0}));
  EXPECT_EQ(link->RemoveBlock2(probe), 0u);
  EXPECT_EQ(probe->GetProbeECTSectorQtyValue(), 2u);

  // The second new group would need a 25th group record.
  MakeProbe(std::vector<ULONG>(23, 1));
  Clear();
  EXPECT_EQ(link->CreateBlock1(probe), CECTDrvLink::kLinkFailure);
  EXPECT_TRUE(Sent(kDspProbeBlock).empty());
}

}  // namespace
}  // namespace setuplinks_test
