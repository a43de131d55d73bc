/*
 * Checks the built-in groups of ultrasound readings, the dialog that offers them, and the captions
 * and units of the eddy current readings. A list of reading ids is matched to a group id, with 0
 * standing for a custom selection. For the dialog, ScriptedGroups replaces the real selection
 * dialog with one that plays a list of steps, so DoModal returns without a user. The fixture's
 * Look step copies the lists into the fixture while the dialog is open, and the expectations read
 * them after it has closed.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "Application/Control/Reading/CECAReadingUtil.h"
#include "Application/Control/Reading/CReadingGroup.h"
#include "Application/Control/Widgetkit/tests/SelectionDialogTestSupport.h"

namespace {

// Lets a test write a reading list inline, in the array type the groups take; order and duplicates
// are kept as given.
class Readings : public CArray<int32_t, int32_t> {
 public:
  Readings(std::initializer_list<int32_t> values) {
    for (int32_t v : values) Add(v);
  }
};

// Ids run from 0, the custom group, to 11; 12 is the first one past the table and gets the text
// for not available.
TEST(ReadingGroupTest, TheTableOfBuiltInGroups) {
  platform::TemporaryRoot root;
  const CReadingGroupUltrasound groups;
  EXPECT_EQ(groups.GetGroupName(0), CString(u"Custom"));
  EXPECT_EQ(groups.GetGroupName(CReadingGroupUltrasound::eCScanAnalysis), CString(u"C-scan Analysis"));
  EXPECT_EQ(groups.GetGroupName(CReadingGroupUltrasound::eAutoWeld2), CString(u"Auto. Weld 2"));
  EXPECT_EQ(groups.GetGroupName(12), CString(u"N/A"));
  // Starts with a stray entry to show that the call replaces the array: four readings come back
  // rather than five, and an unknown group leaves it empty.
  Readings readings({99});
  groups.GetGroupReadings(CReadingGroupUltrasound::eImmersion, readings);
  ASSERT_EQ(readings.GetSize(), 4);
  EXPECT_EQ(readings[1], eReading_IPositionWater);
  groups.GetGroupReadings(12, readings);
  EXPECT_EQ(readings.GetSize(), 0);
}

// The constructor flag decides whether order counts. Group 2 is 0, 10, 11, 6, so the list 10, 0,
// 6, 11 matches it only in the order-free object; the ordered one answers 0.
TEST(ReadingGroupTest, ReadingsShownAreMatchedToTheirGroup) {
  platform::TemporaryRoot root;
  const CReadingGroupUltrasound orderFree(true);
  const CReadingGroupUltrasound ordered(false);
  struct Case {
    const char* name;
    std::initializer_list<int32_t> readings;
    CReadingGroup::TGroupID orderFree, ordered;
  } cases[] = {
      {"corrosion in another order", {10, 0, 6, 11}, 2, 0},
      {"corrosion", {0, 10, 11, 6}, 2, 2},
      // Groups 5 and 7 share three of these readings: only group 4 has all four.
      {"manual weld 1", {0, 31, 29, 33}, 4, 4},
      {"API with its empty field", {0, 45, 46, 61}, 11, 11},
      {"a reading twice is not a group", {0, 0, 11, 6}, 0, 0},
      {"three readings", {0, 10, 11}, 0, 0},
      {"nothing", {}, 0, 0},
  };
  // The case with 0 twice guards the order-free match: each of its entries belongs to group 2, but
  // 10 is missing. Testing membership alone would accept it, and would accept the list of three as
  // well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(orderFree.GetCorrespondingGroup(Readings(c.readings)), c.orderFree);
    EXPECT_EQ(ordered.GetCorrespondingGroup(Readings(c.readings)), c.ordered);
  }
}

// The groups' dialog, driven as the user drives it.
class ScriptedGroups : public CReadingGroupUltrasound {
 public:
  using Dialog = listtest::Scripted<CDualListSelection>;
  explicit ScriptedGroups(std::vector<Dialog::Step> steps) : m_steps(std::move(steps)) {}

 protected:
  // DoModal obtains its dialog from this factory, which makes it the one place where the script is
  // put in. The steps are passed without being moved out, so this object still holds them
  // afterwards.
  std::unique_ptr<CDualListSelection> CreateSelectionDialog(CWnd*) override {
    return std::make_unique<Dialog>(m_steps);
  }

 private:
  std::vector<Dialog::Step> m_steps;
};

// Adds the steps shared by the dialog tests and the place where they leave what they saw.
class ReadingGroupDialogTest : public listtest::ListTest {
 protected:
  using Dialog = ScriptedGroups::Dialog;
  // What the dialog shows once it settled: the main rows, the selected row and its members.
  Dialog::Step Look() {
    // Captures the fixture, not locals, because the step runs later, inside DoModal. Rows and
    // members are cleared first, so a second look does not add to the first.
    return [this](Dialog& d) {
      rows.clear();
      for (int i = 0; i < d.List(IDC_SELECTION_MAIN_LIST).GetItemCount(); ++i) {
        rows.push_back(d.List(IDC_SELECTION_MAIN_LIST).GetItemText(i, 0));
      }
      selected = d.SelectedRow(IDC_SELECTION_MAIN_LIST);
      members.clear();
      for (int i = 0; i < d.List(IDC_SELECTION_MEMBER_LIST).GetItemCount(); ++i) {
        members.push_back(d.List(IDC_SELECTION_MEMBER_LIST).GetItemText(i, 0));
      }
    };
  }
  // Lets 50 units pass on the driver's clock, so the lists are read after the dialog has reacted
  // to a selection.
  Dialog::Step Settle() { return listtest::Wait<CDualListSelection>(m_driver.Clock(), 50); }

  const CUTReadingUtil::SGatesMeasurementMode modes{
      {eGateMeasurementMode_Edge, eGateMeasurementMode_Peak, eGateMeasurementMode_Peak}};
  const CUTReadingUtil::SThicknessGates gates{eGate_I, eGate_A};
  std::vector<CString> rows;
  // Neither a row nor the usual -1 for no selection, so a Look step that did not run is noticed.
  int selected = -2;
  std::vector<CString> members;
};

TEST_F(ReadingGroupDialogTest, TheMatchingGroupIsPreselectedAndChosenWithEnter) {
  ScriptedGroups groups({Settle(), Look(), listtest::Key<CDualListSelection>(VK_RETURN)});
  groups.Add(CReadingGroupUltrasound::eCorrosion);
  groups.Add(CReadingGroupUltrasound::eManualWeld1);
  groups.Add(42);  // not a group: never offered
  // The readings come in another order than in group 4, yet its row is preselected: matching
  // ignores order unless asked otherwise. Enter on a matched group is IDOK, even though the user
  // changed nothing.
  EXPECT_EQ(groups.DoModal(Readings({0, 33, 29, 31}), modes, gates, nullptr), IDOK);
  EXPECT_EQ(rows, (std::vector<CString>{u"Corrosion", u"Manual Weld 1"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(members, (std::vector<CString>{u"A%", u"DA^", u"PA^", u"SA^"}));
  EXPECT_EQ(groups.GetSelectedGroup(), CReadingGroupUltrasound::eManualWeld1);
}

TEST_F(ReadingGroupDialogTest, ReadingsOfNoGroupAreOfferedAsCustomAndKeepingThemIsCancel) {
  ScriptedGroups groups({Settle(), Look(), listtest::Key<CDualListSelection>(VK_RETURN)});
  groups.Add(CReadingGroupUltrasound::eTOFD);
  // No added group holds 10 and 8, so a Custom row is appended and preselected, and its members
  // are the readings passed in. Accepting it returns IDCANCEL, which tells the caller there is no
  // group to apply.
  EXPECT_EQ(groups.DoModal(Readings({10, 8}), modes, gates, nullptr), IDCANCEL);
  EXPECT_EQ(rows, (std::vector<CString>{u"TOFD", u"Custom"}));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(members, (std::vector<CString>{u"T (I/ - A^)", u"I/"}));
  EXPECT_EQ(groups.GetSelectedGroup(), CReadingGroup::kCustomGroup);
}

TEST_F(ReadingGroupDialogTest, AnotherGroupCanBeChosen) {
  ScriptedGroups groups({Settle(), listtest::Key<CDualListSelection>(VK_UP), Settle(),
                         listtest::Key<CDualListSelection>(VK_RETURN)});
  groups.Add(CReadingGroupUltrasound::eTOFD);
  groups.Add(CReadingGroupUltrasound::eAPI);
  // The readings match API in row 1, so no Custom row is needed; the Up key moves to TOFD in row
  // 0, and Enter then takes that row.
  EXPECT_EQ(groups.DoModal(Readings({0, 45, 46, 61}), modes, gates, nullptr), IDOK);
  EXPECT_EQ(groups.GetSelectedGroup(), CReadingGroupUltrasound::eTOFD);
}

TEST(ECAReadingTest, CaptionsListsAndUnits) {
  platform::TemporaryRoot root;
  const CECAReadingUtil util;
  // The 15 readings are the 7 of the acquisition list followed by the 8 of the analysis list, so
  // id 15 is one past the end and has an empty caption.
  EXPECT_EQ(util.GetReadingQty(), 15);
  EXPECT_EQ(util.GetAllECTAcqReadingList(), CString(u"AMax,\u00d8 AMax,S AMax,I AMax,Area,Speed,Ratio"));
  EXPECT_EQ(util.GetAllECTAnalysisReadingList(),
            CString(u"A PP,\u00d8 PP,SP PP,IP PP,\u2192 PP,\u2191 PP,\u2191 Max.,Area"));
  EXPECT_EQ(util.GetReadingCaption(static_cast<E_ECT_READINGS>(15)), CString());
  CStringArray details;
  util.GetAcqReadingDetailList(details);
  ASSERT_EQ(details.GetSize(), 7);
  // The trailing blank belongs to the text and must stay for the comparison to hold.
  EXPECT_EQ(details[2], CString(u"Scan Position of Maximum Amplitude Vector "));
  util.GetAnalysisReadingDetailList(details);
  // The array is used again without clearing. Index 7 is the eighth analysis text, which shows
  // that the second list overwrote the first from index 0 on.
  EXPECT_EQ(details[7], CString(u"Maximum Area Amplitude"));

  struct Case {
    E_ECT_READINGS reading;
    int parentheses, amplitude, timeBased;
    const char16_t* text;
  } cases[] = {
      {eECT_PPScan, 0, 0, 1, u"1.25 s"},          {eECT_PPScan, 0, 0, 0, u"1.25 mm"},
      {eECT_AMax, 1, 0, 0, u"1.25 (V)"},          {eECT_AMax, 0, 1, 0, u"1.25 %"},
      {eECT_PPAngle, 0, 0, 0, u"1.25 \u00ba"},    {eECT_AMaxIndex, 1, 0, 1, u"1.25 (mm)"},
      {eECT_Area, 1, 0, 0, u"1.25"},              {eECT_Speed, 0, 0, 0, u"1.25"},
      {eECT_Ratio, 0, 0, 0, u"1.25"},             {eECT_AnalysisArea, 0, 0, 0, u"1.25"},
  };
  // The scan width turns to seconds when the scan is time based, but the index position stays in
  // mm. Amplitudes read V or %, depending on the flag. Area, speed and ratio have no unit, so they
  // get no empty parentheses either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reading);
    // The unit is appended in place, so the text is set afresh for each case.
    CString text = u"1.25";
    util.AddUnitToDisplayedValue(c.reading, u"mm", c.parentheses, c.amplitude, c.timeBased, text);
    EXPECT_EQ(text, CString(c.text));
  }
}

}  // namespace
