// Probe and wedge previews from the image's templates: one golden page per file kind and record
// state, the values worked out by hand from the file bytes, and the refusals that make the file
// dialog show its unsupported-file page instead.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Report/ProbeWedgePreviewBuilders.h"
#include "Application/Report/ReportEntryPreviews.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"

namespace probewedgepreview {

using reporttest::Get;
using reporttest::Put;

// Lies inside the staged image, so these tests use the shipped templates rather than ones written
// by the test.
constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
// Each preview goes here under a fixed name for its file kind, so a second preview of the same
// kind would replace the first.
constexpr char16_t kOut[] = u"\\Temp\\";
constexpr char16_t kProbes[] = u"\\Storage Card\\Probes\\";

using reporttest::GoldenPage;
using reporttest::ExpectGolden;

// Bytes of an older (1584-byte) record file, as the old software wrote them.
std::string OlderRecordFile(uint16_t version, const std::u16string& firstText, size_t secondAt,
                            const std::u16string& secondText, const double (&numbers)[6], size_t numbersAt) {
  // The file is a two-byte version followed by a 1584-byte record. Offsets passed in count from
  // the start of the record, hence the 2 added at each write. The zero fill also ends the texts.
  std::string bytes(2 + 1584, '\0');
  // Only the low byte is written and the high one stays zero, so this works for versions below
  // 256.
  bytes[0] = static_cast<char>(version);
  // Writes UTF-16 with the low byte first and without a terminator. The text has to fit before the
  // next field, as nothing here checks its length.
  auto wide = [&](size_t at, const std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      bytes[2 + at + 2 * i] = static_cast<char>(text[i] & 0xFF);
      bytes[2 + at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
  };
  wide(0, firstText);
  wide(secondAt, secondText);
  // Copied bytewise because the target need not be aligned for a double. Six doubles take 48
  // bytes, so starting at 0x600 they end at 0x630, which is exactly the record's 1584 bytes.
  for (size_t i = 0; i < 6; ++i) std::memcpy(&bytes[2 + numbersAt + 8 * i], &numbers[i], 8);
  return bytes;
}

// Each test gets a fresh root with the image staged into it, so files written by one test do not
// reach another.
class ProbeWedgePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // Must succeed outright: a folder that was already there would fail the test.
    ASSERT_TRUE(CreateDirectory(kProbes, nullptr));
  }
  // A member, so it is in place before SetUp stages the image and goes only after TearDown.
  platform::TemporaryRoot root;
};

