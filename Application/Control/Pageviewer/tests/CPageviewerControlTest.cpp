// The viewer control among the boxes of a menu: what it tells its parent for each key, its
// states and colours, the wheel, and navigation with the browser's history.
#include "Application/Control/Pageviewer/CPageviewerControl.h"

#include <gtest/gtest.h>

#include "Application/Control/Pageviewer/CPageBrowser.h"
#include "Application/Control/Pageviewer/tests/PageviewerTestSupport.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

// Control id given at creation; the arrow and Home messages carry it to the parent in lParam.
constexpr UINT kId = 17;

// Has to be taller than the second page, and tall enough to leave two line steps of scrolling in a
// control 150 pixels high.
const char kLongPage[] =
    "<html><body><h1>First</h1><p>line</p><p>line</p><p>line</p><p>line</p><p>line</p><p>line</p>"
    "<p>line</p><p>line</p><p>line</p><p>line</p><p>line</p><p>line</p><p>line</p><p>end</p></body></html>";

// A menu that stays when its boxes ask it to close, so that the request can be seen.
class CMenuParent : public CWnd {
 protected:
  // Default handling of WM_CLOSE destroys the window, which would take the control under test with
  // it halfway through the key sequence.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    return message == WM_CLOSE ? 0 : CWnd::WindowProc(message, wParam, lParam);
  }
};

// Puts a borderless parent at the screen's origin, so a child's position in the parent is also its
// position on the screen. The tests rely on this when they compare window rectangles and read
// pixels without converting coordinates.
class PageviewerControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    // Pixel() reads this same surface, so it is made the screen before any window exists to paint
    // on it.
    platform::SetScreenSurface(m_screen);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"Menu", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    // A second child, clear of the control's rectangle, whose use is to take the focus away from
    // the control.
    ASSERT_TRUE(m_other.Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(300, 0, 400, 50), &m_parent, 99));
    m_first = pageviewer_test::WriteTempFile(m_root.path(), "first.html", kLongPage);
    m_second = pageviewer_test::WriteTempFile(m_root.path(), "second.html", "<p>Second</p>");
  }
  // The control goes first, while its parent window still exists; destroying the parent first
  // would destroy the child window under a live C++ object. The last call drops the temporary CWnd
  // wrappers made for bare handles.
  void TearDown() override {
    m_control.reset();
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  // Replaces the control of an earlier call, so a reference returned before is dead afterwards.
  // The old object is deleted before the new window is created with the same id.
  CPageviewerControl& Make(const CString& page, ePackageSchemeSet set = ePackageSchemeSet_Green, BYTE index = 0,
                           int focusOption = 0) {
    m_control = std::make_unique<CPageviewerControl>(page, set, index, focusOption);
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a reference.
    EXPECT_TRUE(m_control->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 160), &m_parent,
                                  kId));
    // Lets messages posted during creation arrive now, so that a log started by the test
    // afterwards begins without them.
    m_driver.PumpUntilIdle();
    return *m_control;
  }
  void Key(BYTE vk, bool down) {
    platform::InjectKey(vk, down);
    m_driver.PumpUntilIdle();
  }
  // The result is a COLORREF, with blue in the high byte and red in the low: 0xA4C781 is red 0x81,
  // green 0xC7, blue 0xA4.
  COLORREF Pixel(int x, int y) const { return m_screen->ColorOf(m_screen->Value(x, y)); }
  // Picks the listed messages in the order they were logged, so tests can check sequence as well
  // as number. A message listed twice in `only` would be picked twice.
  static std::vector<platform::RecordedMessage> Of(const platform::MessageLog& log, std::initializer_list<UINT> only) {
    std::vector<platform::RecordedMessage> picked;
    for (const auto& entry : log.Entries()) {
      for (UINT message : only) {
        if (entry.message == message) picked.push_back(entry);
      }
    }
    return picked;
  }

  // Declared first and so destroyed last: the page files outlive the windows that show them.
  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CMenuParent m_parent;
  CWnd m_other;
  std::unique_ptr<CPageviewerControl> m_control;
  CString m_first;
  CString m_second;
};

