#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Application/TOFD/CTOFDComputeDepth.h"
#include "Application/TOFD/CTOFDManager.h"
#include "Application/HXTiff/Setupmodel/tests/StandardDocument.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

constexpr double kTolerance = 1e-9;

// One UT group with one context, on specimen 0 of the geometry each test chooses.
class TOFDTest : public setuptest::StandardDocumentTest {
 protected:
  void SetUp() override {
    StandardDocumentTest::SetUp();
    ISetupPtr setup = document->GetSetupGroupValue();
    ASSERT_GE(setup->GetGroupUTQtyValue(), 1u);
    ASSERT_GE(Group()->GetContextQtyValue(), 1u);
  }
  IGroupUTPtr Group() { return document->GetSetupGroupValue()->GetGroupUTValue(0); }
  ISpecimenPtr Specimen() { return document->GetSetupGroupValue()->GetSpecimenValue(0); }
  void Settings(double velocity, double pcs, double groupDelay = 0.0, double beamDelay = 0.0) {
    ASSERT_EQ(Group()->SetMaterialVelocity(velocity), S_OK);
    ASSERT_EQ(Group()->SetProbeCenterSeparation(pcs), S_OK);
    ASSERT_EQ(Group()->SetWedgeDelay(groupDelay), S_OK);
    ASSERT_EQ(Group()->GetContextValue(0)->GetBeamGroupValue()->SetDelayInWedge(beamDelay), S_OK);
  }
  void Geometry(Specimen_enumType type, double thickness, double outsideDiameter = 0.0) {
    ASSERT_EQ(Specimen()->GetSpecimenInformationGroupValue()->SetType(type), S_OK);
    ISpecimenDimensionPtr dimension = Specimen()->GetSpecimenDimensionGroupValue();
    ASSERT_EQ(dimension->SetZ2(thickness), S_OK);
    ASSERT_EQ(dimension->SetExternalRadius(outsideDiameter / 2.0), S_OK);
  }

  ULONG group = 0;
  ULONG context = 0;
};

