// The multi-tap edit driven through the keyboard queue: key sequences with their one-second
// commit on the manual clock, long presses, the wheel and the numeric mode.
#include <new>
#include <vector>

#include "Application/Control/Widgetkit/CAlphaNumericalEdit.h"
#include "Application/Control/Widgetkit/tests/WidgetkitTestSupport.h"
#include "Platform/Window/InputInjection.h"

namespace {

using widgettest::KeypadDigit;

class AlphaNumericalEditTest : public widgettest::WidgetTest {
 protected:
  void Make(DWORD style = ES_AUTOHSCROLL, bool withStrings = true) {
    if (withStrings) edit.SetKeyboardStrings(widgettest::StandardKeyboardStrings());
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 300, 80), &m_parent, 50200));
    edit.SetFocus();
    m_driver.PumpUntilIdle();
  }
  // A fresh edit for each case of a table.
  void Remake() {
    edit.DestroyWindow();
    edit.~CAlphaNumericalEdit();
    new (&edit) CAlphaNumericalEdit;
    Make();
  }
  CAlphaNumericalEdit edit;
};

// One step: a key pressed (0 = none) and then the clock moved on.
struct Step {
  BYTE key;
  DWORD after;
};

struct TapCase {
  const char* what;
  std::vector<Step> steps;
  std::u16string text;
  int caret;
};

TEST_F(AlphaNumericalEditTest, KeySequencesGiveTheirCharacters) {
  const BYTE two = KeypadDigit(2), three = KeypadDigit(3), seven = KeypadDigit(7);
  const std::vector<TapCase> cases = {
      {"one press, pending", {{two, 0}}, u"A", 0},
      {"three presses cycle", {{two, 10}, {two, 10}, {two, 10}}, u"C", 0},
      {"the second commits", {{two, 10}, {two, 0}, {0, 1000}}, u"B", 1},
      {"999 ms is not yet a second", {{two, 0}, {0, 999}}, u"A", 0},
      {"another key commits at once", {{two, 10}, {two, 10}, {two, 10}, {three, 0}}, u"CD", 1},
      {"the same key after the commit", {{two, 1000}, {two, 0}}, u"AA", 1},
      {"the group wraps round", {{seven, 1}, {seven, 1}, {seven, 1}, {seven, 1}, {seven, 1}, {seven, 1}}, u"P", 0},
      {"the digit is last of the group", {{seven, 1}, {seven, 1}, {seven, 1}, {seven, 1}, {seven, 1000}}, u"7", 1},
      {"point key: the fifth is a space",
       {{VK_VQD_POINT, 1}, {VK_VQD_POINT, 1}, {VK_VQD_POINT, 1}, {VK_VQD_POINT, 1}, {VK_VQD_POINT, 1000}}, u" ", 1},
      {"the 0 key has only 0", {{VK_VQD_0, 1}, {VK_VQD_0, 1000}}, u"0", 1},
      {"a foreign key ends pending in place", {{two, 1}, {VK_HOME, 1}, {two, 1}}, u"AA", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Remake();
    for (const Step& step : c.steps) {
      if (step.key) m_driver.Press(step.key);
      m_driver.Advance(step.after, 10);
    }
    EXPECT_EQ(TextOf(edit), c.text);
    EXPECT_EQ(SelOf(edit), std::make_pair(c.caret, c.caret));
  }
}

TEST_F(AlphaNumericalEditTest, TypedInTheMiddleTheCharacterGoesAtTheCaret) {
  Make();
  edit.SetWindowText(u"AC");
  edit.SetSel(1, 1);
  m_driver.Press(KeypadDigit(2));
  m_driver.Press(KeypadDigit(2));
  EXPECT_EQ(TextOf(edit), u"ABC");
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 1));
  m_driver.Advance(1000, 100);
  EXPECT_EQ(SelOf(edit), std::make_pair(2, 2));
}

TEST_F(AlphaNumericalEditTest, ALongPressOnZeroClearsTheFieldOnce) {
  Make();
  edit.SetWindowText(u"GAIN");
  edit.SetSel(2, 2);
  m_driver.HoldKey(VK_VQD_0, 1600);
  EXPECT_EQ(TextOf(edit), u"") << "its release enters no 0";
  m_driver.Press(KeypadDigit(2));
  EXPECT_EQ(TextOf(edit), u"A");
}

TEST_F(AlphaNumericalEditTest, AHeldCaretKeyDeletesThenPausesForASecond) {
  Make();
  edit.SetWindowText(u"ABCDEFGHIJKLMNOPQRST");
  edit.SetSel(20, 20);
  // Repeats every 50 ms from 500 ms: one delete at the first repeat (500), none up to 1500,
  // then one at each repeat from 1550 to 2000.
  m_driver.HoldKey(VK_VQD_CARET_LEFT, 2000);
  EXPECT_EQ(TextOf(edit), u"ABCDEFGHI");
  EXPECT_EQ(SelOf(edit), std::make_pair(9, 9)) << "the release does not move the caret";

  edit.SetSel(0, 0);
  m_driver.HoldKey(VK_VQD_CARET_RIGHT, 600);
  EXPECT_EQ(TextOf(edit), u"BCDEFGHI");
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 0));
}

