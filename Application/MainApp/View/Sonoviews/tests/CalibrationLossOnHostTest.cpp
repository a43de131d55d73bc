// The settings that make a calibration untrue on the device host: once the user says yes to the
// question, the change is written and the group loses the calibrations the question named; a no
// leaves the setup and the calibrations as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

template <class View, Module kModule>
class CalibrationLossOnHost : public MainViewOnHost<View, kModule> {
 protected:
  void TearDown() override {
    if (this->run) this->run->engine.Stop();
    MainViewOnHost<View, kModule>::TearDown();
  }
  IGroupUTPtr FirstGroup() { return this->document->GetGroupUTPointerValue(0); }
  void CalibrateAll(IGroupUTPtr group) {
    ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
    ASSERT_EQ(group->SetIsWedgeDelayCalibrated(1), S_OK);
    ASSERT_EQ(group->SetIsSensitivityCalibrated(1), S_OK);
    ASSERT_EQ(group->SetIsAPI_DL_CodeCalibrated(1), S_OK);
  }
  struct SFlags {
    bool velocity, wedge, sensitivity, code;
    bool operator==(const SFlags&) const = default;
  };
  static SFlags Flags(IGroupUTPtr group) {
    return {group->GetIsVelocityCalibratedValue() != 0, group->GetIsWedgeDelayCalibratedValue() != 0,
            group->GetIsSensitivityCalibratedValue() != 0, group->GetIsAPI_DL_CodeCalibratedValue() != 0};
  }
  struct SCase {
    const char* what;
    std::function<void()> change;
    std::function<bool()> written;  // whether the setting took the new value
    SFlags lost;                    // the flags after a yes (the code calibration goes with a distance)
  };
  // Each change asked once, refused and then accepted, from a group calibrated in every way.
  void Walk(const std::vector<SCase>& cases) {
    IGroupUTPtr group = FirstGroup();
    for (const SCase& c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_NO_FATAL_FAILURE(CalibrateAll(group));
      this->view->asked.clear();
      this->view->answer = false;
      c.change();
      this->driver->PumpUntilIdle();
      EXPECT_EQ(this->view->asked.size(), 1u) << "the user is asked";
      EXPECT_FALSE(c.written()) << "a no writes nothing";
      EXPECT_TRUE((Flags(group) == SFlags{true, true, true, true})) << "a no loses nothing";
      this->view->asked.clear();
      this->view->answer = true;
      c.change();
      this->driver->PumpUntilIdle();
      EXPECT_EQ(this->view->asked.size(), 1u) << "one question for one change";
      EXPECT_TRUE(c.written());
      const SFlags after = Flags(group);
      EXPECT_EQ(after.velocity, c.lost.velocity);
      EXPECT_EQ(after.wedge, c.lost.wedge);
      EXPECT_EQ(after.sensitivity, c.lost.sensitivity);
      EXPECT_EQ(after.code, c.lost.code);
    }
  }
};

using PACalibrationLoss = CalibrationLossOnHost<CPAMainView, Module::PhasedArray>;
using UTCalibrationLoss = CalibrationLossOnHost<CUTMainView, Module::Conventional>;

TEST_F(PACalibrationLoss, ASettingChangeLosesTheCalibrationsItWasAskedAbout) {
  IGroupUTPtr group = FirstGroup();
  const double velocity = group->GetMaterialVelocityValue();
  const double wedgeDelay = group->GetWedgeDelayValue();
  Walk({
      {"the velocity", [&] { view->SetMaterialVelocity(velocity - 100, 0, 0, false); },
       [&] { return std::fabs(group->GetMaterialVelocityValue() - (velocity - 100)) < 1e-6; },
       {false, true, true, false}},
      {"the wedge delay", [&] { view->ChangeWedgeDelay(CVQDViewClass::kEventAccept, wedgeDelay * 1e6 + 2.0); },
       [&] { return std::fabs(group->GetWedgeDelayValue() - (wedgeDelay + 2e-6)) < 1e-12; },
       {true, false, true, false}},
  });
  EXPECT_TRUE(fatal.empty());
}

TEST_F(UTCalibrationLoss, ASettingChangeLosesTheCalibrationsItWasAskedAbout) {
  IGroupUTPtr group = FirstGroup();
  IVqdUT_BeamPtr beam = group->GetContextValue(0)->GetBeamGroupValue();
  const double delay = beam->GetDelayInWedgeValue();
  const VqdUTReceiver_enumMode mode = group->GetProbeModeValue();
  const VqdUTReceiver_enumMode other =
      mode == VqdUTReceiver_MODE_PC ? VqdUTReceiver_MODE_PE : VqdUTReceiver_MODE_PC;
  Walk({
      {"the beam delay", [&] { view->ChangeBeamDelay(CVQDViewClass::kEventAccept, delay * 1e6 + 1.5); },
       [&] { return std::fabs(beam->GetDelayInWedgeValue() - (delay + 1.5e-6)) < 1e-12; },
       {true, false, true, false}},
      {"the probe mode", [&] { view->SetProbeMode(other, 0); },
       [&] { return group->GetProbeModeValue() == other; }, {false, false, false, false}},
  });
  EXPECT_TRUE(fatal.empty());
}

