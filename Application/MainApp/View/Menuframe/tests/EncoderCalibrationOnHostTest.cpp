// The encoder calibration wizard on the board: the probe moved by the device host's encoder
// counter over the distance, the measured resolution and polarity in the setup, and what Cancel
// and Accept leave behind.
#include <gtest/gtest.h>

#include <string>

#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "System/Boardio/Boardio.h"

namespace menuframetest {
namespace {

class EncoderCalibrationOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    view->drvLink = link.get();
    IPatchPtr patch = document->GetPatchPointerValue();
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(eAxisPositioning_Encoder1), S_OK);
  }
  IEncoderPtr Encoder() { return document->GetMechanicalPointerValue()->GetEncoderValue(0); }
  // The setup's encoder 1 as the view takes it from a loaded setup.
  void Start(double resolution, long polarity, double preset) {
    ASSERT_EQ(Encoder()->SetResolution(resolution), S_OK);
    ASSERT_EQ(Encoder()->SetPolarity(polarity), S_OK);
    ASSERT_EQ(Encoder()->SetPreset(preset), S_OK);
    view->InitHXTIFFPointer();
    ASSERT_TRUE(view->InitHXTIFF(false));
    ASSERT_EQ(view->GetEncoderResolution(0), resolution);
  }
  // Select encoder -> origin -> distance; the probe moves; Calibrate.
  void Measure(const char* counts) {
    view->UpdateCalibrationEncoderGUI(true);
    ASSERT_EQ(view->GetEncoderCalibrationStep(), 0);
    view->OnEncoderCalibrationNextClick();
    ASSERT_EQ(view->GetEncoderCalibrationStep(), 1);
    ASSERT_EQ(view->GetRunningWizard(), 1);
    ASSERT_TRUE(view->IsInWizardMode());
    view->OnEncoderCalibrationNextClick();
    ASSERT_EQ(view->GetEncoderCalibrationStep(), 2);
    ASSERT_EQ(GetEncoderPosition(0), 0u) << "the origin step presets the counter";
    ASSERT_TRUE(control->Set("io.encoder0", counts)) << control->Error();
    view->OnEncoderCalibrationNextClick();
    driver->PumpUntilIdle();
    ASSERT_EQ(view->GetEncoderCalibrationStep(), 3);
  }
};

// 10 mm (the default distance) over 1000 counts is 100,000 steps per metre, whichever way the
// probe went; the way sets the polarity. Not moving gives 1 step per metre and keeps the polarity.
TEST_F(EncoderCalibrationOnHost, ForwardsBackwardsAndStill) {
  const struct {
    const char* name;
    const char* counts;
    long polarityBefore;
    double resolution;
    long polarity;
  } cases[] = {
      {"forwards", "1000", 1, 100000.0, 0},
      {"backwards", "-1000", 0, 100000.0, 1},
      {"still, normal", "0", 0, 1.0, 0},
      {"still, inverse", "0", 1, 1.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start(2000.0, c.polarityBefore, 0.0));
    ASSERT_NO_FATAL_FAILURE(Measure(c.counts));
    EXPECT_DOUBLE_EQ(view->GetEncoderResolution(0), c.resolution);
    EXPECT_EQ(view->GetEncoderPolarity(0), static_cast<uint32_t>(c.polarity));
    EXPECT_DOUBLE_EQ(Encoder()->GetResolutionValue(), c.resolution);
    EXPECT_EQ(Encoder()->GetPolarityValue(), c.polarity);
    // The accept step shows it per millimetre, to 2 decimals.
    EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), c.resolution / 1000, 0.005);
    EXPECT_TRUE(view->GetParamControl(2)->IsReadOnly());
    view->OnEncoderCalibrationParam2Click();  // Accept
    EXPECT_EQ(view->GetRunningWizard(), 0);
    EXPECT_FALSE(view->IsInWizardMode());
    EXPECT_DOUBLE_EQ(view->GetEncoderResolution(0), c.resolution) << "kept after Accept";
    EXPECT_EQ(Encoder()->GetPolarityValue(), c.polarity);
  }
  EXPECT_TRUE(fatal.empty());
}

// Cancel on the accept step puts back what the setup had on entry.
TEST_F(EncoderCalibrationOnHost, CancelRestoresTheSetup) {
  ASSERT_NO_FATAL_FAILURE(Start(2000.0, 0, 0.5));
  ASSERT_NO_FATAL_FAILURE(Measure("-1000"));
  ASSERT_EQ(Encoder()->GetPolarityValue(), 1);
  EXPECT_TRUE(view->CancelEncoderCalibration());
  EXPECT_EQ(view->GetRunningWizard(), 0);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_DOUBLE_EQ(view->GetEncoderResolution(0), 2000.0);
  EXPECT_DOUBLE_EQ(Encoder()->GetResolutionValue(), 2000.0);
  EXPECT_EQ(view->GetEncoderPolarity(0), 0u);
  EXPECT_EQ(Encoder()->GetPolarityValue(), 0);
  EXPECT_NEAR(Encoder()->GetPresetValue(), 0.5, 1.0 / 2000);
  EXPECT_TRUE(fatal.empty());
}

// Calibrate needs a distance of one display step at least: 0.01 mm, or 0.005 in.
TEST_F(EncoderCalibrationOnHost, CalibrateNeedsADistance) {
  ASSERT_NO_FATAL_FAILURE(Start(2000.0, 0, 0.0));
  view->UpdateCalibrationEncoderGUI(true);
  view->OnEncoderCalibrationNextClick();
  view->OnEncoderCalibrationNextClick();
  ASSERT_EQ(view->GetEncoderCalibrationStep(), 2);
  EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), 10.0, 1e-9) << "0.01 m";
  const struct {
    double millimetres;
    bool accepted;
  } cases[] = {{0.0, false}, {0.004, false}, {0.01, true}, {-0.01, true}, {25.0, true}};
  for (const auto& c : cases) {
    view->GetParamControl(2)->SetValue(c.millimetres);
    view->OnEncoderCalibrationParam3TextChange();
    EXPECT_EQ(view->IsEncoderCalibrationDistanceValid(), c.accepted) << c.millimetres;
    EXPECT_EQ(view->GetParamControl(1)->IsReadOnly() != 0, !c.accepted) << c.millimetres;
  }
  view->GetParamControl(2)->SetValue(0.0);
  view->OnEncoderCalibrationParam3TextChange();
  view->OnEncoderCalibrationNextClick();
  EXPECT_EQ(view->GetEncoderCalibrationStep(), 2) << "nothing measured over no distance";
  EXPECT_DOUBLE_EQ(view->GetEncoderResolution(0), 2000.0);
  view->CancelEncoderCalibration();
}

// No patch axis on an encoder: the whole wizard screen is read-only.
TEST_F(EncoderCalibrationOnHost, ReadOnlyWithoutAnEncoderAxis) {
  IPatchPtr patch = document->GetPatchPointerValue();
  for (ULONG axis = 0; axis < 2; ++axis)
    ASSERT_EQ(patch->GetAxisValue(axis)->SetPositioning(eAxisPositioning_Time), S_OK);
  view->UpdateCalibrationEncoderGUI(true);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(view->GetParamControl(i)->IsReadOnly()) << i;
}

}  // namespace
}  // namespace menuframetest
