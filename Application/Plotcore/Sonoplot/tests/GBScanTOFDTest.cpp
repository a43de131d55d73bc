// The diffraction arcs of the B-scan: the arc's points and times against the textbook law of
// the diffracted echo's path, and how the window places the arcs from its cursors through the
// diffraction ruler, raises them while a cursor is dragged, and moves that ruler.
#include <gtest/gtest.h>

#include <cmath>

#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/Sonoplot/tests/BScanTestSupport.h"

namespace {

using bscantest::kBadArgument;

constexpr uint32_t kMeasure = 3;
constexpr uint32_t kReference = 2;

class BScanTOFDTest : public bscantest::BScanBoardTest {
 protected:
  // A frozen B-scan: 40 scan units (mm at 1000 units a metre) across 40 columns, 19 ultrasound
  // units down 20 rows, so that a value is its pixel; the probe pair 50 mm apart in steel.
  void SetUp() override {
    BScanBoardTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(40, 1, 1, 19, 40, 20));
    ASSERT_EQ(scan->SetDistanceFactor(1000), kPlotcoreDone);
    ASSERT_EQ(scan->SetTOFDPCSFlat(0.05), kPlotcoreDone);
    ASSERT_EQ(scan->SetTOFDMaterialVelocity(5900), kPlotcoreDone);
    ASSERT_EQ(scan->SetTOFDWedgeDelay(2e-6), kPlotcoreDone);
    ASSERT_TRUE(scan->IsRotated());
  }
  // The diffraction ruler beside the ultrasound ruler: depth 0..38 mm, two a pixel.
  void AddTofdRuler() {
    bscantest::MakeAxis(tofd, bscantest::kTofdId, 38, CGScanUT::kTofdPaletteAxisType);
    long entry = -1;
    ASSERT_EQ(scan->AddRulerZoombar(CGScan::eYAxis, eExternalTickGenerator, ePlotcore_Cursor_Text_Position, &tofd, &entry),
              kPlotcoreDone);
    ASSERT_EQ(entry, 1);
    ASSERT_FALSE(PlotcoreFailed(scan->SetRulerAscendant(CGScan::eYAxis, 1, true)));
    // Its values are the owner's: here two a pixel over the data area's 20 rows.
    auto* values = dynamic_cast<CExternalTickGenerator*>(scan->GetTickGenerator(CGScan::eYAxis, 1));
    ASSERT_NE(values, nullptr);
    ASSERT_FALSE(PlotcoreFailed(values->SetFirstAndLastValidPixel(0, 19)));
    for (int pixel = 0; pixel < 20; ++pixel) values->GetPositionLUT()[pixel] = 2.0 * pixel;
  }
  CGHyperbolicCursor& Arc(int which) { return *scan->GetHyperbolicCursor(which); }

  CAxis tofd;
  CExternalTickGenerator external;
};

