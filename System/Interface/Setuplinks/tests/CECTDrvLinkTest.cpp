// The eddy-current link: the layout of groups on contexts, entries and DSP channels, the gain
// split between the entries' preamplifiers and the DSP, the whole-setup initialisation against a
// trace checked by hand, and the indexes from the setup that the tables cannot hold.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Modules/EddyCurrentModule.h"
#include "System/Interface/Setuplinks/EctLinkSupport.h"
#include "System/Interface/Setuplinks/tests/EctLinkFixture.h"

namespace setuplinks_test {
namespace {

// Control codes under which the fixture's driver records its calls; the tests use them to pick out
// one kind of request and read its input by byte offset.
constexpr DWORD kFrequency = 0x80040810, kDriveLevel = 0x80040814, kMultiplexer = 0x80040816;
constexpr DWORD kHardwareGain = 0x80040830, kEntries = 0x8004082E;
constexpr uint32_t kDspRotationGain = 0x9, kDspOverride = 0xE;

// Copies the bytes out instead of casting the pointer, because a field at an arbitrary offset of a
// byte buffer need not be aligned for T. There is no bounds check: offset + sizeof(T) must lie
// within the vector.
template <typename T>
T At(const std::vector<BYTE>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// A file that cannot be opened yields an empty string rather than an error, so a wrong directory
// shows up as a trace mismatch in the comparing test.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(SETUPLINKS_GOLDEN_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The hardware gains the module was asked for, as {entry number, dB}.
std::vector<std::pair<WORD, double>> HardwareGains(const EctDriver& driver) {
  std::vector<std::pair<WORD, double>> gains;
  // The order of the calls is kept, so back() is the latest request. The entry number sent counts
  // from 1: entry 0 appears here as 1 and entry 2 as 3.
  for (const auto& in : driver.Inputs(kHardwareGain)) gains.push_back({At<WORD>(in, 0), At<double>(in, 8)});
  return gains;
}

using EctLayout = EctLinkTest;

TEST_F(EctLayout, EightElementsOfAFirstTypeProbeFillTwoContextsOfFourEntries) {
  MakeProbe({8});
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  const auto& group = link->GetGroup(0);
  EXPECT_EQ(group.wFirstContext, 0);
  EXPECT_EQ(group.wLastContext, 1);
  EXPECT_EQ(link->GetContextQty(), 2);
  EXPECT_EQ(link->GetEntryMask(), 0xF);
  EXPECT_EQ(link->GetEntryQty(), 4);
  for (DWORD j = 0; j < 8; ++j) EXPECT_EQ(group.dwChannelID[j], j);
  // Frequency, drive level and multiplexer of each context, in that order.
  std::vector<std::pair<DWORD, WORD>> perContext;
  // Dropping the other codes but keeping the order makes the comparison sensitive to interleaving:
  // sending both frequencies before the first drive level would fail, even with the same six
  // calls.
  for (const IoCall& call : driver->calls)
    if (call.code == kFrequency || call.code == kDriveLevel || call.code == kMultiplexer)
      perContext.push_back({call.code, At<WORD>(call.in, 0)});
  const std::vector<std::pair<DWORD, WORD>> expected = {{kFrequency, 0}, {kDriveLevel, 0}, {kMultiplexer, 0},
                                                        {kFrequency, 1}, {kDriveLevel, 1}, {kMultiplexer, 1}};
  EXPECT_EQ(perContext, expected);
  // The array is indexed by DSP channel and holds the owning group's index plus one, so that 0 can
  // mean a channel no group uses.
  DWORD active[64] = {};
  link->GetActiveGroup(active);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(active[k], 1u);
  EXPECT_EQ(active[8], 0u);
}

TEST_F(EctLayout, ContextsAndChannelsFollowTheGroupsAndTheEnabledEntries) {
  // Row selection: a group takes the next free contexts, one per four elements.
  MakeProbe({8, 5});
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  EXPECT_EQ(link->GetGroup(1).wFirstContext, 2);
  EXPECT_EQ(link->GetGroup(1).wLastContext, 3);
  EXPECT_EQ(link->GetContextQty(), 4);
  // Five elements need two contexts, the second holding a single element. That fifth element is on
  // entry 0 of context 3, and with four entries per context its channel is 3 * 4 + 0 = 12.
  EXPECT_EQ(link->GetGroup(1).dwChannelID[4], 12u);

  // Entries 0 and 2 only (mask 5): the DSP channels count two per context.
  MakeProbe({2, 2}, eECTProbeType);
  // Moves the second element of both groups from entry 1 to entry 2, so the mask becomes 1 << 0 |
  // 1 << 2 = 5, with a gap at entry 1.
  for (ULONG i = 0; i < 2; ++i) ASSERT_EQ(Element(i, 1)->SetEntryId(2), S_OK);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  EXPECT_EQ(link->GetEntryMask(), 0x5);
  EXPECT_EQ(link->GetEntryQty(), 2);
  // The entry's rank among the enabled ones counts, not its number: entry 2 is the second enabled
  // entry, so the channel is 1 * 2 + 1 = 3. Using the entry number itself would give 4.
  EXPECT_EQ(link->GetGroup(1).dwChannelID[1], 3u);  // entry 2 of context 1
  DWORD active[64] = {};
  link->GetActiveGroup(active);
  EXPECT_EQ(std::vector<DWORD>(active, active + 5), (std::vector<DWORD>{1, 1, 2, 2, 0}));
  // Only the used entries get a preamplifier gain; the mask follows.
  const auto gains = HardwareGains(*driver);
  // Read from the end, so that gains requested by the earlier eight-and-five setup cannot be
  // mistaken for those of this one.
  ASSERT_GE(gains.size(), 2u);
  EXPECT_EQ(gains[gains.size() - 2].first, 1);
  EXPECT_EQ(gains.back().first, 3);
  EXPECT_EQ(At<WORD>(driver->Inputs(kEntries).back(), 0), 5);

}

// The link keeps 24 group records: groups 16 to 23 answer their delays and settling like the
// first sixteen; past the last record the answer is 0.
TEST_F(EctLayout, EveryGroupRecordAnswersItsSampleDelayAndStabilisationTime) {
  MakeDocument();
  struct Case {
    DWORD group;
    DWORD delays[3];
    DWORD stab[2];
    DWORD delay, settling;
  };
  // The expected values are plain sums: group 0 has 1 + 2 + 3 = 6 for the delay and 4 + 5 = 9 for
  // the settling. Groups 15 and 16 sit on both sides of the sixteen-group boundary, and 23 is the
  // last record.
  const Case cases[] = {
      {0, {1, 2, 3}, {4, 5}, 6, 9},
      {15, {10, 0, 1}, {0, 2}, 11, 2},
      {16, {7, 8, 0}, {3, 0}, 15, 3},
      {23, {100, 20, 3}, {40, 1}, 123, 41},
  };
  // All records are written before the first is read back; if two group indexes shared storage,
  // the later write would spoil the earlier answer.
  for (const Case& c : cases) {
    std::copy(std::begin(c.delays), std::end(c.delays), link->GetGroup(c.group).dwSampleDelay);
    std::copy(std::begin(c.stab), std::end(c.stab), link->GetGroup(c.group).dwStabTime);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(link->GetSampleDelay(c.group), c.delay) << c.group;
    EXPECT_EQ(link->GetStabTime(c.group), c.settling) << c.group;
  }
  EXPECT_EQ(link->GetSampleDelay(24), 0u);
  EXPECT_EQ(link->GetStabTime(24), 0u);
}

TEST_F(EctLayout, IndexesTheTablesCannotHoldAreRefused) {
  struct Case {
    const char* name;
    std::vector<ULONG> sizes;
    // Applied to the finished probe just before the initialisation; left empty where the group
    // sizes alone cause the refusal.
    std::function<void(EctLinkTest&)> change;
  };
  // The identifiers are the first values out of range: entries run from 0 to 3 and geographic
  // identifiers from 0 to 63. The sizes 32, 32 and 4 need 8 + 8 + 1 = 17 contexts, one more than
  // fit.
  const Case cases[] = {
      {"multiplexer differs inside a context", {4}, [](EctLinkTest& t) { t.Element(0, 1)->SetMuxEntryPos(3); }},
      {"entry identifier 4", {4}, [](EctLinkTest& t) { t.Element(0, 2)->SetEntryId(4); }},
      {"geographic identifier 64", {4}, [](EctLinkTest& t) { t.Element(0, 3)->SetGeoID(64); }},
      {"65 elements in a group", {65}, nullptr},
      {"more than 16 contexts", {32, 32, 4}, nullptr},
  };
  for (const Case& c : cases) {
    MakeProbe(c.sizes, c.name == std::string("entry identifier 4") ? eECTProbeType : eECAProbeType);
    if (c.change) c.change(*this);
    Clear();
    EXPECT_EQ(link->SetGroupInfo(probe), CECTDrvLink::kLinkFailure) << c.name;
    // Calls were cleared after the probe was built, so a count of zero shows that the refusal
    // comes before any preamplifier gain is requested, not halfway through.
    EXPECT_EQ(driver->Count(kHardwareGain), 0u) << c.name;
  }
  MakeProbe({4});
  EXPECT_EQ(link->CalculContextForGroup(24, probe), CECTDrvLink::kLinkFailure);
  // The arguments are the enable flag, the group and the element: first a group past the 24
  // records, then an element past the 64 of a group.
  EXPECT_EQ(link->DisableEnableElement(0, 24, 0), CECTDrvLink::kLinkFailure);
  EXPECT_EQ(link->DisableEnableElement(0, 0, 64), CECTDrvLink::kLinkFailure);
  // An index past the records still yields a readable record, one with no elements, so a loop over
  // its elements does nothing.
  EXPECT_EQ(link->GetGroup(24).dwElementQty, 0u);
}

TEST_F(EctLayout, DisablingThenEnablingAnElementOverridesThenFreesItsChannel) {
  MakeProbe({4});
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  // Drops what the initialisation sent, so that the two override commands counted below come from
  // the disable and enable calls alone.
  Clear();
  EXPECT_EQ(link->DisableEnableElement(0, 0, 2), 0u);
  EXPECT_EQ(link->IsChannelEnable(2), 0);
  EXPECT_EQ(link->DisableEnableElement(1, 0, 2), 0u);
  EXPECT_EQ(link->IsChannelEnable(2), 1);
  const auto sent = Sent(kDspOverride);
  ASSERT_EQ(sent.size(), 2u);
  // The first word is 1 to override the channel and 0 to free it; the second is the DSP channel,
  // here 2 for the third element in context 0. Later words of the command are not compared.
  EXPECT_EQ(Words(sent[0].begin(), sent[0].begin() + 3), (Words{1, 2, 0}));
  EXPECT_EQ(Words(sent[1].begin(), sent[1].begin() + 3), (Words{0, 2, 0}));
}

TEST_F(EctLayout, ADisabledElementStaysOverriddenAfterTheInitialisation) {
  MakeProbe({4});
  ASSERT_EQ(Element(0, 1)->SetEnable(0), S_OK);
  Clear();
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  std::vector<Words> overrides;
  for (const Words& w : Sent(kDspOverride))
    if (w[0] == 1) overrides.push_back(Words(w.begin(), w.begin() + 3));
  EXPECT_EQ(overrides, (std::vector<Words>{{1, 1, 0}}));
}

TEST_F(EctLayout, RemovingARawGroupRemovesTheMixBuiltOnItFirst) {
  MakeProbe({4, 4});
  IProbeECTSectorPtr mix = AddGroup(ProbeECTSector_SIGNAL_MIX, 4);
  ASSERT_EQ(mix->SetRefID(0), S_OK);
  ASSERT_EQ(mix->SetSubID(1), S_OK);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  EXPECT_EQ(link->GetMixQty(), 4);
  // The mix refers to groups 0 and 1, so it cannot outlive group 1. Of the three groups two
  // remain: the mix's is gone, while the raw group keeps its place but becomes inactive. Its
  // context is given back, leaving the one that group 0 needs.
  EXPECT_EQ(link->RemoveGroup2Drv(1, setup), 0u);
  ASSERT_EQ(probe->GetProbeECTSectorQtyValue(), 2u);
  EXPECT_EQ(Group(1)->GetActiveValue(), 0);
  EXPECT_EQ(Group(1)->GetSectorIDValue(), 0u);
  EXPECT_EQ(Group(1)->GetTypeOfSignalValue(), ProbeECTSector_SIGNAL_RAW);
  EXPECT_EQ(link->GetMixQty(), 0);
  EXPECT_EQ(link->GetContextQty(), 1);
}

TEST_F(EctLayout, ProbeConnectionAndInputGoToTheDriver) {
  MakeProbe({1});
  BYTE status = 0;
  EXPECT_EQ(link->GetProbeConnectionStatus(&status), 0u);
  EXPECT_EQ(status, 1);
  // A null status pointer is accepted and still answers 0, so a caller may ask without wanting the
  // result.
  EXPECT_EQ(link->GetProbeConnectionStatus(nullptr), 0u);
  EXPECT_EQ(link->EnableProbeConnection(true), 0u);
  EXPECT_EQ(driver->Inputs(0x8004083E).back(), (std::vector<BYTE>{1, 1}));
  EXPECT_EQ(link->GetInput(), 3);
  // With the driver made to fail, SetInput reports 1, yet GetInput then answers 2: the link
  // remembers the requested input whatever the driver replied.
  driver->failing.insert(0x8004082B);
  EXPECT_EQ(link->SetInput(2), 1u);
  EXPECT_EQ(link->GetInput(), 2);
}

TEST_F(EctLayout, EachContextGetsTheGroupsGeneratorAndTheGroupTakesWhatTheModuleApplied) {
  struct Case {
    double hz, upper;
    LONG sent;
  };
  // The frequency is sent as a whole number of hertz, rounded to nearest with the half going up
  // (1000.5 gives 1001, 1000.49 gives 1000), and is held to the group's upper limit (7 MHz gives 6
  // MHz).
  const Case cases[] = {{1000.5, 6e6, 1001}, {1000.49, 6e6, 1000}, {7e6, 6e6, 6000000}};
  for (const Case& c : cases) {
    MakeProbe({4});
    ASSERT_EQ(Group(0)->SetFrequency(c.hz), S_OK);
    ASSERT_EQ(Group(0)->SetUpperFrequency(c.upper), S_OK);
    ASSERT_EQ(Group(0)->SetInjection(3.0), S_OK);
    // Rewrites the multiplexer reply so that the module claims a level of 6.2 where 6.0 was asked.
    // The level on the wire is twice the injection: 3.0 goes out as 6.0, and the reported 6.2
    // comes back into the group as 3.1.
    driver->change = [](DWORD code, const BYTE*, BYTE* out) {
      if (code == kMultiplexer) {
        const double level = 6.2;
        std::memcpy(out + 16, &level, sizeof level);
      }
    };
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
    EXPECT_EQ(At<LONG>(driver->Inputs(kFrequency).back(), 4), c.sent) << c.hz;
    EXPECT_EQ(At<double>(driver->Inputs(kDriveLevel).back(), 8), 6.0) << c.hz;
    EXPECT_EQ(Group(0)->GetFrequencyValue(), c.sent) << c.hz;
    EXPECT_DOUBLE_EQ(Group(0)->GetInjectionValue(), 3.1) << c.hz;
  }
}

TEST_F(EctLayout, AnAnalogOutputFollowsItsGroupOrIsSwitchedOff) {
  constexpr uint32_t kDspAnalog = 0x15;
  MakeProbe({4, 4});
  IECTAnalogIOPtr analog = setup->GetECTAnalogIOGroupValue();
  ASSERT_EQ(analog->SetActive(1), S_OK);
  ASSERT_EQ(analog->SetGroup(1), S_OK);
  ASSERT_EQ(analog->SetChannel(2), S_OK);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  Clear();
  ASSERT_EQ(link->SetAnalogChannel(setup), 0u);
  std::vector<Words> sent;
  for (const Words& w : Sent(kDspAnalog)) sent.push_back(Words(w.begin(), w.begin() + 6));
  // {action, output, 1, kind, source channel, component}
  EXPECT_EQ(sent, (std::vector<Words>{{4, 0, 1, 0, 0, 0}, {4, 1, 1, 0, 0, 0}, {1, 0, 1, 1, 6, 0}, {1, 1, 1, 1, 6, 1}}));
  EXPECT_EQ(analog->GetActiveValue(), 1);

  // With its group inactive the output has no source: two commands go out instead of four, and the
  // setup's own active flag is cleared as well.
  ASSERT_EQ(Group(1)->SetActive(0), S_OK);
  Clear();
  ASSERT_EQ(link->SetAnalogChannel(setup), 0u);
  EXPECT_EQ(Sent(kDspAnalog).size(), 2u);
  EXPECT_EQ(analog->GetActiveValue(), 0);
}

// Gains.

struct GainCase {
  const char* name;
  double elementGain;         // dB, every element
  LONG change;                // tenths, on the group
  int analysis;
  double applied15;           // what the module applies when 15.0 dB is asked
  LONG hardware;              // tenths after the change
  LONG dsp;                   // the slot's DSP gain, tenths
  LONG analysisGain;
};

TEST_F(EctLinkTest, TheGainSplitsBetweenThePreamplifierAndTheDsp) {
  // The preamplifier takes the element gain less the fixed 28 dB, within 0 to 40 dB, and the DSP
  // takes the rest: 40 - 28 + 3 = 15 dB gives 150 and 0. At 68 dB the preamplifier is already at
  // 400, so the 3 dB go to the DSP; at 28 dB it is at 0, so the DSP takes the -1 dB. If the module
  // applies 14.5 for 15.0, the DSP makes up the missing 5 tenths. In analysis the preamplifier
  // stays put.
  const GainCase cases[] = {
      {"40 dB elements", 40.0, 0, 0, 15.0, 120, 0, 0},
      {"+3 dB in acquisition", 40.0, 30, 0, 15.0, 150, 0, 0},
      {"+3 dB at the preamplifier's top", 68.0, 30, 0, 15.0, 400, 30, 0},
      {"module applies 14.5 dB for 15.0", 40.0, 30, 0, 14.5, 145, 5, 0},
      {"+3 dB in analysis", 40.0, 30, 1, 15.0, 120, 30, 30},
      {"-1 dB below the preamplifier's bottom", 28.0, -10, 0, 15.0, 0, -10, 0},
  };
  for (const GainCase& c : cases) {
    MakeProbe({1});
    SetElementGains(0, c.elementGain);
    const double applied15 = c.applied15;
    // The value is captured by copy because the driver keeps the function beyond this iteration.
    // The tolerance absorbs rounding when tenths are turned into decibels.
    driver->appliedGain = [applied15](double dB) { return std::fabs(dB - 15.0) < 1e-9 ? applied15 : dB; };
    ASSERT_EQ(link->SetGroupInfo(probe), 0u) << c.name;
    if (c.change) {
      EXPECT_EQ(link->SetGain2Drv(c.change, 0, probe, c.analysis), 0u) << c.name;
    }
    EXPECT_EQ(link->GetHardwareGain(0), c.hardware) << c.name;
    EXPECT_EQ(link->GetSlot(0, 0).lGain, c.dsp) << c.name;
    EXPECT_EQ(link->GetGroup(0).lAnalysisGain, c.analysisGain) << c.name;
    // The group's gain holds just the change, 30 tenths giving 3.0 dB, and not the elements' own
    // gain.
    EXPECT_NEAR(Group(0)->GetGainValue(), c.change * 0.1, 1e-9) << c.name;
  }
}

TEST_F(EctLinkTest, AStartMovesTheAnalysisGainIntoTheAcquisitionSplit) {
  MakeProbe({1});
  SetElementGains(0, 40.0);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  ASSERT_EQ(link->SetGain2Drv(20, 0, probe, 1), 0u);
  EXPECT_EQ(link->GetSlot(0, 0).lGain, 20);
  // The 2 dB set in analysis sat in the DSP alone; the start redistributes the total, 40 - 28 + 2
  // = 14 dB, which fits the preamplifier, so both the slot's DSP gain and the group's analysis
  // gain return to 0.
  ASSERT_EQ(link->StartAcquisition(probe), 0u);
  EXPECT_EQ(link->GetHardwareGain(0), 140);
  EXPECT_EQ(link->GetSlot(0, 0).lGain, 0);
  EXPECT_EQ(link->GetGroup(0).lAnalysisGain, 0);
  EXPECT_EQ(HardwareGains(*driver).back(), (std::pair<WORD, double>{1, 14.0}));
}

TEST_F(EctLinkTest, TheSpreadRaisesTheSecondGainOfTheGroupsChannels) {
  MakeProbe({1});
  SetElementGains(0, 40.0);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  Clear();
  ASSERT_EQ(Group(0)->SetSpreadRatio(150), S_OK);
  ASSERT_EQ(link->SetSpreadRatio2Drv(0, Group(0)), 0u);
  const auto sent = Sent(kDspRotationGain);
  ASSERT_EQ(sent.size(), 1u);
  // A ratio of 150 counts as 1.5 dB, a factor of 10^0.075 or about 1.19, on the second gain; the
  // first stays at 1. Mantissas start at word 4 and shifts at word 8, so the third component,
  // which carries the second gain, is in words 6 and 10.
  const EctFixedPoint first = EctToFixedPoint(1.0), second = EctToFixedPoint(std::pow(10.0, 0.05 * 1.5));
  EXPECT_EQ(static_cast<SHORT>(sent[0][4]), first.mantissa);
  EXPECT_EQ(static_cast<SHORT>(sent[0][6]), second.mantissa);
  EXPECT_EQ(sent[0][10], second.shift);
}

TEST_F(EctLinkTest, ACalibratedGainTableMovesThePreamplifiersAtTheNextStart) {
  MakeProbe({2});
  SetElementGains(0, 40.0);
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  // The two elements are raised from 40 dB to 45 and 50. Until the start the DSP carries the
  // difference, 100 tenths for the second one; the start then moves it to the preamplifiers as 45
  // - 28 = 17 dB and 50 - 28 = 22 dB.
  const double gains[64] = {45.0, 50.0};
  ASSERT_EQ(link->SetChannelGain2Drv(gains, 0, Group(0)), 0u);
  EXPECT_EQ(link->GetHardwareGain(0), 120);  // unchanged until the start
  EXPECT_EQ(link->GetSlot(1, 0).lGain, 100);
  ASSERT_EQ(link->StartAcquisition(probe), 0u);
  EXPECT_EQ(link->GetHardwareGain(0), 170);
  EXPECT_EQ(link->GetSlot(0, 0).lGain, 0);
  EXPECT_EQ(link->GetHardwareGain(1), 220);
  EXPECT_NEAR(Element(0, 1)->GetGainValue(), 50.0, 1e-9);
}

// Whole setup.

TEST_F(EctLinkTest, ADefaultSetupInitialisesAsTheHandCheckedTrace) {
  MakeDocument();
  // The trace is compared as a whole text, so calls made while building the document must be
  // dropped first, and any added, missing or reordered step fails the test.
  Clear();
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  EXPECT_EQ(Trace(), Golden("EctDefaultInit.trace"));
}

TEST_F(EctLinkTest, ADefaultSetupInitialisesTheSimulatedModuleAsTheSameTrace) {
  MakeDocument();
  // The simulated module has to be attached before the initialisation, as its settings are read
  // afterwards. Sharing the trace file shows that its replies do not alter what the link sends.
  driver->Simulate(board->Dsp().EcModule());
  Clear();
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  EXPECT_EQ(Trace(), Golden("EctDefaultInit.trace"));
  // What the module now runs: one context of the group's generator, entry 0 at 0 dB.
  const sim::EddyCurrentSettings module = board->Dsp().EcModule()->Settings();
  EXPECT_EQ(module.contextQuantity, 1);
  EXPECT_EQ(module.entryMask, 0x1);
  EXPECT_EQ(module.contexts[0].frequency, 800000u);
  // Twice the group's injection of 2.0, which the group still holds after the module's reply has
  // been taken back.
  EXPECT_EQ(module.contexts[0].doubleLevel, 4.0);
  EXPECT_EQ(module.entryGain[0], 0.0);
  EXPECT_EQ(module.generator, 1u);
  EXPECT_EQ(module.secondGenerator, 1u);
  EXPECT_EQ(Group(0)->GetFrequencyValue(), 800000.0);
  EXPECT_EQ(Group(0)->GetInjectionValue(), 2.0);
}

}  // namespace
}  // namespace setuplinks_test
