// The computations behind the calibration wizards, on the device host with hand-built reflector
// readings: the sensitivity offsets and the gain they move, the TCG points a pass adds and takes
// back, the TOFD velocity and wedge delay from two signals of known depth, the lateral
// synchronisation's shifts, and the code calibrations' factor K and kept reference gain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/TOFD/CTOFDManager.h"

namespace sonoviewstest {
namespace {

// The reflector's echoes as the calibration scans or the envelope would report them.
template <class View>
class CCalibrationView : public View {
 public:
  std::vector<double> amplitudes, positions;
  unsigned short first = 0, last = 0;
  bool sectionSet = false;
  std::map<int, double> cursorTimes;
  std::map<unsigned long, std::vector<signed char>> ascans;
  std::vector<std::pair<unsigned long, short>> shifts;
  std::vector<double> envelope;
  double envelopeStep = 0;
  bool useEnvelope = false;

  bool fixtureEchoes = true;
  bool GetSensitivityAndPositionEnvelopeArray(const double** a, const double** p) override {
    if (!fixtureEchoes) return View::GetSensitivityAndPositionEnvelopeArray(a, p);
    if (a) *a = amplitudes.data();
    if (p) *p = positions.data();
    return true;
  }
  void GetCalibrationSection(unsigned short* f, unsigned short* l) override {
    if (!sectionSet) return View::GetCalibrationSection(f, l);
    *f = first;
    *l = last;
  }
  std::map<uint32_t, double> scanCursors;
  bool GetTOFDScanCursorPosition(const uint32_t&, const uint32_t& cursor, double* metres) override {
    *metres = scanCursors[cursor];
    return true;
  }
  bool GetTOFDCursorTime(const int& cursor, double* seconds) override {
    *seconds = cursorTimes[cursor];
    return true;
  }
  bool ReadLateralSynchroAScan(const unsigned long&, const unsigned long& scan, const unsigned long&,
                               unsigned char* buffer) override {
    auto found = ascans.find(scan);
    if (found == ascans.end()) return false;
    std::memcpy(buffer, found->second.data(), found->second.size());
    return true;
  }
  void AddLateralSynchroShift(const unsigned char&, const unsigned long&, const unsigned long& scan,
                              const unsigned long&, const short& shift) override {
    shifts.emplace_back(scan, shift);
  }
  void WaitForSettledGain() override {}
  int tofdMode = 0;
  int GetTOFDCalibrationMode() const override { return tofdMode; }

 protected:
  bool GetGateAEnvelope(std::vector<double>& percent, double& firstPointTime, double& pointTime) override {
    if (!useEnvelope) return View::GetGateAEnvelope(percent, firstPointTime, pointTime);
    percent = envelope;
    firstPointTime = 0;
    pointTime = envelopeStep;
    return true;
  }
};

template <class View, Module kModule>
class CalibrationOnHost : public MainViewOnHost<CCalibrationView<View>, kModule> {
 protected:
  void TearDown() override {
    if (this->run) this->run->engine.Stop();
    MainViewOnHost<CCalibrationView<View>, kModule>::TearDown();
  }
  IGroupUTPtr Group() { return this->document->GetGroupUTPointerValue(0); }
  IVqdUT_BeamPtr Beam(ULONG context) { return Group()->GetContextValue(context)->GetBeamGroupValue(); }
  IVqdUT_TCGPtr TCG(ULONG context) { return Group()->GetContextValue(context)->GetTCGGroupValue(); }
  std::u16string Text(UINT id) { return std::u16string(static_cast<LPCTSTR>(CVQDUTViewClass::GetString(id))); }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const CString& m : this->view->messages) shown.push_back(std::u16string(static_cast<LPCTSTR>(m)));
    return shown;
  }
  // The same TCG in every law of the section, in the setup and on the module.
  void Curve(ULONG laws, const std::vector<std::pair<double, double>>& points) {
    for (ULONG c = 0; c < laws; ++c) {
      IVqdUT_TCGPtr tcg = TCG(c);
      ASSERT_EQ(tcg->SetCurveMode(eSizingCurve_TCG), S_OK);
      while (tcg->GetTCGPointQtyValue() < points.size()) tcg->AddTCGPointValue();
      for (size_t p = 0; p < points.size(); ++p) {
        ASSERT_EQ(tcg->GetTCGPointValue(p)->SetTime(points[p].first), S_OK);
        ASSERT_EQ(tcg->GetTCGPointValue(p)->SetGain(points[p].second), S_OK);
      }
      ASSERT_EQ(tcg->SetActivePointQty(static_cast<BYTE>(points.size())), S_OK);
      ASSERT_EQ(this->link->SetTCG(0, static_cast<WORD>(c), tcg), S_OK);
    }
  }
  void Section(unsigned short first, unsigned short last) {
    this->view->first = first;
    this->view->last = last;
    this->view->sectionSet = true;
  }
};

