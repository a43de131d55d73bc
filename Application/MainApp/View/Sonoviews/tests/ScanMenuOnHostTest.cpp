// The Scan menu of the phased-array view on the device host: a patch set in its Area submenu and
// a scan axis put on encoder 1 in its Inspection submenu, then the probe moved cell by cell with
// the simulated encoder: each move places a cycle in its cell of the C-scan. Also the switch to
// analysis and back, the clearing of the data, the graphics-memory check of a patch, the DSP's
// encoder information, and what the inspection-type and axis-positioning changes do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/RealTimeClock.h"
#include "Platform/Devices/Control.h"

namespace sonoviewstest {
namespace {

using Processor = CCScanDataProcessorUltrasound;

bool Locked(CVQDControl* control, unsigned char item) {
  return control->GetControlList() && control->GetControlList()->IsListItemLocked(item);
}

std::u16string Caption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

// A view whose DSP encoder information and encoder counters are seen by the test.
class CScanView : public CPAMainView {
 public:
  std::vector<SDspEncoderInfo> sent;
  bool keepEncoderInfo = false;
  LONG positions[2] = {100, 101};
  bool fakePositions = false;
  // The fixture has no storage card: the save check's boxes are kept.
  std::vector<UINT> saveMessages;
  void ShowSaveMessage(UINT textId) override { saveMessages.push_back(textId); }
  void SendDspEncoderInfo(const SDspEncoderInfo& info) override {
    if (keepEncoderInfo) sent.push_back(info);
    CPAMainView::SendDspEncoderInfo(info);
  }
  // The gates written back to the setup, as (group, gate) pairs; only group 0 is on the module.
  std::vector<std::pair<int, int>> gatesWritten;
  void SetHXTIFFGate(const unsigned char& group) override {
    gatesWritten.emplace_back(group, static_cast<int>(ConvertGuiGateToGate(GetSelectedGate(group))));
    if (group == 0) CPAMainView::SetHXTIFFGate(group);
  }
  LONG GetEncoderPosition(const unsigned char& encoder) override {
    return fakePositions ? positions[encoder & 1] : CPAMainView::GetEncoderPosition(encoder);
  }
};

class ScanMenuOnHost : public MainViewOnHost<CScanView, sonoviewstest::Module::PhasedArray> {
 protected:
  using Base = MainViewOnHost<CScanView, sonoviewstest::Module::PhasedArray>;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
    IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
    while (mechanical->GetEncoderQtyValue() < 2) mechanical->AddEncoderValue();
    clock.emplace(*driver);
  }
  void TearDown() override {
    if (run) run->engine.Stop();
    clock.reset();
    control.reset();
    Base::TearDown();
  }

  IPatchPtr Patch() { return document->GetPatchPointerValue(); }

  void Show(eSubMenu subMenu, eParam param) {
    view->OnHotKey(eMenu_Scan, subMenu, param, false);
    driver->PumpUntilIdle();
  }
  // A value typed into a parameter of the submenu on screen and accepted.
  void Enter(eSubMenu subMenu, eParam param, double value) {
    Show(subMenu, param);
    view->GetParamControl(param)->SetValue(value);
    view->TextChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
  }
  void Choose(eSubMenu subMenu, eParam param, unsigned char position) {
    Show(subMenu, param);
    view->GetParamControl(param)->SetListSelection(position);
    view->SelectionChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
  }

  // Whether the engine stored a datum in the cell (context 0 of group 0).
  bool CellHasData(DWORD column) {
    HDATA handle = 0;
    run->cscans.SetCurrentPosition(column, 0, 0, 0, handle);
    Processor::ECScanDataState state = Processor::eNoData;
    LONG amplitude = 0;
    run->cscans.GetAmplitude(handle, Processor::eGateA, state, amplitude);
    run->cscans.CloseHDATA(handle);
    return state != Processor::eNoData;
  }