TEST_F(TOFDTest, TimesAndDepthsOnAPlateFollowThePathsOfTheTwoLegs) {
  // Probes 60 mm apart: a tip 40 mm deep is 50 mm from each (3-4-5), 100 mm of path in all.
  Settings(5900.0, 0.06, 1e-6, 0.5e-6);
  Geometry(Specimen_INFO_PLATE, 0.05);
  CTOFDManager manager(document);
  EXPECT_DOUBLE_EQ(manager.GetBeamAndWedgeDelay(group, context), 1.5e-6);
  bool valid = false;
  const double time = manager.ComputeTotalTime(group, context, 0.04, valid);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(time, 0.1 / 5900.0 + 1.5e-6, 1e-15);
  EXPECT_NEAR(manager.ComputeDepth(group, context, time, valid), 0.04, kTolerance);
  EXPECT_TRUE(valid);
  // The lateral wave (depth 0) travels the separation alone.
  EXPECT_NEAR(manager.ComputeTotalTime(group, context, 0.0, valid), 0.06 / 5900.0 + 1.5e-6, 1e-15);

  // The thickness itself is a depth; past it, or above the surface, is not.
  manager.ComputeTotalTime(group, context, 0.05, valid);
  EXPECT_TRUE(valid);
  EXPECT_EQ(manager.ComputeTotalTime(group, context, 0.05 + 1e-9, valid), 0.0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(manager.ComputeTotalTime(group, context, -1e-9, valid), 0.0);
  EXPECT_FALSE(valid);

  // Two tips of known depth give the velocity back: 40 mm more path in 40 mm / 5900 m/s.
  EXPECT_NEAR(manager.ComputeVelocity(group, 1e-5, 0.0, 1e-5 + 0.04 / 5900.0, 0.04), 5900.0, 1e-6);
  EXPECT_EQ(manager.ComputeVelocity(group, 2e-5, 0.0, 2e-5, 0.04), 0.0);
  EXPECT_EQ(manager.ComputeVelocity(group, 2e-5, 0.0, 1e-5, 0.04), 0.0);
}

TEST(TOFDComputeDepthTest, TheLateralWaveIsDepthZeroAndEarlierTimesAreNoDepth) {
  const CTOFDComputeDepth converter(5900.0, 0.0, 0.05, 0.0);
  bool valid = false;
  EXPECT_EQ(converter.Compute(0.05 / 5900.0, valid), 0.0);
  EXPECT_TRUE(valid);
  EXPECT_EQ(converter.Compute(0.04 / 5900.0, valid), 0.0);
  EXPECT_FALSE(valid);
  // Before the delay: no depth, even where the square would be positive.
  const CTOFDComputeDepth delayed(5900.0, 1e-3, 0.0, 0.0);
  converter.Compute(0.0, valid);
  EXPECT_FALSE(valid);
  delayed.Compute(0.5e-3, valid);
  EXPECT_FALSE(valid);
  // A chord below the surface (outside of a tube) lifts every depth by its distance.
  const CTOFDComputeDepth tube(5900.0, 0.0, 0.06, 0.002);
  EXPECT_NEAR(tube.Compute(0.1 / 5900.0, valid), 0.042, kTolerance);
  EXPECT_TRUE(valid);
}

TEST_F(TOFDTest, TubesMeasureAlongTheChordBetweenTheExitPoints) {
  Settings(5900.0, 0.2);
  Geometry(Specimen_INFO_OD, 0.02, 0.2);
  CTOFDManager manager(document);
  // A separation of one diameter along the outside spans 2 rad of a 0.1 m radius.
  EXPECT_NEAR(manager.GetPCSFlat(group), 0.2 * std::sin(1.0), 1e-12);
  EXPECT_NEAR(manager.GetDistanceBetweenSurfaceAndPCSFlat(group), (1.0 - std::cos(1.0)) * 0.1, 1e-12);

  Settings(5900.0, 0.05);
  Geometry(Specimen_INFO_ID, 0.02, 0.2);
  EXPECT_NEAR(manager.GetInsideDiameter(), 0.16, 1e-12);
  EXPECT_NEAR(manager.GetPCSFlat(group), 0.16 * std::sin(0.05 / 0.16), 1e-12);
  // The chord lies in the bore.
  EXPECT_NEAR(manager.GetDistanceBetweenSurfaceAndPCSFlat(group), -(1.0 - std::cos(0.05 / 0.16)) * 0.08, 1e-12);

  for (Specimen_enumType other : {Specimen_INFO_PIPE, Specimen_INFO_SHAFT, Specimen_INFO_CUBE}) {
    SCOPED_TRACE(other);
    Geometry(other, 0.02, 0.2);
    EXPECT_EQ(manager.GetPCSFlat(group), 0.0);
    EXPECT_EQ(manager.GetDistanceBetweenSurfaceAndPCSFlat(group), 0.0);
    EXPECT_EQ(manager.GetThicknessMaxValue(), 0.0);
    EXPECT_EQ(manager.GetDiameterMinValue(group), 0.0);
    EXPECT_EQ(manager.GetPCSMaxValue(), 1.0);
  }
}

TEST_F(TOFDTest, TheWedgeDelayIsWhatThePathLeavesOfTheTime) {
  Settings(5900.0, 0.06);
  Geometry(Specimen_INFO_PLATE, 0.05);
  CTOFDManager manager(document);
  const double path = 0.1 / 5900.0;  // tip at 40 mm
  bool valid = false;
  EXPECT_NEAR(manager.ComputeWedgeDelay(group, path + 2e-6, 0.04, valid), 2e-6, 1e-15);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(manager.ComputeWedgeDelay(group, path - 4e-10, 0.04, valid), -4e-10, 1e-15);
  EXPECT_TRUE(valid);
  EXPECT_NEAR(manager.ComputeWedgeDelay(group, path - 1e-9, 0.04, valid), -1e-9, 1e-15);
  EXPECT_FALSE(valid);
  // No velocity: no time of flight to take away.
  Settings(0.0, 0.06);
  EXPECT_EQ(manager.ComputeWedgeDelay(group, path, 0.04, valid), 0.0);
  EXPECT_FALSE(valid);
  EXPECT_EQ(manager.ComputeTotalTime(group, context, 0.04, valid), 0.0);
  EXPECT_FALSE(valid);
}

TEST_F(TOFDTest, LimitsOfTheSettingsFollowTheGeometry) {
  Settings(5900.0, 0.05);
  CTOFDManager manager(document);
  EXPECT_EQ(manager.GetVelocityMinValue(), 635.0);
  EXPECT_EQ(manager.GetVelocityMaxValue(), 15240.0);
  EXPECT_EQ(manager.GetThicknessMinValue(), 0.00005);
  EXPECT_EQ(manager.GetPCSMinValue(), 0.001);
  EXPECT_EQ(manager.GetDiameterMaxValue(), 1000.0);
  EXPECT_EQ(manager.GetWedgeDelayMinValue(), 0.0);
  EXPECT_EQ(manager.GetWedgeDelayMaxValue(), 0.001);

  Geometry(Specimen_INFO_PLATE, 0.03);
  EXPECT_EQ(manager.GetThicknessMaxValue(), 1000.0);
  EXPECT_EQ(manager.GetPCSMaxValue(), 1.0);
  EXPECT_EQ(manager.GetDiameterMinValue(group), 0.0);
  EXPECT_EQ(manager.GetDepthDistanceMinValue(group), 0.0);
  EXPECT_EQ(manager.GetDepthDistanceMaxValue(), 0.03);

  // Outside of a 200 mm tube with a 20 mm wall: the probes can be no further apart than the arc
  // whose chord touches the bore, 2 acos(0.08 / 0.1) rad of the outside radius.
  Geometry(Specimen_INFO_OD, 0.02, 0.2);
  EXPECT_NEAR(manager.GetThicknessMaxValue(), 0.1, 1e-12);
  EXPECT_NEAR(manager.GetPCSMaxValue(), 2.0 * std::acos(0.8) * 0.1, 1e-12);
  EXPECT_NEAR(manager.GetDiameterMinValue(group), 0.04, 1e-12);  // the wall itself, above 50 mm / pi
  EXPECT_NEAR(manager.GetDepthDistanceMinValue(group), (1.0 - std::cos(0.25)) * 0.1, 1e-12);

  Geometry(Specimen_INFO_ID, 0.02, 0.2);
  EXPECT_NEAR(manager.GetPCSMaxValue(), 2.0 * std::acos(0.8) * 0.08, 1e-12);
  EXPECT_NEAR(manager.GetDiameterMinValue(group), 0.05 / M_PI + 0.04, 1e-12);
  EXPECT_NEAR(manager.GetDepthDistanceMinValue(group), 0.08 / std::cos(0.05 / 0.08 * 0.5) - 0.08, 1e-12);
}

TEST_F(TOFDTest, MissingGroupsContextsAndDocumentsAnswerAsTheSetupDoes) {
  Settings(5900.0, 0.05);
  CTOFDManager manager(document);
  const ULONG absentGroup = 7;
  const ULONG absentContext = 300;
  EXPECT_EQ(manager.GetVelocity(absentGroup), 0.0);
  EXPECT_EQ(manager.GetPCS(absentGroup), 0.0);
  EXPECT_EQ(manager.GetWaveType(absentGroup), static_cast<enumWaveType>(0));
  manager.SetPCS(absentGroup, 0.07);
  EXPECT_EQ(manager.GetPCS(group), 0.05);
  manager.SetPCS(group, 0.07);
  EXPECT_EQ(manager.GetPCS(group), 0.07);
  for (auto call : {&CTOFDManager::GetStart, &CTOFDManager::GetRange, &CTOFDManager::GetBeamAndWedgeDelay}) {
    try {
      (manager.*call)(absentGroup, context);
      ADD_FAILURE() << "a group the setup does not hold must raise";
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), E_POINTER);
    }
    EXPECT_EQ((manager.*call)(group, absentContext), 0.0);
  }

  CTOFDManager empty{IHXTIFF50Ptr()};
  try {
    empty.GetThickness();
    ADD_FAILURE() << "no document must raise";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
  bool valid = true;
  EXPECT_THROW(empty.ComputeDepth(group, context, 1e-5, valid), _com_error);
  empty.Init(document);
  EXPECT_EQ(empty.GetVelocity(group), 5900.0);
}

