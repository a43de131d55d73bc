// The eddy-current link's rotation, gain, mix and filter setters on the simulated module and its
// DSP program: what the program holds afterwards, decoded from its definitions, and what the
// setup holds. Two raw groups of four elements at 28 dB (hardware gain 0, DSP gain 0) and a mix
// of the first on the second.
#include <cmath>

#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardio/Boardio.h"
#include "System/Interface/Setuplinks/tests/EctLinkFixture.h"

namespace setuplinks_test {
namespace {

constexpr uint32_t kRawKind = 1, kMixKind = 2;
constexpr double kPi = 3.14159265358979323846;

// One rotation-and-gain definition as the program holds it: {action, channel, kind, index,
// four mantissas, four shifts}; the first component is mantissa / 2^shift.
struct HeldRotation {
  bool present = false;
  double x = 0, y = 0;
  double Degrees() const { return std::atan2(y, x) * 180 / kPi; }
  double Decibels() const { return 20 * std::log10(std::hypot(x, y)); }
};

class EctModule : public EctLinkTest {
 public:
  void SetUp() override {
    EctLinkTest::SetUp();
    MakeProbe({4, 4});
    mix = AddGroup(ProbeECTSector_SIGNAL_MIX, 4);
    ASSERT_EQ(mix->SetRefID(0), S_OK);
    ASSERT_EQ(mix->SetSubID(1), S_OK);
    driver->Simulate(board->Dsp().EcModule());
    ASSERT_EQ(link->SetGroupInfo(probe), 0u);
  }
  void TearDown() override {
    mix = nullptr;
    EctLinkTest::TearDown();
  }
  HeldRotation Held(uint32_t kind, uint32_t channel) {
    const sim::DspEcState state = board->Dsp().EcState();
    auto it = state.rotations.find({kind, channel});
    HeldRotation held;
    if (it == state.rotations.end() || it->second.size() < 12 || it->second[0] == 3) return held;
    const auto value = [&](size_t i) {
      return static_cast<int32_t>(it->second[4 + i]) / std::ldexp(1.0, static_cast<int>(it->second[8 + i]));
    };
    held.present = true;
    held.x = value(0);
    held.y = value(1);
    return held;
  }
  IProbeECTSectorPtr mix;
};

TEST_F(EctModule, RotationsOfARawGroupAndOfAMix) {
  ASSERT_EQ(link->SetRotation2Drv(30.0, 0, Group(0)), 0u);
  for (ULONG j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const HeldRotation held = Held(kRawKind, j + 1);
    ASSERT_TRUE(held.present);
    EXPECT_NEAR(held.Degrees(), 30.0, 0.01);
    EXPECT_NEAR(held.Decibels(), 0.0, 0.01) << "28 dB of element gain is all in the preamplifier and the fixed 28";
    EXPECT_DOUBLE_EQ(link->GetRotation(j), 30.0);
    EXPECT_DOUBLE_EQ(Element(0, j)->GetRotationValue(), 30.0);
  }
  EXPECT_NEAR(Held(kRawKind, 5).Degrees(), 0.0, 0.01) << "the second group keeps its rotation";

  // A mix turns and amplifies its own channels by the elements' rotation and gain: a group gain
  // of 28 dB raised to 34 raises each element from 28 to 34 dB.
  ASSERT_EQ(link->SetRotation2Drv(45.0, 2, mix), 0u);
  ASSERT_EQ(mix->SetGain(28.0), S_OK);
  ASSERT_EQ(link->SetGain2Drv(340, 2, probe, 0), 0u);
  EXPECT_DOUBLE_EQ(mix->GetGainValue(), 34.0);
  for (ULONG j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const HeldRotation held = Held(kMixKind, j + 1);
    ASSERT_TRUE(held.present);
    EXPECT_NEAR(held.Degrees(), 45.0, 0.01);
    EXPECT_NEAR(held.Decibels(), 34.0, 0.01);
    EXPECT_NEAR(Element(2, j)->GetGainValue(), 34.0, 1e-9);
    EXPECT_DOUBLE_EQ(Element(2, j)->GetRotationValue(), 45.0);
  }
}

TEST_F(EctModule, CalibratedGainsOfAMixGoStraightToItsChannels) {
  double gains[64];
  for (int geo = 0; geo < 64; ++geo) gains[geo] = 10.0 + geo;
  ASSERT_EQ(link->SetChannelGain2Drv(gains, 2, mix), 0u);
  for (ULONG j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const double expected = 10.0 + Element(2, j)->GetGeoIDValue();
    EXPECT_NEAR(Held(kMixKind, j + 1).Decibels(), expected, 0.01);
    EXPECT_NEAR(Element(2, j)->GetGainValue(), expected, 1e-9);
  }
}

TEST_F(EctModule, ARemovedMixLeavesNoChannelInTheProgram) {
  ASSERT_EQ(link->GetMixQty(), 4);
  ASSERT_TRUE(Held(kMixKind, 1).present);
  ASSERT_EQ(link->RemoveMix2Drv(2), 0u);
  EXPECT_EQ(link->GetMixQty(), 0);
  const sim::DspEcState state = board->Dsp().EcState();
  for (uint32_t m = 1; m <= 4; ++m) {
    SCOPED_TRACE(m);
    EXPECT_FALSE(Held(kMixKind, m).present);
    auto it = state.mixes.find(m);
    EXPECT_TRUE(it == state.mixes.end() || it->second.empty() || it->second[0] == 3) << "the mix is removed";
  }
  EXPECT_TRUE(Held(kRawKind, 1).present) << "the raw channels stay";
}

TEST_F(EctModule, ACorrectionFilterTakesTheRawOrMergeSource) {
  IECTFilterPtr filter = Group(0)->GetECTFilterValue(0);
  ASSERT_EQ(filter->SetFilterType(eECTFilter_Long_Default), S_OK);
  ASSERT_EQ(filter->SetSlopeCorrectionReal(0.5), S_OK);
  ASSERT_EQ(filter->SetSlopeCorrectionImag(-0.25), S_OK);
  ASSERT_EQ(filter->SetRangeCorrectionReal(-2.0), S_OK);
  ASSERT_EQ(filter->SetRangeCorrectionImag(3.0), S_OK);
  ASSERT_EQ(link->SetFilter2Drv(0, 0, document, eECTFilter_None), 0u);
  // The program's correction words are 32767 / 14.14 per unit: ranges 2 and 3 give 4634 and
  // 6951 on each side, slopes 0.5 and 0.25 (their size) 1158 and 579.
  const sim::DspEcState state = board->Dsp().EcState();
  for (uint32_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    auto it = state.filters.find(j + 1);  // filter 0 of the first group: channel 0 + 1 + j
    ASSERT_NE(it, state.filters.end());
    const auto& w = it->second;
    ASSERT_GE(w.size(), 15u);
    EXPECT_EQ(w[0], 1u) << "added";
    EXPECT_EQ(w[2], 3u) << "a raw group's correction reads the raw-or-merge source";
    EXPECT_EQ(w[3], j) << "its own channel";
    EXPECT_EQ(w[4], 5u) << "the correction family";
    EXPECT_EQ(static_cast<int32_t>(w[5]), 4634);
    EXPECT_EQ(static_cast<int32_t>(w[6]), 6951);
    EXPECT_EQ(static_cast<int32_t>(w[7]), -4634);
    EXPECT_EQ(static_cast<int32_t>(w[8]), -6951);
    EXPECT_EQ(w[13], 1158u);
    EXPECT_EQ(w[14], 579u);
  }
  EXPECT_EQ(link->GetGroup(0).dwFilterType[0], static_cast<DWORD>(eECTFilter_Long_Default));
}

TEST_F(EctModule, FilterFrequencyBoundsFollowThePace) {
  double pace = 0;
  ASSERT_EQ(GetPaceFrequency(&pace), 0u);
  ASSERT_GT(pace, 0.0);
  double lowMin = 0, lowMax = 0, highMin = 0, highMax = 0;
  ASSERT_EQ(link->CalculMinMaxFilterFreq(&lowMin, &lowMax, &highMin, &highMax), 0u);
  EXPECT_DOUBLE_EQ(lowMin, pace * 0.0003);
  EXPECT_DOUBLE_EQ(lowMax, pace * 0.48);
  EXPECT_DOUBLE_EQ(highMin, pace * 0.00952);
  EXPECT_DOUBLE_EQ(highMax, pace * 0.4997);
}

}  // namespace
}  // namespace setuplinks_test