  // The probe one cell further along encoder 1, and the cycle that move paced.
  bool MoveOneCell(int counts) {
    const unsigned long before = run->engine.GetAcquisitionQuantity();
    if (!control->Set("io.encoder0", std::to_string(counts))) return false;
    return acq_test::WaitFor([&] { return run->engine.GetAcquisitionQuantity() > before; }, 5000);
  }

  std::unique_ptr<sim::Control> control;
  std::optional<RealTimeClock> clock;
};

// 10 cells of 1 mm from 5 mm set in the Area submenu, the scan axis on encoder 1 at 10 counts a
// millimetre: the engine lays out the 10 cells, and from the start each move of 10 counts fills
// the next one.
TEST_F(ScanMenuOnHost, AnEncoderScanOverThePatchOfTheAreaSubmenuFillsItsCells) {
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(10000), S_OK) << "10 counts a millimetre";
  Enter(eSubMenu_3, eParam_3, 1.0);   // resolution, mm
  Enter(eSubMenu_3, eParam_1, 5.0);   // start
  Enter(eSubMenu_3, eParam_2, 15.0);  // end
  EXPECT_NEAR(Patch()->GetScanStartValue(), 0.005, 1e-9);
  EXPECT_NEAR(Patch()->GetScanEndValue(), 0.015, 1e-9);
  EXPECT_NEAR(Patch()->GetScanIncrementValue(), 0.001, 1e-9);
  Choose(eSubMenu_2, eParam_2, 1);  // scan axis: Encoder 1
  ASSERT_EQ(Patch()->GetAxisValue(0)->GetPositioningValue(), eAxisPositioning_Encoder1);
  EXPECT_EQ(Caption(view->GetParamControl(1)), u"Scan Axis");

  CUTAcquisition& engine = run->engine;
  ASSERT_TRUE(engine.IsRunning()) << "the view restarted the acquisition after the changes";
  EXPECT_EQ(engine.GetScanMode(), acq::eEnc1Off);
  EXPECT_EQ(engine.GetColumnQty(), 10u) << "(15 - 5) mm / 1 mm";
  // The probe brought to the patch's start (the encoder counts from 0 mm) fills the first cell.
  ASSERT_TRUE(MoveOneCell(50));
  EXPECT_EQ(run->data.GetPatchLastPointInBuffer().x, 0);
  const unsigned long paced = engine.GetAcquisitionQuantity();
  for (long column = 1; column <= 6; ++column) {
    SCOPED_TRACE(testing::Message() << "column " << column);
    ASSERT_TRUE(MoveOneCell(10));
    EXPECT_EQ(engine.GetAcquisitionQuantity(), paced + column) << "one cycle a cell";
    EXPECT_EQ(run->data.GetPatchLastPointInBuffer().x, column);
  }
  for (DWORD column = 0; column <= 6; ++column) EXPECT_TRUE(CellHasData(column)) << column;
  for (DWORD column = 7; column < 10; ++column) EXPECT_FALSE(CellHasData(column)) << column;

  // Clearing empties every cell and acquires on.
  view->AcqClear();
  driver->PumpUntilIdle();
  for (DWORD column = 0; column < 10; ++column) EXPECT_FALSE(CellHasData(column)) << column;
  EXPECT_TRUE(engine.IsRunning());
  ASSERT_TRUE(MoveOneCell(10));
  EXPECT_TRUE(CellHasData(7));
  EXPECT_TRUE(fatal.empty());
}

