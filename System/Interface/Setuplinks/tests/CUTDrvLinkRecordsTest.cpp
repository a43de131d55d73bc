// The request bytes of each setter family, built by hand field by field, and what comes back
// into the setup when the module applies them.
#include "Platform/Devices/AcqIoControls.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Group 0's contexts: wedge delay 1.5 us and beam delays in wedge of 0.5 us.
void WithDelays(IHXTIFF50Ptr& document) {
  // A failed ASSERT leaves only this helper, not the calling test, which would then run on with
  // part of the delays set. Each context ends with 2 us of delay in total, the figure the expected
  // records build on.
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetWedgeDelay(1.5e-6), S_OK);
  for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
    ASSERT_EQ(group->GetContextValue(c)->GetBeamGroupValue()->SetDelayInWedge(0.5e-6), S_OK);
    ASSERT_EQ(group->GetContextValue(c)->SetScaleFactor(1), S_OK);
  }
}

// Start and range go out in nanoseconds, and the start is counted from the pulse: 10 us + 1.5 us +
// 0.5 us gives the 12000 at offset 8, while the 20 us range goes as 20000 without the delays. Only
// context 1 is named, so it is both the first and the last hardware context.
TEST_F(LinkTest, AScanWindowRecord) {
  MakeDocument({2});
  WithDelays(document);
  IVqdUT_AscanPtr ascan = AScan(0, 1);
  ASSERT_EQ(ascan->SetMode(static_cast<VqdUTAscan_enumMode>(1)), S_OK);
  ASSERT_EQ(ascan->SetDataSize(VqdUT_DATA_SIZE_16), S_OK);
  ASSERT_EQ(ascan->SetStart(10e-6), S_OK);
  ASSERT_EQ(ascan->SetRange(20e-6), S_OK);
  ASSERT_EQ(ascan->SetPointQty(2000), S_OK);
  MakeLink();
  ASSERT_EQ(link->SetHXTIFFAscan2Drv(0, 1, false), S_OK);
  const Bytes expected = Bytes(28).U16(0, 1).U16(2, 1).U8(4, 1).U32(8, 12000).U32(12, 20000).U8(16, 1).U8(17, 1).U32(20, 2000);
  EXPECT_EQ(LastInput(driver(), 0x8002086C), expected.bytes());
  // The answer carries 12 us, so the link has to take the same 2 us off before it writes the
  // setup; otherwise each resend would move the start later.
  EXPECT_NEAR(ascan->GetStartValue(), 10e-6, 1e-15) << "the module's start less the delays";
  EXPECT_NEAR(ascan->GetRangeValue(), 20e-6, 1e-15);
}

TEST_F(LinkTest, TCGCurveRecord) {
  MakeDocument({2});
  WithDelays(document);
  IVqdUT_TCGPtr tcg = Context(0, 1)->GetTCGGroupValue();
  ASSERT_EQ(Context(0, 0)->GetTCGGroupValue()->SetCurveMode(eSizingCurve_TCG), S_OK);
  while (tcg->GetTCGPointQtyValue() < 2) tcg->AddTCGPointValue();
  // The loop above only tops the curve up to two points, so points it already holds are reused and
  // overwritten below.
  ASSERT_EQ(tcg->SetActivePointQty(2), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(0)->SetTime(1e-6), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(0)->SetGain(6.0), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(1)->SetTime(3.25e-6), S_OK);
  ASSERT_EQ(tcg->GetTCGPointValue(1)->SetGain(10.25), S_OK);
  MakeLink();
  ASSERT_EQ(link->SetTCG(0, 1, tcg), S_OK);
  // A 16-byte head and 256 slots of 8 bytes make 2064. The 2 us of delays stand once in the head,
  // as 2000 at offset 12, and the point times do not include them: 1 us is sent as 1000, not 3000.
  // Gains are in tenths of a dB.
  const Bytes expected = Bytes(2064)
                             .U16(0, 1).U16(2, 1).U8(4, 1).U16(6, 2).U32(12, 2000)
                             .U32(16, 1000).U16(20, 60)
                             .U32(24, 3250).U16(28, 103);  // 102.5 tenths, halves away from zero
  EXPECT_EQ(LastInput(driver(), 0x80020870), expected.bytes());
  // The setup takes over the rounded gain, so that it agrees with what the module applies.
  EXPECT_DOUBLE_EQ(tcg->GetTCGPointValue(1)->GetGainValue(), 10.3);
}

