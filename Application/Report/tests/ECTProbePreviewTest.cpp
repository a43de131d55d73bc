// Eddy-current probe previews: a probe file built byte by byte gives the golden page of the
// image's templates, its elements listed by index offset; a file of another version gives the
// template without any tag; the group and element blocks follow their templates' placement.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Application/Report/ECTProbePreview.h"
#include "Application/Report/ReportEntryPreviews.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"

namespace ectprobepreview {

using reporttest::ExpectGolden;
using reporttest::Get;
using reporttest::Put;

constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
constexpr char16_t kOut[] = u"\\Temp\\";
constexpr char16_t kProbe[] = u"\\Storage Card\\Probes\\Coil.ecp";

void PutLE(std::string& bytes, size_t at, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct Slot {
  uint16_t word;
  uint16_t scanOffset;
  uint16_t indexOffset;
};

// A probe file: version word, then the record with its model, serial number, the bands of
// groups 0 and 1 and the element slots.
std::string ProbeFile(uint16_t version, const std::string& model, const std::string& serial,
                      std::initializer_list<Slot> slots) {
  std::string bytes(2 + 512, '\0');
  PutLE(bytes, 0, version, 2);
  bytes.replace(2 + 0x006, model.size(), model);
  bytes.replace(2 + 0x01A, serial.size(), serial);
  PutLE(bytes, 2 + 0x02E, 5000, 4);   // group 1: 50 kHz
  PutLE(bytes, 2 + 0x04E, 30000, 4);  // to 300 kHz
  PutLE(bytes, 2 + 0x032, 12345, 4);  // group 2: 123.45 kHz
  PutLE(bytes, 2 + 0x052, 67890, 4);  // to 678.9 kHz
  size_t n = 0;
  for (const Slot& slot : slots) {
    PutLE(bytes, 2 + 0x07A + 2 * n, slot.word, 2);
    PutLE(bytes, 2 + 0x0FA + 2 * n, slot.scanOffset, 2);
    PutLE(bytes, 2 + 0x17A + 2 * n, slot.indexOffset, 2);
    ++n;
  }
  return bytes;
}

class ECTProbePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_TRUE(CreateDirectory(u"\\Storage Card\\Probes", nullptr));
  }
  std::string Preview(const std::string& file) {
    Put(kProbe, file);
    CString page;
    EXPECT_TRUE(report_BuildPreviewProbeECT(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut, kProbe, &page));
    EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewProbeECT.htm"));
    return Get(page.GetString());
  }
  platform::TemporaryRoot root;
};

TEST_F(ECTProbePreviewTest, TwoGroupsOfThreeElementsGiveTheGoldenPage) {
  // Group 1 (field 1): index offsets 30, 10, 20, so elements 2, 3, 1 in that order. Group 2
  // (field 2): offsets 10, 10, 5, so element 3, then 1 and 2 in their record order.
  const std::string html = Preview(ProbeFile(2, "EC<4>&X", "S-0042",
                                             {{0x0081, 125, 30}, {0x0081, 7, 10}, {0x0081, 0, 20},
                                              {0x0101, 1, 10}, {0x0101, 2, 10}, {0x0101, 3, 5}}));
  EXPECT_NE(html.find("<TD>EC&lt;4&gt;&amp;X</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>50.000 - 300.000 Khz</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>123.450 - 678.900 Khz</TD>"), std::string::npos);
  const size_t first = html.find("<TR><TD>2</TD><TD>0.700000</TD><TD>1.000000</TD></TR>");
  const size_t second = html.find("<TR><TD>3</TD><TD>0.000000</TD><TD>2.000000</TD></TR>");
  const size_t third = html.find("<TR><TD>1</TD><TD>12.500000</TD><TD>3.000000</TD></TR>");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  const size_t group2 = html.find("<B>Group: 2</B>");
  ASSERT_NE(group2, std::string::npos);
  const size_t a = html.find("<TR><TD>3</TD><TD>0.300000</TD><TD>0.500000</TD></TR>", group2);
  const size_t b = html.find("<TR><TD>1</TD><TD>0.100000</TD><TD>1.000000</TD></TR>", group2);
  const size_t c = html.find("<TR><TD>2</TD><TD>0.200000</TD><TD>1.000000</TD></TR>", group2);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  ExpectGolden(html, "PreviewProbeECT.htm");
}

