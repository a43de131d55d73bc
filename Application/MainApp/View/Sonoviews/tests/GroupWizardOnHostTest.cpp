// The group wizard of the main views on the device host, driven by its Back and Next buttons:
// the steps each operation runs, Back at every step, adding a group through the group management,
// the pages of the part, the probe, the wedge and the position writing into the setup, finishing
// and cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/PointBudgetView.h"

namespace sonoviewstest {
namespace {

using Step = CVQDUTViewClass2::EGroupWizardStep;

// The file manager's probe and wedge choices answered with the test's files.
template <class View>
class CFileChoosingView : public CPointBudgetView<View> {
 public:
  int SelectProbeFile(const unsigned char&, const CString&, CString* chosen) override { return Choose(probe, chosen); }
  int SelectWedgeFile(const unsigned char&, const CString&, CString* chosen) override { return Choose(wedge, chosen); }
  CString probe, wedge;

 private:
  static int Choose(const CString& file, CString* chosen) {
    if (file.IsEmpty() || !chosen) return 0;
    *chosen = file;
    return 1;
  }
};

template <class View, Module kModule>
class GroupWizardOnHost : public MainViewOnHost<View, kModule> {
 protected:
  CVQDControl* P(int position) { return this->view->GetParamControl(position); }
  std::u16string Caption(int position) {
    CVQDControl* control = P(position);
    return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
  }
  void ShowGroupPage() {
    this->view->OnHotKey(eMenu_Wizard, eSubMenu_1, eParam_2, false);
    this->driver->PumpUntilIdle();
  }
  // A press of a button of the page: 0 Back, 1 Next.
  void Press(int position) {
    this->view->SetCurrentPlace(eMenu_Wizard, 0, position);
    this->view->ParamClick();
    this->driver->PumpUntilIdle();
  }
  void ChooseOnPage(unsigned char item) {
    this->view->SetCurrentPlace(eMenu_Wizard, 0, 2);
    P(2)->SetListSelection(item);
    this->view->SelectionChange(CVQDViewClass::kEventAccept);
  }
  Step Current() { return this->view->GetCurrentGroupWizardStepID(); }
  // A value typed into a control of the page and accepted; a list item chosen; a toggle pressed.
  void Type(int position, double value) {
    this->view->SetCurrentPlace(eMenu_Wizard, 0, position);
    P(position)->SetValue(value);
    this->view->TextChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  void Choose(int position, unsigned char item) {
    this->view->SetCurrentPlace(eMenu_Wizard, 0, position);
    P(position)->SetListSelection(item);
    this->view->SelectionChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  void Toggle(int position) {
    this->view->SetCurrentPlace(eMenu_Wizard, 0, position);
    this->view->ToggleChange();
    this->driver->PumpUntilIdle();
  }
  IGroupUTPtr G(ULONG g) { return this->document->GetGroupUTPointerValue(g); }
  ULONG Groups() { return this->document->GetSetupGroupValue()->GetGroupUTQtyValue(); }
  ISpecimenDimensionPtr Dimension() {
    return this->document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue();
  }
  CString UserFile(bool probe, const char16_t* name) {
    auto* storage = dynamic_cast<CStorageInformationUltrasound*>(this->view->GetStorageInformation());
    if (!storage) return CString();
    return (probe ? storage->GetUserProbePath(CStorageInformation::eCurrentStorageDevice)
                  : storage->GetUserWedgePath(CStorageInformation::eCurrentStorageDevice)) +
           name;
  }
  // Next through the steps from the current one, and Back at each of them to the one before and
  // forward again; the steps met.
  std::vector<Step> WalkToAccept() {
    std::vector<Step> met{Current()};
    for (int guard = 0; guard < 12 && Current() != CVQDUTViewClass2::eGroupWizardStep_Accept; ++guard) {
      const Step before = Current();
      Press(1);
      if (Current() == before) break;
      met.push_back(Current());
      if (!P(0)->IsReadOnly()) {
        Press(0);
        EXPECT_EQ(Current(), before) << "Back from step " << met.back();
        Press(1);
        EXPECT_EQ(Current(), met.back());
      }
    }
    return met;
  }
  void ExpectNothingReported() {
    for (const std::u16string& f : this->fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
  }
};

using UTGroupWizardOnHost = GroupWizardOnHost<CFileChoosingView<CUTMainView>, Module::Conventional>;
using PAGroupWizardOnHost = GroupWizardOnHost<CFileChoosingView<CPAMainView>, Module::PhasedArray>;

// Modifying the one group of the conventional view: its steps, Back where the page allows it,
// Finish restoring the acquisition, the graphics and the menus.
TEST_F(UTGroupWizardOnHost, ModifyingTheOnlyGroupRunsItsStepsAndFinishes) {
  ShowGroupPage();
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_Start);
  EXPECT_TRUE(P(0)->IsReadOnly());
  EXPECT_EQ(Caption(1), u"Start");
  EXPECT_FALSE(view->IsInWizardMode());

  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectOperation);
  EXPECT_EQ(Caption(2), u"Operation");
  EXPECT_TRUE(P(0)->IsReadOnly());
  EXPECT_NE(std::u16string(static_cast<LPCTSTR>(view->GetGroupWizardHelpPage())).find(u"UT_GroupWizard_SelectOperation.html"),
            std::u16string::npos);
  ChooseOnPage(1);
  EXPECT_EQ(view->GetGroupWizardOperation(), 1);

  const std::vector<Step> met = WalkToAccept();
  const std::vector<Step> expected = {
      CVQDUTViewClass2::eGroupWizardStep_SelectOperation, CVQDUTViewClass2::eGroupWizardStep_ValidateMaterial,
      CVQDUTViewClass2::eGroupWizardStep_SelectConnection, CVQDUTViewClass2::eGroupWizardStep_SelectProbe,
      CVQDUTViewClass2::eGroupWizardStep_SelectWedge,      CVQDUTViewClass2::eGroupWizardStep_SetPosition,
      CVQDUTViewClass2::eGroupWizardStep_Accept};
  EXPECT_EQ(met, expected);
  EXPECT_EQ(Caption(1), u"Finish");
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 1u);

  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_Start);
  EXPECT_TRUE(view->GetGroupWizardSteps().empty());
  EXPECT_FALSE(run->engine.IsPaused());
  ExpectNothingReported();
}

// Going back to the operation and choosing the other one makes the wizard follow its steps; a
// linear 0-degree law configuration locks "Add".
TEST_F(UTGroupWizardOnHost, TheOperationChosenLastGivesTheSteps) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetLawConfiguration(eLawConfiguration_Linear0Degree), S_OK);
  ShowGroupPage();
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectOperation);
  EXPECT_TRUE(P(2)->GetControlList()->IsListItemLocked(0));
  EXPECT_EQ(P(2)->GetListSelection(), 1);
  Press(1);
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_ValidateMaterial);
  ASSERT_EQ(group->SetLawConfiguration(eLawConfiguration_Custom), S_OK);
  // Validate Material has no Back: the operation comes back through a cancel and a new start.
  EXPECT_TRUE(P(0)->IsReadOnly());
  EXPECT_TRUE(view->CancelWizard());
  EXPECT_FALSE(view->IsInWizardMode());
  ShowGroupPage();
  Press(1);
  EXPECT_FALSE(P(2)->GetControlList()->IsListItemLocked(0));
  ExpectNothingReported();
}

