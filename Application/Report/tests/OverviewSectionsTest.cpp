/*
 * Runs the layout and table overview sections through a small report class and compares the text
 * they give for short templates. ReadingsReport maps four tag names to ids of its own and passes
 * keywords with those ids to the matching section; other names and ids go to the base builder. A
 * test adds entries to the fixture's document, gives a section its context and only then builds a
 * page. The gate reference test needs no report and checks the filled array directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportOverviewSections.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"

namespace {

// A report of the reading sections, each enabled for the main template.
class ReadingsReport : public CInspectionReportBuilder {
 public:
  // The pointer is taken by value and moved on, so a test that passes its document keeps its own
  // reference.
  explicit ReadingsReport(IHXTIFF50Ptr document)
      : CInspectionReportBuilder(nullptr, u"\\Temp\\T\\", u"", std::move(document), u"UT", false, u"") {}
  // The order here must match the names in GetSectionId: index i serves id 100 + i. There is no
  // range check, so i must be 0 to 3.
  CReportSection* Sections(int i) {
    CReportSection* all[] = {&layout, &overview, &group, &detail};
    return all[i];
  }
  // The sections are active only while Generate runs. Its result is held until they are switched
  // off again, so a false result leaves them inactive as well.
  bool Build(const CString& outputPath) override {
    for (int i = 0; i < 4; ++i) Sections(i)->SetActive(1);
    const bool built = Generate(outputPath, u"Main.htm", IDS_REPORT_HTML_HEAD);
    for (int i = 0; i < 4; ++i) Sections(i)->SetActive(0);
    return built;
  }
  // Adds the step common to the four sections, the folders and the number of decimals, after the
  // base class has prepared its own. The entry data comes from the longer SetContext calls that
  // the tests make beforehand.
  void PrepareSections() override {
    CInspectionReportBuilder::PrepareSections();
    for (int i = 0; i < 4; ++i) Sections(i)->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
  // Names are compared whole, so TABLE_OVERVIEW does not catch TABLE_OVERVIEW_GROUP. The latter is
  // names[2], which gives id 102, and OutputKeyword then picks Sections(2), the group section.
  void GetSectionId(const CString& name, int& id) override {
    const char16_t* names[] = {u"LAYOUT", u"TABLE_OVERVIEW", u"TABLE_OVERVIEW_GROUP", u"TABLE_OVERVIEW_GROUP_DETAIL"};
    for (int i = 0; i < 4; ++i) {
      if (name == names[i]) {
        id = 100 + i;
        return;
      }
    }
    CInspectionReportBuilder::GetSectionId(name, id);
  }
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override {
    // The range must cover exactly the ids given out by GetSectionId, 100 to 103. A section added
    // there has to widen it here.
    if (id >= 100 && id < 104) {
      Sections(id - 100)->HandleKeyword(keyword, parameters);
      return;
    }
    CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
  }

  // Held by value, so a context set by a test stays in place while the same report builds several
  // pages.
  CReportSectionLayoutUT layout;
  CReportSectionTableOverview overview;
  CReportSectionTableOverviewGroup group;
  CReportSectionTableOverviewGroupDetail detail;
};

class OverviewSectionsTest : public reporttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    setup = document->GetSetupGroupValue();
    // Entries are placed on context index 2, so the group is filled up to at least three contexts
    // before any test runs.
    ut = setup->GetGroupUTValue(0);
    while (ut->GetContextQtyValue() < 3) ut->AddContextValue();
    package = document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
  }
  void TearDown() override {
    // As members these pointers would otherwise be held until the fixture is destroyed, which is
    // after the base teardown.
    setup = nullptr;
    ut = nullptr;
    package = nullptr;
    DocumentTest::TearDown();
  }
  // An entry of the indication table whose eight readings are `first` then the A position.
  IDefectUTPtr Entry(EReading first, double value, double scan = 0.0) {
    // Each call adds another entry to the package's table, so a test that needs one entry calls
    // this once.
    IDefectUTPtr entry = package->GetDefectTableUTGroupValue()->AddDefectUTValue();
    EXPECT_EQ(entry->SetGroupUTIndex(0), S_OK);
    // The index counts from zero: 2 is the third channel, shown as "VPA 3" in the detail row.
    EXPECT_EQ(entry->SetContextIndex(2), S_OK);
    EXPECT_EQ(entry->SetScan(scan), S_OK);
    while (entry->GetReadingQtyValue() < 8) entry->AddReadingValue();
    // Only reading 0 gets the caller's type; the other seven are A positions. All eight share one
    // value and the same gate A peak setting.
    for (ULONG n = 0; n < 8; ++n) {
      IReadingPtr reading = entry->GetReadingValue(n);
      EXPECT_EQ(reading->SetID(n == 0 ? first : eReading_APosition), S_OK);
      EXPECT_EQ(reading->SetValue(value), S_OK);
      EXPECT_EQ(reading->SetGate1(eGate_A), S_OK);
      EXPECT_EQ(reading->SetGate1MeasurementMode(eGateMeasurementMode_Peak), S_OK);
    }
    return entry;
  }

  ISetupPtr setup;
  IGroupUTPtr ut;
  IUTPackagePtr package;
  // Passed to the sections by address, like util. As fixture members both outlive the report that
  // a test creates locally.
  const CString units[1] = {u"us"};
  CUTReadingUtil util;
};

TEST_F(OverviewSectionsTest, TheGroupHeaderNamesTheFirstEntrysReadings) {
  IDefectUTPtr first = Entry(eReading_APercent, 80.04);
  ReadingsReport report(document);
  report.group.SetContext(u"mm", units, first, package, &util);
  // The length unit "mm" goes to the scan and index titles and "us" to the position reading, while
  // the percent reading shows its own unit. ENTRY_NUMBER belongs to the detail section, so the
  // group section refuses it.
  EXPECT_EQ(Page(report, "<&TABLE_OVERVIEW/TITLE_SECTION>|<&TABLE_OVERVIEW_GROUP/TITLE_ENTRY_NUMBER>|"
                         "<&TABLE_OVERVIEW_GROUP/TITLE_SCAN>|<&TABLE_OVERVIEW_GROUP/TITLE_INDEX>|"
                         "<&TABLE_OVERVIEW_GROUP/TITLE_READING_1>|<&TABLE_OVERVIEW_GROUP/TITLE_READING_2>|"
                         "<&TABLE_OVERVIEW_GROUP/TITLE_CHANNEL>|<&TABLE_OVERVIEW_GROUP/ENTRY_NUMBER>"),
            "Table|Entry #|Scan (mm)|Index (mm)|A% (%)|A^ (us)|Channel|"
            "Tag &lt;&amp;TABLE_OVERVIEW_GROUP/ENTRY_NUMBER&gt; is not supported.");
}

TEST_F(OverviewSectionsTest, ADetailRowOfTheOverview) {
  IDefectUTPtr entry = Entry(eReading_APercent, 80.04, 12.5);
  ut->GetContextValue(2)->GetBeamGroupValue()->SetRefractedAngle(55.0);
  ReadingsReport report(document);
  report::SReferenceSource references[3];
  // The references come from context 2, the same channel that the entry points to.
  report::GateReferenceSources(ut->GetContextValue(2), references);
  report.detail.SetContext(entry, 4, false, setup->GetContextQtyValue(), 1.0, setup, &util, references);
  const std::string row = "<&TABLE_OVERVIEW_GROUP_DETAIL/ENTRY_NUMBER>|<&TABLE_OVERVIEW_GROUP_DETAIL/SCAN>|"
                          "<&TABLE_OVERVIEW_GROUP_DETAIL/GROUP>|<&TABLE_OVERVIEW_GROUP_DETAIL/CHANNEL>|"
                          "<&TABLE_OVERVIEW_GROUP_DETAIL/READING_1>";
  // A star follows the entry number when there is an image or a real comment. The no-image marker
  // counts as no image in either letter case, and "-" or an empty text as no comment.
  // Configuration 1 shows the channel as "VPA 3", index 2 plus one; configuration 0 shows the
  // refracted angle, 55.0. The scan 12.5 is given two decimals, and 80.04 becomes 80.0.
  struct Case {
    const char16_t* image;
    const char16_t* comments;
    long configuration;
    std::string page;
  } cases[] = {
      {u"&#&NO_DEFECT_IMAGE&#&", u"-", 1, "4|12.50|1|VPA 3|80.0"},
      {u"&#&no_defect_image&#&", u"", 1, "4|12.50|1|VPA 3|80.0"},
      {u"\\User\\Images\\e.jpg", u"-", 0, "4 *|12.50|1|55.0\xC2\xBA|80.0"},
      {u"&#&NO_DEFECT_IMAGE&#&", u"crack", 0, "4 *|12.50|1|55.0\xC2\xBA|80.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.comments).GetString());
    ASSERT_EQ(entry->SetImage(_bstr_t(c.image)), S_OK);
    ASSERT_EQ(entry->SetComments(_bstr_t(c.comments)), S_OK);
    ASSERT_EQ(ut->SetLawConfiguration(static_cast<eLawConfiguration>(c.configuration)), S_OK);
    EXPECT_EQ(Page(report, row), c.page);
  }
  // A channel the setup does not have shows no angle.
  report.detail.SetContext(entry, 4, false, 2, 1.0, setup, &util, references);
  // The context count passed is now 2, which allows indexes 0 and 1 only, while the entry has
  // index 2. The channel is still in the group, so N/A follows from the count passed.
  EXPECT_EQ(Page(report, "<&TABLE_OVERVIEW_GROUP_DETAIL/CHANNEL>"), "N/A");
  // Without an indication the row is empty.
  report.detail.SetContext(IDefectUTPtr(), 4, false, 3, 1.0, setup, &util, references);
  // Five tags with four bars between them: each gives empty text, not a refusal. The brackets make
  // the empty first and last fields visible.
  EXPECT_EQ(Page(report, "(" + row + ")"), "(||||)");
}

TEST_F(OverviewSectionsTest, TheLayoutShowsTheEightReadingsOfTheBar) {
  // Slot n of the table feeds READING_n+1, so the last slot, 80.04, appears as READING_8. An
  // unused slot has the title "None" and no value, and READING_9 lies past the end and is refused.
  const CUTReadingUtil::SReadingInfo table[8] = {
      {eReading_APercent, 45.0}, {eReading_BPercent, 12.0}, {eReading_None, 0.0}, {eReading_None, 0.0},
      {eReading_None, 0.0},      {eReading_None, 0.0},      {eReading_None, 0.0}, {eReading_APercent, 80.04}};
  ReadingsReport report(document);
  report.layout.SetContext(u"mm", units, 0, nullptr, package, setup, 0, &util, false, 1000.0, table);
  EXPECT_EQ(Page(report, "<&LAYOUT/TITLE_READING_1>=<&LAYOUT/READING_1>|<&LAYOUT/TITLE_READING_2>=<&LAYOUT/READING_2>|"
                         "<&LAYOUT/TITLE_READING_8>=<&LAYOUT/READING_8>|<&LAYOUT/TITLE_READING_5>=(<&LAYOUT/READING_5>)|"
                         "<&LAYOUT/READING_9>"),
            "A%=45.0 %|B%=12.0 %|A%=80.0 %|None=()|Tag &lt;&amp;LAYOUT/READING_9&gt; is not supported.");
}

TEST_F(OverviewSectionsTest, GateReferencesFollowTheSynchronisation) {
  IVqdUT_ContextPtr channel = ut->GetContextValue(0);
  ASSERT_EQ(channel->GetGateValue(0)->SetSynchronisation(eGate_Invalid), S_OK);
  ASSERT_EQ(channel->GetGateValue(1)->SetSynchronisation(eGate_I), S_OK);
  ASSERT_EQ(channel->GetGateValue(2)->SetSynchronisation(eGate_A), S_OK);
  // The measurement expected below is that of the gate synchronised on, not the gate's own. Gate 1
  // is set to peak but follows gate I, so its reference has the edge mode set on gate 0; gate 2
  // follows gate A and gets the peak mode set on gate 1.
  ASSERT_EQ(channel->GetGateValue(0)->SetMeasurementMode(eGateMeasurementMode_Edge), S_OK);
  ASSERT_EQ(channel->GetGateValue(1)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  report::SReferenceSource references[3];
  report::GateReferenceSources(channel, references);
  EXPECT_EQ(references[0].synchronized, 0u);
  EXPECT_EQ(references[0].gate, CCScanDataProcessorUltrasound::eNoGate);
  EXPECT_EQ(references[0].measurement, CCScanDataProcessorUltrasound::eNoMeasurement);
  EXPECT_EQ(references[1].synchronized, 1u);
  EXPECT_EQ(references[1].gate, CCScanDataProcessorUltrasound::eGateI);
  EXPECT_EQ(references[1].measurement, CCScanDataProcessorUltrasound::eEdge);
  EXPECT_EQ(references[2].gate, CCScanDataProcessorUltrasound::eGateA);
  EXPECT_EQ(references[2].measurement, CCScanDataProcessorUltrasound::ePeak);
}

}  // namespace
