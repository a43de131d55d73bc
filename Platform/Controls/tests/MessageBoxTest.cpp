/*
 * Runs MessageBox in two ways. With an answerer installed, the call returns a scripted answer and
 * no box appears. Otherwise a ModalThread opens a real box while the test body finds it by its
 * caption, inspects it and answers it with key presses. The second way has a fixed order: WaitFor
 * the box, look at its windows, press the answering key, then Finish before reading Result.
 */
#include <string>
#include <vector>

#include "Platform/Controls/tests/DialogTestSupport.h"

namespace {

// Carries data both ways: the answerer fills in text, caption and type, and reads answer as the
// value MessageBox returns. The strings are copies, so they can be compared after the call has
// ended.
struct Asked {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = IDNO;
};

// The context must be the Asked given to SetMessageBoxAnswerer. Both strings must be non-null,
// since they are assigned to std::u16string; a box without a caption therefore has to arrive here
// with a substitute.
int Answer(LPCWSTR text, LPCWSTR caption, UINT type, void* context) {
  auto* asked = static_cast<Asked*>(context);
  asked->text = text;
  asked->caption = caption;
  asked->type = type;
  return asked->answer;
}

class MessageBoxTest : public DialogFixture {
 protected:
  // The answerer is set outside the fixture and points to an Asked on a test's stack. Left in
  // place, it would answer the boxes of later tests through a dead pointer.
  void TearDown() override { platform::SetMessageBoxAnswerer(nullptr, nullptr); }
};

TEST_F(MessageBoxTest, AScriptAnswersInsteadOfABox) {
  Asked asked;
  platform::SetMessageBoxAnswerer(&Answer, &asked);
  EXPECT_EQ(MessageBox(nullptr, u"Overwrite the setup?", u"Setup", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(asked.text, u"Overwrite the setup?");
  EXPECT_EQ(asked.caption, u"Setup");
  EXPECT_EQ(asked.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  // The answerer holds a pointer to this object, so the new answer counts without registering
  // again.
  asked.answer = IDOK;
  EXPECT_EQ(MessageBox(nullptr, u"Invalid Pointer/Handle", nullptr, MB_ICONHAND), IDOK);
  EXPECT_EQ(asked.caption, u"Error") << "the caption of a box without one";
  EXPECT_EQ(m_driver.FindByText(u"Setup"), nullptr) << "no box was shown";
}

TEST_F(MessageBoxTest, KeysAnswerTheBoxWithItsButtons) {
  // The buttons are the complete set expected in the box. Each entry of keys is one press: a
  // single key, or a modifier followed by a key. With MB_DEFBUTTON3 on Abort, Retry, Ignore,
  // {VK_SHIFT, VK_TAB} moves from Ignore back to Retry and {VK_RETURN} then answers IDRETRY.
  struct Case {
    const char* what;
    UINT type;
    std::vector<int> buttons;
    std::vector<std::vector<BYTE>> keys;  // the last one answers
    int answer;
  } cases[] = {
      {"OK by Enter", MB_OK, {IDOK}, {{VK_RETURN}}, IDOK},
      {"a lone OK takes Escape", MB_OK | MB_ICONEXCLAMATION, {IDOK}, {{VK_ESCAPE}}, IDOK},
      {"Escape cancels", MB_OKCANCEL, {IDOK, IDCANCEL}, {{VK_ESCAPE}}, IDCANCEL},
      {"the second button is the default", MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, {{VK_RETURN}},
       IDNO},
      {"Tab moves on from the default", MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL},
       {{VK_TAB}, {VK_RETURN}}, IDCANCEL},
      {"no Cancel: Escape does nothing", MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, {{VK_ESCAPE}, {VK_RETURN}},
       IDYES},
      {"Shift+Tab goes back", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE},
       {{VK_SHIFT, VK_TAB}, {VK_RETURN}}, IDRETRY},
      {"a mnemonic answers", MB_YESNO, {IDYES, IDNO}, {{'N'}}, IDNO},
      {"arrows move among the buttons", MB_RETRYCANCEL | MB_ICONHAND, {IDRETRY, IDCANCEL}, {{VK_RIGHT}, {VK_RETURN}},
       IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UINT type = c.type;
    // MessageBox does not return until it is answered, so it runs inside ModalThread and leaves
    // this body free to press the keys.
    ModalThread run(m_driver, [type] { return MessageBox(nullptr, u"Gate A is outside the range.", u"Gate", type); });
    HWND box = WaitFor(u"Gate");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(m_driver.FindByText(u"Gate A is outside the range."), nullptr) << "the text is shown";
    // Goes through all seven ids so that a surplus button fails as well as a missing one: for
    // MB_YESNO, IDYES and IDNO must exist and the other five must not.
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
      bool wanted = std::find(c.buttons.begin(), c.buttons.end(), id) != c.buttons.end();
      EXPECT_EQ(GetDlgItem(box, id) != nullptr, wanted) << id;
    }
    for (const auto& key : c.keys) {
      if (key.size() == 2) {
        m_driver.PressWith({key[0]}, key[1]);
      } else {
        m_driver.Press(key[0]);
      }
    }
    ASSERT_TRUE(run.Finish());
    EXPECT_EQ(run.Result(), c.answer);
    ASSERT_TRUE(m_driver.PumpUntilIdle());
    EXPECT_FALSE(IsWindow(box));
  }
}

TEST_F(MessageBoxTest, TheBoxShowsTheIconOfItsTypeAndHoldsItsOwnerDisabled) {
  const platform::DialogTemplate ownerTemplate{0, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 0, 200, 100, u"Owner",
                                               nullptr, 0, nullptr, 0, nullptr};
  // Atomic because the lambda writes it while the test body reads it. It is stored before
  // MessageBox is called, so it is set by the time the box can be found.
  std::atomic<HWND> owner{nullptr};
  ModalThread run(m_driver, [&] {
    HWND o = CreateDialogIndirectParam(nullptr, &ownerTemplate, nullptr, nullptr, 0);
    owner = o;
    return MessageBox(o, u"Probe not found.", u"Probe", MB_OK | MB_ICONHAND);
  });
  HWND box = WaitFor(u"Probe");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(IsWindowEnabled(owner.load()));
  EXPECT_EQ(GetParent(box), owner.load());
  HICON hand = LoadIcon(nullptr, IDI_HAND);
  bool iconShown = false;
  // Asks every direct child for its icon, so the test need not know which control id holds it.
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (SendMessage(child, STM_GETICON, 0, 0) == reinterpret_cast<LRESULT>(hand)) iconShown = true;
  }
  WNDCLASS staticClass;
  GetClassInfo(nullptr, u"Static", &staticClass);
  // The icon is checked only if the Static class does not run on TestLabelProc.
  if (staticClass.lpfnWndProc != &TestLabelProc) {
    EXPECT_TRUE(iconShown) << "the static shows the hand";
  }
  m_driver.Press(VK_RETURN);
  ASSERT_TRUE(run.Finish());
  EXPECT_EQ(run.Result(), IDOK);
  ASSERT_TRUE(m_driver.PumpUntilIdle());
  EXPECT_TRUE(IsWindowEnabled(owner.load()));
}

}  // namespace

