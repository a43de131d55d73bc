// The static control: text placement and wrapping, the colours the parent picks, rectangles,
// frames and etched lines, pictures, owner drawing, click notifications and the focus it never
// takes.
#include "Platform/Controls/tests/ControlTestSupport.h"

namespace {

using controltest::ControlTest;
using controltest::Notification;

const COLORREF kShadow = RGB(128, 128, 128);

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class StaticControlTest : public ControlTest {};

TEST_F(StaticControlTest, TextStandsLeftCentredOrRight) {
  struct Case {
    DWORD style;
    const char* name;
  } cases[] = {{SS_LEFT, "left"}, {SS_CENTER, "centre"}, {SS_RIGHT, "right"}};
  const int width = 300;
  for (const Case& c : cases) {
    HWND hwnd = Make(u"STATIC", u"Gain", c.style, {0, 0, width, 30});
    RECT ink = Inked(hwnd, kFace);
    // Without any ink the comparisons of its edges below would say nothing about the text.
    ASSERT_GT(ink.right, ink.left) << c.name;
    int middle = (ink.left + ink.right) / 2;
    if (c.style == SS_LEFT) {
      // A few pixels of slack allow for the space a glyph keeps at its sides.
      EXPECT_LT(ink.left, 3) << c.name;
    } else if (c.style == SS_CENTER) {
      EXPECT_NEAR(middle, width / 2, 3) << c.name;
    } else {
      EXPECT_GT(ink.right, width - 4) << c.name;
    }
    // The next case makes its control in the same place, so the old one must be gone first.
    DestroyWindow(hwnd);
  }
}

TEST_F(StaticControlTest, LongTextWrapsUnlessToldNotTo) {
  const char16_t* text = u"Reject level above the gate threshold";
  HWND wrapped = Make(u"STATIC", text, SS_LEFT, {0, 0, 90, 120});
  HWND single = Make(u"STATIC", text, SS_LEFTNOWORDWRAP, {0, 130, 90, 250}, 101);
  HWND simple = Make(u"STATIC", text, SS_SIMPLE, {100, 0, 190, 120}, 102);
  RECT a = Inked(wrapped, kFace), b = Inked(single, kFace), c = Inked(simple, kFace);
  // The line height is measured from the unwrapped control, not assumed, so the test holds for
  // whatever font is in use.
  int line = b.bottom - b.top;
  ASSERT_GT(line, 0);
  EXPECT_GT(a.bottom - a.top, 2 * line) << "wrapped over several lines";
  // The control is 90 wide, so ink up to its right edge shows that the text ran on and was clipped
  // there.
  EXPECT_EQ(b.right, 90) << "cut at the edge, not wrapped";
  EXPECT_EQ(c.bottom - c.top, line) << "SS_SIMPLE is one line";
}

TEST_F(StaticControlTest, PrefixUnderlinesUnlessNoPrefix) {
  HWND prefixed = Make(u"STATIC", u"&Gain", SS_LEFT, {0, 0, 100, 30});
  HWND plain = Make(u"STATIC", u"&Gain", SS_LEFT | SS_NOPREFIX, {0, 40, 100, 70}, 101);
  RECT a = Inked(prefixed, kFace), b = Inked(plain, kFace);
  // Without SS_NOPREFIX the ampersand is taken out and marks the letter after it, so the text gets
  // narrower. The width is what is compared, not the underline.
  EXPECT_LT(a.right - a.left, b.right - b.left) << "the ampersand is shown only with SS_NOPREFIX";
}

TEST_F(StaticControlTest, CentreImageCentresTextVertically) {
  HWND hwnd = Make(u"STATIC", u"Range", SS_LEFT | SS_CENTERIMAGE, {0, 0, 100, 60});
  RECT ink = Inked(hwnd, kFace);
  // The middle of 60 is 30. The slack is there because letters do not fill their line evenly above
  // and below.
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
}

TEST_F(StaticControlTest, TheParentChoosesBackgroundAndTextColours) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The brush and text colour are set before the control exists, so that its first painting
  // already asks for them.
  m_record.brush = red;
  m_record.textColor = RGB(0, 0, 255);
  HWND hwnd = Make(u"STATIC", u"MMMM", SS_LEFT, {0, 0, 100, 30});
  m_driver.PumpUntilIdle();
  // A point near the bottom right corner, clear of the text, shows the background brush.
  EXPECT_EQ(Pixel(hwnd, 95, 25), RGB(255, 0, 0));
  EXPECT_TRUE(Shows(hwnd, RGB(0, 0, 255)));
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(m_record.colorMessages.empty());
  EXPECT_EQ(m_record.colorMessages.back(), static_cast<UINT>(WM_CTLCOLORSTATIC));
  // The control paints with the test's brush, so it goes before the brush is deleted.
  DestroyWindow(hwnd);
  DeleteObject(red);
}

