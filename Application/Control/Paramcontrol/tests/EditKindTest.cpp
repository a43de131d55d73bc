// The edit kind driven by scripted keys, wheel and mouse on the manual clock: what the parent is
// told (in order), the value shown, and the events raised.
#include "Application/Control/Paramcontrol/tests/ParamcontrolTestSupport.h"

#include "Application/Control/Paramcontrol/CVQDControlEdit.h"
#include "Platform/Kernel/Text.h"

namespace paramtest {
namespace {

using V = std::vector<Told>;

// Keeps a copy of each event in the order raised, so that a test can look at them after the run.
struct Recorder {
  std::vector<CEditTextEventArg> events;
  void On(CEditTextEventArg argument) { events.push_back(argument); }
};

class EditKindTest : public ParamcontrolTest {
 protected:
  // Sets the value before the focus, so an edit started later has it as its starting value; 5.0 is
  // shown as 5.00. The focus leaves a U(68) in the log, which tests that do not want it remove
  // with Forget.
  CVQDControl* FocusedEdit(double value = 5.0) {
    CVQDControl* box = Make(u"Gain,1");
    box->SetValue(value);
    Focus(box);
    return box;
  }
};

// The plain course of an edit. Enter asks the parent with 72 and, not being refused, starts the
// edit with 64 and 2; typing tells the parent nothing; the second Enter reports the value with 61
// and 2 before 64 and 0 end the edit. Heard hands out what was told since the last look, so the 68
// checked first does not come back.
TEST_F(EditKindTest, EditAndAcceptWithEnter) {
  CVQDControl* box = FocusedEdit();
  EXPECT_EQ(Heard(), (V{{U(68), 0}}));
  EXPECT_EQ(box->GetState(), eState_Focused);
  // Enter acts on the release of the key: this KeyUp starts the edit without a KeyDown before it.
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(box->GetState(), eState_Editing);
  Type(box, u"12");
  EXPECT_EQ(Str(box->GetStringValue()), u"12") << "the first key replaces the value";
  KeyDown(box, VK_RETURN);
  KeyUp(box, VK_RETURN);
  // Accepting formats the typed text like any other value, so 12 becomes 12.00.
  EXPECT_EQ(Str(box->GetStringValue()), u"12.00");
  EXPECT_EQ(box->GetState(), eState_Focused);
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(64), 2}, {U(61), 2}, {U(64), 0}, {U(69), 0}}));
}

TEST_F(EditKindTest, EnterWithoutChangeReportsNothingChanged) {
  CVQDControl* box = FocusedEdit();
  Forget();
  KeyUp(box, VK_RETURN);
  // With the text untouched the second Enter sends 70 in the place where a changed text sends 61
  // with 2; the rest of the sequence is the same.
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(64), 2}, {U(70), 0}, {U(64), 0}, {U(69), 0}}));
}

TEST_F(EditKindTest, EscapeRestoresTheValueAtEditStart) {
  CVQDControl* box = FocusedEdit();
  Forget();
  KeyUp(box, VK_RETURN);
  Type(box, u"7");
  // A cancel tells the end of the edit first and the value after it, the reverse of Enter, and
  // sends no 69.
  KeyUp(box, VK_ESCAPE);
  EXPECT_EQ(Str(box->GetStringValue()), u"5.00");
  EXPECT_EQ(box->GetState(), eState_Focused);
  // The restored value is reported as accepted, since the text had changed.
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(64), 2}, {U(64), 0}, {U(61), 2}}));
  // With no edit to cancel, Escape is passed to the parent as 59.
  KeyUp(box, VK_ESCAPE);
  EXPECT_EQ(Heard(), (V{{U(59), 0}}));
}

TEST_F(EditKindTest, AParentThatRefusesKeepsTheBoxOutOfEditing) {
  CVQDControl* box = FocusedEdit();
  // Any edit starts with a question to the parent, and this answer of 1 refuses it. The refusal is
  // not remembered: the second Enter asks again.
  m_parent.m_askEditAnswer = 1;
  Forget();
  KeyUp(box, VK_RETURN);
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(box->GetState(), eState_Focused);
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(72), 0}}));
}

