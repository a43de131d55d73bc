// The TOFD calibration's pages on the device host, walked by the keypad: the A-scan's settings,
// the part and the probes' separation, the ultrasound cursors U(r) and U(m) with their depths,
// and the accept page with what the two signals gave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Application/MainApp/View/Sonoviews/TOFDRulerScans.h"
#include "Application/MainApp/View/Sonoviews/tests/CalibrationWizardOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/TOFD/CTOFDManager.h"

namespace sonoviewstest {
namespace {

class TOFDCalibrationPagesOnHost : public UTCalibrationWizardOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UTCalibrationWizardOnHost::SetUp());
    IGroupUTPtr group = document->GetGroupUTPointerValue(0);
    view->SetProbeMode(VqdUTReceiver_MODE_TOFD, 0);
    ASSERT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_TOFD);
    // Times on the ultrasound axis, and no delay before the part yet.
    view->UTAxisPathChange(eTime, 0);
    ASSERT_EQ(group->GetContextValue(0)->GetBeamGroupValue()->SetDelayInWedge(0), S_OK);
    keys = std::make_unique<Keypad>(*driver, *view);
  }
  std::string Caption(int param) {
    const std::u16string text = ControlCaption(view->GetParamControl(param));
    return std::string(text.begin(), text.end());
  }
  // Where the amplitude axis' cursor stands, %.
  double AmplitudeCursor(uint32_t index) {
    PLOTCORE_STATUS status = 0;
    const double position = view->GetScanGraphics().AmplitudeAxis()->GetPos(index, status, 0);
    EXPECT_GE(status, 0);
    return position;
  }
  // Start, the A-scan's page and the part's page of a mode, onto its cursor page.
  void ToTheCursorPage(const std::u16string& mode) {
    ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
    ASSERT_NO_FATAL_FAILURE(ChooseMode(mode));
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
    ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 16);
  }
  static std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }
  std::unique_ptr<Keypad> keys;
};

