// The UT and phased-array reports of a data file the instrument acquired: the board in the device
// host, the default setup pushed to the module's driver, a 25 mm steel plate in front of the
// probe, the engine's cycles saved into a data file with the indications read from the stored
// cells, and the report built from the reopened file as the page viewer shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Acqlink/tests/UltrasoundOnHost.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Application/Report/ReportEntryUT.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Platform/Window/WindowManager.h"

namespace {

constexpr char16_t kProvided[] = u"\\Storage Card\\App\\ZPQ\\Template\\Report\\";
constexpr char16_t kUser[] = u"\\Storage Card\\User\\Template\\Report\\";
constexpr char16_t kDataFile[] = u"\\User\\Plate.hxt";
constexpr char16_t kPage[] = u"\\Temp\\Plate.htm";
// The cells the inspector marked: the first cycles, acquired in front of the same reflectors.
constexpr unsigned long kMarked[] = {1, 3, 5};
// The default setup's scan resolution, metres; amplitudes come in hundredths of a percent and
// times in nanoseconds.
constexpr double kScanStep = 0.001;
constexpr double kPercent = 0.01;
constexpr double kNanosecond = 1e-9;
// The plate's longitudinal velocity, m/s, as the scene has it.
constexpr double kSteelVelocity = 5920.0;
constexpr double kPlateThickness = 0.025;

// A reading of gate A of one stored cell.
struct GateReading {
  CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
  LONG amplitude = 0;
  LONG position = 0;
};

class AcquiredReport : public acq_test::UltrasoundOnHost {
 protected:
  using Module = UltrasoundOnHost::Module;
  explicit AcquiredReport(Module module)
      : UltrasoundOnHost("", module), conventional(module == Module::ConventionalUt) {}

  void SetUp() override {
    UltrasoundOnHost::SetUp();
    if (HasFatalFailure()) return;
    reporttest::SetReportClock();
    std::filesystem::create_directories(root.path() + "/Flash Disk");
    std::filesystem::create_directories(root.path() + "/User");
    std::ofstream(root.path() + "/Flash Disk/plate.txt")
        << "specimen thickness=25 longitudinal=5.92 shear=3.23\n"
           "probe elements=16 pitch=0.6 width=0.5 frequency=5 bandwidth=0.6\n"
           "backwall\n";
    sim::Control control;
    ASSERT_TRUE(control.Connected()) << control.Error();
    ASSERT_TRUE(control.Set("scene.file", "\\Flash Disk\\plate.txt")) << control.Error();
  }

  static GateReading Read(Acquiring& run, unsigned long column) {
    GateReading reading;
    HDATA handle{};
    run.cscans.SetCurrentPosition(column, 0, 0, 0, handle);
    run.cscans.GetAmplitude(handle, CCScanDataProcessorUltrasound::eGateA, reading.state, reading.amplitude);
    CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
    run.cscans.GetPosition(handle, CCScanDataProcessorUltrasound::eGateA, CCScanDataProcessorUltrasound::ePeak, state,
                           reading.position);
    run.cscans.CloseHDATA(handle);
    return reading;
  }

  // Acquires, marks the cells, saves the data file and reopens it.
  void AcquireAndSave() {
    IHXTIFF50Ptr live = document;
    ITessivorPtr instrument = live->GetApplicationGroupValue()->GetTessivorGroupValue();
    IReportPrintSetupPtr print = instrument->GetReportPrintSetupGroupValue();
    ASSERT_EQ(print->SetIncludeSetup(1), S_OK);
    ASSERT_EQ(print->SetIncludeProbe(1), S_OK);
    ASSERT_EQ(print->SetIncludeView(E_INCLUDE_VIEW_TABLE), S_OK);
    ISetupPtr setup = live->GetSetupGroupValue();
    IGroupUTPtr group = setup->GetGroupUTValue(0);
    // 30 dB over the default: the back wall, in gate A, then crosses its threshold; the
    // conventional module's channel fires the whole probe as one unfocused transducer, whose
    // back wall crosses it 8 dB over the default, below full screen.
    ASSERT_EQ(group->SetGain(group->GetGainValue() + (conventional ? 8 : 30)), S_OK);
    // The plate's steel, as the scene has it: the readings' depths follow from it.
    ASSERT_EQ(group->SetMaterialVelocity(kSteelVelocity), S_OK);
    ASSERT_EQ(setup->GetSpecimenValue(0)->GetSpecimenDimensionGroupValue()->SetZ2(kPlateThickness), S_OK);
    // The conventional module drives conventional beams only.
    if (conventional) {
      for (ULONG c = 0; c < group->GetContextQtyValue(); ++c)
        ASSERT_EQ(group->GetContextValue(c)->SetType(VqdUTContext_TYPE_UT), S_OK);
    }
    ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);