using PACalibrationOnHost = CalibrationOnHost<CPAMainView, Module::PhasedArray>;
using UTCalibrationOnHost = CalibrationOnHost<CUTMainView, Module::Conventional>;

// Reference 80 %: a 40 % echo gets 20 log10(2) = 6.02 dB, a 20 % echo 12.04 dB (kept by the setup
// to 0.1 dB: 6.0 and 12.0); at a reference of 20 % every law needs less gain, the smallest offset
// (-12.0 dB) becomes 0 and goes into the gain.
TEST_F(PACalibrationOnHost, SensitivityBringsEveryLawToTheReference) {
  ASSERT_GE(Group()->GetContextQtyValue(), 3u);
  Section(0, 2);
  view->amplitudes = {40, 80, 20};
  const struct {
    double reference;
    std::vector<double> offsets;
    double gainChange;
  } cases[] = {{80, {6.0, 0, 12.0}, 0}, {20, {6.0, 0, 12.0}, -12.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    for (ULONG law = 0; law < 3; ++law) ASSERT_EQ(Beam(law)->SetGainOffset(0), S_OK);
    ASSERT_EQ(Group()->SetGain(30), S_OK);
    view->KeepSensitivityCalibrationStart();
    view->SetSensitivityReferencePercent(c.reference);
    EXPECT_TRUE(view->CalibrateSensitivity());
    for (ULONG law = 0; law < 3; ++law) EXPECT_NEAR(Beam(law)->GetGainOffsetValue(), c.offsets[law], 1e-6) << law;
    EXPECT_NEAR(Group()->GetGainValue(), 30 + c.gainChange, 0.05);
    EXPECT_TRUE(view->IsCalibratedInThisStep());
    // Restart puts back the offsets and the gain of the start.
    view->ResetSensitivityCalibration();
    for (ULONG law = 0; law < 3; ++law) EXPECT_NEAR(Beam(law)->GetGainOffsetValue(), 0, 1e-9) << law;
    EXPECT_NEAR(Group()->GetGainValue(), 30, 0.05);
  }
  EXPECT_TRUE(view->messages.empty());
  EXPECT_TRUE(fatal.empty());
}

// A law without echo (as in the calibration scans before any sweep) or with a saturated one
// refuses the whole calibration and changes nothing.
TEST_F(PACalibrationOnHost, SensitivityRefusesAZeroOrSaturatedEcho) {
  Section(0, 2);
  const struct {
    std::vector<double> amplitudes;
    std::u16string message;
  } cases[] = {
      {{40, 0, 20}, u"At least one context has an amplitude peak of 0%. The calibration cannot be performed."},
      {{40, 100, 20}, u"At least one context has an amplitude peak greater than 100%. The calibration cannot be performed."},
  };
  // The calibration scans' own envelopes before the probe was swept over anything: 0 % everywhere.
  view->fixtureEchoes = false;
  ASSERT_EQ(Beam(0)->SetGainOffset(1.5), S_OK);
  EXPECT_FALSE(view->CalibrateSensitivity());
  EXPECT_EQ(Messages(), std::vector<std::u16string>{cases[0].message});
  EXPECT_DOUBLE_EQ(Beam(0)->GetGainOffsetValue(), 1.5);
  view->fixtureEchoes = true;
  for (const auto& c : cases) {
    view->messages.clear();
    view->amplitudes = c.amplitudes;
    for (ULONG law = 0; law < 3; ++law) ASSERT_EQ(Beam(law)->SetGainOffset(1.5), S_OK);
    EXPECT_FALSE(view->CalibrateSensitivity());
    EXPECT_EQ(Messages(), std::vector<std::u16string>{c.message});
    for (ULONG law = 0; law < 3; ++law) EXPECT_DOUBLE_EQ(Beam(law)->GetGainOffsetValue(), 1.5);
  }
  EXPECT_TRUE(fatal.empty());
}

// A flat TCG of 0 dB: the point of each law lies 2 ns before its echo, with 20 log10(80 / A) +
// 0.05 dB, which the module keeps to 0.1 dB: 6.0706 -> 6.1 (6.0 without the margin), 2.5488 ->
// 2.5, 12.0912 -> 12.1. Cancel Point of one law takes back that law's point alone.
TEST_F(PACalibrationOnHost, TCGPointsGoWhereTheEchoesAreAndAreTakenBackPerLaw) {
  ASSERT_EQ(Group()->SetAScanSynchronisation(eAScanSynchronisation_Pulse), S_OK);
  ASSERT_EQ(Group()->SetTcgCalibrationAmplitude(80), S_OK);
  ASSERT_NO_FATAL_FAILURE(Curve(3, {{0, 0}, {20e-6, 0}}));
  Section(0, 2);
  view->ResetAddedTCGPointIndexArray();
  view->amplitudes = {40, 60, 20};
  view->positions = {5e-6, 6e-6, 7e-6};
  ASSERT_TRUE(view->TCGCalibrationAddPoint()) << (view->messages.empty() ? "" : std::string("message shown"));
  const double gains[] = {6.1, 2.5, 12.1};
  for (ULONG law = 0; law < 3; ++law) {
    SCOPED_TRACE(law);
    IVqdUT_TCGPtr tcg = TCG(law);
    ASSERT_EQ(tcg->GetActivePointQtyValue(), 3);
    EXPECT_NEAR(tcg->GetTCGPointValue(1)->GetTimeValue(), view->positions[law] - 2e-9, 1e-12);
    EXPECT_NEAR(tcg->GetTCGPointValue(1)->GetGainValue(), gains[law], 1e-6);
    EXPECT_EQ(view->GetAddedTCGPointIndex(static_cast<unsigned short>(law)), 1);
  }
  EXPECT_TRUE(view->IsTCGPointAdded());
  view->UndoTCGCalibrationPoint(0, 0);
  EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 2);
  EXPECT_EQ(TCG(1)->GetActivePointQtyValue(), 3);
  EXPECT_EQ(TCG(2)->GetActivePointQtyValue(), 3);
  EXPECT_EQ(view->GetAddedTCGPointIndex(0), CVQDUTViewClass2::kNoAddedTCGPoint);
  EXPECT_TRUE(view->messages.empty());
  EXPECT_TRUE(fatal.empty());
}