// Adding to a one-group setup in the array view copies the group when the operation is left, and
// the new group is the one the rest of the wizard sets; cancelling keeps it.
TEST_F(PAGroupWizardOnHost, AddingToOneGroupCopiesItAtOnceAndCancelKeepsIt) {
  ShowGroupPage();
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectOperation);
  ChooseOnPage(0);
  Press(1);
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectGroupType);
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 2u);
  EXPECT_EQ(document->GetSetupGroupValue()->GetCurrentGroupValue(), 1);
  // No way back to an operation that already added its group.
  EXPECT_TRUE(P(0)->IsReadOnly());
  const std::vector<Step> expected = {CVQDUTViewClass2::eGroupWizardStep_Start,
                                      CVQDUTViewClass2::eGroupWizardStep_SelectOperation,
                                      CVQDUTViewClass2::eGroupWizardStep_SelectGroupType,
                                      CVQDUTViewClass2::eGroupWizardStep_SelectConnection,
                                      CVQDUTViewClass2::eGroupWizardStep_SelectProbe,
                                      CVQDUTViewClass2::eGroupWizardStep_SelectWedge,
                                      CVQDUTViewClass2::eGroupWizardStep_SetPosition,
                                      CVQDUTViewClass2::eGroupWizardStep_Accept};
  EXPECT_EQ(view->GetGroupWizardSteps(), expected);
  Press(1);
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectConnection);
  EXPECT_FALSE(P(0)->IsReadOnly());
  EXPECT_TRUE(view->CancelWizard());
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 2u);
  EXPECT_FALSE(run->engine.IsPaused());
  ExpectNothingReported();
}