    auto run = Acquisition();
    ASSERT_TRUE(run) << "the engine refused the setup";
    CUTAcquisition* engine = &run->engine;
    ASSERT_EQ(engine->Start(true), 1);
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine->GetAcquisitionQuantity() >= 8; }, 10000))
        << "cycles: " << engine->GetAcquisitionQuantity();
    ASSERT_EQ(engine->Pause(), 1);

    IUTPackagePtr package = instrument->GetUTPackageGroupValue();
    IDefectTableUTPtr table = package->GetDefectTableUTGroupValue();
    for (unsigned long column : kMarked) {
      const GateReading found = Read(*run, column);
      ASSERT_EQ(found.state, CCScanDataProcessorUltrasound::eDetection) << "cell " << column;
      // The back wall's echo: there and back through 25 mm of steel at 5920 m/s, less the
      // module's own delay.
      EXPECT_NEAR(found.position * kNanosecond, 2 * kPlateThickness / kSteelVelocity, 0.15e-6) << "cell " << column;
      IDefectUTPtr entry = table->AddDefectUTValue();
      ASSERT_EQ(entry->SetGroupUTIndex(0), S_OK);
      ASSERT_EQ(entry->SetContextIndex(0), S_OK);
      ASSERT_EQ(entry->SetScan(column * kScanStep), S_OK);
      while (entry->GetReadingQtyValue() < 2) entry->AddReadingValue();
      const struct {
        EReading id;
        double value;
      } readings[] = {{eReading_APercent, found.amplitude * kPercent}, {eReading_APosition, found.position * kNanosecond}};
      for (ULONG n = 0; n < 2; ++n) {
        IReadingPtr reading = entry->GetReadingValue(n);
        ASSERT_EQ(reading->SetID(readings[n].id), S_OK);
        ASSERT_EQ(reading->SetValue(readings[n].value), S_OK);
        ASSERT_EQ(reading->SetGate1(eGate_A), S_OK);
        ASSERT_EQ(reading->SetGate1MeasurementMode(eGateMeasurementMode_Peak), S_OK);
      }
    }

    const unsigned long used = engine->GetDataPartSize();
    hxtiff::SaveRequest request;
    request.fileName = kDataFile;
    request.version = kDocumentVersion;
    request.dataSize = used;
    request.writeData = [](IHXTIFF50* saved, void* raw) { return static_cast<CUTAcquisition*>(raw)->ExportRawData(saved, 0); };
    request.context = engine;
    ASSERT_EQ(hxtiff::SaveDocument(live, request), S_OK);
    ASSERT_EQ(engine->Stop(), 1);

    ASSERT_EQ(opened.CreateInstance(CLSID_HXTIFF50), S_OK);
    ASSERT_EQ(opened->InitHXTIFF(kDocumentVersion, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT,
                                 E_DONT_NOTIFY_ON_MODIFICATION, 0, 0),
              S_OK);
    ASSERT_EQ(opened->OpenFile(_bstr_t(kDataFile)), S_OK);
  }

  bool Build(bool pa) {
    // The reading bar is part of the layout picture only, which a table report leaves out.
    CUTReadingUtil::SReadingInfo bar[8];
    for (auto& reading : bar) reading = {eReading_None, 0.0};
    // The group in millimetres of depth: a second of sound there and back is half the
    // velocity's metres.
    const double factors[1] = {kSteelVelocity * 0.5 * 1000.0};
    const double linear[1] = {1000.0};
    const CString units[1] = {u"mm"};
    const CUTReadingUtil util;
    if (pa) {
      return report_BuildReportUT_PA(nullptr, kProvided, kUser, u"Complete", opened, u"PA 16:128", 1000.0, u"mm",
                                     factors, factors, units, false, kDataFile, 0, 1, 1, kPage, eProbeFrequency{}, 0,
                                     util, bar, linear);
    }
    return report_BuildReportUT_UT(nullptr, kProvided, kUser, u"Complete", opened, u"UT", 1000.0, u"mm", factors,
                                   units, false, kDataFile, 0, 1, 1, kPage, eProbeFrequency{}, 0, util, bar, linear);
  }

  // The page laid out by the page viewer at the screen's width, whole.
  void ExpectViewerPicture(const char* golden) {
    // The test driver's manual clock only now: the DSP's start waits on the real one.
    platform::WindowTestDriver driver;
    platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888));
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    platform::SurfacePtr page = reporttest::ViewerPicture(parent, kPage, driver);
    if (page) reporttest::ExpectGoldenPicture(*page, golden);
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    platform::SetScreenSurface(nullptr);
  }

  void TearDown() override {
    opened = nullptr;
    UltrasoundOnHost::TearDown();
  }

  const bool conventional;
  IHXTIFF50Ptr opened;
};

class AcquiredPhasedArrayReport : public AcquiredReport {
 protected:
  AcquiredPhasedArrayReport() : AcquiredReport(Module::PhasedArray16x128) {}
};

class AcquiredConventionalReport : public AcquiredReport {
 protected:
  AcquiredConventionalReport() : AcquiredReport(Module::ConventionalUt) {}
};

TEST_F(AcquiredPhasedArrayReport, TheDataFilesReportAsTheViewerShowsIt) {
  AcquireAndSave();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Build(true));
  ExpectViewerPicture("ReportPAAcquired.png");
}

TEST_F(AcquiredConventionalReport, TheDataFilesReportAsTheViewerShowsIt) {
  AcquireAndSave();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Build(false));
  ExpectViewerPicture("ReportUTAcquired.png");
}

}  // namespace
