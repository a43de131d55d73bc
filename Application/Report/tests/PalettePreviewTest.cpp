// The palette previews: the colour strip and swatches as bitmap files laid out by hand, the
// pages of the instrument's own template as golden bytes, and the two kinds' failure paths.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Application/Report/CPalettePreviewBuilder.h"
#include "Application/Report/ReportEntryPalette.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using reporttest::Get;
using reporttest::Put;

constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
constexpr char16_t kOutput[] = u"\\Temp\\Out\\";
// The bitmap folder takes its name from the page, ReportPreviewPalette.htm. SetUp creates only
// kOutput, so the build has to make this one.
constexpr char16_t kFiles[] = u"\\Temp\\Out\\ReportPreviewPalette_files\\";

using reporttest::GoldenPage;
// Writes the lowest byte first whatever the byte order of the machine, so 62 gives 3E 00 00 00.
// The braces build the string from single characters, which keeps the zero bytes.
std::string Le32(uint32_t v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                     static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// A 24-bit bitmap file one pixel wide, laid out by hand: file header, 40-byte info header,
// then rows of blue, green, red and one padding byte, bottom row first.
std::string ExpectedBitmap(const std::string& rows) {
  // Each row takes 4 bytes, three for the pixel and one of padding, so rows must be a multiple of
  // 4 long. Two colours give 8 bytes, a height of 2 and a file size of 54 + 8 = 62. The pixels
  // start at 54, after a 14-byte file header and the 40-byte info header.
  const uint32_t count = static_cast<uint32_t>(rows.size() / 4);
  std::string bytes = "BM" + Le32(54 + 4 * count) + Le32(0) + Le32(54);
  // The four literal bytes are one plane and 24 bits per pixel. Their length is given because the
  // string would otherwise end at the first zero byte.
  bytes += Le32(40) + Le32(1) + Le32(count) + std::string("\x01\x00\x18\x00", 4) + Le32(0) + Le32(4 * count) +
           Le32(0) + Le32(0) + Le32(0) + Le32(0);
  return bytes + rows;
}

// Main colours (1,2,3) and (250,128,0); special colours red, green, blue and white.
const char kXmlPalette[] =
    "<?xml version='1.0'?>\r\n"
    "<Palette>\r\n"
    "<Version>2.0</Version>\r\n"
    "<SpecialColors>\r\n"
    "<NoData R=\"255\" G=\"0\" B=\"0\" F=\"0\"/>\r\n"
    "<NoDetection R=\"0\" G=\"255\" B=\"0\" F=\"0\"/>\r\n"
    "<NoSynchro R=\"0\" G=\"0\" B=\"255\" F=\"0\"/>\r\n"
    "<Spare R=\"255\" G=\"255\" B=\"255\" F=\"1\"/>\r\n"
    "</SpecialColors>\r\n"
    "<MainColors>\r\n"
    "<Color R=\"1\" G=\"2\" B=\"3\" F=\"0\"/>\r\n"
    "<Color R=\"250\" G=\"128\" B=\"0\" F=\"0\"/>\r\n"
    "</MainColors>\r\n"
    "</Palette>\r\n";

class PalettePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on without
    // the staged templates.
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(CreateDirectory(kOutput, nullptr));
    Put(u"\\Temp\\Amplitude.pal", kXmlPalette);
  }
  platform::TemporaryRoot root;
  HWND window = nullptr;
};

TEST_F(PalettePreviewTest, AUTPaletteGivesItsGoldenPageAndBitmapsByteForByte) {
  CString page;
  ASSERT_TRUE(report_BuildPreviewPaletteUT(window, kTemplates, u"\\Temp\\Amplitude.pal", kOutput, page));
  EXPECT_EQ(page, CString(u"\\Temp\\Out\\ReportPreviewPalette.htm"));
  EXPECT_EQ(Get(page), GoldenPage("ReportPreviewPaletteUT.htm"));
  // The first colour is the bottom row.
  EXPECT_EQ(Get((CString(kFiles) + u"MainColors.bmp").GetString()),
            ExpectedBitmap(std::string("\x03\x02\x01\x00\x00\x80\xFA\x00", 8)));
  // Bytes are in file order, blue, green, red, so red is 00 00 FF. Some begin with a zero byte,
  // hence the explicit length of 3 below, with the padding byte added after it. The F value of the
  // palette entry does not appear in the bitmap.
  const char* swatches[] = {"\x00\x00\xFF", "\x00\xFF\x00", "\xFF\x00\x00", "\xFF\xFF\xFF"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    CString path;
    path.Format(u"%sSpecialColors%d.bmp", kFiles, i);
    EXPECT_EQ(Get(path), ExpectedBitmap(std::string(swatches[i], 3) + std::string(1, '\0')));
  }
}

TEST_F(PalettePreviewTest, AnEddyCurrentPaletteNamesOnlyTheFirstSpecialColour) {
  CString page;
  // Uses the same palette file as the UT test, so a difference between the two golden pages comes
  // from the entry point and not from the input.
  ASSERT_TRUE(report_BuildPreviewPaletteECT(window, kTemplates, u"\\Temp\\Amplitude.pal", kOutput, page));
  EXPECT_EQ(Get(page), GoldenPage("ReportPreviewPaletteECT.htm"));
}

