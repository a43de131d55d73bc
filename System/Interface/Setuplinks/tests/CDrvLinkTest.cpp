// The link base: encoders and synchronisation through the general-I/O records.
#include "System/Boardio/GeneralIoRecords.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Fixture with one group and a link, holding the mechanical part, its first patch and both
// encoders, so that a test can change the setup and then look at the record the driver received.
class EncoderTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    MakeDocument({1});
    MakeLink();
    mechanical = document->GetMechanicalPointerValue();
    patch = mechanical->GetPatchValue(0);
    for (ULONG e = 0; e < 2; ++e) encoders[e] = mechanical->GetEncoderValue(e);
  }
  // The interface pointers are members and would outlive the base's TearDown, so they are let go
  // first, in the reverse of the order in which SetUp took them.
  void TearDown() override {
    for (auto& e : encoders) e = nullptr;
    patch = nullptr;
    mechanical = nullptr;
    LinkTest::TearDown();
  }
  TSGeneralIoConfig SentConfig() {
    TSGeneralIoConfig config{};
    // Takes the last input sent with the code that writes the general-I/O configuration. An input
    // of another size fails the test and is not copied, so the caller then sees an all-zero
    // record.
    const std::vector<BYTE> in = LastInput(driver(), 0x800E089E);
    EXPECT_EQ(in.size(), sizeof config);
    if (in.size() == sizeof config) std::memcpy(&config, in.data(), sizeof config);
    return config;
  }
  // Axis 0 is the scan axis and axis 1 the index axis. The function returns void because a fatal
  // assertion leaves the function it stands in with a plain return.
  void Position(EAxisPositioning scan, EAxisPositioning index) {
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(scan), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(index), S_OK);
  }

  IMechanicalPtr mechanical;
  IPatchPtr patch;
  IEncoderPtr encoders[2];
};

TEST_F(EncoderTest, SynchronisationSourceAndStepsFollowTheAxes) {
  // The source has bit 0 for encoder 1 and bit 1 for encoder 2, so 3 is both; a scan axis on time
  // gives 0 even with the index axis on an encoder. `swapped` marks a scan axis on encoder 2,
  // which exchanges the two dividers.
  struct Case {
    EAxisPositioning scan, index;
    BYTE source;
    bool swapped;
  } cases[] = {
      {eAxisPositioning_Encoder1, eAxisPositioning_Encoder2, 3, false},
      {eAxisPositioning_Encoder1, eAxisPositioning_Time, 1, false},
      {eAxisPositioning_Encoder2, eAxisPositioning_Encoder1, 3, true},
      {eAxisPositioning_Encoder2, eAxisPositioning_Off, 2, true},
      {eAxisPositioning_Time, eAxisPositioning_Encoder1, 0, false},
  };
  // A divider is the axis increment times the encoder resolution: 2.0 x 10 = 20 steps for the scan
  // axis and 5.0 x 10 = 50 for the index axis.
  ASSERT_EQ(patch->SetScanIncrement(2.0), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(5.0), S_OK);
  ASSERT_EQ(encoders[0]->SetResolution(10.0), S_OK);
  ASSERT_EQ(encoders[1]->SetResolution(10.0), S_OK);
  for (const Case& c : cases) {
    Position(c.scan, c.index);
    // Starts as false in each round, so the true expected below must come from the call.
    bool accepted = false;
    ASSERT_EQ(link->SetEncoder(mechanical, accepted), S_OK);
    const TSGeneralIoConfig sent = SentConfig();
    EXPECT_EQ(sent.paceSourceKind, c.source);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(sent.encoderDivider[0], c.swapped ? 50u : 20u);
    EXPECT_EQ(sent.encoderDivider[1], c.swapped ? 20u : 50u);
  }
}