TEST_F(BScanTOFDTest, TheArcFollowsTheDiffractedEchoLaw) {
  CGHyperbolicCursor& arc = Arc(0);
  ASSERT_EQ(scan->ShowTOFDHyperbolicCursors(true), kPlotcoreDone);
  ASSERT_EQ(arc.SetCenterPosition(20), kPlotcoreDone);
  ASSERT_EQ(arc.SetDepth(10, true), kPlotcoreDone);  // 10 mm below the probes
  EXPECT_DOUBLE_EQ(arc.GetDepth(), 0.01);
  // 0.4 x 50 mm each side in 1 mm steps: 40 points, the apex twice in the middle.
  ASSERT_EQ(arc.GetDataQty(), 40u);
  const std::vector<double>& x = arc.GetArcX();
  const std::vector<double>& y = arc.GetArcY();
  EXPECT_DOUBLE_EQ(x.front(), 1);
  EXPECT_DOUBLE_EQ(x[19], 20);
  EXPECT_DOUBLE_EQ(x[20], 20);
  EXPECT_DOUBLE_EQ(x.back(), 39);
  // 2 sqrt(25^2 + 10^2) mm at 5900 m/s; 19 mm off: sqrt(44^2 + 10^2) + sqrt(6^2 + 10^2) mm. The
  // wedge delay is added and taken off again.
  EXPECT_NEAR(y[19], 9.127398, 1e-6);
  EXPECT_DOUBLE_EQ(y[19], y[20]);
  EXPECT_NEAR(y.front(), 9.624400, 1e-6);
  EXPECT_DOUBLE_EQ(y.front(), y.back());

  // Across the probe line the reflector is 19 mm aside of both probes.
  ASSERT_EQ(scan->SetTOFDScanType(eTOFDScanAcrossProbeLine), kPlotcoreDone);
  EXPECT_NEAR(arc.GetArcY().front(), 11.171022, 1e-6);
  // On the probes' flat the apex time is the separation over the velocity.
  ASSERT_EQ(scan->SetTOFDDistanceBetweenSurfaceAndPCSFlat(0.01), kPlotcoreDone);
  EXPECT_NEAR(arc.GetArcY()[19], 8.474576, 1e-6);
  EXPECT_EQ(arc.SetPCSFlat(0.05), kPlotcoreDone) << "an equal value answers done";
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanTOFDTest, NonPositiveVelocitiesAndStepsAreRefused) {
  CGHyperbolicCursor& arc = Arc(1);
  struct Case {
    const char* name;
    PLOTCORE_STATUS (CGHyperbolicCursor::*set)(const double&);
    double value;
  };
  const Case cases[] = {{"velocity 0", &CGHyperbolicCursor::SetMaterialVelocity, 0},
                        {"velocity -1", &CGHyperbolicCursor::SetMaterialVelocity, -1},
                        {"distance factor 0", &CGHyperbolicCursor::SetDistanceFactor, 0},
                        {"distance factor -5", &CGHyperbolicCursor::SetDistanceFactor, -5}};
  for (const Case& c : cases) EXPECT_EQ((arc.*c.set)(c.value), kBadArgument) << c.name;
  EXPECT_DOUBLE_EQ(arc.GetMaterialVelocity(), 5900);
  EXPECT_DOUBLE_EQ(arc.GetDistanceFactor(), 1000);
  EXPECT_EQ(scan->SetTOFDMaterialVelocity(0), kBadArgument);
}

TEST_F(BScanTOFDTest, AHiddenArcKeepsItsPointsUntilShownAndComputedAgain) {
  CGHyperbolicCursor& arc = Arc(0);
  ASSERT_EQ(scan->ShowTOFDHyperbolicCursors(true), kPlotcoreDone);
  ASSERT_EQ(arc.SetDepth(10, true), kPlotcoreDone);
  ASSERT_EQ(arc.GetDataQty(), 40u);
  ASSERT_EQ(arc.SetDepth(10, false), kPlotcoreDone);
  EXPECT_FALSE(arc.IsVisible());
  ASSERT_EQ(scan->SetTOFDPCSFlat(0.1), kPlotcoreDone);
  EXPECT_EQ(arc.GetDataQty(), 40u) << "not recomputed while hidden";
  ASSERT_EQ(arc.SetDepth(10, true), kPlotcoreDone);
  EXPECT_EQ(arc.GetDataQty(), 40u) << "the same depth computes nothing";
  ASSERT_EQ(scan->ForceTOFDHyperbolicCursorsCompute(), kPlotcoreDone);
  EXPECT_EQ(arc.GetDataQty(), 80u);
}

