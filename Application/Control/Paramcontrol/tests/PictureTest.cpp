// One picture per kind and state, compared pixel for pixel with its golden PNG.
#include "Application/Control/Paramcontrol/tests/ParamcontrolTestSupport.h"

namespace paramtest {
namespace {

class PictureTest : public ParamcontrolTest {
 protected:
  CVQDControl* Box(const char16_t* text) { return Make(text, RECT{20, 200, 120, 250}); }
};

TEST_F(PictureTest, EditBox) {
  CVQDControl* box = Box(u"Gain,1");
  box->SetValue(12.5);
  box->SetUnitString(u"dB");
  ExpectGolden(*box, "edit-normal.png");
  Focus(box);
  ExpectGolden(*box, "edit-focused.png");
  KeyUp(box, VK_RETURN);
  ExpectGolden(*box, "edit-editing.png");
  KeyUp(box, VK_ESCAPE);
  box->SetReadOnly(true, eReadOnlyReason_Yellow);
  ExpectGolden(*box, "edit-readonly.png");
}

TEST_F(PictureTest, ListBox) {
  CVQDControl* box = Box(u"Rectify,2,1,RF,HW+,HW-,FW");
  ExpectGolden(*box, "list-normal.png");
  Focus(box);
  ExpectGolden(*box, "list-focused.png");
  KeyUp(box, VK_RETURN);
  ExpectGolden(*box, "list-open.png");
}

TEST_F(PictureTest, ParameterButtonToggleBlankAndMenu) {
  CVQDControl* button = Box(u"Define Probe,3");
  ExpectGolden(*button, "param-normal.png");
  Focus(button);
  ExpectGolden(*button, "param-focused.png");

  CString on(u"On"), off(u"Off");
  CVQDControl* toggle = Make(u"Enable,5", RECT{150, 200, 250, 250}, 2);
  toggle->SetToggleStrings(&on, &off);
  toggle->SetControl(u"Enable,5", 3);
  ExpectGolden(*toggle, "toggle-on.png");
  Focus(toggle);
  Press(toggle, VK_RETURN);
  m_driver.Advance(200);
  ExpectGolden(*toggle, "toggle-off-focused.png");

  CVQDControl* blank = Make(u"Settings,6", RECT{20, 20, 120, 60}, 3);
  ExpectGolden(*blank, "blank-normal.png");

  CVQDControl* menu = Make(u"Menu,4,0,UT,PA", RECT{270, 200, 370, 240}, 4);
  ExpectGolden(*menu, "menu-normal.png");

  CVQDControl* inactive = Make(u"", RECT{150, 20, 250, 60}, 5);
  ExpectGolden(*inactive, "inactive.png");
}

TEST_F(PictureTest, TheOtherColourScheme) {
  CVQDControl* box = Box(u"Gain,1");
  box->SetValue(3.0);
  box->SetSchemeIndex(ePackageSchemeSet_Green, 1);
  ExpectGolden(*box, "edit-scheme-green-1.png");
}


// The easy view above a focused box: its caption enlarged, then the edited value from the left.
TEST_F(PictureTest, EasyViewOfAFocusedAndAnEditedBox) {
  CVQDControl* box = Make(u"Gain,1", RECT{150, 150, 250, 190});
  box->SetValue(12.5);
  box->SetEasyViewState(1);
  CWnd* easyView = m_parent.GetDlgItem(VQD_EASYVIEW_ID);
  ASSERT_NE(easyView, nullptr);
  EXPECT_FALSE(easyView->IsWindowVisible()) << "hidden until the box has the focus";
  Focus(box);
  ASSERT_TRUE(easyView->IsWindowVisible());
  ExpectGolden(*easyView, "easyview-focused.png");
  KeyUp(box, VK_RETURN);
  Type(box, u"3");
  ExpectGolden(*easyView, "easyview-editing.png");
}

}  // namespace
}  // namespace paramtest
