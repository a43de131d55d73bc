/*
 * Checks what is drawn outside the client area by reading single screen pixels and comparing them
 * with system colours. Windows are created at known places, their edges are taken from
 * GetWindowRect in screen coordinates, and ScreenPixel lets pending painting finish before it
 * reads.
 */
#include <gtest/gtest.h>

#include "Platform/Controls/tests/ControlTestSupport.h"

namespace {

using controltest::ControlTest;

class NonClientTest : public ControlTest {
 protected:
  // Takes the outer edges in screen coordinates and turns them into a size: {100, 100, 300, 200}
  // makes a window 200 by 100. A failed creation is reported but still returns null; the caller
  // destroys the window.
  HWND TopLevel(LPCWSTR text, DWORD style, RECT rect) {
    HWND hwnd = CreateWindowEx(0, controltest::kParentClass, text, style | WS_VISIBLE, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, &m_other);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  COLORREF ScreenPixel(int x, int y) {
    m_driver.PumpUntilIdle();
    return m_screen->ColorOf(m_screen->Value(x, y));
  }
  // The middle of the caption bar of a window at `rect`, clear of its text.
  POINT CaptionPoint(HWND hwnd) {
    RECT window;
    GetWindowRect(hwnd, &window);
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    // The client origin lies just below the caption, so half a caption height up from it is the
    // middle of the bar. With a client top of 124 and a caption of 20, y is 114.
    return POINT{window.right - 12, client.y - GetSystemMetrics(SM_CYCAPTION) / 2};
  }
  controltest::ParentRecord m_other;
};

TEST_F(NonClientTest, TheCaptionShowsWhetherTheWindowIsActive) {
  HWND first = TopLevel(u"First", WS_OVERLAPPED | WS_CAPTION, RECT{100, 100, 300, 200});
  SetActiveWindow(first);
  POINT bar = CaptionPoint(first);
  EXPECT_EQ(ScreenPixel(bar.x, bar.y), GetSysColor(COLOR_ACTIVECAPTION));

  // Stands clear of the first window, which ends at x = 300, so the point read before is not
  // covered and shows the first caption repainted as inactive.
  HWND second = TopLevel(u"Second", WS_OVERLAPPED | WS_CAPTION, RECT{400, 100, 600, 200});
  SetActiveWindow(second);
  EXPECT_EQ(ScreenPixel(bar.x, bar.y), GetSysColor(COLOR_INACTIVECAPTION));
  POINT other = CaptionPoint(second);
  EXPECT_EQ(ScreenPixel(other.x, other.y), GetSysColor(COLOR_ACTIVECAPTION));

  // The title is written on the bar, left of the point looked at.
  RECT window;
  GetWindowRect(second, &window);
  bool written = false;
  // Searches eleven rows around the middle of the bar, column by column, because the exact place
  // of the glyphs is not known. One pixel in the text colour is enough, and no more are read after
  // it.
  for (int x = window.left; x < other.x && !written; ++x) {
    for (int y = other.y - 5; y <= other.y + 5; ++y) {
      written = written || ScreenPixel(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
    }
  }
  EXPECT_TRUE(written);
  DestroyWindow(second);
  DestroyWindow(first);
}

TEST_F(NonClientTest, FramesAreDrawnAroundTheClientArea) {
  struct Case {
    DWORD style;
    DWORD exStyle;
    COLORREF outer;
  };
  const Case cases[] = {
      {WS_BORDER, 0, GetSysColor(COLOR_WINDOWFRAME)},
      {WS_DLGFRAME, 0, GetSysColor(COLOR_3DLIGHT)},
      {0, WS_EX_CLIENTEDGE, GetSysColor(COLOR_BTNSHADOW)},
  };
  for (const Case& c : cases) {
    HWND child = CreateWindowEx(c.exStyle, controltest::kParentClass, u"", WS_CHILD | WS_VISIBLE | c.style, 20, 20,
                                100, 50, m_parent, nullptr, nullptr, &m_other);
    ASSERT_NE(child, nullptr);
    RECT window;
    GetWindowRect(child, &window);
    // Reads the outermost pixel of the left edge and then of the top edge, both away from the
    // corners where two sides meet.
    EXPECT_EQ(ScreenPixel(window.left, window.top + 10), c.outer) << std::hex << c.style << " " << c.exStyle;
    EXPECT_EQ(ScreenPixel(window.left + 30, window.top), c.outer);
    DestroyWindow(child);
  }
}

TEST_F(NonClientTest, AWindowThatPaintsItsOwnFrameKeepsIt) {
  // A window procedure that answers WM_NCPAINT itself gets no frame from the system.
  static const auto proc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Returning here keeps the message from DefWindowProc, which would draw the border. WS_BORDER
    // still reserves its strip, so the parent's colour stays visible there.
    if (message == WM_NCPAINT) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
  };
  WNDCLASS wc{};
  // The plus turns the lambda, which captures nothing, into a plain function pointer.
  wc.lpfnWndProc = +proc;
  // Differs from the COLOR_BTNFACE expected at the edge, so the child's own background cannot be
  // mistaken for the parent's.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = u"OwnFrame";
  RegisterClass(&wc);
  HWND child = CreateWindowEx(0, u"OwnFrame", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 100, 50, m_parent,
                              nullptr, nullptr, nullptr);
  RECT window;
  GetWindowRect(child, &window);
  EXPECT_EQ(ScreenPixel(window.left, window.top + 10), GetSysColor(COLOR_BTNFACE)) << "the parent's background";
  DestroyWindow(child);
}

}  // namespace
