// The message facade driven as its callers use it: texts from the caller's string table, each box
// answered through the keys, the stack of progress boxes, the count of busy users shared with the
// wait box, the library's instance, the entry by name and a snapshot of a question box.
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"

#include <filesystem>
#include <thread>

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Control/Widgetkit/CExtendedInputEdit.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Foundation/Dialogkit/CProgressDlg.h"
#include "Application/Foundation/Dialogkit/CWaitDlg.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"
#include "Platform/Com/ComError.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi/SurfacePng.h"

namespace {

using dialogkit_test::BoxesUp;
using dialogkit_test::CScriptOwner;
using dialogkit_test::UiTest;

// The test program's own texts, under ids that the library uses for others.
enum : UINT { kQuestion = 20045, kFormat = 101, kInitial = 102, kProgressText = 103, kWaitText = 104 };
// kQuestion shares the number 20045 with a text of the library, "OK". If a lookup went to the
// wrong table, the box would show that instead of the question.
const platform::StringTableEntry kStrings[] = {
    {kQuestion, u"Overwrite the setup?"},
    {kFormat, u"Gate %s at %d mm"},
    {kInitial, u"probe"},
    {kProgressText, u"Copying files"},
    {kWaitText, u"Reading the card"},
};
// Built at program start from the array above, so the texts are there before the first test runs.
const platform::ModuleStringTable g_strings(kStrings);

// Passed as the source of a text, this selects the test program's table. A null pointer in its
// place selects the library's.
AFX_MODULE_STATE* Program() { return AfxGetStaticModuleState(); }

// What a box showed, copied while it was up, because the tests look at it after the box has
// closed. The defaults differ from the values the tests expect.
struct Shown {
  CString text;
  eMessageType kind = eMT_UNDEFINED;
  long scheme = -1;
  HWND owner = nullptr;
};

class MessagesWrapperTest : public UiTest {
 protected:
  // The scheme belongs to the whole library and not to one wrapper. It is set to 0 before and
  // after each test, so a test that chooses 1 does not colour the next one.
  MessagesWrapperTest() : m_wrapper(&m_owner) { CMessagesWrapper::SetMessagesColorScheme(0); }
  ~MessagesWrapperTest() override { CMessagesWrapper::SetMessagesColorScheme(0); }

  // A step that notes what the box shows and then presses `key` (none: 0).
  CScriptOwner::Step Note(BYTE key = 0) {
    // Without a key the box stays up for the steps that follow. The entry is made before the key
    // is pressed, since the key may close the box.
    return [this, key](HWND hwnd) {
      auto* box = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(hwnd));
      ASSERT_NE(box, nullptr);
      shown.push_back({box->GetMessage(), box->GetMessageType(), box->GetColorScheme(), ::GetWindow(hwnd, GW_OWNER)});
      if (key) dialogkit_test::Press(key);
    };
  }

  CMessagesWrapper m_wrapper;
  std::vector<Shown> shown;
};

