// The boxes that fill the extra-content zone: one-line and password input, the memo with its
// keypad Enter and its question on closing, the progress box that the user can stop, and the
// wait box with its large text.
#include <gtest/gtest.h>

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Foundation/Dialogkit/CInputDlg.h"
#include "Application/Foundation/Dialogkit/CInputMemoDlg.h"
#include "Application/Foundation/Dialogkit/CProgressDlg.h"
#include "Application/Foundation/Dialogkit/CWaitDlg.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"

namespace {

using dialogkit_test::BoxesUp;
using dialogkit_test::CountPixels;
using dialogkit_test::CScriptOwner;
using dialogkit_test::UiTest;

// Works on the bare window handle that a step receives. It has to be called from a step, because
// the text box exists only while its dialog is up.
CString EditText(HWND box) {
  CString text;
  CWnd::FromHandle(::GetDlgItem(box, CInputDlg::kEditId))->GetWindowText(text);
  return text;
}

// Types ordinary keys, one per step.
std::vector<CScriptOwner::Step> Typing(std::u16string_view keys) {
  // Each character is used as a virtual key code. Callers therefore pass capitals and digits,
  // whose key codes equal their characters; a lowercase letter would name a different key. No
  // Shift is pressed, so the text box receives 'A' as "a".
  std::vector<CScriptOwner::Step> steps;
  for (char16_t key : keys) steps.push_back([key](HWND) { dialogkit_test::Press(static_cast<BYTE>(key)); });
  return steps;
}

// Joins two scripts, with the steps of `b` running after those of `a`.
std::vector<CScriptOwner::Step> operator+(std::vector<CScriptOwner::Step> a, std::vector<CScriptOwner::Step> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class InputDialogsTest : public UiTest {};

TEST_F(InputDialogsTest, PasswordInputTakesDigitsOnlyAndShowsStars) {
  CInputDlg dialog(nullptr, &m_owner);
  dialog.SetMessage(u"Code", eMT_OK_CANCEL);
  dialog.SetPasswordMode(true);
  CString shown;
  WCHAR star = 0;
  DWORD style = 0;
  // DoModal blocks, so the script does its work from inside. The text, the star and the style are
  // read before Enter, because the text box is gone once DoModal returns. The steps write to
  // locals by reference, which is sound since they run before the test ends.
  Script(Typing(u"A1B2") + std::vector<CScriptOwner::Step>{[&](HWND box) {
                             HWND edit = ::GetDlgItem(box, CInputDlg::kEditId);
                             shown = EditText(box);
                             star = static_cast<WCHAR>(::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0));
                             style = static_cast<DWORD>(::GetWindowLong(edit, GWL_STYLE));
                           },
                           UiTest::Key(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), 0);
  // Of the keys A, 1, B and 2 only the digits arrive.
  EXPECT_EQ(shown, CString(u"12"));
  EXPECT_EQ(star, u'*');
  EXPECT_NE(style & ES_NUMBER, 0u);
  EXPECT_EQ(dialog.GetInputText(), CString(u"12"));
}

TEST_F(InputDialogsTest, TheInitialTextIsSelectedAndReplacedByTyping) {
  CInputDlg dialog(nullptr, &m_owner);
  dialog.SetMessage(u"Name", eMT_OK_CANCEL);
  dialog.SetInputText(u"probe");
  CString atStart;
  // Starts at 1, so the 0 expected below must come from the text box. The selection bounds start
  // at -1 for the same reason.
  WCHAR star = 1;
  int selStart = -1, selEnd = -1;
  Script({[&](HWND box) {
            atStart = EditText(box);
            HWND edit = ::GetDlgItem(box, CInputDlg::kEditId);
            star = static_cast<WCHAR>(::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0));
            ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
            EXPECT_EQ(::GetFocus(), edit) << "the text box has the focus";
          },
          UiTest::Key('7'), UiTest::Key(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_EQ(atStart, CString(u"probe"));
  EXPECT_EQ(star, 0);
  EXPECT_EQ(selStart, 0);
  // The selection runs from 0 to 5, all of "probe", which is why typing 7 leaves "7" and not
  // "probe7".
  EXPECT_EQ(selEnd, 5);
  EXPECT_EQ(dialog.GetInputText(), CString(u"7"));
}

TEST_F(InputDialogsTest, TheTextIsTakenOnEnterOrAButtonButNotOnEscape) {
  // In each case a 9 is typed behind "probe". Enter and a click on Cancel both take "probe9",
  // although Cancel answers 1: a button takes the text whatever it means. Escape also answers 1
  // but keeps "probe". Without buttons Enter answers nothing, so the text stays and the result is
  // -2.
  struct Case {
    const char* what;
    eMessageType kind;
    bool click;  // on the last button, else the key
    BYTE key;
    INT_PTR result;
    const char16_t* text;
  } cases[] = {
      {"Enter", eMT_OK_CANCEL, false, VK_RETURN, 0, u"probe9"},
      {"Escape", eMT_OK_CANCEL, false, VK_ESCAPE, 1, u"probe"},
      {"the Cancel button", eMT_OK_CANCEL, true, 0, 1, u"probe9"},
      {"Enter without buttons", eMT_NONE, false, VK_RETURN, -2, u"probe"},
  };
  for (const Case& c : cases) {
    CInputDlg dialog(nullptr, &m_owner);
    dialog.SetMessage(u"Name", c.kind);
    dialog.SetInputText(u"probe");
    POINT centre{};
    // Puts the cursor behind the fifth letter. The initial text opens selected, so without this
    // step the 9 would replace it.
    std::vector<CScriptOwner::Step> steps = {[](HWND box) {
                                               ::SendDlgItemMessage(box, CInputDlg::kEditId, EM_SETSEL, 5, 5);
                                             },
                                             UiTest::Key('9')};
    if (c.click) {
      // Press and release are two steps, so that the box handles the one before the other comes.
      // The press stores the point in `centre` and the release uses it again. Both steps refer to
      // locals of this round, so the script has to run within it.
      steps.push_back([&](HWND) {
        CRect rect;
        dialog.GetButton(dialog.GetButtonCount() - 1)->GetWindowRect(&rect);
        centre = rect.CenterPoint();
        platform::InjectMouseButton(platform::MouseButton::Left, true, centre);
      });
      steps.push_back([&](HWND) { platform::InjectMouseButton(platform::MouseButton::Left, false, centre); });
    } else {
      steps.push_back(UiTest::Key(c.key));
    }
    Script(steps);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    EXPECT_EQ(dialog.GetInputText(), CString(c.text)) << c.what;
  }
}

TEST_F(InputDialogsTest, ResetDisplayEmptiesTheTextAndEndsPasswordMode) {
  CInputDlg dialog(nullptr, &m_owner);
  dialog.SetMessage(u"Code", eMT_OK);
  dialog.SetInputText(u"12");
  dialog.SetPasswordMode(true);
  // Called after the text and the mode are set, so that there is something to undo. The box must
  // still open afterwards and answer Enter with 0.
  dialog.ResetDisplay();
  EXPECT_TRUE(dialog.GetInputText().IsEmpty());
  EXPECT_TRUE(dialog.GetMessage().IsEmpty());
  DWORD style = 0;
  Script({[&](HWND box) { style = static_cast<DWORD>(::GetWindowLong(::GetDlgItem(box, CInputDlg::kEditId), GWL_STYLE)); },
          UiTest::Key(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_EQ(style & ES_NUMBER, 0u);
}

TEST_F(InputDialogsTest, TheInputBoxLiesOnTheExtraContentZone) {
  CInputDlg dialog(nullptr, &m_owner);
  dialog.SetMessage(u"Name", eMT_OK);
  CRect edit, button;
  // The positions are taken while the box is up, as its windows have none afterwards.
  Script({[&](HWND box) {
    ::GetWindowRect(::GetDlgItem(box, CInputDlg::kEditId), &edit);
    dialog.GetButton(0)->GetWindowRect(&button);
  }});
  dialog.DoModal();
  // The template's zone: 236 x 28, 5 below the one-line message, 4 above the button row.
  EXPECT_EQ(edit.Width(), 236);
  EXPECT_EQ(edit.Height(), 28);
  // The bottom of a rectangle is the first row below it, so exactly 4 rows lie between the text
  // box and the buttons.
  EXPECT_EQ(button.top, edit.bottom + 4);
}

class MemoTest : public UiTest {
 protected:
  // The question that closing the memo asks, answered with `answer`.
  CScriptOwner::Step Answer(BYTE key) {
    // The step receives the handle of the question box, not that of the memo. Only the permanent
    // map gives back the real dialog object; a temporary wrapper would fail the cast. The text and
    // the kind are noted before the key is pressed, because the key closes the box.
    return [this, key](HWND box) {
      auto* question = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(box));
      ASSERT_NE(question, nullptr);
      questions.push_back(question->GetMessage());
      kinds.push_back(question->GetMessageType());
      dialogkit_test::Press(key);
    };
  }
  // Filled by Answer, one entry per question, so the size tells how often the memo asked. Both
  // lists run in parallel.
  std::vector<CString> questions;
  std::vector<eMessageType> kinds;
};

TEST_F(MemoTest, OneEnterGivesOneLineBreakAndEscapeNeverCloses) {
  CInputMemoDlg dialog(nullptr, &m_owner);
  dialog.SetMessage(u"Notes", eMT_CLOSE);
  // The first Enter goes into the text as a single line break, and Escape leaves the box open, as
  // the C typed after it shows. Home closes the memo and brings up the question, where Enter means
  // Yes.
  Script(Typing(u"AB") + std::vector<CScriptOwner::Step>{UiTest::Key(VK_RETURN), UiTest::Key(VK_ESCAPE),
                                                           UiTest::Key('C'), UiTest::Key(VK_HOME), Answer(VK_RETURN)});
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_EQ(dialog.GetInputText(), CString(u"ab\r\nc"));
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], CString(u"Do you want to save changes?"));
  EXPECT_EQ(kinds[0], eMT_YES_NO);
}

// The memo returns the answer to its question: 0 for Yes, 1 for No. The text can be read in either
// case, so a caller must look at the result to know whether to keep it.
TEST_F(MemoTest, ClosingAlwaysAsksAndTheAnswerIsTheMemos) {
  struct Case {
    const char* what;
    CScriptOwner::Step close;
    BYTE answer;
    INT_PTR result;
  } cases[] = {
      {"Home, Yes", UiTest::Key(VK_HOME), VK_RETURN, 0},
      {"Home, No", UiTest::Key(VK_HOME), VK_ESCAPE, 1},
      {"Applications, No", UiTest::Key(VK_APPS), VK_ESCAPE, 1},
      {"the Close button, Yes", nullptr, VK_RETURN, 0},
  };
  // An empty `close` stands for a click on the Close button, which needs the dialog of the current
  // round and so cannot be built in the table.
  for (Case& c : cases) {
    questions.clear();
    CInputMemoDlg dialog(nullptr, &m_owner);
    dialog.SetMessage(u"Notes", eMT_CLOSE);
    dialog.SetInputText(u"kept");
    POINT centre{};
    // Places the cursor behind the four letters of "kept", so the X gives "keptx".
    std::vector<CScriptOwner::Step> steps = {[](HWND box) {
                                               ::SendDlgItemMessage(box, CInputDlg::kEditId, EM_SETSEL, 4, 4);
                                             },
                                             UiTest::Key('X')};
    if (c.close) {
      steps.push_back(c.close);
    } else {
      steps.push_back([&](HWND) {
        CRect rect;
        dialog.GetButton(0)->GetWindowRect(&rect);
        centre = rect.CenterPoint();
        platform::InjectMouseButton(platform::MouseButton::Left, true, centre);
      });
      steps.push_back([&](HWND) { platform::InjectMouseButton(platform::MouseButton::Left, false, centre); });
    }
    // Has to come last, since the question box appears only after the closing step.
    steps.push_back(Answer(c.answer));
    Script(steps);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    EXPECT_EQ(dialog.GetInputText(), CString(u"keptx")) << c.what;
    EXPECT_EQ(questions.size(), 1u) << c.what;
  }
}

// Half of 236 is 118, so the text box grows to 354 pixels and the window by the same 118, from 303
// to 421. The height is ten times 28, that is 280.
TEST_F(MemoTest, TheMemoIsOneAndAHalfTimesWiderAndTenTimesHigher) {
  CInputMemoDlg dialog(nullptr, &m_owner);
  dialog.SetMessage(u"Notes", eMT_CLOSE);
  CRect edit, window;
  DWORD style = 0;
  Script({[&](HWND box) {
    HWND hwnd = ::GetDlgItem(box, CInputDlg::kEditId);
    ::GetWindowRect(hwnd, &edit);
    ::GetWindowRect(box, &window);
    style = static_cast<DWORD>(::GetWindowLong(hwnd, GWL_STYLE));
  }});
  dialog.DoModal();
  EXPECT_EQ(edit.Width(), 236 + 118);
  EXPECT_EQ(edit.Height(), 280);
  EXPECT_EQ(window.Width(), 303 + 118);
  // Compares the masked style with the whole mask, so all three bits must be set; a test for
  // nonzero would be content with one.
  EXPECT_EQ(style & (ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL), static_cast<DWORD>(ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL));
}

class ProgressTest : public UiTest {};

TEST_F(ProgressTest, SetRangePutsThePositionAtTheLowEndAndTheHighEndClosesTheBox) {
  CProgressDlg dialog(&m_owner);
  dialog.SetMessage(u"Saving", eMT_NONE);
  // This DoModal returns at once with 0 and leaves the box on the screen, so that the caller can
  // go on working and report positions.
  EXPECT_EQ(dialog.DoModal(), 0);
  ASSERT_TRUE(dialog.IsWindowVisible());
  dialog.SetRange(10, 20);
  EXPECT_EQ(dialog.GetPos(), 10);
  long low = 0, high = 0;
  dialog.GetRange(&low, &high);
  EXPECT_EQ(low, 10);
  EXPECT_EQ(high, 20);
  // The dialog keeps a position of its own beside that of the bar. Both are checked, because they
  // can differ.
  auto* bar = static_cast<CProgressCtrl*>(dialog.GetDlgItem(CProgressDlg::kProgressId));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetPos(), 10);
  EXPECT_TRUE(dialog.SetPos(15));
  EXPECT_EQ(bar->GetPos(), 15);
  // The value is -5, below the low end of 10. The dialog stores it and answers TRUE, while the bar
  // keeps showing 15.
  EXPECT_TRUE(dialog.SetPos(25 - 30)) << "outside the range: kept, the bar stays";
  EXPECT_EQ(dialog.GetPos(), -5);
  EXPECT_EQ(bar->GetPos(), 15);
  EXPECT_FALSE(dialog.SetPos(20));
  EXPECT_EQ(dialog.m_hWnd, nullptr) << "the end of the range closes the box";
  // TRUE therefore does not mean that a box is up, only that the work may go on.
  EXPECT_TRUE(dialog.SetPos(20)) << "the same position again changes nothing";
  EXPECT_TRUE(m_owner.IsWindowEnabled());
}

TEST_F(ProgressTest, EscapeBetweenTwoPositionsStopsABoxWithACancelButtonOnly) {
  // No range is set, so the positions 10 and 20 lie below the default end of 100. A FALSE can thus
  // come only from the Escape.
  for (eMessageType kind : {eMT_CANCEL, eMT_NONE}) {
    CProgressDlg dialog(&m_owner);
    dialog.SetMessage(u"Copying", kind);
    dialog.DoModal();
    dialog.SetPos(10);
    // The keys are queued but not handled before SetPos runs, so SetPos itself has to look for
    // them. The A in front shows that it finds an Escape that is not the first input waiting.
    platform::InjectKey('A', true);
    platform::InjectKey(VK_ESCAPE, true);
    platform::InjectKey(VK_ESCAPE, false);
    platform::InjectKey('A', false);
    if (kind == eMT_CANCEL) {
      EXPECT_FALSE(dialog.SetPos(20)) << "stopped";
      EXPECT_EQ(dialog.m_hWnd, nullptr);
    } else {
      EXPECT_TRUE(dialog.SetPos(20)) << "a box without buttons cannot be stopped";
      EXPECT_NE(dialog.m_hWnd, nullptr);
      EXPECT_FALSE(dialog.IsArbortRequested());
    }
    // Uses up the input that is left, so it cannot reach the box of the next round.
    m_driver.PumpUntilIdle();
  }
}

TEST_F(ProgressTest, AClickOnTheFirstButtonStopsTheBox) {
  CProgressDlg dialog(&m_owner);
  dialog.SetMessage(u"Copying", eMT_CANCEL);
  dialog.DoModal();
  // Lets the box settle first, so that the click is the input that IsArbortRequested finds.
  m_driver.PumpUntilIdle();
  CRect rect;
  dialog.GetButton(0)->GetWindowRect(&rect);
  platform::InjectMouseButton(platform::MouseButton::Left, true, rect.CenterPoint());
  platform::InjectMouseButton(platform::MouseButton::Left, false, rect.CenterPoint());
  EXPECT_TRUE(dialog.IsArbortRequested());
  EXPECT_FALSE(dialog.IsArbortRequested()) << "the release was taken out and posted to the box";
  // The range never reached its end, which would have closed the box, so the test closes it.
  dialog.DestroyWindow();
}

TEST_F(ProgressTest, TheBoxCanBeShownAgainAfterResetDisplay) {
  CProgressDlg dialog(&m_owner);
  dialog.DoModal();
  // Without SetRange the end is 100, so this single call closes the box and the object can be
  // shown a second time.
  EXPECT_FALSE(dialog.SetPos(100));
  dialog.ResetDisplay();
  EXPECT_EQ(dialog.GetPos(), 0);
  dialog.SetRange(0, 10);
  dialog.DoModal();
  EXPECT_NE(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(dialog.SetPos(5));
  EXPECT_FALSE(dialog.SetPos(10));
}

class WaitTest : public UiTest {};

TEST_F(WaitTest, TheWaitKindChoosesTheText) {
  struct Case {
    int kind;
    const char16_t* text;
  } cases[] = {
      {1, u"Wait..."},         {2, u"Loading..."},       {3, u"Saving..."},      {4, u"Generating..."},
      {5, u"Printing..."},     {6, u"Playing..."},       {7, u"Calibrating..."}, {8, u"Shutting Down..."},
      {9, u"Restarting..."},   {10, u"Processing..."},
  };
  // A new box starts with the text of kind 1 before any kind is set.
  CWaitDlg dialog(&m_owner);
  EXPECT_EQ(dialog.GetWaitText(), CString(u"Wait..."));
  EXPECT_EQ(dialog.GetMessageType(), eMT_NONE);
  for (const Case& c : cases) {
    dialog.SetWaitMessage(static_cast<eWaitType>(c.kind));
    EXPECT_EQ(dialog.GetWaitText(), CString(c.text)) << c.kind;
  }
  // The last valid kind was 10, so its text must still stand after the unknown kind 11.
  dialog.SetWaitMessage(static_cast<eWaitType>(11));
  EXPECT_EQ(dialog.GetWaitText(), CString(u"Processing...")) << "another kind leaves the text";
  dialog.ResetDisplay();
  dialog.SetWaitMessage(static_cast<eWaitType>(0));
  EXPECT_TRUE(dialog.GetWaitText().IsEmpty());
}

TEST_F(WaitTest, TheBoxHoldsTheOwnersInputUntilWaitDone) {
  CWaitDlg dialog(&m_owner);
  dialog.SetMessage(u"Please", eMT_NONE);
  // Returns at once like the progress box, but the owner stays disabled until WaitDone closes the
  // box and gives the focus back.
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_FALSE(m_owner.IsWindowEnabled());
  EXPECT_EQ(dialog.GetButtonCount(), 0);
  dialog.WaitDone();
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(m_owner.IsWindowEnabled());
  EXPECT_EQ(::GetFocus(), m_owner.m_hWnd);
}

TEST_F(WaitTest, TheWaitTextIsLargeAndInTheSchemesColour) {
  for (auto [scheme, colour] : {std::pair{0L, RGB(255, 255, 255)}, std::pair{1L, RGB(0, 0, 255)}}) {
    CWaitDlg dialog(&m_owner);
    dialog.SetMessage(u"Please", eMT_NONE);
    dialog.SetWaitMessage(eWT_LOADING);
    dialog.SetColorScheme(scheme);
    dialog.DoModal();
    // The box has to be painted before its pixels are counted.
    m_driver.PumpUntilIdle();
    CRect window;
    dialog.GetWindowRect(&window);
    // Below the message line: the extra-content zone, 28 pixels high.
    CRect zone(window.left, window.top + 33, window.right, window.top + 61);
    // The message line lies above the zone, so the pixels counted come from the wait text. More
    // than 100 in the exact colour of the scheme are asked for, which a few stray ones would not
    // reach.
    EXPECT_GT(dialogkit_test::CountPixels(zone, colour), 100) << scheme;
    dialog.WaitDone();
  }
}

}  // namespace
