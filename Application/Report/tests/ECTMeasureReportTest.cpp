// Conductivity and thickness reports: a measurement series of a fixture eddy-current setup gives
// the golden pages of the image's templates; the display units, the classification against the
// thresholds and the blocks that write nothing are checked against values worked by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "Application/Fileformats/CMaterialConductivityTextParser.h"
#include "Application/Report/ReportEntryECT.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Simulator/Bus/LocalBoard.h"

namespace ectmeasures {

using reporttest::ExpectGolden;
using reporttest::Get;
using reporttest::Put;

// The set name and a backslash are appended to a root before the template name, so the trailing
// backslash here has to stay.
constexpr char16_t kProvided[] = u"\\Storage Card\\App\\ZPQ\\Template\\Report\\";
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Template\\Report\\";

// Fixture that runs both report builders on one in-memory eddy-current document. SetUp fills the
// document's conductivity and thickness groups, a test picks the measured series, and the page
// helpers write a template, build the page and hand back its text.
class ECTMeasureReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    instrument.PowerOn(root.path(), "EddyCurrent");
    // The document below is made through CreateInstance, so its class has to be registered first.
    // TearDown revokes the registration.
    ASSERT_EQ(platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));

    ASSERT_EQ(document.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_ECT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(document->CreateStandardTree(), S_OK);
    ISetupECTPtr setup = document->GetSetupGroupValue()->GetSetupECTValue(0);
    // Stored in hertz; the page shows it as 250.00 kHz.
    ASSERT_EQ(setup->GetProbeECTGroupValue()->GetProbeECTSectorValue(0)->SetFrequency(250000.0), S_OK);
    conductivity = setup->GetECTConductivityGroupValue();
    thickness = setup->GetECTThicknessGroupValue();
    ASSERT_NE(conductivity, nullptr);
    ASSERT_NE(thickness, nullptr);
    // Calibrated on 8 and 45 %IACS, classified at 50 and 80 %IACS.
    const double calibration[] = {8.0, 0.0, 45.0, 0.0, 0.0};
    conductivity->SetMaterial1(calibration[0]);
    // A slot holding zero is unused and gets no line. This one lies between the two used slots, so
    // the pages also show that a zero is skipped and does not end the list.
    conductivity->SetMaterial2(calibration[1]);
    conductivity->SetMaterial3(calibration[2]);
    conductivity->SetMaterial4(calibration[3]);
    conductivity->SetMaterial5(calibration[4]);
    // Thresholds, calibration values and measures are stored in %IACS whatever unit is displayed:
    // 50 is shown as 50 x 0.58 = 29 MS/m.
    conductivity->SetThreshold1(50.0);
    conductivity->SetThreshold2(80.0);
    conductivity->SetUnit(eConductivityUnitMS);
    // Coatings of 0.5 mm and 1.2 mm, classified at 1 and 2 mm.
    thickness->SetThickness1(0.0005);
    // Thicknesses are stored in metres, so 0.0012 is shown as 1.200 mm or 0.047 in.
    thickness->SetThickness2(0.0012);
    thickness->SetThickness3(0.0);
    thickness->SetThickness4(0.0);
    thickness->SetThickness5(0.0);
    thickness->SetThreshold1(0.001);
    thickness->SetThreshold2(0.002);
    thickness->SetUnit(eThicknessUnitMM);

    // Each line holds unit, name and value. Lead matches the first calibration value; copper at 58
    // MS/m is 100 %IACS and matches neither, so 45 %IACS stays without a name.
    Put(u"\\Temp\\materials.txt", "%IACS,Lead,8\nMS/m,Copper,58\n");
    materials.Contruct(u"\\Temp\\materials.txt");
  }
  void TearDown() override {
    // The interface pointers are members and would otherwise be released after TearDown, when the
    // class registration is gone and the instrument is off.
    conductivity = nullptr;
    thickness = nullptr;
    document = nullptr;
    platform::ThisModule().RevokeClassObjects();
    instrument.PowerOff();
  }

  // Returns the builder's own result, so a test can expect success or failure. The user root is
  // passed as the second place for templates.
  bool Conductivity(const CString& root1, const CString& set, const CString& page) {
    return report_BuildReportECTConductivity(nullptr, root1, kUser, set, document, u"EC 4:32", page, u"Bars.tes",
                                             &materials, &values);
  }
  bool Thickness(const CString& root1, const CString& set, const CString& page) {
    return report_BuildReportECTThickness(nullptr, root1, kUser, set, document, u"EC 4:32", page, u"Paint.tes",
                                          &values);
  }
  std::string ConductivityPage(const std::string& main) {
    Put(u"\\Temp\\T\\TemplateECTConductivity.htm", main);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not compile
    // in a function returning a string.
    EXPECT_TRUE(Conductivity(u"\\Temp\\", u"T", u"\\Temp\\Out.htm"));
    return Get(u"\\Temp\\Out.htm");
  }
  std::string ThicknessPage(const std::string& main) {
    Put(u"\\Temp\\T\\TemplateECTThickness.htm", main);
    EXPECT_TRUE(Thickness(u"\\Temp\\", u"T", u"\\Temp\\Out.htm"));
    return Get(u"\\Temp\\Out.htm");
  }
  // Replaces the series of the previous call. Values are given in stored units, %IACS or metres,
  // and an empty list leaves an empty series.
  void Series(std::initializer_list<double> measured) {
    values.RemoveAll();
    for (double v : measured) values.Add(v);
  }

  // Declared before the instrument, so it is destroyed after it and the instrument's files outlast
  // it.
  platform::TemporaryRoot root;
  reporttest::SimulatedInstrument instrument;
  IHXTIFF50Ptr document;
  IECTConductivityPtr conductivity;
  IECTThicknessPtr thickness;
  CMaterialConductivityTextParser materials;
  CArray<double, double> values;
};

