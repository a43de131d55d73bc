// The laws written into a group of the setup: one context per law, the elements and delays the
// hardware link sends, and the exit point and refracted angle that the graphics read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/SetupLaws.h"
#include "Application/MainApp/View/Sonoviews/tests/SetupDocument.h"

namespace setuplawstest {

using sonoviews::GenerateGroupLaws;
using sonoviewstest::SetupDocument;

constexpr double kPi = 3.14159265358979323846;

void Put(HRESULT hr) { ASSERT_EQ(hr, S_OK); }

std::vector<SElementSetting> Elements(IVqdUT_Beam* beam) {
  std::vector<SElementSetting> records(beam->GetElementSettingsSizeValue() / sizeof(SElementSetting));
  if (!records.empty()) {
    EXPECT_EQ(beam->GetElementSettings(records.data()), S_OK);
  }
  return records;
}

class SetupLawsTest : public ::testing::Test {
 protected:
  // A phased-array group in contact: the standard probe (128 elements at 1 mm), steel, a sector
  // from -30 to 30 degrees of 16 elements focused 50 mm along the sound path.
  void SetUp() override {
    group = document.Group(0);
    Put(group->SetGroupMode(eGroupMode_PhasedArray));
    Put(group->SetMaterialVelocity(5920));
    Put(group->SetLawConfiguration(eLawConfiguration_Sectorial));
    Put(group->SetSoundPath(eHalfPath));
    calculator = group->GetCalculatorGroupValue();
    Put(calculator->SetAngleStart(-30));
    Put(calculator->SetAngleStop(30));
    Put(calculator->SetAngleResolution(1));
    Put(calculator->SetUsedElementQty(16));
    Put(calculator->SetFirstUsedElement(1));
    Put(calculator->SetLastUsedElement(16));
    Put(calculator->SetDepthStart(0.05));
  }
  bool Generate() {
    reason.clear();
    return GenerateGroupLaws(document.root, 0, &reason);
  }

  SetupDocument document;
  IGroupUTPtr group;
  ICalculatorPtr calculator;
  std::string reason;
};

TEST_F(SetupLawsTest, ASectorBecomesOneContextPerLaw) {
  ASSERT_EQ(group->GetProbeValue(0)->GetElementQtyValue(), 128);
  ASSERT_NEAR(group->GetProbeValue(0)->GetElementPitchValue(), 0.001, 1e-12);
  Put(group->GetProbeValue(0)->SetElementConnectionOffset(2));
  Put(group->GetWedgeValue(0)->SetProbePrimaryOffset(0.004));
  Put(group->GetContextValue(0)->SetGain(33));
  ASSERT_TRUE(Generate()) << reason;

  ASSERT_EQ(group->GetContextQtyValue(), 61u);
  EXPECT_EQ(group->GetLastContextValue() - group->GetFirstContextValue() + 1, 61);
  struct Case {
    unsigned context;
    double angle;
  } cases[] = {{0, -30}, {30, 0}, {45, 15}, {60, 30}};
  for (const Case& c : cases) {
    IVqdUT_ContextPtr context = group->GetContextValue(c.context);
    IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
    EXPECT_NEAR(beam->GetRefractedAngleValue(), c.angle, 1e-9);
    EXPECT_EQ(beam->GetElementQuantityValue(), 16);
    // In contact the beam leaves at the aperture's centre, 7.5 mm past element 1, which lies
    // 4 mm from the wedge's reference.
    EXPECT_NEAR(beam->GetPrimaryOffsetValue(), 0.004 + 0.0075, 1e-12);
    EXPECT_DOUBLE_EQ(context->GetGainValue(), 33) << "new contexts copy the first";
    const std::vector<SElementSetting> records = Elements(beam);
    ASSERT_EQ(records.size(), 16u);
    // Focused 50 mm along the beam from the centre: each delay is the path difference.
    const double a = c.angle * kPi / 180;
    const double fx = 7.5e-3 + 0.05 * std::sin(a), fz = 0.05 * std::cos(a);
    double longest = 0;
    for (int i = 0; i < 16; ++i) longest = std::max(longest, std::hypot(fx - i * 1e-3, fz));
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(records[i].wEmitterElement, i + 2);
      EXPECT_EQ(records[i].wReceiverElement, i + 2);
      const double delay = (longest - std::hypot(fx - i * 1e-3, fz)) / 5920;
      EXPECT_NEAR(records[i].dEmitterDelay, delay, 1e-15) << c.angle << " " << i;
      EXPECT_NEAR(records[i].dReceiverDelay, delay, 1e-15);
      EXPECT_EQ(records[i].lEmitterState, Activate);
    }
    // The beam delay: the round trip from the first firing to the centre, where the wave leaves
    // when it reaches the focus, its 50 mm still to go, at the longest path's time.
    EXPECT_NEAR(beam->GetDelayInWedgeValue(), 2 * (longest - 0.05) / 5920, 1e-15) << c.angle;
  }