TEST_F(MessagesWrapperTest, MessagesComeFromTheCallersTableAndAnswerTheButtonIndex) {
  // The result is the index of the button: Enter takes the first, 0, and Escape the second, 1, in
  // boxes with two buttons. Number 20045 gives "Overwrite the setup?" from the program's table and
  // "OK" from the library's. An id that is missing and an error without description still bring up
  // a box, with an empty text.
  struct Case {
    const char* what;
    std::function<long(CMessagesWrapper&)> call;
    BYTE key;
    long result;
    const char16_t* text;
    eMessageType kind;
  } cases[] = {
      {"the caller's text", [](CMessagesWrapper& w) { return w.Dialogkit(Program(), kQuestion, eMT_YES_NO); },
       VK_ESCAPE, 1, u"Overwrite the setup?", eMT_YES_NO},
      {"the library's text", [](CMessagesWrapper& w) { return w.Dialogkit(nullptr, 20045, eMT_OK); }, VK_RETURN, 0,
       u"OK", eMT_OK},
      {"a missing id", [](CMessagesWrapper& w) { return w.Dialogkit(Program(), 999, eMT_OK_CANCEL); }, VK_RETURN, 0,
       u"", eMT_OK_CANCEL},
      {"a text", [](CMessagesWrapper& w) { return w.Dialogkit(CString(u"Battery low"), eMT_CLOSE); }, VK_RETURN, 0,
       u"Battery low", eMT_CLOSE},
      {"a format",
       [](CMessagesWrapper& w) { return w.MessageFormatDlg(Program(), eMT_OK_CANCEL, kFormat, u"A", 12); },
       VK_ESCAPE, 1, u"Gate A at 12 mm", eMT_OK_CANCEL},
      {"an error without description", [](CMessagesWrapper& w) { return w.Dialogkit(_com_error(E_FAIL)); },
       VK_RETURN, 0, u"", eMT_OK},
  };
  for (const Case& c : cases) {
    // Each case must find exactly one entry, its own.
    shown.clear();
    Script({Note(c.key)});
    EXPECT_EQ(c.call(m_wrapper), c.result) << c.what;
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].text, CString(c.text)) << c.what;
    EXPECT_EQ(shown[0].kind, c.kind) << c.what;
    EXPECT_EQ(shown[0].owner, m_owner.m_hWnd) << c.what;
  }
}

// The last box is kept after it closed, but not its buttons: with them goes the hidden window
// through which the buttons' brushes hear of colour changes, so no window is left for the end
// of the program to find.
TEST_F(MessagesWrapperTest, AClosedBoxKeepsNoButtonsAndLeavesNoHiddenWindow) {
  const char16_t* kHidden = u"Window used to get system color changes messages";
  // Looks for the window while the box is up. Only then does its absence afterwards mean that it
  // was removed, rather than that it never existed or has another title.
  Script({[&](HWND) { EXPECT_NE(FindWindow(u"STATIC", kHidden), nullptr) << "the buttons' pool listens"; },
          Note(VK_RETURN)});
  EXPECT_EQ(m_wrapper.Dialogkit(CString(u"Battery low"), eMT_YES_NO), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(FindWindow(u"STATIC", kHidden), nullptr);
}

TEST_F(MessagesWrapperTest, AKindFourMessageReturnsOnlyWhenTheProgramEndsIt) {
  Script({Note(VK_RETURN), UiTest::Key(VK_ESCAPE), UiTest::Settle()});
  EXPECT_EQ(m_wrapper.Dialogkit(CString(u"Busy"), eMT_NONE), -2);
  // All three steps ran with the box still up; had Enter or Escape closed it, the count would have
  // stopped earlier. The -2 stands for an end without a button.
  EXPECT_EQ(m_owner.step, 3u) << "the box stayed through Enter and Escape";
}

TEST_F(MessagesWrapperTest, TheColourSchemeIsTheLibrarys) {
  CMessagesWrapper::SetMessagesColorScheme(1);
  // Made after the scheme was set through the class, and its box still shows scheme 1.
  CMessagesWrapper other(&m_owner);
  Script({Note(VK_RETURN)});
  other.Dialogkit(CString(u"Saved"), eMT_OK);
  EXPECT_EQ(CMessagesWrapper::GetMessagesColorScheme(), 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].scheme, 1);
}

TEST_F(MessagesWrapperTest, DebugMessagesBelongToNoInstance) {
  // Set to 1 so that the scheme 0 of the debug box below is seen to be independent of it.
  CMessagesWrapper::SetMessagesColorScheme(1);
  Script({Note(VK_RETURN)});
  EXPECT_EQ(CMessagesWrapper::DebugFormatMsg(u"%d probes", 3), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, CString(u"3 probes"));
  EXPECT_EQ(shown[0].kind, eMT_OK);
  EXPECT_EQ(shown[0].scheme, 0);
}