TEST_F(ECTMeasureReportTest, AConductivitySeriesInMSPerMetreGivesTheGoldenPage) {
  // x 0.58: 60 -> 34.80 between 29 and 46.4; 20 -> 11.60 under; 50 and 80 on the thresholds;
  // 90 -> 52.20 over.
  Series({60.0, 20.0, 50.0, 80.0, 90.0});
  ASSERT_TRUE(Conductivity(kProvided, u"EddyCurrent", u"\\Temp\\Bars.htm"));
  const std::string html = Get(u"\\Temp\\Bars.htm");
  EXPECT_NE(html.find("<P>Frequency: 250.00 kHz</P>"), std::string::npos);
  // 8 %IACS is 4.64 MS/m, the table's lead; 45 %IACS (26.10 MS/m) is in no table.
  EXPECT_NE(html.find("<TR><TD>Lead</TD><TD>4.64</TD></TR>\n<TR><TD>Custom</TD><TD>26.10</TD></TR>"),
            std::string::npos);
  EXPECT_NE(html.find("<TR><TD>34.80</TD><TD>&lt;&gt;</TD><TD BGCOLOR=\"green\">"), std::string::npos);
  EXPECT_NE(html.find("<TR><TD>11.60</TD><TD>&lt;</TD><TD BGCOLOR=\"blue\">"), std::string::npos);
  // Both limits belong to the middle class: 50 x 0.58 = 29.00 and 80 x 0.58 = 46.40 are marked as
  // between, not as under or over.
  EXPECT_NE(html.find("<TR><TD>29.00</TD><TD>&lt;&gt;</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TR><TD>46.40</TD><TD>&lt;&gt;</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TR><TD>52.20</TD><TD>&gt;</TD><TD BGCOLOR=\"red\">"), std::string::npos);
  // The lower limit has three decimals and the upper one two, while the measured rows above have
  // two.
  EXPECT_NE(html.find("Conductivity between 29.000 MS/m and 46.40 MS/m"), std::string::npos);
  EXPECT_NE(html.find("Conductivity (MS/m)"), std::string::npos);
  // Compares the whole page; the searches before it show which value is wrong when the two differ.
  ExpectGolden(html, "ReportECTConductivity.htm");
}

