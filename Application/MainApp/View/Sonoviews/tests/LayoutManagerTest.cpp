// The display layouts: each GUI layout and its properties against the setup layout they stand
// for, what the setup's current layout shows in the list, and the layouts a mode cannot show.
#include <gtest/gtest.h>

#include <memory>

#include "Application/MainApp/View/Sonoviews/CUTIHMBaseLayoutManager.h"
#include "Application/MainApp/View/Sonoviews/CUltrasoundDoc.h"
#include "Application/MainApp/View/Sonoviews/tests/SetupDocument.h"

namespace layoutmanagertest {

using M = CUTIHMBaseLayoutManager;

// Each test gets a fresh fixture, so property values stored in the manager and layouts written to
// the setup by one test don't reach the next. The manager and the helpers work on the same
// document root, which lets a test change a layout through the manager and read the result from
// the setup.
class LayoutManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { manager.SetHXTIFF(document.root); }
  // Only adds groups: a quantity at or below the present count leaves the setup as it is, so a
  // test that needs fewer groups has to run that part first.
  void SetGroups(unsigned long quantity) {
    ISetupPtr setup = document.root->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < quantity) setup->AddGroupUTValue();
  }
  // Reads the setup itself, not the manager, so an expectation on it shows that a change was
  // really written to the document.
  int SetupLayout() { return document.root->GetUTPackagePointerValue()->GetCurrentLayoutValue(); }
  M::SPropertyValue Toggle(bool state) {
    M::SPropertyValue v;
    v.kind = M::ePropertyKind_Toggle;
    v.state = state;
    return v;
  }
  // For a Groups property, index 1 stands for all groups; index 0 gives the single-group variant.
  M::SPropertyValue List(unsigned char index) {
    M::SPropertyValue v;
    v.kind = M::ePropertyKind_List;
    v.listIndex = index;
    return v;
  }

  // Declared before the manager, so it is built first and outlives the manager that was given its
  // root.
  sonoviewstest::SetupDocument document;
  M manager;
};

TEST_F(LayoutManagerTest, TheListNamesThirteenLayoutsInOrder) {
  CStringArray names, descriptions;
  CDWordArray layouts;
  manager.GetLayoutNamesAndDescriptions(&names, &descriptions, &layouts);
  const char16_t* expected[] = {u"A",   u"A-B",     u"A-B-C", u"A-B-C-D", u"A-B-S",   u"A-C-[C]",        u"A-S",
                                u"A-S-[C]", u"B", u"C",     u"PA-TOFD", u"S", u"Strip Chart-[A]"};
  ASSERT_EQ(names.GetSize(), 13);
  ASSERT_EQ(descriptions.GetSize(), 13);
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(names[i], CString(expected[i])) << i;
    // Row i carries GUI layout value i, so a row number of the list can serve directly as a GUI
    // layout.
    EXPECT_EQ(layouts[i], static_cast<DWORD>(i));
    EXPECT_FALSE(descriptions[i].IsEmpty());
  }
}

