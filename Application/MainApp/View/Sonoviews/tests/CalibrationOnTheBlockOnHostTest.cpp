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
      Settle();
    }
  }
  // A few fresh cycles of the scene and a display refresh.
  void Settle() {
    const unsigned long from = this->run->engine.GetAcquisitionQuantity();
    EXPECT_TRUE(Eventually([&] { return this->run->engine.GetAcquisitionQuantity() >= from + 3; }, 600));
    this->driver->Advance(40);
    this->driver->PumpUntilIdle();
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
  Sweep(-7, 7, 1);
  const double* peaks = nullptr;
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

}  // namespace
}  // namespace sonoviewstest