TEST_F(MessagesWrapperTest, InputBoxesGiveTheirTextUntilTheNextOne) {
  // Both texts can be asked for before any input box was shown and are empty then.
  EXPECT_TRUE(m_wrapper.GetInputText().IsEmpty()) << "before any input";
  EXPECT_TRUE(m_wrapper.GetInputMemoText().IsEmpty());
  // The initial text comes either as a string or as an id. The id is written as UINT{kInitial},
  // which selects the overload that looks it up, here "probe". The format variants build the
  // message from kFormat, for example "Gate B at 3 mm".
  struct Case {
    const char* what;
    std::function<long(CMessagesWrapper&)> call;
    const char16_t* message;
    const char16_t* initial;
    eMessageType kind;
  } cases[] = {
      {"initial text", [](CMessagesWrapper& w) { return w.InputDlg(Program(), kQuestion, false, CString(u"abc"), eMT_OK); },
       u"Overwrite the setup?", u"abc", eMT_OK},
      {"empty initial text", [](CMessagesWrapper& w) { return w.InputDlg(Program(), kQuestion, false, CString(), eMT_OK_CANCEL); },
       u"Overwrite the setup?", u"", eMT_OK_CANCEL},
      {"initial text by id", [](CMessagesWrapper& w) { return w.InputDlg(Program(), kQuestion, false, UINT{kInitial}, eMT_OK); },
       u"Overwrite the setup?", u"probe", eMT_OK},
      {"format, initial by id",
       [](CMessagesWrapper& w) { return w.InputFormatDlg(Program(), UINT{kInitial}, eMT_OK, false, kFormat, u"B", 3); },
       u"Gate B at 3 mm", u"probe", eMT_OK},
      {"format, initial text",
       [](CMessagesWrapper& w) { return w.InputFormatDlg(Program(), CString(u"x"), eMT_OK, false, kFormat, u"C", 4); },
       u"Gate C at 4 mm", u"x", eMT_OK},
  };
  for (const Case& c : cases) {
    shown.clear();
    CString atStart;
    // The first step reads the text before any key and calls the Note step directly, without a
    // key, so the box stays open. End then drops the selection and puts the cursor last; without
    // it the 5 would replace the initial text. "abc" becomes "abc5", and the empty text becomes
    // "5".
    Script({[&](HWND box) {
              CWnd::FromHandle(::GetDlgItem(box, 50200))->GetWindowText(atStart);
              Note()(box);
            },
            UiTest::Key(VK_END), UiTest::Key('5'), UiTest::Key(VK_RETURN)});
    EXPECT_EQ(c.call(m_wrapper), 0) << c.what;
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].text, CString(c.message)) << c.what;
    EXPECT_EQ(shown[0].kind, c.kind) << c.what;
    EXPECT_EQ(atStart, CString(c.initial)) << c.what;
    EXPECT_EQ(m_wrapper.GetInputText(), CString(c.initial) + u"5") << c.what;
  }
}

TEST_F(MessagesWrapperTest, APasswordInputShowsStars) {
  WCHAR star = 0;
  // The password character is read while the box is up, since the text box goes with it.
  Script({[&](HWND box) { star = static_cast<WCHAR>(::SendDlgItemMessage(box, 50200, EM_GETPASSWORDCHAR, 0, 0)); },
          UiTest::Key('4'), UiTest::Key('2'), UiTest::Key(VK_RETURN)});
  EXPECT_EQ(m_wrapper.InputDlg(Program(), kQuestion, true, CString(), eMT_OK_CANCEL), 0);
  EXPECT_EQ(star, u'*');
  EXPECT_EQ(m_wrapper.GetInputText(), CString(u"42"));
}

