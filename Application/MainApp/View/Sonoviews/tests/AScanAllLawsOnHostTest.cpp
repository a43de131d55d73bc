// The A-scan source "all laws" of the phased-array view on the device host, by the keys: the
// A-scan's depth ruler holds the echoes of every law of the sector, and going back to one law
// gives the user the law they had.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"

namespace sonoviewstest {
namespace {

class AScanAllLawsOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  static constexpr uint32_t kUltrasoundAxis = 3010;
  static constexpr long kAllLaws = 3;

  IGroupUTPtr G() { return document->GetGroupUTPointerValue(0); }
  // The ultrasound ruler's span for group 0, in the displayed unit (mm).
  void Ruler(double& start, double& range) {
    CAxis* axis = view->GetScans() ? view->GetScans()->GetAxisPtr(kUltrasoundAxis) : nullptr;
    ASSERT_NE(axis, nullptr);
    ASSERT_GE(axis->GetAxisStart(start, 0), 0);
    ASSERT_GE(axis->GetAxisRange(range, 0), 0);
  }
  void ExpectNothingReported() {
    for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(r)));
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
  }
};

// A sector of shear-wave beams from -30 to +30 degrees in true depth: a time t of a beam steered
// to theta lies v t / 2 cos(theta) deep. The ruler starts where the most steered beams' A-scans
// start (cos 30) and ends where the normal beam's ends (cos 0), deeper than the sector's edge beams.
TEST_F(AScanAllLawsOnHost, TheAllLawsRulerSpansTheDepthsOfEveryLawOfTheSector) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  constexpr uint16_t kUsersLaw = 30;
  IGroupUTPtr group = G();
  ICalculatorPtr calculator = group->GetCalculatorGroupValue();
  ASSERT_DOUBLE_EQ(calculator->GetAngleStartValue(), -30.0);
  ASSERT_DOUBLE_EQ(calculator->GetAngleStopValue(), 30.0);
  ASSERT_TRUE(view->ChangeCurrentContext(0, kUsersLaw));

  view->OnHotKey(eMenu_Display, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, eTrueDepth));
  ASSERT_EQ(group->GetSoundPathValue(), eTrueDepth);

  // The A-scans of every law start 20 us after the interface; the first law is the -30 degree one.
  const double startSeconds = 20e-6;
  for (uint16_t c = 0; c < group->GetContextQtyValue(); ++c)
    ASSERT_EQ(group->GetContextValue(c)->GetAscanGroupValue()->SetStart(startSeconds), S_OK);
  const double rangeSeconds = group->GetContextValue(0)->GetAscanGroupValue()->GetRangeValue();
  ASSERT_GT(rangeSeconds, 0.0);
  const double mmPerSecond = group->GetMaterialVelocityValue() / 2 * 1000;

  view->OnHotKey(eMenu_Display, eSubMenu_5, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(ControlCaption(view->GetParamControl(3)), u"Source");
  view->answer = true;
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, kAllLaws));
  ASSERT_EQ(document->GetAScanViewPointerValue(0)->GetSourceValue(), kAllLaws);

  const double cos30 = std::sqrt(3.0) / 2;
  double start = 0, range = 0;
  ASSERT_NO_FATAL_FAILURE(Ruler(start, range));
  EXPECT_NEAR(start, startSeconds * mmPerSecond * cos30, 1e-6);
  EXPECT_NEAR(start + range, (startSeconds + rangeSeconds) * mmPerSecond, 1e-6) << "the normal beam's end";
  EXPECT_TRUE(view->IsSmartAllActivated(0)) << "the view chooses the law while all are gathered";

  // Meanwhile the setup names another law; back on one law, the user's returns.
  ASSERT_EQ(group->SetCurrentContext(5), S_OK);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, E_UT_ASCAN_SOURCE_NORMAL));
  ASSERT_EQ(document->GetAScanViewPointerValue(0)->GetSourceValue(), E_UT_ASCAN_SOURCE_NORMAL);
  EXPECT_FALSE(view->IsSmartAllActivated(0));
  EXPECT_EQ(group->GetCurrentContextValue(), kUsersLaw);
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
