// The Gate/Alarm menu's pages of the view base on the instrument container's alarms and outputs
// of the board in the device host: the conditions that lock one another, the sound list, the
// "Multi" binding, and the page dispatch of the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

std::u16string Text(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

std::vector<std::u16string> Items(CVQDControl* control) {
  std::vector<std::u16string> items;
  for (unsigned char i = 0; i < control->GetListItemQuantity(); ++i) items.push_back(Text(control->GetStringValue(i)));
  return items;
}

class AlarmMenusOnHost : public ViewOnHost {
 protected:
  void ShowPage(eSubMenu page) {
    view->OnHotKey(eMenu_GateAlarm, page, eParam_1, false);
    driver->PumpUntilIdle();
  }
  CAlarm* Alarm() { return instrument->GetAlarm(); }
  CAlarmOutput* Outputs() { return instrument->GetAlarmOutput(); }
};

// Condition A is parameter 3, condition B parameter 6 (the ultrasound view's arrangement): one
// group cannot watch the same condition twice, so the arrow skips the condition the other slot
// watches; and condition B means nothing without A.
TEST_F(AlarmMenusOnHost, TheConditionsOfOneGroupLockEachOther) {
  ASSERT_GE(view->GetSupportedAlarmQuantity(), 1u);
  Alarm()->SetCondition(0, 0, 0);  // A: None
  Alarm()->SetCondition(0, 1, 1);  // B: Gate A
  ASSERT_EQ(Alarm()->GetCondition(0, 0), 0u);
  ASSERT_EQ(Alarm()->GetCondition(0, 1), 1u);
  ShowPage(eSubMenu_2);
  CVQDControl* conditionA = view->GetParamControl(2);
  CVQDControl* conditionB = view->GetParamControl(5);
  EXPECT_EQ(Items(conditionA), (std::vector<std::u16string>{u"None", u"Gate A", u"Gate B", u"Gate I", u"Not Gate A",
                                                           u"Not Gate B", u"Not Gate I", u"> Max. Thickness",
                                                           u"< Min. Thickness"}));
  EXPECT_TRUE(conditionB->IsReadOnly()) << "condition A is None";

  conditionA->SetFocus();
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  ASSERT_NO_FATAL_FAILURE(Key("down", VK_DOWN));
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  EXPECT_EQ(Alarm()->GetCondition(0, 0), 2u) << "gate A is B's: the arrow goes on to gate B";
  EXPECT_FALSE(conditionB->IsReadOnly()) << "the refresh after the change frees condition B";

  conditionB->SetFocus();
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  ASSERT_NO_FATAL_FAILURE(Key("down", VK_DOWN));
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  EXPECT_EQ(Alarm()->GetCondition(0, 1), 3u) << "gate B is A's now: from gate A the arrow goes on to gate I";
  EXPECT_EQ(Items(view->GetParamControl(3)), (std::vector<std::u16string>{u"AND", u"OR"}));
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// The selected alarm and the operator through the keypad: a list opened with Enter, moved with
// the arrow and accepted with Enter calls its callback.
TEST_F(AlarmMenusOnHost, TheKeypadChoosesTheAlarmAndTheOperator) {
  ASSERT_GE(view->GetSupportedAlarmQuantity(), 2u);
  ShowPage(eSubMenu_2);
  ASSERT_EQ(FocusId(), 30007);
  view->calls.clear();
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  ASSERT_NO_FATAL_FAILURE(Key("down", VK_DOWN));
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  EXPECT_EQ(view->GetSelectedAlarm(), 1u);
  const size_t refreshes = std::count(view->calls.begin(), view->calls.end(), std::string("UpdateMenuAlarmSubmenuAlarm"));
  EXPECT_GE(refreshes, 1u) << "a new alarm redescribes the page";

  view->GetParamControl(3)->SetFocus();
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  ASSERT_NO_FATAL_FAILURE(Key("down", VK_DOWN));
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  EXPECT_EQ(Alarm()->GetConditionOperator(1, 1), CAlarm::eConditionOperatorOR);
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  ASSERT_NO_FATAL_FAILURE(Key("up", VK_UP));
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  EXPECT_EQ(Alarm()->GetConditionOperator(1, 1), CAlarm::eConditionOperatorAND);
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// The sound list from what the outputs offer: "Off", one item per audio frequency, then with a
// buzzer "Buzzer" and each frequency again followed by " +".
TEST_F(AlarmMenusOnHost, TheSoundListFollowsTheAudioAndTheBuzzer) {
  std::vector<std::u16string> expected = {u"Off"};
  const bool audio = Outputs()->IsAudioSupported(), buzzer = Outputs()->IsBuzzerSupported();
  const unsigned long frequencies = audio ? Outputs()->GetAudioFrequencySupportedQuantity() : 0;
  for (unsigned long i = 0; i < frequencies; ++i) expected.push_back(Text(Outputs()->GetAudioFrequencyDescriptor(i)));
  if (buzzer) {
    expected.push_back(u"Buzzer");
    for (unsigned long i = 0; i < frequencies; ++i)
      expected.push_back(Text(Outputs()->GetAudioFrequencyDescriptor(i)) + u" +");
  }
  std::vector<std::u16string> built;
  for (const CVQDViewClass::SOutputSound& sound : view->GetOutputSoundList()) built.push_back(Text(sound.listText));
  EXPECT_EQ(built, expected);
  for (const CVQDViewClass::SOutputSound& sound : view->GetOutputSoundList()) {
    const bool withFrequency = sound.kind == CVQDViewClass::eSoundAudio || sound.kind == CVQDViewClass::eSoundAudioAndBuzzer;
    EXPECT_EQ(sound.frequencyIndex >= 0, withFrequency) << Text(sound.listText).size();
  }

  ShowPage(eSubMenu_3);
  EXPECT_EQ(Items(view->GetParamControl(3)), expected);
}

// An output bound to alarms 1 and 3 shows "Multi", which is never a choice for an output bound to
// one alarm; an analog output turns the row into group and data.
TEST_F(AlarmMenusOnHost, TheOutputPageShowsMultiAndTheAnalogOutputs) {
  ASSERT_GE(view->GetSupportedAlarmQuantity(), 3u);
  ASSERT_GE(view->GetSupportedAlarmOutputQuantity(), 1u);
  ISetupPtr setup = document->GetSetupGroupValue();
  ASSERT_EQ(setup->GetAlarmOutputValue(0)->SetAlarmAssociatedBitMask(0x5), S_OK);
  ShowPage(eSubMenu_3);
  CVQDControl* assigned = view->GetParamControl(1);
  const unsigned long multi = view->GetMultiBindingListIndex();
  std::vector<std::u16string> items = Items(assigned);
  ASSERT_EQ(items.size(), multi + 1);
  EXPECT_EQ(items[0], u"None");
  EXPECT_EQ(items[1], u"All");
  EXPECT_EQ(items[2], u"1");
  EXPECT_EQ(items[multi], u"Multi");
  EXPECT_EQ(assigned->GetListSelection(), multi) << "two alarms bound";

  ASSERT_EQ(setup->GetAlarmOutputValue(0)->SetAlarmAssociatedBitMask(0x2), S_OK);
  view->UpdateParam(true);
  EXPECT_EQ(assigned->GetListSelection(), 3u) << "alarm 2 alone";

  const struct {
    int param;
    const char16_t* caption;
  } alarmRow[] = {{0, u"Output"}, {1, u"Alarm #"}, {2, u"Count"}, {3, u"Sound"}, {4, u"Delay"}, {5, u"Hold Time"}};
  for (const auto& c : alarmRow) EXPECT_EQ(Caption(view->GetParamControl(c.param)), c.caption) << c.param;

  ASSERT_GE(view->GetSupportedAnalogOutputQuantity(), 1u);
  CVQDControl* output = view->GetParamControl(0);
  output->SetListSelection(static_cast<unsigned char>(view->GetSupportedAlarmOutputQuantity()));
  view->OnOutputSelectedOutputSelectionChange(CVQDViewClass::kEventAccept, output);
  EXPECT_TRUE(view->IsAnalogOutputSelected());
  const struct {
    int param;
    const char16_t* caption;
  } analogRow[] = {{0, u"Output"}, {1, u"Group"}, {2, u"Data"}, {3, u""}, {4, u""}, {5, u""}};
  for (const auto& c : analogRow) EXPECT_EQ(Caption(view->GetParamControl(c.param)), c.caption) << c.param;
  EXPECT_EQ(Items(view->GetParamControl(2)), (std::vector<std::u16string>{u"Off", u"A%", u"B%", u"Thickness"}));
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// A delay typed in milliseconds is stored in seconds; change events store nothing.
TEST_F(AlarmMenusOnHost, DelaysAreTypedInMillisecondsAndStoredInSeconds) {
  ShowPage(eSubMenu_3);
  CVQDControl* delay = view->GetParamControl(4);
  EXPECT_EQ(delay->GetDoubleMinValue(), 0);
  EXPECT_EQ(delay->GetDoubleMaxValue(), 5000);
  delay->SetValue(2500.0);
  view->OnAlarmOutputDelayTextChange(0, delay);
  EXPECT_NE(Outputs()->GetDelay(0), 2.5) << "a change event stores nothing";
  view->OnAlarmOutputDelayTextChange(CVQDViewClass::kEventAccept, delay);
  EXPECT_DOUBLE_EQ(Outputs()->GetDelay(0), 2.5);
}

// The menu's events by page: the submenus of the ultrasound view get theirs, the Output page
// the base's own, the Alarm page none (its lists call back themselves).
TEST_F(AlarmMenusOnHost, TheMenusEventsGoToThePageThatOwnsThem) {
  const struct {
    eSubMenu page;
    const char* text;
    const char* selection;
    const char* click;
  } pages[] = {{eSubMenu_1, "OnMenuAlarmSubmenu1TextChange", "OnMenuAlarmSubmenu1SelectionChange", "OnMenuAlarmSubmenu1ParamClick"},
               {eSubMenu_2, nullptr, nullptr, nullptr},
               {eSubMenu_3, nullptr, nullptr, nullptr},
               {eSubMenu_4, "OnMenuAlarmSubmenu4TextChange", "OnMenuAlarmSubmenu4SelectionChange", "OnMenuAlarmSubmenu4ParamClick"},
               {eSubMenu_5, "OnMenuAlarmSubmenu5TextChange", "OnMenuAlarmSubmenu5SelectionChange", "OnMenuAlarmSubmenu5ParamClick"}};
  for (const auto& page : pages) {
    ShowPage(page.page);
    view->calls.clear();
    EXPECT_EQ(view->SendMessage(1085, 0, 30010), 1) << "a text event of parameter 4 answers 1";
    view->SendMessage(1086, 0, 30010);
    view->SendMessage(1084, 0, 30010);
    std::vector<std::string> expected;
    for (const char* name : {page.text, page.selection, page.click})
      if (name) expected.push_back(name);
    std::vector<std::string> heard;
    for (const std::string& call : view->calls)
      if (call.rfind("OnMenuAlarm", 0) == 0) heard.push_back(call);
    EXPECT_EQ(heard, expected) << "page " << page.page;
  }
}

}  // namespace
}  // namespace menuframetest
