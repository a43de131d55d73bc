// The Preferences menu's first page on the phased-array view, by the front-panel keys of the
// simulated board: the distance unit, the screen's brightness and the colour scheme, each kept in
// the instrument's registry for the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"

namespace sonoviewstest {
namespace {

constexpr const char16_t* kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";

DWORD SystemValue(const char16_t* name) {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, name, DWORD{0xDEAD});
}

class PreferencesPageOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  // A number typed into a parameter: focused, Enter to edit, its digits, Enter.
  void TypeInto(Keypad& keys, int position, const std::string& number) {
    view->GetParamControl(position)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
    ASSERT_NO_FATAL_FAILURE(keys.TypeNumber(number));
  }
};

TEST_F(PreferencesPageOnHost, TheUnitTheBrightnessAndTheSchemeByTheKeys) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  view->OnHotKey(eMenu_Preferences, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  std::vector<std::u16string> captions;
  for (int i : {0, 1, 2, 3}) captions.push_back(ControlCaption(view->GetParamControl(i)));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Unit", u"Brightness", u"", u"Scheme"}));
  EXPECT_EQ(view->GetParamControl(0)->GetListSelection(), 0) << "millimetres, as the instrument starts";
  EXPECT_EQ(view->GetParamControl(3)->GetListSelection(), 0) << "indoor";

  // Inches: the registry's "Unit" is 1, and a distance of the Scan menu reads in inches.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  EXPECT_TRUE(view->IsInchDisplay());
  EXPECT_EQ(SystemValue(u"Unit"), 1u);
  EXPECT_DOUBLE_EQ(view->GetDistanceFactor(), 39.36996);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 0));
  EXPECT_FALSE(view->IsInchDisplay());
  EXPECT_EQ(SystemValue(u"Unit"), 0u);
  EXPECT_DOUBLE_EQ(view->GetDistanceFactor(), 1000.0);

  // 40 % reaches the keyboard controller's backlight; past 100 % the control stops at its maximum.
  ASSERT_NO_FATAL_FAILURE(TypeInto(keys, 1, "40"));
  EXPECT_EQ(control.Get("keyboard.brightness").value_or("?"), "40");
  EXPECT_EQ(SystemValue(u"Brightness"), 40u);
  ASSERT_NO_FATAL_FAILURE(TypeInto(keys, 1, "250"));
  EXPECT_EQ(control.Get("keyboard.brightness").value_or("?"), "100");
  EXPECT_EQ(SystemValue(u"Brightness"), 100u);

  // Outdoor: the scheme's index in the registry, the page described again.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  EXPECT_EQ(view->GetColorSchemeIndex(), 1);
  EXPECT_EQ(SystemValue(u"SchemeIndex"), 1u);
  EXPECT_EQ(view->GetParamControl(3)->GetListSelection(), 1);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 0));
  EXPECT_EQ(view->GetColorSchemeIndex(), 0);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