// Outside an edit the keys move between boxes and leave the value alone. Each arrow is passed on
// at its press, Home at its release, with the key's code as wParam; turning the wheel down sends
// 54 and turning it up 52.
TEST_F(EditKindTest, NavigationWhileNotEditing) {
  CVQDControl* box = FocusedEdit();
  Forget();
  KeyDown(box, VK_UP);
  KeyDown(box, VK_DOWN);
  KeyDown(box, VK_LEFT);
  KeyDown(box, VK_RIGHT);
  KeyUp(box, VK_HOME);
  box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0);
  box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(Heard(), (V{{U(51), 38}, {U(53), 40}, {U(57), 37}, {U(58), 39}, {U(50), 36}, {U(54), 6}, {U(52), 5}}));
}

TEST_F(EditKindTest, IncrementsClampAndRaiseOneChange) {
  CVQDControl* box = FocusedEdit(0.5);
  const double steps[1] = {0.25};
  box->SetSteps(1, steps);
  box->SetMaxValue(0.6);
  Forget();
  KeyUp(box, VK_RETURN);
  // 0.5 plus the step 0.25 would be 0.75, so the maximum cuts it to 0.60. The cut value is told as
  // one change, 61 with 0.
  KeyDown(box, VK_UP);
  EXPECT_EQ(Str(box->GetStringValue()), u"0.60");
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(64), 2}, {U(61), 0}}));

  CVQDControl* count = Make(u"Count,1", RECT{150, 100, 250, 150}, 8);
  count->SetCharMode(VQD_CHARMODE_UNSIGNED);
  count->SetValue(3UL);
  const double ten[1] = {10.0};
  count->SetSteps(1, ten);
  Focus(count);
  KeyUp(count, VK_RETURN);
  // 3 minus 10 must stop at 0; in unsigned arithmetic the difference would wrap to a huge number.
  KeyDown(count, VK_DOWN);
  EXPECT_EQ(Str(count->GetStringValue()), u"0");
}

TEST_F(EditKindTest, TheWheelCountsItsNotches) {
  CVQDControl* box = FocusedEdit(10.0);
  KeyUp(box, VK_RETURN);
  // A notch is 120, so -240 is two notches down, each worth the default step of 1: 10.00 becomes
  // 8.00.
  box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -240), 0);
  EXPECT_EQ(Str(box->GetStringValue()), u"8.00");
  box->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
  EXPECT_EQ(Str(box->GetStringValue()), u"8.00") << "less than a notch counts none";
}

TEST_F(EditKindTest, TimeFieldsStepWithinTheirRange) {
  CVQDControl* box = Make(u"Clock,1");
  box->SetCharMode(VQD_CHARMODE_TIME);
  unsigned char late[3] = {11, 59, 0};
  box->SetTimeValue(late, 1);
  unsigned int ownKeys[1] = {VK_F2};
  // F2 becomes the box's own key, which walks through the fields. An edit starts on the hour, so
  // one F2 reaches the minute; the next two are told as 67 with 2, the second, and 67 with 3, the
  // AM or PM mark.
  box->InitVirtualKey(ownKeys, 1);
  Focus(box);
  KeyUp(box, VK_RETURN);
  KeyUp(box, VK_F2);
  Forget();
  // The minute stands at 59 and stays there, with no carry into the hour. The change is told all
  // the same.
  KeyDown(box, VK_UP);
  EXPECT_EQ(Str(box->GetStringValue()), u"11:59:00 PM");
  EXPECT_EQ(Heard(), (V{{U(61), 0}}));
  KeyUp(box, VK_F2);
  KeyUp(box, VK_F2);
  EXPECT_EQ(Heard(), (V{{U(67), 2}, {U(67), 3}}));
  // On the last field a step swaps PM for AM and leaves the digits alone.
  KeyDown(box, VK_UP);
  EXPECT_EQ(Str(box->GetStringValue()), u"11:59:00 AM");
}