// Sixteen points in one law of the section: no law gets a point.
TEST_F(PACalibrationOnHost, TCGRefusesAPointPastSixteen) {
  ASSERT_EQ(Group()->SetTcgCalibrationAmplitude(80), S_OK);
  std::vector<std::pair<double, double>> sixteen;
  for (int p = 0; p < 16; ++p) sixteen.emplace_back(p * 1e-6, 0);
  ASSERT_NO_FATAL_FAILURE(Curve(3, {{0, 0}, {20e-6, 0}}));
  ASSERT_NO_FATAL_FAILURE(Curve(2, sixteen));
  Section(0, 2);
  view->ResetAddedTCGPointIndexArray();
  view->amplitudes = {40, 60, 20};
  view->positions = {5e-6, 6e-6, 7e-6};
  EXPECT_FALSE(view->TCGCalibrationAddPoint());
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Cannot add TCG point. The maximum has been reached."});
  EXPECT_EQ(TCG(0)->GetActivePointQtyValue(), 16);
  EXPECT_EQ(TCG(2)->GetActivePointQtyValue(), 2);
  EXPECT_FALSE(view->IsTCGPointAdded());
  EXPECT_TRUE(fatal.empty());
}

// A TOFD pair 60 mm apart in steel at 5900 m/s with a 2 us wedge delay: the signals at 10 and
// 30 mm arrive after 2 sqrt(30^2 + d^2) / v, i.e. 10.7196 and 14.3818 us after the wedge delay.
TEST_F(UTCalibrationOnHost, TOFDVelocityAndWedgeDelayFromTwoDepths) {
  IGroupUTPtr g = Group();
  ASSERT_EQ(g->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  ASSERT_EQ(g->SetProbeCenterSeparation(0.060), S_OK);
  ASSERT_EQ(Beam(0)->SetDelayInWedge(0), S_OK);
  view->SetMaterialVelocity(5800, 0, 0, false);
  ASSERT_NEAR(CTOFDManager(document).GetVelocity(0), 5800, 1e-6);
  const double before = view->GetBeamAndWedgeDelay(0, 0);
  const double flight10 = 2 * std::sqrt(0.030 * 0.030 + 0.010 * 0.010) / 5900;
  const double flight30 = 2 * std::sqrt(0.030 * 0.030 + 0.030 * 0.030) / 5900;
  view->cursorTimes[2] = 2e-6 + flight10 - before;
  view->cursorTimes[3] = 2e-6 + flight30 - before;
  view->SetTOFDReferenceCursorDepth(0.010);
  view->SetTOFDMeasureCursorDepth(0.030);
  view->tofdMode = CVQDUTViewClass2::eTOFDVelocityAndWedgeDelay;
  view->KeepTOFDCalibrationStart();
  ASSERT_TRUE(view->TOFDCalibrationValidCursorsDepth());
  ASSERT_TRUE(view->TOFDCalibrationComputeVelocity());
  EXPECT_NEAR(CTOFDManager(document).GetVelocity(0), 5900, 0.5);
  ASSERT_TRUE(view->TOFDCalibrationComputeWedgeDelay());
  EXPECT_NEAR(Beam(0)->GetDelayInWedgeValue(), 2e-6, 1e-9);
  view->ResetTOFDCalibration();
  EXPECT_NEAR(CTOFDManager(document).GetVelocity(0), 5800, 1e-6);
  EXPECT_NEAR(Beam(0)->GetDelayInWedgeValue(), 0, 1e-12);

  // Equal depths, and a wedge delay that would be negative at 5800 m/s (mode 5: no velocity, its
  // own text).
  view->SetTOFDMeasureCursorDepth(0.010);
  EXPECT_FALSE(view->TOFDCalibrationValidCursorsDepth());
  view->tofdMode = CVQDUTViewClass2::eTOFDWedgeDelay;
  view->cursorTimes[2] = 2 * std::sqrt(0.030 * 0.030 + 0.010 * 0.010) / 5800 - before - 1e-6;
  EXPECT_TRUE(view->TOFDCalibrationComputeVelocity());
  EXPECT_FALSE(view->TOFDCalibrationComputeWedgeDelay());
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{
                            u"The measure-cursor depth must be greater than the reference-cursor depth.",
                            u"-1.00 \u00b5s is an invalid wedge delay."}));
  // Signals 1 us apart for 20 mm more depth give 21607 m/s, past the largest velocity.
  view->messages.clear();
  view->tofdMode = CVQDUTViewClass2::eTOFDVelocityAndWedgeDelay;
  view->SetTOFDMeasureCursorDepth(0.030);
  view->cursorTimes[2] = 10e-6;
  view->cursorTimes[3] = 11e-6;
  EXPECT_FALSE(view->TOFDCalibrationComputeVelocity());
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"21607.3 m/s is an invalid velocity. The velocity must be "
                                                    u"between 635.0 m/s and 15240.0 m/s."});
  EXPECT_TRUE(fatal.empty());
}

