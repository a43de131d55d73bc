// The Gate submenu of the phased-array view on the device host: what each page shows for each
// gate, the read-only state while an overall A-scan hides the single gates, the time-mode steps,
// and a gate's start, width and threshold typed on the keypad.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/Control.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"
#include "System/tests/Eventually.h"

namespace sonoviewstest {
namespace {

class GateSubmenuOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
  }
  void TearDown() override {
    control.reset();
    MainViewOnHost::TearDown();
  }
  IVqdUT_GatePtr Gate(EGate gate) {
    return document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(gate);
  }
  void Show(EGuiGate gate, int page) {
    view->UTCurrentGateChange(gate);
    view->SetSelectedGatePage(page);
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
    driver->PumpUntilIdle();
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(view->GetParamControl(i)));
    return captions;
  }
  void Key(const char* name) { ASSERT_NO_FATAL_FAILURE(PressKey(*driver, *control, name)); }
  void TypeInto(int position, const std::string& number) {
    view->GetParamControl(position)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
    for (char c : number) ASSERT_NO_FATAL_FAILURE(Key(c == '.' ? "point" : std::string(1, c).c_str()));
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
  }
  // The gate as the module holds it for a hardware context, read back through its own read code.
  TAcqGate ModuleGate(WORD context, BYTE gate) {
    const TUtAnswer answer = ModuleGateAnswer(context, gate);
    TAcqGate record{};
    std::memcpy(&record, answer.record, sizeof record);
    return record;
  }
  // Cycles acquired after the change, then the display pump's readings of the newest datum.
  void AcquireAndRead() {
    const unsigned long from = run->engine.GetAcquisitionQuantity();
    EXPECT_TRUE(Eventually([&] { return run->engine.GetAcquisitionQuantity() >= from + 10; }, 600));
    driver->Advance(60);
    driver->PumpUntilIdle();
  }
  CString ReadingField(int position) {
    return view->GetReading(static_cast<EReadingControl>(CVQDUTViewClass::kFirstReadingField + position))->GetValue();
  }
  std::unique_ptr<sim::Control> control;
};

TEST_F(GateSubmenuOnHost, EachPageAndGateShowsItsControls) {
  struct Case {
    EGuiGate gate;
    int page;
    std::vector<std::u16string> captions;
  };
  const std::vector<Case> cases = {
      {eGuiGate_A, 0, {u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}},
      {eGuiGate_B, 0, {u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}},
      {eGuiGate_I, 0, {u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}},
      {eGuiGate_A, 1, {u"Gate", u"Parameters", u"Synchro.", u"Measure", u"RF", u""}},
      {eGuiGate_B, 1, {u"Gate", u"Parameters", u"Synchro.", u"Measure", u"RF", u""}},
      // Gate I follows the A-scan's synchronisation, not a gate.
      {eGuiGate_I, 1, {u"Gate", u"Parameters", u"", u"Measure", u"RF", u""}},
      {eGuiGate_B, 2, {u"Gate", u"Parameters", u"BEA", u"Attenuation", u"", u""}},
      // Only gate B has the BEA page: another gate falls back to Position.
      {eGuiGate_A, 2, {u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}},
      {eGuiGate_I, 2, {u"Gate", u"Parameters", u"Start", u"Width", u"Threshold", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gate) + " page " + std::to_string(c.page));
    Show(c.gate, c.page);
    EXPECT_EQ(Captions(), c.captions);
    EXPECT_EQ(view->GetDisplayedGates(), (std::vector<EGuiGate>{eGuiGate_A, eGuiGate_B, eGuiGate_I}));
    const size_t pages = c.gate == eGuiGate_B ? 3 : 2;
    EXPECT_EQ(view->GetDisplayedGatePages().size(), pages);
    EXPECT_EQ(view->GetParamControl(0)->GetListItemData(view->GetParamControl(0)->GetListSelection()),
              static_cast<unsigned long>(c.gate));
    // The measure mode of gate I is not the user's.
    if (view->GetSelectedGatePage() == 1) {
      EXPECT_EQ(view->GetParamControl(3)->IsReadOnly() != 0, c.gate == eGuiGate_I);
    }
  }
  Show(eGuiGate_A, 0);
  EXPECT_EQ(ControlCaption(view->GetSubMenuControl(0)), u"Gate");
  EXPECT_TRUE(fatal.empty());
}