TEST_F(LinkTest, GateDefinitionRecord) {
  MakeDocument({2});
  IVqdUT_GatePtr gateA = Context(0, 0)->GetGateValue(eGate_A);
  ASSERT_EQ(gateA->SetLevel(-40), S_OK);
  ASSERT_EQ(gateA->SetSynchronisation(eGate_I), S_OK);
  ASSERT_EQ(gateA->SetThresholdType(static_cast<VqdUTGate_enumThresholdType>(2)), S_OK);
  ASSERT_EQ(Context(0, 0)->GetGateValue(eGate_I)->SetMeasurementMode(eGateMeasurementMode_Edge), S_OK);
  MakeLink();
  ASSERT_EQ(link->SetHXTIFFGate2Drv(0, 0, gateA, false), S_OK);
  std::vector<BYTE> definition;
  // Each match overwrites the one before, so the last definition sent is compared. With none sent
  // the vector stays empty and the comparison fails.
  for (const IoCall& call : driver().calls)
    if (call.code == 0x80020860) definition = call.in;
  const Bytes expected = Bytes(44).U8(4, 1).U8(5, 1).U8(16, 40).U8(18, 1).U8(19, 0).U8(20, 2);
  EXPECT_EQ(definition, expected.bytes());
  EXPECT_EQ(gateA->GetLevelValue(), -40) << "the applied magnitude with the setup's sign";
}

TEST_F(LinkTest, AcquisitionDelayBlock) {
  MakeDocument({2});
  WithDelays(document);
  // Context 1 now has 3 us of delays against 2 us for context 0, so one common start gives them
  // different acquisition delays.
  ASSERT_EQ(Context(0, 1)->GetBeamGroupValue()->SetDelayInWedge(1.5e-6), S_OK);
  ASSERT_EQ(AScan(0, 0)->SetStart(-5e-6), S_OK);
  MakeLink();
  // With 2 us of delays, a start of -5 us would lie 3 us before the pulse. At the raised start
  // context 0 sends -2 + 2 = 0 and context 1 sends -2 + 3 = 1 us, the 1000 at offset 8.
  ASSERT_EQ(link->SetAScanDelay2Drv(0, 0), S_OK);
  // The start cannot precede the pulse for context 0: it is raised to -2 us.
  const Bytes expected = Bytes(1028).U16(0, 0).U16(2, 1).U32(4, 0).U32(8, 1000);
  EXPECT_EQ(LastInput(driver(), 0x80020883), expected.bytes());
  for (ULONG c = 0; c < 2; ++c) EXPECT_NEAR(AScan(0, c)->GetStartValue(), -2e-6, 1e-15);
}

// An 8-byte head is followed by one 4-byte start per context, counted from the pulse: 10 us + 2 us
// + 0.5 us is 12500 ns. The half-path setting neither doubles nor halves the figure.
TEST_F(LinkTest, GateStartBlock) {
  MakeDocument({2});
  IGroupUTPtr group = Group(0);
  ASSERT_EQ(group->SetWedgeDelay(2e-6), S_OK);
  ASSERT_EQ(group->SetSoundPath(eHalfPath), S_OK);
  for (ULONG c = 0; c < 2; ++c) {
    ASSERT_EQ(Context(0, c)->GetBeamGroupValue()->SetDelayInWedge(0.5e-6), S_OK);
    ASSERT_EQ(Context(0, c)->GetGateValue(eGate_A)->SetSynchronisation(eGate_Invalid), S_OK);
  }
  MakeLink();
  double start = 10e-6;
  // The true argument reaches every context of the group although context 0 is named. The start is
  // passed by reference and comes back as the applied value less the delays.
  ASSERT_EQ(link->SetGateStart2Drv(0, eGate_A, 0, true, start), S_OK);
  const Bytes expected = Bytes(1032).U16(0, 0).U16(2, 1).U8(4, 1).U32(8, 12500).U32(12, 12500);
  EXPECT_EQ(LastInput(driver(), 0x80020881), expected.bytes());
  EXPECT_NEAR(start, 10e-6, 1e-15);
  EXPECT_NEAR(Context(0, 1)->GetGateValue(eGate_A)->GetStartValue(), 10e-6, 1e-15);
}

// The curve's own delay adds to the other two: 1 us + 1.5 us + 0.5 us is the 3000 at offset 12.
// The attenuation is divided by 1000, so 250000 goes out as 250.
TEST_F(LinkTest, LinearTCGRecord) {
  MakeDocument({2});
  WithDelays(document);
  ASSERT_EQ(Context(0, 0)->GetTCGGroupValue()->SetCurveMode(eSizingCurve_LinearTCG), S_OK);
  ASSERT_EQ(Group(0)->SetLinearSizingCurveDelay(1e-6), S_OK);
  ASSERT_EQ(document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->SetAttenuation(250000.0),
            S_OK);
  MakeLink();
  ASSERT_EQ(link->SendLinearTCG2Drv(0, false), S_OK);
  // One record goes out per context, so the last one, compared below, belongs to context 1.
  ASSERT_EQ(driver().Count(0x80020A03), 2u);
  const Bytes expected = Bytes(140).U16(0, 1).U16(2, 1).U8(4, 1).U16(6, 1).U32(12, 3000).U32(16, 250);
  EXPECT_EQ(LastInput(driver(), 0x80020A03), expected.bytes());
}