// Three A-scans with the same bipolar pulse, the reference's crossing at sample 32 and the two
// others shifted by +3 and -2 samples: they get -3 and +2. A window of 19 samples at 5 MHz is too
// short; the area that wraps past the last column covers the columns to the end, then from 0.
TEST_F(UTCalibrationOnHost, LateralSynchronisationAlignsTheCrossingsAfterThePeak) {
  IGroupUTPtr g = Group();
  const ULONG points = g->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  ASSERT_GE(points, 64u);
  const auto pulse = [&](int shift) {
    std::vector<signed char> samples(points, 0);
    const signed char shape[] = {20, 60, 100, 40, -30, -90, -40};
    for (int i = 0; i < 7; ++i) samples[28 + shift + i] = shape[i];
    return samples;
  };
  view->ascans = {{0, pulse(0)}, {1, pulse(3)}, {2, pulse(-2)}};
  view->SetTOFDLateralSynchroReference(0, 0);
  view->SetTOFDLateralSynchroArea(1, 3);
  ASSERT_TRUE(view->TOFDLateralSynchroSynchronize(20, 60));
  EXPECT_EQ(view->shifts, (std::vector<std::pair<unsigned long, short>>{{1, -3}, {2, 2}}));

  ASSERT_EQ(g->GetProbeValue(0)->SetFrequency(5e6), S_OK);
  EXPECT_FALSE(view->TOFDLateralSynchroValidAScansForLateralSynchro(20, 39));
  EXPECT_TRUE(view->TOFDLateralSynchroValidAScansForLateralSynchro(20, 40));
  EXPECT_EQ(Messages(), std::vector<std::u16string>{
                            u"There is not enough space between U(r) and U(m) to do a lateral synchronization."});

  EXPECT_EQ(CVQDUTViewClass2::TOFDLateralSynchroScans(3, 1, 5), (std::vector<unsigned long>{3, 4, 0}));
  EXPECT_EQ(CVQDUTViewClass2::TOFDLateralSynchroScans(1, 4, 5), (std::vector<unsigned long>{1, 2, 3}));
  EXPECT_TRUE(CVQDUTViewClass2::TOFDLateralSynchroScans(2, 2, 5).empty());
  EXPECT_TRUE(fatal.empty());
}