// The keypad's labels of the boxes: the instance's own, else those the library's instance was
// given (a program's view gives them once, its callers make instances of their own). Key 2 of
// the front keypad pressed twice types the second letter of its label.
TEST_F(MessagesWrapperTest, TheKeypadTypesWithTheInstancesLabelsElseTheLibrarys) {
  // Only the label of key 2 is filled. Two presses choose the second letter: "abc2" gives b and
  // "xyz2" gives y, so the typed letter tells whose labels were used.
  CString library[VQD_KEYBOARD_STRING_COUNT];
  library[VQD_KEY_2] = u"abc2";
  CString own[VQD_KEYBOARD_STRING_COUNT];
  own[VQD_KEY_2] = u"xyz2";
  struct Case {
    const char* what;
    CString* libraryLabels;
    CString* ownLabels;
    bool memo;
    const char16_t* typed;
  } const cases[] = {
      {"the library's", library, nullptr, false, u"b"},
      {"the library's in a memo", library, nullptr, true, u"b"},
      {"the instance's first", library, own, false, u"y"},
      {"the instance's alone", nullptr, own, false, u"y"},
      {"none at all", nullptr, nullptr, false, u""},
  };
  for (const Case& c : cases) {
    // A new wrapper for each case, so that labels set in an earlier case cannot remain. The
    // library's instance is shared and is therefore set again each time, also to null.
    CMessagesWrapper wrapper(&m_owner);
    wrapper.SetKeyboardStrings(c.ownLabels);
    Wrapper()->SetKeyboardStrings(c.libraryLabels);
    if (c.memo) {
      // The memo needs two more keys than the input box: Home to close it and Enter to answer its
      // question with Yes.
      Script({UiTest::Key(VK_VQD_2), UiTest::Key(VK_VQD_2), UiTest::Key(VK_HOME), UiTest::Key(VK_RETURN)});
      EXPECT_EQ(wrapper.InputMemoDlg(Program(), kQuestion, CString()), 0) << c.what;
      EXPECT_EQ(wrapper.GetInputMemoText(), CString(c.typed)) << c.what;
    } else {
      Script({UiTest::Key(VK_VQD_2), UiTest::Key(VK_VQD_2), UiTest::Key(VK_RETURN)});
      EXPECT_EQ(wrapper.InputDlg(Program(), kQuestion, false, CString(), eMT_OK), 0) << c.what;
      EXPECT_EQ(wrapper.GetInputText(), CString(c.typed)) << c.what;
    }
  }
  // The library's instance outlives this test while the label arrays do not, so they are taken
  // away from it again.
  Wrapper()->SetKeyboardStrings(nullptr);
}

TEST_F(MessagesWrapperTest, AMemoIsAlwaysAClosedBoxThatAsks) {
  // The first entry is the memo itself, noted without a key. After End and Q the text is "notes
  // q". Home then brings up the question, which becomes the second entry and is answered No with
  // Escape, hence the result 1.
  Script({[&](HWND box) { Note()(box); }, UiTest::Key(VK_END), UiTest::Key('Q'), UiTest::Key(VK_HOME),
          Note(VK_ESCAPE)});
  EXPECT_EQ(m_wrapper.InputMemoFormatDlg(Program(), CString(u"notes "), kFormat, u"D", 5), 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, CString(u"Gate D at 5 mm"));
  EXPECT_EQ(shown[0].kind, eMT_CLOSE);
  EXPECT_EQ(shown[1].text, CString(u"Do you want to save changes?"));
  EXPECT_EQ(m_wrapper.GetInputMemoText(), CString(u"notes q")) << "the text also when it is not kept";

  // The memo asks even when nothing was changed, so Enter is still needed after Home.
  Script({UiTest::Key(VK_HOME), UiTest::Key(VK_RETURN)});
  EXPECT_EQ(m_wrapper.InputMemoDlg(Program(), kQuestion, CString(u"kept")), 0);
  EXPECT_EQ(m_wrapper.GetInputMemoText(), CString(u"kept"));
}