TEST_F(LayoutManagerTest, PropertiesPickTheVariantOfALayout) {
  // With a single group the all-groups value is refused, and the Multiple rows below could not be
  // reached.
  SetGroups(2);
  struct Case {
    M::EGUILayout gui;
    // A flag counts only where the layout has a property for it: the B row sets all three and
    // still gives the one B-scan layout.
    bool secondC, allGroups, stripA;
    int layout;
  } cases[] = {
      {M::eGUILayout_A, false, false, false, eLayoutID_A_Scan},
      {M::eGUILayout_A, false, true, false, eLayoutID_Multiple_A_Scan},
      {M::eGUILayout_A_C_OptionalC, false, false, false, eLayoutID_A_C_Scan},
      {M::eGUILayout_A_C_OptionalC, true, false, false, eLayoutID_A_C_C_Scan},
      {M::eGUILayout_A_C_OptionalC, true, true, false, eLayoutID_Multiple_A_C_C_Scan},
      {M::eGUILayout_A_C_OptionalC, false, true, false, eLayoutID_Multiple_A_C_Scan},
      {M::eGUILayout_C, true, false, false, eLayoutID_C_C_Scan},
      {M::eGUILayout_C, false, true, false, eLayoutID_Multiple_C_Scan},
      {M::eGUILayout_S, false, true, false, eLayoutID_Multiple_S_Scan},
      {M::eGUILayout_A_S_OptionalC, false, false, false, eLayoutID_A_S_C_Scan},
      {M::eGUILayout_StripChart_OptionalA, false, false, true, eLayoutID_Strip_Chart_A},
      {M::eGUILayout_StripChart_OptionalA, false, false, false, eLayoutID_Strip_Chart},
      {M::eGUILayout_B, true, true, true, eLayoutID_B_Scan},
      {M::eGUILayout_PA_TOFD, false, true, false, eLayoutID_PA_TOFD},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < manager.GetLayoutPropertyQuantity(c.gui); ++i) {
      M::SPropertyInformations info;
      ASSERT_TRUE(manager.GetLayoutProperty(c.gui, i, &info));
      // Properties are recognised by caption because their index differs in meaning between
      // layouts. Any caption other than Groups and A-scan is taken as the second C-scan.
      const bool groups = info.caption == CString(u"Groups");
      const bool state = groups ? c.allGroups : info.caption == CString(u"A-scan") ? c.stripA : c.secondC;
      // False here does not mean refused: with the last argument false no rebuild is asked for,
      // yet the value is kept, as the conversion below shows. For A-C-[C] with both flags set,
      // Toggle(true) and List(1) together give eLayoutID_Multiple_A_C_C_Scan.
      EXPECT_FALSE(manager.SetLayoutPropertyValue(c.gui, i, groups ? List(state) : Toggle(state), false));
    }
    EXPECT_EQ(manager.ConvertGUILayoutToHxtiffLayoutID(c.gui), c.layout) << c.gui;
    // And back: the setup layout shows as its GUI layout.
    EXPECT_EQ(M::ConvertHxtiffLayoutIDToGUILayout(c.layout), c.gui) << c.layout;
  }
  // Layouts that the list does not offer show as the nearest one.
  EXPECT_EQ(M::ConvertHxtiffLayoutIDToGUILayout(eLayoutID_A_FFT), M::eGUILayout_A);
  EXPECT_EQ(M::ConvertHxtiffLayoutIDToGUILayout(eLayoutID_PA_Calib_Amplitude_Peak), M::eGUILayout_A_S);
  EXPECT_EQ(M::ConvertHxtiffLayoutIDToGUILayout(99), M::eGUILayout_A);
}

TEST_F(LayoutManagerTest, TheCurrentLayoutIsTheSetupsAndAPropertyOfItChangesIt) {
  // The default setup already shows the A-scan, so setting it again returns false; true is kept
  // for a real change.
  EXPECT_FALSE(manager.SetCurrentLayout(eLayoutID_A_Scan, false)) << "unchanged";
  ASSERT_TRUE(manager.SetCurrentLayout(eLayoutID_A_C_C_Scan, false));
  EXPECT_EQ(SetupLayout(), eLayoutID_A_C_C_Scan);
  EXPECT_EQ(manager.GetCurrentLayout(), eLayoutID_A_C_C_Scan);
  // The selection is a GUI layout, not a setup layout: the A-C-C and A-C setup layouts both select
  // the A-C-[C] row.
  EXPECT_EQ(manager.GetLayoutListSelection(), M::eGUILayout_A_C_OptionalC);
  // The properties follow the new layout: the second C-scan is on.
  M::SPropertyValue value;
  ASSERT_TRUE(manager.GetLayoutPropertyValue(M::eGUILayout_A_C_OptionalC, 0, &value));
  EXPECT_EQ(value.kind, M::ePropertyKind_Toggle);
  EXPECT_TRUE(value.state);
  // Turning it off on the layout shown asks for a rebuild and writes the setup.
  EXPECT_TRUE(manager.SetLayoutPropertyValue(M::eGUILayout_A_C_OptionalC, 0, Toggle(false), true));
  EXPECT_EQ(SetupLayout(), eLayoutID_A_C_Scan);
  // On another layout it changes nothing now.
  EXPECT_FALSE(manager.SetLayoutPropertyValue(M::eGUILayout_C, 0, Toggle(true), true));
  EXPECT_EQ(SetupLayout(), eLayoutID_A_C_Scan);
  // A value of the wrong kind or out of the list is refused.
  EXPECT_FALSE(manager.SetLayoutPropertyValue(M::eGUILayout_A_C_OptionalC, 0, List(1), true));
  // The Groups list has two values, 0 and 1, so 2 is the first index past its end.
  EXPECT_FALSE(manager.SetLayoutPropertyValue(M::eGUILayout_A, 0, List(2), true));
  EXPECT_FALSE(manager.SetLayoutPropertyValue(M::eGUILayout_B, 0, Toggle(true), true));
  EXPECT_FALSE(manager.SetCurrentLayout(eLayoutID_Quantity, false));
  EXPECT_FALSE(manager.SetCurrentLayout(-1, false));
}