// The gate parameters are unavailable only when all three hold: gates by law in the first
// group, an overall A-scan source, and no analysis.
TEST_F(GateSubmenuOnHost, AnOverallAScanMakesTheGateControlsReadOnly) {
  struct Case {
    long byContext;
    E_UT_ASCAN_SOURCE source;
    bool readOnly;
  };
  const std::vector<Case> cases = {
      {0, E_UT_ASCAN_SOURCE_NORMAL, false},
      {1, E_UT_ASCAN_SOURCE_NORMAL, false},
      {0, E_UT_ASCAN_SOURCE_OVERALL_HIGHEST, false},
      {1, E_UT_ASCAN_SOURCE_OVERALL_HIGHEST, true},
      {1, E_UT_ASCAN_SOURCE_OVERALL_THINNEST, true},
      {1, E_UT_ASCAN_SOURCE_ALL_LAWS, false},
  };
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.byContext) + " source " + std::to_string(c.source));
    ASSERT_EQ(group->SetApplyGateParametersByContext(c.byContext), S_OK);
    ASSERT_EQ(document->GetAScanViewPointerValue(0)->SetSource(c.source), S_OK);
    EXPECT_EQ(view->IsGateParametersAvailable(), !c.readOnly);
    Show(eGuiGate_A, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view->GetParamControl(i)->IsReadOnly() != 0, c.readOnly) << "control " << i + 1;
  }
  EXPECT_TRUE(fatal.empty());
}

// The threshold's limits follow the detection: below the baseline for a negative one.
TEST_F(GateSubmenuOnHost, TheThresholdLimitsFollowTheThresholdType) {
  struct Case {
    VqdUTGate_enumThresholdType type;
    long minimum, maximum;
  };
  const std::vector<Case> cases = {
      {VqdUTGate_THRESHOLD_TYPE_ABS, 0, 98},
      {VqdUTGate_THRESHOLD_TYPE_POS, 0, 98},
      {VqdUTGate_THRESHOLD_TYPE_NEG, -98, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type));
    ASSERT_EQ(Gate(eGate_A)->SetThresholdType(c.type), S_OK);
    Show(eGuiGate_A, 0);
    EXPECT_EQ(view->GetParamControl(4)->GetLongMinValue(), c.minimum);
    EXPECT_EQ(view->GetParamControl(4)->GetLongMaxValue(), c.maximum);
  }
}

TEST(GateSubmenuSteps, TimeModeStepsFollowTheAScanRange) {
  struct Case {
    double range;
    unsigned long points;
    std::vector<double> steps;
  };
  const std::vector<Case> cases = {
      {100, 1000, {5.005, 0.105, 10.01, 25.025}},
      {50, 500, {2.505, 0.105, 5.01, 12.525}},
      {10, 0, {0.505, 0.005, 1.01, 2.525}},
  };
  for (const Case& c : cases) {
    const std::vector<double> steps = CVQDUTViewClass2::GetGateTimeSteps(c.range, c.points);
    ASSERT_EQ(steps.size(), c.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], c.steps[i], 1e-9) << c.range << " step " << i;
  }
}