// Into analysis and back: the A-scan of an overall source shows the stored context with a normal
// source and gets its source back live; the layout is kept.
TEST_F(ScanMenuOnHost, AnalysisAndBackKeepTheLayoutAndTheAScanSource) {
  IAScanViewPtr ascan = document->GetAScanViewPointerValue(0);
  ASSERT_EQ(ascan->SetSource(E_UT_ASCAN_SOURCE_OVERALL_HIGHEST), S_OK);
  const long layout = view->GetCurrentLayout();
  ASSERT_FALSE(run->engine.IsInAnalysisMode());
  view->ChangeAcquisitionMode();
  EXPECT_TRUE(run->engine.IsInAnalysisMode());
  EXPECT_EQ(ascan->GetSourceValue(), E_UT_ASCAN_SOURCE_NORMAL);
  EXPECT_EQ(view->GetAnalysisAScanSource(0), E_UT_ASCAN_SOURCE_OVERALL_HIGHEST);
  EXPECT_EQ(view->GetCurrentLayout(), layout);
  view->ChangeAcquisitionMode();
  EXPECT_FALSE(run->engine.IsInAnalysisMode());
  EXPECT_EQ(ascan->GetSourceValue(), E_UT_ASCAN_SOURCE_OVERALL_HIGHEST);
  EXPECT_EQ(view->GetCurrentLayout(), layout);
  EXPECT_TRUE(fatal.empty());
}

// With all C-scans kept, the analysis shows the C-scan form of the live layout, and leaving it
// goes back to the layout used before.
TEST_F(ScanMenuOnHost, AnalysisOfAllCScansShowsTheCScanFormOfTheLayout) {
  ASSERT_EQ(document->GetUTPackagePointerValue()->SetInspectionData(eUltrasoundInspectionData_All_C_Scan), S_OK);
  const struct {
    long live, analysis;
  } cases[] = {{eLayoutID_Strip_Chart_A, eLayoutID_Strip_Chart},
               {eLayoutID_A_C_C_Scan, eLayoutID_C_C_Scan},
               {eLayoutID_A_S_Scan, eLayoutID_C_Scan}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.live);
    view->ChangeLayout(c.live);
    ASSERT_EQ(view->GetCurrentLayout(), c.live);
    view->ChangeAcquisitionMode();
    EXPECT_EQ(view->GetCurrentLayout(), c.analysis);
    view->ChangeAcquisitionMode();
    EXPECT_EQ(view->GetCurrentLayout(), c.live);
  }
}

// The look-up tables of the C-scans: 2 bytes a scan point for each pair and one more, 4 bytes
// an index point for each pair, within 3 MiB (3,145,728 bytes).
TEST(ScanMenuLUT, TheGraphicsMemoryCheckAtItsBoundAndPastFourGibibytes) {
  const struct {
    double scan, index;
    unsigned char pairs;
    bool fits;
    double ratio;
  } cases[] = {
      {786432, 0, 1, true, 0},                            // 4 x 786432 = 3,145,728 exactly
      {786433, 0, 1, false, 3145732.0 / 3145728},         // 4 bytes over
      {0, 786432, 1, true, 0},                            // 4 bytes an index point for one pair
      {393216, 196608, 1, true, 0},                       // 1,572,864 + 786,432 ... = 3 MiB
      {786432.5, 0, 1, false, 3145732.0 / 3145728},       // a part of a point is a point
      {8388608, 0, 255, false, 4096.0 / 3},               // 512 x 2^23 = 2^32: never wraps to 0
      {8388609, 0, 255, false, (4294967296.0 + 512) / 3145728},
      {0, 0, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scan << " x " << c.index << ", " << int(c.pairs) << " pairs");
    double ratio = 0;
    EXPECT_EQ(CVQDUTViewClass2::LUTMemoryFits(c.scan, c.index, c.pairs, ratio), c.fits);
    if (!c.fits) {
      EXPECT_NEAR(ratio, c.ratio, 1e-9 * c.ratio);
    }
  }
}

TEST(ScanMenuLists, TheAxisPositioningsOfTheIndexList) {
  const long toDocument[] = {eAxisPositioning_Time, eAxisPositioning_Encoder1, eAxisPositioning_Encoder2,
                             eAxisPositioning_DigitalInputTopTurn, eAxisPositioning_Off, eAxisPositioning_Invalid};
  for (unsigned char position = 0; position < 6; ++position)
    EXPECT_EQ(CVQDUTViewClass2::ConvertAxisPositioningFromGuiToHxtiff(position), toDocument[position]) << int(position);
  EXPECT_EQ(CVQDUTViewClass2::ConvertAxisPositioningFromGuiToHxtiff(200), eAxisPositioning_Invalid);
  const struct {
    long positioning;
    unsigned char position;
  } back[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {6, 3}, {4, 255}, {5, 255}, {7, 255}};
  for (const auto& b : back)
    EXPECT_EQ(CVQDUTViewClass2::ConvertAxisPositioningFromHxtiffToGui(b.positioning), b.position) << b.positioning;
}

