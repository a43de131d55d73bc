// The modal viewer as the file manager and the help open it: its layout, its buttons on the
// function keys, the keys that close it and the codes it answers, driven through its modal loop
// on the manual clock.
#include "Application/Control/Pageviewer/CPageviewerDlg.h"

#include <gtest/gtest.h>

#include "Application/Control/Pageviewer/CPageBrowser.h"
#include "Application/Control/Pageviewer/tests/PageviewerTestSupport.h"
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"

namespace {

using dialogkit_test::CScriptOwner;
using dialogkit_test::Press;
using dialogkit_test::UiTest;

// The viewer is modal, so a test queues its steps with Script first and then calls Show, which
// returns when the viewer has closed. Checks of the open viewer have to run inside the steps, each
// of which gets the window then in front.
class PageviewerDlgTest : public UiTest {
 protected:
  // Written before the test body runs; a test that needs another page assigns m_page before it
  // calls Show.
  PageviewerDlgTest() {
    m_page = pageviewer_test::WriteTempFile(m_root.path(), "help.html", "<h1>Help</h1><p>Gates</p>");
  }
  E_CLOSE_CODE Show(int f1Option, int buttonOption, int saveOption) {
    return pageviewer_DisplayDlg(&m_owner, m_page, ePackageSchemeSet_Green, 0, &m_keys, &m_off, &m_on, &m_mouse, f1Option,
                                 buttonOption, saveOption);
  }
  // Gives null when the handle belongs to another kind of window, such as a message box, so a step
  // can tell which of the two it was handed.
  static CPageviewerDlg* Viewer(HWND box) { return dynamic_cast<CPageviewerDlg*>(CWnd::FromHandlePermanent(box)); }