// A TOFD pair 60 mm apart over signals at 10 and 30 mm in a part of 5900 m/s: the two signals
// come 2 (sqrt(30^2 + 30^2) - sqrt(30^2 + 10^2)) mm / 5.9 mm/us = 3.66 us apart, whatever the
// delay before the part, which gives the velocity; the first signal 2 us later than its flight
// 2 sqrt(30^2 + 10^2) mm / 5.9 mm/us gives a wedge delay of 2 us.
TEST_F(TOFDCalibrationPagesOnHost, TheVelocityAndWedgeDelayPagesTakeTheCursorsOfTwoSignals) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  EXPECT_EQ(ModeItems(), (std::vector<std::u16string>{u"Wedge Delay", u"Velocity & WD", u"Lateral Synchro."}));
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Velocity & WD"));
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 13) << "Set A-Scan";

  // The A-scan long enough for both signals.
  EXPECT_EQ(Caption(2), "Gain");
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(4, "30"));
  EXPECT_NEAR(group->GetContextValue(0)->GetAscanGroupValue()->GetRangeValue(), 30e-6, 1e-9);
  ExpectPage("tofd-calibration-set-ascan.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 15) << "Set Part and PCS";
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(3, "60"));
  EXPECT_NEAR(CTOFDManager(document).GetPCS(0), 0.060, 1e-9);
  ExpectPage("tofd-calibration-part.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 16) << "Set Cursor Position and Depth";

  const double flight10 = 2 * std::sqrt(30.0 * 30.0 + 10.0 * 10.0) / 5.9;
  const double flight30 = 2 * std::sqrt(30.0 * 30.0 + 30.0 * 30.0) / 5.9;
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(2, Number(2 + flight10)));
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(3, "10"));
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(4, Number(2 + flight30)));
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(5, "30"));
  double reference = 0, measure = 0;
  ASSERT_EQ(view->GetUTCursorPositionInMicroSecond(CVQDUTViewClass::GetCurrentCursorControlIndex(
                                                       CVQDUTViewClass::eCursorType_Reference, 3010),
                                                   &reference),
            S_OK);
  ASSERT_EQ(view->GetUTCursorPositionInMicroSecond(CVQDUTViewClass::GetCurrentCursorControlIndex(
                                                       CVQDUTViewClass::eCursorType_Measure, 3010),
                                                   &measure),
            S_OK);
  EXPECT_NEAR(reference, 2 + flight10, 0.006) << "U(r) stands where it was typed";
  EXPECT_NEAR(measure, 2 + flight30, 0.006) << "U(m) too";
  ExpectPage("tofd-calibration-cursors.png");
  view->messages.clear();
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  for (const CString& m : view->messages) ADD_FAILURE() << CalibrationReports({CalibrationText(m)});
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 17) << "Accept";
  EXPECT_NEAR(group->GetMaterialVelocityValue(), 5900, 5900 * 0.005);
  EXPECT_NEAR(view->GetBeamAndWedgeDelay(0, 0) * 1e6, 2.0, 0.02);
  EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), group->GetMaterialVelocityValue(), 0.05)
      << "the accept page shows the velocity";
  ExpectPage("tofd-calibration-accept.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NE(group->GetIsTOFDCalibratedValue(), 0);

  // The calibrated group reads depths under its ultrasound cursors: the typed 10 and 30 mm.
  double depth = 0;
  ASSERT_TRUE(view->GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, &depth));
  EXPECT_NEAR(depth * 1000, 10, 0.3);
  ASSERT_TRUE(view->GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_MeasureCursor, &depth));
  EXPECT_NEAR(depth * 1000, 30, 0.3);
  ASSERT_TRUE(view->GetReadingValue_TOFDLength(&depth));
  EXPECT_NEAR(depth * 1000, 20, 0.5);
  // The depth axis spans the depths of the ultrasound axis' ends, whose times are counted from the
  // end of the 2 us before the part.
  CAxis* time = view->GetScans()->GetAxisPtr(3010);
  CAxis* tofd = view->GetScans()->GetAxisPtr(3012);
  ASSERT_NE(time, nullptr);
  ASSERT_NE(tofd, nullptr);
  double end = 0, depthEnd = 0;
  ASSERT_GE(time->GetAxisEnd(end, 0), 0);
  ASSERT_GE(tofd->GetAxisEnd(depthEnd, 0), 0);
  const double half = end * 5.9 / 2;
  EXPECT_NEAR(depthEnd, std::sqrt(half * half - 30.0 * 30.0), 0.5) << end << " us";
  // A cursor moved to the flight of 20 mm: its depth reading follows; the arcs hold the geometry.
  const double flight20 = 2 * std::sqrt(30.0 * 30.0 + 20.0 * 20.0) / 5.9;
  view->UTTimeCursorChange(0, CVQDUTViewClass::eCursorType_Reference, flight20);
  driver->PumpUntilIdle();
  ASSERT_TRUE(view->GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, &depth));
  EXPECT_NEAR(depth * 1000, 20, 0.3);
  sonoviews::STOFDArcSettings arc;
  double arcDepth = 0;
  ASSERT_TRUE(sonoviews::ReadTOFDArc(view->GetScanGraphics(), 0, 1, &arc, &arcDepth)) << "no B-scan of the group";
  EXPECT_TRUE(arc.shown);
  EXPECT_NEAR(arc.velocity, group->GetMaterialVelocityValue(), 1e-6);
  EXPECT_NEAR(arc.pcsFlat, 0.060, 1e-9);
  EXPECT_NEAR(arc.delay * 1e6, 2.0, 0.02);
  EXPECT_EQ(arc.scanType, group->GetInterfaceSkewAngleValue() == 180.0 ? 1 : 0);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The wedge-delay mode uses one signal: its cursor page has U(r) and its depth only. The page
