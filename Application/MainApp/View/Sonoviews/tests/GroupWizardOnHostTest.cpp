// The group wizard of the main views on the device host, driven by its Back and Next buttons:
// the steps each operation runs, Back at every step, adding a group, finishing and cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

using Step = CVQDUTViewClass2::EGroupWizardStep;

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

using UTGroupWizardOnHost = GroupWizardOnHost<CUTMainView, Module::Conventional>;
using PAGroupWizardOnHost = GroupWizardOnHost<CPAMainView, Module::PhasedArray>;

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
  ASSERT_TRUE(view->AddGroupToHXTIFF(0));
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

}  // namespace
}  // namespace sonoviewstest