// ---- Round trips where the module changes the value ---------------------------------------------

TEST_F(LinkTest, GainIsLimitedByTheModuleAndTheLargestBeamOffset) {
  // Each context is sent the general gain plus its own offset. 75 dB would put context 2 at 82 dB,
  // above the limit of 80 dB, so the general gain drops to 80 - 7 = 73 dB for the whole group.
  // Clamping each context alone would lose the differences between the beams.
  MakeDocument({3});
  const double offsets[] = {0.0, 3.0, 7.0};
  for (ULONG c = 0; c < 3; ++c) ASSERT_EQ(Context(0, c)->GetBeamGroupValue()->SetGainOffset(offsets[c]), S_OK);
  MakeLink();
  driver().maximumGainTenths = 800;
  double gain = 75.0;
  ASSERT_EQ(link->SetGeneralGain2Drv(0, gain), S_OK);
  const Bytes expected = Bytes(516).U16(0, 0).U16(2, 2).U16(4, 730).U16(6, 760).U16(8, 800);
  EXPECT_EQ(LastInput(driver(), 0x80020884), expected.bytes());
  EXPECT_DOUBLE_EQ(gain, 73.0);
  EXPECT_DOUBLE_EQ(Group(0)->GetGainValue(), 73.0);
}

// Unlike a limited gain, a changed point quantity is not taken over: the call fails, and neither
// quantity nor range may change in the setup.
TEST_F(LinkTest, APointQuantityChangedByTheModuleLeavesTheAScan) {
  MakeDocument({1});
  WithDelays(document);
  ASSERT_EQ(AScan(0, 0)->SetPointQty(1000), S_OK);
  ASSERT_EQ(AScan(0, 0)->SetRange(10e-6), S_OK);
  MakeLink();
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == 0x8002086C) {
      const DWORD points = 996;
      // The answer has 4 bytes in front of the record, so the point quantity at record offset 20
      // is found at 24.
      std::memcpy(out + 4 + 20, &points, 4);
    }
  };
  EXPECT_EQ(link->SetHXTIFFAscan2Drv(0, 0, false), E_UNEXPECTED);
  EXPECT_EQ(AScan(0, 0)->GetPointQtyValue(), 1000u);
  EXPECT_NEAR(AScan(0, 0)->GetRangeValue(), 10e-6, 1e-15);
}

