// The view's pictures, pixel for pixel against golden PNG files: the menu, its submenus and the
// six parameters of a page; the wizard layout of the parameter row; the lock and synchronisation
// indicators. MENUFRAME_UPDATE_GOLDEN writes the pictures instead, to be looked at by eye before
// they are committed.
#include <gtest/gtest.h>

#include <string>

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/MainApp/View/Menuframe/tests/ScreenGolden.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

class PicturesOnHost : public ViewOnHost {
 protected:
  void ExpectGolden(const RECT& part, const std::string& name) {
    driver->PumpUntilIdle();
    ExpectScreenPartMatchesGolden(*screen, part, MENUFRAME_GOLDEN_DIR, "MENUFRAME_UPDATE_GOLDEN", name);
  }
};

// Below the readings (the clock changes): the menu, the five submenus of the Output page and its
// six parameters, beside the scan display.
TEST_F(PicturesOnHost, TheMenuTheSubmenusAndTheSixParameters) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  ExpectGolden(RECT{0, 141, 800, 600}, "view-output-page.png");
}

// Back and Next lowered under the two step indicators, Continue as wide as two places.
TEST_F(PicturesOnHost, TheWizardLayoutOfTheParameterRow) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  view->SetWizardMode(true);
  view->SetWizardControlBack();
  view->SetWizardControlNext();
  view->SetWizardControlContinue();
  view->InitWizardStep(u"Step 2 of 4", true, true, nullptr);
  view->ShowNextWizardIndicator(u"Next: Resolution");
  // The wizard's own controls: none beside Continue, which covers parameter 4's place.
  view->GetParamControl(3)->ShowWindow(SW_HIDE);
  view->SetEmptyParam(view->GetParamControl(4));
  view->SetEmptyParam(view->GetParamControl(5));
  ExpectGolden(RECT{109, 523, 800, 600}, "wizard-parameter-row.png");
}

// The lock closed and the scan synchronised by an encoder, in their cells of the indicator grid.
TEST_F(PicturesOnHost, TheLockAndSynchronisationIndicators) {
  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(TRUE), S_OK);
  ASSERT_EQ(document->GetPatchPointerValue()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder1), S_OK);
  view->UpdateSetupLock();
  view->UpdateSynchroIndicator();
  view->Invalidate();
  ExpectGolden(RECT{0, 38, 107, 80}, "indicators-locked-encoder.png");

  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(FALSE), S_OK);
  ASSERT_EQ(document->GetPatchPointerValue()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Time), S_OK);
  view->UpdateSetupLock();
  view->UpdateSynchroIndicator();
  view->Invalidate();
  ExpectGolden(RECT{0, 38, 107, 80}, "indicators-open-time.png");
}


// A button whose picture state can be read.
class CPictureButton : public CColorButton {
 public:
  bool PictureDrawn() const { return m_bBitmapEnabled != FALSE; }
  bool PictureLoaded() const { return m_bitmap.m_hObject != nullptr; }
};

// The help button's bitmap (521) is not among this library's pictures: the button keeps drawing
// its bare face, as does a button given any bitmap the library lacks.
TEST_F(PicturesOnHost, AButtonDrawsNoPictureTheLibraryCouldNotLoad) {
  for (unsigned long bitmap : {521ul, 9999ul}) {
    SCOPED_TRACE(testing::Message() << "bitmap " << bitmap);
    CPictureButton button;
    CVQDViewClass::LoadBitmapsToButton(bitmap, button);
    EXPECT_FALSE(button.PictureLoaded());
    EXPECT_FALSE(button.PictureDrawn());
  }
}

}  // namespace
}  // namespace menuframetest
