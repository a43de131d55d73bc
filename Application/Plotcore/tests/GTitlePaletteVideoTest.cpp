// The title bar (single text and cell table), the palette indicator and the video window's
// geometry and colour scheme, on a headless screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/GPaletteInd.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GVideo.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Mfc/GdiObject.h"
#include "Platform/Window/InputInjection.h"

namespace {

using plotcoretest::GraphicWindowTest;

class GTitleTest : public GraphicWindowTest {
 protected:
  // Create needs the fixture's parent window, which also receives the messages that the tests
  // count. If it fails, ASSERT_EQ leaves only this helper and the calling test goes on.
  void Place(CGTitle& title, const RECT& rect) {
    ASSERT_EQ(title.Create(rect, &m_parent, 8, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    title.SizeChanged();
  }
};

TEST_F(GTitleTest, ASingleTextIsCentredOnTheTitleColours) {
  CGTitle title;
  // Text is refused while there is no window, so Create has to come first.
  EXPECT_EQ(title.SetText(u"Early"), kPlotcoreNoWindow);
  Place(title, RECT{0, 0, 160, 20});
  ASSERT_EQ(title.SetColor(RGB(71, 158, 115)), kPlotcoreDone);
  ASSERT_EQ(title.SetBorderColor(RGB(117, 193, 155)), kPlotcoreDone);
  EXPECT_EQ(title.SetBorderColor(RGB(117, 193, 155)), kPlotcoreUnchanged);
  ASSERT_EQ(title.SetTextColor(RGB(255, 255, 255)), kPlotcoreDone);
  ASSERT_EQ(title.SetText(u"S-scan G1 C1"), kPlotcoreDone);
  long height = 0;
  ASSERT_EQ(title.GetHeightNeeded(height), kPlotcoreDone);
  EXPECT_EQ(height, 20);
  title.UpdateWindow();
  m_driver.PumpUntilIdle();
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, 0, 160, 20}), "title.png");
  EXPECT_EQ(title.GetBorderColor(), RGB(117, 193, 155));
}

TEST_F(GTitleTest, ATableOfCellsTakesThePlaceOfTheText) {
  CGTitle title;
  Place(title, RECT{0, 0, 200, 60});
  ASSERT_EQ(title.SetText(u"Single"), kPlotcoreDone);
  // The table can be sized before table mode is on. Once it is on, SetText without a line and
  // column changes nothing, and the single text set above is kept for the way back.
  ASSERT_EQ(title.SetColQty(2, false), kPlotcoreDone);
  ASSERT_EQ(title.SetArrayStyleState(true), kPlotcoreDone);
  EXPECT_EQ(title.SetText(u"Ignored"), kPlotcoreUnchanged);
  ASSERT_EQ(title.SetLineQty(3, true), kPlotcoreDone);
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kTitleLinesChanged), 1u);
  EXPECT_EQ(title.SetLineQty(3, true), kPlotcoreUnchanged);
  EXPECT_EQ(title.GetLineQty(), 3);
  ASSERT_EQ(title.SetText(1, 1, u"B2", true), kPlotcoreDone);
  EXPECT_EQ(title.SetText(1, 1, u"B2", true), kPlotcoreUnchanged);
  std::u16string text;
  EXPECT_EQ(title.GetText(text), kPlotcoreBadArgument) << "a cell needs its line and column";
  ASSERT_EQ(title.GetText(text, 1, 1), kPlotcoreDone);
  EXPECT_EQ(text, u"B2");
  long height = 0;
  ASSERT_EQ(title.GetHeightNeeded(height), kPlotcoreDone);
  // Three lines of the same height and 4 pixels of frame.
  EXPECT_GT(height, 3 * 8 + 4);
  EXPECT_EQ((height - 4) % 3, 0);
  EXPECT_EQ(title.SetBackgroundStyle(CGTitle::eBackgroundPerColumn, 0, 0), kPlotcoreBadArgument);
  ASSERT_EQ(title.SetArrayStyleState(false), kPlotcoreDone);
  ASSERT_EQ(title.GetText(text), kPlotcoreDone);
  EXPECT_EQ(text, u"Single") << "the single text was kept";
}