TEST_F(ECTMeasureReportTest, AThicknessSeriesInMillimetresGivesTheGoldenPage) {
  // x 1000: 1.5 mm between 1 and 2; 0.4 mm under; 2.5 mm over.
  Series({0.0015, 0.0004, 0.0025});
  ASSERT_TRUE(Thickness(kProvided, u"EddyCurrent", u"\\Temp\\Paint.htm"));
  const std::string html = Get(u"\\Temp\\Paint.htm");
  EXPECT_NE(html.find("<TR><TD>0.500</TD></TR>\n<TR><TD>1.200</TD></TR>"), std::string::npos);
  EXPECT_NE(html.find("<TR><TD>1.500</TD><TD>&lt;&gt;</TD><TD BGCOLOR=\"green\">"), std::string::npos);
  EXPECT_NE(html.find("<TR><TD>0.400</TD><TD>&lt;</TD><TD BGCOLOR=\"blue\">"), std::string::npos);
  EXPECT_NE(html.find("<TR><TD>2.500</TD><TD>&gt;</TD><TD BGCOLOR=\"red\">"), std::string::npos);
  // Three decimals before "and", two after.
  EXPECT_NE(html.find("Thickness between 1.000 mm and 2.00 mm"), std::string::npos);
  ExpectGolden(html, "ReportECTThickness.htm");
}

TEST_F(ECTMeasureReportTest, UnitsOfTheDocumentGroups) {
  Put(u"\\Temp\\T\\TemplateECT_Material_Conductivity_Title.htm", "<&REPORT_MATERIAL/TITLE_MATERIAL_CONDUCTIVITY>:");
  Put(u"\\Temp\\T\\TemplateECT_Material_Conductivity_List.htm",
      "<&REPORT_MATERIAL_LIST/VALUE_MATERIAL_NAME>=<&REPORT_MATERIAL_LIST/VALUE_MATERIAL_CONDUCTIVITY>;");
  // Both reports read this legend template: the conductivity pages below use it, and so does the
  // thickness page at the end of the test.
  Put(u"\\Temp\\T\\TemplateECT_Legend.htm", "<&REPORT_LEGEND/VALUE_THRESHOLD_OVER>");
  conductivity->SetUnit(eConductivityUnitIACS);
  EXPECT_EQ(ConductivityPage("<&REPORT_MATERIAL/SECTION><&REPORT_MATERIAL_LIST/SECTION>|<&REPORT_LEGEND/SECTION>"),
            "Conductivity (%IACS):Lead=8.00;Custom=45.00;|Conductivity more than 80.000 %IACS");
  conductivity->SetUnit(eConductivityUnitMS);
  // The name does not depend on the display unit: 8 %IACS is still found as lead when shown as
  // 4.64.
  EXPECT_EQ(ConductivityPage("<&REPORT_MATERIAL/SECTION><&REPORT_MATERIAL_LIST/SECTION>"),
            "Conductivity (MS/m):Lead=4.64;Custom=26.10;");
  // Without a material table every material is the user's own.
  Put(u"\\Temp\\T\\TemplateECTConductivity.htm", "<&REPORT_MATERIAL_LIST/SECTION>");
  // Called directly because the helper passes the material table; a null table is accepted here.
  ASSERT_TRUE(report_BuildReportECTConductivity(nullptr, u"\\Temp\\", kUser, u"T", document, u"EC", u"\\Temp\\Out.htm",
                                                u"A.tes", nullptr, &values));
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "Custom=4.64;Custom=26.10;");

  // Inches: x 39.3700787401575; 1 mm is 0.039 in.
  Put(u"\\Temp\\T\\TemplateECT_Material_Thickness_List.htm", "<&REPORT_MATERIAL_LIST/VALUE_MATERIAL_THICKNESS>;");
  Put(u"\\Temp\\T\\TemplateECT_Material_Thickness_Title.htm", "<&REPORT_MATERIAL/TITLE_MATERIAL_THICKNESS>:");
  // 0.0005 m gives 0.0197, shown as 0.020, and the upper threshold of 0.002 m gives 0.0787, shown
  // as 0.079.
  thickness->SetUnit(eThicknessUnitInch);
  EXPECT_EQ(ThicknessPage("<&REPORT_MATERIAL/SECTION><&REPORT_MATERIAL_LIST/SECTION>|<&REPORT_LEGEND/SECTION>"),
            "Thickness (in.):0.020;0.047;|Thickness more than 0.079 in.");
}