// With two groups, going back to the operation and choosing the other one makes the wizard follow
// the steps of the new one; the source chosen is the group the copy is made of.
TEST_F(PAGroupWizardOnHost, BackToTheOperationFollowsTheOtherOne) {
  view->OnAddGroup(0L);
  driver->PumpUntilIdle();
  ASSERT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 2u);
  ShowGroupPage();
  Press(1);
  ChooseOnPage(1);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectGroup);
  EXPECT_EQ(Caption(2), u"Group");
  ASSERT_EQ(P(2)->GetListItemQuantity(), 2);
  Press(0);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectOperation);
  ChooseOnPage(0);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectSourceGroup);
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 2u);
  ChooseOnPage(1);
  Press(1);
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectGroupType);
  EXPECT_EQ(document->GetSetupGroupValue()->GetGroupUTQtyValue(), 3u);
  EXPECT_EQ(document->GetSetupGroupValue()->GetCurrentGroupValue(), 2);
  const std::vector<Step> met = WalkToAccept();
  EXPECT_EQ(met.back(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  ExpectNothingReported();
}

// The phased-array view's last page offers Continue across the places of controls 3 and 4 (keys
// F9 and F10), gone again on Back; F10 on it ends the group wizard as Finish does and leaves the
// user on the Focal Law page of the Wizard menu, the next wizard's.
TEST_F(PAGroupWizardOnHost, ContinueOnTheLastPageEndsTheGroupWizardOnTheFocalLawPage) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  const auto width = [this](int position) {
    CRect place;
    P(position)->GetWindowRect(&place);
    return place.Width();
  };
  ShowGroupPage();
  const int normalWidth = width(2);
  Press(1);
  ChooseOnPage(1);
  const std::vector<Step> met = WalkToAccept();
  ASSERT_EQ(met.back(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  EXPECT_EQ(Caption(1), u"Finish");
  EXPECT_EQ(Caption(2), u"Continue");
  EXPECT_EQ(width(2), 569 - 339);
  Press(0);
  ASSERT_NE(Current(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  EXPECT_NE(Caption(2), u"Continue");
  EXPECT_EQ(width(2), normalWidth) << "Continue undone with its page";
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  ASSERT_TRUE(run->engine.IsPaused());

  ASSERT_NO_FATAL_FAILURE(keys.Param(3));  // F10
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_Start);
  EXPECT_TRUE(view->GetGroupWizardSteps().empty());
  EXPECT_FALSE(run->engine.IsPaused());
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_Wizard);
  EXPECT_EQ(view->GetCurrentSubMenu(), eSubMenu_2);
  EXPECT_EQ(ControlCaption(view->GetSubMenuControl(1)), u"Focal Law");
  EXPECT_EQ(width(2), normalWidth);
  EXPECT_EQ(Groups(), 1u);
  ExpectNothingReported();
}

// Modifying the only group: the material page shows the part's controls and a thickness typed on
// it is the part's; the probe and wedge pages show the selector and the files (no auto-detection
// on a conventional group); the position page writes the offsets and the skew; Finish keeps them.
TEST_F(UTGroupWizardOnHost, ThePagesOfAModifyShowThePartsAndThePositionsControlsAndWriteThem) {
  ShowGroupPage();
  Press(1);
  ChooseOnPage(1);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_ValidateMaterial);
  EXPECT_EQ(Caption(2), u"Geometry");
  EXPECT_EQ(Caption(3), u"Thickness");
  EXPECT_EQ(Caption(4), u"Diameter");
  EXPECT_EQ(Caption(5), u"Material");
  Type(3, 30.0);
  EXPECT_NEAR(Dimension()->GetZ2Value(), 0.030, 1e-9) << "30 mm";
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_ValidateMaterial);
  EXPECT_NEAR(P(3)->GetDoubleValue(VQD_SELECTED_ITEM), 30.0, 1e-9);

  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectConnection);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectProbe);
  EXPECT_EQ(Caption(2), u"Select");
  EXPECT_EQ(Caption(3), u"Probe");
  EXPECT_EQ(Caption(4), u"") << "a conventional group has no probe detection";
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectWedge);
  EXPECT_EQ(Caption(2), u"Select");
  EXPECT_EQ(Caption(3), u"Wedge");
  EXPECT_EQ(Caption(4), u"");

  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SetPosition);
  EXPECT_EQ(Caption(2), u"Scan Offset");
  EXPECT_EQ(Caption(3), u"Index Offset");
  EXPECT_EQ(Caption(4), u"Skew (deg.)");
  Type(2, 12.5);
  Type(3, -4.0);
  Type(4, 90.0);
  EXPECT_NEAR(G(0)->GetInterfaceScanOffsetValue(), 0.0125, 1e-9);
  EXPECT_NEAR(G(0)->GetInterfaceIndexOffsetValue(), -0.004, 1e-9);
  EXPECT_NEAR(G(0)->GetInterfaceSkewAngleValue(), 90.0, 1e-9);

  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NEAR(Dimension()->GetZ2Value(), 0.030, 1e-9);
  EXPECT_NEAR(G(0)->GetInterfaceScanOffsetValue(), 0.0125, 1e-9);
  EXPECT_TRUE(run->engine.IsRunning());
  ExpectNothingReported();
}