// A delay that does not change loses nothing and asks nothing: the dialling event before the
// accept, and the same delay written again (as a link writes the current group's delay to the
// groups it links).
TEST_F(PACalibrationLoss, AWedgeDelayThatStaysAsItWasAsksNothing) {
  constexpr unsigned char kDialling = 1;
  IGroupUTPtr group = FirstGroup();
  const double wedgeDelay = group->GetWedgeDelayValue();
  const struct {
    const char* what;
    unsigned char kind;
    double microseconds;
  } cases[] = {
      {"dialled", kDialling, wedgeDelay * 1e6 + 2.0},
      {"the same accepted", CVQDViewClass::kEventAccept, wedgeDelay * 1e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(CalibrateAll(group));
    view->asked.clear();
    view->answer = false;
    EXPECT_FALSE(view->ChangeWedgeDelay(c.kind, c.microseconds));
    driver->PumpUntilIdle();
    EXPECT_TRUE(view->asked.empty());
    EXPECT_NEAR(group->GetWedgeDelayValue(), wedgeDelay, 1e-12);
    EXPECT_TRUE((Flags(group) == SFlags{true, true, true, true})) << "nothing is lost";
  }
  EXPECT_TRUE(fatal.empty());
}

// An aperture wider than the probe is narrowed to it when the setup is checked, and the laws are
// made again: the calibrations made on the old laws go. An aperture that fits keeps them.
TEST_F(PACalibrationLoss, LawsMadeAgainForANarrowedApertureLoseTheCalibrations) {
  IGroupUTPtr group = FirstGroup();
  ASSERT_EQ(document->GetUTPackagePointerValue()->SetAutoProgram(1), S_OK);
  const long elements = group->GetProbeValue(eTxProbe)->GetElementQtyValue();
  ASSERT_GT(elements, 1);
  ICalculatorPtr calculator = group->GetCalculatorGroupValue();
  const ULONG fitting = calculator->GetUsedElementQtyValue();
  ASSERT_LE(fitting, static_cast<ULONG>(elements));
  for (const auto& [what, aperture, kept] : {std::tuple<const char*, ULONG, bool>{"fits", fitting, true},
                                             {"too wide", static_cast<ULONG>(elements) + 4, false}}) {
    SCOPED_TRACE(what);
    ASSERT_NO_FATAL_FAILURE(CalibrateAll(group));
    ASSERT_EQ(calculator->SetUsedElementQty(aperture), S_OK);
    view->messages.clear();
    view->ValidateAllGroupsAperture();
    driver->PumpUntilIdle();
    EXPECT_LE(calculator->GetUsedElementQtyValue(), static_cast<ULONG>(elements));
    EXPECT_EQ(view->messages.size(), kept ? 0u : 1u) << "the user is told of a correction";
    EXPECT_TRUE((Flags(group) == SFlags{kept, kept, kept, kept}));
  }
  EXPECT_TRUE(fatal.empty());
}

TEST_F(UTCalibrationLoss, ABeamDelayThatStaysAsItWasAsksNothing) {
  constexpr unsigned char kDialling = 1;
  IGroupUTPtr group = FirstGroup();
  IVqdUT_BeamPtr beam = group->GetContextValue(0)->GetBeamGroupValue();
  const double delay = beam->GetDelayInWedgeValue();
  for (const auto& [what, kind, microseconds] :
       {std::tuple<const char*, unsigned char, double>{"dialled", kDialling, delay * 1e6 + 1.5},
        {"the same accepted", CVQDViewClass::kEventAccept, delay * 1e6}}) {
    SCOPED_TRACE(what);
    ASSERT_NO_FATAL_FAILURE(CalibrateAll(group));
    view->asked.clear();
    view->answer = false;
    EXPECT_FALSE(view->ChangeBeamDelay(kind, microseconds));
    driver->PumpUntilIdle();
    EXPECT_TRUE(view->asked.empty());
    EXPECT_NEAR(beam->GetDelayInWedgeValue(), delay, 1e-12);
    EXPECT_TRUE((Flags(group) == SFlags{true, true, true, true})) << "nothing is lost";
  }
  EXPECT_TRUE(fatal.empty());
}

// A new material loses every calibration of every group in one question, before the groups take
// the material's velocity, so that no group is asked again.
TEST_F(UTCalibrationLoss, ANewMaterialLosesEveryCalibrationOfEveryGroupAfterOneQuestion) {
  IGroupUTPtr group = FirstGroup();
  ISpecimenInformationPtr specimen =
      document->GetSetupGroupValue()->GetSpecimenValue(0)->GetSpecimenInformationGroupValue();
  const auto material = static_cast<unsigned char>(specimen->GetMaterialTypeValue());
  const unsigned char other = material == 0 ? 1 : 0;
  Walk({
      {"the material", [&] { view->ChangeMaterial(other); },
       [&] { return specimen->GetMaterialTypeValue() == static_cast<Specimen_enumMaterialType>(other); },
       {false, false, false, false}},
  });
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
