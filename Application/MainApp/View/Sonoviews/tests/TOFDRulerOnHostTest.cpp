// The depth ruler of a TOFD group on the conventional view on the device host: once the group is
// TOFD-calibrated and its ultrasound axis shows time, a layout chosen on the keys puts beside the
// A-scan's time ruler the depth below the surface of a tip whose diffracted signal arrives at
// each time: t = 2 sqrt(s^2 + z^2) / v, the probes' exit points 2s apart, the times of the axis
// counted from the end of the delay before the part.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/TOFD/CTOFDManager.h"

namespace sonoviewstest {
namespace {

class CTOFDView : public CUTMainView {
 public:
  using CVQDUTViewClass::m_scanGraphics;
};

class TOFDRulerOnHost : public MainViewOnHost<CTOFDView, Module::Conventional> {
 protected:
  static constexpr double kVelocity = 5000, kDelay = 1e-6, kSeparation = 0.06;
  static constexpr uint32_t kUltrasoundAxis = 3010;

  // The active scan of group 0 with a second ruler beside its ultrasound axis, or null.
  CGScan* ScanWithDepthRuler(CGScan::eGraphicalAxisIndex& side) {
    CGViewScans* scans = view->GetScans();
    for (size_t i = 0; scans && i < scans->GetScansQuantity(); ++i) {
      CGScan* scan = scans->GetScan(i) ? scans->GetScan(i)->scan : nullptr;
      if (!scan || !scan->IsActive() || scan->GetCurrentGroup() != 0) continue;
      side = scan->GetAxisPosition(kUltrasoundAxis);
      if ((side == CGScan::eXAxis || side == CGScan::eYAxis) && scan->GetRulerQty(side) >= 2) return scan;
    }
    return nullptr;
  }
};

TEST_F(TOFDRulerOnHost, ALayoutChosenOnTheKeysPutsTheDepthsBesideTheTimes) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  ASSERT_EQ(group->SetProbeCenterSeparation(kSeparation), S_OK);
  ASSERT_EQ(group->SetWedgeDelay(0), S_OK);
  ASSERT_EQ(group->GetContextValue(0)->GetBeamGroupValue()->SetDelayInWedge(kDelay), S_OK);
  view->SetMaterialVelocity(kVelocity, 0, 0, false);
  CTOFDManager geometry(document);
  ASSERT_DOUBLE_EQ(geometry.GetVelocity(0), kVelocity);
  ASSERT_DOUBLE_EQ(geometry.GetPCSFlat(0), kSeparation) << "a plate: the chord is the separation";
  ASSERT_DOUBLE_EQ(geometry.GetDistanceBetweenSurfaceAndPCSFlat(0), 0);

  // The ultrasound axis in time, on the Overlay page.
  view->OnHotKey(eMenu_Display, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  ASSERT_EQ(group->GetSoundPathValue(), eTime);
  // What a completed TOFD calibration leaves: the depth ruler beside the time ruler.
  ASSERT_TRUE(sonoviews::EnableTOFDRuler(view->m_scanGraphics, 0, true));
  ASSERT_EQ(run->engine.Pause(), 1);

  view->OnHotKey(eMenu_Display, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseInList(0, CUTIHMBaseLayoutManager::eGUILayout_A));
  ASSERT_EQ(document->GetUTPackagePointerValue()->GetCurrentLayoutValue(), eLayoutID_A_Scan);

  CGScan::eGraphicalAxisIndex side = CGScan::eNoAxis;
  CGScan* scan = ScanWithDepthRuler(side);
  ASSERT_NE(scan, nullptr) << "no scan of the group carries the depth ruler";
  CTickGenerator* time = scan->GetTickGenerator(side, 0);
  auto* depth = dynamic_cast<CExternalTickGenerator*>(scan->GetTickGenerator(side, 1));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(depth, nullptr);
  // At the pixel of each time the ruler shows a depth whose diffracted signal comes back at that
  // pixel's own time (the pixel's time is within half a pixel of the one asked for).
  const double pixelTime = time->GetFormatInformationPointer()->rulerRange /
                           (time->GetFormatInformationPointer()->rulerLength - 1);
  for (double microseconds : {20.0, 14.6, 30.0}) {
    SCOPED_TRACE(microseconds);
    long pixel = -1;
    ASSERT_EQ(time->PositionToPixel(microseconds, pixel), kPlotcoreDone);
    ASSERT_GE(pixel, 0) << "the time lies on the ruler";
    ASSERT_LT(pixel, time->GetFormatInformationPointer()->rulerLength);
    double at = 0, shown = -1;
    ASSERT_EQ(time->PixelToPosition(pixel, at), kPlotcoreDone);
    EXPECT_NEAR(at, microseconds, pixelTime / 2 + 1e-9);
    ASSERT_EQ(depth->PixelToPosition(pixel, shown), kPlotcoreDone);
    const double s = kSeparation / 2, z = shown / 1000;
    EXPECT_NEAR(2 * std::sqrt(s * s + z * z) / kVelocity * 1e6, at, 1e-6) << shown << " mm";
  }
  // The first of these answers 40 mm down: 50 mm each way at 5 mm/us.
  double shown = -1;
  long pixel = -1;
  ASSERT_EQ(time->PositionToPixel(20.0, pixel), kPlotcoreDone);
  ASSERT_EQ(depth->PixelToPosition(pixel, shown), kPlotcoreDone);
  EXPECT_NEAR(shown, 40, 0.5);
  // Before the lateral wave (12 us) nothing answers: depth 0.
  ASSERT_EQ(time->PositionToPixel(10.0, pixel), kPlotcoreDone);
  ASSERT_EQ(depth->PixelToPosition(pixel, shown), kPlotcoreDone);
  EXPECT_EQ(shown, 0);
  ExpectGolden(RECT{0, 81, 800, 600}, "ut-tofd-depth-ruler.png");
  run->engine.Resume();
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

}  // namespace
}  // namespace sonoviewstest