TEST_F(PalettePreviewTest, AnUnreadablePaletteGivesNoUTPageButAnEmptyEddyCurrentOne) {
  Put(u"\\Temp\\Broken.pal", "<?xml version='1.0'?>\r\n<Palette><Version>2.1</Version></Palette>\r\n");
  CString page;
  // The UT build returns false and writes no page, but still sets the page path. Its check for an
  // absent file is made before the eddy current build writes a page of its own.
  EXPECT_FALSE(report_BuildPreviewPaletteUT(window, kTemplates, u"\\Temp\\Broken.pal", kOutput, page));
  EXPECT_EQ(page, CString(u"\\Temp\\Out\\ReportPreviewPalette.htm"));
  EXPECT_EQ(Get(page), "<absent>");
  ASSERT_TRUE(report_BuildPreviewPaletteECT(window, kTemplates, u"\\Temp\\Broken.pal", kOutput, page));
  EXPECT_EQ(Get(page), GoldenPage("ReportPreviewPaletteEmpty.htm"));
  // The eddy current build succeeds with a page but writes no strip, as there are no colours to
  // draw.
  EXPECT_EQ(Get((CString(kFiles) + u"MainColors.bmp").GetString()), "<absent>");
}

TEST_F(PalettePreviewTest, ASecondBuildReplacesTheBitmaps) {
  CString page;
  ASSERT_TRUE(report_BuildPreviewPaletteUT(window, kTemplates, u"\\Temp\\Amplitude.pal", kOutput, page));
  // A palette may also be plain text, here one line with one colour and no special colours. The
  // strip must shrink from two rows to one, and the page must count 1.
  Put(u"\\Temp\\Grey.pal", "128,128,128,0\r\n");
  ASSERT_TRUE(report_BuildPreviewPaletteUT(window, kTemplates, u"\\Temp\\Grey.pal", kOutput, page));
  EXPECT_EQ(Get((CString(kFiles) + u"MainColors.bmp").GetString()),
            ExpectedBitmap(std::string("\x80\x80\x80\x00", 4)));
  const std::string text = Get(page);
  EXPECT_NE(text.find("<TD CLASS = \"GENERAL_CELL\" COLSPAN=\"2\">1</TD>"), std::string::npos);
  // Looks at the page text only: the new page must not refer to a swatch of the first palette.
  EXPECT_EQ(text.find("SpecialColors0.bmp"), std::string::npos);
}

TEST_F(PalettePreviewTest, OnlyThePaletteKeywordsAreKnown) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  Put(u"\\Temp\\T\\TemplatePreviewPalette.htm",
      "<&PREVIEW_PALETTE/TITLE_COLORS_QUANTITY>=<&PREVIEW_PALETTE/MAIN_COLORS_QUANTITY>|"
      "<&PREVIEW_PALETTE/SPECIAL_COUNT>|<&PREVIEW_PALETTE/SECTION>|<&PREVIEW/TITLE_FILENAME>");
  // The builder is used directly, with a template of the test's own. The quantity is 2 because
  // only the main colours count, not the four special ones. A tag from another section,
  // PREVIEW/TITLE_FILENAME, is refused like an unknown keyword.
  CUTPalettePreviewBuilder builder(nullptr, u"\\Temp\\T\\", CString(), u"\\Temp\\Amplitude.pal");
  ASSERT_TRUE(builder.Build(u"\\Temp\\Page.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Page.htm"),
            "Quantity=2|Tag &lt;&amp;PREVIEW_PALETTE/SPECIAL_COUNT&gt; is not supported.|"
            "Tag &lt;&amp;PREVIEW_PALETTE/SECTION&gt; is not supported.|"
            "Tag &lt;&amp;PREVIEW/TITLE_FILENAME&gt; is not supported.");
}

TEST(PaletteBitmapTest, NothingIsWrittenForNoColoursOrNoPathAndAFailureLeavesNoFile) {
  platform::TemporaryRoot root;
  const PALETTEENTRY colours[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  // Each of these three calls has one bad argument, in turn a null array, a count of zero and an
  // empty path, so each refusal is tested by itself.
  EXPECT_FALSE(CPalettePreviewBuilder::WriteColorBitmap(nullptr, 2, u"\\Temp\\a.bmp"));
  EXPECT_FALSE(CPalettePreviewBuilder::WriteColorBitmap(colours, 0, u"\\Temp\\a.bmp"));
  EXPECT_FALSE(CPalettePreviewBuilder::WriteColorBitmap(colours, 2, CString()));
  EXPECT_EQ(Get(u"\\Temp\\a.bmp"), "<absent>");
  // A folder that does not exist: saving fails and nothing is left.
  EXPECT_FALSE(CPalettePreviewBuilder::WriteColorBitmap(colours, 2, u"\\Temp\\none\\a.bmp"));
  EXPECT_EQ(Get(u"\\Temp\\none\\a.bmp"), "<absent>");
  // An existing file must be replaced as a whole, with nothing of the old text left in it.
  Put(u"\\Temp\\a.bmp", "old");
  ASSERT_TRUE(CPalettePreviewBuilder::WriteColorBitmap(colours, 2, u"\\Temp\\a.bmp"));
  // The first colour (10, 20, 30) becomes 1E 14 0A 00 and comes first in the file, which makes it
  // the bottom row; (40, 50, 60) follows as 3C 32 28 00.
  EXPECT_EQ(Get(u"\\Temp\\a.bmp"), ExpectedBitmap(std::string("\x1E\x14\x0A\x00\x3C\x32\x28\x00", 8)));
}

}  // namespace