// Typed on the keypad into the Position page: the setup takes the gate's new start, width and
// threshold, on the module's time grid, and the controls show them.
TEST_F(GateSubmenuOnHost, StartWidthAndThresholdTypedOnTheKeypad) {
  Show(eGuiGate_A, 0);
  const double factor = view->GetUSoundAxisFactor(0);
  ASSERT_GT(factor, 0);
  ASSERT_NO_FATAL_FAILURE(TypeInto(2, "15"));
  EXPECT_NEAR(Gate(eGate_A)->GetStartValue() * factor, 15.0, 0.05);
  EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), Gate(eGate_A)->GetStartValue() * factor, 0.005);
  ASSERT_NO_FATAL_FAILURE(TypeInto(3, "8"));
  EXPECT_NEAR(Gate(eGate_A)->GetRangeValue() * factor, 8.0, 0.05);
  ASSERT_NO_FATAL_FAILURE(TypeInto(4, "40"));
  EXPECT_EQ(static_cast<signed char>(Gate(eGate_A)->GetLevelValue()), 40);
  EXPECT_EQ(view->GetParamControl(4)->GetLongValue(), 40);
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// Typed on the keypad with the A-scan on the normal law: gate A's new place reaches the setup,
// the module (on its 10 ns grid, from the pulse after the beam's delays), the A-scan's gate
// graphics and the acquisition DSP, whose detection moves onto the echo; the screen shows the
// gate moved and the readings follow the detection.
TEST_F(GateSubmenuOnHost, AGateTypedOnTheKeypadMovesOnTheAScanAndTheReadingFollows) {
  constexpr WORD kNormalLaw = 30;
  ASSERT_TRUE(view->ChangeCurrentContext(0, kNormalLaw));
  view->UpdateGDIGroupFromHXTIFF(0);
  IReadingsListPtr list = view->GetReadingsList(0);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetReadingValue(0)->SetID(eReading_APercent), S_OK);
  ASSERT_EQ(list->GetReadingValue(1)->SetID(eReading_APosition), S_OK);
  Show(eGuiGate_A, 0);
  // Half the path of sound in steel: mm of depth per second of A-scan time.
  const double mmPerSecond = document->GetGroupUTPointerValue(0)->GetMaterialVelocityValue() / 2 * 1000;
  const double delayNs = view->GetBeamAndWedgeDelay(0, kNormalLaw) * 1e9;
  ASSERT_NO_FATAL_FAILURE(TypeInto(4, "20"));
  struct Place {
    const char* start;
    const char* width;
    double startMm, widthMm;
    bool echo;
    const char* golden;
  };
  // The hole at 18 mm and the back wall at 25 mm lie in the second place, nothing in the first.
  const Place places[] = {{"30", "10", 30, 10, false, "pa-gate-a-off-the-echo.png"},
                          {"12", "14", 12, 14, true, "pa-gate-a-on-the-echo.png"}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.golden);
    ASSERT_NO_FATAL_FAILURE(TypeInto(2, p.start));
    ASSERT_NO_FATAL_FAILURE(TypeInto(3, p.width));
    const double start = p.startMm / mmPerSecond, width = p.widthMm / mmPerSecond;
    EXPECT_NEAR(Gate(eGate_A)->GetStartValue(), start, 5e-9);
    EXPECT_NEAR(Gate(eGate_A)->GetRangeValue(), width, 5e-9);
    EXPECT_EQ(static_cast<signed char>(Gate(eGate_A)->GetLevelValue()), 20);
    const TAcqGate held = ModuleGate(kNormalLaw, 1);
    EXPECT_NEAR(static_cast<double>(held.start), start * 1e9 + delayNs, 5.0 + 1e-6);
    EXPECT_EQ(held.start % 10, 0u);
    EXPECT_NEAR(static_cast<double>(held.width), width * 1e9, 5.0 + 1e-6);
    EXPECT_EQ(held.level, 20);
    double shownStart = 0, shownRange = 0;
    ASSERT_TRUE(view->GetScanGraphics().GetGateLimits(1, 0, shownStart, shownRange));
    // What the module kept, in mm.
    EXPECT_NEAR(shownStart, Gate(eGate_A)->GetStartValue() * mmPerSecond, 1e-6);
    EXPECT_NEAR(shownRange, Gate(eGate_A)->GetRangeValue() * mmPerSecond, 1e-6);
    AcquireAndRead();
    int state = 0;
    const long amplitude = view->GetGateAmplitude(0, kNormalLaw, 1, &state);
    if (p.echo) {
      EXPECT_GT(amplitude, 2000) << "an echo over the 20 % threshold";
      const double shownAmplitude = std::stod(platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(ReadingField(0)))));
      EXPECT_NEAR(shownAmplitude, amplitude / 100.0, 0.1);
      const double shownPosition = std::stod(platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(ReadingField(1)))));
      EXPECT_GE(shownPosition, p.startMm);
      EXPECT_LE(shownPosition, p.startMm + p.widthMm);
    } else {
      EXPECT_LT(amplitude, 2000) << "nothing over the threshold";
    }
    ASSERT_EQ(run->engine.Pause(), 1);
    ExpectGolden(RECT{108, 81, 340, 521}, p.golden);
    run->engine.Resume();
  }
  EXPECT_TRUE(view->reports.empty());
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// A new measurement mode reaches every law of the group; the same mode again changes nothing, and
// the Synchro. list names each gate with the sign of its mode.
TEST_F(GateSubmenuOnHost, TheMeasurementModeReachesEveryLaw) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_GT(group->GetContextQtyValue(), 1u);
  for (unsigned long c = 0; c < group->GetContextQtyValue(); ++c)
    ASSERT_EQ(group->GetContextValue(c)->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  Show(eGuiGate_A, 1);
  view->OnGateMeasurementModeSelectionChange(CListSelectionEventArg(2, u"", 1, eGateMeasurementMode_Edge));
  for (unsigned long c = 0; c < group->GetContextQtyValue(); ++c)
    EXPECT_EQ(group->GetContextValue(c)->GetGateValue(eGate_A)->GetMeasurementModeValue(), eGateMeasurementMode_Edge)
        << "law " << c;
  // Changed by hand in a second law only: choosing the current law's mode again touches nothing.
  ASSERT_EQ(group->GetContextValue(1)->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  view->OnGateMeasurementModeSelectionChange(CListSelectionEventArg(2, u"", 1, eGateMeasurementMode_Edge));
  EXPECT_EQ(group->GetContextValue(1)->GetGateValue(eGate_A)->GetMeasurementModeValue(), eGateMeasurementMode_Peak);
  ASSERT_EQ(group->GetContextValue(0)->GetGateValue(eGate_I)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  Show(eGuiGate_B, 1);
  CVQDControl* synchro = view->GetParamControl(2);
  ASSERT_EQ(synchro->GetListItemQuantity(), 3);
  std::vector<std::u16string> items;
  for (unsigned char i = 0; i < 3; ++i) {
    synchro->SetListSelection(i);
    items.push_back(std::u16string(static_cast<LPCTSTR>(synchro->GetStringValue())));
  }
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Pulse", u"I^", u"A/"}));
  EXPECT_TRUE(fatal.empty());
}


// The step chosen on the Start, Width and Threshold controls is given back each time the page
// is described; a step chosen on another page's control is not taken for them.
TEST_F(GateSubmenuOnHost, TheChosenStepsAreKeptForThePositionControls) {
  Show(eGuiGate_A, 0);
  struct Case {
    int position;
    WPARAM step;
  };
  const Case cases[] = {{2, 3}, {3, 1}, {4, 1}};
  for (const Case& c : cases) {
    CVQDControl* control = view->GetParamControl(c.position);
    view->SendMessage(1091, c.step, control->GetDlgCtrlID());
  }
  Show(eGuiGate_B, 1);
  view->SendMessage(1091, 2, view->GetParamControl(3)->GetDlgCtrlID());
  Show(eGuiGate_A, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(view->GetParamControl(c.position)->GetCurrent()->GetIncrementIndex(), c.step) << c.position;
  }
  EXPECT_TRUE(fatal.empty());
}


// The thickness the acquisition DSP measures: limits as round trips at the velocity (ns, toward
// zero, kept in 32 bits), the gates and their detections (peak 1, edge 0); nothing without a
// velocity.
TEST(ThicknessDefinition, LimitsAreRoundTripsAtTheVelocity) {
  struct Case {
    const char* name;
    double minimum, maximum, velocity;
    bool sent;
    DWORD minimumNs, maximumNs;
  };
  const Case cases[] = {
      // 10 mm / 5920 m/s x 2 = 3378.4 ns; 50 mm: 16891.9 ns.
      {"steel", 0.010, 0.050, 5920, true, 3378, 16891},
      {"water, 1 mm", 0.001, 0.002, 1480, true, 1351, 2702},
      {"beyond 32 bits", 0, 1000, 0.1, true, 0, 4294967295u},
      {"no velocity", 0.010, 0.050, 0, false, 0, 0},
      {"a negative velocity", 0.010, 0.050, -5920, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVQDUTViewClass2::SThicknessDefinition d;
    EXPECT_EQ(CVQDUTViewClass2::GetThicknessDefinition(c.minimum, c.maximum, c.velocity, eGate_B, eGate_A,
                                                       eGateMeasurementMode_Peak, eGateMeasurementMode_Edge, 3, d),
              c.sent);
    if (!c.sent) continue;
    EXPECT_EQ(d.minimumNs, c.minimumNs);
    EXPECT_EQ(d.maximumNs, c.maximumNs);
    EXPECT_EQ(d.gate1, 2);
    EXPECT_EQ(d.gate2, 1);
    EXPECT_EQ(d.mode1, 1);
    EXPECT_EQ(d.mode2, 0);
    EXPECT_EQ(d.echoQty, 3);
  }
}

// A view whose software C-scan requests can be refused and whose thickness definitions for the
// DSP are kept.
class CDragView : public CPAMainView {
 public:
  bool ValidateCscanbuilderRequest(const unsigned char& kind) override {
    requests.push_back(kind);
    return accept;
  }
  void SendThicknessDefinition(const SThicknessDefinition& definition) override {
    thickness.push_back(definition);
    CPAMainView::SendThicknessDefinition(definition);
  }
  bool accept = true;
  std::vector<unsigned char> requests;
  std::vector<SThicknessDefinition> thickness;
};

class GateDragOnHost : public MainViewOnHost<CDragView, Module::PhasedArray> {
 protected:
  static constexpr double kPi = 3.14159265358979323846;
  IVqdUT_GatePtr Gate(unsigned long context, EGate gate) {
    return document->GetGroupUTPointerValue(0)->GetContextValue(context)->GetGateValue(gate);
  }
  TAcqGate ModuleGate(WORD context, BYTE gate) {
    const TUtAnswer answer = ModuleGateAnswer(context, gate);
    TAcqGate record{};
    std::memcpy(&record, answer.record, sizeof record);
    return record;
  }
};

// Gate A dragged on the A-scan and let go (the scans post its release): the place the scans
// show becomes gate A's in every law of the group and on the module, and the Start control
// shows it. A release the software C-scan refuses puts the gate back where the setup has it.
TEST_F(GateDragOnHost, AReleasedGateReachesEveryLawAndTheModule) {
  view->UTCurrentGateChange(eGuiGate_A);
  view->SetSelectedGatePage(0);
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const unsigned long laws = group->GetContextQtyValue();
  ASSERT_GT(laws, 1u);
  const double mmPerSecond = group->GetMaterialVelocityValue() / 2 * 1000;
  struct Case {
    const char* name;
    bool accept;
    double startMm, widthMm;
  };
  const Case cases[] = {{"taken", true, 14, 6}, {"refused", false, 30, 5}};
  double keptStart = 0, keptWidth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->accept = c.accept;
    ASSERT_TRUE(view->GetScanGraphics().SetGateStart(1, c.startMm, 0));
    ASSERT_TRUE(view->GetScanGraphics().SetGateRange(1, c.widthMm, 0));
    view->PostMessage(CVQDUTViewClass::kGateMoveFinishMessage, 1, 0);
    driver->PumpUntilIdle();
    if (c.accept) {
      keptStart = c.startMm / mmPerSecond;
      keptWidth = c.widthMm / mmPerSecond;
    }
    for (unsigned long law : {0ul, laws / 2, laws - 1}) {
      SCOPED_TRACE(law);
      // On the module's 10 ns grid.
      EXPECT_NEAR(Gate(law, eGate_A)->GetStartValue(), keptStart, 5e-9);
      EXPECT_NEAR(Gate(law, eGate_A)->GetRangeValue(), keptWidth, 5e-9);
      // The setup measures true depth; the module times the law's path, depth / cos(angle).
      const double angle = group->GetContextValue(law)->GetBeamGroupValue()->GetRefractedAngleValue() * kPi / 180;
      const TAcqGate held = ModuleGate(static_cast<WORD>(law), 1);
      const double delayNs = view->GetBeamAndWedgeDelay(0, law) * 1e9;
      EXPECT_NEAR(static_cast<double>(held.start), keptStart * 1e9 / std::cos(angle) + delayNs, 5.0 + 1e-6);
      EXPECT_NEAR(static_cast<double>(held.width), keptWidth * 1e9 / std::cos(angle), 5.0 + 1e-6);
    }
    double shownStart = 0, shownWidth = 0;
    ASSERT_TRUE(view->GetScanGraphics().GetGateLimits(1, 0, shownStart, shownWidth));
    EXPECT_NEAR(shownStart, keptStart * mmPerSecond, 0.015);
    EXPECT_NEAR(shownWidth, keptWidth * mmPerSecond, 0.015);
    EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), keptStart * mmPerSecond, 0.015);
  }
  EXPECT_EQ(view->requests, (std::vector<unsigned char>{0, 0}));
  EXPECT_TRUE(view->reports.empty());
  EXPECT_TRUE(fatal.empty());
}