TEST_F(GTitleTest, BackgroundColoursAreCountedFromTheWindowColour) {
  CGTitle title;
  Place(title, RECT{0, 0, 100, 20});
  ASSERT_EQ(title.SetBackgroundColorQuantity(3), kPlotcoreDone);
  COLORREF colour = 0;
  // A quantity of 3 allows the indexes 0 to 2, so 3 is the first one refused.
  EXPECT_EQ(title.GetBackgroundColor(3, colour), kPlotcoreBadArgument);
  ASSERT_EQ(title.GetBackgroundColor(2, colour), kPlotcoreDone);
  // An entry without a brush still answers kPlotcoreDone; only the value 0xFFFFFFFF tells that no
  // colour is set.
  EXPECT_EQ(colour, 0xFFFFFFFFu) << "no brush yet";
  ASSERT_EQ(title.SetBackgroundColor(2, RGB(1, 2, 3)), kPlotcoreDone);
  ASSERT_EQ(title.GetBackgroundColor(2, colour), kPlotcoreDone);
  EXPECT_EQ(colour, RGB(1, 2, 3));
  ASSERT_EQ(title.SetColor(RGB(9, 9, 9)), kPlotcoreDone);
  ASSERT_EQ(title.GetBackgroundColor(0, colour), kPlotcoreDone);
  EXPECT_EQ(colour, RGB(9, 9, 9)) << "entry 0 follows the window colour";
  EXPECT_EQ(title.SetBackgroundStyle(static_cast<CGTitle::eBackgroundStyle>(2), 0, 0), kPlotcoreBadArgument);
}

TEST_F(GTitleTest, ADoubleClickIsPassedOnWhenAsked) {
  CGTitle title;
  Place(title, RECT{0, 0, 100, 20});
  m_driver.PumpUntilIdle();
  // The two values come back as wParam and lParam. Setting them does not switch the message on;
  // that takes SetDoubleClickMessageState.
  title.SetDoubleClickMessageParams(5, 6);
  m_driver.DoubleClick(POINT{50, 10});
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kTitleDoubleClick), 0u) << "not asked";
  title.SetDoubleClickMessageState(true);
  // The pause separates the two double clicks, so that the clicks of the first do not run into
  // those of the second.
  m_driver.Advance(1000);
  m_driver.DoubleClick(POINT{50, 10});
  m_driver.PumpUntilIdle();
  ASSERT_EQ(m_parentLog->Count(plotcore_msg::kTitleDoubleClick), 1u);
  EXPECT_EQ(m_parentLog->Last(plotcore_msg::kTitleDoubleClick).wParam, 5u);
  EXPECT_EQ(m_parentLog->Last(plotcore_msg::kTitleDoubleClick).lParam, 6);
}

TEST(GTitleFontTest, WeightsAndOrientationsBecomeTheirLogicalFontValues) {
  plotcoretest::ReportRecorder reports;
  // 400 and 700 are the Windows weights FW_NORMAL and FW_BOLD. Escapements count in tenths of a
  // degree, so 900 is 90 degrees. Orientation 3 is unknown: it gives 0 and accounts for the single
  // report.
  EXPECT_EQ(CGTitle::ConvertCompatibleFontWeightToLOGFONTWeight(0), 400);
  EXPECT_EQ(CGTitle::ConvertCompatibleFontWeightToLOGFONTWeight(1), 700);
  EXPECT_EQ(CGTitle::ConvertCompatibleFontOrientationToLOGFONTEscapement(1), 900);
  EXPECT_EQ(CGTitle::ConvertCompatibleFontOrientationToLOGFONTEscapement(2), 2700);
  EXPECT_EQ(CGTitle::ConvertCompatibleFontOrientationToLOGFONTEscapement(3), 0);
  EXPECT_EQ(reports.Reports().size(), 1u);
}

// A palette of `count` entries: a ramp from blue to red.
std::unique_ptr<CPalette> Ramp(int count) {
  // LOGPALETTE declares just one entry at its end, so the others need room behind it; with count
  // more entries the buffer has one to spare.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(count));
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i) {
    // Entry 0 is (0, 0, 255) and entry 255 is (255, 0, 0). The remainder keeps the values within a
    // byte for longer palettes, where entry 256 starts the ramp again.
    log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i % 256), 0, static_cast<BYTE>(255 - i % 256), 0};
  }
  auto palette = std::make_unique<CPalette>();
  // CreatePalette copies the entries into a GDI object, so the buffer may go when the function
  // returns.
  palette->CreatePalette(log);
  return palette;
}