// K = reference length / (peak x -6 dB width): an 80 % peak over four envelope points; a null
// peak shows why no factor is computed and stores 0.
TEST_F(UTCalibrationOnHost, APIDLFactorFromTheReflectorsPeakAndWidth) {
  IGroupUTPtr g = Group();
  view->useEnvelope = true;
  view->envelopeStep = 1e-7;
  view->envelope = {0, 10, 30, 60, 80, 60, 30, 10, 0};
  ASSERT_EQ(g->GetContextValue(0)->SetRectificationState(1), S_OK);
  const double widthMetres = 4 * 1e-7 * view->GetUSoundAxisFactor(0) / view->GetDistanceFactor();
  EXPECT_TRUE(view->Leave_API_DL_CodeCalibrationStepSetGate(CVQDViewClass::eWizardEvent_Next));
  EXPECT_NEAR(g->GetAPI_DL_Factor_KValue(), 0.005 / (80 * widthMetres), 1e-9 * (0.005 / (80 * widthMetres)));
  EXPECT_NEAR(view->GetAPIDLDefectLength() / view->GetDistanceFactor(), 0.005, 1e-9);
  EXPECT_TRUE(view->messages.empty());

  view->envelope.assign(9, 0);
  EXPECT_TRUE(view->Leave_API_DL_CodeCalibrationStepSetGate(CVQDViewClass::eWizardEvent_Next));
  EXPECT_EQ(g->GetAPI_DL_Factor_KValue(), 0);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{
                            u"Unable to compute factor K. The amplitude peak or the half-width length is null."});
  EXPECT_EQ(view->GetAPIDLDefectLength(), 0);
  EXPECT_TRUE(fatal.empty());
}

