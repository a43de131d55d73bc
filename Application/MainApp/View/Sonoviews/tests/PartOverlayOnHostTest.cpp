// The part overlay of the phased-array view on the device host, by the keys: the skip lines of the
// A-scan one leg of the part apart, shown and hidden with the part's skip switch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Application/MainApp/View/Sonoviews/PartOverlayScans.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

class PartOverlayOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  bool SkipSwitch() {
    return document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->GetSkipEnableValue() !=
           0;
  }
  double Spacing() {
    double spacing = -1;
    EXPECT_TRUE(sonoviews::GetScanSkipSpacing(view->GetScanGraphics(), 0, spacing));
    return spacing;
  }
  void ExpectNothingReported() {
    EXPECT_TRUE(view->reports.empty());
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
  }
};

// A 25 mm plate typed on the Parts page, then the Overlay key of the Display menu: on the normal
// law the skip lines lie 25 mm apart on the A-scan's depth; on the sector's first law, steered to
// theta, a leg of sound runs T / cos(theta) along the half path; the key again hides them.
TEST_F(PartOverlayOnHost, TheOverlayKeyShowsTheSkipLinesOneLegOfThePartApart) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  constexpr WORD kNormalLaw = 30;
  constexpr double kThicknessMm = 25.0;
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_TRUE(view->ChangeCurrentContext(0, kNormalLaw));
  view->UpdateGDIGroupFromHXTIFF(0);

  view->OnHotKey(eMenu_ProbePart, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(ControlCaption(view->GetParamControl(1)), u"Thickness");
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(1, "25"));
  ASSERT_NEAR(view->GetSpecimenThicknessInDisplayUnit(), kThicknessMm, 1e-9);

  view->OnHotKey(eMenu_Display, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(ControlCaption(view->GetParamControl(5)), u"Overlay");
  ASSERT_FALSE(SkipSwitch());
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, eHalfPath));
  ASSERT_EQ(group->GetSoundPathValue(), eHalfPath);
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  EXPECT_TRUE(SkipSwitch());
  EXPECT_TRUE(view->GetParamControl(5)->GetToggleValue());
  EXPECT_NEAR(Spacing(), kThicknessMm, 1e-6) << "no steering: a leg is the thickness";
  ASSERT_EQ(run->engine.Pause(), 1);
  ExpectGolden(RECT{108, 81, 340, 521}, "pa-part-overlay-normal-law.png");
  run->engine.Resume();

  // The first law of the sector, steered to its start angle.
  const double theta = group->GetCalculatorGroupValue()->GetAngleStartValue();
  ASSERT_GT(std::fabs(theta), 10.0);
  ASSERT_TRUE(view->ChangeCurrentContext(0, 0));
  view->UpdateGDIGroupFromHXTIFF(0);
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  EXPECT_FALSE(SkipSwitch());
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  EXPECT_TRUE(SkipSwitch());
  EXPECT_NEAR(Spacing(), kThicknessMm / std::cos(theta * std::acos(-1.0) / 180), 1e-6);

  // On a true-depth axis the legs lie a thickness apart whatever the steering.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, eTrueDepth));
  ASSERT_EQ(group->GetSoundPathValue(), eTrueDepth);
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  EXPECT_NEAR(Spacing(), kThicknessMm, 1e-6);
  ExpectNothingReported();
}

// The overlay shown on a 20 mm plate along the half path: the data cursor's angle typed on the
// keys moves the current law, and the skip lines follow its leg, T / cos(theta), without the
// overlay being switched again; back on the normal law they are a thickness apart again.
TEST_F(PartOverlayOnHost, TheSkipLinesFollowTheLawTheDataCursorChooses) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  constexpr double kThicknessMm = 20.0;
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_TRUE(view->ChangeCurrentContext(0, 30));
  view->OnHotKey(eMenu_ProbePart, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(1, "20"));
  view->OnHotKey(eMenu_Display, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, eHalfPath));
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  ASSERT_TRUE(SkipSwitch());
  ASSERT_NEAR(Spacing(), kThicknessMm, 1e-6);

  // The data cursor's page of the Cursor submenu.
  view->OnHotKey(eMenu_Measurements, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  view->GetParamControl(0)->SelectListItemData(static_cast<unsigned long>(CVQDUTViewClass::eCursorSelector_Data));
  view->SelectionChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  ASSERT_EQ(ControlCaption(view->GetParamControl(1)), u"Angle");
  const struct {
    const char* typed;
    double degrees;
  } cases[] = {{"30", 30.0}, {"15", 15.0}, {"0", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(1, c.typed));
    double angle = 0;
    ASSERT_TRUE(CVQDUTViewClass::GetCurrentBeamRefractedAngle(document, 0, angle));
    ASSERT_NEAR(angle, c.degrees, 1e-9);
    EXPECT_NEAR(Spacing(), kThicknessMm / std::cos(c.degrees * std::acos(-1.0) / 180), 1e-6);
  }
  EXPECT_TRUE(SkipSwitch());
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