TEST_F(BScanTOFDTest, CursorsPlaceTheArcsThroughTheDiffractionRuler) {
  ASSERT_EQ(scan->ShowTOFDHyperbolicCursors(true), kPlotcoreDone);
  // Without the diffraction ruler the depth stays.
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(kMeasure, 5, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(2, ePlotcore_Update_Cursor_Positions)));
  EXPECT_DOUBLE_EQ(Arc(0).GetDepth(), 0);

  ASSERT_NO_FATAL_FAILURE(AddTofdRuler());
  // Rotated: the X cursors give the apex, the Y cursors the depth (pixel 5 = 10 mm).
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(2, ePlotcore_Update_Cursor_Positions)));
  EXPECT_DOUBLE_EQ(Arc(0).GetDepth(), 0.01);
  EXPECT_TRUE(Arc(0).IsVisible());
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(kMeasure, 12, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(0, ePlotcore_Update_Cursor_Positions)));
  EXPECT_DOUBLE_EQ(Arc(0).GetCenterPosition(), 12);
  EXPECT_DOUBLE_EQ(Arc(1).GetCenterPosition(), 0) << "the reference arc did not move";
  // Colour updates leave the arcs.
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(kMeasure, 14, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(0, ePlotcore_Update_Cursor_Colors)));
  EXPECT_DOUBLE_EQ(Arc(0).GetCenterPosition(), 12);

  // Both at once from the reference cursors as well.
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(kReference, 30, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(kReference, 9, false, false, 0)));
  ASSERT_EQ(scan->UpdateTOFDHyperbolicCursors(), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(Arc(1).GetCenterPosition(), 30);
  EXPECT_DOUBLE_EQ(Arc(1).GetDepth(), 0.018);
  EXPECT_DOUBLE_EQ(Arc(0).GetCenterPosition(), 14);

  // Live, the processor draws: the arcs stay hidden.
  ASSERT_EQ(scan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  EXPECT_FALSE(Arc(0).IsVisible());
  EXPECT_FALSE(Arc(1).IsVisible());
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(2, ePlotcore_Update_Cursor_Positions)));
  EXPECT_FALSE(Arc(0).IsVisible());
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanTOFDTest, ACursorOffTheDiffractionRulerHidesItsArc) {
  ASSERT_EQ(scan->ShowTOFDHyperbolicCursors(true), kPlotcoreDone);
  ASSERT_NO_FATAL_FAILURE(AddTofdRuler());
  // The diffraction ruler's values cover the data area's 20 rows, as the container gives them.
  ASSERT_FALSE(PlotcoreFailed(external.SetFirstAndLastValidPixel(0, 19)));
  ASSERT_FALSE(PlotcoreFailed(
      scan->GetRulerZoombar(CGScan::eYAxis, 1)->SetTickGeneratorPointer(&external, eExternalTickGenerator, false)));
  // The ultrasound ruler zoomed to its second half: value 2 falls above the data area.
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetRulerLimits(9.5, 9.5, false, false, false, 0)));
  scan->UpdateYRulerZoombar(0x0C, 0);
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(kMeasure, 2, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(2, ePlotcore_Update_Cursor_Positions)));
  EXPECT_FALSE(Arc(0).IsVisible());
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(kMeasure, 15, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scan->UpdateCursor(2, ePlotcore_Update_Cursor_Positions)));
  EXPECT_TRUE(Arc(0).IsVisible());
}

TEST_F(BScanTOFDTest, TheDiffractionRulerMovesBetweenTheSides) {
  EXPECT_EQ(scan->SetTOFDRulerPosition(CGScan::eYAxis), kPlotcoreDone) << "X has no second ruler";
  EXPECT_EQ(scan->GetRulerQty(CGScan::eYAxis), 1u);
  EXPECT_EQ(scan->SetTOFDRulerPosition(CGScan::eZAxis), kBadArgument);
  ASSERT_NO_FATAL_FAILURE(AddTofdRuler());
  ASSERT_EQ(scan->SetTOFDRulerPosition(CGScan::eXAxis), kPlotcoreDone);
  EXPECT_EQ(scan->GetRulerQty(CGScan::eXAxis), 2u);
  EXPECT_EQ(scan->GetRulerQty(CGScan::eYAxis), 1u);
  int32_t orientation = -1;
  ASSERT_EQ(scan->GetRuler(CGScan::eXAxis, 1)->GetOrientation(orientation), kPlotcoreDone);
  EXPECT_EQ(orientation, ePlotcore_Horizontal);
  EXPECT_EQ(scan->GetRuler(CGScan::eXAxis, 1)->GetAxis(), &tofd);
  ASSERT_EQ(scan->SetTOFDRulerPosition(CGScan::eYAxis), kPlotcoreDone);
  EXPECT_EQ(scan->GetRulerQty(CGScan::eYAxis), 2u);
  ASSERT_EQ(scan->GetRuler(CGScan::eYAxis, 1)->GetOrientation(orientation), kPlotcoreDone);
  EXPECT_EQ(orientation, ePlotcore_Vertical);
}

TEST_F(BScanTOFDTest, ADraggedCursorBringsItsArcForward) {
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(kMeasure, 12, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(kReference, 30, false, false, 0)));
  scan->UpdateToolsPos();
  const RECT data = scan->GetClientDataRect();
  const auto zOf = [&](CGDynObject* object) {
    for (const CGScan::SZOrderedObjectInfo& info : scan->GetZOrderedObjects()) {
      if (info.object == object) return info.z;
    }
    return -1L;
  };
  EXPECT_EQ(zOf(&Arc(0)), 0);
  EXPECT_TRUE(Arc(0).IsOnBkgnd());
  ASSERT_FALSE(PlotcoreFailed(scan->GrabObject(MK_LBUTTON, CPoint(data.left + 12, data.top + 10))));
  ASSERT_NE(scan->GetGrabbedCursor(), nullptr);
  EXPECT_EQ(scan->GetGrabbedCursor()->GetType(), CGCursorObj::eMeasure);
  EXPECT_EQ(zOf(&Arc(0)), 1000);
  EXPECT_FALSE(Arc(0).IsOnBkgnd());
  EXPECT_TRUE(Arc(1).IsOnBkgnd()) << "the reference arc stays behind";
  ASSERT_FALSE(PlotcoreFailed(scan->ReleaseObject(0, CPoint(data.left + 12, data.top + 10))));
  EXPECT_TRUE(Arc(0).IsOnBkgnd());
}

