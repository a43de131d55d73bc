// The Gate submenu of the phased-array view on the device host: what each page shows for each
// gate, the read-only state while an overall A-scan hides the single gates, the time-mode steps,
// and a gate's start, width and threshold typed on the keypad.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"

namespace sonoviewstest {
namespace {

std::u16string GateControlCaption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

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
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(GateControlCaption(view->GetParamControl(i)));
    return captions;
  }
  // A front-panel key through the keyboard driver, waited for until the focused window had it.
  void Key(const char* name) {
    HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    auto log = driver->Record(focus);
    ASSERT_TRUE(control->Set("keyboard.key", name)) << control->Error();
    for (int i = 0; i < 2000 && log->Count(WM_KEYUP) == 0; ++i) {
      driver->PumpUntilIdle();
      if (log->Count(WM_KEYUP) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(log->Count(WM_KEYUP), 0u) << "the key " << name << " did not arrive";
    driver->Advance(400);
    driver->PumpUntilIdle();
  }
  void TypeInto(int position, const std::string& number) {
    view->GetParamControl(position)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
    for (char c : number) ASSERT_NO_FATAL_FAILURE(Key(c == '.' ? "point" : std::string(1, c).c_str()));
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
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
  EXPECT_EQ(GateControlCaption(view->GetSubMenuControl(0)), u"Gate");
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

}  // namespace
}  // namespace sonoviewstest
