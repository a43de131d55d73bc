// Generator frequency and drive level, the probe balance and its codes, group offsets and the
// acquisition rate of the eddy-current link.
#include <cmath>
#include <cstring>

#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/tests/EctLinkFixture.h"

namespace setuplinks_test {
namespace {

// The driver codes for setting the frequency and the drive level, used to find the records sent
// and to alter or fail their answers.
constexpr DWORD kBalanceFrequency = 0x80040810, kBalanceDriveLevel = 0x80040814;
constexpr uint32_t kDspOffsetVector = 0x12;

// Copies the value out because a byte buffer promises no alignment. The offset plus the size of T
// must lie within the buffer.
template <typename T>
T ValueAt(const std::vector<BYTE>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

using EctGenerator = EctLinkTest;

TEST_F(EctGenerator, TheFrequencyIsRoundedAndHeldWithinTheGroupsLimits) {
  struct Case {
    double kHz, lower, upper;
    LONG sent;
  };
  // The frequency is in kHz, the limits and the value sent in Hz. 12.3456 kHz rounds to 12346 and
  // is held at 12000; 9.0 kHz is raised to 10000; 11.0005 kHz is 11000.5 Hz and rounds up to
  // 11001.
  const Case cases[] = {{12.3456, 10000, 12000, 12000}, {9.0, 10000, 12000, 10000}, {11.0005, 0, 12000, 11001}};
  for (const Case& c : cases) {
    MakeProbe({8});
    ASSERT_EQ(Group(0)->SetLowerFrequency(c.lower), S_OK);
    ASSERT_EQ(Group(0)->SetUpperFrequency(c.upper), S_OK);
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
    // Drops what SetGroupInfo sent, so the two records counted below come from the frequency call
    // alone.
    Clear();
    double kHz = c.kHz, bandwidth = 2.5;
    ASSERT_EQ(link->SetGenFrequency2Drv(&kHz, &bandwidth, 0, Group(0)), 0u);
    const auto sent = driver->Inputs(kBalanceFrequency);
    ASSERT_EQ(sent.size(), 2u);  // both contexts of the group
    // The record holds the context at 0, the frequency in Hz at 4 and the bandwidth at 8.
    EXPECT_EQ(ValueAt<WORD>(sent[1], 0), 1);
    EXPECT_EQ(ValueAt<LONG>(sent[1], 4), c.sent);
    EXPECT_EQ(ValueAt<double>(sent[1], 8), 2.5);
    // The caller's variable is overwritten with the frequency in use, so a value that was limited
    // comes back limited.
    EXPECT_DOUBLE_EQ(kHz, c.sent * 0.001);
  }
}

TEST_F(EctGenerator, TheDriveLevelIsSentDoubledAndReadBackHalved) {
  MakeProbe({4});
  ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  // The driver answers with another level than the one asked for, 4.8 at offset 16. The 2.4
  // expected below can therefore only come from the answer, not from the 2.5 passed in.
  driver->change = [](DWORD code, const BYTE*, BYTE* out) {
    if (code == kBalanceDriveLevel) {
      const double applied = 4.8;
      std::memcpy(out + 16, &applied, sizeof applied);
    }
  };
  Clear();
  double level = 2.5;
  ASSERT_EQ(link->SetGenVoltage2Drv(&level, 0), 0u);
  EXPECT_EQ(ValueAt<double>(driver->Inputs(kBalanceDriveLevel).back(), 8), 5.0);
  EXPECT_DOUBLE_EQ(level, 2.4);
  driver->failing.insert(kBalanceDriveLevel);
  level = 2.5;
  // When the driver call fails the result is 1 and the caller's level stays as it was.
  EXPECT_EQ(link->SetGenVoltage2Drv(&level, 0), 1u);
  EXPECT_EQ(level, 2.5);
}

// Two elements on channels 0 and 1 (slots 0 and 1 of context 0).
class EctBalance : public EctLinkTest {
 protected:
  void SetUp() override {
    EctLinkTest::SetUp();
    MakeProbe({2});
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
    // The group setup sends messages of its own; they are dropped so that a test sees what its
    // balance sent.
    Clear();
  }
  // The offset vectors defined: {vector, real, imaginary}.
  std::vector<Words> Defined() {
    std::vector<Words> vectors;
    // Action 1 defines a vector; messages that remove one are skipped. The real and imaginary
    // parts stand in words 134 and 135, negative ones as their unsigned bit pattern.
    for (const Words& w : Sent(kDspOffsetVector))
      if (w[0] == 1) vectors.push_back({w[1], w[134], w[135]});
    return vectors;
  }
};

TEST_F(EctBalance, TheCodeSaysWhatTheBalanceDid) {
  struct Case {
    const char* name;
    int hardware, dsp;
    double ratio;
    SHORT real, imaginary;
    DWORD code;
    std::vector<Words> defined;
  };
  // Code 4 means that no balance was asked for, 1 a hardware level near saturation, 2 a DSP offset
  // out of range and 3 success. With both steps the DSP's result decides, so 0.95 still ends in 3.
  // The pair 9000 and 9700, about 13232 long, passes; 9700 and 9700, about 13718 long, is refused
  // and defines no vector.
  const Case cases[] = {
      {"nothing asked", 0, 0, 0.5, 0, 0, 4, {}},
      {"hardware near saturation", 1, 0, 0.95, 0, 0, 1, {}},
      {"both, the DSP balance last", 1, 1, 0.95, 9000, 9700, 3, {{1, 9000, 9700}, {2, 9000, 9700}}},
      {"DSP offset out of range", 0, 1, 0.5, 9700, 9700, 2, {}},
      {"negative offsets", 0, 1, 0.5, -120, 40, 3, {{1, static_cast<uint32_t>(-120), 40}, {2, static_cast<uint32_t>(-120), 40}}},
  };
  for (const Case& c : cases) {
    // Both slots get the same figures, so the two vectors expected in a case differ in their
    // number alone, which is the slot plus one.
    for (int s = 0; s < 2; ++s) {
      driver->levelRatio[s] = c.ratio;
      driver->offsets[s][0] = c.real;
      driver->offsets[s][1] = c.imaginary;
    }
    Clear();
    EXPECT_EQ(link->Balance2Drv(c.hardware, c.dsp, probe, 0, 0.0), c.code) << c.name;
    EXPECT_EQ(Defined(), c.defined) << c.name;
    if (!c.defined.empty()) {
      EXPECT_EQ(Element(0, 1)->GetBalanceOffsetRealValue(), c.real) << c.name;
      EXPECT_EQ(Element(0, 1)->GetBalanceOffsetImagValue(), c.imaginary) << c.name;
    }
  }
  // A driver call that fails during the hardware balance gives a code of its own, 5, apart from
  // the results of a balance that ran.
  driver->failing.insert(0x8004083A);
  EXPECT_EQ(link->Balance2Drv(1, 0, probe, 0, 0.0), 5u);
}

TEST_F(EctBalance, TheNoiseOfTheLastDspBalanceIsKept) {
  // Slot 5 has a noise of length 5 (from 3 and -4) and slot 9 one of length 1. The largest length
  // is kept, not a sum or a mean.
  driver->noise[5][0] = 3;
  driver->noise[5][1] = -4;
  driver->noise[9][0] = 1;
  // The figure belongs to the class and not to one link, so it is checked to be 0 before the
  // balance under test runs.
  EXPECT_EQ(CECTDrvLink::GetNoiseInfo(), 0.0);
  EXPECT_EQ(link->Balance2Drv(0, 1, probe, 0, 0.0), 3u);
  EXPECT_DOUBLE_EQ(CECTDrvLink::GetNoiseInfo(), 5.0);
}

TEST_F(EctBalance, NormalisingTurnsEachChannelToTheAngle) {
  // The phases are in radians and the rotation in degrees: 0.5 is about 28.65 degrees, which
  // leaves 61.35 of the 90 asked for, and -0.25 adds about 14.32 to give 104.32.
  driver->phase[0] = 0.5;
  driver->phase[1] = -0.25;
  ASSERT_EQ(link->Balance2Drv(1, 0, probe, 1, 90.0), 3u);
  EXPECT_NEAR(link->GetRotation(0), 90.0 - 0.5 * 180 / 3.14159265358979323846, 1e-9);
  EXPECT_NEAR(link->GetRotation(1), 90.0 + 0.25 * 180 / 3.14159265358979323846, 1e-9);
}

TEST_F(EctBalance, AGroupOffsetAddsToTheBalanceOffsets) {
  // The balance offsets are still zero here, so the vectors carry the group offset alone.
  ASSERT_EQ(link->SetGroupOffset2Drv(100, -50, 0, 2), 0u);
  EXPECT_EQ(Defined(), (std::vector<Words>{{1, 100, static_cast<uint32_t>(-50)}, {2, 100, static_cast<uint32_t>(-50)}}));
  Clear();
  // Once the sum is zero on both parts the vector is removed, not defined with zeros; that is why
  // messages are sent although none defines a vector.
  ASSERT_EQ(link->SetGroupOffset2Drv(0, 0, 0, 2), 0u);
  EXPECT_TRUE(Defined().empty());
  EXPECT_EQ(Sent(kDspOffsetVector).size(), 2u);  // both removed
  // An element count of 0 has its own code, 10, while group 24, one past the last record, is a
  // link failure.
  EXPECT_EQ(link->SetGroupOffset2Drv(0, 0, 0, 0), 10u);
  EXPECT_EQ(link->SetGroupOffset2Drv(0, 0, 24, 2), CECTDrvLink::kLinkFailure);
}

TEST_F(EctBalance, TheRateFollowsTheDspLimiterAndAZeroRateLeavesThePaceAlone) {
  board->Dsp().SetEcProcessingTicks({0, 25000, 0, 0, 25000, 0});  // 1 ms per cycle: 1000 Hz
  SetPaceLimiter(4000.0);
  struct Step {
    CECTDrvLinkExternData::eSynchronizationMode mode;
    bool paceMoves;
    bool clockWritten;
  };
  // 2 sub-units share 4000 Hz, more than the DSP follows: about 1000 - 15 % of 2000 = 700 Hz;
  // then half of that each, which the DSP follows.
  const Step steps[] = {
      {CECTDrvLinkExternData::eSyncTime, false, false},  // a timed pace is only lowered
      {CECTDrvLinkExternData::eSyncOther, true, false},  // otherwise it follows
      {CECTDrvLinkExternData::eSyncEncoder1, true, true},
  };
  DWORD pace = 0;
  for (const Step& step : steps) {
    // The first step lowered the limiter, so it is set back for the second to start from 4000 Hz
    // again. The third goes on with what the second left. The loop variable is a reference, which
    // makes the address comparison work.
    if (&step == &steps[1]) SetPaceLimiter(4000.0);
    DWORD before = 0;
    GetPaceFrequency(&before);
    const double clock = setup->GetFreqAcqClockValue();
    DWORD hz = 5000;
    int changed = 0;
    ASSERT_EQ(link->GetMaxAcqRate(&hz, setup, &changed, step.mode), 0u);
    DWORD limiter = 0;
    GetPaceLimiter(&limiter);
    // The rate handed back is 98 % of the limiter, fraction dropped, so the pace stays a little
    // below the limit.
    EXPECT_EQ(hz, static_cast<DWORD>(std::trunc(limiter * 0.98)));
    GetPaceFrequency(&pace);
    EXPECT_EQ(pace != before, step.paceMoves);
    EXPECT_EQ(changed, step.paceMoves ? 1 : 0);
    // The pace need only come within 2 Hz of the rate. Where it must not move, the huge tolerance
    // switches this comparison off.
    EXPECT_NEAR(pace, hz, step.paceMoves ? 2 : 1e9);
    // The rate asked for, not the pace the board applied.
    EXPECT_EQ(setup->GetFreqAcqClockValue(), step.clockWritten ? hz : clock);
  }
  EXPECT_EQ(link->GetDspRateLimiterHz(), 1000u);

  // A limiter of 0 Hz: no rate at all, and the pace stays as it was.
  SetPaceLimiter(0.0);
  DWORD hz = 5000;
  int changed = 0;
  EXPECT_EQ(link->GetMaxAcqRate(&hz, setup, &changed, CECTDrvLinkExternData::eSyncOther), kEctRateNoFigures);
  EXPECT_EQ(hz, 5000u);
  DWORD after = 0;
  GetPaceFrequency(&after);
  EXPECT_EQ(after, pace);
  EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace setuplinks_test