TEST_F(MessagesWrapperTest, NestedProgressBoxesStackAndTheTopOneTakesThePositions) {
  // With no box on the stack there is nothing to stop, so the answer is TRUE and the caller goes
  // on.
  EXPECT_TRUE(m_wrapper.SetProgressPos(10)) << "no box";
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 100);
  m_wrapper.ProgressFormatDlg(Program(), 0, 10, kFormat, u"E", 6);
  // The topmost box comes first in this list, so index 0 is the box opened last.
  auto boxes = BoxesUp<CProgressDlg>();
  ASSERT_EQ(boxes.size(), 2u);
  CProgressDlg* second = boxes[0];
  CProgressDlg* first = boxes[1];
  EXPECT_EQ(first->GetMessage(), CString(u"Copying files"));
  EXPECT_EQ(second->GetMessage(), CString(u"Gate E at 6 mm"));
  EXPECT_EQ(second->GetMessageType(), eMT_NONE);
  CRect lower, upper;
  first->GetWindowRect(&lower);
  second->GetWindowRect(&upper);
  // The first term is the top of a box centred in 600 rows. The second box lies lower by the
  // height of the first, so both can be seen.
  EXPECT_EQ(upper.top, (600 - upper.Height()) / 2 + lower.Height()) << "one box height below the centre";

  EXPECT_TRUE(m_wrapper.SetProgressPos(5));
  EXPECT_EQ(second->GetPos(), 5);
  EXPECT_EQ(first->GetPos(), 0);
  // 10 is the end of the second box's range only. That box closes and leaves the stack, and the
  // next position, 50, goes to the first one, whose range runs to 100.
  EXPECT_FALSE(m_wrapper.SetProgressPos(10)) << "the top box reached its end";
  EXPECT_EQ(second->m_hWnd, nullptr);
  EXPECT_TRUE(m_wrapper.SetProgressPos(50));
  EXPECT_EQ(first->GetPos(), 50);
  // The message follows the same rule as the position: it goes to the top box, which is the first
  // one again by now.
  m_wrapper.ChangeProgressMsg(Program(), kInitial);
  EXPECT_EQ(first->GetMessage(), CString(u"probe"));
  m_wrapper.ChangeProgressFormatMsg(Program(), kFormat, u"F", 7);
  EXPECT_EQ(first->GetMessage(), CString(u"Gate F at 7 mm"));
  EXPECT_FALSE(m_wrapper.SetProgressPos(100));
  EXPECT_TRUE(BoxesUp<CProgressDlg>().empty());
  EXPECT_TRUE(m_wrapper.SetProgressPos(100)) << "no box is left";
  m_wrapper.ChangeProgressMsg(Program(), kQuestion);
  // `first` can still be read after its box has closed, because the wrapper keeps the dialog
  // object for the next use.
  EXPECT_EQ(first->GetMessage(), CString(u"Gate F at 7 mm")) << "no box: nothing changes";
}

TEST_F(MessagesWrapperTest, AReusedBoxWithoutTextKeepsItsKind) {
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 10, eMT_CANCEL);
  auto boxes = BoxesUp<CProgressDlg>();
  ASSERT_EQ(boxes.size(), 1u);
  CProgressDlg* box = boxes[0];
  EXPECT_EQ(box->GetButtonCount(), 1);
  // Takes the box off the stack, so that the next call has a closed box to reuse.
  EXPECT_FALSE(m_wrapper.SetProgressPos(10));
  // Text id 0 means no text. Together with eMT_NONE this leaves the kind of the earlier use, so
  // the box keeps its Cancel button although none was asked for. The message is emptied all the
  // same.
  m_wrapper.ProgressDlg(Program(), 0, 0, 10, eMT_NONE);
  ASSERT_EQ(BoxesUp<CProgressDlg>().size(), 1u);
  EXPECT_EQ(BoxesUp<CProgressDlg>()[0], box) << "the box is reused";
  EXPECT_EQ(box->GetMessageType(), eMT_CANCEL);
  EXPECT_TRUE(box->GetMessage().IsEmpty());
  EXPECT_FALSE(m_wrapper.SetProgressPos(10));
  // With a kind other than eMT_NONE the missing text no longer matters, and the box changes from
  // eMT_CANCEL to eMT_OK.
  m_wrapper.ProgressDlg(Program(), 0, 0, 10, eMT_OK);
  EXPECT_EQ(box->GetMessageType(), eMT_OK) << "an empty text with another kind";
  EXPECT_FALSE(m_wrapper.SetProgressPos(10));
}

