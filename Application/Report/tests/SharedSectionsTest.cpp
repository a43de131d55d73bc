/*
 * Checks the sections that several inspection reports share: readings, notes, header, scan area
 * and part. SharedReport owns one of each, and a test gives a section its data with SetData, then
 * builds a page from a short template and compares the text. Tags travel from the builder through
 * a numeric id to the section's HandleKeyword, which reads the document or the given records at
 * that moment. The data must therefore be set before the page is built and stay alive until it is
 * done. The identification record helpers are also called directly, and the picture request is
 * answered by a small window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportRecords.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSharedSections.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc/OleDateTime.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardaccess/IdentificationRecords.h"
#include "System/Boardservices/CSystemInfo.h"

namespace {

// Supplies the texts that the base section leaves to its derived class. They echo the row and
// reading they were asked for, which makes the numbering visible in the page.
class Readings : public CReadingsSection {
 public:
  void GetReadingTitle(const int& row, const int& reading, CString& text) override {
    text.Format(u"T%d.%d", row, reading);
  }
  void GetReadingValue(const int& row, const int& reading, CString& text) override {
    // The cast is needed because Format takes variable arguments and %s expects a character
    // pointer, not a CString. The angle brackets around the unit show that the text is escaped
    // when written.
    text.Format(u"%d <%s>", reading, static_cast<LPCWSTR>(m_lengthUnit));
  }
};

// Provides the scan-axis values that the base section asks for. The index axis, encoders and speed
// are worked out by the base class, and those are what the tests check.
class ScanArea : public CScanAreaSection {
 public:
  void GetScanStartText(CString& text) override { FormatLength(m_patch->GetScanStartValue(), text); }
  void GetScanLengthText(CString& text) override { text = u"L"; }
  void GetScanResolutionText(CString& text) override { text = u"R"; }
  // Together with the scan increment this gives the speed: 20 per second times 0.0005 m is 0.01
  // m/s, shown as 10.00 mm/s.
  double GetScanRate() override { return 20.0; }
};

// A report of the shared sections, each under its own name and enabled for the main template.
class SharedReport : public CInspectionReportBuilder {
 public:
  SharedReport(IHXTIFF50Ptr document, bool threeDecimals)
      : CInspectionReportBuilder(nullptr, u"\\Temp\\T\\", u"", std::move(document), u"PA 16:128", threeDecimals,
                                 u"Weld.hxt") {}
  // All sections are active during the whole page, so their keywords answer from Main.htm and no
  // section template is needed.
  bool Build(const CString& outputPath) override {
    CReportSection* all[] = {&readings, &notes, &header, &scan, &part};
    for (CReportSection* s : all) s->SetActive(1);
    const bool built = Generate(outputPath, u"Main.htm", IDS_REPORT_HTML_HEAD);
    for (CReportSection* s : all) s->SetActive(0);
    return built;
  }
  void PrepareSections() override {
    CInspectionReportBuilder::PrepareSections();
    CReportSection* all[] = {&readings, &notes, &header, &scan, &part};
    // The picture keywords build their file paths and links from these folders, and the lengths
    // take their number of decimals from here.
    for (CReportSection* s : all) s->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
  void GetSectionId(const CString& name, int& id) override {
    // The order must match the array in OutputKeyword, because the id is 100 plus the position:
    // SCAN is at 3, gets 103, and all[3] is the scan section. A new section has to be added at the
    // same place in both arrays, and the limits 5 and 105 raised with them.
    const char16_t* names[] = {u"READINGS", u"NOTES", u"HEADER", u"SCAN", u"PART"};
    for (int i = 0; i < 5; ++i) {
      if (name == names[i]) {
        id = 100 + i;
        return;
      }
    }
    CInspectionReportBuilder::GetSectionId(name, id);
  }
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override {
    CReportSection* all[] = {&readings, &notes, &header, &scan, &part};
    // The range covers ids 100 to 104, so the index runs from 0 to 4. Other ids belong to the base
    // class.
    if (id >= 100 && id < 105) {
      all[id - 100]->HandleKeyword(keyword, parameters);
      return;
    }
    CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
  }
  // These open the builder's document groups to the tests. A value set through one of them changes
  // the document itself, so the sections see it on the next page without a new SetData.
  ISetupPtr Setup() { return m_setup; }
  IGeneralInformationPtr General() { return m_generalInformation; }
  IReportPrintSetupPtr PrintSetup() { return m_reportPrintSetup; }
  IPreviewPtr Preview() { return m_preview; }
  IMechanicalPtr Mechanical() { return m_mechanical; }

  // The sections live as long as the report and keep their data between builds, so a test can
  // change one value and build again.
  Readings readings;
  CReportNotesSection notes;
  CReportHeaderSection header;
  ScanArea scan;
  CPartSection part;
};

class SharedSectionsTest : public reporttest::DocumentTest {
 protected:
  void Put(const char16_t* path, const std::string& bytes) { reporttest::Put(path, bytes); }
  std::string Get(const char16_t* path) { return reporttest::Get(path); }
  // Lets expected pages be put together with std::string, the type in which a page is read back.
  static std::string Narrow(const CString& text) { return std::string(CStringA(text).GetString()); }
};

TEST(ReportRecordsTest, TheCalibrationDateIsShownYearFirstAndNonDigitsAsX) {
  SModuleInformations module{};
  struct Case {
    const char* stored;
    const char16_t* shown;
  } cases[] = {
      {"20091231", u"2009 / 12 / 31"},
      {"202A0701", u"202X / 07 / 01"},
      {"2009", u"2009 / XX / XX"},
      {"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The whole field is cleared first because the next copy may be shorter. Without this, "2009"
    // would keep the 0701 of the case before it and show a complete date.
    std::memset(module.nextCalibrationDate, 0, sizeof module.nextCalibrationDate);
    // The terminating zero is not copied: eight digits fill the field. With only four, the zero
    // bytes that remain are not digits and show as XX, while a field with nothing in it gives an
    // empty text.
    std::memcpy(module.nextCalibrationDate, c.stored, std::strlen(c.stored));
    EXPECT_EQ(report::CalibrationDueText(reinterpret_cast<const uint8_t*>(&module), sizeof module), CString(c.shown));
  }
  // A record too short to hold the date has none; nothing past it is read.
  EXPECT_EQ(report::CalibrationDueText(reinterpret_cast<const uint8_t*>(&module), 244), CString());
  std::memcpy(module.moduleSerialNumber, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);  // no terminating zero
  // The text starts at byte 252 and is at most 32 long. With no zero to stop at, the field's
  // length has to end the reading.
  EXPECT_EQ(report::RecordText(reinterpret_cast<const uint8_t*>(&module), sizeof module, 252, 32).GetLength(), 32);
  // The size given is also a limit: 260 less 252 leaves 8 bytes, so only ABCDEFGH is taken
  // although the buffer holds more.
  EXPECT_EQ(report::RecordText(reinterpret_cast<const uint8_t*>(&module), 260, 252, 32), CString(u"ABCDEFGH"));
}

TEST_F(SharedSectionsTest, TheHeaderReadsTheRecordsOfThePlatformAndTheModule) {
  // Both numbers are filled in so that the page shows which one was chosen: layout 5 takes
  // serialNumber, and layout 4 further down takes batchNumber.
  tPlatformIdInformation2 platform{};
  platform.layoutVersion = 5;
  platform.platformType = 3;
  std::memcpy(platform.serialNumber, "P-0042", 6);
  std::memcpy(platform.batchNumber, "OLD-7", 5);
  SModuleInformations module{};
  module.layoutVersion = 4;
  std::memcpy(module.moduleSerialNumber, "M-1001", 6);
  std::memcpy(module.nextCalibrationDate, "20091231", 8);

  SharedReport report(document, false);
  ASSERT_EQ(report.PrintSetup()->SetIncludeNote(1), S_OK);
  ASSERT_EQ(report.General()->SetHeader(_bstr_t(u"Pipe <7>")), S_OK);
  // The section keeps the addresses of the two records, not copies. Changes made to them below
  // therefore show on the next page without another call, and both records must outlive the
  // report's last page.
  auto set = [&](int platformStatus, int moduleMissing, int flags) {
    report.header.SetData(report.General(), report.Preview(), report.PrintSetup(), u"Weld.hxt", platformStatus,
                          reinterpret_cast<const uint8_t*>(&platform), sizeof platform, moduleMissing,
                          reinterpret_cast<const uint8_t*>(&module), sizeof module, flags, flags, u"PA 16:128",
                          u"\\Temp\\T\\Logo.jpg");
  };
  set(0, 0, 0);
  const std::string keywords =
      "<&HEADER/TITLE_EQUIPMENT_TYPE>=<&HEADER/EQUIPMENT_TYPE>|<&HEADER/EQUIPMENT_SERIAL_NUMBER>|"
      "<&HEADER/MODULE_TYPE>|<&HEADER/MODULE_SERIAL_NUMBER>|<&HEADER/CALIBRATION_DUE>|<&HEADER/SETUP_FILENAME>|"
      "<&HEADER/HEADER>";
  // Model 3 is shown as model 2 is.
  EXPECT_EQ(Page(report, keywords),
            "Tessivor Type=Tessivor wQ|P-0042|PA 16:128|M-1001|2009 / 12 / 31|Weld.hxt|Pipe &lt;7&gt;");
  // Older layouts keep the serial numbers elsewhere; an old module without one has none.
  platform.layoutVersion = 4;
  module.layoutVersion = 3;
  std::memcpy(reinterpret_cast<uint8_t*>(&module) + 24, "OLDMOD", 6);
  module.boardCount = 0;
  // The old module's text is already in place at byte 24, yet N/A is shown: boardCount decides
  // whether it is read. With the count at 1 the same bytes give OLDMOD.
  EXPECT_EQ(Page(report, "<&HEADER/EQUIPMENT_SERIAL_NUMBER>|<&HEADER/MODULE_SERIAL_NUMBER>"), "OLD-7|N/A");
  module.boardCount = 1;  // the serial-present word of the old layouts
  EXPECT_EQ(Page(report, "<&HEADER/MODULE_SERIAL_NUMBER>"), "OLDMOD");
  module.layoutVersion = 1;
  // The date is still stored in the record, but a module of layout 1 is not asked for one.
  EXPECT_EQ(Page(report, "<&HEADER/CALIBRATION_DUE>"), "N/A");
  set(CReportHeaderSection::kNoPlatformRecord, 1, 0);
  // The platform record is still passed and still filled. The status argument alone makes the type
  // and serial number N/A, so a leftover buffer is never shown.
  EXPECT_EQ(Page(report, "<&HEADER/EQUIPMENT_TYPE>|<&HEADER/EQUIPMENT_SERIAL_NUMBER>|<&HEADER/MODULE_SERIAL_NUMBER>|"
                         "<&HEADER/CALIBRATION_DUE>"),
            "N/A|N/A|N/A|N/A");
}

TEST_F(SharedSectionsTest, InspectionDateAndVersionComeFromTheDocumentOnlyWhenAsked) {
  SharedReport report(document, false);
  // The date is far from the current one, so a page that takes today's date by mistake cannot
  // pass.
  ASSERT_EQ(report.Preview()->SetSaveDateTime(COleDateTime(2025, 11, 2, 8, 0, 0).m_dt), S_OK);
  ASSERT_EQ(report.General()->SetMajorVersion(3), S_OK);
  ASSERT_EQ(report.General()->SetMinorVersion(1), S_OK);
  ASSERT_EQ(report.General()->SetRevisionVersion(0), S_OK);
  ASSERT_EQ(report.General()->SetBuildVersion(7), S_OK);
  ASSERT_EQ(report.General()->SetFileFlags_ForOldApplicationVersionStandard(0), S_OK);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString today;
  // Built in the same form as the page shows dates, with padded month and day.
  today.Format(u"%04d / %02d / %02d", now.wYear, now.wMonth, now.wDay);
  const std::string running = Narrow(CSystemInfo::GetFormatedCurrentApplicationVersion());
  const std::string page = "<&HEADER/DATE_OF_INSPECTION>|<&HEADER/SOFTWARE_VERSION_OF_INSPECTION>|<&HEADER/HEADER>";

  report.header.SetData(report.General(), report.Preview(), IReportPrintSetupPtr(), u"", 0, nullptr, 0, 1, nullptr, 0,
                        1, 1, u"", u"");
  // Both flags are 1, so the date and the version are the ones stored in the document. The version
  // parts go in as major, minor, revision, build and file flags.
  EXPECT_EQ(Page(report, page),
            "2025 / 11 / 02|" + Narrow(CSystemInfo::FormatFileVersionOfOldFileVersionStandard(3, 1, 0, 7, 0)) + "|");
  report.header.SetData(report.General(), report.Preview(), IReportPrintSetupPtr(), u"", 0, nullptr, 0, 1, nullptr, 0,
                        1, 0, u"", u"");
  // The document still holds its own date and version. With the last flag at 0 they are passed
  // over for today's date and the version of the running program.
  EXPECT_EQ(Page(report, page), Narrow(today) + "|" + running + "|");
  // A report without any document groups, as visual testing makes.
  report.header.SetData(IGeneralInformationPtr(), IPreviewPtr(), IReportPrintSetupPtr(), u"", 0, nullptr, 0, 1,
                        nullptr, 0, 0, 0, u"", u"");
  // Without a preview group there is no date to show, while the version needs no document.
  EXPECT_EQ(Page(report, page), "N/A|" + running + "|");
}

TEST_F(SharedSectionsTest, TheLogoIsCopiedOnceBesideThePage) {
  Put(u"\\Temp\\T\\Logo.jpg", "first logo");
  SharedReport report(document, false);
  report.header.SetData(IGeneralInformationPtr(), IPreviewPtr(), IReportPrintSetupPtr(), u"", 2, nullptr, 0, 1,
                        nullptr, 0, 0, 0, u"", u"\\Temp\\T\\Logo.jpg");
  // The link is relative to the page, so page and folder can be moved together.
  EXPECT_EQ(Page(report, "<&HEADER/LOGO>"), "<IMG SRC=\".\\Out_files\\Logo.jpg\">");
  Put(u"\\Temp\\T\\Logo.jpg", "second logo");
  Page(report, "<&HEADER/LOGO>");
  // Both pages are called Out.htm and share one files folder. A logo already in it is kept, so a
  // changed logo reaches only a page whose folder does not have one yet.
  EXPECT_EQ(Get(u"\\Temp\\Out_files\\Logo.jpg"), "first logo");
}

TEST_F(SharedSectionsTest, NotesAndTheirTitleOnlyWhenThePrintSetupIncludesThem) {
  SharedReport report(document, false);
  ASSERT_EQ(report.General()->SetNotes(_bstr_t(u"Line 1\r\nLine <2> & 3")), S_OK);
  // Set once for both pages: the include flag is read while the page is built, so changing it
  // afterwards is enough.
  report.notes.SetData(report.PrintSetup(), report.General());
  const std::string page = "<&NOTES/TITLE_NOTES>:<&NOTES/NOTES>|<&NOTES/TITLE_TECHNICIAN_NAME>|<&NOTES/TITLE_DATE>";
  ASSERT_EQ(report.PrintSetup()->SetIncludeNote(1), S_OK);
  EXPECT_EQ(Page(report, page), "Notes:Line 1<BR>Line &lt;2&gt; &amp; 3|Technician Name|Date");
  ASSERT_EQ(report.PrintSetup()->SetIncludeNote(0), S_OK);
  // The title goes together with the notes, leaving nothing on either side of the colon. The lines
  // for the technician's name and the date do not depend on the flag.
  EXPECT_EQ(Page(report, page), ":|Technician Name|Date");
}

TEST_F(SharedSectionsTest, TheScanAreaNamesItsAxesEncodersAndSpeed) {
  SharedReport report(document, false);
  IPatchPtr patch = report.Mechanical()->GetPatchValue(0);
  ASSERT_TRUE(patch);
  // The document holds lengths in metres. The factor 1000 and the unit mm given to SetData turn
  // them into what the page shows.
  ASSERT_EQ(patch->SetIndexStart(0.0), S_OK);
  ASSERT_EQ(patch->SetIndexEnd(0.100), S_OK);
  ASSERT_EQ(patch->SetIndexIncrement(0.001), S_OK);
  ASSERT_EQ(patch->SetScanIncrement(0.0005), S_OK);
  ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(static_cast<EAxisPositioning>(2)), S_OK);
  ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(static_cast<EAxisPositioning>(3)), S_OK);
  // Encoders are counted from 0 here and from 1 on the page, so this one appears as 2.
  IEncoderPtr second = report.Mechanical()->GetEncoderValue(1);
  ASSERT_EQ(second->SetType(static_cast<EEncoderType>(1)), S_OK);
  // A resolution is steps per length, so the factor divides: 12000 / 1000 gives 12.00 step/mm.
  ASSERT_EQ(second->SetResolution(12000.0), S_OK);  // steps per metre
  ASSERT_EQ(second->SetPolarity(1), S_OK);
  report.scan.SetData(patch, report.Mechanical(), 1000.0, u"mm");
  // 100 mm of index in 1 mm steps ends one step before its end: 99 mm.
  EXPECT_EQ(Page(report, "<&SCAN/INDEX_LENGTH>|<&SCAN/INDEX_RESOLUTION>|<&SCAN/TITLE_SCAN_SPEED>=<&SCAN/SCAN_SPEED>|"
                         "<&SCAN/SYNCHRO>|<&SCAN/SCAN_ENCODER_ID>:<&SCAN/SCAN_ENCODER_TYPE>:"
                         "<&SCAN/SCAN_ENCODER_RESOLUTION>:<&SCAN/SCAN_ENCODER_POLARITY>|<&SCAN/INDEX_ENCODER_ID>:"
                         "<&SCAN/INDEX_ENCODER_TYPE>|<&SCAN/SCAN_LENGTH>"),
            "99.00 mm|1.00 mm|Max. Scan Speed=10.00 mm/s|Encoder|2:Quadrature:12.00 step/mm:Inverse|Off:Off|L");

  SharedReport three(document, true);
  // The patch and the encoders of the first report are used again, so only the number of decimals
  // differs between the two pages.
  three.scan.SetData(patch, report.Mechanical(), 1000.0, u"mm");
  EXPECT_EQ(Page(three, "<&SCAN/INDEX_LENGTH>"), "99.000 mm");
  three.scan.SetData(IPatchPtr(), report.Mechanical(), 1000.0, u"mm");
  // Without a patch a length is left empty while an encoder says N/A. The brackets make the empty
  // text visible.
  EXPECT_EQ(Page(three, "(<&SCAN/INDEX_LENGTH>)<&SCAN/SCAN_ENCODER_ID>"), "()N/A");
}

TEST_F(SharedSectionsTest, ThePartNamesItsMaterialAndGeometry) {
  SharedReport report(document, false);
  ISpecimenPtr specimen = report.Setup()->GetSpecimenValue(0);
  ISpecimenInformationPtr info = specimen->GetSpecimenInformationGroupValue();
  ASSERT_EQ(info->SetMaterialType(static_cast<Specimen_enumMaterialType>(30)), S_OK);
  ASSERT_EQ(info->SetType(Specimen_INFO_OD), S_OK);
  ASSERT_EQ(specimen->GetSpecimenDimensionGroupValue()->SetZ2(0.0125), S_OK);
  // The page shows a diameter, so the radius is doubled: 2 x 0.1 m x 1000 is 200.00 mm. The
  // thickness above is Z2 alone, 0.0125 m or 12.50 mm.
  ASSERT_EQ(specimen->GetSpecimenDimensionGroupValue()->SetExternalRadius(0.1), S_OK);
  report.part.SetData(specimen, 1000.0, u"mm");
  const std::string page = "<&PART/MATERIAL_TYPE>|<&PART/GEOMETRY>|<&PART/THICKNESS>|<&PART/TITLE_DIAMETER>=<&PART/DIAMETER>";
  EXPECT_EQ(Page(report, page), "STEEL, MILD|Cylinder (OD)|12.50 mm|Diameter=200.00 mm");
  ASSERT_EQ(info->SetType(Specimen_INFO_PLATE), S_OK);
  ASSERT_EQ(info->SetMaterialType(static_cast<Specimen_enumMaterialType>(1000)), S_OK);
  // The radius is still stored, but a plate has no diameter, so both the title and the value are
  // empty. A material number without a name gives N/A.
  EXPECT_EQ(Page(report, page), "N/A|Plate|12.50 mm|=");
}

// The main view answers the report's request for a picture of the screen.
struct ScreenShotRequest {
  CString path;
  // Starts at a value the test does not expect, so a request that never came cannot look like one
  // that did.
  LPARAM kind = -1;
};
// A window procedure is a plain function and cannot capture the test's variables, so the request
// is left here for the test to read.
ScreenShotRequest g_request;

LRESULT CALLBACK MainViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSaveScreenShotForReportMessage) {
    // wParam carries the address of the sender's string. The text is copied because that string
    // need not exist any more when the test looks at it.
    g_request.path = *reinterpret_cast<const CString*>(wParam);
    g_request.kind = lParam;
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(SharedSectionsTest, TheLayoutPictureIsAskedOfTheMainView) {
  platform::WindowTestDriver driver;
  WNDCLASS wc{};
  wc.lpfnWndProc = &MainViewProc;
  wc.lpszClassName = u"ReportMainView";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND view = CreateWindow(u"ReportMainView", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  SharedReport report(document, false);
  report.readings.SetData(u"mm", 1, view);
  // Readings are numbered from 1 in tags and from 0 in the section: TITLE_READING_2 asks for
  // reading 1 of row 0, and READING_4 for reading 3. The fourth is the last, so READING_5 is
  // treated as an unknown keyword.
  EXPECT_EQ(Page(report, "<&READINGS/TITLE_READING_2>=<&READINGS/READING_4>|<&READINGS/READING_5>|"
                         "<&READINGS/CURRENT_LAYOUT>"),
            "T0.1=3 &lt;mm&gt;|Tag &lt;&amp;READINGS/READING_5&gt; is not supported.|"
            "<IMG SRC=\".\\Out_files\\CurrentLayout.jpg\">");
  // The view is given the absolute path, where the picture is to be saved, while the page holds
  // the relative link to the same file.
  EXPECT_EQ(g_request.path, CString(u"\\Temp\\Out_files\\CurrentLayout.jpg"));
  EXPECT_EQ(g_request.kind, 2);
  // The window goes first, since a window class cannot be unregistered while a window of it
  // exists.
  DestroyWindow(view);
  UnregisterClass(u"ReportMainView", nullptr);
}

TEST_F(SharedSectionsTest, PictureSourcesAreEscapedLikeEveryOtherValue) {
  // The page's name is the user's: its folder of pictures reaches the attribute escaped.
  Put(u"\\Temp\\T\\Logo.jpg", "logo");
  SharedReport report(document, false);
  report.header.SetData(IGeneralInformationPtr(), IPreviewPtr(), IReportPrintSetupPtr(), u"", 2, nullptr, 0, 1,
                        nullptr, 0, 0, 0, u"", u"\\Temp\\T\\Logo.jpg");
  // There is no view to ask for a picture, yet the link to it is still written.
  report.readings.SetData(u"mm", 0, nullptr);
  // The template is written here and Build called directly, because Page gives its output the
  // fixed name Out.htm and this test needs an '&' in the name.
  Put(u"\\Temp\\T\\Main.htm", "<&HEADER/LOGO>|<&READINGS/CURRENT_LAYOUT>");
  ASSERT_TRUE(report.Build(u"\\Temp\\R&D.htm"));
  EXPECT_EQ(Get(u"\\Temp\\R&D.htm"),
            "<IMG SRC=\".\\R&amp;D_files\\Logo.jpg\">|<IMG SRC=\".\\R&amp;D_files\\CurrentLayout.jpg\">");
  // Only the link in the page is escaped. The folder on disk keeps the plain '&', otherwise the
  // copied logo would not be where the link leads.
  EXPECT_EQ(Get(u"\\Temp\\R&D_files\\Logo.jpg"), "logo");
}

}  // namespace
