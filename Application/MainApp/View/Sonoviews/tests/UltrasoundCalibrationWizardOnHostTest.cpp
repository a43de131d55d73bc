// The ultrasound calibration wizard of both main views on the device host: the modes each group
// kind offers, the steps each mode walks, Start, Next, Back and Cancel from the calibration page,
// and the refusals that keep the wizard where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/CalibrationWizardOnHost.h"

namespace sonoviewstest {
namespace {

// Step values: 0 SelectMode, 1 SetGateA, 2 SetEcho1Position, 3 SetEcho1And2Position, 4 SetSection,
// 5 AcceptVelocity, 6 SetSensitivityReferenceAmplitude, 7 CalibrateAndAccept, 8 SelectAScan,
// 9 SetCompensationGain, 10 BuildEnvelopeAndCalibrate, 11 AcceptWedgeDelay,
// 12 AcceptVelocityAndWedgeDelay, 21 SetTCGReferenceAmplitude, 22 AddTCGPoint, 23 AcceptTCG.
struct SModeCase {
  const char16_t* mode;
  std::vector<int> steps;
  std::vector<long> extras;
};

TEST_F(UTCalibrationWizardOnHost, AConventionalGroupOffersItsModesAndWalksTheirSteps) {
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  EXPECT_EQ(ModeItems(), (std::vector<std::u16string>{u"Velocity", u"Wedge Delay", u"Velocity & WD", u"TCG"}));
  const SModeCase cases[] = {
      {u"Velocity", {0, 3, 1, 1, 5}, {-1, -1, 0, 1, -1}},
      {u"Wedge Delay", {0, 2, 1, 10, 11}, {-1, -1, 2, -1, -1}},
      {u"Velocity & WD", {0, 3, 1, 1, 12}, {-1, -1, 0, 1, -1}},
      {u"TCG", {0, 21, 1, 22, 23}, {-1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode, c.mode + std::char_traits<char16_t>::length(c.mode)));
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(c.mode));
    Press(1);
    ASSERT_TRUE(view->IsInWizardMode());
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(Extras(), c.extras);
    EXPECT_EQ(view->UltrasoundCalibration().stepIndex, 1u) << "Start moves past the mode's choice";
    EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), c.steps[1]);
    EXPECT_TRUE(view->GetParamControl(0)->IsReadOnly() != 0) << "no Back into the mode's choice";
    EXPECT_TRUE(view->CancelWizard());
    view->SetWizardMode(false);
    driver->PumpUntilIdle();
    EXPECT_FALSE(view->IsInWizardMode());
    EXPECT_TRUE(view->UltrasoundCalibration().steps.empty());
  }
  EXPECT_TRUE(view->messages.empty());
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

TEST_F(PACalibrationWizardOnHost, APhasedArrayGroupOffersItsModesAndWalksTheirSteps) {
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  EXPECT_EQ(ModeItems(), (std::vector<std::u16string>{u"Velocity", u"Wedge Delay", u"Sensitivity", u"TCG"}));
  const SModeCase cases[] = {
      {u"Velocity", {0, 8, 3, 1, 1, 5}, {-1, -1, -1, 0, 1, -1}},
      {u"Wedge Delay", {0, 2, 4, 1, 7}, {-1, -1, -1, 2, -1}},
      {u"Sensitivity", {0, 6, 4, 1, 9, 7}, {-1, -1, -1, 2, -1, -1}},
      {u"TCG", {0, 21, 4, 1, 22, 23}, {-1, -1, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode, c.mode + std::char_traits<char16_t>::length(c.mode)));
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(c.mode));
    Press(1);
    ASSERT_TRUE(view->IsInWizardMode());
    EXPECT_EQ(Steps(), c.steps);
    EXPECT_EQ(Extras(), c.extras);
    EXPECT_EQ(view->UltrasoundCalibration().stepIndex, 1u);
    EXPECT_TRUE(view->CancelWizard());
    view->SetWizardMode(false);
    driver->PumpUntilIdle();
    EXPECT_TRUE(view->UltrasoundCalibration().steps.empty());
  }
  // The calibration layouts place the phased-array component's calibration scans.
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The phased-array velocity calibration starts on the A-scan it reads: the page's angle is the
// current law's, and a typed angle makes the law of that angle current (the sector's laws go from
// -30 to 30 degrees a degree apart).
TEST_F(PACalibrationWizardOnHost, TheSelectAScanPageChoosesTheLawByItsAngle) {
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity"));
  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 8) << "Select A-Scan";
  CVQDControl* angle = view->GetParamControl(2);
  EXPECT_NEAR(angle->GetDoubleValue(), -30.0 + view->GetCurrentContextIndex(0, false), 1e-9);
  Type(2, 10.0);
  EXPECT_EQ(view->GetCurrentContextIndex(0, false), 40);
  EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), 10.0, 1e-9) << "the page shows the new law's angle";
  Type(2, -12.4);
  EXPECT_EQ(view->GetCurrentContextIndex(0, false), 18) << "the nearer law";
  EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), -12.0, 1e-9);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// A group shown in time has no distance to calibrate: the three distance modes say so and stay