TEST_F(PageviewerControlTest, NavigationRemembersOnlyAddressesThatLoaded) {
  CPageviewerControl& control = Make(CString());
  EXPECT_EQ(control.GetIEHWND(), nullptr) << "an empty page creates no browser";
  EXPECT_TRUE(control.GetLastNavigated().IsEmpty());

  auto log = m_driver.Record(m_parent.m_hWnd);
  control.Navigate(m_first);
  ASSERT_NE(control.GetIEHWND(), nullptr);
  // The address is set by the time Navigate returns, but the completion message waits for the
  // loop: the count is 0 before pumping and 1 after.
  EXPECT_EQ(control.GetLastNavigated(), m_first);
  EXPECT_EQ(log->Count(CPageviewerControl::kNavigateComplete), 0u) << "told from the message loop";
  m_driver.PumpUntilIdle();
  EXPECT_EQ(log->Count(CPageviewerControl::kNavigateComplete), 1u);
  // The browser sits two pixels inside the control and has the browser's id.
  CRect browser;
  ::GetWindowRect(control.GetIEHWND(), &browser);
  EXPECT_EQ(browser, CRect(12, 12, 208, 158));
  EXPECT_EQ(::GetDlgCtrlID(control.GetIEHWND()), static_cast<int>(CPageviewerControl::kBrowserId));

  // Moved, the control keeps the browser inside it and navigates to its own page again: none
  // was given at construction, so the address is cleared and nothing completes.
  const CRect moved(20, 30, 120, 90);
  control.MoveWindow(&moved);
  m_driver.PumpUntilIdle();
  ::GetWindowRect(control.GetIEHWND(), &browser);
  EXPECT_EQ(browser, CRect(22, 32, 118, 88));
  EXPECT_EQ(control.GetLastNavigated(), CString());
  EXPECT_EQ(log->Count(CPageviewerControl::kNavigateComplete), 1u);

  control.Navigate(u"\\Temp\\missing.html");
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(control.GetLastNavigated().IsEmpty()) << "a refused navigation leaves no address";
  EXPECT_EQ(log->Count(CPageviewerControl::kNavigateComplete), 1u);
  // A place in the page names the same file.
  const CString placed = m_first + u"#HelpID_10005";
  // The address is kept with its fragment, although the part before the # is what names the file;
  // completion is told a second time.
  control.Navigate(placed);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(control.GetLastNavigated(), placed);
  EXPECT_EQ(log->Count(CPageviewerControl::kNavigateComplete), 2u);
  // Checked without pumping: the address must already be empty when Navigate returns, for a
  // missing file with a fragment as for an empty address.
  control.Navigate(u"\\Temp\\missing.html#HelpID_1");
  EXPECT_TRUE(control.GetLastNavigated().IsEmpty());
  control.Navigate(CString());
  EXPECT_TRUE(control.GetLastNavigated().IsEmpty());
}

