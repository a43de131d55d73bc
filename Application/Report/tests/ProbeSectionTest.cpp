/*
 * Checks the text that the UT and PA probe sections put into a report page for given probe, wedge
 * and characterisation values. ProbeReport is a small builder that gives each section its own
 * keyword prefix and passes the prefix's keywords on to it. The fixture fills the first probe and
 * wedge of a document, and Give hands both sections the same pointers. Page then renders a line of
 * keywords through the builder, and the test compares the result. The sections hold pointers into
 * the document, so a value changed after Give still shows on the next page.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportProbeSection.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Kernel/Files.h"

namespace {

// A report of the two probe sections, UT under "PROBE" and PA under "PROBE_PA", both enabled.
class ProbeReport : public CInspectionReportBuilder {
 public:
  explicit ProbeReport(IHXTIFF50Ptr document)
      : CInspectionReportBuilder(nullptr, u"\\Temp\\T\\", u"", std::move(document), u"UT", false, u"") {}
  // Both sections are active only while Generate runs. The result is kept in a local so that they
  // are switched off after a failed build too.
  bool Build(const CString& outputPath) override {
    ut.SetActive(1);
    pa.SetActive(1);
    const bool built = Generate(outputPath, u"Main.htm", IDS_REPORT_HTML_HEAD);
    ut.SetActive(0);
    pa.SetActive(0);
    return built;
  }
  // The base prepares its own sections first, then both probe sections get the same folders and
  // number of decimals. This three-argument SetContext is separate from the one in Give, which
  // supplies the probe data.
  void PrepareSections() override {
    CInspectionReportBuilder::PrepareSections();
    ut.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
    pa.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
  // The ids 100 and 101 must match those tested in OutputKeyword. A name not listed here goes to
  // the base, so the ordinary report sections keep working.
  void GetSectionId(const CString& name, int& id) override {
    if (name == u"PROBE") {
      id = 100;
    } else if (name == u"PROBE_PA") {
      id = 101;
    } else {
      CInspectionReportBuilder::GetSectionId(name, id);
    }
  }
  // Counterpart of GetSectionId: the id found there picks the section that receives the keyword,
  // and other ids go back to the base.
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override {
    if (id == 100) {
      ut.HandleKeyword(keyword, parameters);
    } else if (id == 101) {
      pa.HandleKeyword(keyword, parameters);
    } else {
      CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
    }
  }

  // The sections live as long as the report, so one report can render several pages with a single
  // Give.
  CReportSectionProbeUT ut;
  CReportSectionProbePA pa;
};

class ProbeSectionTest : public reporttest::DocumentTest {
 protected:
  // Lengths are set in metres and frequencies in hertz, which is why 0.0125 appears as 12.50 mm
  // and 5000000.0 as 5.00 MHz in the expected pages. A failed ASSERT here keeps the test body from
  // running.
  void SetUp() override {
    DocumentTest::SetUp();
    group = document->GetSetupGroupValue()->GetGroupUTValue(0);
    probe = group->GetProbeValue(0);
    wedge = group->GetWedgeValue(0);
    while (probe->GetProbeUTCharacterisationQtyValue() < 1) probe->AddProbeUTCharacterisationValue();
    // The loop above has made sure that index 0 exists, whatever the document started with.
    characterisation = probe->GetProbeUTCharacterisationValue(0);
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"P-100")), S_OK);
    ASSERT_EQ(probe->SetModelNumber(_bstr_t(u"5L64<A>")), S_OK);
    ASSERT_EQ(probe->SetFrequency(5000000.0), S_OK);
    ASSERT_EQ(probe->SetElementSize(0.0125), S_OK);
    ASSERT_EQ(probe->SetElementPitch(0.0006), S_OK);
    ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(u"W-7")), S_OK);
    ASSERT_EQ(wedge->SetModelNumber(_bstr_t(u"SA32-N55S")), S_OK);
    ASSERT_EQ(wedge->SetIncidentAngle(36.1), S_OK);
    ASSERT_EQ(characterisation->SetMaxFrequency(5000000.0), S_OK);
    ASSERT_EQ(characterisation->SetMinus6dbBandwidthPercent(62.5), S_OK);
    ASSERT_EQ(characterisation->SetMinus20dbLowerFrequency(2250000.0), S_OK);
    // 2024-03-05 14:07, as days since 1899-12-30.
    ASSERT_EQ(characterisation->SetCalibrationDateTime(45356.0 + (14 * 60 + 7) / 1440.0), S_OK);
    ASSERT_EQ(characterisation->SetReferenceGain(32.5), S_OK);
    ASSERT_EQ(characterisation->SetAmplitudePeakGateA(80.04), S_OK);
    ASSERT_EQ(characterisation->SetProcedureName(_bstr_t(u"PR-1")), S_OK);
    ASSERT_EQ(characterisation->SetBlockName(_bstr_t(u"IIW")), S_OK);
  }
  // The interface pointers are dropped before the base tears down, so the fixture holds no
  // references into the document by then.
  void TearDown() override {
    group = nullptr;
    probe = nullptr;
    wedge = nullptr;
    characterisation = nullptr;
    DocumentTest::TearDown();
  }
  // Gives both sections one context: metres times 1000.0 labelled mm, the characterisation flag,
  // the probe mode and the group's law calculator. By default the characterisation is shown and
  // there is no second probe.
  void Give(ProbeReport& report, int mode, int flag = 1, IProbeUTPtr second = IProbeUTPtr()) {
    // The casts give the list one element type; two pointers to different derived classes would
    // not deduce one.
    for (CReportSectionProbe* section : {static_cast<CReportSectionProbe*>(&report.ut),
                                         static_cast<CReportSectionProbe*>(&report.pa)}) {
      section->SetContext(probe, second, characterisation, wedge, 1000.0, u"mm", flag, mode,
                          group->GetCalculatorGroupValue());
    }
  }

  IGroupUTPtr group;
  IProbeUTPtr probe;
  IWedgeUTPtr wedge;
  IProbeUTCharacterisationPtr characterisation;
};

TEST_F(ProbeSectionTest, SerialNumberTitlesFollowTheProbeMode) {
  ProbeReport report(document);
  const std::string keywords =
      "<&PROBE/TITLE_PROBE_SERIAL_NUMBER>=<&PROBE/PROBE_SERIAL_NUMBER>|"
      "<&PROBE/TITLE_RX_PROBE_SERIAL_NUMBER>=<&PROBE/RX_PROBE_SERIAL_NUMBER>";
  // The group may have no second probe, in which case the first one serves as receiver as well.
  // Both carry P-100, so the expected pages are the same either way.
  IProbeUTPtr receiver = group->GetProbeValue(1);
  if (!receiver) receiver = probe;
  ASSERT_EQ(receiver->SetSerialNumber(_bstr_t(u"P-100")), S_OK);
  // Mode 1 leaves the receiver's title and number blank, while 0 and 3 name a transmitter and a
  // receiver. Mode 7 shows a serial number without a title and N/A for both receiver keywords,
  // even though a receiver is passed.
  struct Case {
    int mode;
    std::string page;
  } cases[] = {
      {1, "Probe Serial #=P-100|="},
      {0, "Tx Probe Serial #=P-100|Rx Probe Serial #=P-100"},
      {3, "Tx Probe Serial #=P-100|Rx Probe Serial #=P-100"},
      {7, "=P-100|N/A=N/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The report is reused, so each pass has to replace the context of the one before.
    Give(report, c.mode, 1, receiver);
    EXPECT_EQ(Page(report, keywords), c.page);
  }
  // Pitch-and-catch without a second probe has no receiver to name.
  Give(report, 0);
  EXPECT_EQ(Page(report, "<&PROBE/RX_PROBE_SERIAL_NUMBER>"), "N/A");
}

TEST_F(ProbeSectionTest, ValuesOfAValidProbe) {
  ProbeReport report(document);
  Give(report, 1);
  // Set after Give on purpose of order: the section has the calculator by pointer and takes the
  // quantity when the page is built.
  ASSERT_EQ(group->GetCalculatorGroupValue()->SetUsedElementQty(16), S_OK);
  // PROBE_SIZE is asked of both sections, as it means different things: UT prints the element
  // size, 0.0125 m or 12.50 mm, and PA the aperture. The gate amplitude 80.04 comes out with one
  // decimal as 80.0 %, while the gain and bandwidth keep two.
  EXPECT_EQ(Page(report,
                 "<&PROBE/PROBE_MODEL>|<&PROBE/WEDGE_MODEL>|<&PROBE/INCIDENT_ANGLE>|<&PROBE/PROBE_SIZE>|"
                 "<&PROBE_PA/PROBE_SIZE>|<&PROBE/PROBE_FREQUENCY>|<&PROBE/MAX_FREQUENCY>|"
                 "<&PROBE/CHARACTERIZATION_DATE>|<&PROBE/CHARACTERIZATION_TIME>|"
                 "<&PROBE/MINUS_6DB_BANDWIDTH_PERCENT>|<&PROBE/MINUS_20DB_LOWER_FREQUENCY>|"
                 "<&PROBE/PROCEDURE>|<&PROBE/BLOC>|<&PROBE/CHARACTERIZATION_GAIN>|"
                 "<&PROBE/AMPLITUDE_PEAK_GATE_A>|<&PROBE/TITLE_AMPLITUDE_PEAK_GATE_A>"),
            // 16 elements at 0.6 mm make a 9.6 mm aperture.
            "5L64&lt;A&gt;|SA32-N55S|36.1\xC2\xBA|12.50 mm|9.60 mm|5.00 MHz|5.00 MHz|2024 / 03 / 05|14:07|62.50 %|"
            "2.25 MHz|PR-1|IIW|32.50 dB|80.0 %|A%");
  // An unknown keyword is reported on the page with its own tag escaped, and so is an unknown
  // TITLE_ keyword. The build itself still succeeds.
  EXPECT_EQ(Page(report, "<&PROBE/VOLTAGE>|<&PROBE/TITLE_VOLTAGE>"),
            "Tag &lt;&amp;PROBE/VOLTAGE&gt; is not supported.|Tag &lt;&amp;PROBE/TITLE_VOLTAGE&gt; is not supported.");
  // The phased-array aperture needs the law calculator.
  report.pa.SetContext(probe, IProbeUTPtr(), characterisation, wedge, 1000.0, u"mm", 1, 1, ICalculatorPtr());
  EXPECT_EQ(Page(report, "<&PROBE_PA/PROBE_SIZE>"), "N/A");
}

TEST_F(ProbeSectionTest, WithoutASerialNumberOnlyTheWedgeAngleIsShown) {
  ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"")), S_OK);
  ProbeReport report(document);
  Give(report, 1);
  const std::string keywords =
      "<&PROBE/PROBE_MODEL>|<&PROBE/WEDGE_MODEL>|<&PROBE/INCIDENT_ANGLE>|<&PROBE/PROBE_SIZE>|"
      "<&PROBE/MAX_FREQUENCY>|<&PROBE/BLOC>|(<&PROBE/A-SCAN_FFT>)";
  EXPECT_EQ(Page(report, keywords), "N/A|N/A|36.1\xC2\xBA|N/A|N/A|N/A|(N/A)");
  ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(u"")), S_OK);
  // No new Give is needed, since the section reads the changed wedge through its pointer.
  EXPECT_EQ(Page(report, "<&PROBE/INCIDENT_ANGLE>"), "N/A");
  // No wedge at all: the model is not available either.
  ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"P-100")), S_OK);
  // Only the UT section gets this context, and the page below asks for PROBE keywords alone.
  report.ut.SetContext(probe, IProbeUTPtr(), characterisation, IWedgeUTPtr(), 1000.0, u"mm", 1, 1, ICalculatorPtr());
  EXPECT_EQ(Page(report, "<&PROBE/WEDGE_MODEL>|<&PROBE/INCIDENT_ANGLE>|<&PROBE/PROBE_MODEL>"), "N/A|N/A|5L64&lt;A&gt;");
}

TEST_F(ProbeSectionTest, CharacterisationFlagZeroHidesTheCharacterisation) {
  ProbeReport report(document);
  Give(report, 1, 0);
  // With the flag at 0 the characterisation values read N/A, but the spectrum keyword writes
  // nothing at all, unlike the N/A it gives for a probe without a serial number. The nominal
  // frequency belongs to the probe and stays.
  EXPECT_EQ(Page(report, "<&PROBE/MAX_FREQUENCY>|<&PROBE/CHARACTERIZATION_DATE>|<&PROBE/MINUS_6DB_BANDWIDTH_MHZ>|"
                         "(<&PROBE/A-SCAN_FFT>)|<&PROBE/PROBE_FREQUENCY>"),
            "N/A|N/A|N/A|()|5.00 MHz");
}

TEST_F(ProbeSectionTest, TheSpectrumPictureIsCopiedIntoTheReport) {
  // A folder left from before is accepted. The parent has to come first, because CreateDirectory
  // makes one level only.
  ASSERT_TRUE(CreateDirectory(u"\\User\\Probes", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CreateDirectory(u"\\User\\Probes\\CRS", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  reporttest::Put(u"\\User\\Probes\\CRS\\P-100.jpg", "spectrum");
  ProbeReport report(document);
  CStringArray folders;
  // The picture lies in CRS, one level below the folder listed here, so subfolders of a listed
  // folder count as inside it.
  folders.Add(u"\\User\\Probes");
  report.ut.SetImageFolders(folders);
  Give(report, 1);
  struct Case {
    const char16_t* source;
    std::string page;
  } cases[] = {
      {u"\\User\\Probes\\CRS\\P-100.jpg", "(<IMG SRC=\".\\Out_files\\P-100.jpg\">)"},
      // A picture that cannot be copied gets no tag.
      {u"\\User\\Probes\\CRS\\gone.jpg", "()"},
      // Nor one from outside the probe folders.
      {u"\\Flash Disk\\registry.db", "()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(c.source).GetString());
    // Changes the path in the document only; the section, given its context once, picks it up for
    // the next page.
    ASSERT_EQ(characterisation->SetFFTPathAndFilename(_bstr_t(c.source)), S_OK);
    EXPECT_EQ(Page(report, "(<&PROBE/A-SCAN_FFT>)"), c.page);
  }
  // The copy carries the source's bytes and is still there after the two later pages, which wrote
  // no picture tag.
  EXPECT_EQ(reporttest::Get(u"\\Temp\\Out_files\\P-100.jpg"), "spectrum");
}

}  // namespace