TEST_F(GraphicWindowTest, APaletteIndicatorShowsTheFirstEntryAtTheBottom) {
  CGPaletteInd indicator;
  ASSERT_EQ(indicator.Create(RECT{0, 0, 10, 130}, &m_parent, 30003, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  indicator.SizeChanged();
  // The palette is a temporary that is destroyed at the end of this statement, so the indicator
  // has to take the colours from it during the call; the painting further down happens without it.
  ASSERT_EQ(indicator.SetPalette(Ramp(256).get()), kPlotcoreDone);
  EXPECT_EQ(indicator.GetColor(), 0xFFFFFFu) << "white behind the bar";
  HBITMAP bar = indicator.GetBarBitmap();
  EXPECT_EQ(indicator.SetPalette(Ramp(300).get()), kPlotcoreBadArgument);
  EXPECT_EQ(indicator.GetBarBitmap(), bar) << "the bar stays as it was";
  EXPECT_EQ(indicator.SetPalette(nullptr), kPlotcoreBadArgument);
  indicator.UpdateWindow();
  m_driver.PumpUntilIdle();
  // 256 rows shrunk to 128: the bottom row shows an entry near 0 (blue), the top one near 255.
  EXPECT_GE(GetBValue(ScreenPixel(5, 128)), 0xF8);
  // Each row stands for 256 / 128 = 2 entries, so the bottom one covers entries 0 and 1, with red
  // at most 1 and blue at least 254. The limits 0x07 and 0xF8 leave room for the way the bitmap is
  // shrunk.
  EXPECT_LE(GetRValue(ScreenPixel(5, 128)), 0x07);
  EXPECT_GE(GetRValue(ScreenPixel(5, 1)), 0xF8);
  EXPECT_LE(GetBValue(ScreenPixel(5, 1)), 0x07);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, 0, 10, 130}),
                                    "palette-indicator.png");
}

TEST_F(GraphicWindowTest, TheVideoWindowsInnerRectangleFollowsItsTitle) {
  CGVideo video;
  ASSERT_EQ(video.Create(RECT{10, 20, 110, 100}, &m_parent, 9, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  video.SizeChanged();
  // The window is 100 x 80: one pixel of border on the left, right and bottom gives 1, 99 and 79,
  // and the title takes the top 20. Without the title the top falls back to 1.
  EXPECT_EQ(video.GetInnerRect(), (RECT{1, 20, 99, 79}));
  // The inner rectangle moved by the window's place (10, 20): 1 + 10 = 11 and 20 + 20 = 40.
  EXPECT_EQ(video.GetDataRect(), (RECT{11, 40, 109, 99})) << "on the screen";
  ASSERT_EQ(video.ShowTitle(false), kPlotcoreDone);
  EXPECT_EQ(video.GetInnerRect().top, 1);
  EXPECT_EQ(video.ShowTitle(false), kPlotcoreUnchanged);
  ASSERT_EQ(video.SetColorScheme(0, 1), kPlotcoreDone);
  EXPECT_EQ(video.GetColor(), 0xFF00FFu) << "the colour key";
  COLORREF background = 0;
  video.GetTitlePtr()->GetBackgroundColor(0, background);
  // A COLORREF is laid out as 0x00BBGGRR, so this is red C3, green FA and blue DA.
  EXPECT_EQ(background, 0xDAFAC3u);
  EXPECT_EQ(video.GetTitlePtr()->GetTextColor(), 0x000000u);
  EXPECT_EQ(video.SetColorScheme(1, 2), kPlotcoreBadArgument);
  video.GetTitlePtr()->GetBackgroundColor(0, background);
  EXPECT_EQ(background, 0xDAFAC3u) << "unchanged";
  // The title is still hidden at this point, yet it takes the name.
  ASSERT_EQ(video.SetName(u"Camera"), kPlotcoreDone);
  std::u16string text;
  video.GetTitlePtr()->GetText(text);
  EXPECT_EQ(text, u"Camera");
}

}  // namespace