// The module has a fixed list of filters, while the probe's frequency is free. If the answer
// confirms the index sent, the setup keeps its exact 4.8 MHz; a different index replaces it with
// that filter's frequency, here 4 MHz.
TEST_F(LinkTest, SmoothingFrequencyKeptOrReplaced) {
  struct Case {
    const char* name;
    BYTE appliedIndex;  // 0: as sent
    double probeHertz;
  } cases[] = {{"the module applies the nearest filter", 0, 4.8e6}, {"the module takes another", 5, 4e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({1});
    MakeLink();
    driver().change = [&c](DWORD code, const BYTE*, DWORD, BYTE* out) {
      if (code == 0x8002087D && c.appliedIndex) out[9] = c.appliedIndex;
    };
    double hertz = 4.8e6;
    bool on = true;
    ASSERT_EQ(link->SetSmoothStateAndFrequency2Drv(0, 0, true, hertz, on), S_OK);
    EXPECT_EQ(LastInput(driver(), 0x8002087D)[5], 6) << "5 MHz is nearest among 4 and 5 MHz";
    EXPECT_DOUBLE_EQ(hertz, c.probeHertz);
    EXPECT_DOUBLE_EQ(Group(0)->GetProbeValue(0)->GetFrequencyValue(), c.probeHertz);
  }
}

// The same round trips through the modules' own drivers, where a real module does it.
struct RealModule {
  ModuleKind module;
  VqdUTContext_enumType type;
};
// The gain test below picks these rows by position, so a change of order has to be followed there.
const RealModule kRealModules[] = {{ModuleKind::Pha1, VqdUTContext_TYPE_PA},
                                   {ModuleKind::Uts1, VqdUTContext_TYPE_UT},
                                   {ModuleKind::P321, VqdUTContext_TYPE_PA}};

TEST_F(LinkTest, EachModuleTakesTheGainClampedToItsMaximumLessTheLargestOffset) {
  // Both phased-array modules allow 74 dB, the conventional one 100 dB: 73 dB is what is left
  // beside the largest offset on each.
  struct Row {
    RealModule module;
    double offsets[3];
    std::vector<WORD> sent;
  } rows[] = {{kRealModules[0], {0.0, 0.5, 1.0}, {730, 735, 740}},
              {kRealModules[1], {0.0, 13.5, 27.0}, {730, 865, 1000}},
              {kRealModules[2], {0.0, 0.5, 1.0}, {730, 735, 740}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(ModuleName(row.module.module));
    UseModule(row.module.module);
    MakeDocument({3}, row.module.type);
    for (ULONG c = 0; c < 3; ++c) ASSERT_EQ(Context(0, c)->GetBeamGroupValue()->SetGainOffset(row.offsets[c]), S_OK);
    MakeLink();
    double gain = 75.0;
    ASSERT_EQ(link->SetGeneralGain2Drv(0, gain), S_OK);
    const std::vector<BYTE> in = LastInput(driver(), kAcqIoSetGains);
    // Checked before the loop indexes the bytes: a 4-byte head and 256 gains of 2 bytes, low byte
    // first.
    ASSERT_EQ(in.size(), 516u);
    for (size_t h = 0; h < 3; ++h) EXPECT_EQ(in[4 + 2 * h] | in[5 + 2 * h] << 8, row.sent[h]) << h;
    EXPECT_DOUBLE_EQ(gain, 73.0);
    EXPECT_DOUBLE_EQ(Group(0)->GetGainValue(), 73.0);
  }
}

// The driver itself turns 1001 points into 1000, so the link sees an answer that differs from its
// request. Afterwards the module holds 1000 points and the setup still 1001.
TEST_F(LinkTest, EachModuleRoundsAPointQuantityAndTheAScanStays) {
  for (const RealModule& row : kRealModules) {
    SCOPED_TRACE(ModuleName(row.module));
    UseModule(row.module);
    MakeDocument({1}, row.type);
    WithDelays(document);
    ASSERT_EQ(AScan(0, 0)->SetPointQty(1001), S_OK);
    ASSERT_EQ(AScan(0, 0)->SetRange(10e-6), S_OK);
    MakeLink();
    EXPECT_EQ(link->SetHXTIFFAscan2Drv(0, 0, false), E_UNEXPECTED);
    EXPECT_EQ(AScan(0, 0)->GetPointQtyValue(), 1001u);
    EXPECT_NEAR(AScan(0, 0)->GetRangeValue(), 10e-6, 1e-15);
    const WORD context = 0;
    TUtAnswer answer{};
    DWORD returned = 0;
    // This asks the driver directly, past the link. The cast is needed because DeviceIoControl
    // takes its input buffer as a non-const pointer.
    ASSERT_TRUE(DeviceIoControl(installed->handle, kAcqIoGetAScan, const_cast<WORD*>(&context), 2, &answer, sizeof answer,
                                &returned, nullptr));
    TUtAScanDef held{};
    std::memcpy(&held, answer.record, sizeof held);
    EXPECT_EQ(held.points, 1000u) << "eight-bit points go in steps of 4";
  }
}

TEST_F(LinkTest, EachModuleKeepsTheSmoothingFrequencyItApplies) {
  for (const RealModule& row : kRealModules) {
    SCOPED_TRACE(ModuleName(row.module));
    UseModule(row.module);
    MakeDocument({1}, row.type);
    MakeLink();
    // Smoothing acts on a rectified signal only.
    BYTE rectification = 2;
    ASSERT_EQ(link->SetRectification2Drv(0, 0, true, rectification), S_OK);
    double hertz = 4.8e6;
    bool on = true;
    ASSERT_EQ(link->SetSmoothStateAndFrequency2Drv(0, 0, true, hertz, on), S_OK);
    EXPECT_EQ(LastInput(driver(), kAcqIoSetSmoothing)[5], 6) << "5 MHz is the nearest driver filter";
    EXPECT_TRUE(on);
    // The confirmed index stands for 5 MHz, yet the asked 4.8 MHz must stay, or sending the
    // setting would alter the probe in the setup.
    EXPECT_DOUBLE_EQ(hertz, 4.8e6);
    EXPECT_DOUBLE_EQ(Group(0)->GetProbeValue(0)->GetFrequencyValue(), 4.8e6);
    EXPECT_EQ(Context(0, 0)->GetSmoothStateValue(), 1);
  }
}

}  // namespace
}  // namespace setuplinks_test