using ArcPictureTest = bscantest::BScanBoardTest;

TEST_F(ArcPictureTest, DiffractionArcsOverAFrozenBScan) {
  // 120 mm of scan across 120 columns; 30 us of sound path down 96 rows; 4 samples a microsecond.
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(120, 1, 1, 120, 120, 96));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetAxisLimits(0, 30, false, true, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetRulerLimits(0, 30, true, true, false, 0)));
  scan->UpdateYRulerZoombar(0x7F, 0);
  ASSERT_EQ(scan->SetDistanceFactor(1000), kPlotcoreDone);
  // A point reflector 40 mm deep at 60 mm under probes 100 mm apart: its echo, 4 samples a us.
  for (DWORD c = 0; c < 120; ++c) {
    const double u = (static_cast<double>(c) - 60) / 1000;
    const double t = (std::sqrt((0.05 + u) * (0.05 + u) + 0.0016) + std::sqrt((0.05 - u) * (0.05 - u) + 0.0016)) /
                     5900 * 1e6;
    std::vector<BYTE> line(120, 30);
    const int at = static_cast<int>(t * 4);
    for (int s = at - 1; s <= at + 1; ++s) {
      if (s >= 0 && s < 120 && std::fabs(u) < 0.045) line[s] = 220;
    }
    Put(c, 0, 0, line);
  }
  CAxis tofd;
  bscantest::MakeAxis(tofd, bscantest::kTofdId, 60, CGScanUT::kTofdPaletteAxisType);
  long entry = -1;
  ASSERT_EQ(scan->AddRulerZoombar(CGScan::eYAxis, eExternalTickGenerator, ePlotcore_Cursor_Text_Position, &tofd, &entry),
            kPlotcoreDone);
  // The diffraction ruler's values are its owner's: at each pixel the depth whose tip answers at
  // the time of the ultrasound ruler there, t = 2 sqrt(50 mm^2 + z^2) / v.
  CTickGenerator* time = scan->GetTickGenerator(CGScan::eYAxis, 0);
  auto* depths = dynamic_cast<CExternalTickGenerator*>(scan->GetTickGenerator(CGScan::eYAxis, 1));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(depths, nullptr);
  const long rows = time->GetFormatInformationPointer()->rulerLength;
  ASSERT_FALSE(PlotcoreFailed(depths->SetFirstAndLastValidPixel(0, static_cast<int32_t>(rows - 1))));
  for (long pixel = 0; pixel < rows; ++pixel) {
    double us = 0;
    ASSERT_FALSE(PlotcoreFailed(time->PixelToPosition(pixel, us)));
    const double half = us * 1e-6 * 5900 / 2;
    depths->GetPositionLUT()[pixel] = half > 0.05 ? std::sqrt(half * half - 0.0025) * 1000 : 0;
  }
  ASSERT_FALSE(PlotcoreFailed(depths->UpdateLonguestNumberString()));
  ASSERT_EQ(scan->SetTOFDPCSFlat(0.1), kPlotcoreDone);
  ASSERT_EQ(scan->SetTOFDMaterialVelocity(5900), kPlotcoreDone);
  ASSERT_EQ(scan->ShowTOFDHyperbolicCursors(true), kPlotcoreDone);
  // The measure cursor on the reflector's apex: 60 mm, 21.7 us (40 mm down); the reference
  // cursor 20 mm shallower, 18.25 us, further along.
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(3, 60, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(3, 2 * std::sqrt(0.0025 + 0.0016) / 5900 * 1e6, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(2, 90, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetPos(2, 2 * std::sqrt(0.0025 + 0.0004) / 5900 * 1e6, false, false, 0)));
  scan->UpdateToolsPos();
  ASSERT_EQ(scan->UpdateTOFDHyperbolicCursors(), kPlotcoreDone);
  uint32_t cut = 0;
  POINT first{0, 0};
  scan->UpdateBScanTypeSignal(cut, first);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_TRUE(screen);
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, bscantest::PlaceFor(120, 96)),
                                    "bscan-tofd-arcs.png");
}

}  // namespace