// Which encoder the DSP places the data by, for each positioning of the two axes: flags, then
// the first and the second encoder's counter and resolution (10 and 20 counts a millimetre).
TEST_F(ScanMenuOnHost, TheDspEncoderInformationByPositioning) {
  IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
  ASSERT_EQ(mechanical->GetEncoderValue(0)->SetResolution(10000), S_OK);
  ASSERT_EQ(mechanical->GetEncoderValue(1)->SetResolution(20000), S_OK);
  ASSERT_EQ(Patch()->SetScanStart(-0.002), S_OK);
  ASSERT_EQ(Patch()->SetScanEnd(0.1), S_OK);
  ASSERT_EQ(Patch()->SetScanIncrement(0.001), S_OK);
  ASSERT_EQ(Patch()->SetIndexStart(0.01), S_OK);
  ASSERT_EQ(Patch()->SetIndexEnd(0.03), S_OK);
  ASSERT_EQ(Patch()->SetIndexIncrement(0.002), S_OK);
  view->fakePositions = true;
  view->keepEncoderInfo = true;
  const struct {
    EAxisPositioning scan, index;
    int flag1, flag2;
    LONG position1, position2;
    DWORD resolution1, resolution2;
  } cases[] = {
      {eAxisPositioning_Encoder1, eAxisPositioning_Off, 0, 1, 100, 101, 10, 20},
      {eAxisPositioning_Encoder2, eAxisPositioning_Encoder1, 1, 0, 101, 100, 20, 10},
      {eAxisPositioning_Time, eAxisPositioning_Encoder1, 1, 0, 101, 100, 20, 10},
      {eAxisPositioning_Time, eAxisPositioning_Encoder2, 0, 1, 100, 101, 10, 20},
      {eAxisPositioning_Time, eAxisPositioning_Off, 0, 0, 100, 101, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << c.scan << ", index " << c.index);
    ASSERT_EQ(Patch()->GetAxisValue(0)->SetPositioning(c.scan), S_OK);
    ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(c.index), S_OK);
    view->sent.clear();
    view->UpdateDspEncoderInfo();
    ASSERT_EQ(view->sent.size(), 1u);
    const CVQDUTViewClass2::SDspEncoderInfo& info = view->sent[0];
    EXPECT_EQ(info.flag1, c.flag1);
    EXPECT_EQ(info.flag2, c.flag2);
    EXPECT_EQ(info.scanPositioning, static_cast<DWORD>(c.scan));
    EXPECT_EQ(info.position1, c.position1);
    EXPECT_EQ(info.position2, c.position2);
    EXPECT_EQ(info.resolution1, c.resolution1);
    EXPECT_EQ(info.resolution2, c.resolution2);
    EXPECT_EQ(info.scanIncrement, 1000u) << "micrometres";
    EXPECT_EQ(info.indexIncrement, 2000u);
    EXPECT_EQ(info.sign1, 1);
    EXPECT_EQ(info.sign2, 1);
    EXPECT_EQ(info.scanStart, -2000);
    EXPECT_EQ(info.scanEnd, 100000);
    EXPECT_EQ(info.indexStart, 10000);
    EXPECT_EQ(info.indexEnd, 30000);
  }
  // An end past 2147 m cannot be told in micrometres: nothing is sent.
  ASSERT_EQ(Patch()->SetScanEnd(2200), S_OK);
  view->sent.clear();
  view->UpdateDspEncoderInfo();
  EXPECT_TRUE(view->sent.empty());
  EXPECT_EQ(fatal.size(), 1u);
}