// Without a kept reference gain the reset gives back the kept gain itself, the reference off.
TEST_F(UTCalibrationOnHost, AWSResetWithAKeptReferenceGainOfZero) {
  IGroupUTPtr g = Group();
  ASSERT_EQ(g->SetReferenceGain(0), S_OK);
  ASSERT_EQ(g->SetReferenceGainActive(0), S_OK);
  view->ChangeGeneralGain(30);
  ASSERT_NEAR(g->GetGainValue(), 30, 0.05);
  ASSERT_TRUE(view->Enter_AWS_D_CodeCalibration());
  EXPECT_TRUE(view->IsInWizardMode());
  view->ChangeGeneralGain(42);
  view->Reset_AWS_D_CodeCalibration();
  EXPECT_NEAR(g->GetGainValue(), 30, 0.05);
  EXPECT_EQ(g->GetReferenceGainValue(), 0);
  EXPECT_EQ(g->GetReferenceGainActiveValue(), 0);
  EXPECT_TRUE(view->CancelCodeWizard());
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_TRUE(fatal.empty());
}

// The API-DL wizard from the Wizard menu's Calibration page, by its Back and Next buttons: the
// start's refusals leave it on the choice of code; the factor is written only on leaving Set Gate
// with Next; Accept marks the group calibrated and gives back the A-scan envelope of the start.
TEST_F(UTCalibrationOnHost, TheAPIDLWizardRunsItsStepsByBackAndNext) {
  IGroupUTPtr g = Group();
  IAScanViewPtr ascan = document->GetAScanViewPointerValue(0);
  ASSERT_EQ(ascan->SetEnvelope(E_ASCAN_ENVELOPE_NONE), S_OK);
  ASSERT_EQ(g->SetAPI_DL_Factor_K(7), S_OK);
  view->useEnvelope = true;
  view->envelopeStep = 1e-7;
  view->envelope = {0, 10, 30, 60, 80, 60, 30, 10, 0};
  const auto click = [&](int param) {
    view->SetCurrentPlace(eMenu_Wizard, 1, param);
    view->OnCalibrationCodeParamClick();
    driver->PumpUntilIdle();
  };
  view->OnHotKey(eMenu_Wizard, eSubMenu_2, eParam_2, false);
  driver->PumpUntilIdle();
  const struct {
    LONG rectified, velocity, wedge;
    std::u16string message;
  } refusals[] = {
      {0, 1, 1, u"To perform the API-DL code calibration, you must have a rectified signal."},
      {1, 0, 1, u"Before performing the API-DL code calibration, you must perform a wedge delay and a velocity "
                u"calibration."},
      {1, 1, 0, u"Before performing the API-DL code calibration, you must perform a wedge delay and a velocity "
                u"calibration."},
  };
  for (const auto& r : refusals) {
    view->messages.clear();
    ASSERT_EQ(g->GetContextValue(0)->SetRectificationState(static_cast<BYTE>(r.rectified)), S_OK);
    ASSERT_EQ(g->SetIsVelocityCalibrated(r.velocity), S_OK);
    ASSERT_EQ(g->SetIsWedgeDelayCalibrated(r.wedge), S_OK);
    view->OnCodeWizardNextClick();
    EXPECT_EQ(Messages(), std::vector<std::u16string>{r.message});
    EXPECT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eCodeStepSelectCode);
    EXPECT_FALSE(view->IsInWizardMode());
  }
  view->messages.clear();
  ASSERT_EQ(g->GetContextValue(0)->SetRectificationState(1), S_OK);
  ASSERT_EQ(g->SetIsVelocityCalibrated(1), S_OK);
  ASSERT_EQ(g->SetIsWedgeDelayCalibrated(1), S_OK);
  view->OnCodeWizardNextClick();
  EXPECT_TRUE(view->IsInWizardMode());
  EXPECT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eAPIDLStepSetReferenceLength);
  EXPECT_EQ(ascan->GetEnvelopeValue(), E_ASCAN_ENVELOPE_Infinite);
  click(1);
  click(1);
  EXPECT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eAPIDLStepSetGate);
  EXPECT_EQ(g->GetAPI_DL_Factor_KValue(), 7) << "nothing written before Set Gate is left";
  click(1);
  EXPECT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eAPIDLStepAccept);
  const double widthMetres = 4 * 1e-7 * view->GetUSoundAxisFactor(0) / view->GetDistanceFactor();
  const double k = 0.005 / (80 * widthMetres);
  EXPECT_NEAR(g->GetAPI_DL_Factor_KValue(), k, 1e-9 * k);
  // Back from Accept puts the kept factor back; Next computes it again; Accept keeps it.
  click(0);
  EXPECT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eAPIDLStepSetGate);
  EXPECT_EQ(g->GetAPI_DL_Factor_KValue(), 7);
  click(1);
  click(1);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_EQ(view->GetCodeCalibrationStep(), CVQDUTViewClass2::eCodeStepSelectCode);
  EXPECT_NEAR(g->GetAPI_DL_Factor_KValue(), k, 1e-9 * k);
  EXPECT_EQ(g->GetIsAPI_DL_CodeCalibratedValue(), 1);
  EXPECT_EQ(ascan->GetEnvelopeValue(), E_ASCAN_ENVELOPE_NONE);

  // Calibrated already: No keeps it so; Yes clears the flag, and a cancel leaves the old factor.
  view->answer = false;
  view->OnCodeWizardNextClick();
  EXPECT_EQ(view->questions, std::vector<UINT>{5469});
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_EQ(g->GetIsAPI_DL_CodeCalibratedValue(), 1);
  view->answer = true;
  view->OnCodeWizardNextClick();
  EXPECT_EQ(g->GetIsAPI_DL_CodeCalibratedValue(), 0);
  click(1);
  EXPECT_TRUE(view->CancelWizard());
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NEAR(g->GetAPI_DL_Factor_KValue(), k, 1e-9 * k);
  EXPECT_EQ(ascan->GetEnvelopeValue(), E_ASCAN_ENVELOPE_NONE);
  EXPECT_TRUE(view->messages.empty());
  EXPECT_TRUE(fatal.empty());
}

