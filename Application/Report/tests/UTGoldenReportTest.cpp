/*
 * Builds the ultrasonic report in its conventional and phased array forms from one prepared
 * document, then compares the HTML, the copied pictures and the viewer's rendering with stored
 * goldens. The fixture powers a simulated instrument, creates a window that can deliver a screen
 * picture, and fills the document with a group, probe and wedge. Build hands that window to the
 * report entry point, which gets the picture by sending it a message. A test that needs another
 * module has to switch the instrument off and on again before it calls Build.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Application/Fileformats/JpegScreenFile.h"
#include "Application/Foundation/Basekit/CSTScreenBuffer.h"
#include "Application/Report/ReportEntryUT.h"
#include "Application/Report/ReportSharedSections.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Window/WindowManager.h"
#include "Simulator/Bus/LocalBoard.h"

namespace {

using reporttest::Get;
using reporttest::Put;

constexpr char16_t kProvided[] = u"\\Storage Card\\App\\ZPQ\\Template\\Report\\";
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Template\\Report\\";

// The picture of the screen: an 8 x 4 bitmap, left half red, right half blue.
void WriteLayout(const CString& path) {
  CSTScreenBuffer screen;
  screen.Create(8, 4, 0x000000);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (x < 4) {
        // The colour arguments run blue, green, red, so 0xFF in the last place makes the left half
        // red.
        screen.SetPoint(x, y, 0x00, 0x00, 0xFF);
      } else {
        screen.SetPoint(x, y, 0xFF, 0x00, 0x00);
      }
    }
  }
  WriteBitmapIntoJpegFileLineByLine(path, screen.GetHBitmap());
}

// Stands in for the main view. The message carries a pointer to the target path in wParam, and the
// file is complete before the procedure returns, so the pointer is used only during the call.
LRESULT CALLBACK LayoutViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSaveScreenShotForReportMessage) {
    WriteLayout(*reinterpret_cast<const CString*>(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A weld inspected with one group, on the simulated instrument, reported from the templates of
// the instrument's image.
class UTGoldenReportTest : public reporttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    instrument.PowerOn(root.path(), "PhasedArray16x128");

    WNDCLASS wc{};
    wc.lpfnWndProc = &LayoutViewProc;
    wc.lpszClassName = u"GoldenMainView";
    ASSERT_NE(RegisterClass(&wc), 0);
    view = CreateWindow(u"GoldenMainView", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(view, nullptr);
    // A failed assertion in Fixture returns only from Fixture, but it counts as fatal and the test
    // body is then skipped. Nothing may follow this call that relies on a filled document.
    Fixture();
  }
  // The window goes before its class, because a class cannot be unregistered while a window of it
  // exists.
  void TearDown() override {
    DestroyWindow(view);
    UnregisterClass(u"GoldenMainView", nullptr);
    instrument.PowerOff();
    DocumentTest::TearDown();
  }
  void Fixture() {
    // This local hides the fixture member of the same name; here it is the document's group, not
    // the simulated instrument.
    ITessivorPtr instrument = document->GetApplicationGroupValue()->GetTessivorGroupValue();
    IReportPrintSetupPtr print = instrument->GetReportPrintSetupGroupValue();
    ASSERT_EQ(print->SetIncludeSetup(1), S_OK);
    ASSERT_EQ(print->SetIncludeProbe(1), S_OK);
    ASSERT_EQ(print->SetIncludeNote(1), S_OK);
    ASSERT_EQ(print->SetIncludeView(E_INCLUDE_VIEW_CURRENT_LAYOUT), S_OK);
    IGeneralInformationPtr general = document->GetGeneralInformationGroupValue();
    // The brackets and the ampersand are markup in HTML, so the golden pages also fix how such
    // text is written out.
    ASSERT_EQ(general->SetHeader(_bstr_t(u"Pipeline 7 <north> & spur")), S_OK);
    ASSERT_EQ(general->SetNotes(_bstr_t(u"Root pass checked.")), S_OK);
    IGroupUTPtr group = document->GetSetupGroupValue()->GetGroupUTValue(0);
    ASSERT_EQ(group->GetContextValue(0)->SetName(_bstr_t(u"Weld A")), S_OK);
    ASSERT_EQ(group->SetGain(42.0), S_OK);
    ASSERT_EQ(group->SetMaterialVelocity(3240.0), S_OK);
    ASSERT_EQ(group->SetVoltage(80.0), S_OK);
    IProbeUTPtr probe = group->GetProbeValue(0);
    ASSERT_EQ(probe->SetSerialNumber(_bstr_t(u"P-100")), S_OK);
    ASSERT_EQ(probe->SetModelNumber(_bstr_t(u"C543-SM")), S_OK);
    ASSERT_EQ(probe->SetFrequency(5000000.0), S_OK);
    ASSERT_EQ(probe->SetElementSize(0.00635), S_OK);
    ASSERT_EQ(probe->SetElementPitch(0.0006), S_OK);
    IWedgeUTPtr wedge = group->GetWedgeValue(0);
    ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(u"W-7")), S_OK);
    ASSERT_EQ(wedge->SetModelNumber(_bstr_t(u"ST1-60L")), S_OK);
    ASSERT_EQ(wedge->SetIncidentAngle(36.1), S_OK);
    ASSERT_EQ(group->GetCalculatorGroupValue()->SetUsedElementQty(16), S_OK);
    // The characterisation and its spectrum, in the folder beside the probe files.
    while (probe->GetProbeUTCharacterisationQtyValue() < 1) probe->AddProbeUTCharacterisationValue();
    // The loop above adds entries only until one exists, so index 0 is valid whether or not the
    // probe already had a characterisation.
    IProbeUTCharacterisationPtr characterisation = probe->GetProbeUTCharacterisationValue(0);
    ASSERT_EQ(characterisation->SetMaxFrequency(4800000.0), S_OK);
    ASSERT_EQ(characterisation->SetCalibrationDateTime(45356.5), S_OK);
    // CreateDirectory makes one level at a time, so the parent comes first. A folder that is
    // already there is accepted.
    ASSERT_TRUE(CreateDirectory(u"\\User\\Probe", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CreateDirectory(u"\\User\\Probe\\CRS", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    // Plain text is enough where the report only copies the file; the viewer test replaces it with
    // a real picture.
    Put(u"\\User\\Probe\\CRS\\P-100.jpg", "spectrum picture");
    ASSERT_EQ(characterisation->SetFFTPathAndFilename(_bstr_t(u"\\User\\Probe\\CRS\\P-100.jpg")), S_OK);
  }
  bool Build(bool pa) {
    // Eight reading slots, of which the first, second and last are filled. The empty ones between
    // them check that a later reading keeps its place.
    const CUTReadingUtil::SReadingInfo readings[8] = {
        {eReading_APercent, 80.0}, {eReading_AdBA, -1.94}, {eReading_None, 0.0}, {eReading_None, 0.0},
        {eReading_None, 0.0},      {eReading_None, 0.0},   {eReading_None, 0.0}, {eReading_BPercent, 12.5}};
    // The factor, linear and unit arrays have one entry each, matching the single group in the
    // document.
    const double factors[1] = {1000000.0};
    const double linear[1] = {1000.0};
    const CString units[1] = {u"us"};
    const CUTReadingUtil util;
    if (pa) {
      return report_BuildReportUT_PA(view, kProvided, kUser, u"Complete", document, u"PA 16:128", 1000.0, u"mm",
                                     factors, factors, units, false, u"Weld7.padata", 1, 1, 1,
                                     u"\\Temp\\Weld7.htm", eProbeFrequency{}, 0, util, readings, linear);
    }
    return report_BuildReportUT_UT(view, kProvided, kUser, u"Complete", document, u"UT 2:8", 1000.0, u"mm", factors,
                                   units, false, u"Weld7.utdata", 1, 1, 1, u"\\Temp\\Weld7.htm",
                                   eProbeFrequency{}, 0, util, readings, linear);
  }
  void ExpectFiles() {
    // The view's picture, as the view wrote it, and the copies the page shows.
    WriteLayout(u"\\Temp\\expected.jpg");
    // The expected file comes from the same drawing code, so the two match byte for byte only if
    // the report leaves the view's picture as it was written.
    EXPECT_EQ(Get(u"\\Temp\\Weld7_files\\CurrentLayout.jpg"), Get(u"\\Temp\\expected.jpg"));
    EXPECT_EQ(Get(u"\\Temp\\Weld7_files\\P-100.jpg"), "spectrum picture");
  }

  platform::WindowTestDriver driver;
  reporttest::SimulatedInstrument instrument;
  HWND view = nullptr;
};

TEST_F(UTGoldenReportTest, TheConventionalReport) {
  // The conventional report of an instrument with the conventional module.
  instrument.PowerOff();
  // SetUp has already started the phased array module, so it is switched off before this one
  // starts. The document filled by Fixture stays the same.
  instrument.PowerOn(root.path(), "ConventionalUt");
  ASSERT_TRUE(Build(false));
  reporttest::ExpectGolden(Get(u"\\Temp\\Weld7.htm"), "ReportUT.htm");
  ExpectFiles();
}

TEST_F(UTGoldenReportTest, ThePhasedArrayReport) {
  ASSERT_TRUE(Build(true));
  reporttest::ExpectGolden(Get(u"\\Temp\\Weld7.htm"), "ReportPA.htm");
  ExpectFiles();
}

// The two reports as the instrument's page viewer lays them out, whole pages at the screen's
// width, their pictures the report's own copies.
TEST_F(UTGoldenReportTest, TheReportsAsTheViewerShowsThem) {
  // The spectrum is a picture too, here.
  WriteLayout(u"\\User\\Probe\\CRS\\P-100.jpg");
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888));
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  struct Case {
    bool pa;
    const char* module;
    const char* golden;
  } cases[] = {{false, "ConventionalUt", "ReportUT.png"}, {true, "PhasedArray16x128", "ReportPA.png"}};
  for (const Case& c : cases) {
    // Adds the golden's name to each failure message, which tells the two passes of the loop
    // apart.
    SCOPED_TRACE(c.golden);
    instrument.PowerOff();
    instrument.PowerOn(root.path(), c.module);
    ASSERT_TRUE(Build(c.pa));
    platform::SurfacePtr page = reporttest::ViewerPicture(parent, u"\\Temp\\Weld7.htm", driver);
    ASSERT_NE(page, nullptr);
    reporttest::ExpectGoldenPicture(*page, c.golden);
    // The next report's copies are its own.
    for (const char16_t* copy : {u"\\Temp\\Weld7_files\\CurrentLayout.jpg", u"\\Temp\\Weld7_files\\P-100.jpg"}) {
      // Without this, a picture left by the first report could hide that the second one failed to
      // make its own.
      DeleteFile(copy);
    }
  }
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
  platform::SetScreenSurface(nullptr);
}

}  // namespace