// What a new inspection type does to the axes, from the scan axis on time.
TEST_F(ScanMenuOnHost, InspectionTypeChangesMoveTheAxesTheirWay) {
  ASSERT_EQ(Patch()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Time), S_OK);
  ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off), S_OK);
  ASSERT_EQ(Patch()->SetIndexStart(0.004), S_OK);
  ASSERT_EQ(Patch()->SetIndexIncrement(0.002), S_OK);
  ASSERT_EQ(Patch()->SetIndexEnd(0.02), S_OK);
  // Raster needs an encoder on the scan axis.
  Choose(eSubMenu_2, eParam_1, eInspectionType_RasterScan);
  EXPECT_EQ(Patch()->GetInspectionTypeValue(), eInspectionType_RasterScan);
  EXPECT_EQ(Patch()->GetAxisValue(0)->GetPositioningValue(), eAxisPositioning_Encoder1);
  EXPECT_TRUE(Locked(view->GetParamControl(1), 0)) << "no Time for a raster";
  EXPECT_TRUE(view->GetParamControl(2)->IsReadOnly());
  // One line: the index axis one resolution long from its start; the encoder stays.
  Choose(eSubMenu_2, eParam_1, eInspectionType_OneLineScan);
  EXPECT_EQ(Patch()->GetInspectionTypeValue(), eInspectionType_OneLineScan);
  EXPECT_NEAR(Patch()->GetIndexEndValue(), 0.006, 1e-9);
  EXPECT_EQ(Patch()->GetAxisValue(0)->GetPositioningValue(), eAxisPositioning_Encoder1);
  for (unsigned char position = 0; position < 4; ++position)
    EXPECT_TRUE(Locked(view->GetParamControl(2), position)) << "only Off on one line: " << int(position);
  EXPECT_FALSE(Locked(view->GetParamControl(2), 4));
  EXPECT_TRUE(fatal.empty());
}

// On time, a coarser scan resolution keeps the scan speed: the rate goes down by as much; on an
// encoder the rate stays.
TEST_F(ScanMenuOnHost, TheScanResolutionKeepsTheSpeedOnTimeOnly) {
  ASSERT_EQ(Patch()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Time), S_OK);
  Enter(eSubMenu_3, eParam_3, 1.0);
  view->UTPRFSpeedUpdate(61, VqdUT_ACQ_RATE_MODE_USER);
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  ASSERT_EQ(package->GetAcquisitionRateValue(), 61u);
  Enter(eSubMenu_3, eParam_3, 2.0);
  EXPECT_EQ(package->GetAcquisitionRateValue(), 30u) << "61 / 2, its whole part";
  Choose(eSubMenu_2, eParam_2, 1);
  ASSERT_EQ(Patch()->GetAxisValue(0)->GetPositioningValue(), eAxisPositioning_Encoder1);
  const unsigned long onEncoder = package->GetAcquisitionRateValue();
  Enter(eSubMenu_3, eParam_3, 4.0);
  EXPECT_EQ(package->GetAcquisitionRateValue(), onEncoder);
}