// Every edit starts on the first field: the own key of a second edit goes to the second field,
// wherever the first edit left it.
TEST_F(EditKindTest, EachEditOfADateStartsOnItsFirstField) {
  CVQDControl* box = Make(u"Day,1");
  box->SetCharMode(VQD_CHARMODE_DATE);
  // Day, month and year in this order, although the box shows the year first.
  unsigned long start[3] = {14, 3, 2026};
  box->SetDateValue(start);
  unsigned int ownKeys[1] = {VK_F2};
  box->InitVirtualKey(ownKeys, 1);
  Focus(box);
  // Both rounds use the same box. Had the second edit begun on the month, where the first one
  // ended, F2 would have gone past it and Up would have changed another field.
  for (const char16_t* expected : {u"2026/04/14", u"2026/05/14"}) {
    KeyUp(box, VK_RETURN);
    KeyUp(box, VK_F2);
    KeyDown(box, VK_UP);
    KeyUp(box, VK_RETURN);
    EXPECT_EQ(Str(box->GetStringValue()), expected) << "the month moved up, nothing else";
  }
}

TEST_F(EditKindTest, MultiTapCyclesAKeysCharacters) {
  CVQDControl* box = Make(u"Name,1");
  box->SetCharMode(VQD_CHARMODE_TEXT);
  Focus(box);
  KeyUp(box, VK_RETURN);
  // The standard table's row for this key is ABC2, so the fifth tap wraps round to A. The 200 ms
  // between taps are short enough to keep replacing the same character.
  const char16_t* expected[] = {u"A", u"B", u"C", u"2", u"A"};
  for (const char16_t* text : expected) {
    KeyUp(box, VQDKEY_2);
    EXPECT_EQ(Str(box->GetStringValue()), text);
    m_driver.Clock().Advance(200);
  }
  // A pause of more than a second commits the character; the next tap starts a new one.
  m_driver.Advance(1100, 100);
  // The committed A stays, and key 3 begins with the first character of its own row, DEF3.
  KeyUp(box, VQDKEY_3);
  EXPECT_EQ(Str(box->GetStringValue()), u"AD");
  KeyUp(box, VQDKEY_2);
  EXPECT_EQ(Str(box->GetStringValue()), u"ADA") << "another key commits at once";
}

TEST_F(EditKindTest, DelayEventAfterAPauseWithAutoAccept) {
  CVQDControl* box = FocusedEdit(1.0);
  box->EnableAutoAccept();
  KeyUp(box, VK_RETURN);
  Forget();
  KeyDown(box, VK_UP);
  // After 399 ms there is just the change, 61 with 0. By 800 ms the delay event has followed, 61
  // with 1, and it comes once.
  m_driver.Advance(399, 1);
  EXPECT_EQ(Heard(), (V{{U(61), 0}}));
  m_driver.Advance(401, 1);
  EXPECT_EQ(Heard(), (V{{U(61), 1}}));
  // The delay reported the text: Enter then finds nothing changed.
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(Heard(), (V{{U(70), 0}, {U(64), 0}, {U(69), 0}}));
}

TEST_F(EditKindTest, FocusLossAcceptsWhatWasTyped) {
  CVQDControl* box = FocusedEdit();
  CVQDControl* other = Make(u"Other,1", RECT{150, 100, 250, 150}, 8);
  KeyUp(box, VK_RETURN);
  Type(box, u"3");
  Forget();
  // The edit ends as with Enter: 61 with 2, then 64, then 69. The last two messages belong to the
  // change of focus itself and come again below, where nothing is accepted.
  Focus(other);
  EXPECT_EQ(Str(box->GetStringValue()), u"3.00");
  EXPECT_EQ(box->GetState(), eState_Normal);
  EXPECT_EQ(Heard(), (V{{U(61), 2}, {U(64), 0}, {U(69), 0}, {U(64), 0}, {U(68), 0}}));

  Focus(box);
  KeyUp(box, VK_RETURN);
  // Enter and Escape switch accepting on focus loss back on: the switch comes after them.
  box->AcceptOnKillFocus(0);
  Type(box, u"4");
  Forget();
  Focus(other);
  EXPECT_EQ(Str(box->GetStringValue()), u"4") << "kept as typed, neither accepted nor cancelled";
  EXPECT_EQ(Heard(), (V{{U(64), 0}, {U(68), 0}}));
}