TEST_F(MessagesWrapperTest, AReusedBoxTakesTheOwnerOfTheMomentNotTheOneItWasMadeFor) {
  auto* first = new CWnd();
  ASSERT_TRUE(first->CreateEx(0, nullptr, u"First", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  m_wrapper.SetParentWindow(first);
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 10);
  ASSERT_EQ(BoxesUp<CProgressDlg>().size(), 1u);
  EXPECT_EQ(::GetWindow(BoxesUp<CProgressDlg>()[0]->m_hWnd, GW_OWNER), first->m_hWnd);
  // The box must be closed before its owner goes, because Windows destroys owned windows together
  // with their owner.
  EXPECT_FALSE(m_wrapper.SetProgressPos(10));
  // The first owner goes (a view rebuilt); the kept box opens again for the next one.
  first->DestroyWindow();
  delete first;
  // Has to come before the next box opens, since the owner set last has just been deleted.
  m_wrapper.SetParentWindow(&m_owner);
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 10);
  ASSERT_EQ(BoxesUp<CProgressDlg>().size(), 1u);
  EXPECT_EQ(::GetWindow(BoxesUp<CProgressDlg>()[0]->m_hWnd, GW_OWNER), m_owner.m_hWnd);
  EXPECT_FALSE(m_wrapper.SetProgressPos(10));
}

TEST_F(MessagesWrapperTest, AStoppedBoxStaysOnTheStackUntilItsEnd) {
  // Two boxes of the same range, so a position alone does not tell which of them received it; the
  // answers below do.
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 100, eMT_CANCEL);
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 100, eMT_CANCEL);
  CProgressDlg* top = BoxesUp<CProgressDlg>()[0];
  platform::InjectKey(VK_ESCAPE, true);
  EXPECT_FALSE(m_wrapper.SetProgressPos(20));
  platform::InjectKey(VK_ESCAPE, false);
  EXPECT_EQ(top->m_hWnd, nullptr);
  EXPECT_TRUE(m_wrapper.SetProgressPos(30)) << "still the top box: the same position answers 1";
  // Only the end of the range takes the stopped box off the stack. A caller that breaks off on
  // FALSE must still report the high end once, or its later positions go to the closed box and not
  // to the one below.
  EXPECT_FALSE(m_wrapper.SetProgressPos(100));
  EXPECT_TRUE(m_wrapper.SetProgressPos(40)) << "now the first box";
  // Empties the stack, so that no box is left open at the end of the test.
  EXPECT_FALSE(m_wrapper.SetProgressPos(100));
}

TEST_F(MessagesWrapperTest, WaitBoxesCountTheirUsers) {
  // The count goes from 0 to 1 and the box opens. The request below makes it 2 and changes neither
  // the box nor its text. The first WaitDone leads back to 1, the second to 0, which closes the
  // box and enables the owner.
  m_wrapper.WaitDlg(Program(), eWT_SAVING, kWaitText);
  auto boxes = BoxesUp<CWaitDlg>();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetMessage(), CString(u"Reading the card"));
  EXPECT_EQ(boxes[0]->GetWaitText(), CString(u"Saving..."));
  EXPECT_FALSE(m_owner.IsWindowEnabled());
  m_wrapper.WaitFormatDlg(Program(), eWT_LOADING, kFormat, u"G", 8);
  EXPECT_EQ(BoxesUp<CWaitDlg>().size(), 1u) << "the second user shows nothing";
  EXPECT_EQ(BoxesUp<CWaitDlg>()[0]->GetWaitText(), CString(u"Saving..."));
  m_wrapper.WaitDone();
  EXPECT_EQ(BoxesUp<CWaitDlg>().size(), 1u) << "one user left";
  m_wrapper.WaitDone();
  EXPECT_TRUE(BoxesUp<CWaitDlg>().empty());
  EXPECT_TRUE(m_owner.IsWindowEnabled());
  // One WaitDone more than there were requests. If the count fell to -1, the next request would
  // bring it only to 0 instead of 1.
  m_wrapper.WaitDone();
  m_wrapper.WaitFormatDlg(Program(), eWT_PRINTING, kFormat, u"H", 9);
  ASSERT_EQ(BoxesUp<CWaitDlg>().size(), 1u) << "a third WaitDone left the count at 0";
  EXPECT_EQ(BoxesUp<CWaitDlg>()[0]->GetMessage(), CString(u"Gate H at 9 mm"));
  m_wrapper.WaitDone();
  EXPECT_TRUE(BoxesUp<CWaitDlg>().empty());
}