TEST_F(ECTMeasureReportTest, BlocksThatWriteNothing) {
  Put(u"\\Temp\\T\\TemplateECT_Conductivity_Title.htm", "<&REPORT_CONDUCTIVITY/TITLE_SECTION>");
  Put(u"\\Temp\\T\\TemplateECT_Conductivity_List.htm", "<&REPORT_CONDUCTIVITY_LIST/VALUE_CONDUCTIVITY>;");
  // The legend template contains its own section tag, which must not expand again without end.
  Put(u"\\Temp\\T\\TemplateECT_Legend.htm", "<&REPORT_LEGEND/TITLE_SECTION_LEGEND><&REPORT_LEGEND/SECTION>");
  // An empty series writes no lines; the title and legend blocks still write, and the legend
  // inside itself writes nothing.
  Series({});
  EXPECT_EQ(ConductivityPage("<&REPORT_CONDUCTIVITY/SECTION>[<&REPORT_CONDUCTIVITY_LIST/SECTION>]<&REPORT_LEGEND/SECTION>"),
            "Measures[]Legend");
  // The conductivity report knows no thickness sections; a block without its template writes
  // nothing, the header says so.
  Series({1.0});
  // Four outcomes, parted by bars: an unsupported tag is named in escaped form, the frequency
  // block stays silent without its template, the header reports its missing one, and 1.0 %IACS is
  // listed as 0.58.
  EXPECT_EQ(ConductivityPage("<&REPORT_THICKNESS/SECTION>|<&REPORT_FREQUENCY/SECTION>|<&REPORT_HEADER/SECTION>|"
                             "<&REPORT_CONDUCTIVITY_LIST/SECTION>"),
            "Tag &lt;&amp;REPORT_THICKNESS/SECTION&gt; is not supported.||"
            "Unable to open the Report Header template file.|0.58;");
  Put(u"\\Temp\\T\\Template_ReportHeader.htm", "<&REPORT_HEADER/SECTION>");
  // Unlike the legend, a header nested in itself leaves a message in the page.
  EXPECT_EQ(ConductivityPage("<&REPORT_HEADER/SECTION>"),
            "Recursive error. Tag REPORT_HEADER/SECTION cannot be used in the Report Header template file.");
  // A missing main template gives a page that says so.
  ASSERT_TRUE(Thickness(u"\\Temp\\", u"T", u"\\Temp\\Out.htm"));
  // The builder still returns true here, so success alone does not prove that a template was
  // found.
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "Unable to open the Report template file.");
}

TEST_F(ECTMeasureReportTest, AnUltrasoundSetupGivesNoReport) {
  IHXTIFF50Ptr ultrasound;
  ASSERT_EQ(ultrasound.CreateInstance(CLSID_HXTIFF50), S_OK);
  // Same version and mode as the fixture's document; the file type is what differs and what the
  // builder refuses.
  ASSERT_EQ(ultrasound->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT,
                                   E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
            S_OK);
  ASSERT_EQ(ultrasound->CreateStandardTree(), S_OK);
  EXPECT_FALSE(report_BuildReportECTConductivity(nullptr, kProvided, kUser, u"EddyCurrent", ultrasound, u"UT",
                                                 u"\\Temp\\Out.htm", u"A.tus", &materials, &values));
  // The thickness builder gets a null document pointer instead of the ultrasound one, which covers
  // the second way to be refused.
  EXPECT_FALSE(report_BuildReportECTThickness(nullptr, kProvided, kUser, u"EddyCurrent", IHXTIFF50Ptr(), u"UT",
                                              u"\\Temp\\Out.htm", u"A.tus", &values));
  // Get gives this text for a file that does not exist: both builders refuse before creating the
  // page.
  EXPECT_EQ(Get(u"\\Temp\\Out.htm"), "<absent>");
}

}  // namespace ectmeasures
