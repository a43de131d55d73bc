// The Preferences menu's System page on the phased-array view, by the front-panel keys of the
// simulated board: the time and the date typed set the instrument's clock, and a user-menu key or
// a digital input given an action does that action from then on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/UserShortcuts.h"
#include "Application/MainApp/View/Sonoviews/tests/DigitalInputPulse.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/SystemTime.h"
#include "System/Boardio/Boardio.h"

namespace sonoviewstest {
namespace {

// A view whose data saves are counted.
class CSavingView : public CPAMainView {
 public:
  int saves = 0;
  void SaveData() override { ++saves; }
};

std::vector<std::u16string> ListTexts(CVQDControl* control) {
  std::vector<std::u16string> texts;
  for (unsigned char i = 0; i < control->GetListItemQuantity(); ++i)
    texts.push_back(std::u16string(static_cast<LPCTSTR>(control->GetStringValue(i))));
  return texts;
}

// Year, month, day, hour, minute, second of the platform's local clock.
std::vector<int> Clock() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void SetClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME at{};
  at.wYear = year, at.wMonth = month, at.wDay = day, at.wHour = hour, at.wMinute = minute, at.wSecond = second;
  ASSERT_TRUE(::SetLocalTime(&at));
}

class SystemPageOnHost : public MainViewOnHost<CSavingView, Module::PhasedArray> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    // The shortcuts an instrument's setup holds: five user-menu keys, four digital inputs.
    ITessivorPtr node = document->GetApplicationGroupValue()->GetTessivorGroupValue();
    while (node->GetUserMenuShortcutQtyValue() < 5) node->AddUserMenuShortcutValue();
    while (node->GetDigitalInputShortcutQtyValue() < 4) node->AddDigitalInputShortcutValue();
  }
  void OpenPage() {
    view->OnHotKey(eMenu_Preferences, eSubMenu_2, eParam_1, false);
    driver->PumpUntilIdle();
  }
  CVQDControl* Param(int position) { return view->GetParamControl(position); }
  // The fields of a time or a date typed into a parameter: Enter, then per field its digits
  // deleted and the new ones typed, the parameter's own key moving on to the next field.
  void TypeFields(Keypad& keys, int position, const std::vector<std::string>& fields) {
    Param(position)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
    for (size_t field = 0; field < fields.size(); ++field) {
      if (field > 0) {
        ASSERT_NO_FATAL_FAILURE(keys.Key("f" + std::to_string(7 + position)));
      }
      for (size_t i = 0; i < fields[field].size(); ++i) ASSERT_NO_FATAL_FAILURE(keys.Key("left"));
      for (size_t i = 0; i < fields[field].size(); ++i) ASSERT_NO_FATAL_FAILURE(keys.Key("delete"));
      for (char c : fields[field]) ASSERT_NO_FATAL_FAILURE(keys.Key(std::string(1, c)));
    }
  }
  // The setup's shortcut of a user-menu key.
  IUserShortcutPtr UserKey(unsigned long slot) {
    return document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUserMenuShortcutValue(slot);
  }
  long UserKeyAction(unsigned long slot) { return UserKey(slot)->GetActionValue(); }
  long InputAction(unsigned long input) {
    return instrument->GetDigitalInput()->GetDigitalInputShortcut(static_cast<eDigitalInput>(input));
  }
};

