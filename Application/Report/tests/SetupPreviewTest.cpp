// Previews of setup and data files: an ultrasound and an eddy-current document in memory give
// the golden pages of the image's templates, the inspected area worked out by hand for both
// kinds of scan axis, and a document of the other kind gives no page.
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/ReportEntryPreviews.h"
#include "Application/Report/SetupPreviews.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"

namespace setuppreview {

using reporttest::ExpectGolden;
using reporttest::Get;
using reporttest::Put;

constexpr char16_t kTemplates[] = u"\\Storage Card\\App\\ZPQ\\Template\\Preview\\";
constexpr char16_t kOut[] = u"\\Temp\\";
constexpr double kSaveDate = 46096.0;  // 2026-03-15 as an automation date

class SetupPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
  }
  void TearDown() override { platform::ThisModule().RevokeClassObjects(); }

  static IHXTIFF50Ptr Document(E_HXTIFF_FILE_TYPE type) {
    IHXTIFF50Ptr document;
    EXPECT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    EXPECT_EQ(document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, type, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0), S_OK);
    EXPECT_EQ(document->CreateStandardTree(), S_OK);
    IPreviewPtr preview = document->GetPreviewGroupValue();
    preview->SetSaveDateTime(kSaveDate);
    preview->SetHeader(_bstr_t(u"Weld <7>"));
    preview->SetNotes(_bstr_t(u"North & south"));
    return document;
  }

  // An eddy-current file whose scan runs 0 to 0.5 and index 0 to 0.1, in cells of 0.001 by 0.0005.
  static IHXTIFF50Ptr EddyCurrentDocument(Mechanical_enumSynchro_UseOnlyToConvert synchro, double clock) {
    IHXTIFF50Ptr document = Document(E_HXTIFF_FILE_TYPE_ECT);
    IPreviewECTPtr area = document->GetPreviewGroupValue()->GetPreviewECTGroupValue();
    area->SetScanStart(0.0);
    area->SetScanEnd(0.5);
    area->SetIndexStart(0.0);
    area->SetIndexEnd(0.1);
    area->SetScanIncrement(0.001);
    area->SetIndexIncrement(0.0005);
    area->SetSynchro_UseOnlyToConvert(synchro);
    area->SetFreqAcqClock(clock);
    return document;
  }

  platform::TemporaryRoot root;
};

TEST_F(SetupPreviewTest, AnUltrasoundSetupShowsItsFileAndChannelQuantity) {
  IHXTIFF50Ptr document = Document(E_HXTIFF_FILE_TYPE_UT);
  document->GetPreviewGroupValue()->GetPreviewUTGroupValue()->SetChannelQty(3);
  CString page;
  ASSERT_TRUE(report_BuildPreviewSetupUT(nullptr, kTemplates, document, false, u"\\Storage Card\\Setups\\Weld.tus",
                                         kOut, &page));
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewUT.htm"));
  const std::string html = Get(page.GetString());
  EXPECT_NE(html.find("<TD>Weld.tus</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>2026 / 03 / 15</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>Channel Quantity:</TD><TD>3</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>Weld &lt;7&gt;</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewSetupUT.htm");
}

TEST_F(SetupPreviewTest, AnEddyCurrentFileShowsItsAreaInLengthsOnAnEncoder) {
  IHXTIFF50Ptr document = EddyCurrentDocument(Mechanical_SYNCHRO_ONE_COUNTER_UseOnlyToConvert, 1000.0);
  CString page;
  ASSERT_TRUE(report_BuildPreviewSetupECT(nullptr, kTemplates, document, 1000.0, u"mm", false, kOut, &page));
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewECT.htm"));
  const std::string html = Get(page.GetString());
  // This preview's file name is the page's own.
  EXPECT_NE(html.find("<TD>ReportPreviewECT.htm</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>500.00 mm x 100.00 mm</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD>1.00 mm x 0.50 mm</TD>"), std::string::npos);
  ExpectGolden(html, "PreviewSetupECT.htm");
}

TEST_F(SetupPreviewTest, TheScanAxisOfATimerIsShownInSeconds) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  Put(u"\\Temp\\T\\TemplatePreviewECT.htm", "<&PREVIEW_ECT_ACQUISITION/SECTION>");
  Put(u"\\Temp\\T\\TemplatePreviewECTAcquisition.htm",
      "<&PREVIEW_ECT_ACQUISITION/ACQUISITION_AREA>|<&PREVIEW_ECT_ACQUISITION/ACQUISITION_CELL_RESOLUTION>");
  struct Case {
    Mechanical_enumSynchro_UseOnlyToConvert synchro;
    double clock;
    bool threeDecimals;
    const char* page;
  };
  // 1000 / clock x value seconds: 0.5 at 1000 Hz is 0.50 s, one cell of 0.001 is 0.0010 s; at
  // 200 Hz they are 2.50 s and 0.0050 s. The index axis stays a length.
  const Case cases[] = {
      {Mechanical_SYNCHRO_TIMER_UseOnlyToConvert, 1000.0, false, "0.50 s x 100.00 mm|0.0010 s x 0.50 mm"},
      {Mechanical_SYNCHRO_TIMER_UseOnlyToConvert, 200.0, true, "2.50 s x 100.000 mm|0.0050 s x 0.500 mm"},
      {Mechanical_SYNCHRO_ONE_COUNTER_UseOnlyToConvert, 200.0, true, "500.000 mm x 100.000 mm|1.000 mm x 0.500 mm"},
      // A clock of 0 gives no time at all.
      {Mechanical_SYNCHRO_TIMER_UseOnlyToConvert, 0.0, false, "N/A x 100.00 mm|N/A x 0.50 mm"},
  };
  for (const Case& c : cases) {
    CECTSetupPreviewBuilder builder(nullptr, u"\\Temp\\T\\", CString(), EddyCurrentDocument(c.synchro, c.clock),
                                    1000.0, u"mm", c.threeDecimals);
    ASSERT_TRUE(builder.Build(u"\\Temp\\Out.htm"));
    EXPECT_EQ(Get(u"\\Temp\\Out.htm"), c.page) << c.page;
  }
}