TEST_F(EditKindTest, AnInvalidMarkCancelsAnUntouchedEditOnFocusLoss) {
  CVQDControl* box = FocusedEdit();
  CVQDControl* other = Make(u"Other,1", RECT{150, 100, 250, 150}, 8);
  // With the mark set and nothing typed, losing the focus ends the edit as a cancel: 64 comes
  // before 70, no 69 follows, and the old value stays.
  box->SetIsInvalidValue(1);
  KeyUp(box, VK_RETURN);
  Forget();
  Focus(other);
  EXPECT_EQ(Str(box->GetStringValue()), u"5.00");
  EXPECT_EQ(Heard(), (V{{U(64), 0}, {U(70), 0}, {U(64), 0}, {U(68), 0}}));
}

TEST_F(EditKindTest, SubscribersTakeTheEventsOfTheirKindOnly) {
  Recorder changes;
  TCallbackFunction1P<CEditTextEventArg> change(&changes, &Recorder::On);
  CVQDControl* box = FocusedEdit(-12.5);
  box->SubscribeEditTextChangeEvent(&change);
  KeyUp(box, VK_RETURN);
  Forget();
  // Three steps of 1 from -12.5 give -11.5, -12.5 and -11.5. The second event is the one examined,
  // because it is back at a value with a fraction and a sign.
  KeyDown(box, VK_UP);
  KeyDown(box, VK_DOWN);
  KeyDown(box, VK_UP);
  KeyUp(box, VK_RETURN);
  ASSERT_EQ(changes.events.size(), 3u);
  EXPECT_EQ(changes.events[1].m_kind, VQD_EVENT_CHANGE);
  EXPECT_EQ(Str(changes.events[1].m_text), u"-12.50");
  EXPECT_DOUBLE_EQ(changes.events[1].m_value, -12.5);
  // The whole-number fields drop the fraction: -12.5 gives -12, and the unsigned field holds the
  // magnitude, 12.
  EXPECT_EQ(changes.events[1].m_signed, -12);
  EXPECT_EQ(changes.events[1].m_unsigned, 12u);
  // With only a change subscriber the accept reaches nobody and no message replaces it.
  EXPECT_EQ(Heard(), (V{{U(64), 0}, {U(69), 0}}));
}

TEST_F(EditKindTest, HomeAcceptsAndLeavesWhenTheParentAgrees) {
  CVQDControl* box = FocusedEdit();
  // The parent's answer to the accept decides: with 1 the edit ends and Home goes on to the parent
  // as 50, with 0 the box stays in the edit and Home is not passed on.
  m_parent.m_textEventAnswer = 1;
  KeyUp(box, VK_RETURN);
  Type(box, u"9");
  Forget();
  KeyUp(box, VK_HOME);
  EXPECT_EQ(box->GetState(), eState_Focused);
  EXPECT_EQ(Heard(), (V{{U(61), 2}, {U(64), 0}, {U(50), 36}}));

  m_parent.m_textEventAnswer = 0;
  KeyUp(box, VK_RETURN);
  Forget();
  // Nothing was typed in this second edit, yet Home reports an accept, where Enter would send 70.
  KeyUp(box, VK_HOME);
  EXPECT_EQ(box->GetState(), eState_Editing) << "a parent answering 0 keeps the edit going";
  EXPECT_EQ(Heard(), (V{{U(61), 2}}));
}

TEST_F(EditKindTest, AutoRestorePutsTheOldValueBackAfterAnAccept) {
  CVQDControl* box = FocusedEdit();
  KeyUp(box, VK_RETURN);
  // Takes the value to come back to, so it has to run while the box still shows 5.00. Enter then
  // reports the accept, puts 5.00 back and leaves the edit open, which is why no 64 or 69 follows.
  box->InitRestoreValues();
  box->SetAutoRestore();
  Type(box, u"8");
  Forget();
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(Heard(), (V{{U(61), 2}}));
  EXPECT_EQ(Str(box->GetStringValue()), u"5.00");
  EXPECT_EQ(box->GetState(), eState_Editing);
}

