// The Gate/Alarm menu of the phased-array view on the device host, by the front-panel keys: its
// five submenus (the fifth empty), the Alarm page's controls and what a condition chosen there
// does, and the Sizing Curves page taking no toggle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

class GateAlarmMenuOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    keys = std::make_unique<Keypad>(*driver, *view);
    ASSERT_TRUE(keys->Connected()) << keys->Error();
  }
  void TearDown() override {
    keys.reset();
    MainViewOnHost::TearDown();
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  std::unique_ptr<Keypad> keys;
};

TEST_F(GateAlarmMenuOnHost, TheSubmenusAndTheAlarmPageByTheKeys) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  struct SubMenu {
    std::u16string caption;
    unsigned long help;
  };
  const SubMenu subMenus[5] = {{u"Gate", 10445}, {u"Alarm", 10419}, {u"Output", 10420}, {u"Sizing Curves", 10446}, {u"", 0}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ControlCaption(view->GetSubMenuControl(i)), subMenus[i].caption);
    if (subMenus[i].help) {
      EXPECT_EQ(view->GetSubMenuControl(i)->GetHelpID(), subMenus[i].help);
    }
  }
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}));

  // F3: the Alarm page, one item per alarm of the instrument and per group.
  ASSERT_NO_FATAL_FAILURE(keys->SubMenu(2));
  ASSERT_EQ(view->GetCurrentSubMenu(), 1);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Alarm", u"Group A", u"Condition", u"Operator", u"Group B", u"Condition"}));
  CAlarm* alarm = instrument->GetAlarm();
  ASSERT_NE(alarm, nullptr);
  ASSERT_GT(alarm->GetSupportedQuantity(), 0u);
  EXPECT_EQ(P(0)->GetListItemQuantity(), static_cast<int>(alarm->GetSupportedQuantity()));
  EXPECT_EQ(P(1)->GetListItemQuantity(), 1) << "one group";
  // The gate and thickness conditions of the ultrasound alarm, None first.
  ASSERT_EQ(P(2)->GetListItemQuantity(), 9);
  EXPECT_EQ(P(3)->GetListItemQuantity(), 2) << "AND and OR";
  ASSERT_EQ(alarm->GetCondition(0, 0), alarm->GetUnactiveConditionIndex());
  EXPECT_TRUE(P(5)->IsReadOnly()) << "no second condition without a first";

  // Group A's condition chosen by the keys: the alarm takes it, the page is described again and
  // the second condition can be chosen.
  ASSERT_NO_FATAL_FAILURE(keys->ChooseIndex(2, 1));
  EXPECT_EQ(alarm->GetCondition(0, 0), 1u);
  EXPECT_EQ(view->GetParamControl(2)->GetListSelection(), 1);
  EXPECT_FALSE(view->GetParamControl(5)->IsReadOnly());
  // The second condition may not watch what the first does on the same group.
  EXPECT_TRUE(view->GetParamControl(5)->GetControlList()->IsListItemLocked(1));

  // F5: the Sizing Curves page; it has no toggle, and a toggle event there does nothing.
  ASSERT_NO_FATAL_FAILURE(keys->SubMenu(4));
  ASSERT_EQ(view->GetCurrentSubMenu(), 3);
  EXPECT_EQ(ControlCaption(P(0)), u"Mode");
  view->ToggleChange();
  EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  // F6, the empty entry: the Sizing Curves page stays.
  ASSERT_NO_FATAL_FAILURE(keys->SubMenu(5));
  EXPECT_EQ(view->GetCurrentSubMenu(), 3);
  EXPECT_EQ(ControlCaption(P(0)), u"Mode");
  // F2: back to the Gate page.
  ASSERT_NO_FATAL_FAILURE(keys->SubMenu(1));
  EXPECT_EQ(view->GetCurrentSubMenu(), 0);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}));
  for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(r)));
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
