// The software C-scan and the alignment on the interface echo on data the simulated board acquired
// (conventional UT module on the device host, the default scene's 25 mm steel plate): a gate's
// C-scan rebuilt from the stored A-scans, and the stored A-scans moved onto the earliest
// interface echo.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "Application/Acqlink/CStoredAScanReader.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

using P = CCScanDataProcessorUltrasound;

// The back wall of the scene's 25 mm plate, from the pulse: 2 x 25 mm / 5.92 mm/us.
constexpr double kBackWall = 2 * 25e-3 / 5920.0;

class CSoftCScanView : public CUTMainView {
 public:
  // A failure injected into the chosen call: the A-scan start, or the software C-scan library.
  enum class EFailure { None, AScanStart, Library };
  EFailure failure = EFailure::None;
  int ChangeAScanStart(const unsigned char& kind, const double& value) override {
    if (failure == EFailure::AScanStart) _com_issue_error(E_FAIL);
    return CUTMainView::ChangeAScanStart(kind, value);
  }
  bool GateChanged(const unsigned char& group, const P::eGate& gate) override {
    if (failure == EFailure::Library) _com_issue_error(E_FAIL);
    return CUTMainView::GateChanged(group, gate);
  }
  using CVQDUTViewClass2::AlignAScanForIPosition;
  using CVQDUTViewClass2::BuildCScanSoft;
  using CVQDUTViewClass2::ResetAScanForIPosition;
};

class SoftCScanOnHost : public MainViewOnHost<CSoftCScanView, Module::Conventional> {
 protected:
  IGroupUTPtr Group() { return document->GetGroupUTPointerValue(0); }
  IVqdUT_GatePtr Gate(EGate gate) { return Group()->GetContextValue(0)->GetGateValue(gate); }

