// Gate A of an angled law on the true-depth axis of the phased-array view, on the device host: the
// module gates the echoes along the law, so the gate drawn on the depth axis must start and end
// at the module's sound path times the cosine of the law's angle, whatever road drew it last (the
// view's start on the setup, the Gate submenu, a refresh from the setup, a delay change, a law
// change), and the echo it gates lies inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"
#include "System/tests/Eventually.h"

namespace sonoviewstest {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kUltrasoundAxis = 3010;
// The default array group sweeps -30 to 30 degrees by 1 degree, its first law current when the
// view starts; law 52 is at 22 degrees; law 40, at 10 degrees, looks at the scene's hole 10 mm
// deep, whose top answers at about 9.3 mm of depth.
constexpr WORD kFirstLaw = 0, kSteepLaw = 52, kHoleLaw = 40;

class GateTrueDepthOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  IGroupUTPtr Group0() { return document->GetGroupUTPointerValue(0); }
  double Cosine(WORD law) {
    return std::cos(Group0()->GetContextValue(law)->GetBeamGroupValue()->GetRefractedAngleValue() * kPi / 180);
  }
  // Millimetres of half path per nanosecond of round trip at the setup's velocity.
  double MmPerNs() { return Group0()->GetMaterialVelocityValue() / 2 * 1e-6; }
  TAcqGate ModuleGate(WORD context, BYTE gate) {
    const TUtAnswer answer = ModuleGateAnswer(context, gate);
    TAcqGate record{};
    std::memcpy(&record, answer.record, sizeof record);
    return record;
  }
  // Gate A as drawn on the ultrasound axis against the module's gate of the current law: depth =
  // sound path x cos(angle), the sound path counted from the end of the beam's delays.
  void ExpectGateAOnTheModulesDepths(WORD law) {
    ASSERT_EQ(Group0()->GetSoundPathValue(), eTrueDepth);
    ASSERT_EQ(Group0()->GetCurrentContextValue(), law);
    const TAcqGate held = ModuleGate(law, 1);
    const double delayNs = view->GetBeamAndWedgeDelay(0, law) * 1e9;
    const double pathStart = (static_cast<double>(held.start) - delayNs) * MmPerNs();
    const double pathEnd = pathStart + static_cast<double>(held.width) * MmPerNs();
    double start = 0, range = 0;
    ASSERT_TRUE(view->GetScanGraphics().GetGateLimits(1, 0, start, range));
    // The setup keeps a gate as the module answered for the law it was set on; another law puts
    // its start and its width on the module's 10 ns grid again, a step each at most.
    EXPECT_NEAR(start, pathStart * Cosine(law), 10 * MmPerNs());
    EXPECT_NEAR(start + range, pathEnd * Cosine(law), 20 * MmPerNs());
  }
  // The ultrasound axis of the current law spans its A-scan's depths: start and range of its
  // time window (from the end of the beam's delays) as half path x cos(angle).
  void ExpectTheAxisOnTheLawsDepths(WORD law) {
    IVqdUT_AscanPtr ascan = Group0()->GetContextValue(law)->GetAscanGroupValue();
    double start = 0, range = 0;
    CAxis* axis = view->GetScans()->GetAxisPtr(kUltrasoundAxis);
    ASSERT_TRUE(axis);
    ASSERT_FALSE(PlotcoreFailed(axis->GetAxisStart(start, 0)));
    ASSERT_FALSE(PlotcoreFailed(axis->GetAxisRange(range, 0)));
    EXPECT_NEAR(start, ascan->GetStartValue() * 1e9 * MmPerNs() * Cosine(law), 0.01);
    EXPECT_NEAR(range, ascan->GetRangeValue() * 1e9 * MmPerNs() * Cosine(law), 0.01);
  }
  // Cycles acquired after the change; the gate's echo over the threshold is shown at a depth
  // inside the gate drawn.
  void ExpectTheEchoInsideTheGate(WORD law) {
    const unsigned long from = run->engine.GetAcquisitionQuantity();
    EXPECT_TRUE(Eventually([&] { return run->engine.GetAcquisitionQuantity() >= from + 10; }, 600));
    driver->Advance(60);
    driver->PumpUntilIdle();
    int state = 0;
    EXPECT_GT(view->GetGateAmplitude(0, law, 1, &state), 1000) << "the hole's echo over the 10 % threshold";
    const CString text =
        view->GetReading(static_cast<EReadingControl>(CVQDUTViewClass::kFirstReadingField + 1))->GetValue();
    const double depth = std::stod(platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(text))));
    double start = 0, range = 0;
    ASSERT_TRUE(view->GetScanGraphics().GetGateLimits(1, 0, start, range));
    EXPECT_GE(depth, start);
    EXPECT_LE(depth, start + range);
  }
  void ExpectNothingReported() {
    EXPECT_TRUE(view->reports.empty());
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
  }
};