// on the first page; the TCG calibration starts.
TEST_F(UTCalibrationWizardOnHost, TheDistanceModesRefuseAGroupShownInTime) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetSoundPath(eTime), S_OK);
  const struct {
    const char16_t* mode;
    const char16_t* message;
  } cases[] = {
      {u"Velocity", u"Velocity calibration cannot be processed when the unit is time."},
      {u"Wedge Delay", u"Wedge Delay calibration cannot be processed when the unit is time."},
      {u"Velocity & WD", u"Velocity and wedge delay calibration cannot be performed when the unit is time."},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(c.mode));
    view->messages.clear();
    Press(1);
    EXPECT_FALSE(view->IsInWizardMode());
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(CalibrationText(view->messages[0]), c.message);
    EXPECT_TRUE(view->UltrasoundCalibration().steps.empty());
  }
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// Next leaves a step only when its check passes; Back goes one step back but never into the
// mode's choice; Restart from the accept page returns to the first step.
TEST_F(UTCalibrationWizardOnHost, NextAndBackFollowTheChecksOfTheSteps) {
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity"));
  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3);
  // Equal echo positions are refused with the message of the echo type.
  auto& state = view->UltrasoundCalibration();
  state.depth[0] = state.depth[1] = 0.02;
  view->messages.clear();
  Press(1);
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3);
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(CalibrationText(view->messages[0]), u"Depth 1 and 2 must be different.");
  state.depth[1] = 0.03;
  Press(1);
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1);
  EXPECT_EQ(view->GetCurrentUltrasoundStepExtraData(), 0u);
  EXPECT_EQ(CalibrationText(view->GetParamControl(1)->GetCurrent()->GetCaption()), u"Get Position");
  Press(0);
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3);
  Press(0);
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3) << "no Back into the mode's choice";
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// On the reference block: echo 1 on the hole at 10 mm, echo 2 on the hole at 30 mm, both read
// as thicknesses through gate A; the velocity is the block's, 5920 m/s, within 0.5 %.
TEST_F(UTCalibrationWizardOnHost, TheVelocityCalibrationFindsTheBlocksVelocity) {
  // Enough gain for the holes' echoes to cross gate A's threshold.
  const double kGain = 50;
  ASSERT_NO_FATAL_FAILURE(UseReferenceBlock());
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const double before = group->GetMaterialVelocityValue();
  view->ChangeGeneralGain(kGain);
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity"));
  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  auto& state = view->UltrasoundCalibration();
  state.echoType = decltype(state.echoType)(2);
  // The holes' near sides, as the block's file gives them: 10 - 0.75 and 30 - 0.75 mm.
  state.depth[0] = 0.00925;
  state.depth[1] = 0.02925;
  view->UpdateParam(true);
  Press(1);
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1);
  // Gate A about the first hole's echo (mm of half path at the setup's velocity).
  const double scale = before / 5920.0;
  Type(2, 8.0 * scale);
  Type(3, 3.0 * scale);
  Acquire();
  view->messages.clear();
  Press(1);
  ASSERT_TRUE(view->messages.empty()) << CalibrationReports({CalibrationText(view->messages[0])});
  ASSERT_EQ(view->GetCurrentUltrasoundStepExtraData(), 1u);
  Type(2, 28.0 * scale);
  Type(3, 3.0 * scale);
  Acquire();
  Press(1);
  for (const CString& m : view->messages) ADD_FAILURE() << CalibrationReports({CalibrationText(m)});
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 5) << "the accept page";
  const double velocity = group->GetMaterialVelocityValue();
  EXPECT_NEAR(velocity, 5920.0, 5920.0 * 0.005) << "times " << state.peakTime[0] << " " << state.peakTime[1];
  EXPECT_EQ(group->GetWaveTypeValue(), WAVE_TYPE_USER_DEFINED);
  // Accepting marks the velocity calibrated and leaves the wizard.
  Press(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NE(group->GetIsVelocityCalibratedValue(), 0);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// On the reference block behind its 5 mm delay line, at the block's velocity: the wedge delay
// calibrated on the hole at 10 mm (its near side at 9.25 mm, read as a thickness) is the delay
// line's 4.29 us, and with it the hole at 30 mm reads 29.25 mm within 0.1 mm. Typed deeper than
// the echo can be, the delay would be negative: nothing is written.
TEST_F(UTCalibrationWizardOnHost, TheWedgeDelayCalibrationPutsTheHolesAtTheirDepths) {
  ASSERT_NO_FATAL_FAILURE(UseReferenceBlock("calibration-block-delay-line"));
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  view->ChangeGeneralGain(50);
  ASSERT_EQ(view->SetMaterialVelocity(5920.0, 0, 0, false), 1);
  // Where the first hole's echo stands before any delay: 4.29 us + 2 x 9.25 mm / 5.92 mm/us, in
  // mm of half path.
  const double uncalibrated = (2 * 5 / 2.33 + 2 * 9.25 / 5.92) * 5.92 / 2;
  const struct {
    double typed;  // m
    bool calibrated;
  } cases[] = {{0.030, false}, {0.00925, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    IVqdUT_BeamPtr beam = group->GetContextValue(0)->GetBeamGroupValue();
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Wedge Delay"));
    Press(1);
    ASSERT_TRUE(view->IsInWizardMode());
    auto& state = view->UltrasoundCalibration();
    state.echoType = decltype(state.echoType)(2);
    state.depth[0] = c.typed;
    view->UpdateParam(true);
    Press(1);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1);
    EXPECT_EQ(view->GetCurrentUltrasoundStepExtraData(), 2u);
    Type(2, uncalibrated - 1.5);
    Type(3, 3.0);
    Press(1);
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 10);
    Acquire();
    view->messages.clear();
    Press(1);
    if (!c.calibrated) {
      ASSERT_EQ(view->messages.size(), 1u);
      EXPECT_EQ(CalibrationText(view->messages[0]), u"At least one context has an invalid computed wedge delay.");
      EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 10) << "the step stays";
      EXPECT_DOUBLE_EQ(beam->GetDelayInWedgeValue(), 0.0) << "no negative delay is written";
      EXPECT_TRUE(view->CancelWizard());
      view->SetWizardMode(false);
      driver->PumpUntilIdle();
      continue;
    }
    for (const CString& m : view->messages) ADD_FAILURE() << CalibrationReports({CalibrationText(m)});
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 11) << "the accept page";
    EXPECT_NEAR(view->GetBeamAndWedgeDelay(0, 0) * 1e6, 2 * 5 / 2.33, 0.1);
    Press(1);
    EXPECT_FALSE(view->IsInWizardMode());
    EXPECT_NE(group->GetIsWedgeDelayCalibratedValue(), 0);
    // The third hole through gate A of the Gate menu, with the calibrated delay.
    const double gateMm[2] = {28.0, 3.0};
    for (int i = 0; i < 2; ++i) {
      view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, static_cast<eParam>(2 + i), false);
      driver->PumpUntilIdle();
      view->GetParamControl(2 + i)->SetValue(gateMm[i]);
      view->TextChange(CVQDViewClass::kEventAccept);
      driver->PumpUntilIdle();
    }
    Acquire();
    const double t = GateAPeakTime();
    ASSERT_GT(t, 0.0);
    const double depth = 5920.0 * (t - view->GetBeamAndWedgeDelay(0, 0)) / 2;
    EXPECT_NEAR(depth * 1000, 29.25, 0.1);
  }
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The pages of a conventional velocity calibration as the keypad walks them: Next (F8) starts
// and moves on, Back (F7) goes back, the sixth key (F12) restarts from the accept page, and
// Escape leaves the wizard.
TEST_F(UTCalibrationWizardOnHost, TheVelocityPagesFollowTheKeypad) {
  ASSERT_NO_FATAL_FAILURE(UseReferenceBlock());
  view->ChangeGeneralGain(50);
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity"));
  ExpectPage("ut-calibration-select-mode.png");
  ASSERT_NO_FATAL_FAILURE(Key("f8"));
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3);
  auto& state = view->UltrasoundCalibration();
  state.echoType = decltype(state.echoType)(2);
  state.depth[0] = 0.00925;
  state.depth[1] = 0.02925;
  view->UpdateParam(true);
  driver->PumpUntilIdle();
  ExpectPage("ut-calibration-velocity-echoes.png");
  ASSERT_NO_FATAL_FAILURE(Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1);
  Type(2, 8.0);
  Type(3, 3.0);
  ExpectPage("ut-calibration-velocity-gate-1.png");
  ASSERT_NO_FATAL_FAILURE(Key("f7"));
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3) << "Back";
  ASSERT_NO_FATAL_FAILURE(Key("f8"));
  Acquire();
  ASSERT_NO_FATAL_FAILURE(Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 1);
  ASSERT_EQ(view->GetCurrentUltrasoundStepExtraData(), 1u);
  Type(2, 28.0);
  Type(3, 3.0);
  ExpectPage("ut-calibration-velocity-gate-2.png");
  Acquire();
  ASSERT_NO_FATAL_FAILURE(Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 5);
  ExpectPage("ut-calibration-velocity-accept.png");
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const double calibrated = group->GetMaterialVelocityValue();
  // Restart puts the kept velocity back and returns to the first step.
  ASSERT_NO_FATAL_FAILURE(Key("f12"));
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 3);
  EXPECT_NE(group->GetMaterialVelocityValue(), calibrated);
  EXPECT_EQ(group->GetIsVelocityCalibratedValue(), 0);
  ASSERT_NO_FATAL_FAILURE(Key("escape"));
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_TRUE(state.steps.empty());
  EXPECT_TRUE(view->messages.empty()) << CalibrationReports({CalibrationText(view->messages[0])});
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The velocity of two echoes: the example of 25 and 50 mm radii at 8.47 and 16.94 us is written,
// a velocity of 600 m/s is refused with the limits in the displayed unit, metric and inch.
TEST_F(UTCalibrationWizardOnHost, TheVelocityOfTwoEchoesIsWrittenOrRefusedWithItsLimits) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity"));
  Press(1);
  ASSERT_TRUE(view->IsInWizardMode());
  auto& state = view->UltrasoundCalibration();
  state.echoType = decltype(state.echoType)(0);
  state.radius[0] = 0.025;
  state.radius[1] = 0.050;
  state.peakTime[0] = 8.47e-6;
  state.peakTime[1] = 16.94e-6;
  EXPECT_TRUE(view->CalibrateVelocity());
  EXPECT_NEAR(group->GetMaterialVelocityValue(), 5903.2, 0.05);
  EXPECT_EQ(group->GetWaveTypeValue(), WAVE_TYPE_USER_DEFINED);

  // 3 mm over 10 us of two-way time: 600 m/s.
  state.radius[1] = 0.028;
  state.peakTime[0] = 0;
  state.peakTime[1] = 10e-6;
  const struct {
    int unit;
    const char16_t* message;
  } cases[] = {
      {0, u"600.0 m/s is an invalid velocity. The velocity must be between 635.0 m/s and 15240.0 m/s."},
      {1, u"0.024 in/\u00b5s is an invalid velocity. The velocity must be between 0.025 in/\u00b5s and 0.600 in/\u00b5s."},
  };
  for (const auto& c : cases) {
    view->RegionalPreferenceValidation(c.unit);
    view->messages.clear();
    EXPECT_FALSE(view->CalibrateVelocity());
    ASSERT_EQ(view->messages.size(), 1u);
    EXPECT_EQ(CalibrationText(view->messages[0]), c.message);
    EXPECT_NEAR(group->GetMaterialVelocityValue(), 5903.2, 0.05) << "nothing changes";
  }
  view->RegionalPreferenceValidation(0);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// What the calibration switches for its display (A-scan envelope, cursors, parts overlay) is put