// The measure depth still unset when a calibration starts is the part's thickness; a depth above
// the thickness comes back to it at the next refresh; a plain change of the control stores
// nothing, its accept does.
TEST_F(UTCalibrationOnHost, TOFDDepthsFollowThePartThickness) {
  const double thickness = CTOFDManager(document).GetThickness();
  ASSERT_GT(thickness, 0);
  EXPECT_GT(view->GetTOFDMeasureCursorDepth(), 1e300);
  view->KeepTOFDCalibrationStart();
  EXPECT_EQ(view->GetTOFDMeasureCursorDepth(), thickness);
  view->SetTOFDReferenceCursorDepth(thickness + 0.001);
  view->UpdateTOFDCalibrationControlReferenceCursorDepthDistance(nullptr);
  EXPECT_EQ(view->GetTOFDReferenceCursorDepth(), thickness);
  CVQDControl* control = view->GetParamControl(2);
  view->SetTOFDCalibrationControlReferenceCursorDepthDistance(control);
  control->SetValue(thickness * view->GetDistanceFactor() / 2);
  view->OnTOFDCalibrationReferenceCursorDepthDistanceTextChange(0, control);
  EXPECT_EQ(view->GetTOFDReferenceCursorDepth(), thickness);
  view->OnTOFDCalibrationReferenceCursorDepthDistanceTextChange(CVQDViewClass::kEventAccept, control);
  EXPECT_NEAR(view->GetTOFDReferenceCursorDepth(), thickness / 2, 1e-6);
  EXPECT_TRUE(fatal.empty());
}