TEST_F(MessagesWrapperTest, AWaitWhileAProgressBoxIsOpenOnlyCounts) {
  m_wrapper.ProgressDlg(Program(), kProgressText, 0, 10);
  // The count becomes 1 although no wait box opens, so this request needs its WaitDone like any
  // other. The progress box closes in between without touching the count.
  m_wrapper.WaitDlg(Program(), eWT_WAIT, kWaitText);
  EXPECT_TRUE(BoxesUp<CWaitDlg>().empty());
  EXPECT_FALSE(m_wrapper.SetProgressPos(10));
  m_wrapper.WaitDone();
  // Back at 0: the next wait request shows its box.
  m_wrapper.WaitDlg(Program(), eWT_WAIT, kWaitText);
  EXPECT_EQ(BoxesUp<CWaitDlg>().size(), 1u);
  m_wrapper.WaitDone();
  EXPECT_TRUE(BoxesUp<CWaitDlg>().empty());
}

TEST_F(MessagesWrapperTest, TheLibrarysInstanceIsOwnedByTheThreadsMainWindow) {
  // Each call gives the same object, so settings made through it hold for its later users.
  CMessagesWrapper* wrapper = Wrapper();
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(Wrapper(), wrapper);
  Script({Note(VK_RETURN)});
  EXPECT_EQ(wrapper->Dialogkit(CString(u"Hello"), eMT_OK), 0);
  ASSERT_EQ(shown.size(), 1u);
  // No parent window was given here; the owner is found when the box is shown.
  EXPECT_EQ(shown[0].owner, m_owner.m_hWnd);
}

TEST_F(MessagesWrapperTest, TheEntryByNameReadsTheSchemeFromTheRegistry) {
  const CString key = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";
  CWindowsRegistry registry;
  Script({Note(VK_RETURN)});
  // The registry holds no scheme yet. The box then uses 0, and the call also writes the value, as
  // the lines below read it back.
  EXPECT_EQ(ExternDialogkit(Program(), kQuestion, eMT_OK), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, CString(u"Overwrite the setup?"));
  EXPECT_EQ(shown[0].scheme, 0);
  // Starts at 7, so the 0 expected below can come only from the registry.
  DWORD stored = 7, type = 0, size = sizeof stored;
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(opened, u"SchemeIndex", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size),
            ERROR_SUCCESS);
  RegCloseKey(opened);
  EXPECT_EQ(stored, 0u) << "the missing value is left as 0";

  // A stored 1 is used by the next call without any other setting, so the scheme is read anew each
  // time. The null module takes the text from the library's table, and Escape answers 1.
  ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, key, u"SchemeIndex", DWORD{1}));
  Script({Note(VK_ESCAPE)});
  EXPECT_EQ(ExternDialogkit(nullptr, 20044, eMT_YES_NO), 1);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, CString(u"No"));
  EXPECT_EQ(shown[1].scheme, 1);
}

// What a click on button `index` of `box` tells the box, from any thread.
void Click(HWND box, UINT index) {
  ::PostMessage(box, WM_COMMAND, MAKEWPARAM(CDialogkit::kFirstButtonId + index, BN_CLICKED), 0);
}