TEST_F(PageviewerControlTest, KeysOfTheMenuGoToTheParent) {
  CPageviewerControl& control = Make(m_first);
  EXPECT_EQ(control.GetState(), CPageviewerControl::eNotFocused);
  control.SetFocus();
  m_driver.PumpUntilIdle();
  EXPECT_EQ(control.GetState(), CPageviewerControl::eSelected);
  auto log = m_driver.Record(m_parent.m_hWnd);
  // Leaves out painting, focus and other traffic, so that the steps below can demand exactly one
  // message or none.
  auto Watched = [&] {
    return Of(*log, {WM_CLOSE, WM_USER + 50, WM_USER + 51, WM_USER + 53, WM_USER + 55, WM_USER + 222, WM_USER + 223});
  };

  struct Step {
    BYTE key;
    bool down;
    UINT message;  // 0: none
    WPARAM wParam;
    LPARAM lParam;
    CPageviewerControl::E_STATE after;
  };
  // The order matters, since each step starts in the state the one before left. Right is reported
  // as VK_DOWN, Left as VK_UP and the Apps key as VK_HOME. Return acts on its release, not its
  // press. The first Escape ends browsing with WM_USER + 222's counterpart, WM_USER + 223; the
  // second, now in the selected state, asks the parent to close.
  const Step steps[] = {
      {VK_DOWN, true, WM_USER + 53, VK_DOWN, kId, CPageviewerControl::eSelected},
      {VK_RIGHT, true, WM_USER + 53, VK_DOWN, kId, CPageviewerControl::eSelected},
      {VK_UP, true, WM_USER + 51, VK_UP, kId, CPageviewerControl::eSelected},
      {VK_LEFT, true, WM_USER + 51, VK_UP, kId, CPageviewerControl::eSelected},
      {VK_F5, false, WM_USER + 55, VK_F5, 0, CPageviewerControl::eSelected},
      {VK_HOME, false, WM_USER + 50, VK_HOME, kId, CPageviewerControl::eSelected},
      {VK_APPS, false, WM_USER + 50, VK_HOME, kId, CPageviewerControl::eSelected},
      {VK_RETURN, true, 0, 0, 0, CPageviewerControl::eSelected},
      {VK_RETURN, false, WM_USER + 222, 0, 0, CPageviewerControl::eBrowsing},
      // While browsing the arrows belong to the page.
      {VK_DOWN, true, 0, 0, 0, CPageviewerControl::eBrowsing},
      {VK_F12, false, WM_USER + 55, VK_F12, 0, CPageviewerControl::eBrowsing},
      {VK_ESCAPE, false, WM_USER + 223, 0, 0, CPageviewerControl::eSelected},
      {VK_ESCAPE, false, WM_CLOSE, 0, 0, CPageviewerControl::eSelected},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "key " << int(step.key) << (step.down ? " down" : " up"));
    // Emptied before each key, so the count of one belongs to this step alone.
    log->Clear();
    Key(step.key, step.down);
    const auto sent = Watched();
    if (step.message == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      // Fatal on purpose: with an empty list the reads of sent[0] below would be out of range.
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].message, step.message);
      EXPECT_EQ(sent[0].wParam, step.wParam);
      EXPECT_EQ(sent[0].lParam, step.lParam);
    }
    EXPECT_EQ(control.GetState(), step.after);
  }
  EXPECT_EQ(::GetFocus(), control.m_hWnd) << "Escape takes the keyboard back from the browser";
}

TEST_F(PageviewerControlTest, TheBackgroundShowsTheStateInTheSchemesColours) {
  struct Case {
    ePackageSchemeSet set;
    BYTE index;
    COLORREF selected, browsing, unfocused;
  };
  // Within a scheme the selected colour is the same for both indexes, while the browsing and
  // unfocused colours change with the index. Green shows 0x60853A while browsing at index 0 and
  // 0x92B76C at index 1.
  const Case cases[] = {
      {ePackageSchemeSet_Green, 0, 0xA4C781, 0x60853A, 0x739E47},
      {ePackageSchemeSet_Green, 1, 0xA4C781, 0x92B76C, 0xDAFAC3},
      {ePackageSchemeSet_Blue, 0, 0xC7A481, 0x85603A, 0x9E7347},
      {ePackageSchemeSet_Blue, 1, 0xC7A481, 0xB7926C, 0xFADAC3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.set * 2 + c.index);
    CPageviewerControl& control = Make(m_second, c.set, c.index);
    // The control's top left corner lies in the two-pixel border around the browser, where the
    // control's own background shows; a pixel from (12, 12) on would belong to the page.
    EXPECT_EQ(Pixel(10, 10), c.unfocused);
    control.SetFocus();
    m_driver.PumpUntilIdle();
    EXPECT_EQ(Pixel(10, 10), c.selected);
    Key(VK_RETURN, false);
    EXPECT_EQ(Pixel(10, 10), c.browsing);
    // The browser holds the keyboard at this point, so this checks that losing it from the child
    // window also returns the control to its unfocused state.
    m_other.SetFocus();
    m_driver.PumpUntilIdle();
    EXPECT_EQ(control.GetState(), CPageviewerControl::eNotFocused);
    // The inner pixel of the same border, showing that the background is repainted through its
    // whole width.
    EXPECT_EQ(Pixel(11, 11), c.unfocused);
  }
}