TEST_F(ProbeWedgePreviewTest, PhasedArrayProbeOfTheCurrentVersion) {
  CUT_PAProbeInformation probe;
  // The last number, 0.0125 m, is the reference point. Times 1000 it is 12.50 mm, and the page
  // shows it negated.
  probe.SetAll(3, CString(u"5L64<A2>"), CString(u"Q&1234"), 64, 0.0006, 5000000.0, 0.0125, nullptr);
  ASSERT_EQ(probe.Write(CString(kProbes) + u"Weld.tpp"), 1);
  CString page;
  // The factor turns metres into the unit named next to it. The flag after the unit selects the
  // decimals of a length: false gives two, as in 12.50 mm, and true gives three.
  ASSERT_TRUE(report_BuildPreviewProbeUT_PA(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut,
                                            CString(kProbes) + u"Weld.tpp", &page));
  // The builder reports where it wrote the page, and the test reads the HTML back through that
  // path.
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewProbePA.htm"));
  const std::string html = Get(page.GetString());
  // The reference point shows with the opposite sign; model and serial number are escaped.
  EXPECT_NE(html.find("<TD>-12.50 mm</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>5L64&lt;A2&gt;</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>Q&amp;1234</TD>"), std::string::npos);
  // The searches above name the values that matter, so a failure is easy to read; the golden page
  // then holds everything else in place.
  ExpectGolden(html, "PreviewProbePA.htm");
  // Previewing leaves the probe folder as it was.
  EXPECT_EQ(GetFileAttributes(u"\\Storage Card\\Probes\\CRS"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ProbeWedgePreviewTest, PhasedArrayProbeConvertedFromAnOlderFile) {
  // Model, serial number, then frequency 3.5 MHz, element size, two unused, at 0x600; quantity
  // 32 at 0x624 and pitch 0.5 mm at 0x628 follow.
  const double numbers[6] = {3.5, 0.0, 0.0, 0.0, 0.0, 0.0};
  // The older record keeps the frequency in MHz, 3.5, where the current class takes hertz. The
  // expected 3.50 MHz shows that it was converted.
  std::string bytes = OlderRecordFile(1, u"OLD-PA", 0x200, u"SN-77", numbers, 0x600);
  // These fields lie inside the block of six numbers: 0x624 is the upper half of the fifth and
  // 0x628 is the sixth. They must therefore be written after OlderRecordFile, which has put zeros
  // there. One byte is enough for the quantity 32.
  bytes[2 + 0x624] = 32;
  const double pitch = 0.0005;
  std::memcpy(&bytes[2 + 0x628], &pitch, 8);
  Put(u"\\Storage Card\\Probes\\Old.tpp", bytes);
  CString page;
  ASSERT_TRUE(report_BuildPreviewProbeUT_PA(nullptr, kTemplates, 39.36996, CString(u"in"), true, kOut,
                                            u"\\Storage Card\\Probes\\Old.tpp", &page));
  const std::string html = Get(page.GetString());
  EXPECT_NE(html.find("<TD>3.50 MHz</TD>"), std::string::npos);
  // 0.0005 m times 39.36996 is 0.0197, which becomes 0.020 with three decimals.
  EXPECT_NE(html.find("<TD>0.020 in</TD>"), std::string::npos);  // 0.5 mm
  // The test sets no probe type in the older record, and the page shows the converted probe as
  // Custom.
  EXPECT_NE(html.find("<TD>Custom</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewProbePAOlder.htm");
}

TEST_F(ProbeWedgePreviewTest, ConventionalProbeOfTheCurrentVersion) {
  CUT_UTProbeInformation probe;
  // Type code 0 prints as Conventional. The element size 0.00635 m becomes 6.35 mm.
  probe.SetAll(0, CString(u"C-543"), CString(u"UT-9"), 2250000.0, 0.00635, nullptr);
  ASSERT_EQ(probe.Write(u"\\Storage Card\\Probes\\Contact.tup"), 1);
  CString page;
  ASSERT_TRUE(report_BuildPreviewProbeUT_UT(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut,
                                            u"\\Storage Card\\Probes\\Contact.tup", &page));
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewProbeUT.htm"));
  const std::string html = Get(page.GetString());
  EXPECT_NE(html.find("<TD>2.25 MHz</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>6.35 mm</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>Conventional</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewProbeUT.htm");
}

TEST_F(ProbeWedgePreviewTest, ConventionalProbeOfAnUnknownTypeCode) {
  CUT_UTProbeInformation probe;
  // Type code 4 has no name to print, yet the file is still previewed and not refused. With the
  // decimals flag true, 0.003 m reads 3.000 mm.
  probe.SetAll(4, CString(u"Dual"), CString(u""), 10000000.0, 0.003, nullptr);
  ASSERT_EQ(probe.Write(u"\\Storage Card\\Probes\\Dual.tup"), 1);
  CString page;
  ASSERT_TRUE(report_BuildPreviewProbeUT_UT(nullptr, kTemplates, 1000.0, CString(u"mm"), true, kOut,
                                            u"\\Storage Card\\Probes\\Dual.tup", &page));
  const std::string html = Get(page.GetString());
  // This finds N/A in some cell; the golden page settles which one.
  EXPECT_NE(html.find("<TD>N/A</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>3.000 mm</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewProbeUTUnknownType.htm");
}

TEST_F(ProbeWedgePreviewTest, PhasedArrayWedgeOfTheCurrentVersion) {
  CUT_PAWedgeInformation wedge;
  // The offset -0.0155 m keeps its sign and prints as -15.50 mm, unlike the probe's reference
  // point, which is negated for display.
  wedge.SetAll(CString(u"SA10-N55S"), CString(u"W-77"), 36.1, eWedgeOrientationNormal, -0.0155, 0.003, 0.008,
               2330.0, nullptr);
  ASSERT_EQ(wedge.Write(u"\\Storage Card\\Probes\\Wedge.tpw"), 1);
  CString page;
  ASSERT_TRUE(report_BuildPreviewWedgePA(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut,
                                         u"\\Storage Card\\Probes\\Wedge.tpw", &page));
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewWedgePA.htm"));
  const std::string html = Get(page.GetString());
  // With mm as the unit the velocity stays in metres per second and is not multiplied by 1000.
  EXPECT_NE(html.find("<TD>2330.0 m/s</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>36.1\xC2\xBA</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>-15.50 mm</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>Normal</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewWedgePA.htm");
}

TEST_F(ProbeWedgePreviewTest, PhasedArrayWedgeConvertedFromAnOlderFileInInches) {
  // Serial number at 0, model at 0x400; primary offset, secondary offset, height, velocity,
  // angle and orientation at 0x600.
  const double numbers[6] = {0.0254, 0.0, 0.0127, 2330.0, 45.0, 270.0};
  // The texts are the other way round from the older probe record: here the serial number comes
  // first and the model second.
  Put(u"\\Storage Card\\Probes\\Old.tpw", OlderRecordFile(1, u"OLD-SN", 0x400, u"OLD-WEDGE", numbers, 0x600));
  CString page;
  ASSERT_TRUE(report_BuildPreviewWedgePA(nullptr, kTemplates, 39.36996, CString(u"in"), true, kOut,
                                         u"\\Storage Card\\Probes\\Old.tpw", &page));
  const std::string html = Get(page.GetString());
  // 2330 m/s times 39.36996 is about 91732 inches per second, or 0.0917 per microsecond, rounded
  // to 0.092. In inches the velocity changes its time base as well as its length unit.
  EXPECT_NE(html.find("<TD>0.092 in./\xC2\xB5s</TD>"), std::string::npos);
  // The older primary offset 0.0254 m is 1.000 in and comes out negative, so converting a wedge
  // turns its sign. A wedge of the current version is shown as stored.
  EXPECT_NE(html.find("<TD>-1.000 in</TD>"), std::string::npos);
  // The orientation is stored as an angle in the older record, and 270 maps to Reverse.
  EXPECT_NE(html.find("<TD>Reverse</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewWedgePAOlder.htm");
}

TEST_F(ProbeWedgePreviewTest, ConventionalWedge) {
  CUT_UTWedgeInformation wedge;
  // The delay is given in seconds, so 0.0000035 prints as 3.50 microseconds. The offset -0.009 m
  // keeps its sign.
  wedge.SetAll(CString(u"ST1-45"), CString(u"U-9"), 45.0, 0.0000035, eUTWaveTypeShear, -0.009, nullptr);
  ASSERT_EQ(wedge.Write(u"\\Storage Card\\Probes\\Shoe.tuw"), 1);
  CString page;
  ASSERT_TRUE(report_BuildPreviewWedgeUT(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut,
                                         u"\\Storage Card\\Probes\\Shoe.tuw", &page));
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewWedgeUT.htm"));
  const std::string html = Get(page.GetString());
  EXPECT_NE(html.find("<TD>3.50 \xC2\xB5s</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>Shear</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>-9.00 mm</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewWedgeUT.htm");
}

TEST_F(ProbeWedgePreviewTest, UnreadableFilesWriteNoPage) {
  // The length 2 is passed because a literal taken as a C string would end at its zero byte and
  // lose half of the version.
  Put(u"\\Storage Card\\Probes\\Bad.tpp", std::string("\x09\x00", 2) + std::string(512, 'x'));
  Put(u"\\Storage Card\\Probes\\Bad.tuw", std::string("\x02\x00", 2) + std::string(512, 'x'));
  struct Case {
    // The four preview functions share this signature, which lets one table drive them all.
    bool (*build)(HWND, const CString&, const double&, const CString&, const bool&, const CString&, const CString&,
                  CString*);
    const char16_t* file;
    const char16_t* page;
  };
  // Two rows have a file with unusable contents and two name a file that does not exist. Each row
  // expects its own page name, so no page could be left over from another row.
  const Case cases[] = {
      {&report_BuildPreviewProbeUT_PA, u"\\Storage Card\\Probes\\Bad.tpp", u"\\Temp\\ReportPreviewProbePA.htm"},
      {&report_BuildPreviewProbeUT_UT, u"\\Storage Card\\Probes\\Absent.tup", u"\\Temp\\ReportPreviewProbeUT.htm"},
      {&report_BuildPreviewWedgePA, u"\\Storage Card\\Probes\\Absent.tpw", u"\\Temp\\ReportPreviewWedgePA.htm"},
      {&report_BuildPreviewWedgeUT, u"\\Storage Card\\Probes\\Bad.tuw", u"\\Temp\\ReportPreviewWedgeUT.htm"},
  };
  for (const Case& c : cases) {
    CString page;
    EXPECT_FALSE(c.build(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut, c.file, &page));
    // The path is filled in even on failure, so callers must go by the return value and not by
    // whether a path came back.
    EXPECT_EQ(page, CString(c.page));
    EXPECT_EQ(GetFileAttributes(c.page), INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(ProbeWedgePreviewTest, ForeignSectionsAndTagsAreRefused) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  // Stands in for the image's template: the builder below is pointed at this folder and looks for
  // the file by this name.
  Put(u"\\Temp\\T\\TemplatePreviewProbeUT_UT.htm",
      "<&PREVIEW_PROBE/SECTION>|<&PREVIEW_PROBE/PROBE_NUMBER_ELEMENT>|<&PREVIEW_PROBE_CHARACTERIZATION/DATE>|"
      "<&PREVIEW/FILE_NAME>");
  CUT_UTProbeInformation probe;
  // A default record will do, since none of the four tags prints a value from it.
  ASSERT_EQ(probe.Write(u"\\Storage Card\\Probes\\P.tup"), 1);
  CUTProbePreviewBuilder builder(nullptr, u"\\Temp\\T\\", CString(), CString(), 1000.0, CString(u"mm"), false,
                                 u"\\Storage Card\\Probes\\P.tup");
  ASSERT_TRUE(builder.Build(u"\\Temp\\P.htm"));
  // There are two kinds of refusal. A tag under the template's own PREVIEW_PROBE name that it does
  // not know is "not supported", while a tag of another section is told which template it belongs
  // to. Either way Build succeeds and the message takes the tag's place.
  EXPECT_EQ(Get(u"\\Temp\\P.htm"),
            "Tag &lt;&amp;PREVIEW_PROBE/SECTION&gt; is not supported.|"
            "Tag &lt;&amp;PREVIEW_PROBE/PROBE_NUMBER_ELEMENT&gt; is not supported.|"
            "The TAG PREVIEW_PROBE_CHARACTERIZATION/DATE cannot be used outside the Preview Probe "
            "Characterization template file.|"
            "The TAG PREVIEW/FILE_NAME cannot be used outside the Preview template file.");
}

TEST_F(ProbeWedgePreviewTest, ConventionalProbeWithItsCharacterisation) {
  CUT_UTProbeInformation probe;
  // The serial number names the spectrum image; its separators cannot lead out of the folder.
  probe.SetAll(0, CString(u"C-543"), CString(u"..\\A/7"), 5000000.0, 0.00635, nullptr);
  ASSERT_EQ(probe.Write(u"\\Storage Card\\Probes\\Measured.tup"), 1);
  // The folder sits beside the probe file and has to exist before the record and the picture are
  // written into it.
  ASSERT_TRUE(CreateDirectory(u"\\Storage Card\\Probes\\CRS", nullptr));
  CUTProbeCharacterisation2 record;
  record.SetBlockName(CString(u"IIW <V1>"));
  record.SetProcedureName(CString(u"P-17"));
  record.SetReferenceGain(42.4);
  record.SetMaxFrequency(5125000.0);
  record.SetAmplitudePeakGateA(81.25);
  record.SetMinus6dbLowerFrequency(3900000.0);
  record.SetMinus6dbHigherFrequency(6300000.0);
  record.SetMinus6dbCenterFrequency(5100000.0);
  record.SetMinus6dbBandwidthHz(2400000.0);
  // The figures fit together: 6.3 less 3.9 MHz is 2.4 MHz, which is 46.83 % of the 5.125 MHz
  // maximum.
  record.SetMinus6dbBandwidthPercent(46.83);
  record.SetMinus20dbLowerFrequency(2500000.0);
  record.SetMinus20dbHigherFrequency(7600000.0);
  record.SetMinus20dbCenterFrequency(5050000.0);
  record.SetMinus20dbBandwidthHz(5100000.0);
  // 5.1 MHz over a centre of 5.05 MHz is 100.99 %. A bandwidth above 100 % is valid and must not
  // be cut off.
  record.SetMinus20dbBandwidthPercent(100.99);
  record.SetYear(2024);
  record.SetMonth(5);
  record.SetDay(17);
  record.SetHour(10);
  record.SetMinute(30);
  // The record is found through the probe's file name, Measured, whereas the picture goes by the
  // serial number. Renaming the probe file alone would part it from its record.
  ASSERT_EQ(record.Write(u"\\Storage Card\\Probes\\CRS\\Measured.crs"), 1);
  // Both separators of the serial number become underscores and the dots stay, so ..\\A/7 gives
  // .._A_7.
  Put(u"\\Storage Card\\Probes\\CRS\\.._A_7.jpg", "not looked at");
  CString page;
  ASSERT_TRUE(report_BuildPreviewProbeUT_UT(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut,
                                            u"\\Storage Card\\Probes\\Measured.tup", &page));
  const std::string html = Get(page.GetString());
  // Month 5 is padded to two digits.
  EXPECT_NE(html.find("<TD>2024 / 05 / 17</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>IIW &lt;V1&gt;</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>100.99 %</TD>"), std::string::npos);
  // The tag points at the picture where it lies, in the probe's own folder, instead of at a copy
  // beside the page.
  EXPECT_NE(html.find("<IMG SRC=\"\\Storage Card\\Probes\\CRS\\.._A_7.jpg\">"), std::string::npos);
  ExpectGolden(html, "PreviewProbeUTCharacterised.htm");
}

}  // namespace probewedgepreview