// A new detection of a thickness gate is sent to the DSP with the thickness definition of the
// group: the package's limits as round trips at the group's velocity, and the gates' detections.
TEST_F(GateDragOnHost, AMeasurementModeChangeTellsTheDSPTheThicknessDetections) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  ASSERT_EQ(group->SetThicknessGate1(eGate_A), S_OK);
  ASSERT_EQ(group->SetThicknessGate2(eGate_I), S_OK);
  ASSERT_EQ(package->SetDepthMinThickness(0.005), S_OK);
  ASSERT_EQ(package->SetDepthMaxThickness(0.050), S_OK);
  ASSERT_EQ(package->SetEchoQty(2), S_OK);
  for (unsigned long c = 0; c < group->GetContextQtyValue(); ++c) {
    ASSERT_EQ(group->GetContextValue(c)->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
    ASSERT_EQ(group->GetContextValue(c)->GetGateValue(eGate_I)->SetMeasurementMode(eGateMeasurementMode_Peak), S_OK);
  }
  view->UTCurrentGateChange(eGuiGate_A);
  view->SetSelectedGatePage(1);
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  view->thickness.clear();
  view->OnGateMeasurementModeSelectionChange(CListSelectionEventArg(3, u"", 1, eGateMeasurementMode_Edge));
  ASSERT_EQ(view->thickness.size(), 1u);
  const double v = group->GetMaterialVelocityValue();
  const CVQDUTViewClass2::SThicknessDefinition& d = view->thickness[0];
  EXPECT_EQ(d.minimumNs, static_cast<DWORD>(0.005 / v * 2 * 1e9));
  EXPECT_EQ(d.maximumNs, static_cast<DWORD>(0.050 / v * 2 * 1e9));
  EXPECT_EQ(d.gate1, 1);
  EXPECT_EQ(d.gate2, 0);
  EXPECT_EQ(d.mode1, 0) << "gate A now on its edge";
  EXPECT_EQ(d.mode2, 1) << "gate I on its peak";
  EXPECT_EQ(d.echoQty, 2);
  // The same mode again sends nothing.
  view->OnGateMeasurementModeSelectionChange(CListSelectionEventArg(3, u"", 1, eGateMeasurementMode_Edge));
  EXPECT_EQ(view->thickness.size(), 1u);
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