// The area step: the window between U(r) and U(m) in samples of the A-scan (cursors in either
// order), the area between S(r) and S(m) (either order), then the shifts of its A-scans.
TEST_F(UTCalibrationOnHost, TheAreaStepTakesTheWindowAndTheAreaInEitherOrder) {
  IGroupUTPtr g = Group();
  IVqdUT_AscanPtr ascan = g->GetContextValue(0)->GetAscanGroupValue();
  const double start = ascan->GetStartValue(), range = ascan->GetRangeValue();
  const ULONG points = ascan->GetPointQtyValue();
  ASSERT_GE(points, 64u);
  ASSERT_EQ(g->GetProbeValue(0)->SetFrequency(5e6), S_OK);
  const auto at = [&](double sample) { return start + range * sample / points; };
  unsigned long from = 0, to = 0;
  ASSERT_TRUE(view->TOFDLateralSynchroWindow(at(60.5) * 1e6, at(20.5) * 1e6, &from, &to));
  EXPECT_EQ(from, 20u);
  EXPECT_EQ(to, 60u);

  const auto pulse = [&](int shift) {
    std::vector<signed char> samples(points, 0);
    const signed char shape[] = {-20, -60, -100, -40, 30, 90, 40};
    for (int i = 0; i < 7; ++i) samples[28 + shift + i] = shape[i];
    return samples;
  };
  unsigned long first = 0, second = 0;
  run->engine.TransformWorldScanIntoPatchScan(0.001, first);
  run->engine.TransformWorldScanIntoPatchScan(0.003, second);
  ASSERT_LT(first, second);
  view->SetTOFDLateralSynchroReference(0, 0);
  view->ascans = {{0, pulse(0)}};
  for (unsigned long s = first; s < second; ++s) view->ascans[s] = pulse(s % 2 ? 1 : -1);
  view->cursorTimes[2] = at(60.5);
  view->cursorTimes[3] = at(20.5);
  view->scanCursors[ePlotcore_Axis_Base_Pos_Index_ReferenceCursor] = 0.003;
  view->scanCursors[ePlotcore_Axis_Base_Pos_Index_MeasureCursor] = 0.001;
  ASSERT_TRUE(view->OnTOFDLateralSynchroStepSelectAreaNext());
  std::vector<std::pair<unsigned long, short>> expected;
  for (unsigned long s = first; s < second; ++s) expected.emplace_back(s, s % 2 ? -1 : 1);
  EXPECT_EQ(view->shifts, expected);

  // A window of fewer than 100 / 5 = 20 samples is refused before anything is shifted.
  view->shifts.clear();
  view->cursorTimes[3] = at(41.5);
  EXPECT_FALSE(view->OnTOFDLateralSynchroStepSelectAreaNext());
  EXPECT_TRUE(view->shifts.empty());
  EXPECT_TRUE(fatal.empty());
}

// Next on the TOFD cursor step: mode 6 refuses equal depths before computing anything; mode 5
// with a signal earlier than the flight at the depth refuses the negative wedge delay and puts
// the velocity and delays of the start back. The TCG's Reset All asks first.
TEST_F(UTCalibrationOnHost, TheTOFDCursorStepAndTheTCGResetAskOrRefuse) {
  IGroupUTPtr g = Group();
  ASSERT_EQ(g->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  ASSERT_EQ(g->SetProbeCenterSeparation(0.060), S_OK);
  ASSERT_EQ(Beam(0)->SetDelayInWedge(1e-6), S_OK);
  view->SetMaterialVelocity(5800, 0, 0, false);
  view->KeepTOFDCalibrationStart();
  view->tofdMode = CVQDUTViewClass2::eTOFDVelocityAndWedgeDelay;
  view->SetTOFDReferenceCursorDepth(0.010);
  view->SetTOFDMeasureCursorDepth(0.010);
  EXPECT_FALSE(view->LeaveUltrasoundStep_TOFDSetCursors());
  EXPECT_EQ(Messages(), std::vector<std::u16string>{
                            u"The measure-cursor depth must be greater than the reference-cursor depth."});
  view->messages.clear();
  view->tofdMode = CVQDUTViewClass2::eTOFDWedgeDelay;
  view->cursorTimes[2] = 1e-6;
  EXPECT_FALSE(view->LeaveUltrasoundStep_TOFDSetCursors());
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_NE(Text(5517).find(u"invalid wedge delay"), std::u16string::npos);
  EXPECT_NEAR(Beam(0)->GetDelayInWedgeValue(), 1e-6, 1e-12);
  EXPECT_NEAR(CTOFDManager(document).GetVelocity(0), 5800, 1e-6);

  view->answer = false;
  view->OnTCGCalibrationResetAllClick();
  EXPECT_EQ(view->questions, std::vector<UINT>{5446});
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