TEST_F(SystemPageOnHost, TheTimeAndTheDateTypedSetTheInstrumentsClock) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_NO_FATAL_FAILURE(SetClock(2026, 3, 14, 9, 5, 0));
  OpenPage();
  std::vector<std::u16string> captions;
  for (int i = 0; i < 5; ++i) captions.push_back(ControlCaption(Param(i)));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Time", u"Date", u"Assign", u"Key", u"Action"}));
  unsigned long shownDate[3] = {};
  Param(1)->GetDateValue(shownDate);
  EXPECT_EQ(std::vector<unsigned long>(shownDate, shownDate + 3), (std::vector<unsigned long>{14, 3, 2026}));

  // 04:47:30 PM, the afternoon by the last field: 16:47 on the clock, the date kept.
  ASSERT_NO_FATAL_FAILURE(TypeFields(keys, 0, {"04", "47", "30"}));
  ASSERT_NO_FATAL_FAILURE(keys.Key("f7"));
  ASSERT_NO_FATAL_FAILURE(keys.Key("up"));
  ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  std::vector<int> clock = Clock();
  ASSERT_EQ(clock.size(), 6u);
  EXPECT_EQ(std::vector<int>(clock.begin(), clock.begin() + 5), (std::vector<int>{2026, 3, 14, 16, 47}));
  EXPECT_GE(clock[5], 30);
  EXPECT_LE(clock[5], 32) << "the clock runs on from the time typed";

  // 2027/02/28: the date changes, the time of day runs on.
  ASSERT_NO_FATAL_FAILURE(TypeFields(keys, 1, {"2027", "02", "28"}));
  ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  clock = Clock();
  EXPECT_EQ(std::vector<int>(clock.begin(), clock.begin() + 5), (std::vector<int>{2027, 2, 28, 16, 47}));
  EXPECT_TRUE(view->reports.empty());

  // 2028 is a leap year: its 29th of February is a day of the clock.
  ASSERT_NO_FATAL_FAILURE(TypeFields(keys, 1, {"2028", "02", "29"}));
  ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  clock = Clock();
  EXPECT_EQ(std::vector<int>(clock.begin(), clock.begin() + 3), (std::vector<int>{2028, 2, 29}));

  // A year before the clock's calendar begins is refused: the clock keeps its date, the user is
  // told and the page shows the clock's date again.
  ASSERT_NO_FATAL_FAILURE(TypeFields(keys, 1, {"0001", "01", "01"}));
  ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_NE(std::u16string(static_cast<LPCTSTR>(view->reports[0])).find(u"date"), std::u16string::npos);
  clock = Clock();
  EXPECT_EQ(std::vector<int>(clock.begin(), clock.begin() + 3), (std::vector<int>{2028, 2, 29}));
  Param(1)->GetDateValue(shownDate);
  EXPECT_EQ(std::vector<unsigned long>(shownDate, shownDate + 3), (std::vector<unsigned long>{29, 2, 2028}));
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// A user-menu key given "Range" opens the General page of the UT Settings on the range (menu 3,
// submenu 1, parameter 3); given "None" it shows nothing; a macro file of the card is offered
// after the fixed actions and stored by its name.
TEST_F(SystemPageOnHost, AUserMenuKeyGivenAnActionOpensItsPage) {
  {
    const CString folder = view->GetStorageInformation()->GetUserMacroPath(CStorageInformation::eCurrentStorageDevice);
    HANDLE file = ::CreateFile(folder + u"Weld.mac", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
  }
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  OpenPage();
  EXPECT_EQ(Param(2)->GetListSelection(), 0) << "user-menu keys first";
  EXPECT_EQ(ListTexts(Param(3)), (std::vector<std::u16string>{u"User 1", u"User 2", u"User 3", u"User 4", u"User 5"}));
  EXPECT_EQ(ListTexts(Param(4)), (std::vector<std::u16string>{
                                     u"Gain", u"Range", u"Start", u"Start/Stop", u"Pause/Resume", u"Calibrate",
                                     u"Report", u"Save Setup As", u"Zoom", u"Add Entry", u"Display", u"Context Select",
                                     u"Gate", u"User Field", u"Buzzer", u"Notes", u"None", u"Weld"}));

  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  EXPECT_EQ(Param(4)->GetListSelection(), UserKeyAction(1)) << "the page shows the key's own action";
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, 1));
  EXPECT_EQ(UserKeyAction(1), 1);
  EXPECT_EQ(UserKeyAction(0), 0) << "the other keys keep theirs";

  view->OnHotKey(eMenu_User, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_UTSettings);
  EXPECT_EQ(view->GetCurrentSubMenu(), 0);
  EXPECT_EQ(view->GetCurrentParam(), 2);

  // "None": the User submenu shows six empty positions and the view stays in the User menu.
  OpenPage();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, 16));
  EXPECT_EQ(UserKeyAction(1), 16);
  view->OnHotKey(eMenu_User, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ControlCaption(Param(i)), u"") << "position " << i + 1;

  // The macro: the macro action and the macro's name.
  OpenPage();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, 17));
  EXPECT_EQ(UserKeyAction(1), 17);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(instrument::ShortcutMacroName(UserKey(1)))), u"Weld");
  OpenPage();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  EXPECT_EQ(Param(4)->GetListSelection(), 17) << "a stored macro shows as itself";
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// Input 1 given "Save Data" by the keys latches on the board and saves once on a pulse of its
// line; given its own function ("Preset Encoder 1") the board's switch of that function is on and
// the latch off. Input 4's own function, the external pace, is shown and never chosen.
TEST_F(SystemPageOnHost, ADigitalInputGivenAnActionDoesItOnTheBoard) {
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(document->GetPatchPointerValue()->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off), S_OK);
  OpenPage();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(2, 1));
  EXPECT_EQ(ListTexts(Param(3)), (std::vector<std::u16string>{u"Input 1", u"Input 2", u"Input 3", u"Input 4"}));
  EXPECT_EQ(ListTexts(Param(4)),
            (std::vector<std::u16string>{u"None", u"Preset Encoder 1", u"Pause/Resume", u"Save Data", u"Clear All"}));

  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, 3));
  EXPECT_EQ(InputAction(0), 3);
  TSGeneralIoConfig config{};
  ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
  EXPECT_EQ(config.latchMode[0], 1u);
  EXPECT_EQ(config.flag12, 0u);
  // The picture at a set time, shown again at once.
  ASSERT_NO_FATAL_FAILURE(SetClock(2026, 3, 14, 9, 5, 0));
  view->UpdateParam(false);
  ExpectGolden(RECT{0, 522, 800, 600}, "pa-preferences-system-page.png");
  ASSERT_NO_FATAL_FAILURE(PulseInput0UntilSaved(*driver, control, view->saves));
  EXPECT_EQ(view->saves, 1);

  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(4, 1));
  EXPECT_EQ(InputAction(0), 1);
  ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
  EXPECT_EQ(config.latchMode[0], 0u);
  EXPECT_EQ(config.flag12, 1u) << "the acquisition-enable gate";

  // Input 4: down from "None" passes over the external pace.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 3));
  EXPECT_EQ(ListTexts(Param(4))[1], u"External Pace");
  EXPECT_TRUE(Param(4)->IsItemLocked(1));
  ASSERT_EQ(Param(4)->GetListSelection(), 0);
  ASSERT_NO_FATAL_FAILURE(keys.Param(4));
  ASSERT_NO_FATAL_FAILURE(keys.Key("down"));
  ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  EXPECT_EQ(Param(4)->GetListSelection(), 2);
  EXPECT_EQ(InputAction(3), 2);
  EXPECT_FALSE(view->OnAssignKey(1, 3, 1, CString(u"External Pace")));
  EXPECT_EQ(InputAction(3), 2) << "the external pace is never stored";
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

// An input counting the index axis's turns offers that alone, and the keys cannot change it.
TEST_F(SystemPageOnHost, AnInputCountingTheTurnsKeepsItsAction) {
  ASSERT_EQ(document->GetPatchPointerValue()->GetAxisValue(1)->SetPositioning(eAxisPositioning_DigitalInputTopTurn),
            S_OK);
  instrument->GetDigitalInput()->SetDigitalInputShortcut(static_cast<eDigitalInput>(1), 0);
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  OpenPage();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(2, 1));
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(3, 1));
  EXPECT_EQ(ListTexts(Param(4)), std::vector<std::u16string>{u"Top Turn"});
  EXPECT_TRUE(Param(4)->IsReadOnly());
  EXPECT_FALSE(view->OnAssignKey(1, 1, 0, CString(u"Top Turn")));
  EXPECT_EQ(InputAction(1), 0);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
