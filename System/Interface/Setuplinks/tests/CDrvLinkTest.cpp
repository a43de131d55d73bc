// The link base: encoders and synchronisation through the general-I/O records.
#include "System/Boardio/GeneralIoRecords.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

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
  void TearDown() override {
    for (auto& e : encoders) e = nullptr;
    patch = nullptr;
    mechanical = nullptr;
    LinkTest::TearDown();
  }
  TSGeneralIoConfig SentConfig() {
    TSGeneralIoConfig config{};
    const std::vector<BYTE> in = LastInput(driver(), 0x800E089E);
    EXPECT_EQ(in.size(), sizeof config);
    if (in.size() == sizeof config) std::memcpy(&config, in.data(), sizeof config);
    return config;
  }
  void Position(EAxisPositioning scan, EAxisPositioning index) {
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(scan), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(index), S_OK);
  }

  IMechanicalPtr mechanical;
  IPatchPtr patch;
  IEncoderPtr encoders[2];
};

TEST_F(EncoderTest, SynchronisationSourceAndStepsFollowTheAxes) {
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
  ASSERT_EQ(patch->SetScanIncrement(2.0), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(5.0), S_OK);
  ASSERT_EQ(encoders[0]->SetResolution(10.0), S_OK);
  ASSERT_EQ(encoders[1]->SetResolution(10.0), S_OK);
  for (const Case& c : cases) {
    Position(c.scan, c.index);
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
  EXPECT_EQ(static_cast<int32_t>(SentConfig().preset0), -1000);
  EXPECT_DOUBLE_EQ(encoders[0]->GetPresetValue(), 10.0);
  EXPECT_EQ(encoders[0]->GetTypeValue(), eEncoderType_Clicker);
  EXPECT_EQ(encoders[1]->GetTypeValue(), eEncoderType_ClockDirection);
  const std::vector<BYTE> control = LastInput(driver(), 0x800E089C);
  ASSERT_EQ(control.size(), 104u);
  EXPECT_EQ(control[96], 1) << "encoder 1 is reset at once";
  EXPECT_EQ(control[100], 0);
  EXPECT_EQ(encoders[0]->GetResetValue(), Encoder_RESET_NONE) << "an instant reset is a one-shot";
}

TEST_F(EncoderTest, ARefusedConfigurationLeavesTheEncoders) {
  ASSERT_EQ(encoders[0]->SetPreset(3.0), S_OK);
  ASSERT_EQ(encoders[0]->SetType(eEncoderType_QuadUp), S_OK);
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == 0x800E089E) {
      const DWORD status = 0x800B001A;
      std::memcpy(out, &status, 4);
    }
  };
  bool accepted = true;
  EXPECT_EQ(link->SetEncoder(mechanical, accepted), static_cast<HRESULT>(0x800B001A));
  EXPECT_DOUBLE_EQ(encoders[0]->GetPresetValue(), 3.0);
  EXPECT_EQ(encoders[0]->GetTypeValue(), eEncoderType_QuadUp);

  driver().refused = {0x800E089D};
  EXPECT_EQ(link->SetEncoderSynchro2Drv(IHXTGroupPtr(patch), accepted), E_FAIL);
}

}  // namespace
}  // namespace setuplinks_test