// back as it was when the calibration ends, cancelled or accepted.
TEST_F(UTCalibrationWizardOnHost, TheDisplayStateIsPutBackWhenTheCalibrationEnds) {
  IHXTIFF50Ptr file = document;
  IUTPackagePtr package = file->GetUTPackagePointerValue();
  IAScanViewPtr ascan = file->GetAScanViewPointerValue(0);
  ISpecimenInformationPtr specimen = file->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue();
  ASSERT_EQ(ascan->SetEnvelope(E_ASCAN_ENVELOPE_2s), S_OK);
  ASSERT_EQ(package->SetCursorEnable(1), S_OK);
  ASSERT_EQ(specimen->SetSkipEnable(1), S_OK);
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity"));
    Press(1);
    ASSERT_TRUE(view->IsInWizardMode());
    // Depth echoes show the envelope; the cursors and the parts overlay are hidden.
    EXPECT_EQ(ascan->GetEnvelopeValue(), view->UltrasoundCalibration().echoType == 1 ? E_ASCAN_ENVELOPE_Infinite
                                                                                    : E_ASCAN_ENVELOPE_NONE);
    EXPECT_EQ(package->GetCursorEnableValue(), 0);
    EXPECT_EQ(specimen->GetSkipEnableValue(), 0);
    EXPECT_EQ(ascan->GetSourceValue(), E_UT_ASCAN_SOURCE_NORMAL);
    if (accept) {
      auto& state = view->UltrasoundCalibration();
      state.stepIndex = state.steps.size() - 1;
      view->UpdateParam(true);
      driver->PumpUntilIdle();
      Press(1);
    } else {
      EXPECT_TRUE(view->CancelWizard());
      view->SetWizardMode(false);
      driver->PumpUntilIdle();
    }
    EXPECT_FALSE(view->IsInWizardMode());
    EXPECT_EQ(ascan->GetEnvelopeValue(), E_ASCAN_ENVELOPE_2s);
    EXPECT_EQ(package->GetCursorEnableValue(), 1);
    EXPECT_EQ(specimen->GetSkipEnableValue(), 1);
  }
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

}  // namespace
}  // namespace sonoviewstest
