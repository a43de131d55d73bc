/*
 * Checks the ultrasound report sections one at a time, without the complete report builders.
 * UTReport is a small builder that owns seven sections, gives each an id and passes the tags of a
 * page on to the matching one. A test first gives a section its data, then builds a page from a
 * string of tags and compares the text. The sections read the document while the page is built, so
 * a setting changed after the data was given shows in the next page.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportUTSections.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

// A report of the ultrasound sections, each under its own name and enabled for the main template.
class UTReport : public CInspectionReportBuilder {
 public:
  explicit UTReport(IHXTIFF50Ptr document, bool threeDecimals = false)
      : CInspectionReportBuilder(nullptr, u"\\Temp\\T\\", u"", std::move(document), u"UT", threeDecimals, u"") {}
  // The order is shared with the names in GetSectionId: index i, name i and id 100 + i belong
  // together. A new section must be added at the same place in both lists, and the count of 7
  // raised in every loop. The index is not checked here, so callers keep it from 0 to 6.
  CReportSection* Sections(int i) {
    CReportSection* all[] = {&calculator, &law, &ut, &pa, &table, &tcg, &point};
    return all[i];
  }
  // Tags of a section are accepted only while it is active. The result is kept in a variable so
  // that the sections are switched off again before returning, whether or not the page was built.
  bool Build(const CString& outputPath) override {
    for (int i = 0; i < 7; ++i) Sections(i)->SetActive(1);
    const bool built = Generate(outputPath, u"Main.htm", IDS_REPORT_HTML_HEAD);
    for (int i = 0; i < 7; ++i) Sections(i)->SetActive(0);
    return built;
  }
  // The base prepares first, and the sections are then handed the folders for copied files and the
  // number of decimals.
  void PrepareSections() override {
    CInspectionReportBuilder::PrepareSections();
    for (int i = 0; i < 7; ++i) Sections(i)->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
  // Names are compared whole, so TCG and TCG_POINT stay apart. A name that is not in the list goes
  // to the base, which handles the general sections.
  void GetSectionId(const CString& name, int& id) override {
    const char16_t* names[] = {u"CALCULATOR", u"LAW", u"UT", u"PA", u"TABLE", u"TCG", u"TCG_POINT"};
    for (int i = 0; i < 7; ++i) {
      if (name == names[i]) {
        id = 100 + i;
        return;
      }
    }
    CInspectionReportBuilder::GetSectionId(name, id);
  }
  // Ids 100 to 106 are the sections of this class; 102, for instance, leads to index 2, the ut
  // member. Other ids go to the base.
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override {
    if (id >= 100 && id < 107) {
      Sections(id - 100)->HandleKeyword(keyword, parameters);
      return;
    }
    CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
  }

  CCalculatorSection calculator;
  CLawSection law;
  CGroupSectionUT ut;
  CGroupSectionPA pa;
  CIndicationTableSection table;
  CTCGSection tcg;
  CTCGPointSection point;
};

class UTSectionsTest : public reporttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The loop below brings the group to at least three channels, because the table test points an
    // entry at index 2. The context member is the first of them.
    group = document->GetSetupGroupValue()->GetGroupUTValue(0);
    while (group->GetContextQtyValue() < 3) group->AddContextValue();
    context = group->GetContextValue(0);
  }
  // Releases the pointers into the document before the base tears it down.
  void TearDown() override {
    group = nullptr;
    context = nullptr;
    DocumentTest::TearDown();
  }
  void Put(const char16_t* path, const std::string& bytes) { reporttest::Put(path, bytes); }
  // Gives the UT and PA sections the same channel and settings, so one page can set their answers
  // side by side. Probe and wedge are null pointers, and so is the module unless a test passes
  // one. Call it again to change any of these arguments.
  void SetGroupData(UTReport& report, const SReportModuleInformation* module = nullptr, int soundPath = 0,
                    int automaticFilterOffset = 0, bool inch = false) {
    report.ut.SetData(context, IProbeUTPtr(), IWedgeUTPtr(), 1000.0, u"mm", factors, units, group, inch, soundPath,
                      automaticFilterOffset, false, 0, module, document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0));
    // The phased-array section takes the true depth factors in addition to the time factors.
    report.pa.SetDataPA(context, IProbeUTPtr(), IWedgeUTPtr(), 1000.0, u"mm", factors, trueDepth, units, group, inch,
                        soundPath, automaticFilterOffset, false, 0, module,
                        document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetPatchValue(0));
  }

  IGroupUTPtr group;
  IVqdUT_ContextPtr context;
  const double factors[1] = {1000000.0};  // seconds to microseconds
  const double trueDepth[1] = {2960000.0};
  const CString units[1] = {u"us"};
};

TEST_F(UTSectionsTest, TheCalculatorShowsAnglesOnlyForSectors) {
  UTReport report(document);
  ICalculatorPtr calculator = group->GetCalculatorGroupValue();
  ASSERT_EQ(calculator->SetAngleStart(40.0), S_OK);
  ASSERT_EQ(calculator->SetAngleStop(70.0), S_OK);
  ASSERT_EQ(group->SetMaterialVelocity(5920.0), S_OK);
  // Given once for both pages below: the law configuration is changed afterwards and the section
  // still follows it.
  report.calculator.SetData(calculator, group, 1000.0, u"mm", false);
  const std::string keywords =
      "<&CALCULATOR/START_ANGLE>|<&CALCULATOR/STOP_ANGLE>|<&CALCULATOR/SCAN_TYPE>|<&CALCULATOR/MATERIAL_VELOCITY>";
  ASSERT_EQ(group->SetLawConfiguration(static_cast<eLawConfiguration>(1)), S_OK);
  // Configuration 1 is linear and has only one angle, so the stop angle is N/A although 70 is
  // stored. Configuration 0 shows both.
  EXPECT_EQ(Page(report, keywords), "40.0\xC2\xBA|N/A|Linear|5920.0 m/s");
  ASSERT_EQ(group->SetLawConfiguration(static_cast<eLawConfiguration>(0)), S_OK);
  EXPECT_EQ(Page(report, keywords), "40.0\xC2\xBA|70.0\xC2\xBA|Sectorial|5920.0 m/s");
  // An inch report: the calculator converts with the report's own length factor.
  UTReport inch(document, true);
  inch.calculator.SetData(calculator, group, 39.37, u"in.", true);
  // 5920 m/s times 39.37 is about 233070 inches a second, which is 0.233 in a microsecond.
  EXPECT_EQ(Page(inch, "<&CALCULATOR/MATERIAL_VELOCITY>"), "0.233 in./\xC2\xB5s");
}

TEST_F(UTSectionsTest, GroupSettingsAsTheReportWritesThem) {
  UTReport report(document);
  SetGroupData(report, nullptr, 0, 3);
  // The stored value is a code and not the factor: 3 is written as 4, and 2 further down writes
  // nothing.
  ASSERT_EQ(context->SetAveragingFactor(static_cast<VqdUT_enumAveragingFactor>(3)), S_OK);
  ASSERT_EQ(context->SetFilterType(static_cast<BYTE>(1)), S_OK);
  // Gate index 1 is the one the tags call gate A. Its start of 12.5e-6 s times 1000000 gives 12.50
  // us.
  ASSERT_EQ(context->GetGateValue(1)->SetStart(12.5e-6), S_OK);
  ASSERT_EQ(context->GetGateValue(1)->SetLevel(static_cast<CHAR>(50)), S_OK);
  // On later hardware the automatic filter shows the range of the one it picks.
  EXPECT_EQ(Page(report, "<&UT/AVG_FACTOR>|<&UT/BAND_PASS_FILTER>|<&UT/GATE_A_START>|<&UT/GATE_A_THRESHOLD_LEVEL>|"
                         "<&UT/TITLE_START>"),
            "4|Auto (1.1 - 3.3 MHz)|12.50 us|50.00 %|Start (Half Path)");
  ASSERT_EQ(context->SetAveragingFactor(static_cast<VqdUT_enumAveragingFactor>(2)), S_OK);
  ASSERT_EQ(context->SetFilterType(static_cast<BYTE>(0)), S_OK);
  // The brackets make the empty averaging factor visible.
  EXPECT_EQ(Page(report, "(<&UT/AVG_FACTOR>)|<&UT/BAND_PASS_FILTER>"), "()|None (2.1 - 29 MHz)");
  // The earlier UT hardware lists most filters without a range.
  const SReportModuleInformation earlier{SReportModuleInformation::eFirst, {}};
  // Sound path 2 is true depth for the UT section, while the PA section titles the same value as
  // half path.
  SetGroupData(report, &earlier, 2);
  ASSERT_EQ(context->SetFilterType(static_cast<BYTE>(6)), S_OK);
  EXPECT_EQ(Page(report, "<&UT/BAND_PASS_FILTER>|<&UT/TITLE_START>|<&PA/TITLE_START>"),
            "7.5 MHz|Start (True Depth)|Start (Half Path)");
  // The path is the setup's own setting: full path is 3, and 1 is time.
  SetGroupData(report, &earlier, eFullPath);
  EXPECT_EQ(Page(report, "<&UT/TITLE_RANGE>|<&PA/TITLE_START>"), "Range (Full Path)|Start (Full Path)");
  SetGroupData(report, &earlier, eTime);
  // Time has no title of its own; both sections fall back to half path.
  EXPECT_EQ(Page(report, "<&UT/TITLE_START>|<&PA/TITLE_RANGE>"), "Start (Half Path)|Range (Half Path)");
}

TEST_F(UTSectionsTest, ATofdGroupShowsItsScanTypeAndSeparation) {
  UTReport report(document);
  SetGroupData(report);
  ASSERT_EQ(group->SetProbeMode(static_cast<VqdUTReceiver_enumMode>(3)), S_OK);
  ASSERT_EQ(group->SetProbeCenterSeparation(0.062), S_OK);
  ASSERT_EQ(group->SetInterfaceSkewAngle(270.0), S_OK);
  const std::string keywords = "<&UT/TITLE_SKEW>=<&UT/SKEW>|<&UT/TITLE_PCS>=<&UT/PCS>|<&UT/MODE>";
  // For a TOFD group the skew tag changes its meaning: the title becomes Scan Type, and 270
  // degrees reads as Parallel. The separation of 0.062 m is written as 62.00 mm.
  EXPECT_EQ(Page(report, keywords), "Scan Type=Parallel|PCS=62.00 mm|TOFD (Time-of-Flight Diffraction)");
  ASSERT_EQ(group->SetInterfaceSkewAngle(90.0), S_OK);
  // At 90 degrees the title stays but the value is empty.
  EXPECT_EQ(Page(report, "<&UT/TITLE_SKEW>=<&UT/SKEW>"), "Scan Type=");
  ASSERT_EQ(group->SetProbeMode(static_cast<VqdUTReceiver_enumMode>(1)), S_OK);
  // In pulse-echo mode the same angle is an ordinary skew again, and the separation loses both
  // title and value, which leaves only the equals sign.
  EXPECT_EQ(Page(report, keywords), "Skew=90.0\xC2\xBA|=|PE (Pulse-Echo)");
}

TEST_F(UTSectionsTest, PhasedArrayVoltagesNameTheModulesEnds) {
  UTReport report(document);
  // The list holds the voltages of the module. The lowest and the highest are named in the page,
  // and 100 in between stays bare.
  const SReportModuleInformation module{SReportModuleInformation::eLater, {50, 100, 200}};
  SetGroupData(report, &module);
  struct Case {
    double voltage;
    const char* text;
  } cases[] = {{200, "200 (High)"}, {50, "50 (Low)"}, {100, "100"}};
  for (const Case& c : cases) {
    ASSERT_EQ(group->SetVoltage(c.voltage), S_OK);
    EXPECT_EQ(Page(report, "<&PA/VOLTAGE>"), c.text);
  }
  // With one voltage in the list it is both lowest and highest, and High is the name that is
  // written. The UT section gives the unit instead of a name.
  const SReportModuleInformation single{SReportModuleInformation::eLater, {100}};
  SetGroupData(report, &single);
  EXPECT_EQ(Page(report, "<&PA/VOLTAGE>|<&UT/VOLTAGE>"), "100 (High)|100 V");
  // Without a module there are no ends to compare with, so the number stands alone.
  SetGroupData(report, nullptr);
  EXPECT_EQ(Page(report, "<&PA/VOLTAGE>"), "100");
}

TEST_F(UTSectionsTest, AnEntryOfTheIndicationTable) {
  IDefectUTPtr entry = document->GetApplicationGroupValue()
                           ->GetTessivorGroupValue()
                           ->GetUTPackageGroupValue()
                           ->GetDefectTableUTGroupValue()
                           ->AddDefectUTValue();
  ASSERT_EQ(entry->SetGroupUTIndex(0), S_OK);
  // Group and channel indexes are stored from zero and written from one: index 2 becomes VPA 3,
  // and group 0 becomes 1.
  ASSERT_EQ(entry->SetContextIndex(2), S_OK);
  ASSERT_EQ(group->GetContextValue(2)->GetBeamGroupValue()->SetRefractedAngle(55.0), S_OK);
  ASSERT_TRUE(CreateDirectory(u"\\User\\Images", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  Put(u"\\User\\Images\\e1.jpg", "jpeg");
  UTReport report(document);
  const CString units[1] = {u"us"};
  CStringArray folders;
  // Pictures are taken only from the folders in this list, so it has to be set before a page with
  // an image is built.
  folders.Add(u"\\User\\Images");
  report.table.SetImageFolders(folders);
  // The 7 is the entry number; it is printed as it is and also names the copied picture,
  // Entry0007.jpg.
  report.table.SetData(entry, 1000.0, u"mm", units, 7, false, document->GetSetupGroupValue(), 0, nullptr);

  ASSERT_EQ(group->SetLawConfiguration(static_cast<eLawConfiguration>(1)), S_OK);
  EXPECT_EQ(Page(report, "<&TABLE/ENTRY_NUMBER>|<&TABLE/GROUP>|<&TABLE/CHANNEL>"), "7|1|VPA 3");
  ASSERT_EQ(group->SetLawConfiguration(static_cast<eLawConfiguration>(0)), S_OK);
  // With configuration 0 the channel is shown by its refracted angle, here the 55 degrees set on
  // the beam above, instead of its number.
  EXPECT_EQ(Page(report, "<&TABLE/CHANNEL>"), "55.0\xC2\xBA");

  struct Case {
    const char16_t* image;
    std::string shown;
  } cases[] = {
      {u"&#&no_defect_IMAGE&#&", "No image for this entry"},
      {u"\\User\\Images\\e1.jpg", "<IMG SRC=\".\\Out_files\\Entry0007.jpg\">"},
      // A missing file still gets its tag, under the next free name.
      {u"\\User\\Images\\gone.jpg", "<IMG SRC=\".\\Out_files\\Entry0008.jpg\">"},
      // Only the instrument's own image folders give images to a report.
      {u"\\Flash Disk\\registry.db", "No image for this entry"},
      {u"\\User\\Images\\..\\..\\Windows\\a.jpg", "No image for this entry"},
  };
  // The order of the cases matters: gone.jpg gets Entry0008 because the case before it has already
  // used Entry0007. The first case shows that the marker for no image is recognised in mixed case.
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.image).GetString());
    ASSERT_EQ(entry->SetImage(_bstr_t(c.image)), S_OK);
    EXPECT_EQ(Page(report, "<&TABLE/IMAGE>"), c.shown);
  }
}

TEST_F(UTSectionsTest, TcgTitlesAndPointsHaveTheirOwnTemplates) {
  IVqdUT_TCGPointPtr tcgPoint = context->GetTCGGroupValue()->AddTCGPointValue();
  ASSERT_EQ(tcgPoint->SetTime(12.5e-6), S_OK);
  ASSERT_EQ(tcgPoint->SetGain(6.4), S_OK);
  UTReport report(document, true);
  // The point number is passed in by the caller and printed unchanged, so it is 2 although the
  // test added the point just now.
  report.point.SetData(tcgPoint, IUTPackagePtr(), factors, units, 2, false, 0);
  // Titles belong to the TCG section and values to the point section. Asking either for the
  // other's keyword gives the message for an unsupported tag.
  EXPECT_EQ(Page(report, "<&TCG/TITLE_POSITION>|<&TCG_POINT/NUMBER>|<&TCG_POINT/POSITION>|<&TCG_POINT/GAIN>|"
                         "<&TCG_POINT/TITLE_POSITION>|<&TCG/NUMBER>"),
            "Position (Half-Path)|2|12.50 us|6.4 dB|Tag &lt;&amp;TCG_POINT/TITLE_POSITION&gt; is not supported.|"
            "Tag &lt;&amp;TCG/NUMBER&gt; is not supported.");
  report.point.SetData(tcgPoint, IUTPackagePtr(), factors, units, 2, true, 0);
  // Only the flag before the last argument has changed, and the same time of 12.5e-6 s now has
  // three decimals. The report itself was created with three decimals for both pages.
  EXPECT_EQ(Page(report, "<&TCG_POINT/POSITION>"), "12.500 us");
}

}  // namespace