TEST_F(GateTrueDepthOnHost, GateADrawnOnEveryRoadLiesOverTheModulesGate) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  IReadingsListPtr list = view->GetReadingsList(0);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetReadingValue(0)->SetID(eReading_APercent), S_OK);
  ASSERT_EQ(list->GetReadingValue(1)->SetID(eReading_APosition), S_OK);
  ASSERT_LT(Cosine(kFirstLaw), 0.9);
  ASSERT_LT(Cosine(kSteepLaw), 0.95);
  // The data cursor's angle typed on the Cursor submenu makes its law current.
  auto typeTheLaw = [&](const char* angle) {
    view->OnHotKey(eMenu_Measurements, eSubMenu_2, eParam_1, false);
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.ChooseInList(0, CVQDUTViewClass::eCursorSelector_Data));
    ASSERT_EQ(view->GetCursorSelection(), CVQDUTViewClass::eCursorSelector_Data);
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(1, angle));
  };
  // Gate A's threshold, start and width typed on the Position page of the Gate submenu.
  auto typeGateA = [&](const char* start, const char* width) {
    view->UTCurrentGateChange(eGuiGate_A);
    view->SetSelectedGatePage(0);
    view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_1, false);
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(4, "10"));
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(2, start));
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(3, width));
    EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), std::stod(start), 0.02);
  };
  {
    SCOPED_TRACE("the view started on the setup");
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kFirstLaw));
    ASSERT_NO_FATAL_FAILURE(ExpectTheAxisOnTheLawsDepths(kFirstLaw));
  }
  {
    SCOPED_TRACE("a law typed");
    ASSERT_NO_FATAL_FAILURE(typeTheLaw("22"));
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kSteepLaw));
    ASSERT_NO_FATAL_FAILURE(ExpectTheAxisOnTheLawsDepths(kSteepLaw));
  }
  {
    SCOPED_TRACE("the Gate submenu");
    ASSERT_NO_FATAL_FAILURE(typeGateA("14", "8"));
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kSteepLaw));
  }
  {
    SCOPED_TRACE("the setup's gate drawn again");
    // 12 mm of depth and 10 mm wide, for every law, to the module, then the graphics from the setup.
    IVqdUT_GatePtr gate = Group0()->GetContextValue(kSteepLaw)->GetGateValue(eGate_A);
    ASSERT_EQ(gate->SetStart(12.0 / (MmPerNs() * 1e9)), S_OK);
    ASSERT_EQ(gate->SetRange(10.0 / (MmPerNs() * 1e9)), S_OK);
    view->SetHXTIFFGate(0);
    view->UpdateGDIGateFromHXTIFF(0);
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kSteepLaw));
    view->UpdateGDIGroupFromHXTIFF(0);
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kSteepLaw));
  }
  {
    SCOPED_TRACE("the hole's law typed, gate A put over its echo");
    ASSERT_NO_FATAL_FAILURE(typeTheLaw("10"));
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kHoleLaw));
    ASSERT_NO_FATAL_FAILURE(ExpectTheAxisOnTheLawsDepths(kHoleLaw));
    ASSERT_NO_FATAL_FAILURE(typeGateA("6", "8"));
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kHoleLaw));
    ASSERT_NO_FATAL_FAILURE(ExpectTheEchoInsideTheGate(kHoleLaw));
    ASSERT_EQ(run->engine.Pause(), 1);
    ExpectGolden(RECT{108, 81, 340, 521}, "pa-true-depth-gate-a-on-the-hole.png");
    run->engine.Resume();
  }
  {
    SCOPED_TRACE("the wedge delay typed");
    const double before = view->GetBeamAndWedgeDelay(0, kHoleLaw);
    view->OnHotKey(eMenu_UTSettings, eSubMenu_1, eParam_4, false);
    driver->PumpUntilIdle();
    ASSERT_EQ(ControlCaption(view->GetParamControl(3)), u"Wedge Delay");
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(3, "2"));
    EXPECT_NEAR(Group0()->GetWedgeDelayValue(), 2e-6, 1e-9);
    EXPECT_GT(view->GetBeamAndWedgeDelay(0, kHoleLaw), before);
    ASSERT_NO_FATAL_FAILURE(ExpectGateAOnTheModulesDepths(kHoleLaw));
    ASSERT_NO_FATAL_FAILURE(ExpectTheAxisOnTheLawsDepths(kHoleLaw));
  }
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