namespace {

TEST_F(MessageBoxTest, TheBoxFitsItsTextAndStandsInTheMiddleOfTheScreen) {
  // Returns the client size of a box with this text. The boxes share one caption, so each is
  // closed before the next opens; otherwise WaitFor could find the previous one. If no box
  // appears, the size stays 0 by 0.
  auto measure = [this](LPCWSTR text) {
    ModalThread run(m_driver, [text] { return MessageBox(nullptr, text, u"Size", MB_OK); });
    HWND box = WaitFor(u"Size");
    RECT client{}, window{};
    if (box) {
      GetClientRect(box, &client);
      GetWindowRect(box, &window);
      // Centred on a screen of 800 by 600: a box 200 wide must start at (800 - 200) / 2 = 300.
      EXPECT_EQ(window.left, (800 - (window.right - window.left)) / 2);
      EXPECT_EQ(window.top, (600 - (window.bottom - window.top)) / 2);
    }
    m_driver.Press(VK_RETURN);
    EXPECT_TRUE(run.Finish());
    return SIZE{client.right, client.bottom};
  };
  SIZE shortText = measure(u"Saved.");
  SIZE longText = measure(u"The setup could not be saved because the storage card is full.");
  SIZE twoLines = measure(u"Saved.\nThe old setup was kept as a copy.");
  std::u16string endless(400, u'x');
  // Puts spaces at 8, 17, 26 and so on, giving words of eight letters with places to break the
  // line.
  for (size_t i = 8; i < endless.size(); i += 9) endless[i] = u' ';
  SIZE wrapped = measure(endless.c_str());
  EXPECT_GT(longText.cx, shortText.cx);
  // Equal height shows that the longer text still fits on one line.
  EXPECT_EQ(longText.cy, shortText.cy);
  EXPECT_GT(twoLines.cy, shortText.cy);
  EXPECT_LE(wrapped.cx, 600) << "long text wraps instead of leaving the screen";
  EXPECT_GT(wrapped.cy, twoLines.cy);
}

}  // namespace
