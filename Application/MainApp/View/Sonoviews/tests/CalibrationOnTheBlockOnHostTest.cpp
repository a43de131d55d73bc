// The calibrations on the simulated board against the image's reference block: a phased-array
// sector swept over a side-drilled hole for its sensitivity and its wedge delay, and a
// conventional probe's TCG over the block's three holes. The expected values are the block's:
// the holes' depths and the amplitude the user asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/CalibrationWizardOnHost.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GViewScans.h"

namespace sonoviewstest {
namespace {

template <class View, Module kModule>
class BlockCalibrationOnHost : public CalibrationWizardOnHost<View, kModule> {
 protected:
  // The probe moved to `mm` (element 0's x on the block) by the encoder the block's file names.
  void MoveProbeTo(double mm) {
    const int target = static_cast<int>(std::lround(mm * kCountsPerMm));
    ASSERT_TRUE(this->control->Set("io.encoder0", std::to_string(target - counts))) << this->control->Error();
    counts = target;
  }
  // The probe swept across the holes, the scans taking the data of every step.
  void Sweep(double from, double to, double step) {
    for (double x = from; x <= to + 1e-9; x += step) {
      ASSERT_NO_FATAL_FAILURE(MoveProbeTo(x));
      this->Acquire(3, 40);
    }
  }
  // Gate A's peak amplitude in the newest datum, %; 0 without one.
  double GateAPeakAmplitude() {
    HDATA request = 0;
    if (!this->view->GetCurrentCScanData(request)) return 0;
    CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
    LONG amplitude = 0;
    this->view->m_cscans->GetAmplitude(request, CCScanDataProcessorUltrasound::eGateA, state, amplitude);
    this->view->m_cscans->CloseHDATA(request);
    return state == CCScanDataProcessorUltrasound::eDetection ? amplitude * 0.01 : 0;
  }
  // Gate A of the Gate menu about a depth, mm.
  void GateAAbout(double mm) {
    const double gate[2] = {mm - 1.5, 3.0};
    for (int i = 0; i < 2; ++i) {
      this->view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, static_cast<eParam>(2 + i), false);
      this->driver->PumpUntilIdle();
      this->view->GetParamControl(2 + i)->SetValue(gate[i]);
      this->view->TextChange(CVQDViewClass::kEventAccept);
      this->driver->PumpUntilIdle();
    }
  }
  static constexpr double kCountsPerMm = 10;
  int counts = 0;
};

using PABlockCalibrationOnHost = BlockCalibrationOnHost<CPAMainView, Module::PhasedArray>;
using UTBlockCalibrationOnHost = BlockCalibrationOnHost<CUTMainView, Module::Conventional>;

// The sector's beams from -17 to 17 degrees swept over the hole at 10 mm (its near side at 9.25
// mm) in gate A: after the calibration every beam's peak over the same sweep is the 80 % asked
// for, within 0.5 dB; the smallest gain offset up to the section's end is 0.
TEST_F(PABlockCalibrationOnHost, SensitivityBringsEveryBeamOfTheSectionToTheReference) {
  ASSERT_NO_FATAL_FAILURE(UseReferenceBlock());
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  view->ChangeGeneralGain(30);
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Sensitivity"));
  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 6) << "the reference amplitude";
  Type(2, 80);
  Press(1);
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 4) << "the section, by angle";
  Type(2, -17);
  Type(3, 17);
  auto& state = view->UltrasoundCalibration();
  ASSERT_EQ(state.firstContext, 13);
  ASSERT_EQ(state.lastContext, 47);
  Press(1);
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1) << "gate A, in mm of depth";
  Type(2, 7);
  Type(3, 5);
  Type(4, 5);
  Press(1);
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 9) << "the compensation gain, not applied";
  Press(1);
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 7);
  Sweep(-7, 7, 1);
  view->messages.clear();
  Press(4);
  for (const CString& m : view->messages) ADD_FAILURE() << CalibrationReports({CalibrationText(m)});
  double smallest = 1e9;
  for (ULONG c = 0; c <= 47; ++c) {
    smallest = std::min(smallest, group->GetContextValue(c)->GetBeamGroupValue()->GetGainOffsetValue());
  }
  EXPECT_NEAR(smallest, 0.0, 1e-9);
  // The envelopes start again once the data of the new gains come.
  const double* peaks = nullptr;
  ASSERT_TRUE(view->GetSensitivityAndPositionEnvelopeArray(&peaks, nullptr));
  for (ULONG c = 13; c <= 47; ++c) EXPECT_EQ(peaks[c], 0.0) << c;
  driver->Advance(1000);
  Acquire(3, 40);
  Sweep(-7, 7, 1);
  ASSERT_TRUE(view->GetSensitivityAndPositionEnvelopeArray(&peaks, nullptr));
  for (ULONG c = 13; c <= 47; ++c) {
    ASSERT_GT(peaks[c], 0.0) << c;
    EXPECT_NEAR(20 * std::log10(peaks[c] / 80), 0.0, 0.5) << "beam " << c << " at " << peaks[c] << " %";
  }
  // Accepting marks the group calibrated and leaves the wizard.
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NE(group->GetIsSensitivityCalibratedValue(), 0);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The sector's beams from 0 to 10 degrees behind the block's 5 mm delay line, the setup's velocity
// the block's: the wedge delay calibrated on the hole at 10 mm (its near side at 9.25 mm of depth)
// makes every beam read the hole at its depth when swept over it again, within 0.15 mm (the
// calibration fits one straight line through the section's depths, which lie on a slight curve).
TEST_F(PABlockCalibrationOnHost, TheWedgeDelayPutsTheHolesAtTheirDepthsInEveryBeam) {
  ASSERT_NO_FATAL_FAILURE(UseReferenceBlock("calibration-block-delay-line"));
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  IHXTIFF50Ptr file = document;
  ASSERT_EQ(view->SetMaterialVelocity(5920.0, 0, 0, false), 1);
  view->ChangeGeneralGain(45);
  auto& state = view->UltrasoundCalibration();
  // The wizard's first steps, up to the page that calibrates.
  auto start = [&](double holeDepth, double gateStart) {
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Wedge Delay"));
    Press(1);
    ASSERT_TRUE(view->IsInWizardMode());
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 2) << "the echo's depth";
    state.echoType = decltype(state.echoType)(1);
    state.depth[0] = (holeDepth - 0.75) / 1000;
    view->UpdateParam(true);
    Press(1);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 4);
    Type(2, 0);
    Type(3, 10);
    ASSERT_EQ(state.firstContext, 30);
    ASSERT_EQ(state.lastContext, 40);
    Press(1);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1) << "gate A, in mm of depth";
    Type(2, gateStart);
    Type(3, 5);
    Type(4, 5);
    Press(1);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 7);
    Sweep(-holeDepth * 0.7, holeDepth * 0.7, 1);
  };
  // Before the calibration the delay line's 2 x 5 mm / 2.33 mm/us read as steel, 12.7 mm of
  // depth straight down, stand above the hole.
  ASSERT_NO_FATAL_FAILURE(start(10, 9.25 + 12.7 - 3));
  view->messages.clear();
  Press(4);
  for (const CString& m : view->messages) ADD_FAILURE() << CalibrationReports({CalibrationText(m)});
  for (ULONG c = 30; c <= 40; ++c) {
    // At least the delay line's 2 x 5 mm / 2.33 mm/us in every beam.
    EXPECT_GE(group->GetContextValue(c)->GetBeamGroupValue()->GetDelayInWedgeValue() * 1e6, 2 * 5 / 2.33 - 0.1) << c;
  }
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NE(group->GetIsWedgeDelayCalibratedValue(), 0);
  // The other hole read per beam by a calibration that is not carried out.
  ASSERT_NO_FATAL_FAILURE(start(10, 9.25 - 2.5));
  const double* positions = nullptr;
  ASSERT_TRUE(view->GetSensitivityAndPositionEnvelopeArray(nullptr, &positions));
  for (ULONG c = 30; c <= 40; ++c) {
    const double angle = file->GetUTBeamPointerValue(0, c)->GetRefractedAngleValue() * 3.14159265358979323846 / 180;
    const double depth = 5920.0 * positions[c] / 2 * std::cos(angle) * 1000;
    EXPECT_NEAR(depth, 9.25, 0.15) << "beam " << c;
  }
  EXPECT_TRUE(view->CancelWizard());
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// A TCG made on the block's three holes, their near sides at 9.25, 19.25 and 29.25 mm, one point
// a hole by Next Point: each hole then peaks at the TCG's reference amplitude within 1 dB.
TEST_F(UTBlockCalibrationOnHost, TCGFlattensTheThreeHolesOfTheBlock) {
  const double kDepths[] = {9.25, 19.25, 29.25};
  ASSERT_NO_FATAL_FAILURE(UseReferenceBlock());
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(view->SetMaterialVelocity(5920.0, 0, 0, false), 1);
  // Every hole below the reference: the TCG only adds gain.
  view->ChangeGeneralGain(40);
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"TCG"));
  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 21) << "the TCG's reference amplitude";
  Type(2, 80);
  EXPECT_DOUBLE_EQ(group->GetTcgCalibrationAmplitudeValue(), 80.0);
  Press(1);
  for (double depth : kDepths) {
    SCOPED_TRACE(depth);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1) << "gate A on the hole";
    Type(2, depth - 1.5);
    Type(3, 3.0);
    Press(1);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 22) << "the point's page";
    // The envelope takes the data that come after the last point's gains.
    driver->Advance(1000);
    Acquire();
    view->messages.clear();
    Press(1);
    for (const CString& m : view->messages) ADD_FAILURE() << CalibrationReports({CalibrationText(m)});
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 23) << "the point added";
    if (depth != kDepths[2]) Press(3);  // Next Point
  }
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  IVqdUT_TCGPtr tcg = group->GetContextValue(0)->GetTCGGroupValue();
  ASSERT_EQ(tcg->GetActivePointQtyValue(), 4) << "the first point and one a hole";
  // Each hole's point at its echo's two-way time in the steel, within a period of the 5 MHz
  // probe (the echo's highest half-wave is not at its very start).
  for (int p = 0; p < 3; ++p) {
    EXPECT_NEAR(tcg->GetTCGPointValue(p + 1)->GetTimeValue() * 1e6, 2 * kDepths[p] / 5.92, 0.2) << p;
  }
  for (double depth : kDepths) {
    SCOPED_TRACE(depth);
    GateAAbout(depth);
    Acquire();
    const double peak = GateAPeakAmplitude();
    ASSERT_GT(peak, 0.0);
    EXPECT_NEAR(20 * std::log10(peak / 80), 0.0, 1.0) << peak << " %";
  }
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// A TOFD calibration computed adds the TOFD ruler beside the group's ultrasound axes; losing it
// takes the ruler away with the velocity and wedge-delay calibrations.
TEST_F(UTBlockCalibrationOnHost, TheTOFDRulerShowsWhileTheTOFDCalibrationHolds) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  const size_t rulers = Rulers(0);
  ASSERT_GT(rulers, 0u);
  ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
  ASSERT_EQ(group->SetIsWedgeDelayCalibrated(1), S_OK);
  ASSERT_NE(group->GetIsTOFDCalibratedValue(), 0);
  view->OnTOFDCalibrationCompleted();
  EXPECT_GT(Rulers(0), rulers) << "the TOFD ruler beside the ultrasound axis";
  view->OnTOFDCalibrationLoss(0);
  EXPECT_EQ(Rulers(0), rulers);
  EXPECT_EQ(group->GetIsVelocityCalibratedValue(), 0);
  EXPECT_EQ(group->GetIsWedgeDelayCalibratedValue(), 0);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

}  // namespace
}  // namespace sonoviewstest