  // Some cycles acquired, then frozen for analysis; the number of cells that hold a cycle.
  unsigned long AcquireAndFreeze(unsigned long cycles) {
    CUTAcquisition& engine = run->engine;
    for (int wait = 0; wait < 1000 && engine.GetAcquisitionQuantity() < cycles; ++wait) {
      driver->PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(engine.GetAcquisitionQuantity(), cycles);
    view->ToggleAnalysisMode();
    EXPECT_TRUE(engine.IsInAnalysisMode());
    return std::min(engine.GetAcquisitionQuantity(), engine.GetColumnQty());
  }

  void SetGate(EGate gate, double start, double range, long level) {
    ASSERT_EQ(Gate(gate)->SetStart(start), S_OK);
    ASSERT_EQ(Gate(gate)->SetRange(range), S_OK);
    ASSERT_EQ(Gate(gate)->SetLevel(level), S_OK);
    ASSERT_EQ(Gate(gate)->SetThresholdType(VqdUTGate_THRESHOLD_TYPE_ABS), S_OK);
  }

  // A gate's peak as the C-scan record of a cell holds it.
  P::ECScanDataState Peak(unsigned long column, P::eGate gate, LONG& nanoseconds) {
    HDATA request{};
    run->cscans.SetCurrentPosition(column, 0, 0, 0, request);
    P::ECScanDataState state = P::eNoData;
    run->cscans.GetPosition(request, gate, P::ePeak, state, nanoseconds);
    run->cscans.CloseHDATA(request);
    return state;
  }

  // The stored A-scan of a cell as the software C-scan reads it.
  std::vector<BYTE> StoredAScan(unsigned long column) {
    CStoredAScanReader reader(run->engine);
    const unsigned long context = reader.TransformToHardwareContextIndex(0, 0);
    std::vector<BYTE> samples(Group()->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue());
    EXPECT_TRUE(reader.GetAScanData(context, column, 0, samples.data(), static_cast<unsigned long>(samples.size())));
    return samples;
  }
};

// Gate A over the back wall finds it where the plate puts it; moved between the back wall and its
// repeat it finds nothing. The rebuild marks the shown data as changed.
TEST_F(SoftCScanOnHost, AGateRebuiltFromTheAcquiredAScans) {
  ASSERT_EQ(Gate(eGate_A)->SetSynchronisation(eGate_Invalid), S_OK);
  ASSERT_EQ(Gate(eGate_B)->SetSynchronisation(eGate_Invalid), S_OK);
  const unsigned long cells = std::min(AcquireAndFreeze(5), 5ul);
  ASSERT_GE(cells, 3u);
  ASSERT_TRUE(view->IsDisplayedDataSaved());

  struct Case {
    const char* name;
    double start, range;
    bool detected;
  };
  const Case cases[] = {
      {"over the back wall", kBackWall - 1.5e-6, 3e-6, true},
      {"between the back wall and its repeat", kBackWall + 2e-6, 4e-6, false},
      {"over the back wall again", kBackWall - 1.0e-6, 2e-6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGate(eGate_A, c.start, c.range, 10);
    CVQDUTViewClass2::CGateList built;
    EXPECT_TRUE(view->BuildCScanSoft(0, P::eGateA, &built, false, false));
    EXPECT_EQ(built, (CVQDUTViewClass2::CGateList{P::eGateA}));
    for (unsigned long column = 0; column < cells; ++column) {
      LONG peak = 0;
      const P::ECScanDataState state = Peak(column, P::eGateA, peak);
      EXPECT_EQ(state == P::eDetection, c.detected) << "cell " << column << " state " << state;
      if (c.detected) {
        EXPECT_NEAR(peak * 1e-9, kBackWall, 0.3e-6) << "cell " << column;
      }
    }
  }
  EXPECT_FALSE(view->IsDisplayedDataSaved());

  // Gate A following gate I is rebuilt with it, on the real library; B, on the pulse, is not.
  ASSERT_EQ(Gate(eGate_A)->SetSynchronisation(eGate_I), S_OK);
  SetGate(eGate_I, 1e-6, 2e-6, 20);
  CVQDUTViewClass2::CGateList built;
  EXPECT_TRUE(view->BuildCScanSoft(0, P::eGateI, &built, false, true));
  EXPECT_EQ(built, (CVQDUTViewClass2::CGateList{P::eGateA, P::eGateI}));
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// Three cells of hand-built gate I edges: 6 us, 5 us and one without an echo, which, like every
// other cell of the patch, is aligned on gate I's start (4 us). Every A-scan moves by its edge's
// distance to the earliest one, 4 us: 2 us and 1 us earlier, the cell without echo not at all.
TEST_F(SoftCScanOnHost, StoredAScansAlignedOnTheEarliestInterfaceEcho) {
  ASSERT_EQ(Gate(eGate_A)->SetSynchronisation(eGate_I), S_OK);
  ASSERT_EQ(Gate(eGate_B)->SetSynchronisation(eGate_Invalid), S_OK);
  EXPECT_FALSE(view->AlignAScanForIPosition(0)) << "live acquisition";
  const unsigned long cells = AcquireAndFreeze(4);
  ASSERT_GE(cells, 3u);
  SetGate(eGate_I, 4e-6, 1e-6, 20);
  const unsigned long columns = run->engine.GetColumnQty();
  const LONG edges[3] = {600, 500, 0};  // tens of ns; 0: no echo
  for (unsigned long column = 0; column < columns; ++column) {
    HDATA request{};
    run->cscans.SetCurrentPosition(column, 0, 0, 0, request);
    const bool echo = column < 3 && edges[column] != 0;
    run->cscans.SetThresholdPresent(request, P::eGateI, echo);
    if (echo) run->cscans.SetPosition(request, P::eGateI, P::eEdge, static_cast<DWORD>(edges[column]));
    run->cscans.CloseHDATA(request);
  }
  // The samples of the A-scan: its range over its points, by hand from the setup.
  IVqdUT_AscanPtr ascan = Group()->GetContextValue(0)->GetAscanGroupValue();
  const double period = ascan->GetRangeValue() / ascan->GetPointQtyValue();
  const long shifts[3] = {std::lround(2e-6 / period), std::lround(1e-6 / period), 0};
  std::vector<std::vector<BYTE>> before;
  for (unsigned long column = 0; column < 3; ++column) before.push_back(StoredAScan(column));

  ASSERT_TRUE(view->AlignAScanForIPosition(0));
  EXPECT_EQ(Group()->GetIsAScansResynchronizedValue(), 1);
  for (unsigned long column = 0; column < 3; ++column) {
    SCOPED_TRACE(testing::Message() << "cell " << column);
    const std::vector<BYTE> after = StoredAScan(column);
    const size_t shift = static_cast<size_t>(shifts[column]);
    ASSERT_LT(shift + 10, after.size());
    ASSERT_TRUE(std::any_of(before[column].begin(), before[column].end(), [](BYTE b) { return b != 0; }));
    // The echo that lay `shift` samples later now lies here.
    EXPECT_TRUE(std::equal(after.begin(), after.end() - static_cast<long>(shift), before[column].begin() + static_cast<long>(shift)));
  }
  // The alignment undone: the A-scans as acquired.
  view->ResetAScanForIPosition(0);
  EXPECT_EQ(Group()->GetIsAScansResynchronizedValue(), 0);
  for (unsigned long column = 0; column < 3; ++column) EXPECT_EQ(StoredAScan(column), before[column]) << column;

  // No alignment for a group whose gates follow the pulse, nor for a TOFD group.
  ASSERT_EQ(Gate(eGate_A)->SetSynchronisation(eGate_Invalid), S_OK);
  EXPECT_FALSE(view->AlignAScanForIPosition(0));
  ASSERT_EQ(Gate(eGate_A)->SetSynchronisation(eGate_I), S_OK);
  ASSERT_EQ(Group()->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  EXPECT_FALSE(view->AlignAScanForIPosition(0));
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// Into analysis the first edit that alters the C-scan asks 5380; a yes holds until a delay event.
TEST_F(SoftCScanOnHost, EnteringAnalysisArmsTheCScanChangeQuestion) {
  EXPECT_TRUE(view->ValidateCscanbuilderRequest(0));
  EXPECT_TRUE(view->questions.empty()) << "live acquisition";
  view->ChangeAcquisitionMode();
  ASSERT_TRUE(run->engine.IsInAnalysisMode());
  view->answer = false;
  EXPECT_FALSE(view->ValidateCscanbuilderRequest(0));
  view->answer = true;
  EXPECT_TRUE(view->ValidateCscanbuilderRequest(0));
  EXPECT_TRUE(view->ValidateCscanbuilderRequest(0));
  EXPECT_EQ(view->questions, (std::vector<UINT>{5380, 5380}));
  EXPECT_FALSE(view->ValidateCscanbuilderRequest(1));
  EXPECT_TRUE(view->ValidateCscanbuilderRequest(0));
  EXPECT_EQ(view->questions.size(), 3u) << "a delay event arms the question again";
  view->ChangeAcquisitionMode();
  EXPECT_FALSE(run->engine.IsInAnalysisMode());
}

// The "A-Scan Sync." control: pulse and interface echo, the latter locked for an angled beam and
// the control read-only in analysis.
TEST_F(SoftCScanOnHost, AScanSynchronisationControl) {
  CVQDControl* control = view->GetParamControl(5);
  ASSERT_NE(control, nullptr);
  IVqdUT_BeamPtr beam = Group()->GetContextValue(0)->GetBeamGroupValue();
  struct Case {
    const char* name;
    double angle;
    bool locked;
  };
  const Case cases[] = {{"straight beam", 0.0, false}, {"angled beam", 45.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(beam->SetRefractedAngle(c.angle), S_OK);
    view->SetAScanSynchronisationControl(control);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(control->GetCurrent()->GetCaption())), u"A-Scan Sync.");
    ASSERT_EQ(control->GetListItemQuantity(), 2);
    EXPECT_EQ(control->GetListItemData(0), static_cast<unsigned long>(eAScanSynchronisation_Pulse));
    EXPECT_EQ(control->GetListItemData(1), static_cast<unsigned long>(eAScanSynchronisation_IPosition));
    EXPECT_FALSE(control->GetControlList()->IsListItemLocked(0));
    EXPECT_EQ(control->GetControlList()->IsListItemLocked(1), c.locked);
    EXPECT_FALSE(control->IsReadOnly());
    view->UpdateAScanSynchronisationControl(control);
    EXPECT_EQ(control->GetListSelection(), 0) << "the default setup's A-scan starts at the pulse";
  }
  ASSERT_EQ(beam->SetRefractedAngle(0.0), S_OK);
  AcquireAndFreeze(1);
  view->SetAScanSynchronisationControl(control);
  EXPECT_TRUE(control->IsReadOnly());
}

// From the pulse to the interface echo (gate I 2 us to 2.5 us, wedge delay 1 us): no wedge delay,
// gate I where the wedge delay put it (3 us), the A-scan from 0.5 us past the echo's new place
// (3 us - 2.5 us), gate A following gate I; the acquisition runs again.
TEST_F(SoftCScanOnHost, SynchronisationOnTheInterfaceEcho) {
  const double grid = 10e-9;
  SetGate(eGate_I, 2e-6, 0.5e-6, 20);
  ASSERT_EQ(Gate(eGate_A)->SetSynchronisation(eGate_Invalid), S_OK);
  ASSERT_TRUE(view->ChangeWedgeDelay(2, 1.0));
  ASSERT_NEAR(view->GetWedgeDelay(), 1e-6, grid);
  const double echo = Gate(eGate_I)->GetStartValue() + Gate(eGate_I)->GetRangeValue();
  ASSERT_NEAR(echo, 2.5e-6, grid);

  // The synchronisation the group has already: nothing happens.
  view->OnAScanSynchronisationSelectionChange(CListSelectionEventArg(2, u"", 0, eAScanSynchronisation_Pulse));
  EXPECT_NEAR(Gate(eGate_I)->GetStartValue(), 2e-6, grid);

  view->OnAScanSynchronisationSelectionChange(CListSelectionEventArg(2, u"", 1, eAScanSynchronisation_IPosition));
  EXPECT_EQ(Group()->GetAScanSynchronisationValue(), eAScanSynchronisation_IPosition);
  EXPECT_NEAR(view->GetWedgeDelay(), 0.0, grid);
  EXPECT_NEAR(Gate(eGate_I)->GetStartValue(), 3e-6, grid);
  EXPECT_NEAR(Group()->GetContextValue(0)->GetAscanGroupValue()->GetStartValue(), 0.5e-6, grid);
  EXPECT_EQ(Gate(eGate_A)->GetSynchronisationValue(), eGate_I);
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_TRUE(view->reports.empty()) << (view->reports.empty() ? std::string() : platform::ToUtf8(static_cast<LPCTSTR>(view->reports[0])));
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// A failure in the middle of a change leaves no suspension counted and the acquisition running:
// the change of synchronisation lets the failure reach its caller, the soft C-scan reports it.
TEST_F(SoftCScanOnHost, AnInjectedFailureLeavesNothingSuspended) {
  SetGate(eGate_I, 2e-6, 0.5e-6, 20);
  view->failure = CSoftCScanView::EFailure::AScanStart;
  bool raised = false;
  try {
    view->OnAScanSynchronisationSelectionChange(CListSelectionEventArg(2, u"", 1, eAScanSynchronisation_IPosition));
  } catch (const _com_error&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
  EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
  EXPECT_FALSE(view->IsUpdateSizingCurveSuspended());
  EXPECT_FALSE(view->IsUpdateParamSuspended());
  EXPECT_FALSE(view->IsUpdateReadingsAndIndicatorsSuspended());
  EXPECT_TRUE(run->engine.IsRunning());

  AcquireAndFreeze(1);
  view->failure = CSoftCScanView::EFailure::Library;
  fatal.clear();
  CVQDUTViewClass2::CGateList built;
  EXPECT_TRUE(view->BuildCScanSoft(0, P::eGateA, &built, false, true));
  EXPECT_EQ(fatal.size(), 1u) << "the failure is reported";
  EXPECT_FALSE(view->IsTimerAndGDIUpdateSuspended());
  EXPECT_FALSE(view->IsUpdateSizingCurveSuspended());
  EXPECT_TRUE(run->engine.IsInAnalysisMode());
}

}  // namespace
}  // namespace sonoviewstest