TEST_F(LayoutManagerTest, AllGroupsNeedsSeveralGroups) {
  EXPECT_FALSE(manager.GetLayoutPropertyAvailability(M::eGUILayout_A, 0));
  CDWordArray available;
  ASSERT_TRUE(manager.GetLayoutPorpertyValuesAvailablity(M::eGUILayout_A, 0, &available));
  ASSERT_EQ(available.GetSize(), 2);
  EXPECT_EQ(available[0], 1u);
  EXPECT_EQ(available[1], 0u);
  EXPECT_FALSE(manager.SetLayoutPropertyValue(M::eGUILayout_A, 0, List(1), false));
  SetGroups(3);
  EXPECT_TRUE(manager.GetLayoutPropertyAvailability(M::eGUILayout_A, 0));
  // The same array is passed again, so the call has to replace its contents; entries appended
  // after the old ones would leave available[1] at 0.
  ASSERT_TRUE(manager.GetLayoutPorpertyValuesAvailablity(M::eGUILayout_A, 0, &available));
  EXPECT_EQ(available[1], 1u);
  // Returns true and writes the setup because the A-scan is the layout shown in the default setup.
  EXPECT_TRUE(manager.SetLayoutPropertyValue(M::eGUILayout_A, 0, List(1), true));
  EXPECT_EQ(SetupLayout(), eLayoutID_Multiple_A_Scan);
}

// Mode 0 is the conventional view and mode 1 the phased-array view. In mode 1 only PA-TOFD depends
// on the group count: it is unavailable with one group and offered with two.
TEST_F(LayoutManagerTest, TheConventionalModeShowsNoSScan) {
  struct Case {
    unsigned long mode, groups;
    std::vector<DWORD> unavailable;
  } cases[] = {
      {0, 1, {M::eGUILayout_A_B_S, M::eGUILayout_A_S, M::eGUILayout_A_S_OptionalC, M::eGUILayout_PA_TOFD, M::eGUILayout_S}},
      {1, 1, {M::eGUILayout_PA_TOFD}},
      {1, 2, {}},
  };
  // The rows run in rising group count, since SetGroups cannot take a group away again.
  for (const Case& c : cases) {
    SetGroups(c.groups);
    manager.SetApplicationMode(c.mode);
    CDWordArray layouts;
    manager.GetUnavailableGUILayouts(&layouts);
    std::vector<DWORD> got(layouts.GetData(), layouts.GetData() + layouts.GetSize());
    // The comparison includes order, so the unavailable layouts must come in the order of the
    // list.
    EXPECT_EQ(got, c.unavailable) << c.mode << " " << c.groups;
  }
}

// Needs no fixture, as these values come from the document object without a setup. Index 2 of the
// averaging list is x4, whose code is 3.
TEST(UltrasoundDocTest, IsTheUltrasoundDocumentBase) {
  std::unique_ptr<CVQDUTDocClass> document = std::make_unique<CUltrasoundDoc>();
  EXPECT_EQ(document->GetAvgFactor(2), 3);
  EXPECT_GT(document->GetUTMaterialLongitudinalVelocity(0), 0);
}

}  // namespace layoutmanagertest
