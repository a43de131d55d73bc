// The pages of the phased-array calibrations and of the code calibration as the keypad walks
// them on the device host: Start and Next (F8) from page to page, each page's title, Back, Next
// and controls as the user sees them, and Escape leaving the wizard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/CalibrationWizardOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"

namespace sonoviewstest {
namespace {

// A page of a mode: the step it shows and its picture.
struct SPage {
  int step;
  const char* golden;
};

template <class Fixture>
class PagesOnHost : public Fixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Fixture::SetUp());
    keys = std::make_unique<Keypad>(*this->driver, *this->view);
  }
  // Start, then Next from each page to the following one, each compared with its picture; then
  // Escape.
  void Walk(const std::u16string& mode, const std::vector<SPage>& pages) {
    ASSERT_NO_FATAL_FAILURE(this->ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(this->ChooseMode(mode));
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(pages[i].golden);
      ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
      ASSERT_TRUE(this->view->IsInWizardMode());
      ASSERT_EQ(static_cast<int>(this->view->GetCurrentUltrasoundStepID()), pages[i].step);
      this->ExpectPage(pages[i].golden);
    }
    ASSERT_NO_FATAL_FAILURE(keys->Key("escape"));
    EXPECT_FALSE(this->view->IsInWizardMode());
    EXPECT_TRUE(this->view->UltrasoundCalibration().steps.empty());
  }
  std::unique_ptr<Keypad> keys;
};

using PACalibrationPages = PagesOnHost<PACalibrationWizardOnHost>;
using UTCalibrationPages = PagesOnHost<UTCalibrationWizardOnHost>;

// Step values: 1 SetGateA, 2 SetEcho1Position, 3 SetEcho1And2Position, 4 SetSection,
// 6 SetSensitivityReferenceAmplitude, 7 CalibrateAndAccept, 8 SelectAScan, 9 SetCompensationGain,
// 21 SetTCGReferenceAmplitude, 22 AddTCGPoint.
TEST_F(PACalibrationPages, TheVelocityPagesOfASector) {
  Walk(u"Velocity", {{8, "pa-calibration-velocity-select-ascan.png"}, {3, "pa-calibration-velocity-echoes.png"}});
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

TEST_F(PACalibrationPages, TheWedgeDelayPagesOfASector) {
  Walk(u"Wedge Delay", {{2, "pa-calibration-wedge-delay-echo.png"},
                        {4, "pa-calibration-wedge-delay-section.png"},
                        {1, "pa-calibration-wedge-delay-gate.png"},
                        {7, "pa-calibration-wedge-delay-calibrate.png"}});
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

TEST_F(PACalibrationPages, TheSensitivityPagesOfASector) {
  Walk(u"Sensitivity", {{6, "pa-calibration-sensitivity-reference.png"},
                        {4, "pa-calibration-sensitivity-section.png"},
                        {1, "pa-calibration-sensitivity-gate.png"},
                        {9, "pa-calibration-sensitivity-compensation.png"},
                        {7, "pa-calibration-sensitivity-calibrate.png"}});
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

TEST_F(PACalibrationPages, TheTCGPagesOfASector) {
  Walk(u"TCG", {{21, "pa-calibration-tcg-reference.png"},
                {4, "pa-calibration-tcg-section.png"},
                {1, "pa-calibration-tcg-gate.png"},
                {22, "pa-calibration-tcg-add-point.png"}});
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The code calibration of a conventional group, its probe calibrated in velocity and wedge delay
// and its signal rectified: the code's choice, then the API-DL pages; the AWS-D1.5 weld type.
TEST_F(UTCalibrationPages, TheCodeCalibrationPages) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->GetContextValue(0)->SetRectificationState(1), S_OK);
  ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
  ASSERT_EQ(group->SetIsWedgeDelayCalibrated(1), S_OK);
  const auto showCode = [&](int code) {
    view->OnHotKey(eMenu_Wizard, static_cast<eSubMenu>(CalibrationSubMenu()), static_cast<eParam>(2), false);
    driver->PumpUntilIdle();
    ASSERT_EQ(view->GetParamControl(2)->SetListSelection(CString(u"Code")), 1);
    view->SelectionChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys->ChooseIndex(3, code));
  };
  ASSERT_NO_FATAL_FAILURE(showCode(0));
  ExpectPage("ut-calibration-code-select.png");
  const struct {
    int step;
    const char* golden;
  } pages[] = {{CVQDUTViewClass2::eAPIDLStepSetReferenceLength, "ut-calibration-api-dl-length.png"},
               {CVQDUTViewClass2::eAPIDLStepSetGain, "ut-calibration-api-dl-gain.png"},
               {CVQDUTViewClass2::eAPIDLStepSetGate, "ut-calibration-api-dl-gate.png"}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.golden);
    ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
    ASSERT_TRUE(view->IsInWizardMode());
    ASSERT_EQ(view->GetCodeCalibrationStep(), page.step);
    ExpectPage(page.golden);
  }
  ASSERT_NO_FATAL_FAILURE(keys->Key("escape"));
  EXPECT_FALSE(view->IsInWizardMode());

  ASSERT_NO_FATAL_FAILURE(showCode(1));
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eAWSStepSetWeldType);
  ExpectPage("ut-calibration-aws-weld-type.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("escape"));
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_TRUE(view->messages.empty()) << CalibrationReports({CalibrationText(view->messages[0])});
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

}  // namespace
}  // namespace sonoviewstest