// A line on time with the index axis off offers only "Last" for the storage; keeping only the
// last scan makes the Inspection lists and the Area values read-only and the patch one point.
TEST_F(ScanMenuOnHost, TheDataSubmenuAndTheLastScanOnly) {
  ASSERT_EQ(Patch()->GetAxisValue(0)->SetPositioning(eAxisPositioning_Time), S_OK);
  ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off), S_OK);
  Show(eSubMenu_5, eParam_1);
  CVQDControl* storage = view->GetParamControl(0);
  EXPECT_EQ(Caption(storage), u"Storage");
  EXPECT_FALSE(Locked(storage, 0));
  for (unsigned char item = 1; item < 4; ++item) EXPECT_TRUE(Locked(storage, item)) << int(item);
  EXPECT_EQ(Caption(view->GetParamControl(1)), u"Inspec. Data");

  view->asked.clear();
  view->ChangeInspectionData(eUltrasoundInspectionData_Last_A_C_Scan, true, true);
  EXPECT_TRUE(view->asked.empty()) << "no question for the last scan";
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetInspectionDataValue(), eUltrasoundInspectionData_Last_A_C_Scan);
  EXPECT_NEAR(Patch()->GetScanEndValue() - Patch()->GetScanStartValue(), 0.001, 1e-9);
  EXPECT_EQ(Patch()->GetInspectionTypeValue(), eInspectionType_OneLineScan);
  EXPECT_EQ(Patch()->GetAxisValue(1)->GetPositioningValue(), eAxisPositioning_Off);
  Show(eSubMenu_3, eParam_1);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(view->GetParamControl(i)->IsReadOnly()) << "area " << i;
  Show(eSubMenu_2, eParam_1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(view->GetParamControl(i)->IsReadOnly()) << "inspection " << i;

  // Back to all A- and C-scans: asked first; declined, nothing changes.
  view->answer = false;
  view->ChangeInspectionData(eUltrasoundInspectionData_All_A_C_Scan, true, false);
  EXPECT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetInspectionDataValue(), eUltrasoundInspectionData_Last_A_C_Scan);
  view->answer = true;
  view->ChangeInspectionData(eUltrasoundInspectionData_All_A_C_Scan, true, false);
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetInspectionDataValue(), eUltrasoundInspectionData_All_A_C_Scan);
  EXPECT_EQ(run->engine.GetStorageMode(), CAcquisition::eAScanAndCScan);
  EXPECT_TRUE(fatal.empty());
}

// The gate mode: shown and chosen for group 0 (fifth parameter of the first Preferences
// submenu), given to the other groups; back to "By Group", the groups that were by context get
// the three gates of their current law in every law, the others are left alone.
using GateModeOnHost = ScanMenuOnHost;