TEST_F(PageviewerControlTest, TheWheelMovesAmongTheBoxesOrScrollsThePage) {
  CPageviewerControl& control = Make(m_first);
  control.SetFocus();
  m_driver.PumpUntilIdle();
  auto parentLog = m_driver.Record(m_parent.m_hWnd);
  // While the control is selected, a positive notch moves on to the next box as VK_DOWN does.
  // While browsing, the same sign scrolls the page up, as the last lines of this test show.
  m_driver.Wheel(POINT{50, 50}, 1);
  ASSERT_EQ(Of(*parentLog, {WM_USER + 51, WM_USER + 53}).size(), 1u);
  EXPECT_EQ(Of(*parentLog, {WM_USER + 53})[0].wParam, static_cast<WPARAM>(VK_DOWN));
  m_driver.Wheel(POINT{50, 50}, -1);
  EXPECT_EQ(Of(*parentLog, {WM_USER + 51}).size(), 1u);

  // Browsing, two notches down the page are two Shift+VK_DOWN presses that scroll it.
  Key(VK_RETURN, false);
  ASSERT_EQ(control.GetState(), CPageviewerControl::eBrowsing);
  // Started after the Return key has been pumped, so the log holds just the keys made from the
  // wheel.
  auto browserLog = m_driver.Record(control.GetIEHWND());
  // Returns the C++ object attached to the handle, or null if there is none, and creates no
  // temporary wrapper. The static_cast itself checks nothing, hence the assertion that follows.
  auto* browser = static_cast<CPageBrowser*>(CWnd::FromHandlePermanent(control.GetIEHWND()));
  ASSERT_NE(browser, nullptr);
  m_driver.Wheel(POINT{50, 50}, -2);
  const auto keys = Of(*browserLog, {WM_KEYDOWN, WM_KEYUP});
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& k : keys) seen.emplace_back(k.message, k.wParam);
  // Shift is released before Down in each press, and the whole sequence is compared, so a change
  // in that order fails the test.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_SHIFT}, {WM_KEYUP, VK_DOWN},
      {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_SHIFT}, {WM_KEYUP, VK_DOWN}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(browser->GetScrollTop(), 2 * CPageBrowser::kLineStep);
  // One notch back from two line steps leaves one.
  m_driver.Wheel(POINT{50, 50}, 1);
  EXPECT_EQ(browser->GetScrollTop(), CPageBrowser::kLineStep);
}

TEST_F(PageviewerControlTest, BackAndForwardKeysWalkTheHistory) {
  CPageviewerControl& control = Make(m_first);
  // Creation already loaded the first page, so the history is now first, second, with the second
  // current.
  control.Navigate(m_second);
  auto* browser = static_cast<CPageBrowser*>(CWnd::FromHandlePermanent(control.GetIEHWND()));
  ASSERT_NE(browser, nullptr);
  // What the program's message loop offers the control before dispatching each key.
  auto Offer = [&](WPARAM key) {
    // Built by hand and passed straight to the control instead of through the queue, so the return
    // value can be seen: TRUE means the control used the key up, FALSE that it would still be
    // dispatched.
    MSG msg{control.GetIEHWND(), WM_KEYUP, key, 0, 0, {}};
    return control.PreTranslateMessage(&msg);
  };
  EXPECT_FALSE(Offer(0x07)) << "going back lets the key go on";
  EXPECT_EQ(browser->GetLocationURL(), m_first);
  EXPECT_FALSE(Offer(0x07));
  EXPECT_EQ(browser->GetLocationURL(), m_first) << "nothing before the first page";
  EXPECT_FALSE(Offer(0x0B));
  EXPECT_EQ(browser->GetLocationURL(), m_second);

  // The function keys and Home never reach the browser.
  auto log = m_driver.Record(m_parent.m_hWnd);
  EXPECT_TRUE(Offer(VK_F7));
  EXPECT_TRUE(Offer(VK_APPS));
  EXPECT_FALSE(Offer(VK_F1));
  // F7 and Apps give one message each, and F1, which was let through, adds none.
  ASSERT_EQ(Of(*log, {WM_USER + 55, WM_USER + 50}).size(), 2u);
  EXPECT_EQ(log->Last(WM_USER + 55).wParam, static_cast<WPARAM>(VK_F7));
  EXPECT_EQ(log->Last(WM_USER + 50).lParam, static_cast<LPARAM>(kId));
}

