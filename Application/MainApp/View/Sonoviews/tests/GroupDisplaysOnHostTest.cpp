// What a change of the current group shows, on the device host: the depth ruler of a group that
// a stored setup holds TOFD-calibrated appears when the group becomes the current one (by a
// change of group or by the removal of the last group); and a group reset by a mode switch pulses
// with the voltage the instrument pulses with, not the empty one of a default group nor the
// module's lowest.
#include <gtest/gtest.h>

#include <string>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTLimitsSource.h"

namespace sonoviewstest {
namespace {

template <class View, Module kModule>
class GroupDisplaysOnHost : public MainViewOnHost<View, kModule> {
 protected:
  using MainViewOnHost<View, kModule>::MainViewOnHost;
  static constexpr uint32_t kUltrasoundAxis = 3010;

  IGroupUTPtr G(ULONG g) { return this->document->GetGroupUTPointerValue(g); }
  ULONG Groups() { return this->document->GetSetupGroupValue()->GetGroupUTQtyValue(); }

  // An active scan of the group with a second ruler beside its ultrasound axis.
  bool ScanOfGroupHasDepthRuler(uint8_t group) {
    CGViewScans* scans = this->view->GetScans();
    for (size_t i = 0; scans && i < scans->GetScansQuantity(); ++i) {
      CGScan* scan = scans->GetScan(i) ? scans->GetScan(i)->scan : nullptr;
      if (!scan || !scan->IsActive() || scan->GetCurrentGroup() != group) continue;
      const CGScan::eGraphicalAxisIndex side = scan->GetAxisPosition(kUltrasoundAxis);
      if ((side == CGScan::eXAxis || side == CGScan::eYAxis) && scan->GetRulerQty(side) >= 2) return true;
    }
    return false;
  }

  // What a stored setup of a TOFD-calibrated pair of probes 60 mm apart holds.
  void MakeTOFDCalibrated(ULONG group) {
    IGroupUTPtr g = G(group);
    ASSERT_EQ(g->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
    ASSERT_EQ(g->SetProbeCenterSeparation(0.06), S_OK);
    ASSERT_EQ(g->SetWedgeDelay(0), S_OK);
    ASSERT_EQ(g->SetMaterialVelocity(5000), S_OK);
    ASSERT_EQ(g->SetIsVelocityCalibrated(1), S_OK);
    ASSERT_EQ(g->SetIsWedgeDelayCalibrated(1), S_OK);
    ASSERT_NE(g->GetIsTOFDCalibratedValue(), 0);
  }

  void ExpectNoFault() {
    for (const std::u16string& f : this->fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
    for (const CString& r : this->view->reports) ADD_FAILURE() << "reported: " << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(r)));
  }
};

using UTGroupDisplaysOnHost = GroupDisplaysOnHost<CUTMainView, Module::Conventional>;
// A phased-array board of revision C pulses at 40 V and at 80 V.
class PAGroupDisplaysOnHost : public GroupDisplaysOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  PAGroupDisplaysOnHost() : GroupDisplaysOnHost("module.board_revision = C\n") {}
};

TEST_F(UTGroupDisplaysOnHost, ATOFDCalibratedGroupShowsItsDepthRulerOnceCurrent) {
  view->answer = false;  // a default group, not a copy
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 1);
  ASSERT_NO_FATAL_FAILURE(MakeTOFDCalibrated(0));
  EXPECT_FALSE(ScanOfGroupHasDepthRuler(0));

  view->OnChangeGroup(0, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->GetCurrentGroupIndex(), 0);
  EXPECT_TRUE(ScanOfGroupHasDepthRuler(0)) << "the calibrated group's depths beside its times";
  // The other group is no TOFD group: none beside its own.
  view->OnChangeGroup(1, false);
  driver->PumpUntilIdle();
  EXPECT_FALSE(ScanOfGroupHasDepthRuler(1));
  ExpectNoFault();
}

TEST_F(UTGroupDisplaysOnHost, RemovingTheLastGroupShowsTheDepthRulerOfTheGroupBefore) {
  ASSERT_NO_FATAL_FAILURE(MakeTOFDCalibrated(0));
  view->answer = false;
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 1);

  view->OnRemoveGroup();
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 1u);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 0);
  EXPECT_TRUE(ScanOfGroupHasDepthRuler(0));
  ExpectNoFault();
}

// The simulated array module (a board of the two-voltage revision) pulses at 40 V or 80 V; a
// default group of the setup holds no voltage (0 V).
TEST_F(PAGroupDisplaysOnHost, AGroupResetByAModeSwitchPulsesWithTheInstrumentsVoltage) {
  view->SetUTLimitsSource(limits.get());
  CDWordValues volts;
  ASSERT_TRUE(limits->GetVoltages(volts));
  ASSERT_EQ(volts.GetSize(), 2);
  ASSERT_EQ(volts[0], 40u);
  ASSERT_EQ(volts[1], 80u);
  view->answer = false;
  view->OnAddGroup(-1L);
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 2u);
  ASSERT_EQ(view->GetCurrentGroupIndex(), 1);
  ASSERT_EQ(G(0)->SetVoltage(80), S_OK);

  view->answer = true;
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 0, eGroupMode_ConventionalUltrasound));
  driver->PumpUntilIdle();
  ASSERT_EQ(G(1)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  EXPECT_DOUBLE_EQ(G(1)->GetVoltageValue(), 80.0) << "the other group's, not the lowest";

  // A lone group reset pulses with the module's lowest voltage.
  view->OnRemoveGroup();
  driver->PumpUntilIdle();
  ASSERT_EQ(Groups(), 1u);
  view->OnSelectGroupModeChange(CListSelectionEventArg(2, CString(), 0, eGroupMode_ConventionalUltrasound));
  driver->PumpUntilIdle();
  ASSERT_EQ(G(0)->GetGroupModeValue(), eGroupMode_ConventionalUltrasound);
  EXPECT_DOUBLE_EQ(G(0)->GetVoltageValue(), 40.0);
  ExpectNoFault();
}

}  // namespace
}  // namespace sonoviewstest