  // Fewer laws: the surplus contexts go.
  Put(calculator->SetAngleStop(-20));
  Put(calculator->SetAngleResolution(5));
  ASSERT_TRUE(Generate()) << reason;
  EXPECT_EQ(group->GetContextQtyValue(), 3u);
  EXPECT_NEAR(group->GetContextValue(2)->GetBeamGroupValue()->GetRefractedAngleValue(), -20, 1e-9);
}

TEST_F(SetupLawsTest, AWedgeWritesItsExitPointAndBeamDelay) {
  IWedgeUTPtr wedge = group->GetWedgeValue(0);
  Put(wedge->SetModelNumber(_bstr_t(u"SA16-N55S")));
  Put(wedge->SetIncidentAngle(36));
  Put(wedge->SetVelocity(2330));
  Put(wedge->SetProbeHeightOffset(0.005));
  Put(wedge->SetProbePrimaryOffset(0));
  Put(group->SetMaterialVelocity(3240));
  Put(calculator->SetAngleStart(45));
  Put(calculator->SetAngleStop(70));
  Put(calculator->SetAngleResolution(25));
  ASSERT_TRUE(Generate()) << reason;
  ASSERT_EQ(group->GetContextQtyValue(), 2u);
  const double w = 36 * kPi / 180;
  const double cx = 7.5e-3 * std::cos(w), ch = 0.005 + 7.5e-3 * std::sin(w);
  for (unsigned c = 0; c < 2; ++c) {
    IVqdUT_BeamPtr beam = group->GetContextValue(c)->GetBeamGroupValue();
    const double angle = beam->GetRefractedAngleValue() * kPi / 180;
    const double exit = beam->GetPrimaryOffsetValue();
    // Snell's law between the aperture's centre and the exit point, and the time along it.
    const double incident = std::atan2(exit - cx, ch);
    EXPECT_NEAR(std::sin(incident) / 2330, std::sin(angle) / 3240, 1e-9);
    // The beam delay: there and back, the centre's delay (between elements 8 and 9, where the
    // law's curve is flat to a nanosecond) and the central ray's time in the wedge.
    const std::vector<SElementSetting> records = Elements(beam);
    ASSERT_EQ(records.size(), 16u);
    const double centreDelay = (records[7].dEmitterDelay + records[8].dEmitterDelay) / 2;
    EXPECT_NEAR(beam->GetDelayInWedgeValue(), 2 * (centreDelay + std::hypot(exit - cx, ch) / 2330), 2e-9);
  }
}

TEST_F(SetupLawsTest, ARefusedGenerationLeavesTheLawsAlone) {
  ASSERT_TRUE(Generate()) << reason;
  ASSERT_EQ(group->GetContextQtyValue(), 61u);
  const std::vector<SElementSetting> before = Elements(group->GetContextValue(10)->GetBeamGroupValue());

  struct Case {
    const char* name;
    void (*change)(IGroupUT*, ICalculator*);
    const char* reason;
  } cases[] = {
      {"aperture beyond the probe", [](IGroupUT*, ICalculator* k) { k->SetUsedElementQty(129); }, "129"},
      {"300 laws", [](IGroupUT*, ICalculator* k) {
         k->SetAngleStart(-75);
         k->SetAngleStop(74.5);
         k->SetAngleResolution(0.5);
       }, "300 laws"},
      {"no velocity", [](IGroupUT* g, ICalculator*) { g->SetMaterialVelocity(0); }, "velocity"},
      {"custom laws", [](IGroupUT* g, ICalculator*) { g->SetLawConfiguration(eLawConfiguration_Custom); }, "law file"},
      {"conventional group", [](IGroupUT* g, ICalculator*) { g->SetGroupMode(eGroupMode_ConventionalUltrasound); },
       "phased-array"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.change(group, calculator);
    EXPECT_FALSE(Generate()) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_EQ(group->GetContextQtyValue(), 61u) << c.name;
    const std::vector<SElementSetting> after = Elements(group->GetContextValue(10)->GetBeamGroupValue());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_DOUBLE_EQ(after[0].dEmitterDelay, before[0].dEmitterDelay) << c.name;
  }
  EXPECT_FALSE(GenerateGroupLaws(document.root, 8, &reason));
  EXPECT_EQ(reason, "no such group");
}

}  // namespace setuplawstest