TEST_F(EditKindTest, ClicksEditAndCancel) {
  CVQDControl* box = FocusedEdit();
  Forget();
  // A left click starts an edit as Enter does, question to the parent included, and a right click
  // cancels it as Escape does. The untouched text gives 70 after 64.
  box->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  box->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(box->GetState(), eState_Editing);
  box->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  box->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(box->GetState(), eState_Focused);
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(64), 2}, {U(64), 0}, {U(70), 0}}));
}

TEST_F(EditKindTest, TheRealKeyboardReachesTheBox) {
  CVQDControl* box = FocusedEdit();
  Forget();
  // These keys go through the driver and not straight to the box by message, so they arrive where
  // the focus is. The parent must hear the same sequence as with scripted messages.
  m_driver.Press(VK_RETURN);
  m_driver.TypeText(u"42");
  m_driver.Press(VK_RETURN);
  EXPECT_EQ(Str(box->GetStringValue()), u"42.00");
  EXPECT_EQ(Heard(), (V{{U(72), 0}, {U(64), 2}, {U(61), 2}, {U(64), 0}, {U(69), 0}}));
}

TEST_F(EditKindTest, IncrementFormatFollowsTheStep) {
  // The format takes as many decimals as the step needs, but at most two: 0.25 gives two, 0.5 one,
  // 10 none, and 0.001 is held at two.
  struct Case {
    double step;
    const char16_t* format;
  } cases[] = {{0.25, u"%s%.2f"}, {0.5, u"%s%.1f"}, {0.001, u"%s%.2f"}, {10.0, u"%s%.0f"}};
  CVQDControl* box = Make(u"Gain,1");
  for (const Case& c : cases) {
    box->SetSteps(1, &c.step);
    CString format;
    box->GetCurrent()->GetIncrementFormatString(format);
    EXPECT_EQ(Str(format), c.format) << c.step;
  }
  const double three[3] = {1, 2, 3};
  box->SetSteps(3, three);
  // Three steps have the indexes 0 to 2, so 7 is held at the last one.
  box->SetIncrementIndex(7);
  EXPECT_EQ(box->GetCurrent()->GetIncrementIndex(), 2u);
  box->SetSteps(0, three);
  EXPECT_DOUBLE_EQ(box->GetCurrent()->ActiveStep(), 1.0) << "no table: the default steps";
}

// An address is typed as it is written: the point goes on to the next number, and a number just
// entered (at the start of the edit or by the point) is replaced by the first digit typed into it.
TEST_F(EditKindTest, ThePointOfAnAddressGoesOnToTheNextNumber) {
  struct Case {
    const char16_t* typed;
    std::vector<int> shown;
  } const cases[] = {
      {u"192.168.10.42", {192, 168, 10, 42}},
      {u"..7", {10, 0, 7, 5}},            // numbers passed over keep theirs
      {u"1.2.3.4.9", {1, 2, 3, 49}},       // no number after the fourth: the point does nothing
      {u"1234.5", {123, 5, 0, 5}},         // a number takes three digits at most
      {u"300", {255, 0, 0, 5}},            // accepted numbers are at most 255
  };
  CVQDControl* box = Make(u"Address,1");
  box->SetCharMode(VQD_CHARMODE_IP);
  // All cases share one box. Each round ends its edit with Enter, and setting the start address
  // again keeps the result of one case out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.typed));
    unsigned char start[4] = {10, 0, 0, 5};
    box->SetIPValue(start);
    Focus(box);
    KeyUp(box, VK_RETURN);
    ASSERT_EQ(box->GetState(), eState_Editing);
    Type(box, c.typed);
    KeyDown(box, VK_RETURN);
    KeyUp(box, VK_RETURN);
    // Read after Enter because the limit of 255 belongs to accepting: 300 can be typed in full and
    // then becomes 255.
    unsigned char octets[4] = {};
    box->GetIPValue(octets);
    EXPECT_EQ((std::vector<int>{octets[0], octets[1], octets[2], octets[3]}), c.shown);
  }
}

