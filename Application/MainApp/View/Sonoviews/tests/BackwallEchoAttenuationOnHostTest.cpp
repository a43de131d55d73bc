// Backwall-echo attenuation on gate B of the conventional view on the device host: switched on,
// the gates put in their order and the state sent to the UT module; the moves that keep the
// order while it is on; the sources gate B may not take; an attenuation already stored.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

namespace sonoviewstest {
namespace {

using P = CCScanDataProcessorUltrasound;

// A view that counts the resumes of the acquisition (each pause has its resume).
class CBEAView : public CUTMainView {
 public:
  void ResumeAcquisition() override {
    ++resumes;
    CUTMainView::ResumeAcquisition();
  }
  int resumes = 0;
};

class BEAOnHost : public MainViewOnHost<CBEAView, Module::Conventional> {
 protected:
  IGroupUTPtr Group() { return document->GetGroupUTPointerValue(0); }
  IVqdUT_GatePtr Gate(EGate gate) { return Group()->GetContextValue(0)->GetGateValue(gate); }
  // Millimetres of depth (half the path in the part) per second.
  double MmPerSecond() { return Group()->GetMaterialVelocityValue() / 2 * 1000; }
  double StartMm(EGate gate) { return Gate(gate)->GetStartValue() * MmPerSecond(); }
  double EndMm(EGate gate) { return (Gate(gate)->GetStartValue() + Gate(gate)->GetRangeValue()) * MmPerSecond(); }
  // The three gates where a case wants them, in the setup and on the module, BEA off.
  void Place(double iStart, double iEnd, double aStart, double aEnd, double bStart, double bEnd, EGate aSource) {
    ASSERT_EQ(Group()->SetBackwallEchoAttenuationState(0), S_OK);
    const struct {
      EGate gate;
      double start, end;
      EGate source;
    } places[] = {{eGate_I, iStart, iEnd, eGate_Invalid}, {eGate_A, aStart, aEnd, aSource}, {eGate_B, bStart, bEnd, aSource}};
    for (const auto& p : places) {
      ASSERT_EQ(Gate(p.gate)->SetStart(p.start / MmPerSecond()), S_OK);
      ASSERT_EQ(Gate(p.gate)->SetRange((p.end - p.start) / MmPerSecond()), S_OK);
      ASSERT_EQ(Gate(p.gate)->SetSynchronisation(p.source), S_OK);
    }
    view->SetHXTIFFGate(0);
    view->UpdateGDIGateFromHXTIFF(0);
    view->UTCurrentGateChange(eGuiGate_B);
    view->SetSelectedGatePage(2);
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
    driver->PumpUntilIdle();
  }
  TUtAnswer ModuleGate(WORD context, BYTE gate) { return ModuleGateAnswer(context, gate); }
  template <class T>
  static T At(const TUtAnswer& answer, size_t offset) {
    T value{};
    std::memcpy(&value, answer.record + offset, sizeof value);
    return value;
  }
  // A module's start is on a 10 ns grid: 0.03 mm in steel.
  static constexpr double kGridMm = 0.03;
};

// Switching BEA on keeps the gap from the end of A to B, then puts B at the end of A when A
// starts at or after I; when A starts before I, A goes to the start of I and B behind it.
TEST_F(BEAOnHost, SwitchingOnPutsTheGatesInTheirOrder) {
  ASSERT_TRUE(view->IsAConventionalUltrasoundGroup(0));
  struct Case {
    const char* name;
    double i0, i1, a0, a1, b0, b1;
    double offsetMm;  // from the end of A to B when switched on
    double aStart, bStart;
  };
  const Case cases[] = {
      {"B after A: the gap kept, B brought to the end of A", 2, 8, 10, 20, 25, 35, 5, 10, 20},
      {"B over A: no gap, B pushed to the end of A", 2, 8, 10, 20, 15, 35, 0, 10, 20},
      {"A before I: A to the start of I, B behind A", 12, 14, 10, 20, 15, 35, 0, 12, 22},
  };
  ASSERT_EQ(Group()->SetBackwallEchoAttenuationDB(6.5), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Place(c.i0, c.i1, c.a0, c.a1, c.b0, c.b1, eGate_Invalid));
    view->OnBEAToggleChange(true);
    driver->PumpUntilIdle();
    EXPECT_EQ(Group()->GetBackwallEchoAttenuationStateValue(), 1);
    EXPECT_NEAR(Group()->GetBackwallEchoAttenuationFromAOffsetValue() * MmPerSecond(), c.offsetMm, kGridMm);
    EXPECT_NEAR(StartMm(eGate_A), c.aStart, kGridMm);
    EXPECT_NEAR(StartMm(eGate_B), c.bStart, kGridMm);
    EXPECT_GE(StartMm(eGate_B), EndMm(eGate_A) - 1e-9);
    // The module attenuates on gate B: state on, 6.5 dB in tenths.
    const TUtAnswer held = ModuleGate(0, 2);
    EXPECT_EQ(At<DWORD>(held, kUtGateBackwallState), 1u);
    EXPECT_EQ(At<WORD>(held, kUtGateBackwallGain), 65);
    // Off: nothing attenuated on the module, the user's attenuation kept for the next time.
    view->OnBEAToggleChange(false);
    EXPECT_EQ(Group()->GetBackwallEchoAttenuationStateValue(), 0);
    EXPECT_EQ(At<DWORD>(ModuleGate(0, 2), kUtGateBackwallState), 0u);
    EXPECT_DOUBLE_EQ(Group()->GetBackwallEchoAttenuationDBValue(), 6.5);
  }
  EXPECT_TRUE(view->reports.empty());
  EXPECT_TRUE(fatal.empty());
}

// The moves while BEA is on, each from gates I 12-14 mm, A 15-20 mm and B 20-30 mm, all on the
// pulse; typed values go through the Position page of gate A.
TEST_F(BEAOnHost, WhileOnEachMoveKeepsTheOrder) {
  auto typed = [&](int position, double value) {
    view->UTCurrentGateChange(eGuiGate_A);
    view->SetSelectedGatePage(0);
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
    driver->PumpUntilIdle();
    view->GetParamControl(position)->SetFocus();
    driver->PumpUntilIdle();
    view->GetParamControl(position)->SetValue(value);
    view->OnMenuAlarmSubmenu1TextChange(2);
  };
  struct Case {
    const char* name;
    std::function<void()> move;
    double aStart, aEnd, bStart;
  };
  const Case cases[] = {
      {"a start of A typed before I stops at I; B stays behind the end of A", [&] { typed(2, 5.0); }, 12, 17, 20},
      {"A widened past B pushes B to its new end", [&] { typed(3, 10.0); }, 15, 25, 25},
      {"a start of B typed inside A stops at the end of A",
       [&] { view->BEAGateStartTextChange(2, nullptr, P::eGateB, 16.0); }, 15, 20, 20},
      {"gate I moved past A takes A along, and B behind it",
       [&] { view->BEAGateStartTextChange(2, nullptr, P::eGateI, 18.0); }, 18, 23, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Place(12, 14, 15, 20, 20, 30, eGate_Invalid));
    view->OnBEAToggleChange(true);
    ASSERT_NEAR(StartMm(eGate_B), 20, kGridMm);
    c.move();
    driver->PumpUntilIdle();
    EXPECT_NEAR(StartMm(eGate_A), c.aStart, kGridMm);
    EXPECT_NEAR(EndMm(eGate_A), c.aEnd, kGridMm);
    EXPECT_NEAR(StartMm(eGate_B), c.bStart, kGridMm);
  }
  // A source chosen on gate B's list is given to A, and B goes to the end of A.
  ASSERT_NO_FATAL_FAILURE(Place(12, 14, 15, 20, 20, 30, eGate_Invalid));
  view->OnBEAToggleChange(true);
  ASSERT_NO_FATAL_FAILURE(Place(12, 14, 15, 20, 30, 40, eGate_Invalid));
  ASSERT_EQ(Group()->SetBackwallEchoAttenuationState(1), S_OK);
  view->UTCurrentGateChange(eGuiGate_B);
  view->OnGateSynchroSelectionChange(CListSelectionEventArg(2, u"", 1, static_cast<unsigned long>(eGate_I)));
  EXPECT_EQ(Gate(eGate_A)->GetSynchronisationValue(), eGate_I);
  EXPECT_NEAR(StartMm(eGate_B), EndMm(eGate_A), kGridMm);
  EXPECT_TRUE(view->reports.empty());
  EXPECT_TRUE(fatal.empty());
}

// The sources of gate B's Synchro. list while BEA is on: never A, and neither the pulse nor I
// when A follows the other. The locks follow A's source when BEA is switched on, also when B
// already had it.
TEST_F(BEAOnHost, GateBMayNotTakeTheSourcesAForgoes) {
  struct Case {
    EGate source;
    bool pulseLocked, iLocked;
  };
  const Case cases[] = {{eGate_I, true, false}, {eGate_Invalid, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source));
    ASSERT_NO_FATAL_FAILURE(Place(2, 8, 10, 20, 25, 35, c.source));
    view->OnBEAToggleChange(true);
    EXPECT_EQ(view->IsBEALockOfPulse(0), c.pulseLocked);
    EXPECT_EQ(view->IsBEALockOfGateI(0), c.iLocked);
    view->UTCurrentGateChange(eGuiGate_B);
    view->SetSelectedGatePage(1);
    view->UpdateParam(true);
    driver->PumpUntilIdle();
    CVQDControl* synchro = view->GetParamControl(2);
    ASSERT_EQ(synchro->GetListItemQuantity(), 3);
    std::vector<bool> locked;
    for (unsigned char i = 0; i < 3; ++i) locked.push_back(synchro->GetControlList()->IsListItemLocked(i));
    // Items: the pulse, I, A.
    EXPECT_EQ(locked, (std::vector<bool>{c.pulseLocked, c.iLocked, true}));
    view->OnBEAToggleChange(false);
  }
  EXPECT_TRUE(fatal.empty());
}

// The attenuation goes to the module with the acquisition paused; the stored value again does
// nothing, not even a pause.
TEST_F(BEAOnHost, TheAttenuationReachesTheModuleOnceChanged) {
  ASSERT_NO_FATAL_FAILURE(Place(2, 8, 10, 20, 25, 35, eGate_Invalid));
  ASSERT_EQ(Group()->SetBackwallEchoAttenuationDB(3.0), S_OK);
  view->OnBEAToggleChange(true);
  struct Case {
    double dB;
    int resumes;
    WORD held;
  };
  const Case cases[] = {{4.5, 1, 45}, {4.5, 0, 45}, {12.0, 1, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dB);
    view->resumes = 0;
    view->OnGateBEAAttenuationTextChange(2, c.dB);
    EXPECT_EQ(view->resumes, c.resumes);
    EXPECT_DOUBLE_EQ(Group()->GetBackwallEchoAttenuationDBValue(), c.dB);
    EXPECT_EQ(At<WORD>(ModuleGate(0, 2), kUtGateBackwallGain), c.held);
  }
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