TEST_F(GateModeOnHost, TheModeOfGroupZeroReachesEveryGroup) {
  ISetupPtr setup = document->GetSetupGroupValue();
  IGroupUTPtr first = document->GetGroupUTPointerValue(0);
  ASSERT_GT(first->GetContextQtyValue(), 1u);
  IGroupUTPtr second = setup->AddGroupUTValue(), third = setup->AddGroupUTValue();
  ASSERT_EQ(first->SetApplyGateParametersByContext(0), S_OK);
  view->OnHotKey(eMenu_Preferences, eSubMenu_1, eParam_5, false);
  driver->PumpUntilIdle();
  CVQDControl* mode = view->GetParamControl(4);
  EXPECT_EQ(Caption(mode), u"Gate Mode");
  EXPECT_EQ(mode->GetListSelection(), 0);
  auto choose = [&](unsigned char position) {
    view->OnHotKey(eMenu_Preferences, eSubMenu_1, eParam_5, false);
    mode->SetListSelection(position);
    view->SelectionChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
  };

  // Declined: the list shows the mode again and nothing changes.
  view->answer = false;
  choose(1);
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_NE(view->asked[0].find(u"\"By Context\" gate mode"), std::u16string::npos);
  EXPECT_EQ(mode->GetListSelection(), 0);
  EXPECT_EQ(first->GetApplyGateParametersByContextValue(), 0);

  view->answer = true;
  choose(1);
  for (IGroupUTPtr g : {first, second, third}) EXPECT_NE(g->GetApplyGateParametersByContextValue(), 0);
  EXPECT_TRUE(view->gatesWritten.empty()) << "by context, nothing is copied";

  // A law of group 0 with its own gate A, and group 2 already back by group.
  IVqdUT_GatePtr lawA = first->GetContextValue(1)->GetGateValue(eGate_A);
  const double start = first->GetContextValue(0)->GetGateValue(eGate_A)->GetStartValue();
  ASSERT_EQ(lawA->SetStart(start + 2e-6), S_OK);
  ASSERT_EQ(third->SetApplyGateParametersByContext(0), S_OK);
  const EGuiGate selected = view->GetSelectedGate(0);
  view->asked.clear();
  choose(0);
  EXPECT_TRUE(view->asked.empty()) << "no question back to by group";
  for (IGroupUTPtr g : {first, second, third}) EXPECT_EQ(g->GetApplyGateParametersByContextValue(), 0);
  const std::vector<std::pair<int, int>> written = {{0, eGate_I}, {0, eGate_A}, {0, eGate_B},
                                                    {1, eGate_I}, {1, eGate_A}, {1, eGate_B}};
  EXPECT_EQ(view->gatesWritten, written);
  EXPECT_EQ(view->GetSelectedGate(0), selected);
  EXPECT_NEAR(lawA->GetStartValue(), start, 1e-12) << "the current law's gate A in every law";
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// The reference a gate's synchronisation gives the C-scan data: referenced or not, gate I or A
// (B and the pulse name none), and the measurement mode of the gate it follows.
TEST_F(GateModeOnHost, TheReferenceOfAGatesSynchronisation) {
  IVqdUT_ContextPtr context = document->GetGroupUTPointerValue(0)->GetContextValue(0);
  ASSERT_EQ(context->GetGateValue(eGate_I)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  ASSERT_EQ(context->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Edge), S_OK);
  const struct {
    EGate gate, synchronisation;
    DWORD referenced;
    int reference, measurement;
  } cases[] = {
      {eGate_A, eGate_Invalid, 0, 3, 2},  // on the pulse
      {eGate_A, eGate_I, 1, 0, 0},        // gate I, peak
      {eGate_B, eGate_A, 1, 1, 1},        // gate A, edge
      {eGate_B, eGate_I, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "gate " << c.gate << " on " << c.synchronisation);
    ASSERT_EQ(context->GetGateValue(c.gate)->SetSynchronisation(c.synchronisation), S_OK);
    const Processor::SReferenceSource source = view->GetGateSynchronisation(context, c.gate);
    EXPECT_EQ(source.synchronized, c.referenced);
    EXPECT_EQ(static_cast<int>(source.gate), c.reference);
    EXPECT_EQ(static_cast<int>(source.measurement), c.measurement);
  }
}

// The User menu: a submenu whose shortcut names a parameter shows that parameter's submenu in
// place, with the rules the target keeps for a shortcut; "None" shows six empty positions and
// the view stays in the User menu.
using UserMenuOnHost = ScanMenuOnHost;

TEST_F(UserMenuOnHost, ASubmenuShowsThePlaceItsShortcutNames) {
  ITessivorPtr node = document->GetApplicationGroupValue()->GetTessivorGroupValue();
  while (node->GetUserMenuShortcutQtyValue() < 3) node->AddUserMenuShortcutValue();
  ASSERT_EQ(node->GetUserMenuShortcutValue(0)->SetAction(0), S_OK);   // "Gain"
  ASSERT_EQ(node->GetUserMenuShortcutValue(1)->SetAction(3), S_OK);   // "Start/Stop"
  ASSERT_EQ(node->GetUserMenuShortcutValue(2)->SetAction(16), S_OK);  // "None"
  auto open = [&](eSubMenu subMenu) {
    view->OnHotKey(eMenu_User, subMenu, eParam_1, false);
    driver->PumpUntilIdle();
  };

  open(eSubMenu_1);
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_UTSettings);
  EXPECT_EQ(view->GetCurrentSubMenu(), 0) << "the General submenu";
  EXPECT_EQ(view->GetCurrentParam(), 0);
  EXPECT_EQ(Caption(view->GetParamControl(0)), u"Gain");

  open(eSubMenu_2);
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_Scan);
  EXPECT_EQ(view->GetCurrentSubMenu(), 3) << "the Start submenu";
  EXPECT_EQ(view->GetCurrentParam(), 2);
  for (int i : {0, 1, 3, 4, 5}) EXPECT_TRUE(view->GetParamControl(i)->IsReadOnly()) << "position " << i + 1;

  open(eSubMenu_3);
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_User);
  for (int i = 0; i < CVQDViewClass::kParams; ++i) EXPECT_EQ(Caption(view->GetParamControl(i)), u"") << i;
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