// starts with both amplitude cursors at 0.
TEST_F(TOFDCalibrationPagesOnHost, TheWedgeDelayCursorPageHasOneCursor) {
  view->UTAmplitudeCursorChange(0, CVQDUTViewClass::eCursorType_Reference, 40);
  view->UTAmplitudeCursorChange(0, CVQDUTViewClass::eCursorType_Measure, 70);
  ASSERT_NEAR(AmplitudeCursor(ePlotcore_Axis_Base_Pos_Index_MeasureCursor), 70, 1e-9);
  ASSERT_NO_FATAL_FAILURE(ToTheCursorPage(u"Wedge Delay"));
  EXPECT_EQ(AmplitudeCursor(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor), 0);
  EXPECT_EQ(AmplitudeCursor(ePlotcore_Axis_Base_Pos_Index_MeasureCursor), 0);
  EXPECT_EQ(Caption(2), "U(r)");
  EXPECT_EQ(Caption(4), "");
  EXPECT_EQ(Caption(5), "");
  ExpectPage("tofd-calibration-wedge-delay-cursor.png");
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// Back from the accept page undoes the calibration: the velocity and the delay of the start come
// back, the group is no longer calibrated and its TOFD ruler goes.
TEST_F(TOFDCalibrationPagesOnHost, BackFromTheAcceptPageUndoesTheCalibration) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const double velocity = group->GetMaterialVelocityValue();
  const size_t rulers = Rulers(0);
  ASSERT_NO_FATAL_FAILURE(ToTheCursorPage(u"Wedge Delay"));
  // A signal 1.5 us later than the flight to 10 mm on the probes' separation of the setup.
  const double pcs = CTOFDManager(document).GetPCS(0) * 1000;
  const double flight = 2 * std::sqrt(pcs * pcs / 4 + 10.0 * 10.0) / (velocity / 1000);
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(2, Number(1.5 + flight)));
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(3, "10"));
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 17);
  EXPECT_NEAR(view->GetBeamAndWedgeDelay(0, 0) * 1e6, 1.5, 0.02);
  EXPECT_NE(group->GetIsTOFDCalibratedValue(), 0);
  EXPECT_GT(Rulers(0), rulers);
  ASSERT_NO_FATAL_FAILURE(keys->Key("f7"));
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 16);
  EXPECT_NEAR(view->GetBeamAndWedgeDelay(0, 0), 0, 1e-12);
  EXPECT_DOUBLE_EQ(group->GetMaterialVelocityValue(), velocity);
  EXPECT_EQ(group->GetIsTOFDCalibratedValue(), 0);
  EXPECT_EQ(Rulers(0), rulers);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

// The lateral synchronisation on the stored data of a frozen acquisition, by the keypad: the
// reference A-scan's page, the area's page with the window U(r) to U(m) and the scans S(r) to
// S(m), then the accept page; Back from it takes the shifts of the area away, Accept marks the
// group's A-scans resynchronised. A window shorter than 100 samples per MHz of the probe is
// refused on the area's page.
TEST_F(TOFDCalibrationPagesOnHost, TheLateralSynchronisationPagesWalkStoredData) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->GetProbeValue(0)->SetFrequency(5e6), S_OK);
  IVqdUT_AscanPtr ascan = group->GetContextValue(0)->GetAscanGroupValue();
  const double start = ascan->GetStartValue() * 1e6, range = ascan->GetRangeValue() * 1e6;
  const double perSample = range / ascan->GetPointQtyValue();
  Acquire(20);
  view->ToggleAnalysisMode();
  ASSERT_TRUE(run->engine.IsInAnalysisMode());
  ASSERT_NO_FATAL_FAILURE(ShowUltrasoundCalibration());
  ASSERT_NO_FATAL_FAILURE(ChooseMode(u"Lateral Synchro."));
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_TRUE(view->IsInWizardMode());
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 18) << "Select Reference A-Scan";
  EXPECT_EQ(Caption(2), "Ref. A-Scan");
  ExpectPage("tofd-lateral-sync-reference.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 19) << "Select Area to Synchronize";
  EXPECT_EQ(Caption(2), "S(r)");
  EXPECT_EQ(Caption(4), "U(r)");

  // 100 / 5 MHz = 20 samples at least: 10 samples are refused, 40 taken.
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(4, Number(start + 10.5 * perSample)));
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(5, Number(start + 20.5 * perSample)));
  view->messages.clear();
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 19) << "a short window stays on the page";
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_EQ(CalibrationText(view->messages[0]),
            u"There is not enough space between U(r) and U(m) to do a lateral synchronization.");
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(5, Number(start + 50.5 * perSample)));
  // The area: the scans from S(r) to S(m), typed the wrong way round.
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(2, "3"));
  ASSERT_NO_FATAL_FAILURE(keys->TypeInto(3, "1"));
  ExpectPage("tofd-lateral-sync-area.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 20) << "Accept";
  ExpectPage("tofd-lateral-sync-accept.png");
  ASSERT_NO_FATAL_FAILURE(keys->Key("f7"));
  EXPECT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 19) << "Back to the area";
  EXPECT_EQ(group->GetIsAScansResynchronizedValue(), 0);
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  ASSERT_EQ(static_cast<int>(view->GetCurrentUltrasoundStepID()), 20);
  ASSERT_NO_FATAL_FAILURE(keys->Key("f8"));
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_NE(group->GetIsAScansResynchronizedValue(), 0);
  EXPECT_TRUE(fatal.empty()) << CalibrationReports(fatal);
}

}  // namespace
}  // namespace sonoviewstest