TEST_F(EncoderTest, AnInvertedPresetGoesNegatedAndComesBack) {
  ASSERT_EQ(encoders[0]->SetPolarity(1), S_OK);
  ASSERT_EQ(encoders[0]->SetPreset(10.0), S_OK);
  ASSERT_EQ(encoders[0]->SetResolution(100.0), S_OK);
  ASSERT_EQ(encoders[0]->SetType(eEncoderType_Clicker), S_OK);
  ASSERT_EQ(encoders[1]->SetType(eEncoderType_ClockDirection), S_OK);
  ASSERT_EQ(encoders[0]->SetReset(Encoder_RESET_INSTANT), S_OK);
  ASSERT_EQ(encoders[1]->SetReset(Encoder_RESET_START), S_OK);
  bool accepted = false;
  ASSERT_EQ(link->SetEncoder(mechanical, accepted), S_OK);
  // 10 units x 100 steps are 1000 counts, and polarity 1 turns the sign. The record's field is
  // unsigned, hence the cast before comparing with -1000.
  EXPECT_EQ(static_cast<int32_t>(SentConfig().preset0), -1000);
  EXPECT_DOUBLE_EQ(encoders[0]->GetPresetValue(), 10.0);
  EXPECT_EQ(encoders[0]->GetTypeValue(), eEncoderType_Clicker);
  EXPECT_EQ(encoders[1]->GetTypeValue(), eEncoderType_ClockDirection);
  // The resets travel in a control record of their own, apart from the configuration. Encoder 2
  // asks for its reset at the start, so its flag at byte 100 stays 0 here.
  const std::vector<BYTE> control = LastInput(driver(), 0x800E089C);
  ASSERT_EQ(control.size(), 104u);
  EXPECT_EQ(control[96], 1) << "encoder 1 is reset at once";
  EXPECT_EQ(control[100], 0);
  EXPECT_EQ(encoders[0]->GetResetValue(), Encoder_RESET_NONE) << "an instant reset is a one-shot";
}

TEST_F(EncoderTest, ARefusedConfigurationLeavesTheEncoders) {
  ASSERT_EQ(encoders[0]->SetPreset(3.0), S_OK);
  ASSERT_EQ(encoders[0]->SetType(eEncoderType_QuadUp), S_OK);
  // The control itself succeeds, but the first four bytes of its answer carry a failure status.
  // The link must read that status and return it unchanged as the HRESULT.
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == 0x800E089E) {
      const DWORD status = 0x800B001A;
      std::memcpy(out, &status, 4);
    }
  };
  bool accepted = true;
  EXPECT_EQ(link->SetEncoder(mechanical, accepted), static_cast<HRESULT>(0x800B001A));
  // Preset and type are still what the setup asked for: nothing from a refused answer is written
  // back.
  EXPECT_DOUBLE_EQ(encoders[0]->GetPresetValue(), 3.0);
  EXPECT_EQ(encoders[0]->GetTypeValue(), eEncoderType_QuadUp);

  // Here the control that reads the configuration fails outright, so there is no status to pass on
  // and the result is the general E_FAIL.
  driver().refused = {0x800E089D};
  EXPECT_EQ(link->SetEncoderSynchro2Drv(IHXTGroupPtr(patch), accepted), E_FAIL);
}