TEST_F(PageviewerControlTest, APageShownAgainIsTheFileAsItIsNow) {
  // Pages gone through are kept made; one whose file changed meanwhile must not come back old.
  CPageviewerControl& control = Make(m_first);
  auto* browser = static_cast<CPageBrowser*>(CWnd::FromHandlePermanent(control.GetIEHWND()));
  ASSERT_NE(browser, nullptr);
  const int longHeight = browser->GetPageHeight();
  control.Navigate(m_second);
  m_driver.PumpUntilIdle();
  const int shortHeight = browser->GetPageHeight();
  // Were the two heights equal, the comparisons below could not tell which page is shown.
  ASSERT_LT(shortHeight, longHeight);

  ASSERT_TRUE(browser->GoBack());
  m_driver.PumpUntilIdle();
  EXPECT_EQ(browser->GetPageHeight(), longHeight) << "the same file, the same page";
  ASSERT_TRUE(browser->GoForward());
  EXPECT_EQ(browser->GetPageHeight(), shortHeight);

  // The second page is current here, so the first is rewritten while it is out of sight and then
  // reached through the history.
  pageviewer_test::WriteTempFile(m_root.path(), "first.html", "<p>Rewritten</p>");
  ASSERT_TRUE(browser->GoBack());
  m_driver.PumpUntilIdle();
  EXPECT_EQ(browser->GetPageHeight(), shortHeight) << "the rewritten file is one line, as the second page";
  // The same check by Navigate instead of the history: going back left the first page current, so
  // the second can be rewritten unseen.
  pageviewer_test::WriteTempFile(m_root.path(), "second.html", kLongPage);
  control.Navigate(m_second);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(browser->GetPageHeight(), longHeight) << "navigated to again, the rewritten file";

  // A kept page shown at another width is laid out for it.
  const CString words =
      pageviewer_test::WriteTempFile(m_root.path(), "words.html", "<p>one two three four five six seven eight</p>");
  control.Navigate(words);
  m_driver.PumpUntilIdle();
  const int wide = browser->GetPageHeight();
  // Leaves the page before the width changes, so that it is not the one on show during the move.
  control.Navigate(m_first);
  const CRect narrow(10, 10, 70, 160);
  // The control shrinks from 200 to 60 pixels, its browser from 196 to 56. The move also loads the
  // control's own page, so the words have to be navigated to again.
  control.MoveWindow(&narrow);
  m_driver.PumpUntilIdle();
  control.Navigate(words);
  m_driver.PumpUntilIdle();
  EXPECT_GT(browser->GetPageHeight(), wide) << "the words wrap on more lines";
}

TEST_F(PageviewerControlTest, KeysWithoutABrowserAreDroppedAndTheControlStays) {
  // With an empty page there is no browser to hand the key to; the call has to return with the
  // window still in place.
  CPageviewerControl& control = Make(CString());
  MSG msg{control.m_hWnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  control.TranslateAcceleratorW(&msg);
  EXPECT_TRUE(::IsWindow(control.m_hWnd));
}

}  // namespace