TEST_F(SetupPreviewTest, EddyCurrentTagsThatWriteNothingAndTheirMessages) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  // The raw and mix sections write nothing whatever the keyword; PREVIEW_ECT has a SECTION that
  // writes nothing and no keyword; the acquisition keywords answer only inside their template.
  Put(u"\\Temp\\T\\TemplatePreviewECT.htm",
      "[<&PREVIEW_ECT_SETUP_RAW/SECTION><&PREVIEW_ECT_SETUP_RAW/ANY><&PREVIEW_ECT_SETUP_MIX/TITLE_X>"
      "<&PREVIEW_ECT_SETUP_MIX/SECTION><&PREVIEW_ECT/SECTION>]<&PREVIEW_ECT/TITLE>"
      "<&PREVIEW_ECT_ACQUISITION/ACQUISITION_AREA>(<&PREVIEW_ECT_ACQUISITION/SECTION>)");
  CECTSetupPreviewBuilder builder(nullptr, u"\\Temp\\T\\", CString(),
                                  EddyCurrentDocument(Mechanical_SYNCHRO_TIMER_UseOnlyToConvert, 200.0), 1000.0,
                                  u"mm", false);
  ASSERT_TRUE(builder.Build(u"\\Temp\\Out.htm"));
  // Without its template the acquisition block writes nothing.
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"),
            "[]Tag &lt;&amp;PREVIEW_ECT/TITLE&gt; is not supported."
            "The TAG PREVIEW_ECT_ACQUISITION/ACQUISITION_AREA cannot be used outside the Preview ECT template file.()");

  // Inside its own template the acquisition SECTION tag writes nothing either.
  Put(u"\\Temp\\T\\TemplatePreviewECTAcquisition.htm",
      "<&PREVIEW_ECT_ACQUISITION/TITLE_ACQUISITION><&PREVIEW_ECT_ACQUISITION/SECTION>"
      "<&PREVIEW_ECT_ACQUISITION/AREA>");
  CECTSetupPreviewBuilder again(nullptr, u"\\Temp\\T\\", CString(),
                                EddyCurrentDocument(Mechanical_SYNCHRO_TIMER_UseOnlyToConvert, 200.0), 1000.0,
                                u"mm", false);
  Put(u"\\Temp\\T\\TemplatePreviewECT.htm", "<&PREVIEW_ECT_ACQUISITION/SECTION>");
  ASSERT_TRUE(again.Build(u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "Acquisition:Tag &lt;&amp;PREVIEW_ECT_ACQUISITION/AREA&gt; is not supported.");
}

TEST_F(SetupPreviewTest, UltrasoundTagsOfTheSectionItself) {
  ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  Put(u"\\Temp\\T\\TemplatePreviewUT.htm", "<&PREVIEW_UT/SECTION>|<&PREVIEW_UT/TITLE_CHANNEL_QTY><&PREVIEW_UT/CHANNEL_QTY>");
  CUTSetupPreviewBuilder builder(nullptr, u"\\Temp\\T\\", CString(), Document(E_HXTIFF_FILE_TYPE_UT), false, u"A.tus");
  ASSERT_TRUE(builder.Build(u"\\Temp\\Out.htm"));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "Tag &lt;&amp;PREVIEW_UT/SECTION&gt; is not supported.|Channel Quantity:0");
}

TEST_F(SetupPreviewTest, ADocumentOfTheOtherKindGivesNoPreview) {
  // An eddy-current file has no ultrasound summary and the reverse: the first value needed
  // fails, and the entry point answers false.
  CString page;
  EXPECT_FALSE(report_BuildPreviewSetupUT(nullptr, kTemplates, Document(E_HXTIFF_FILE_TYPE_ECT), false, u"A.tus",
                                          kOut, &page));
  EXPECT_EQ(page, CString(u"\\Temp\\ReportPreviewUT.htm"));
  EXPECT_FALSE(report_BuildPreviewSetupECT(nullptr, kTemplates, Document(E_HXTIFF_FILE_TYPE_UT), 1000.0, u"mm",
                                           false, kOut, &page));
  EXPECT_FALSE(report_BuildPreviewSetupECT(nullptr, kTemplates, IHXTIFF50Ptr(), 1000.0, u"mm", false, kOut, &page));
}

}  // namespace setuppreview