TEST_F(ECTProbePreviewTest, FilesOfAnotherVersionGiveTheTemplateWithoutItsTags) {
  // What the main template holds once every tag is taken out; the page's end gets its anchor.
  const std::string bare =
      "<HTML>\n<HEAD>\n\n</HEAD>\n<BODY>\n<TABLE BORDER=\"1\" CELLPADDING=\"2\" CELLSPACING=\"0\">\n"
      "<TR><TD></TD><TD></TD></TR>\n<TR><TD></TD><TD></TD></TR>\n</TABLE>\n\n"
      "<A HREF=\"\">&nbsp;</A></BODY>\n</HTML>\n";
  EXPECT_EQ(Preview(ProbeFile(3, "V3", "", {{0x0081, 0, 0}})), bare);
  EXPECT_EQ(Preview(ProbeFile(0, "V0", "", {{0x0081, 0, 0}})), bare);
  EXPECT_EQ(Preview(std::string("\x02", 1)), bare);
  CString page;
  EXPECT_TRUE(report_BuildPreviewProbeECT(nullptr, kTemplates, 1000.0, CString(u"mm"), false, kOut,
                                          u"\\Storage Card\\Probes\\Absent.ecp", &page));
  EXPECT_EQ(Get(page.GetString()), bare);
}

TEST_F(ECTProbePreviewTest, BlocksFollowWhereTheirTagsStand) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  Put(kProbe, ProbeFile(1, "M", "", {{0x0081, 0, 20}, {0x0081, 0, 10}, {0x0101, 0, 0}}));
  // Elements before any group write nothing; the group's own SECTION tag inside its template
  // writes nothing either; after the groups, the elements are the last group's.
  Put(u"\\Temp\\T\\TemplatePreviewProbeECT.htm",
      "[<&PREVIEW_PROBE_ELEMENT/SECTION>]<&PREVIEW_PROBE_GROUP/SECTION>(<&PREVIEW_PROBE_ELEMENT/SECTION>)"
      "<&PREVIEW_PROBE/PROBE_BANDWITH><&PREVIEW_PROBE/TITLE_PROBE_BLOCK_NAME>"
      "<&PREVIEW_PROBE_GROUP/PROBE_GROUP><&PREVIEW_PROBE/NO_SUCH>");
  Put(u"\\Temp\\T\\TemplatePreviewProbeECTGroup.htm",
      "G<&PREVIEW_PROBE_GROUP/PROBE_GROUP>:<&PREVIEW_PROBE_GROUP/SECTION><&PREVIEW_PROBE_ELEMENT/SECTION>;");
  Put(u"\\Temp\\T\\TemplatePreviewProbeECTElement.htm",
      "e<&PREVIEW_PROBE_ELEMENT/PROBE_ELEMENT><&PREVIEW_PROBE_ELEMENT/TITLE_ANYTHING>");
  CECTProbePreviewBuilder builder(nullptr, u"\\Temp\\T\\", CString(), CString(), 1000.0, u"mm", false, kProbe);
  ASSERT_TRUE(builder.Build(u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"),
            "[]G1:e2e1;G2:e1;(e1)Block Name"
            "The TAG PREVIEW_PROBE_GROUP/PROBE_GROUP cannot be used outside the Preview Probe ECT template file."
            "Tag &lt;&amp;PREVIEW_PROBE/NO_SUCH&gt; is not supported.");

  // Without the group template its repetition writes nothing and no message; the last group
  // stays current all the same.
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\TemplatePreviewProbeECTGroup.htm"));
  CECTProbePreviewBuilder bare(nullptr, u"\\Temp\\T\\", CString(), CString(), 1000.0, u"mm", false, kProbe);
  ASSERT_TRUE(bare.Build(u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"),
            "[](e1)Block Name"
            "The TAG PREVIEW_PROBE_GROUP/PROBE_GROUP cannot be used outside the Preview Probe ECT template file."
            "Tag &lt;&amp;PREVIEW_PROBE/NO_SUCH&gt; is not supported.");
}

}  // namespace ectprobepreview
