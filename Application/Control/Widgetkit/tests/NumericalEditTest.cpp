// The numeric edits: typing with range correction, separators and sign, the keypad's keys, the
// wheel, focus-loss rules, masks, and the popup edit's accept and cancel.
#include <vector>

#include "Application/Control/Widgetkit/CPopupEdit.h"
#include "Application/Control/Widgetkit/tests/TypedEditSupport.h"
#include "Application/Control/Widgetkit/tests/WidgetkitTestSupport.h"
#include "Platform/Window/InputInjection.h"

namespace {

using widgettest::BoxCatcher;

// A parent that records the commands of its children.
class CCommandParent : public CWnd {
 public:
  std::vector<WPARAM> commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == POPUP_EDIT_ACCEPT || HIWORD(wParam) == POPUP_EDIT_CANCEL) {
      commands.push_back(wParam);
      return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
  }
};

class NumericalEditTest : public widgettest::WidgetTest {
 protected:
  void Place(CEdit& edit, CWnd* parent = nullptr) {
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 300, 34), parent ? parent : &m_parent,
                            7));
    edit.SetFocus();
  }
  void LoseFocus(CWnd* parent = nullptr) {
    if (!m_other.GetSafeHwnd()) {
      ASSERT_TRUE(m_other.Create(WS_VISIBLE, CRect(10, 200, 100, 220), parent ? parent : &m_parent, 2));
    }
    m_other.SetFocus();
    m_driver.PumpUntilIdle();
  }
  // Pumps the way the framework's loops do: every message is offered for pre-translation first.
  void PumpWithPreTranslate() {
    MSG msg;
    for (int turns = 0; turns < 100 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++turns) {
      if (!CWnd::WalkPreTranslateTree(m_parent.m_hWnd, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  }
  void PressThroughTheLoop(BYTE key) {
    platform::InjectKey(key, true);
    PumpWithPreTranslate();
    platform::InjectKey(key, false);
    PumpWithPreTranslate();
  }
  CEdit m_other;
};

TEST_F(NumericalEditTest, TypedNumbersKeepTheirShape) {
  struct Case {
    const char* what;
    int whole, decimals, group;
    std::u16string typed;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {"grouped by three", 9, 2, 3, u"1234567", u"1,234,567"},
      {"whole digits limited", 3, 2, 0, u"12345", u"123"},
      {"decimals limited", 3, 2, 0, u"1.2345", u"1.23"},
      {"a second point jumps behind the first", 3, 2, 0, u"1.2.3", u"1.32"},
      {"no point without decimals", 3, 0, 0, u"12.5", u"125"},
      {"letters refused", 3, 2, 0, u"1a2", u"12"},
      {"sign toggles", 3, 2, 0, u"12--", u"12"},
      {"sign", 3, 2, 0, u"12-", u"-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNumericalEdit edit(c.whole, c.decimals);
    edit.SetDigitsInGroup(c.group);
    Place(edit);
    m_driver.TypeText(c.typed);
    EXPECT_EQ(TextOf(edit), c.text);
  }
}

TEST_F(NumericalEditTest, TheCaretStaysBehindTheDigitItTyped) {
  CNumericalEdit edit(9, 2);
  edit.SetDigitsInGroup(3);
  Place(edit);
  m_driver.TypeText(u"1234567");
  EXPECT_EQ(SelOf(edit), std::make_pair(9, 9));
  edit.SetSel(2, 2);  // behind "1,2"
  m_driver.TypeText(u"-");
  EXPECT_EQ(TextOf(edit), u"-1,234,567");
  EXPECT_EQ(SelOf(edit), std::make_pair(3, 3)) << "the caret keeps its digit";
  m_driver.TypeText(u"-");
  EXPECT_EQ(TextOf(edit), u"1,234,567");
  EXPECT_EQ(SelOf(edit), std::make_pair(2, 2));
}

TEST_F(NumericalEditTest, AVisibleEditIsClampedOnEveryChange) {
  CNumericalEdit edit(3, 2);
  edit.SetRange(10, 100);
  Place(edit);
  m_driver.TypeText(u"5");
  EXPECT_EQ(TextOf(edit), u"10");
  edit.SetWindowText(u"100.0000000001");
  edit.CorrectValueForRange();
  EXPECT_EQ(TextOf(edit), u"100.00") << "cut to two decimals, not above the maximum";

  CNumericalEdit fine(3, 9);
  fine.SetRange(0, 1);
  Place(fine);
  fine.SetWindowText(u"1.0000000004");
  EXPECT_EQ(TextOf(fine), u"1.000000000") << "less than 5e-10 above stays";
  fine.SetWindowText(u"1.000000001");
  EXPECT_EQ(TextOf(fine), u"1");
}

TEST_F(NumericalEditTest, TheWheelStepsByTheIncrement) {
  struct Case {
    short delta;
    std::u16string text;
  };
  const Case cases[] = {{120, u"2.6"}, {-120, u"2.4"}, {-360, u"2.2"}, {60, u"2.5"}};
  for (const Case& c : cases) {
    CNumericalEdit edit(3, 2);
    edit.SetIncrement(0.1);
    Place(edit);
    edit.SetDouble(2.5);
    edit.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    EXPECT_EQ(TextOf(edit), c.text) << c.delta;
  }
}

TEST_F(NumericalEditTest, KeypadKeysArriveAsTheStandardNumberKeys) {
  struct Case {
    UINT key, standard;
  };
  const Case cases[] = {{VK_VQD_0, VK_NUMPAD0}, {VK_VQD_5, VK_NUMPAD5}, {VK_VQD_9, VK_NUMPAD9},
                        {VK_VQD_MINUS, VK_SUBTRACT}, {VK_VQD_POINT, VK_DECIMAL}, {VK_UP, VK_UP}, {0x1FF, 0xFF}};
  for (const Case& c : cases) EXPECT_EQ(CNumericalEdit::ConvertTessivorKeyboardChar(c.key), c.standard) << c.key;

  CNumericalEdit edit(3, 2);
  Place(edit);
  for (BYTE key : {widgettest::KeypadDigit(5), static_cast<BYTE>(VK_VQD_POINT), widgettest::KeypadDigit(2),
                   static_cast<BYTE>(VK_VQD_MINUS)})
    PressThroughTheLoop(key);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(TextOf(edit), u"-5.2");
}

TEST_F(NumericalEditTest, LosingTheFocusPadsTrimsAndCorrectsByTheFlags) {
  struct Case {
    const char* what;
    UINT flags;
    std::u16string text;
    std::u16string after;
  };
  const std::vector<Case> cases = {
      {"no flags: left alone", 0, u"007.5", u"007.5"},
      {"trim leading zeros", NUMERICAL_BEHAVIOR_TRIM_LEADING_ZEROS, u"007.5", u"7.5"},
      {"trim keeps a zero before the point", NUMERICAL_BEHAVIOR_TRIM_LEADING_ZEROS, u"00.5", u"0.5"},
      {"pad decimals", NUMERICAL_BEHAVIOR_PAD_DECIMAL_ZEROS, u"7", u"7.00"},
      {"pad decimals of nothing", NUMERICAL_BEHAVIOR_PAD_DECIMAL_ZEROS, u"", u"0.00"},
      {"pad whole digits", NUMERICAL_BEHAVIOR_PAD_WHOLE_ZEROS, u"-7.5", u"-007.5"},
      {"empty stays empty", NUMERICAL_BEHAVIOR_PAD_DECIMAL_ZEROS | NUMERICAL_BEHAVIOR_EMPTY_STAYS_EMPTY, u"", u""},
      {"out of range corrected", BEHAVIOR_CORRECT_INVALID, u"500", u"100"},
      {"empty filled", BEHAVIOR_FILL_EMPTY, u"", u"0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNumericalEdit edit(3, 2);
    Place(edit);
    edit.ShowWindow(SW_HIDE);  // no clamping while typing
    edit.SetRange(-100, 100);
    edit.SetWindowText(c.text.c_str());
    edit.ModifyFlags(c.flags, 0);
    edit.ShowWindow(SW_SHOW);
    edit.SetFocus();
    LoseFocus();
    EXPECT_EQ(TextOf(edit), c.after);
  }
}

TEST_F(NumericalEditTest, TheErrorMessageNamesTheBoundsThatAreSet) {
  BoxCatcher boxes;
  struct Case {
    double low, high;
    std::u16string text;
  };
  const double lowest = -1.7976931348623157e308, highest = 1.7976931348623157e308;
  const Case cases[] = {
      {1.5, 10, u"Please specify a numeric value between 1.5 and 10."},
      {1.5, highest, u"Please specify a numeric value greater than or equal to 1.5."},
      {lowest, 10, u"Please specify a numeric value less than or equal to 10."},
      {lowest, highest, u"Please specify a valid numeric value."},
  };
  for (const Case& c : cases) {
    CNumericalEdit edit(3, 2);
    edit.SetRange(c.low, c.high);
    edit.ShowErrorMessage();
  }
  ASSERT_EQ(boxes.texts.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(boxes.texts[i], cases[i].text);

  CNumericalEdit edit(3, 2);
  Place(edit);
  edit.ShowWindow(SW_HIDE);
  edit.SetRange(1, 10);
  edit.SetWindowText(u"20");
  edit.ShowWindow(SW_SHOW);
  edit.SetFocus();
  edit.ModifyFlags(BEHAVIOR_BEEP_INVALID | BEHAVIOR_FOCUS_INVALID | BEHAVIOR_MESSAGE_INVALID, 0);
  const size_t beeps = platform::MessageBeepCount();
  LoseFocus();
  EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
  EXPECT_EQ(boxes.texts.back(), u"Please specify a numeric value between 1 and 10.");
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  EXPECT_EQ(TextOf(edit), u"20");
}

TEST_F(NumericalEditTest, AMaskSetsPrefixDigitsAndGroups) {
  struct Case {
    LPCTSTR mask;
    int whole, decimals, group;
    std::u16string prefix;
    double value;
    std::u16string text;
  };
  const Case cases[] = {
      {u"$#,###.##", 4, 2, 3, u"$", 1234.5, u"$1,234.5"},
      {u"####", 4, 0, 0, u"", 12.7, u"12"},
      {u"USD ##.#", 2, 1, 0, u"USD ", -3.25, u"USD -3.2"},
  };
  for (const Case& c : cases) {
    CNumericalEdit edit;
    Place(edit);
    edit.SetMask(c.mask);
    EXPECT_EQ(edit.GetMaxWholeDigits(), c.whole);
    EXPECT_EQ(edit.GetMaxDecimalPlaces(), c.decimals);
    EXPECT_EQ(edit.GetDigitsInGroup(), c.group);
    EXPECT_EQ(edit.GetPrefix(), CString(c.prefix.c_str()));
    EXPECT_EQ(edit.GetMask(), CString(c.mask));
    edit.SetDouble(c.value);
    EXPECT_EQ(TextOf(edit), c.text);
  }
}

TEST_F(NumericalEditTest, TheLocaleGivesTheSeparatorsAndValuesStillRead) {
  platform::LocaleTable table;
  table.decimalPoint = u",";
  table.thousandSeparator = u",";  // the same as the point: the group separator gives way
  platform::ScopedLocale locale(table);
  CNumericalEdit edit(6, 2);
  edit.SetDigitsInGroup(3);
  Place(edit);
  TCHAR point = 0, group = 0;
  edit.GetSeparators(&point, &group);
  EXPECT_EQ(point, u',');
  EXPECT_EQ(group, u'.');
  m_driver.TypeText(u"12345,67");
  EXPECT_EQ(TextOf(edit), u"12.345,67");
  EXPECT_DOUBLE_EQ(edit.GetDouble(), 12345.67);
  EXPECT_EQ(edit.GetInt(), 12345);
}

TEST_F(NumericalEditTest, DeleteSkipsAGroupSeparator) {
  CNumericalEdit edit(9, 2);
  edit.SetDigitsInGroup(3);
  Place(edit);
  edit.SetWindowText(u"1234567");
  ASSERT_EQ(TextOf(edit), u"1,234,567");
  edit.SetSel(1, 1);
  m_driver.Press(VK_DELETE);
  EXPECT_EQ(TextOf(edit), u"134,567");
}

TEST_F(NumericalEditTest, ThePopupEditAcceptsAndCancels) {
  CCommandParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 400, 0, 300, 300, nullptr, nullptr));
  CPopupEdit edit;
  Place(edit, &parent);
  const WPARAM accept = MAKEWPARAM(7, POPUP_EDIT_ACCEPT), cancel = MAKEWPARAM(7, POPUP_EDIT_CANCEL);

  m_driver.TypeText(u"12.");
  m_driver.Press(VK_RETURN);
  EXPECT_TRUE(parent.commands.empty()) << "no accept of 12.";
  m_driver.Press(VK_ESCAPE);
  EXPECT_EQ(parent.commands, std::vector<WPARAM>{cancel});

  parent.commands.clear();
  m_driver.TypeText(u"5");
  m_driver.Press(VK_RETURN);
  LoseFocus(&parent);
  EXPECT_EQ(parent.commands, (std::vector<WPARAM>{accept, accept})) << "Enter, then the loss of the focus";
}

}  // namespace