TEST_F(MessagesWrapperTest, TwoThreadsShowTheirOwnBoxesAtOnce) {
  // Written on the worker thread and read on the main thread only after the join, so no lock is
  // needed.
  HWND mainBox = nullptr, workerBox = nullptr, workerBoxOwner = nullptr, workerOwnerWindow = nullptr;
  CString workerText;
  long workerResult = -1;
  std::thread worker;
  Script({[&](HWND box) {
            mainBox = box;
            // While this box is up, another thread asks through the same facade.
            worker = std::thread([&] {
              // Gives the new thread its own main window. The facade was made with the test's
              // window as parent, yet the box shown on this thread has to belong to the worker's
              // window.
              CWinThread thread;
              CScriptOwner owner;
              owner.Make();
              workerOwnerWindow = owner.m_hWnd;
              thread.m_pMainWnd = &owner;
              // The worker has a script of its own, which runs in the message loop of its own box.
              owner.script = {[&](HWND box) {
                auto* dialog = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(box));
                workerBox = box;
                workerBoxOwner = ::GetWindow(box, GW_OWNER);
                if (dialog) workerText = dialog->GetMessage();
                // Posted straight to this box and not typed, so it does not depend on which box
                // has the focus. Index 1 is Cancel, which gives the worker's result of 1.
                Click(box, 1);
              }};
              workerResult = m_wrapper.Dialogkit(CString(u"From the worker"), eMT_OK_CANCEL);
              // Cleared before the window is destroyed, so the thread object does not point to a
              // window that is gone.
              thread.m_pMainWnd = nullptr;
              owner.DestroyWindow();
            });
            // The main thread waits here and handles no messages meanwhile. The worker's box must
            // therefore open, be answered and close without any help from it; if the facade made
            // one box wait for the other, the test would hang at this point. Only afterwards does
            // the next step answer the main box.
            worker.join();
          },
          [&](HWND box) { Click(box, 0); }});
  EXPECT_EQ(m_wrapper.Dialogkit(CString(u"From the main thread"), eMT_YES_NO), 0);
  EXPECT_EQ(workerResult, 1);
  EXPECT_EQ(workerText, CString(u"From the worker"));
  EXPECT_NE(workerBox, mainBox);
  EXPECT_EQ(workerBoxOwner, workerOwnerWindow) << "the box is the worker's, owned by its main window";
}

// The question box on the board's framebuffer, written where the test's output goes and read back.
TEST_F(MessagesWrapperTest, ASnapshotShowsTheQuestionBoxInItsScheme) {
  auto display = platform::Display::Open(platform::DisplayMode::Headless);
  ASSERT_TRUE(display);
  for (long scheme : {0L, 1L}) {
    CMessagesWrapper::SetMessagesColorScheme(scheme);
    const std::string path = ::testing::TempDir() + "question-box-scheme" + std::to_string(scheme) + ".png";
    // Removes the picture of an earlier run, so that LoadPng cannot succeed with an old file when
    // no snapshot was written.
    std::filesystem::remove(path);
    CRect window, yes;
    // Settle comes first so that the box is fully painted. The positions and the picture are taken
    // in the same step, while the box is up, and Enter closes it afterwards.
    Script({UiTest::Settle(), [&](HWND hwnd) {
              auto* box = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(hwnd));
              ::GetWindowRect(hwnd, &window);
              box->GetButton(0)->GetWindowRect(&yes);
              display->Snapshot(path);
            },
            UiTest::Key(VK_RETURN)});
    EXPECT_EQ(m_wrapper.Dialogkit(CString(u"Overwrite the setup \"Weld 12\"?"), eMT_YES_NO), 0);
    platform::SurfacePtr image = platform::LoadPng(path);
    ASSERT_TRUE(image) << path;
    const platform::SurfacePtr& screen = display->Screen();
    // Takes the colour through the pixel format of the screen and back, because the format may
    // round it. The comparison with the picture can then be exact.
    auto shown = [&](COLORREF colour) { return screen->ColorOf(screen->ValueOf(colour)); };
    auto at = [&](int x, int y) { return image->ColorOf(image->Value(x, y)); };
    dialogkit::SchemeColors colours = dialogkit::ColorsOfScheme(scheme);
    // A point 4 pixels inside the corner of the box shows its background. The point on the Yes
    // button lies 5 pixels inside its upper right corner, away from the label in the middle.
    EXPECT_EQ(at(window.left + 4, window.top + 4), shown(colours.dialog)) << scheme;
    EXPECT_EQ(at(yes.right - 5, yes.top + 5), shown(colours.button)) << scheme;
  }
}

}  // namespace