TEST_F(StaticControlTest, WithoutAnAnswerTheSystemColoursShow) {
  HWND hwnd = Make(u"STATIC", u"MMMM", SS_LEFT, {0, 0, 100, 30});
  m_driver.PumpUntilIdle();
  // The test leaves the record's brush and text colour alone, so the colours have to come from the
  // system's defaults.
  EXPECT_EQ(Pixel(hwnd, 95, 25), GetSysColor(COLOR_STATIC));
  EXPECT_TRUE(Shows(hwnd, GetSysColor(COLOR_STATICTEXT)));
}

TEST_F(StaticControlTest, DisabledTextIsGrey) {
  HWND hwnd = Make(u"STATIC", u"MMMM", SS_LEFT | WS_DISABLED, {0, 0, 100, 30});
  EXPECT_TRUE(Shows(hwnd, GetSysColor(COLOR_GRAYTEXT)));
  // Black is ruled out as well, since grey text drawn over or beside black text would pass the
  // first check.
  EXPECT_FALSE(Shows(hwnd, kBlack));
}

TEST_F(StaticControlTest, SettingTheTextRepaints) {
  HWND hwnd = Make(u"STATIC", u"I", SS_LEFT, {0, 0, 200, 30});
  RECT before = Inked(hwnd, kFace);
  // No explicit invalidation follows: changing the text has to be enough for the next measurement
  // to see the wider one.
  SetWindowText(hwnd, u"WWWWWW");
  RECT after = Inked(hwnd, kFace);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_EQ(controltest::TextOf(hwnd), u"WWWWWW");
}

TEST_F(StaticControlTest, RectanglesFramesAndEtchedLines) {
  // Each row probes one pixel of a 20 x 20 control, so a style appears several times where its
  // line and its inside both matter. The frames are checked on the edge, at 0 or 19. The etched
  // lines are a grey line with a white one directly beside it, at 0 and 1, and the face colour
  // further in.
  struct Case {
    DWORD type;
    POINT probe;
    COLORREF expected;
  } cases[] = {
      {SS_BLACKRECT, {10, 10}, kBlack},     {SS_GRAYRECT, {10, 10}, kShadow},
      {SS_WHITERECT, {10, 10}, kWhite},     {SS_BLACKFRAME, {0, 10}, kBlack},
      {SS_BLACKFRAME, {10, 10}, kFace},     {SS_WHITEFRAME, {19, 19}, kWhite},
      {SS_GRAYFRAME, {10, 0}, kShadow},     {SS_ETCHEDHORZ, {10, 0}, kShadow},
      {SS_ETCHEDHORZ, {10, 1}, kWhite},     {SS_ETCHEDHORZ, {10, 5}, kFace},
      {SS_ETCHEDVERT, {0, 10}, kShadow},    {SS_ETCHEDVERT, {1, 10}, kWhite},
      {SS_ETCHEDFRAME, {0, 0}, kShadow},    {SS_ETCHEDFRAME, {1, 1}, kWhite},
      {SS_ETCHEDFRAME, {19, 19}, kWhite},   {SS_ETCHEDFRAME, {10, 10}, kFace},
  };
  for (const Case& c : cases) {
    HWND hwnd = Make(u"STATIC", u"", c.type, {0, 0, 20, 20});
    m_driver.PumpUntilIdle();
    EXPECT_EQ(Pixel(hwnd, c.probe.x, c.probe.y), c.expected)
        << "type " << c.type << " at " << c.probe.x << "," << c.probe.y;
    DestroyWindow(hwnd);
  }
}

