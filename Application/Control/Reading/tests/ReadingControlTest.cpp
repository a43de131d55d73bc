/*
 * Runs the reading control and the indicator without a real display: windows paint on a memory
 * surface installed as the screen, and the tests read pixels, fonts and texts back from there. The
 * fixture supplies the screen, a visible parent window and a large font, and Make creates a
 * control in that parent and pumps messages until it has settled. The derived ReadingControl only
 * opens inherited members for inspection. Painting of the reading control arrives through
 * messages, so its tests pump before they look at pixels. Conversion rules and clock texts are
 * checked on results alone, with no window created.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Application/Control/Reading/CReadingControl.h"
#include "Application/Control/Reading/tests/ReadingTestIds.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

// What the tests look at inside a reading control.
class ReadingControl : public CReadingControl {
 public:
  using CReadingControl::BestFitFont;
  using CReadingControl::CurrentFont;
  using CReadingControl::DefaultFontCharacterCount;
  using CReadingControl::DefaultFonts;
  using CReadingControl::OutputUnit;
  using CReadingControl::ShownValue;
  using CReadingControl::ValueRect;
};

// Measures a text on a memory DC, so no window is involved. The previous font is selected back
// before the DC goes, because a font must not be deleted while a DC still holds it, and callers
// delete theirs right afterwards.
SIZE Extent(HFONT font, const CString& text) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return size;
}

HFONT Font(LONG height) {
  LOGFONT record{};
  // By the GDI rule a negative height asks for a character height, a positive one for a cell
  // height that includes the internal leading.
  record.lfHeight = height;
  record.lfWeight = FW_NORMAL;
  // Seven characters are the six letters of the name plus the terminating zero.
  std::char_traits<char16_t>::copy(record.lfFaceName, u"Tahoma", 7);
  return ::CreateFontIndirect(&record);
}

// Reads back the record a font was created from. Callers compare the absolute lfHeight, since its
// sign only tells which kind of height was asked for.
LOGFONT Describe(HFONT font) {
  LOGFONT record{};
  ::GetObject(font, sizeof record, &record);
  return record;
}

// Members are destroyed in reverse order, so the parent window goes first, then the screen
// surface, the driver and the temporary root. Keep that order when adding members: a window must
// not outlive what it draws on.
class ReadingControlTest : public ::testing::Test {
 protected:
  ReadingControlTest() {
    // The surface becomes the screen before SetUp creates the first window, so painting lands in
    // it from the start.
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
  }
  void SetUp() override {
    // A popup without a border at (0, 0) makes the client coordinates of the parent equal to
    // screen coordinates. That is why the tests can use a control's rectangle directly as pixel
    // positions.
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    m_font = Font(-48);
  }
  ~ReadingControlTest() override {
    ::DeleteObject(m_font);
    CWnd::DeleteTempMap();
  }
  // A failed ASSERT here leaves only this helper, not the calling test. WM_SETFONT does not hand
  // the font over, so m_font stays with the fixture, which deletes it after the test's controls
  // are gone.
  void Make(ReadingControl& control, const RECT& rect) {
    ASSERT_TRUE(control.Create(rect, &m_parent, 1001));
    control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
    control.ShowWindow(SW_SHOW);
    m_driver.PumpUntilIdle();
  }
  COLORREF Pixel(int x, int y) const { return m_screen->ColorOf(m_screen->Value(x, y)); }
  // Compares a part of the screen, right and bottom edges excluded, with a stored picture, and
  // allows no differing pixel. Each pixel travels through a COLORREF, so the copy does not depend
  // on the pixel format of the screen.
  void ExpectMatchesGolden(const RECT& part, const std::string& name) {
    platform::SurfacePtr picture =
        platform::Surface::Create(part.right - part.left, part.bottom - part.top, platform::PixelFormat::Rgb888);
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) {
        picture->SetValue(x - part.left, y - part.top, picture->ValueOf(m_screen->ColorOf(m_screen->Value(x, y))));
      }
    }
    const std::string path = std::string(READING_GOLDEN_DIR) + "/" + name;
    // With the variable set, the picture is written and nothing is compared, so such a run proves
    // nothing about the drawing.
    if (std::getenv("READING_UPDATE_GOLDEN")) {
      ASSERT_TRUE(platform::SavePng(*picture, path));
      return;
    }
    platform::SurfacePtr expected = platform::LoadPng(path);
    ASSERT_NE(expected, nullptr) << "no golden picture " << path;
    const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, *picture);
    EXPECT_TRUE(difference.sameSize) << name;
    EXPECT_EQ(difference.pixels, 0) << name << ": first difference at (" << difference.x << "," << difference.y << ")";
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWnd m_parent;
  HFONT m_font = nullptr;
};

// A rule holds unit, output unit, threshold, direction, factor and format. With direction 0 a
// value past the threshold is divided: 1500 mm / 1000 gives 1.500 m. With direction 1 a value
// below it is multiplied: 0.5 dB * 10 gives 5 cB, while 3 dB stays.
TEST_F(ReadingControlTest, ValuesChangeUnitPastTheirRulesThreshold) {
  ReadingControl control;
  EXPECT_EQ(control.AddConversionRule(u"mm", u"m", 1000, 0, 1000, u"%.3f"), 0);
  // Units are matched without regard to case, so MM collides with the rule for mm. The result 1
  // means refused, as for the empty unit below.
  EXPECT_EQ(control.AddConversionRule(u"MM", u"km", 1, 0, 1, u"%.1f"), 1) << "one rule a unit";
  EXPECT_EQ(control.AddConversionRule(u"", u"m", 1, 0, 1, u"%.1f"), 1);
  EXPECT_EQ(control.AddConversionRule(u"us", u"ms", 1000, 0, 1000, u"%.3f"), 0);
  EXPECT_EQ(control.AddConversionRule(u"dB", u"cB", 1, 1, 10, u"%.0f"), 0);
  struct Case {
    const char16_t* unit;
    const char16_t* value;
    const char16_t* shown;
    const char16_t* outputUnit;
  } cases[] = {
      {u"mm", u"1500", u"1.500", u"m"},  {u"mm", u"999", u"999", u"mm"},   {u"Mm", u"2000", u"2.000", u"m"},
      {u"us", u"1234.5", u"1.234", u"ms"}, {u"mm", u"---", u"---", u"mm"}, {u"dB", u"0.5", u"5", u"cB"},
      {u"dB", u"3", u"3", u"dB"},        {u"%", u"87.5", u"87.5", u"%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.value).GetString());
    ASSERT_TRUE(control.SetUnit(c.unit));
    ASSERT_TRUE(control.SetValue(c.value));
    EXPECT_EQ(control.ShownValue(), CString(c.shown));
    EXPECT_EQ(control.OutputUnit(), CString(c.outputUnit));
    // Conversion touches only what is shown; the stored value stays as it was set, also for a text
    // such as --- that is no number.
    EXPECT_EQ(control.GetValue(), CString(c.value));
  }
  control.RemoveConversionRule(u"MM");
  ASSERT_TRUE(control.SetUnit(u"mm"));
  ASSERT_TRUE(control.SetValue(u"1600"));
  EXPECT_EQ(control.ShownValue(), CString(u"1600"));
  EXPECT_EQ(control.GetDoubleValue(), 1600.0);
  ASSERT_TRUE(control.SetValue(u"16 mm"));
  // The whole text must be a number: a trailing unit yields DBL_MAX instead of 16.
  EXPECT_EQ(control.GetDoubleValue(), DBL_MAX);
}

// Hour 0 and hour 12 both read 12, with AM and PM telling them apart; 13 becomes 1. Month, day and
// minute are padded to two digits, the hour is not.
TEST_F(ReadingControlTest, TheClockShowsDateAndTwelveHourTime) {
  struct Case {
    WORD hour, minute;
    const char16_t* text;
  } cases[] = {{0, 5, u"2026/03/07 12:05 AM"}, {11, 59, u"2026/03/07 11:59 AM"}, {12, 30, u"2026/03/07 12:30 PM"},
               {13, 0, u"2026/03/07 1:00 PM"}, {23, 9, u"2026/03/07 11:09 PM"}};
  for (const Case& c : cases) {
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = c.hour;
    time.wMinute = c.minute;
    EXPECT_EQ(CReadingControl::FormatDateTime(time, CReadingControl::kFormatDate | CReadingControl::kFormatTime, u' '),
              CString(c.text));
  }
  SYSTEMTIME time{};
  time.wHour = 9;
  // With one part asked for, the separator does not appear.
  EXPECT_EQ(CReadingControl::FormatDateTime(time, CReadingControl::kFormatTime, u' '), CString(u"9:00 AM"));
}

TEST_F(ReadingControlTest, TheDefaultFontsRunFromShortValuesToLongOnes) {
  // The lengths climb in equal steps from the minimum, fractions dropped: 1 + 1 * 254 / 4 = 64,
  // and 1 + 3 * 254 / 4 = 191. The maximum itself is not reached.
  EXPECT_EQ(ReadingControl::DefaultFontCharacterCount(0, 4, 1, 255), 1);
  EXPECT_EQ(ReadingControl::DefaultFontCharacterCount(1, 4, 1, 255), 64);
  EXPECT_EQ(ReadingControl::DefaultFontCharacterCount(2, 4, 1, 255), 128);
  EXPECT_EQ(ReadingControl::DefaultFontCharacterCount(3, 4, 1, 255), 191);
  ReadingControl control;
  Make(control, RECT{10, 10, 210, 60});
  EXPECT_FALSE(control.SetDefaultFontQuantity(1));
  EXPECT_TRUE(control.SetDefaultFontQuantity(3));
  // The range must start above 0 and end above its start; a refused call returns false.
  EXPECT_FALSE(control.SetDefaultFontCharacterRange(0, 5));
  EXPECT_FALSE(control.SetDefaultFontCharacterRange(5, 5));
  ASSERT_TRUE(control.SetDefaultFontCharacterRange(1, 9));
  ASSERT_EQ(control.DefaultFonts().size(), 3u);
  // A refused quantity leaves the existing set of three in place.
  EXPECT_FALSE(control.SetDefaultFontQuantity(1));
  EXPECT_EQ(control.DefaultFonts().size(), 3u);
  // Longer strings of the set get smaller fonts, and each fits the value's box.
  const CRect box = control.ValueRect();
  LONG previous = INT32_MAX;
  // The same steps for the range 1 to 9 and three fonts: 1, 1 + 8 / 3 = 3 and 1 + 16 / 3 = 6
  // characters.
  const int lengths[] = {1, 3, 6};
  for (int i = 0; i < 3; ++i) {
    HFONT font = control.DefaultFonts()[i];
    ASSERT_NE(font, nullptr);
    const SIZE size = Extent(font, CReadingControl::GenerateString(lengths[i]));
    EXPECT_LT(size.cx, box.Width());
    EXPECT_LT(size.cy, box.Height());
    const LONG height = std::labs(Describe(font).lfHeight);
    EXPECT_LE(height, previous);
    previous = height;
  }
  // A value picks the first font of the set with which it fits.
  ASSERT_TRUE(control.SetValue(u"12"));
  EXPECT_EQ(control.CurrentFont(), control.DefaultFonts()[0]);
}

TEST_F(ReadingControlTest, TheBestFitIsTheLargestFontThatFits) {
  ReadingControl control;
  Make(control, RECT{10, 10, 160, 50});
  ASSERT_TRUE(control.SetCaption(u"DA"));
  ASSERT_TRUE(control.SetUnit(u"mm"));
  ASSERT_TRUE(control.SetValue(u"12.35"));
  const CRect box = control.ValueRect();
  // The control is 150 by 40, so the box leaves a margin of 2 on each side.
  EXPECT_EQ(box, CRect(2, 2, 148, 38));
  const CString line = u"DA 12.35 mm";
  const LOGFONT chosen = Describe(control.CurrentFont());
  SIZE size = Extent(control.CurrentFont(), line);
  // Fitting means strictly smaller than the box; a text exactly as wide or as tall as the box
  // counts as too large, as the check of the taller font shows.
  EXPECT_LT(size.cx, box.Width());
  EXPECT_LT(size.cy, box.Height());
  // One pixel taller no longer fits.
  LOGFONT taller = chosen;
  taller.lfHeight = std::labs(chosen.lfHeight) + 1;
  HFONT next = ::CreateFontIndirect(&taller);
  size = Extent(next, line);
  EXPECT_TRUE(size.cx >= box.Width() || size.cy >= box.Height());
  ::DeleteObject(next);
  // A font that fits and may not grow is kept as it is.
  HFONT font = Font(-10);
  ReadingControl small;
  Make(small, RECT{10, 60, 160, 100});
  small.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  HFONT fit = Font(-10);
  ASSERT_TRUE(small.BestFitFont(fit, u"1", 100, 30, 1));
  // At this height the single digit leaves most of the 100 by 30 space free, so a fit that was
  // allowed to grow would have come back taller.
  EXPECT_EQ(std::labs(Describe(fit).lfHeight), 10);
  ::DeleteObject(fit);
  ::DeleteObject(font);
}

TEST_F(ReadingControlTest, OneLineAndTwoLineReadings) {
  ReadingControl line;
  Make(line, RECT{0, 0, 150, 30});
  line.SetCaption(u"A%");
  line.SetUnit(u"%");
  line.SetValue(u"87.5");
  ReadingControl block;
  Make(block, RECT{0, 40, 200, 100});
  ASSERT_FALSE(block.UseOneLineStyle(false));
  // The same call answers false at first and true when repeated, so the result is not simply the
  // style that was passed in.
  EXPECT_TRUE(block.UseOneLineStyle(false));
  block.SetColorScheme(0, 1);
  block.SetCaption(u"SA^");
  block.SetUnit(u"mm");
  block.SetValue(u"23.68");
  m_driver.PumpUntilIdle();
  ExpectMatchesGolden(RECT{0, 0, 200, 100}, "reading-one-and-two-lines.png");
  EXPECT_EQ(block.SetColorScheme(1, 2), 0);
  // The point lies 3 pixels inside the right edge and halfway down the block, which is 60 high and
  // starts at y = 40.
  EXPECT_EQ(Pixel(199 - 3, 40 + 30), RGB(0xC3, 0xFA, 0xDA)) << "scheme 1 of set 0 is the light background";
}

TEST_F(ReadingControlTest, IndicatorsDrawTheirActiveStatesInTheirCell) {
  CIndicator indicator;
  const UINT icons[] = {IDI_TEST_SYNC, IDI_TEST_ALARM, 0};
  indicator.Init(::GetModuleHandle(nullptr), icons, 10, RGB(0, 0, 0));
  indicator.SetState(0, true, false, &m_parent);  // position 10 is no cell: nothing was set
  m_driver.PumpUntilIdle();
  for (int x = 0; x < 100; x += 3) {
    // Samples every third pixel against one background pixel. ASSERT stops at the first difference
    // instead of reporting hundreds.
    for (int y = 38; y < 80; y += 3) ASSERT_EQ(Pixel(x, y), Pixel(0, 38)) << x << "," << y;
  }
  indicator.Init(::GetModuleHandle(nullptr), icons, 7, RGB(0, 0, 0));
  EXPECT_EQ(indicator.CellOrigin(), CPoint(38, 58));
  // Pending painting is finished first, so that it cannot cover what SetState draws. SetState
  // paints at once: the pixels below are read without another pump.
  m_driver.PumpUntilIdle();
  indicator.SetState(0, true, false, &m_parent);
  EXPECT_EQ(Pixel(38 + 8, 58 + 8), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(38 + 1, 58 + 1), RGB(0, 0, 0)) << "the icon is drawn over the cleared cell";
  indicator.SetState(1, true, true, &m_parent);
  EXPECT_EQ(Pixel(38 + 8, 58 + 8), RGB(0, 0, 255)) << "the later state is drawn on top";
  // The second picture leaves this point free, so the first state still shows through beneath it.
  EXPECT_EQ(Pixel(38 + 3, 58 + 3), RGB(255, 0, 0));
  indicator.SetState(0, true, false, &m_parent);  // already on: nothing changes
  // A redraw of state 0 would have put its red over the blue here.
  EXPECT_EQ(Pixel(38 + 8, 58 + 8), RGB(0, 0, 255));
  indicator.DeactivateAllStates(&m_parent);
  EXPECT_EQ(Pixel(38 + 8, 58 + 8), RGB(0, 0, 0));
}

}  // namespace