TEST_F(AlphaNumericalEditTest, ShortCaretPressesMoveWithoutDeleting) {
  Make(ES_MULTILINE | ES_WANTRETURN);
  edit.SetWindowText(u"AB\r\nCD");
  struct Case {
    int selStart, selEnd;
    BYTE key;
    int caret;
  };
  const Case cases[] = {
      {1, 4, VK_VQD_CARET_LEFT, 1},  {1, 4, VK_VQD_CARET_RIGHT, 4}, {4, 4, VK_VQD_CARET_LEFT, 2},
      {2, 2, VK_VQD_CARET_RIGHT, 4}, {0, 0, VK_VQD_CARET_LEFT, 0},  {6, 6, VK_VQD_CARET_RIGHT, 6},
  };
  for (const Case& c : cases) {
    edit.SetSel(c.selStart, c.selEnd);
    m_driver.Press(c.key);
    EXPECT_EQ(SelOf(edit), std::make_pair(c.caret, c.caret)) << c.selStart << "-" << c.selEnd << " key " << int(c.key);
    EXPECT_EQ(TextOf(edit), u"AB\r\nCD");
  }
}

TEST_F(AlphaNumericalEditTest, UpAndDownScrollTheFullSetInASingleLineEdit) {
  Make();
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"0");
  m_driver.Press(VK_UP);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"2");
  EXPECT_EQ(SelOf(edit), std::make_pair(0, 0));
  m_driver.Press(VK_DOWN);
  EXPECT_EQ(TextOf(edit), u"1");
  m_driver.Advance(1000, 100);
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 1));
  // The next scroll sequence starts on the character remembered from the last one.
  m_driver.Press(KeypadDigit(2));
  m_driver.Advance(1000, 100);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"1A1");
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"1A2");
}

TEST_F(AlphaNumericalEditTest, UpAndDownMoveBetweenLinesInAMultiLineEdit) {
  Make(ES_MULTILINE | ES_WANTRETURN);
  edit.SetWindowText(u"AB\r\nCD");
  edit.SetSel(5, 5);
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"AB\r\nCD");
  EXPECT_EQ(SelOf(edit), std::make_pair(1, 1));
  m_driver.Press(VK_DOWN);
  EXPECT_EQ(SelOf(edit), std::make_pair(5, 5));
}

TEST_F(AlphaNumericalEditTest, TheWheelStepsWholeNotchesOnly) {
  Make();
  struct Case {
    short delta;
    std::u16string text;
  };
  const Case cases[] = {{60, u""}, {-119, u""}, {360, u"2"}, {-120, u"1"}, {240, u"3"}};
  for (const Case& c : cases) {
    edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    EXPECT_EQ(TextOf(edit), c.text) << c.delta;
    EXPECT_EQ(SelOf(edit), std::make_pair(0, 0));
  }
  m_driver.Wheel(POINT{50, 30}, 1);
  EXPECT_EQ(TextOf(edit), u"4") << "through the input queue";
}

TEST_F(AlphaNumericalEditTest, AWheelMessageThroughPreTranslationStepsOnce) {
  Make();
  POINT at{50, 30};
  platform::InjectMouseWheel(WHEEL_DELTA, at);
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!CWnd::WalkPreTranslateTree(m_parent.m_hWnd, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  EXPECT_EQ(TextOf(edit), u"0");
  edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(TextOf(edit), u"1") << "a message sent straight to the window is converted there";
}

TEST_F(AlphaNumericalEditTest, ANumericEditEntersDigitsAtOnce) {
  Make(ES_AUTOHSCROLL | ES_NUMBER, false);
  m_driver.Press(KeypadDigit(5));
  m_driver.Press(KeypadDigit(5));
  m_driver.Press(KeypadDigit(2));
  EXPECT_EQ(TextOf(edit), u"552");
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 3));
  edit.SetSel(0, 3);
  m_driver.Press(VK_VQD_MINUS);
  m_driver.Press(VK_VQD_POINT);
  EXPECT_EQ(TextOf(edit), u"552") << "minus and point enter nothing, nor wipe the selection";
  edit.SetSel(1, 1);
  m_driver.Press(KeypadDigit(9));
  m_driver.Advance(1000, 100);
  EXPECT_EQ(TextOf(edit), u"5952");
  EXPECT_EQ(SelOf(edit), std::make_pair(2, 2)) << "a digit in the middle leaves the caret behind it";
  edit.SetWindowText(u"");
  for (int i = 0; i < 11; ++i) m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u".");
  m_driver.Press(VK_UP);
  EXPECT_EQ(TextOf(edit), u"0");
}

TEST_F(AlphaNumericalEditTest, WithoutKeyboardStringsKeysEnterNothing) {
  Make(ES_AUTOHSCROLL, false);
  m_driver.Press(KeypadDigit(2));
  m_driver.Press(VK_UP);
  edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(TextOf(edit), u"");
}

}  // namespace
