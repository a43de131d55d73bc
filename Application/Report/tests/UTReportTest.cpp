/*
 * Writes small HTML templates to disk, builds whole ultrasound reports from them and compares the
 * finished page text exactly. A test first shapes the document tree through the fixture's
 * pointers, then writes the section templates, and last calls UT or PA, which write the main
 * template, build and read the page back in one go. A SECTION tag is replaced by the expansion of
 * that section's own template, so short templates with brackets show which blocks were written and
 * how often. Document settings and template files stay in force from one build to the next within
 * a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/ReportEntryUT.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Kernel/Files.h"

namespace {

using reporttest::Get;
using reporttest::Put;

// Reports of the two kinds from templates in \Temp\T\S (first folder) and \Temp\U\S (second).
class UTReportTest : public reporttest::DocumentTest {
 protected:
  // The base SetUp comes first because it provides the document that the pointers below are taken
  // from. CreateDirectory makes one level at a time, so U is created before its S, and \Temp\T has
  // to exist already at this point.
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T\\S", nullptr));
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\U", nullptr));
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\U\\S", nullptr));
    setup = document->GetSetupGroupValue();
    group = setup->GetGroupUTValue(0);
    package = document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetUTPackageGroupValue();
    print = document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetReportPrintSetupGroupValue();
    ASSERT_TRUE(print);
    ASSERT_EQ(print->SetIncludeSetup(1), S_OK);
    ASSERT_EQ(print->SetIncludeProbe(1), S_OK);
    // The table view is the starting state of the tests: with other views the table or its
    // overview comes out empty, as two tests below show by changing this setting.
    ASSERT_EQ(print->SetIncludeView(E_INCLUDE_VIEW_TABLE), S_OK);
  }
  // Drops the interface pointers before the base tears down, so that the fixture holds no
  // reference into the document tree by then. A pointer added to the fixture needs a line here
  // too.
  void TearDown() override {
    setup = nullptr;
    group = nullptr;
    package = nullptr;
    print = nullptr;
    DocumentTest::TearDown();
  }
  // Writes into the first folder only; a test that needs a template in the second calls Put
  // itself. Writing the same name again replaces the text, which is how tests change a template
  // between two builds.
  static void Template(const char16_t* name, const std::string& text) {
    Put(CString(u"\\Temp\\T\\S\\") + name, text);
  }
  // Takes the pointer by value and moves it on, so a caller can pass the fixture's document and
  // still keep its own reference.
  bool BuildUT(IHXTIFF50Ptr doc) {
    // Stored lengths are in metres and 1000.0 goes with the unit mm: a scan start of 0.010 is
    // written as 10.00 mm.
    return report_BuildReportUT_UT(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"S", std::move(doc), u"UT", 1000.0,
                                   u"mm", factors, units, false, u"Weld.utdata", 1, 1, 1, u"\\Temp\\Out.htm",
                                   eProbeFrequency{}, 0, util, readings, linear);
  }
  // The phased-array builder takes one more array of factors than the conventional one. Both
  // arguments get the same array here, so these tests cannot tell which of the two a value was
  // scaled with.
  bool BuildPA(IHXTIFF50Ptr doc) {
    return report_BuildReportUT_PA(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"S", std::move(doc), u"PA", 1000.0,
                                   u"mm", factors, factors, units, false, u"Weld.padata", 1, 1, 1, u"\\Temp\\Out.htm",
                                   eProbeFrequency{}, 0, util, readings, linear);
  }
  // The UT page of a main template.
  std::string UT(const std::string& main) {
    // A section template must be written before this call, since the build follows at once.
    Template(u"TemplateUT.htm", main);
    EXPECT_TRUE(BuildUT(document));
    return Get(u"\\Temp\\Out.htm");
  }
  // The build is checked with EXPECT because ASSERT macros need a void function. After a failed
  // build the page is still read, so the comparison in the test may fail as well.
  std::string PA(const std::string& main) {
    Template(u"TemplatePA.htm", main);
    EXPECT_TRUE(BuildPA(document));
    return Get(u"\\Temp\\Out.htm");
  }
  // Appends an indication to the defect table; its one-based position there is the entry number
  // the report prints. The entry is returned for further changes, though the tests here only need
  // it to be in the table.
  IDefectUTPtr Entry(EReading id, const char16_t* image, const char16_t* comments) {
    IDefectUTPtr entry = package->GetDefectTableUTGroupValue()->AddDefectUTValue();
    EXPECT_EQ(entry->SetImage(_bstr_t(image)), S_OK);
    EXPECT_EQ(entry->SetComments(_bstr_t(comments)), S_OK);
    while (entry->GetReadingQtyValue() < 8) entry->AddReadingValue();
    // All eight readings get the same ID, so two entries have equal reading sets exactly when they
    // were made with the same id. The loop above must run first, because the readings are
    // addressed by index.
    for (ULONG n = 0; n < 8; ++n) EXPECT_EQ(entry->GetReadingValue(n)->SetID(id), S_OK);
    return entry;
  }

  ISetupPtr setup;
  IGroupUTPtr group;
  IUTPackagePtr package;
  IReportPrintSetupPtr print;
  // Seconds to microseconds. The arrays here have two elements, one for each group, so a test that
  // builds a report with a third group has to enlarge them.
  const double factors[2] = {1000000.0, 1000000.0};
  // Scales the delay of a linear TCG, again by group: 2.0e-6 becomes 0.002 and prints as 0.00,
  // while 0.0125 becomes 12.5.
  const double linear[2] = {1000.0, 1000.0};
  const CString units[2] = {u"us", u"us"};
  CUTReadingUtil util;
  CUTReadingUtil::SReadingInfo readings[8] = {};
};

// The CHANNEL argument is ALL or a one-based number. Zero and a word are refused as invalid
// parameters, while 9 is a proper number that merely has no channel, and so gets a different
// message.
TEST_F(UTReportTest, SetupChannelsAreChosenByTheTagsArgument) {
  while (group->GetContextQtyValue() < 2) group->AddContextValue();
  // The angle brackets in the name check that document text is escaped before it goes into the
  // page.
  ASSERT_EQ(group->GetContextValue(0)->SetName(_bstr_t(u"CH<1>")), S_OK);
  ASSERT_EQ(group->GetContextValue(1)->SetName(_bstr_t(u"CH2")), S_OK);
  Template(u"TemplateUT_Setup.htm", "[<&SETUP/CHANNEL_NAME>]");
  Template(u"TemplateUT_GroupUT_UT.htm",
           "<&GROUP_UT/GROUP_NUMBER>:<&SETUP/SECTION?CHANNEL=ALL>|<&SETUP/SECTION?CHANNEL=2>|"
           "<&SETUP/SECTION?CHANNEL=0>|<&SETUP/SECTION?CHANNEL=one>|<&SETUP/SECTION?CHANNEL=9>");
  // The error texts quote the tag itself, so its brackets and ampersand are escaped as well;
  // otherwise the browser would take the quoted tag for markup.
  EXPECT_EQ(UT("<&GROUP_UT/SECTION>"),
            "Group 1:[CH&lt;1&gt;][CH2]|[CH2]|Parameter of tag &lt;&amp;SETUP/SECTION&gt; is invalid.|"
            "Parameter of tag &lt;&amp;SETUP/SECTION&gt; is invalid.|Channel 9 not found");
}

TEST_F(UTReportTest, AChannelIsOneOfTheCurrentGroups) {
  // The setup has three channels, the first group fewer: channel 3 is not the group's.
  IGroupUTPtr second = setup->AddGroupUTValue();
  while (second->GetContextQtyValue() < 3) second->AddContextValue();
  // Index 2 is channel 3, because the tags count from one.
  ASSERT_EQ(second->GetContextValue(2)->SetName(_bstr_t(u"B3")), S_OK);
  // Both conditions are needed for the result to mean anything: channel 3 must be beyond the first
  // group but within the setup's total, so that a lookup across the whole setup would give a
  // different page.
  ASSERT_LT(group->GetContextQtyValue(), 3u);
  ASSERT_GE(setup->GetContextQtyValue(), 3u);
  Template(u"TemplateUT_Setup.htm", "[<&SETUP/CHANNEL_NAME>]");
  Template(u"TemplateUT_GroupUT_UT.htm", "<&GROUP_UT/GROUP_NUMBER>:<&SETUP/SECTION?CHANNEL=3>;");
  EXPECT_EQ(UT("<&GROUP_UT/SECTION>"), "Group 1:Channel 3 not found;Group 2:[B3];");
}

// The nested tag is replaced by an error text instead of being expanded. The outer template then
// carries on, which the closing bracket in the expected page shows, and the build still succeeds.
TEST_F(UTReportTest, ASectionInsideItsOwnTemplateIsARecursion) {
  Template(u"TemplateUT_GroupUT_UT.htm", "(<&GROUP_UT/GROUP_NUMBER><&GROUP_UT/SECTION>)");
  EXPECT_EQ(UT("<&GROUP_UT/SECTION>"),
            "(Group 1Recursive error. Tag GROUP_UT/SECTION cannot be used in the Group template file.)");
  // Its fields outside it are refused with the section's name.
  EXPECT_EQ(UT("<&PROBE/PROBE_MODEL>|<&GROUP_UT/GROUP_NUMBER>"),
            "The TAG PROBE/PROBE_MODEL cannot be used outside the Probe template file.|"
            "The TAG GROUP_UT/GROUP_NUMBER cannot be used outside the Group template file.");
}

TEST_F(UTReportTest, OnlyEntriesWithAnImageOrACommentGetATableBlock) {
  // A lone dash counts as no comment, just like the empty text of the third entry, and the marker
  // text in the image field counts as no picture. Only the second entry has something to show.
  Entry(eReading_APercent, u"&#&NO_DEFECT_IMAGE&#&", u"-");
  Entry(eReading_APercent, u"&#&NO_DEFECT_IMAGE&#&", u"lack of fusion");
  Entry(eReading_APercent, u"&#&NO_DEFECT_IMAGE&#&", u"");
  Template(u"TemplateUT_Table.htm", "[<&TABLE/ENTRY_NUMBER>=<&TABLE/COMMENTS>]");
  // The block is numbered 2 although it is the only one: the number is the position in the defect
  // table, and skipped entries keep theirs.
  EXPECT_EQ(UT("<&TABLE/SECTION>"), "[2=lack of fusion]");
  ASSERT_EQ(print->SetIncludeView(E_INCLUDE_VIEW_OFF), S_OK);
  EXPECT_EQ(UT("<&TABLE/SECTION>"), "");
}

// The group template is written once for each run of neighbouring entries with equal readings, and
// the detail template once for each entry in the run.
TEST_F(UTReportTest, ConsecutiveEntriesWithTheSameReadingsShareAHeader) {
  Entry(eReading_APercent, u"&#&NO_DEFECT_IMAGE&#&", u"-");
  Entry(eReading_APercent, u"\\User\\e.jpg", u"-");
  Entry(eReading_BPercent, u"&#&NO_DEFECT_IMAGE&#&", u"-");
  Template(u"TemplateUT_TableOverview.htm", "<&TABLE_OVERVIEW/TITLE_SECTION>:<&TABLE_OVERVIEW_GROUP/SECTION>");
  Template(u"TemplateUT_TableOverviewGroup.htm",
           "{<&TABLE_OVERVIEW_GROUP/TITLE_READING_1>:<&TABLE_OVERVIEW_GROUP_DETAIL/SECTION>}");
  Template(u"TemplateUT_TableOverviewGroupDetail.htm", "[<&TABLE_OVERVIEW_GROUP_DETAIL/ENTRY_NUMBER>]");
  // Entries 1 and 2 share the first header and entry 3 starts another. The star stands at entry 2,
  // the only one with a picture.
  EXPECT_EQ(UT("<&TABLE_OVERVIEW/SECTION>"), "Table:{A% (%):[1][2 *]}{B% (%):[3]}");
  // A group template without rows still ends, one entry a pass.
  Template(u"TemplateUT_TableOverviewGroup.htm", "{<&TABLE_OVERVIEW_GROUP/TITLE_READING_1>}");
  // The detail rows are what takes the remaining entries of a run. Without them a pass moves on by
  // a single entry, so three entries give three headers and the A header appears twice.
  EXPECT_EQ(UT("<&TABLE_OVERVIEW/SECTION>"), "Table:{A% (%)}{A% (%)}{B% (%)}");
  ASSERT_EQ(print->SetIncludeView(E_INCLUDE_VIEW_CURRENT_LAYOUT), S_OK);
  // The brackets around the tag prove that the page was written and that only the section is
  // empty.
  EXPECT_EQ(UT("(<&TABLE_OVERVIEW/SECTION>)"), "()");
}

TEST_F(UTReportTest, TheCurveModeChoosesTheTcgBlocks) {
  IVqdUT_TCGPtr tcg = group->GetContextValue(0)->GetTCGGroupValue();
  // A point is added only if there is none, so that index 0 is valid below.
  if (tcg->GetTCGPointQtyValue() == 0) tcg->AddTCGPointValue();
  IVqdUT_TCGPointPtr point = tcg->GetTCGPointValue(0);
  ASSERT_EQ(point->SetGain(6.0), S_OK);
  ASSERT_EQ(tcg->SetActivePointQty(1), S_OK);
  ASSERT_EQ(group->SetLinearSizingCurveDelay(2.0e-6), S_OK);
  ASSERT_EQ(group->SetSoundPath(eTime), S_OK);
  // An attenuation of 3000000 dB per second, divided by the time factor of 1000000, gives the 3.00
  // dB/us expected further down.
  ASSERT_EQ(setup->GetSpecimenValue(0)->GetSpecimenInformationGroupValue()->SetAttenuation(3000000.0), S_OK);
  // All three curve tags stand in the channel template, and each template exists. What appears in
  // the page is therefore decided by the curve mode alone.
  Template(u"TemplateUT_Setup.htm", "<&TCG/SECTION><&TCG_POINT/SECTION><&LINEAR_TCG/SECTION>");
  Template(u"TemplateUT_TCG.htm", "[TCG]");
  Template(u"TemplateUT_TCGPoint.htm", "[<&TCG_POINT/NUMBER>:<&TCG_POINT/GAIN>]");
  Template(u"TemplateUT_LinearTCG.htm", "[<&LINEAR_TCG/TITLE_SLOPE> <&LINEAR_TCG/SLOPE>|<&LINEAR_TCG/DELAY>]");
  Template(u"TemplateUT_GroupUT_UT.htm", "<&SETUP/SECTION?CHANNEL=1>");
  ASSERT_EQ(tcg->SetCurveMode(eSizingCurve_TCG), S_OK);
  EXPECT_EQ(UT("<&GROUP_UT/SECTION>"), "[TCG][1:6.0 dB]");
  // In time, the slope is per microsecond and the delay takes the group's linear factor.
  ASSERT_EQ(tcg->SetCurveMode(eSizingCurve_LinearTCG), S_OK);
  EXPECT_EQ(UT("<&GROUP_UT/SECTION>"), "[Slope (Halp Path) 3.00 dB/us|0.00 us]");
  ASSERT_EQ(tcg->SetCurveMode(eSizingCurve_DAC), S_OK);
  // With a DAC none of the three blocks is written, although the point and its gain are still in
  // the document.
  EXPECT_EQ(UT("(<&GROUP_UT/SECTION>)"), "()");
}

// One tag, CALCULATOR/SECTION, serves both blocks. It writes the calculator template until the
// package has the name of a loaded law file, and the law template from then on.
TEST_F(UTReportTest, TheCalculatorOrTheLawFileOfAPhasedArrayGroup) {
  Template(u"TemplateUT_Calculator.htm", "[<&CALCULATOR/TITLE_SECTION>]");
  Template(u"TemplateUT_Law.htm", "[<&LAW/TITLE_SECTION>:<&LAW/LOADED_LAW_FILENAME>]");
  Template(u"TemplateUT_GroupUT_PA.htm", "<&CALCULATOR/SECTION>");
  // LAW/SECTION is refused as a tag of its own even though the law template is on disk: the block
  // is reached through the calculator tag.
  EXPECT_EQ(PA("<&GROUP_UT/SECTION>|<&LAW/SECTION>"), "[Calculator]|Tag &lt;&amp;LAW/SECTION&gt; is not supported.");
  ASSERT_EQ(package->SetLoadedLawFilename(_bstr_t(u"Sector.law")), S_OK);
  EXPECT_EQ(PA("<&GROUP_UT/SECTION>"), "[Law:Sector.law]");
  // The conventional report knows neither.
  EXPECT_EQ(UT("<&CALCULATOR/SECTION>"), "Tag &lt;&amp;CALCULATOR/SECTION&gt; is not supported.");
}

TEST_F(UTReportTest, TemplatesAreLookedUpInTheSetOfBothFolders) {
  // Three cases of the lookup: Part exists only in the second folder and is taken from there, the
  // footer exists in both and the first folder wins, and the scan area exists in neither, so the
  // page carries a message in its place.
  Put(u"\\Temp\\U\\S\\Template_Part.htm", "second");
  Put(u"\\Temp\\U\\S\\Template_ReportFooter.htm", "second footer");
  Template(u"Template_ReportFooter.htm", "first footer");
  EXPECT_EQ(UT("<&PART/SECTION>|<&REPORT_FOOTER/SECTION>|<&SCAN_AREA/SECTION>"),
            "second|first footer|Unable to open the Scan Area template file.");
  // A page that cannot be created is no report.
  EXPECT_FALSE(report_BuildReportUT_UT(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"S", document, u"UT", 1000.0,
                                       u"mm", factors, units, false, u"", 1, 1, 1, u"\\Temp\\none\\Out.htm",
                                       eProbeFrequency{}, 0, util, readings, linear));
  // Without a main template the page says which one is missing.
  ASSERT_TRUE(DeleteFile(u"\\Temp\\T\\S\\TemplateUT.htm"));
  // A main template that cannot be opened still counts as a built report, because the page exists
  // and holds the message. The false result above came from a page that could not be created.
  EXPECT_TRUE(BuildUT(document));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "Unable to open the Tessivor Report template file.");
}

TEST_F(UTReportTest, WithoutPrintSettingsOnlyTheHeaderAndFooterAreWritten) {
  // A document of a setup, its general information and preview, and no instrument settings:
  // no report print setup.
  IHXTIFF50Ptr bare;
  // This document is separate from the fixture's, whose instrument settings include the print
  // setup that SetUp changes.
  ASSERT_EQ(bare.CreateInstance(CLSID_HXTIFF50), S_OK);
  ASSERT_EQ(bare->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION,
                             0, 0),
            S_OK);
  ASSERT_EQ(bare->CreateSetupGroupValue()->CreateDefaultTree(), S_OK);
  ASSERT_TRUE(bare->CreateGeneralInformationGroupValue());
  ASSERT_TRUE(bare->CreatePreviewGroupValue());
  Template(u"Template_ReportHeader_UT.htm", "H");
  Template(u"Template_ReportFooter.htm", "F");
  // Every section template exists and would write an X. A section written by mistake is then
  // visible in the page, and an empty one cannot be put down to a template that was not found.
  for (const char16_t* name : {u"TemplateUT_GroupUT_UT.htm", u"Template_Layout.htm", u"Template_Part.htm",
                               u"TemplateUT_ProbeUT.htm", u"Template_ScanArea.htm", u"TemplateUT_Table.htm"}) {
    Template(name, "X");
  }
  Template(u"TemplateUT.htm",
           "<&REPORT_HEADER/SECTION><&GROUP_UT/SECTION><&LAYOUT/SECTION><&PART/SECTION><&PROBE/SECTION>"
           "<&SCAN_AREA/SECTION><&TABLE/SECTION><&REPORT_FOOTER/SECTION>");
  EXPECT_TRUE(BuildUT(bare));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "HF");
}

// The save mode decides both the name of the mode and which file name template is shown beside it.
TEST_F(UTReportTest, TheHeaderNamesTheSaveModeAndItsFileNames) {
  // The brackets in this name have to come out escaped in the Report case.
  ASSERT_EQ(package->SetReportFilenameTemplate(_bstr_t(u"Rep<##>")), S_OK);
  ASSERT_EQ(package->SetScreenFilenameTemplate(_bstr_t(u"")), S_OK);
  Template(u"Template_ReportHeader_UT.htm",
           "<&REPORT_HEADER/TITLE_SAVE_MODE>=<&REPORT_HEADER/SAVE_MODE>|"
           "<&REPORT_HEADER/TITLE_FILENAME_TEMPLATE>=<&REPORT_HEADER/FILENAME_TEMPLATE>");
  // The test sets the report and screen templates but not the Data#### of inspection data.
  // Indication has a mode name but no file name, and the real-time A-scan mode gets N/A for both.
  struct Case {
    EUltrasoundSaveMode mode;
    std::string page;
  } cases[] = {
      {eUltrasoundSaveMode_InspectionData, "Save Mode=Inspection Data|Data File Name=Data####"},
      {eUltrasoundSaveMode_Report, "Save Mode=Report|Data File Name=Rep&lt;##&gt;"},
      // An empty template writes nothing.
      {eUltrasoundSaveMode_Screen, "Save Mode=Screen|Data File Name="},
      {eUltrasoundSaveMode_Indication, "Save Mode=Indication|Data File Name=N/A"},
      {eUltrasoundSaveMode_RealTimeAScan, "Save Mode=N/A|Data File Name=N/A"},
  };
  for (const Case& c : cases) {
    // Adds the number of the mode to a failure message, since all cases share the same comparison.
    SCOPED_TRACE(static_cast<int>(c.mode));
    ASSERT_EQ(package->SetSaveMode(c.mode), S_OK);
    EXPECT_EQ(UT("<&REPORT_HEADER/SECTION>"), c.page);
  }
}

TEST_F(UTReportTest, TheScanAreaEndsOneStepBeforeItsEnd) {
  IMechanicalPtr mechanical = setup->GetMechanicalGroupValue();
  IPatchPtr patch = mechanical->GetPatchValue(0);
  // Start, end and increment are stored in metres; the page shows them multiplied by 1000.
  ASSERT_EQ(patch->SetScanStart(0.010), S_OK);
  ASSERT_EQ(patch->SetScanEnd(0.500), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(0.002), S_OK);
  ASSERT_EQ(package->SetAcquisitionRate(50), S_OK);
  Template(u"Template_ScanArea.htm",
           "[<&SCAN_AREA/SCAN_START>|<&SCAN_AREA/SCAN_LENGTH>|<&SCAN_AREA/SCAN_RESOLUTION>|<&SCAN_AREA/SCAN_SPEED>]");
  // 500 - 2 - 10 mm long; 50 positions a second of 2 mm each.
  ASSERT_EQ(mechanical->GetPatchQtyValue(), 1u);
  // The expected page holds a single block, hence the check above that there is exactly one patch.
  EXPECT_EQ(UT("<&SCAN_AREA/SECTION>"), "[10.00 mm|488.00 mm|2.00 mm|100.00 mm/s]");
}

TEST_F(UTReportTest, PicturesAreCopiedOnlyFromTheFoldersTheyAreSavedIn) {
  // Parents come before their children because CreateDirectory makes only the last level of a
  // path.
  for (const char16_t* folder :
       {u"\\Storage Card", u"\\Storage Card\\User", u"\\Storage Card\\User\\Indication", u"\\Storage Card\\User\\Data",
        u"\\Storage Card\\User\\Data\\Weld7_files", u"\\Storage Card\\App", u"\\Storage Card\\App\\ZPQ",
        u"\\Storage Card\\App\\ZPQ\\Template", u"\\Hard Disk", u"\\Hard Disk\\User", u"\\Hard Disk\\User\\Screen"}) {
    // A folder may be left from another test, which is accepted. GetLastError is read only if the
    // call failed, thanks to the short circuit, so its value belongs to that call.
    ASSERT_TRUE(CreateDirectory(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  // Null contents mean that the test writes no file for that path, as for the path with dots and
  // the bare file name.
  struct Case {
    const char16_t* image;
    const char* contents;
    bool copied;
  } cases[] = {
      {u"\\Storage Card\\User\\Indication\\Weld7_Indication0001.jpg", "indication", true},
      {u"\\Hard Disk\\User\\Screen\\Screen0001.jpg", "screen", true},
      // The data file's own folder of pictures.
      {u"\\Storage Card\\User\\Data\\Weld7_files\\Shot.jpg", "companion", true},
      // Another job's data file, and a template of the program.
      {u"\\Storage Card\\User\\Data\\Other.tpd", "another job", false},
      {u"\\Storage Card\\App\\ZPQ\\Template\\TemplateUT.htm", "template", false},
      // Out of an accepted folder and back.
      {u"\\Storage Card\\User\\Indication\\..\\Data\\Other.tpd", nullptr, false},
      {u"Weld7_Indication0001.jpg", nullptr, false},
  };
  std::string expected;
  int number = 1;
  for (const Case& c : cases) {
    if (c.contents != nullptr) Put(c.image, c.contents);
    // The comment is a dash, so the entry gets its block because of the image path alone. A
    // refused path still counts as an image at that stage, and the block then says that there is
    // none.
    Entry(eReading_APercent, c.image, u"-");
    if (c.copied) {
      // The copy is named after the entry, padded to four digits: the second becomes
      // Entry0002.jpg. The fixed zeros suit entry numbers of one digit, and there are seven cases.
      expected += "[<IMG SRC=\".\\Out_files\\Entry000" + std::to_string(number) + ".jpg\">]";
    } else {
      expected += "[No image for this entry]";
    }
    // Refused entries are counted too, because the names follow the position in the table and not
    // the number of copies.
    ++number;
  }
  Template(u"TemplateUT_Table.htm", "[<&TABLE/IMAGE>]");
  Template(u"TemplateUT.htm", "<&TABLE/SECTION>");
  // Called directly because BuildUT fixes another data file name. Weld7.tpd matters here: it makes
  // Weld7_files the accepted folder of pictures beside it.
  ASSERT_TRUE(report_BuildReportUT_UT(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"S", document, u"UT", 1000.0, u"mm",
                                      factors, units, false, u"\\Storage Card\\User\\Data\\Weld7.tpd", 1, 1, 1,
                                      u"\\Temp\\Out.htm", eProbeFrequency{}, 0, util, readings, linear));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), expected);
  // What was copied is the picture itself; nothing else reached the page's folder.
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\Entry0001.jpg"), "indication");
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\Entry0002.jpg"), "screen");
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\Entry0003.jpg"), "companion");
  for (const char16_t* refused : {u"\\Temp\\Out_files\\Entry0004.jpg", u"\\Temp\\Out_files\\Entry0005.jpg",
                                  u"\\Temp\\Out_files\\Entry0006.jpg"}) {
    // Get returns this marker for a file that does not exist, so the check shows that the refused
    // files were not copied.
    EXPECT_EQ(Get(refused), "<absent>");
  }
  // The phased-array report applies the same folders.
  Template(u"TemplatePA.htm", "<&TABLE/SECTION>");
  // Writing to PA.htm gives this report a picture folder of its own, PA_files, apart from that of
  // the first report.
  ASSERT_TRUE(report_BuildReportUT_PA(nullptr, u"\\Temp\\T\\", u"\\Temp\\U\\", u"S", document, u"PA", 1000.0, u"mm",
                                      factors, factors, units, false, u"\\Storage Card\\User\\Data\\Weld7.tpd", 1, 1,
                                      1, u"\\Temp\\PA.htm", eProbeFrequency{}, 0, util, readings, linear));
  // Turns Out_files into PA_files throughout the expected text by replacing the first three
  // letters. The search can resume at the same position, because the replaced text no longer
  // matches.
  size_t at = 0;
  while ((at = expected.find("Out_files", at)) != std::string::npos) expected.replace(at, 3, "PA");
  EXPECT_EQ(Get(u"\\Temp\\PA.htm"), expected);
}

TEST_F(UTReportTest, TheSpectrumPictureComesOnlyFromTheCharacterisationFolders) {
  for (const char16_t* folder : {u"\\Storage Card", u"\\Storage Card\\User", u"\\Storage Card\\User\\Probe",
                                 u"\\Storage Card\\User\\Probe\\CRS", u"\\Storage Card\\User\\Data"}) {
    ASSERT_TRUE(CreateDirectory(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  // The ampersand checks two forms of one name: the page has it as an entity, while the copied
  // file keeps the plain character.
  Put(u"\\Storage Card\\User\\Probe\\CRS\\P&1.jpg", "spectrum");
  // This file really exists, so the empty result for it comes from its folder and not from a
  // failed copy.
  Put(u"\\Storage Card\\User\\Data\\Other.tpd", "another job");
  IProbeUTPtr probe = group->GetProbeValue(0);
  ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"P&1")), S_OK);
  while (probe->GetProbeUTCharacterisationQtyValue() < 1) probe->AddProbeUTCharacterisationValue();
  // The loop above makes sure that there is a first characterisation to take.
  IProbeUTCharacterisationPtr characterisation = probe->GetProbeUTCharacterisationValue(0);
  Template(u"TemplateUT_ProbeUT.htm", "[<&PROBE/A-SCAN_FFT>]");
  struct Case {
    const char16_t* picture;
    std::string page;
  } cases[] = {
      {u"\\Storage Card\\User\\Probe\\CRS\\P&1.jpg", "[<IMG SRC=\".\\Out_files\\P&amp;1.jpg\">]"},
      {u"\\Storage Card\\User\\Data\\Other.tpd", "[]"},
      {u"\\Storage Card\\User\\Probe\\CRS\\..\\..\\Data\\Other.tpd", "[]"},
  };
  // The last path begins in the accepted folder but climbs out of it with two dots, so comparing
  // only the start of the path would let it through.
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.picture).GetString());
    ASSERT_EQ(characterisation->SetFFTPathAndFilename(_bstr_t(c.picture)), S_OK);
    // A refused spectrum leaves nothing between the brackets, unlike a refused table picture,
    // which is replaced by a sentence.
    EXPECT_EQ(UT("<&PROBE/SECTION>"), c.page);
  }
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\P&1.jpg"), "spectrum");
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\Other.tpd"), "<absent>");
}

// Runs the nested sections together in one page, where the other tests take them one at a time,
// and compares the result with a stored page.
TEST_F(UTReportTest, EveryLoopOfTheReportFromSmallTemplates) {
  // Two groups: the first with two channels, its first on a TCG of one point; the second with
  // one channel on a linear TCG.
  while (group->GetContextQtyValue() < 2) group->AddContextValue();
  ASSERT_EQ(group->GetContextValue(0)->SetName(_bstr_t(u"Ch<1>")), S_OK);
  ASSERT_EQ(group->GetContextValue(1)->SetName(_bstr_t(u"Ch2")), S_OK);
  IVqdUT_TCGPtr tcg = group->GetContextValue(0)->GetTCGGroupValue();
  if (tcg->GetTCGPointQtyValue() == 0) tcg->AddTCGPointValue();
  ASSERT_EQ(tcg->GetTCGPointValue(0)->SetGain(6.0), S_OK);
  ASSERT_EQ(tcg->SetActivePointQty(1), S_OK);
  ASSERT_EQ(tcg->SetCurveMode(eSizingCurve_TCG), S_OK);
  IGroupUTPtr second = setup->AddGroupUTValue();
  while (second->GetContextQtyValue() < 1) second->AddContextValue();
  ASSERT_EQ(second->GetContextValue(0)->SetName(_bstr_t(u"G2")), S_OK);
  ASSERT_EQ(second->GetContextValue(0)->GetTCGGroupValue()->SetCurveMode(eSizingCurve_LinearTCG), S_OK);
  ASSERT_EQ(second->SetLinearSizingCurveDelay(0.0125), S_OK);  // 12.5 with the group's factor of 1000
  // Three indications: the first has neither picture nor comment; the readings run A, A, B.
  Entry(eReading_APercent, u"&#&NO_DEFECT_IMAGE&#&", u"-");
  Entry(eReading_APercent, u"&#&NO_DEFECT_IMAGE&#&", u"root & cap");
  Entry(eReading_BPercent, u"&#&NO_DEFECT_IMAGE&#&", u"toe");

  // Two tags are here for their messages: PROBE_MODEL stands outside the probe template, and no
  // scan area template is written by this test.
  Template(u"TemplateUT.htm",
           "<HTML>\n<BODY>\n<&GROUP_UT/SECTION>"
           "<H2>Table</H2>\n<TABLE>\n<&TABLE/SECTION></TABLE>\n"
           "<H2>Overview</H2>\n<&TABLE_OVERVIEW/SECTION>"
           "<P><&PROBE/PROBE_MODEL></P>\n<P><&SCAN_AREA/SECTION></P>\n</BODY>\n</HTML>\n");
  // The group section inside its own template puts the recursion message once into each group's
  // part, after its channels.
  Template(u"TemplateUT_GroupUT_UT.htm",
           "<H2><&GROUP_UT/GROUP_NUMBER></H2>\n<&SETUP/SECTION?CHANNEL=ALL><P><&GROUP_UT/SECTION></P>\n");
  Template(u"TemplateUT_Setup.htm",
           "<H3><&SETUP/CHANNEL_NAME></H3>\n<&TCG/SECTION><&TCG_POINT/SECTION><&LINEAR_TCG/SECTION>");
  Template(u"TemplateUT_TCG.htm", "<P>TCG</P>\n");
  Template(u"TemplateUT_TCGPoint.htm", "<P><&TCG_POINT/NUMBER>: <&TCG_POINT/GAIN></P>\n");
  Template(u"TemplateUT_LinearTCG.htm", "<P><&LINEAR_TCG/TITLE_LINEAR_TCG>: <&LINEAR_TCG/DELAY></P>\n");
  Template(u"TemplateUT_Table.htm",
           "<TR><TD><&TABLE/ENTRY_NUMBER></TD><TD><&TABLE/COMMENTS></TD><TD><&TABLE/IMAGE></TD></TR>\n");
  Template(u"TemplateUT_TableOverview.htm", "<TABLE>\n<&TABLE_OVERVIEW_GROUP/SECTION></TABLE>\n");
  Template(u"TemplateUT_TableOverviewGroup.htm",
           "<TR><TH><&TABLE_OVERVIEW_GROUP/TITLE_READING_1></TH></TR>\n<&TABLE_OVERVIEW_GROUP_DETAIL/SECTION>");
  Template(u"TemplateUT_TableOverviewGroupDetail.htm",
           "<TR><TD><&TABLE_OVERVIEW_GROUP_DETAIL/ENTRY_NUMBER></TD></TR>\n");
  ASSERT_TRUE(BuildUT(document));
  // The whole page is compared, so a change to a template text, a name or a value above needs the
  // same change in ReportLoops.htm.
  reporttest::ExpectGolden(Get(u"\\Temp\\Out.htm"), "ReportLoops.htm");
}

}  // namespace
