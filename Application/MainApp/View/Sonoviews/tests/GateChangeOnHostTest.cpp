// The gate workers of the phased-array view on the device host, through the real settings link
// of the simulated 16/128 module: what each change kind reaches, the link's clamp, a refused
// request, the threshold's sign and the offered synchronisation sources.
#include <gtest/gtest.h>

#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

using P = CCScanDataProcessorUltrasound;

// A view whose software C-scan requests can be refused.
class CGateView : public CPAMainView {
 public:
  bool ValidateCscanbuilderRequest(const unsigned char& kind) override {
    requests.push_back(kind);
    return accept;
  }
  bool BuildCScanSoft(const unsigned char&, const P::eGate&, CGateList*, const bool&, const bool&) override {
    ++builds;
    return true;
  }
  // The pulse repetition frequency follows a gate's end: each refresh counted.
  int UTPRFSpeedUpdateWithHXTIFF() override {
    ++prfRefreshes;
    return CPAMainView::UTPRFSpeedUpdateWithHXTIFF();
  }
  bool accept = true;
  std::vector<unsigned char> requests;
  int builds = 0;
  int prfRefreshes = 0;
};

class GateChangeOnHost : public MainViewOnHost<CGateView, Module::PhasedArray> {
 protected:
  IVqdUT_GatePtr Gate(EGate gate) {
    return document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(gate);
  }
  // The displayed unit of gate starts and widths: millimetres of half path.
  double Factor() { return view->GetUSoundAxisFactor(0); }
};

TEST_F(GateChangeOnHost, ChangeKindTable) {
  ASSERT_GT(Factor(), 0);
  const double before = Gate(eGate_A)->GetStartValue();
  const double wanted = 12.0;  // mm, 4.0747 us
  struct Case {
    const char* name;
    unsigned char kind;
    bool accept;
    int result;
    bool written;
    int prfRefreshes;
  };
  const std::vector<Case> cases = {
      {"editing moves the graphics only", 0, true, 0, false, 0},
      {"a refused request changes nothing and asks for a refresh", 2, false, 1, false, 0},
      // The link puts a start on the module's time grid: the control shows the kept one.
      {"an accepted start reaches the setup on the module's grid", 2, true, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Gate(eGate_A)->SetStart(before), S_OK);
    view->accept = c.accept;
    view->prfRefreshes = 0;
    EXPECT_EQ(view->ChangeGateStart(c.kind, wanted, P::eGateA), c.result);
    EXPECT_EQ(view->prfRefreshes, c.prfRefreshes);
    if (c.written) {
      EXPECT_NEAR(Gate(eGate_A)->GetStartValue(), wanted / Factor(), 10e-9);
    } else {
      EXPECT_EQ(Gate(eGate_A)->GetStartValue(), before);
    }
  }
  EXPECT_EQ(view->requests, (std::vector<unsigned char>{0, 2, 2}));
  // The start the link kept is taken as it is.
  const double kept = Gate(eGate_A)->GetStartValue();
  EXPECT_EQ(view->ChangeGateStart(2, kept * Factor(), P::eGateA), 0);
  EXPECT_NEAR(Gate(eGate_A)->GetStartValue(), kept, 1e-15);
  // A width the module cannot take is clamped by the link; the worker asks for the kept one.
  view->accept = true;
  EXPECT_EQ(view->UTGateWidthChange(2, 1e6, P::eGateA), 1);
  EXPECT_LT(Gate(eGate_A)->GetRangeValue() * Factor(), 1e6);
  EXPECT_GT(Gate(eGate_A)->GetRangeValue(), 0);
  // The level worker asks for a refresh after every accepted change.
  EXPECT_EQ(view->UTGateThresholdLevelChange(2, 35, P::eGateA), 1);
  EXPECT_EQ(static_cast<signed char>(Gate(eGate_A)->GetLevelValue()), 35);
  EXPECT_EQ(view->UTGateThresholdLevelChange(0, 50, P::eGateA), 0);
  EXPECT_EQ(static_cast<signed char>(Gate(eGate_A)->GetLevelValue()), 35) << "editing writes nothing";
  EXPECT_TRUE(fatal.empty()) << std::string(fatal.empty() ? "" : platform::ToUtf8(fatal[0]));
}

// A negative threshold detects below the baseline: a positive level is mirrored.
TEST_F(GateChangeOnHost, ThresholdSignFlip) {
  struct Case {
    signed char level;
    VqdUTGate_enumThresholdType from, to;
    signed char after;
    int result;
  };
  const std::vector<Case> cases = {
      {40, VqdUTGate_THRESHOLD_TYPE_ABS, VqdUTGate_THRESHOLD_TYPE_NEG, -40, 1},
      {-40, VqdUTGate_THRESHOLD_TYPE_NEG, VqdUTGate_THRESHOLD_TYPE_POS, 40, 1},
      {0, VqdUTGate_THRESHOLD_TYPE_ABS, VqdUTGate_THRESHOLD_TYPE_NEG, 0, 0},
      {40, VqdUTGate_THRESHOLD_TYPE_NEG, VqdUTGate_THRESHOLD_TYPE_NEG, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.level} << " from " << c.from << " to " << c.to);
    ASSERT_EQ(Gate(eGate_A)->SetThresholdType(c.from), S_OK);
    ASSERT_EQ(Gate(eGate_A)->SetLevel(c.level), S_OK);
    EXPECT_EQ(view->UTGateThresholdModeChange(c.to, P::eGateA), c.result);
    EXPECT_EQ(Gate(eGate_A)->GetThresholdTypeValue(), c.to);
    EXPECT_EQ(static_cast<signed char>(Gate(eGate_A)->GetLevelValue()), c.after);
  }
}

TEST_F(GateChangeOnHost, SynchronisationSources) {
  struct Case {
    EGuiGate gate;
    std::vector<EGate> offered;
  };
  const std::vector<Case> cases = {
      {eGuiGate_I, {eGate_Invalid}},
      {eGuiGate_A, {eGate_Invalid, eGate_I}},
      {eGuiGate_B, {eGate_Invalid, eGate_I, eGate_A}},
      {static_cast<EGuiGate>(7), {}},
  };
  for (const Case& c : cases) {
    view->InitDisplayedGateSynchronisation(c.gate);
    EXPECT_EQ(view->GetDisplayedGateSynchronisation(), c.offered) << "gate " << c.gate;
  }
  // The source of gate B: applied once, not again unless forced.
  const EGate current = Gate(eGate_B)->GetSynchronisationValue();
  const EGate other = current == eGate_A ? eGate_I : eGate_A;
  EXPECT_EQ(view->SetUTGateSynchro(P::eGateB, other, false), 1);
  EXPECT_EQ(Gate(eGate_B)->GetSynchronisationValue(), other);
  EXPECT_EQ(view->SetUTGateSynchro(P::eGateB, other, false), 0);
  EXPECT_EQ(view->SetUTGateSynchro(P::eGateB, other, true), 1);
  // The selected gate of the group.
  EXPECT_EQ(view->UTCurrentGateChange(eGuiGate_B), 1) << "gate A is selected at first";
  EXPECT_EQ(view->UTCurrentGateChange(eGuiGate_B), 0);
  EXPECT_EQ(view->GetSelectedGate(0), eGuiGate_B);
}

}  // namespace
}  // namespace sonoviewstest
