// The Probe/Part menu's rules on values alone: the group-link list's locks by the links around the
// current group, the group list, the point budget and its compression, the layouts that follow a
// group count, the skew angle's wrap, the TOFD scan type, the part's smallest diameter, the
// velocity of a wave type, the wedge files' orientation, the characterisation file's name and
// date, and the texts that list groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/ProbePartRules.h"

namespace sonoviews {
namespace {

constexpr eGroupLink P = eGroupLinkMultiProbe, G = eGroupLinkMultiGain, T = eGroupLinkMultiGate, O = eGroupLinkOff,
                     F = eGroupLinkFirstInMultiGroup;

// The list by (group, its link, the link before it, the link after it): the item shown and the
// items locked (MultiProbe, MultiGain, MultiGate, Off).
struct LinkCase {
  const char* name;
  std::vector<eGroupLink> links;
  unsigned char group;
  unsigned char selection;
  bool locked[4];
};

TEST(ProbePartRules, TheLinkListLocksFollowTheLinksAroundTheGroup) {
  const LinkCase cases[] = {
      {"group 0 alone", {O, O}, 0, 3, {true, true, true, false}},
      {"group 0 heads a MultiGain chain", {F, G}, 0, 1, {true, false, true, true}},
      {"group 1 unlinked after an unlinked group", {O, O}, 1, 3, {false, false, false, false}},
      {"group 2 unlinked after a MultiProbe group", {F, P, O}, 2, 3, {false, true, true, false}},
      {"group 2 unlinked after a MultiGain group", {F, G, O}, 2, 3, {true, false, true, false}},
      {"group 2 unlinked after a MultiGate group", {F, T, O}, 2, 3, {true, true, false, false}},
      {"the last of a MultiGate chain may leave it", {F, T}, 1, 2, {true, true, false, false}},
      {"inside a chain with a follower Off is locked", {F, G, G}, 1, 1, {true, false, true, true}},
      {"a chain's end before an unlinked group may leave", {F, P, O}, 1, 0, {false, true, true, false}},
      {"a chain's end before a new chain may leave", {F, P, F, G}, 1, 0, {false, true, true, false}},
      {"a group heading a chain shows its follower's kind", {O, F, T}, 1, 2, {true, true, false, true}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SLinkListState state = GroupLinkListState(c.links, c.group, false);
    EXPECT_FALSE(state.readOnly);
    EXPECT_EQ(state.selection, c.selection);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.locked[i], c.locked[i]) << "item " << i;
  }
  // Group 0 making linear 0-degree laws, or an instrument of one group: read-only on Off.
  const SLinkListState frozen = GroupLinkListState({F, G}, 1, true);
  EXPECT_TRUE(frozen.readOnly);
  EXPECT_EQ(frozen.selection, 3);
}

TEST(ProbePartRules, TheGroupListOffersAddAndRemoveWithinTheLimits) {
  // One group of eight: Remove locked, the other groups locked, the first chosen.
  SGroupListState state = GroupListState(1, 0, 8, false, false);
  ASSERT_EQ(state.locked.size(), 10u);
  EXPECT_FALSE(state.locked[0]);
  EXPECT_FALSE(state.locked[1]);
  for (int i = 2; i <= 8; ++i) EXPECT_TRUE(state.locked[i]) << i;
  EXPECT_TRUE(state.locked[9]);
  EXPECT_EQ(state.selection, 1);
  // Eight groups, the fifth current: Add locked, Remove open.
  state = GroupListState(8, 4, 8, false, false);
  EXPECT_TRUE(state.locked[0]);
  EXPECT_FALSE(state.locked[9]);
  EXPECT_EQ(state.selection, 5);
  // In analysis neither Add nor Remove.
  state = GroupListState(3, 0, 8, true, false);
  EXPECT_TRUE(state.locked[0]);
  EXPECT_TRUE(state.locked[9]);
  // An instrument of one group, or linear 0-degree laws on group 0: read-only on the first group.
  EXPECT_TRUE(GroupListState(1, 0, 1, false, false).readOnly);
  state = GroupListState(3, 2, 8, false, true);
  EXPECT_TRUE(state.readOnly);
  EXPECT_EQ(state.selection, 1);
}

TEST(ProbePartRules, TheDetailOfAGroupNamesItsLink) {
  EXPECT_EQ(GroupLinkDetailText(eGroupLinkMultiProbe), 5462u);
  EXPECT_EQ(GroupLinkDetailText(eGroupLinkMultiGain), 5463u);
  EXPECT_EQ(GroupLinkDetailText(eGroupLinkMultiGate), 5464u);
  EXPECT_EQ(GroupLinkDetailText(eGroupLinkFirstInMultiGroup), 5461u);
  EXPECT_EQ(GroupLinkDetailText(eGroupLinkOff), 0u);
}

TEST(ProbePartRules, ThePointBudgetIsStrictAndCompressesToMultiplesOfFour) {
  // Adding needs the total below the maximum, and the total with 320 more below it too.
  EXPECT_TRUE(CanAddGroupPoints(8192 - 321, 8192));
  EXPECT_FALSE(CanAddGroupPoints(8192 - 320, 8192));
  EXPECT_FALSE(CanAddGroupPoints(8192, 8192));
  // A copy takes the new group's 320 points' place: 5000 + (3000 + 320) - 320 = 8000.
  EXPECT_TRUE(CanCopyGroupPoints(5000, 3320, 8001));
  EXPECT_FALSE(CanCopyGroupPoints(5000, 3320, 8000));
  // 9000 points, 6000 of them the group's 3 contexts: 8192 - 3000 = 5192 left, 1730 a context,
  // 1728 as a multiple of 4.
  EXPECT_EQ(CompressedPointsPerContext(8192, 9000, 6000, 3), 1728u);
  // x4 compression of a group of 61 contexts of 512 points against 16384 in all with 2048 others.
  EXPECT_EQ(CompressedPointsPerContext(16384, 61 * 512 + 2048, 61 * 512, 61), 232u);
  EXPECT_EQ(CompressedPointsPerContext(8192, 9000, 6000, 0), 0u);
  EXPECT_EQ(CompressedPointsPerContext(8192, 9000, 500, 1), 0u);
}

TEST(ProbePartRules, LayoutsFollowTheGroupCount) {
  struct Case {
    eLayoutID before;
    unsigned long groups, pairs;
    eLayoutID after;
  };
  const Case added[] = {
      {eLayoutID_Multiple_A_S_Scan, 4, 8, eLayoutID_A_S_Scan},
      {eLayoutID_Multiple_A_S_Scan, 3, 8, eLayoutID_Multiple_A_S_Scan},
      {eLayoutID_Multiple_A_S_C_Scan, 4, 8, eLayoutID_A_S_C_Scan},
      {eLayoutID_Multiple_S_Scan, 5, 8, eLayoutID_S_Scan},
      {eLayoutID_Multiple_A_C_Scan, 3, 2, eLayoutID_A_C_Scan},
      {eLayoutID_Multiple_A_C_Scan, 2, 2, eLayoutID_Multiple_A_C_Scan},
      {eLayoutID_Multiple_A_C_C_Scan, 3, 2, eLayoutID_A_C_C_Scan},
      {eLayoutID_A_S_Scan, 8, 0, eLayoutID_A_S_Scan},
  };
  for (const Case& c : added)
    EXPECT_EQ(LayoutAfterGroupAdded(c.before, c.groups, c.pairs), c.after) << c.before << " with " << c.groups;
  const Case removed[] = {
      {eLayoutID_Multiple_A_Scan, 1, 0, eLayoutID_A_Scan},
      {eLayoutID_Multiple_A_C_Scan, 1, 0, eLayoutID_A_C_Scan},
      {eLayoutID_Multiple_A_C_C_Scan, 1, 0, eLayoutID_A_C_C_Scan},
      {eLayoutID_Multiple_A_S_Scan, 1, 0, eLayoutID_A_S_Scan},
      {eLayoutID_Multiple_A_S_C_Scan, 1, 0, eLayoutID_A_S_C_Scan},
      {eLayoutID_Multiple_S_Scan, 1, 0, eLayoutID_S_Scan},
      {eLayoutID_Multiple_A_Scan, 2, 0, eLayoutID_Multiple_A_Scan},
      {eLayoutID_PA_TOFD, 2, 0, eLayoutID_Multiple_A_Scan},
      {eLayoutID_PA_TOFD, 1, 0, eLayoutID_PA_TOFD},
  };
  for (const Case& c : removed)
    EXPECT_EQ(LayoutAfterGroupRemoved(c.before, c.groups), c.after) << c.before << " with " << c.groups;
}

TEST(ProbePartRules, TheSkewWrapsByWholeTenthsOfADegree) {
  EXPECT_DOUBLE_EQ(WrapSkewAngle(359.9), 359.9);
  EXPECT_NEAR(WrapSkewAngle(360), 0.0, 1e-12);
  EXPECT_NEAR(WrapSkewAngle(725.05), 5.0, 1e-9);
  EXPECT_NEAR(WrapSkewAngle(-10), 350.0, 1e-9);
  EXPECT_NEAR(WrapSkewAngle(-0.05), 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(WrapSkewAngle(0), 0.0);
}

TEST(ProbePartRules, TheTOFDScanTypeIsTheSkew) {
  bool known = false;
  EXPECT_EQ(SkewAngleOfScanType(0, &known), 270.0);
  EXPECT_TRUE(known);
  EXPECT_EQ(SkewAngleOfScanType(1, &known), 180.0);
  EXPECT_TRUE(known);
  SkewAngleOfScanType(2, &known);
  EXPECT_FALSE(known);
  EXPECT_EQ(ScanTypeOfSkewAngle(270.0, &known), 0);
  EXPECT_TRUE(known);
  EXPECT_EQ(ScanTypeOfSkewAngle(180.0 + 1e-10, &known), 1);
  EXPECT_TRUE(known);
  EXPECT_EQ(ScanTypeOfSkewAngle(90.0, &known), 0);
  EXPECT_FALSE(known);
}

TEST(ProbePartRules, APartIsAtLeastTwiceItsThicknessAcross) {
  // 20 mm thick: 40 mm outside, 50 mm inside a tube.
  EXPECT_NEAR(MinimumDiameter(Specimen_INFO_OD, 0.020), 0.040, 1e-12);
  EXPECT_NEAR(MinimumDiameter(Specimen_INFO_ID, 0.020), 0.050, 1e-12);
  EXPECT_EQ(MinimumDiameter(Specimen_INFO_PLATE, 0.020), 0.0);
}

TEST(ProbePartRules, AWaveTakesItsMaterialsVelocity) {
  struct Case {
    enumWaveType wave;
    double shear;
    bool materialChange;
    bool set;
    double velocity;
  };
  // Steel: 5920 m/s longitudinal, 3240 m/s shear; a liquid has no shear velocity.
  const Case cases[] = {
      {WAVE_TYPE_L, 3240, true, true, 5920},        {WAVE_TYPE_S, 3240, true, true, 3240},
      {WAVE_TYPE_S, 0, true, true, 5920},           {WAVE_TYPE_USER_DEFINED, 3240, true, false, 0},
      {WAVE_TYPE_L, 3240, false, true, 5920},       {WAVE_TYPE_S, 0, false, true, 0},
      {WAVE_TYPE_USER_DEFINED, 3240, false, false, 0},
  };
  for (const Case& c : cases) {
    double velocity = -1;
    EXPECT_EQ(VelocityOfWaveType(c.wave, 5920, c.shear, c.materialChange, &velocity), c.set)
        << c.wave << " " << c.shear << " " << c.materialChange;
    if (c.set) {
      EXPECT_EQ(velocity, c.velocity);
    }
  }
}

TEST(ProbePartRules, WedgeFilesCountTheOrientationTheOtherWay) {
  EXPECT_EQ(WedgeFileOrientation(eOrientationOfProbeOnWedge_Normal), 1);
  EXPECT_EQ(WedgeFileOrientation(eOrientationOfProbeOnWedge_Reversed), 0);
  EXPECT_EQ(WedgeFileOrientation(eOrientationOfProbeOnWedge_Invalid), 1);
  EXPECT_EQ(WedgeSetupOrientation(0), eOrientationOfProbeOnWedge_Reversed);
  EXPECT_EQ(WedgeSetupOrientation(1), eOrientationOfProbeOnWedge_Normal);
  EXPECT_EQ(WedgeSetupOrientation(7), eOrientationOfProbeOnWedge_Normal);
}

TEST(ProbePartRules, ACharacterisationIsNamedAfterItsProbesAndStaysInItsFolder) {
  EXPECT_EQ(std::u16string(CharacterisationName(u"5L64-A2", u"5L64-B2", true).GetString()), u"5L64-A2");
  EXPECT_EQ(std::u16string(CharacterisationName(u"5L64-A2", u"5L64-B2", false).GetString()), u"5L64-A2_5L64-B2");
  // Names from a setup that would leave the folder, name a device or are not names make none.
  for (const char16_t* bad : {u"..\\..\\System\\boot", u"a/b", u"CON", u"x:y", u""}) {
    EXPECT_TRUE(CharacterisationName(bad, u"rx", true).IsEmpty()) << std::string(bad, bad + 3);
  }
  EXPECT_TRUE(CharacterisationName(u"tx", u"..", false).IsEmpty());
}

TEST(ProbePartRules, TheCharacterisationDateIsAnAutomationDate) {
  EXPECT_DOUBLE_EQ(OleDate(1899, 12, 30, 0, 0), 0.0);
  EXPECT_DOUBLE_EQ(OleDate(2000, 1, 1, 0, 0), 36526.0);
  EXPECT_DOUBLE_EQ(OleDate(2026, 12, 31, 18, 0), 46387.75);
  EXPECT_NEAR(OleDate(2024, 2, 29, 12, 30), 45351.0 + 12.5 / 24, 1e-9);
  EXPECT_EQ(OleDate(2023, 2, 29, 0, 0), 0.0);
  EXPECT_EQ(OleDate(2024, 13, 1, 0, 0), 0.0);
}

TEST(ProbePartRules, GroupsAreListedFromOne) {
  EXPECT_EQ(std::u16string(GroupListText({0, 2}).GetString()), u"1 - 3");
  EXPECT_EQ(std::u16string(GroupListText({4}).GetString()), u"5");
  EXPECT_TRUE(GroupListText({}).IsEmpty());
}

}  // namespace
}  // namespace sonoviews