  CString m_page;
  CString m_keys;
  CString m_off;
  CString m_on;
  int m_mouse = 1;
};

TEST_F(PageviewerDlgTest, TheViewerFillsTheScreenAboveItsThreeButtons) {
  // Shows that the step ran to its end; expectations in a step that was skipped would otherwise
  // pass unnoticed.
  bool checked = false;
  Script({Settle(), [&](HWND box) {
            CPageviewerDlg* dialog = Viewer(box);
            ASSERT_NE(dialog, nullptr);
            CRect rect;
            dialog->GetWindowRect(&rect);
            EXPECT_EQ(rect, CRect(0, 0, 799, 599));
            ASSERT_NE(dialog->GetViewer(), nullptr);
            EXPECT_EQ(dialog->GetViewer()->GetDlgCtrlID(), 3);
            dialog->GetViewer()->GetWindowRect(&rect);
            // Larger than the dialog on purpose of the border: with two pixels taken off, the
            // page's right edge is 801 - 2 = 799, the dialog's own.
            EXPECT_EQ(rect, CRect(0, 0, 801, 521));
            EXPECT_EQ(dialog->GetViewer()->GetLastNavigated(), m_page);
            EXPECT_EQ(dialog->GetViewer()->GetState(), CPageviewerControl::eBrowsing) << "the page has the keyboard";
            EXPECT_EQ(::GetFocus(), dialog->GetViewer()->GetIEHWND());
            // Three buttons of 115 by 76 pixels side by side, ending at the dialog's right and
            // bottom edges: 454 + 115 = 569, 569 + 115 = 684, 684 + 115 = 799. They begin two
            // pixels below the viewer, which ends at 521.
            const struct {
              UINT id;
              CRect rect;
              const char16_t* text;
              BOOL enabled;
            } buttons[] = {{30001, CRect(454, 523, 569, 599), u"Print", TRUE},
                           {30002, CRect(569, 523, 684, 599), u"Save and Close", FALSE},
                           {30003, CRect(684, 523, 799, 599), u"Close", TRUE}};
            for (const auto& b : buttons) {
              CButton* button = dialog->GetButton(b.id);
              ASSERT_NE(button, nullptr) << b.id;
              button->GetWindowRect(&rect);
              EXPECT_EQ(rect, b.rect) << b.id;
              CString text;
              button->GetWindowText(text);
              EXPECT_EQ(text, CString(b.text));
              EXPECT_EQ(button->IsWindowEnabled(), b.enabled) << "without the save option, no Save and Close";
            }
            checked = true;
            Press(VK_ESCAPE);
          }});
  EXPECT_EQ(Show(0, 1, 0), eCloseClosed);
  EXPECT_TRUE(checked);
}

TEST_F(PageviewerDlgTest, KeysCloseTheViewerWithTheirCodes) {
  struct Case {
    const char* what;
    int f1Option;
    int saveOption;
    std::vector<CScriptOwner::Step> steps;
    E_CLOSE_CODE code;
  };
  auto stillOpen = [](HWND box) { EXPECT_TRUE(::IsWindowVisible(box)) << "the viewer is still open"; };
  // Moves the manual clock, so the wait before Save and Close is tested to the millisecond without
  // real time passing.
  auto advance = [this](uint64_t ms) {
    return [this, ms](HWND) { m_driver.Clock().Advance(ms); };
  };
  // A key that must do nothing is followed by a look at the open viewer and then Escape, which
  // ends the modal loop. Save and Close takes 500 ms: after 499 the viewer is still open, and one
  // more closes it with eCloseSaved.
  const Case cases[] = {
      {"Close on F12", 0, 0, {Settle(), Key(VK_F12)}, eCloseClosed},
      {"Escape", 0, 0, {Settle(), Key(VK_ESCAPE)}, eCloseClosed},
      {"F1 with its option", 1, 0, {Settle(), Key(VK_F1)}, eCloseF1},
      {"F1 without its option", 0, 0, {Settle(), Key(VK_F1), stillOpen, Key(VK_ESCAPE)}, eCloseClosed},
      {"Save and Close after its wait", 0, 1, {Settle(), Key(VK_F11), stillOpen, advance(499), stillOpen, advance(1)},
       eCloseSaved},
      {"Save and Close without its option", 0, 0, {Settle(), Key(VK_F11), stillOpen, Key(VK_ESCAPE)}, eCloseClosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last step closes the viewer: a step after it must never run.
    std::vector<CScriptOwner::Step> steps = c.steps;
    steps.push_back([](HWND) { ADD_FAILURE() << "the viewer did not close"; });
    Script(steps);
    EXPECT_EQ(Show(c.f1Option, 1, c.saveOption), c.code);
    // Equal to the number of the case's own steps, so they all ran and the added one did not.
    EXPECT_EQ(m_owner.step, c.steps.size());
  }
}

TEST_F(PageviewerDlgTest, PrintWithoutAPrinterSaysSoAndKeepsTheViewer) {
  CString shown;
  Script({Settle(), Key(VK_F10),
          [&](HWND box) {
            // The step gets the message box here, not the viewer under it; the cast proves which
            // it is before the text is read.
            auto* message = dynamic_cast<CDialogkit*>(CWnd::FromHandlePermanent(box));
            ASSERT_NE(message, nullptr) << "a message box comes up, not " << (CWnd::FromHandlePermanent(box) ? CWnd::FromHandlePermanent(box)->GetRuntimeClass()->m_lpszClassName : "?");
            // Copied out because the box is gone by the time the text is compared, after Show has
            // returned.
            shown = message->GetMessage();
            EXPECT_EQ(message->GetMessageType(), eMT_OK);
            Press(VK_RETURN);
          },
          Settle(),
          [&](HWND box) {
            CPageviewerDlg* dialog = Viewer(box);
            ASSERT_NE(dialog, nullptr) << "back in the viewer";
            EXPECT_EQ(::GetFocus(), dialog->GetViewer()->GetIEHWND()) << "the page has the keyboard again";
            Press(VK_F12);
          }});
  EXPECT_EQ(Show(0, 1, 1), eCloseClosed);
  EXPECT_EQ(shown, CString(u"Unable to print: No printer found."));
}

TEST_F(PageviewerDlgTest, WithoutTheButtonOptionTheButtonsAndTheirMessagesAreGone) {
  Script({Settle(), [&](HWND box) {
            CPageviewerDlg* dialog = Viewer(box);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->GetButton(30001), nullptr);
            EXPECT_EQ(m_driver.FindByControlId(box, 30003), nullptr);
            CRect rect;
            dialog->GetViewer()->GetWindowRect(&rect);
            // With no button row the viewer takes its height too; less the two-pixel border the
            // page ends at 601 - 2 = 599, the dialog's bottom edge.
            EXPECT_EQ(rect, CRect(0, 0, 801, 601));
            // A click of Close from nowhere, and F12, change nothing.
            dialog->SendMessage(CPageviewerDlg::kButtonClicked, 0, 30003);
            Press(VK_F12);
          },
          [](HWND box) {
            EXPECT_TRUE(::IsWindowVisible(box));
            Press(VK_ESCAPE);
          }});
  EXPECT_EQ(Show(0, 0, 1), eCloseClosed);
  // The third step could run because neither the click message nor F12 had closed the viewer.
  EXPECT_EQ(m_owner.step, 3u);
}

TEST_F(PageviewerDlgTest, TheViewerTellsTheDialogOfItsKeys) {
  std::shared_ptr<platform::MessageLog> log;
  Script({Settle(),
          [&](HWND box) {
            // Recording starts after the dialog has settled, so the count of one in the next step
            // is the F7 pressed here.
            log = m_driver.Record(box);
            Press(VK_F7);
          },
          [&](HWND) {
            ASSERT_EQ(log->Count(CPageviewerControl::kFunctionKey), 1u);
            EXPECT_EQ(log->Last(CPageviewerControl::kFunctionKey).wParam, static_cast<WPARAM>(VK_F7));
            // Down becomes Tab: the keyboard moves from the page to the first button.
            Press(VK_DOWN);
          },
          [&](HWND box) {
            EXPECT_EQ(::GetFocus(), m_driver.FindByControlId(box, 30001));
            // A box that refuses the focus without naming another leaves it on Close.
            ::SendMessage(box, CPageviewerDlg::kFocusRefused, 0, 0);
            EXPECT_EQ(::GetFocus(), m_driver.FindByControlId(box, 30003));
            ::SendMessage(box, CPageviewerDlg::kFocusRefused, reinterpret_cast<WPARAM>(m_driver.FindByControlId(box, 30002)), 0);
            // The wParam names the window that should get the focus. Save and Close can take it
            // because this test passes the save option; without it the button is disabled.
            EXPECT_EQ(::GetFocus(), m_driver.FindByControlId(box, 30002));
            // Moving on from a button gives the page the keyboard again.
            ::SendMessage(box, WM_USER + 53, VK_DOWN, 30002);
            EXPECT_EQ(::GetFocus(), Viewer(box)->GetViewer()->GetIEHWND());
            Press(VK_ESCAPE);
          }});
  EXPECT_EQ(Show(0, 1, 1), eCloseClosed);
  EXPECT_EQ(m_owner.step, 4u);
}

TEST_F(PageviewerDlgTest, TheWheelScrollsThePageALineANotch) {
  std::string tall = "<html><body>";
  for (int i = 0; i < 60; ++i) tall += "<p>Line</p>";
  m_page = pageviewer_test::WriteTempFile(m_root.path(), "tall.html", tall + "</body></html>");
  // Kept across steps, which is valid while the viewer stays open; Escape in the last step comes
  // after its last use.
  CPageBrowser* browser = nullptr;
  Script({Settle(),
          [&](HWND box) {
            browser = static_cast<CPageBrowser*>(CWnd::FromHandlePermanent(Viewer(box)->GetViewer()->GetIEHWND()));
            ASSERT_NE(browser, nullptr);
            // The wheel is turned in one step and the position read in the next, so the messages
            // it causes have been handled by then.
            m_driver.Wheel(POINT{400, 300}, -3);
          },
          [&](HWND) {
            EXPECT_EQ(browser->GetScrollTop(), 3 * CPageBrowser::kLineStep) << "three notches down";
            m_driver.Wheel(POINT{400, 300}, 1);
          },
          [&](HWND) {
            // Three line steps down and one up leave two.
            EXPECT_EQ(browser->GetScrollTop(), 2 * CPageBrowser::kLineStep);
            Press(VK_ESCAPE);
          }});
  EXPECT_EQ(Show(0, 1, 0), eCloseClosed);
  EXPECT_EQ(m_owner.step, 4u);
}

TEST_F(PageviewerDlgTest, TheStartUpDialogLoadsTheBrowserOnceAndClosesItself) {
  // No script: the dialog must end before any idle turn asks the owner for one.
  Script({[](HWND) { ADD_FAILURE() << "the start-up dialog waited"; }});
  CLoadHTMLDlg dialog(&m_owner);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(m_driver.FindByControlId(nullptr, CLoadHTMLDlg::kViewerId), nullptr) << "its viewer is gone";
}

TEST_F(PageviewerDlgTest, TheViewerAsTheUserSeesIt) {
  m_page = pageviewer_test::WriteTempFile(
      m_root.path(), "preview.html",
      "<html><body style=\"font-family: Tahoma; font-size: 14px\"><h1>Probe preview</h1>"
      "<table style=\"border: 1px solid #000000\"><tr><td>Frequency</td><td>5 MHz</td></tr>"
      "<tr><td>Elements</td><td>64</td></tr></table></body></html>");
  platform::SurfacePtr picture;
  // The picture is taken inside the step, while the viewer is on the screen; after the call below
  // returns there is nothing left to capture.
  Script({Settle(), Settle(), [&](HWND) {
            picture = pageviewer_test::Snapshot(*m_screen, 800, 600);
            Press(VK_ESCAPE);
          }});
  // Called directly rather than through Show, which fixes the colour index at 0; this picture uses
  // index 2.
  EXPECT_EQ(pageviewer_DisplayDlg(&m_owner, m_page, ePackageSchemeSet_Green, 2, &m_keys, &m_off, &m_on, &m_mouse, 0, 1, 1),
            eCloseClosed);
  ASSERT_NE(picture, nullptr);
  pageviewer_test::ExpectGolden(*picture, "viewer-dialog.png");
}

}  // namespace