TEST_F(StaticControlTest, AStaticAsksForNothingAndNeverTakesTheFocus) {
  // SS_NOTIFY makes the static accept mouse clicks in the first place; without it the click would
  // pass through and the focus check would prove little.
  HWND hwnd = Make(u"STATIC", u"Gain", SS_LEFT | SS_NOTIFY, {10, 10, 100, 40});
  EXPECT_EQ(SendMessage(hwnd, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  m_driver.Click(ScreenPoint(hwnd, 5, 5));
  m_driver.PumpUntilIdle();
  EXPECT_NE(GetFocus(), hwnd);
}

TEST_F(StaticControlTest, NotifyReportsClicksAndDoubleClicks) {
  HWND notifying = Make(u"STATIC", u"Gain", SS_LEFT | SS_NOTIFY, {10, 10, 100, 40}, 7);
  HWND silent = Make(u"STATIC", u"Range", SS_LEFT, {10, 50, 100, 80}, 8);
  m_driver.Click(ScreenPoint(notifying, 5, 5));
  m_driver.PumpUntilIdle();
  m_driver.Click(ScreenPoint(silent, 5, 5));
  m_driver.PumpUntilIdle();
  // Moves the clock on so that the earlier click on the same control cannot pair with the first
  // press of the double click.
  m_driver.Clock().Advance(2000);
  m_driver.DoubleClick(ScreenPoint(notifying, 5, 5));
  m_driver.PumpUntilIdle();
  // The first entry is the single click. The double click gives the other two, as its first press
  // already counts as a click. The control with id 8 lacks SS_NOTIFY and adds nothing.
  EXPECT_EQ(Commands(), (std::vector<Notification>{{7, STN_CLICKED}, {7, STN_CLICKED}, {7, STN_DBLCLK}}));
}

TEST_F(StaticControlTest, OwnerDrawnStaticsAskTheParent) {
  HWND hwnd = Make(u"STATIC", u"", SS_OWNERDRAW, {5, 6, 55, 36}, 42);
  m_driver.PumpUntilIdle();
  // One drawing request is expected for one painting. The check is fatal because back() needs an
  // entry.
  ASSERT_EQ(m_record.draws.size(), 1u);
  DRAWITEMSTRUCT item = m_record.draws.back();
  EXPECT_EQ(item.CtlType, static_cast<UINT>(ODT_STATIC));
  EXPECT_EQ(item.CtlID, 42u);
  EXPECT_EQ(item.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(item.itemState, 0u);
  EXPECT_EQ(item.hwndItem, hwnd);
  EXPECT_NE(item.hDC, nullptr);
  // The rectangle is in the control's own coordinates: 55 - 5 is 50 wide and 36 - 6 is 30 high,
  // whatever its place in the parent.
  EXPECT_EQ(item.rcItem.right, 50);
  EXPECT_EQ(item.rcItem.bottom, 30);
  EnableWindow(hwnd, FALSE);
  // Asks for a repaint outright, so the test does not depend on EnableWindow causing one.
  InvalidateRect(hwnd, nullptr, TRUE);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_record.draws.back().itemState, static_cast<UINT>(ODS_DISABLED));
}

TEST_F(StaticControlTest, ABitmapIsDrawnAtTheCornerOrCentred) {
  // A 4x4 green bitmap.
  HDC display = GetDC(nullptr);
  HDC screen = CreateCompatibleDC(display);
  // Made from the display's DC, because a new memory DC holds a monochrome bitmap and one
  // compatible with it would have no green.
  HBITMAP bitmap = CreateCompatibleBitmap(display, 4, 4);
  ReleaseDC(nullptr, display);
  HGDIOBJ old = SelectObject(screen, bitmap);
  RECT all{0, 0, 4, 4};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(screen, &all, green);
  // The bitmap has to be out of this DC before the controls can draw it, since it can be selected
  // into just one DC at a time.
  SelectObject(screen, old);
  DeleteDC(screen);
  DeleteObject(green);

  HWND corner = Make(u"STATIC", u"", SS_BITMAP, {0, 0, 20, 20});
  HWND centred = Make(u"STATIC", u"", SS_BITMAP | SS_CENTERIMAGE, {30, 0, 50, 20}, 101);
  // The message returns the previous picture, and there is none yet.
  EXPECT_EQ(SendMessage(corner, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  SendMessage(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  EXPECT_EQ(SendMessage(corner, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(corner, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(corner, 3, 3), RGB(0, 255, 0));
  // The picture covers 0 to 3 both ways, so (4, 4) is the first pixel beyond its corner.
  EXPECT_EQ(Pixel(corner, 4, 4), kFace);
  EXPECT_EQ(Pixel(centred, 0, 0), kFace);
  // (20 - 4) / 2 is 8, so the centred picture covers 8 to 11; the checks at 11 and 12 mark its far
  // edge.
  EXPECT_EQ(Pixel(centred, 8, 8), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(centred, 11, 11), RGB(0, 255, 0));
  EXPECT_EQ(Pixel(centred, 12, 12), kFace);
  // The previous picture comes back on replacement; the control does not own it.
  EXPECT_EQ(SendMessage(corner, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  DestroyWindow(corner);
  DestroyWindow(centred);
  // Deleted last, because the centred control still refers to the bitmap until it is destroyed.
  DeleteObject(bitmap);
}

TEST_F(StaticControlTest, IconsAreKeptByEitherMessage) {
  HWND hwnd = Make(u"STATIC", u"", SS_ICON, {0, 0, 32, 32});
  // Made-up values are enough, as the test asks which handle is kept and nothing is painted while
  // they are set.
  auto first = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1234));
  auto second = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x5678));
  EXPECT_EQ(SendMessage(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(first), 0), 0);
  EXPECT_EQ(SendMessage(hwnd, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessage(hwnd, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(first));
  // STM_SETICON takes the handle in wParam and STM_SETIMAGE in lParam, yet both use one slot: this
  // returns the icon that STM_SETICON stored.
  EXPECT_EQ(SendMessage(hwnd, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(second)),
            reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessage(hwnd, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(second));
  EXPECT_EQ(SendMessage(hwnd, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "icons and bitmaps are kept apart";
  // Clear the icon before painting: these handles name no real icon.
  SendMessage(hwnd, STM_SETICON, 0, 0);
}

TEST_F(StaticControlTest, TheFontIsTheOneSet) {
  LOGFONT big{};
  // A negative height asks for characters 30 units high, not counting the leading inside the line.
  big.lfHeight = -30;
  HFONT font = CreateFontIndirect(&big);
  HWND small = Make(u"STATIC", u"Gain", SS_LEFT, {0, 0, 200, 60});
  HWND large = Make(u"STATIC", u"Gain", SS_LEFT, {0, 70, 200, 130}, 101);
  SendMessage(large, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(SendMessage(large, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // Zero means that no font was set and the system font is used.
  EXPECT_EQ(SendMessage(small, WM_GETFONT, 0, 0), 0);
  RECT a = Inked(small, kFace), b = Inked(large, kFace);
  EXPECT_GT(b.bottom - b.top, a.bottom - a.top);
  // The font stays the test's own, so the control using it goes first.
  DestroyWindow(large);
  DeleteObject(font);
}

}  // namespace