// The clocks of a time or a date box follow the local time once a second.
class EditClockTest : public EditKindTest {
 protected:
  // Moves the manual clock first and then lets the driver deliver the tick that has come due. The
  // local time set by SetLocalClock moves along with that clock.
  void OneSecond() {
    m_driver.Clock().Advance(1000);
    m_driver.PumpUntilIdle();
  }
  // A time box showing the given time, its clock running.
  CVQDControl* TimeBox(unsigned char hour, unsigned char minute, unsigned char second, int pm) {
    CVQDControl* box = Make(u"Clock,1");
    box->SetCharMode(VQD_CHARMODE_TIME);
    unsigned char shown[3] = {hour, minute, second};
    box->SetTimeValue(shown, pm);
    return box;
  }
  // Day, month and year, in the order GetDateValue fills them.
  static std::vector<unsigned long> Date(CVQDControl* box) {
    unsigned long dmy[3] = {};
    box->GetDateValue(dmy);
    return {dmy[0], dmy[1], dmy[2]};
  }
};

TEST_F(EditClockTest, TheTimeClockTicksThroughMidnightTo12AM) {
  SetLocalClock(2026, 3, 14, 23, 59, 57);
  CVQDControl* box = TimeBox(11, 59, 57, 1);
  EXPECT_EQ(Str(box->GetStringValue()), u"11:59:57 PM");
  // Each tick shows the local time it finds: 23:59:58, 23:59:59, then 00:00:00, which a
  // twelve-hour display has to write as 12 AM.
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"11:59:58 PM");
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"11:59:59 PM");
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"12:00:00 AM") << "hour 0 is 12 AM";
  // Setting the local time shows nothing by itself; the next tick picks it up, one second further
  // on. Hour 12 stays 12 and turns to PM, hour 13 becomes 01 PM.
  SetLocalClock(2026, 3, 15, 12, 30, 10);
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"12:30:11 PM");
  SetLocalClock(2026, 3, 15, 13, 5, 0);
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"01:05:01 PM");
}

// A box set to another hour keeps it, and its PM, as long as its minute equals the local one. When
// the local minute goes to 16, the hour, the minute and the AM or PM mark are all replaced
// together.
TEST_F(EditClockTest, AnHourIsReplacedOnlyWithItsMinute) {
  SetLocalClock(2026, 3, 14, 9, 15, 0);
  CVQDControl* box = TimeBox(4, 15, 0, 1);
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"04:15:01 PM") << "same minute: the second alone follows the clock";
  SetLocalClock(2026, 3, 14, 9, 16, 0);
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"09:16:01 AM");
}

TEST_F(EditClockTest, TheDateClockTakesTheNewDayMonthAndYear) {
  SetLocalClock(2026, 12, 31, 23, 59, 59);
  CVQDControl* box = Make(u"Day,1");
  box->SetCharMode(VQD_CHARMODE_DATE);
  unsigned long shown[3] = {31, 12, 2026};
  box->SetDateValue(shown);
  // One second after 23:59:59 on 31 December all three fields change at once.
  OneSecond();
  EXPECT_EQ(Date(box), (std::vector<unsigned long>{1, 1, 2027}));
  SetLocalClock(2027, 1, 20, 10, 0, 0);
  OneSecond();
  EXPECT_EQ(Date(box), (std::vector<unsigned long>{20, 1, 2027})) << "the day alone changed";
}

TEST_F(EditClockTest, TheClockStandsStillWhileEditing) {
  SetLocalClock(2026, 3, 14, 8, 0, 0);
  CVQDControl* box = TimeBox(8, 0, 0, 0);
  Focus(box);
  KeyUp(box, VK_RETURN);
  ASSERT_EQ(box->GetState(), eState_Editing);
  OneSecond();
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"08:00:00 AM");
  KeyUp(box, VK_ESCAPE);
  // This is the third second since 08:00:00. The box takes the local time again and does not count
  // on from where it stood, so it shows 03 and not 01.
  OneSecond();
  EXPECT_EQ(Str(box->GetStringValue()), u"08:00:03 AM") << "the clock runs again after the cancel";
}

}  // namespace
}  // namespace paramtest