// Adding to the one group of the conventional view goes through the group management: a copy of
// the group after it, current, with its contexts after the first group's; the acquisition runs
// again once the wizard is finished.
TEST_F(UTGroupWizardOnHost, AddingCopiesTheGroupThroughTheGroupManagement) {
  ShowGroupPage();
  Press(1);
  ChooseOnPage(0);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectConnection);
  ASSERT_EQ(Groups(), 2u);
  EXPECT_EQ(document->GetSetupGroupValue()->GetCurrentGroupValue(), 1);
  EXPECT_EQ(G(1)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  EXPECT_EQ(G(1)->GetContextQtyValue(), G(0)->GetContextQtyValue()) << "a copy";
  EXPECT_EQ(G(1)->GetFirstContextValue(), G(0)->GetLastContextValue() + 1);
  EXPECT_TRUE(view->questions.empty()) << "the wizard's copy is not asked for";
  EXPECT_TRUE(P(0)->IsReadOnly()) << "no way back past the group added";
  const std::vector<Step> met = WalkToAccept();
  EXPECT_EQ(met.back(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_EQ(Groups(), 2u);
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_FALSE(run->engine.IsPaused());
}

// Adding in the array view: the group type page shows the new group's mode, the probe page the
// probe detection; a probe and a wedge chosen on the pages load into the new group and its laws
// follow the wedge, the first group keeping its own.
TEST_F(PAGroupWizardOnHost, TheProbeAndWedgeChosenOnThePagesLoadIntoTheNewGroup) {
  EStructError error{};
  CUT_PAProbeInformation probe;
  probe.SetAll(1, u"5L32", u"P32W", 32, 0.6e-3, 5e6, 0.012, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(probe.Write(UserFile(true, u"P32W.tpp")), 1);
  CUT_PAWedgeInformation wedge;
  wedge.SetAll(u"SA32", u"W39", 39.0, eWedgeOrientationNormal, 0.020, 0.0, 0.008, 2330.0, &error);
  ASSERT_EQ(error, eStructErrorNone);
  ASSERT_EQ(wedge.Write(UserFile(false, u"W39.tpw")), 1);
  view->probe = UserFile(true, u"P32W.tpp");
  view->wedge = UserFile(false, u"W39.tpw");
  const CString firstProbe = CString(static_cast<const WCHAR*>(G(0)->GetProbeValue(0)->GetSerialNumberValue()));
  const double firstWedgeTime = G(0)->GetContextValue(0)->GetBeamGroupValue()->GetDelayInWedgeValue();

  ShowGroupPage();
  Press(1);
  ChooseOnPage(0);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectGroupType);
  ASSERT_EQ(Groups(), 2u);
  EXPECT_EQ(Caption(2), u"Group Mode");
  EXPECT_EQ(P(2)->GetListSelection(), 1) << "PA";
  Press(1);
  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectProbe);
  EXPECT_EQ(Caption(3), u"Probe");
  EXPECT_EQ(Caption(4), u"Auto Detect");
  Toggle(3);
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(G(1)->GetProbeValue(0)->GetSerialNumberValue())), u"P32W");
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(G(1)->GetProbeValue(1)->GetSerialNumberValue())), u"P32W");
  EXPECT_LE(G(1)->GetCalculatorGroupValue()->GetLastUsedElementValue(), 32u) << "the elements fit the probe";
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectProbe);

  Press(1);
  ASSERT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectWedge);
  Toggle(3);
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(G(1)->GetWedgeValue(0)->GetSerialNumberValue())), u"W39");
  // The sound crosses at least the 8 mm of wedge under the probe at 2330 m/s.
  EXPECT_GT(G(1)->GetContextValue(0)->GetBeamGroupValue()->GetDelayInWedgeValue(), 0.008 / 2330.0);
  EXPECT_EQ(CString(static_cast<const WCHAR*>(G(0)->GetProbeValue(0)->GetSerialNumberValue())), firstProbe);
  EXPECT_DOUBLE_EQ(G(0)->GetContextValue(0)->GetBeamGroupValue()->GetDelayInWedgeValue(), firstWedgeTime);

  const std::vector<Step> met = WalkToAccept();
  EXPECT_EQ(met.back(), CVQDUTViewClass2::eGroupWizardStep_Accept);
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_FALSE(run->engine.IsPaused());
}

// A group the point budget refuses is not added, the user is told, and the wizard stays on its
// page instead of going on to set the source group as if it were the new one.
TEST_F(PAGroupWizardOnHost, AGroupRefusedByThePointBudgetKeepsTheOperationPage) {
  const unsigned long own = G(0)->GetContextQtyValue() * G(0)->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  view->points = own + 320;
  ShowGroupPage();
  Press(1);
  ChooseOnPage(0);
  Press(1);
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_SelectOperation);
  EXPECT_EQ(Groups(), 1u);
  ASSERT_FALSE(view->messages.empty());
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->messages.back())),
            u"Maximum point limit reached. No new group can be added.");
  // Modify is still open.
  ChooseOnPage(1);
  Press(1);
  EXPECT_EQ(Current(), CVQDUTViewClass2::eGroupWizardStep_ValidateMaterial);
  EXPECT_TRUE(view->CancelWizard());
  EXPECT_FALSE(run->engine.IsPaused());
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