TEST(TOFDPeakTest, TheZeroCrossingAfterThePeakIsFoundInsideTheWindow) {
  using P = CTOFDManager::EPeakToFind;
  struct Case {
    const char* name;
    std::vector<int8_t> samples;
    int32_t first, end;
    P peak;
    int32_t index;
    P found;
  } cases[] = {
      // 90 at 2, then 40, then -10: the crossing is between 3 and 4; -10 is nearer to zero.
      {"positive peak", {0, 30, 90, 40, -10, -60}, 0, 6, P::ePositive, 4, P::ePositive},
      {"negative peak", {0, -30, -90, -40, 5, 60}, 0, 6, P::eNegative, 4, P::eNegative},
      {"largest is the negative", {0, 50, 0, -80, -3, 20}, 0, 6, P::eLargest, 4, P::eNegative},
      {"equal peaks pick the positive", {0, 50, 20, -50, -20, 0}, 0, 6, P::eLargest, 2, P::ePositive},
      // Equal magnitudes either side of the crossing: the sample after it.
      {"tie", {0, 80, 7, -7, -70}, 0, 5, P::ePositive, 3, P::ePositive},
      {"no crossing: nearest to zero from the peak", {0, 90, 60, 12, 30}, 0, 5, P::ePositive, 3, P::ePositive},
      // Everything before the window is left unread, even where it is larger.
      {"window", {127, -127, 0, 40, 70, -2, -9}, 3, 7, P::ePositive, 5, P::ePositive},
      {"all negative, positive asked: the window's first sample", {-5, -20, -60, -30, 4}, 1, 5, P::ePositive, 4,
       P::ePositive},
      {"silent window: the crossing is the first sample", {99, 0, 0, 0}, 1, 4, P::ePositive, 1, P::ePositive},
      {"unknown kind: from the window's first sample", {0, 5, -5}, 0, 3, static_cast<P>(7), 0, P::eNone},
      {"empty window", {9, 9}, 2, 2, P::ePositive, 2, P::ePositive},
  };
  CTOFDManager manager{IHXTIFF50Ptr()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Guard bytes after the window: a read past its end would change the answer.
    std::vector<int8_t> samples = c.samples;
    samples.resize(samples.size() + 4, 0);
    P found = P::eNone;
    EXPECT_EQ(manager.FindZeroEdgeAfterPeak(samples.data(), c.first, c.end, c.peak, &found), c.index);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(manager.FindZeroEdgeAfterPeak(samples.data(), c.first, c.end, c.peak, nullptr), c.index);
  }
}

}  // namespace