// The encoder setters and the board type on each module's own driver: what the board's general
// I/O holds afterwards, read back through the module, and what goes into the setup.
TEST_F(LinkTest, EncoderSettersOnEachModule) {
  struct Module {
    ModuleKind kind;
    WORD boardType;  // the driver family: 0x800A with the phased-array set, else 0x8002
  } modules[] = {{ModuleKind::Pha1, 0x800A}, {ModuleKind::Uts1, 0x8002}, {ModuleKind::P321, 0x800A}};
  // Reads the configuration straight from the module's driver, past the link, so the checks do not
  // depend on what the link believes it sent. The answer starts with a four-byte status; the
  // configuration follows at offset 4.
  auto held = [this] {
    BYTE answer[2068] = {};
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(installed->handle, 0x800E089D, nullptr, 0, answer, sizeof answer, &returned, nullptr));
    TSGeneralIoConfig config{};
    std::memcpy(&config, answer + 4, sizeof config);
    return config;
  };
  // Document and link are built anew for each module, so encoder values written back for one
  // cannot satisfy the checks of the next.
  for (const Module& m : modules) {
    SCOPED_TRACE(ModuleName(m.kind));
    UseModule(m.kind);
    MakeDocument({1});
    MakeLink();
    IMechanicalPtr mechanical = document->GetMechanicalPointerValue();
    IPatchPtr patch = mechanical->GetPatchValue(0);
    ASSERT_EQ(patch->SetScanIncrement(2.0), S_OK);
    ASSERT_EQ(patch->SetIndexIncrement(5.0), S_OK);
    // The scan axis on encoder 1 and the index axis on time decide the results further down: a
    // disabled encoder falls back to the timer if its axis runs on time, and to off if not.
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder1), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(eAxisPositioning_Time), S_OK);
    IEncoderPtr encoder1 = mechanical->GetEncoderValue(0), encoder2 = mechanical->GetEncoderValue(1);

    CDrvLink::eBoardType type = CDrvLink::eBoardTypeUnknown;
    ASSERT_EQ(link->GetBoardType(type), S_OK);
    EXPECT_EQ(type, m.boardType);

    // 100 steps a unit along a scan increment of 2: 200 steps per acquisition; a preset of 10
    // units is 1000 counts, and counting the other way -1000, which comes back as 10.
    double preset = 10.0;
    ASSERT_EQ(link->SetEncoderResol2Drv(100.0, preset, IHXTGroupPtr(mechanical), 0, 1), S_OK);
    TSGeneralIoConfig config = held();
    EXPECT_EQ(config.encoderDivider[0], 200u);
    EXPECT_EQ(static_cast<int32_t>(config.preset0), -1000);
    EXPECT_DOUBLE_EQ(preset, 10.0);
    EXPECT_DOUBLE_EQ(encoder1->GetPresetValue(), 10.0);
    EXPECT_DOUBLE_EQ(encoder1->GetResolutionValue(), 100.0);

    // Quadrature counted down on encoder 2: counting mode 1, direction filter 1 (down).
    EEncoderType kind = eEncoderType_QuadDown;
    ASSERT_EQ(link->SetEncoderType2Drv(kind, IHXTGroupPtr(mechanical), 1), S_OK);
    config = held();
    EXPECT_EQ(config.value40, 1);
    EXPECT_EQ(config.value3, 1);
    EXPECT_EQ(kind, eEncoderType_QuadDown);
    EXPECT_EQ(encoder2->GetTypeValue(), eEncoderType_QuadDown);

    // Encoder 1 on, encoder 2 off: encoder 2's axis runs on time, so it follows the timer.
    const bool on = true, off = false;
    ASSERT_EQ(link->EnableEncoder2Drv(on, off, IHXTGroupPtr(mechanical)), S_OK);
    config = held();
    // The two low bits tell which encoders deliver data, bit 0 for encoder 1 and bit 1 for encoder
    // 2. The other bits belong to other producers and are masked out.
    EXPECT_EQ(config.dataProducers & 3, 1);
    EXPECT_EQ(encoder1->GetEnableDataValue(), Encoder_SYNCHRO_ENCODER);
    EXPECT_EQ(encoder2->GetEnableDataValue(), Encoder_SYNCHRO_TIMER);
    ASSERT_EQ(link->EnableEncoder2Drv(off, on, IHXTGroupPtr(mechanical)), S_OK);
    EXPECT_EQ(held().dataProducers & 3, 2);
    EXPECT_EQ(encoder2->GetEnableDataValue(), Encoder_SYNCHRO_ENCODER);
    EXPECT_EQ(encoder1->GetEnableDataValue(), Encoder_SYNCHRO_OFF) << "its axis is on the encoder, not on time";
  }
}

}  // namespace
}  // namespace setuplinks_test
