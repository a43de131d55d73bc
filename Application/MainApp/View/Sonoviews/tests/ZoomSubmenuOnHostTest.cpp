// The Zoom submenu of the Display menu of the conventional main view on the device host, by the
// front-panel keys: the scans on screen and "Off" to choose from, the zoom types with their
// values (start and end, start and range, centre and range), what a typed value does to the
// scan's ruler, "Off" giving every ruler its whole axis back, and the TOFD depth ruler that
// follows a zoom of the ultrasound axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/ExternalTickGenerator.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/TOFD/CTOFDManager.h"

namespace sonoviewstest {
namespace {

class CZoomView : public CUTMainView {
 public:
  using CVQDUTViewClass::m_scanGraphics;
  CZoomManager* Zoom() const { return m_zoomManager; }
};

class ZoomSubmenuOnHost : public MainViewOnHost<CZoomView, Module::Conventional> {
 protected:

  // The scans hold the setup's A-scan points from the view's start on: with one point the
  // ultrasound axis could not be zoomed at all.
  void ExpectTheScansHoldTheSetupPoints() {
    const long points = document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
    ASSERT_GT(points, 32);
    PLOTCORE_STATUS status = kPlotcoreDone;
    ASSERT_EQ(view->GetScans()->GetPointsQty(status, 0), points);
    ASSERT_FALSE(PlotcoreFailed(status));
  }
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  std::u16string Caption(int position) {
    CVQDControl* control = P(position);
    return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
  }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> all;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) all.push_back(Caption(i));
    return all;
  }
  std::u16string Item(int position, unsigned char item) {
    return std::u16string(static_cast<LPCTSTR>(P(position)->GetStringValue(item)));
  }
  void ShowZoom() {
    view->OnHotKey(eMenu_Display, eSubMenu_3, eParam_1, false);
    driver->PumpUntilIdle();
  }
  // The A-scan as the display list names it, with its position in the list.
  CGScan* AScan(int& position) {
    for (unsigned char item = 0; item + 1 < P(0)->GetListItemQuantity(); ++item) {
      if (Item(0, item) == u"A-Scan") position = item;
    }
    std::vector<CZoomManager::SScanInfo> infos;
    view->Zoom()->GetScanInfos(infos);
    for (const CZoomManager::SScanInfo& info : infos) {
      if (info.name == u"A-Scan" && info.scan && info.scan->IsActive() && position >= 0) return info.scan;
    }
    return nullptr;
  }
  struct Ruler {
    double start = 0, end = 0;
  };
  Ruler RulerOf(CGScan* scan, CGScan::eGraphicalAxisIndex side) {
    Ruler ruler;
    CAxis* axis = scan->GetAxis(side, 0);
    EXPECT_NE(axis, nullptr);
    if (!axis) return ruler;
    axis->GetRulerStart(ruler.start, scan->GetCurrentGroup());
    axis->GetRulerEnd(ruler.end, scan->GetCurrentGroup());
    return ruler;
  }
  Ruler AxisOf(CGScan* scan, CGScan::eGraphicalAxisIndex side) {
    Ruler whole;
    CAxis* axis = scan->GetAxis(side, 0);
    if (!axis) return whole;
    axis->GetAxisStart(whole.start, scan->GetCurrentGroup());
    axis->GetAxisEnd(whole.end, scan->GetCurrentGroup());
    return whole;
  }
  // With the acquisition held, the A-scan chosen on the zoom page by the keys.
  void ZoomTheAScan(Keypad& keys, CGScan*& ascan) {
    ASSERT_TRUE(keys.Connected()) << keys.Error();
    ASSERT_EQ(run->engine.Pause(), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectTheScansHoldTheSetupPoints());
    ShowZoom();
    int position = -1;
    ascan = AScan(position);
    ASSERT_NE(ascan, nullptr) << "the A-scan is not in the display list";
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, position));
  }
  void ExpectNothingReported() {
    EXPECT_TRUE(view->reports.empty());
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
    EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  }
};

// Each zoom type read its two values by its own meaning: typed on the keys into P3 and P4, the
// A-scan's ultrasound ruler shows [a, b], [a, a + r] or [c - r/2, c + r/2].
TEST_F(ZoomSubmenuOnHost, EachZoomTypeSetsTheRulerByTheKeys) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(run->engine.Pause(), 1);
  ASSERT_NO_FATAL_FAILURE(ExpectTheScansHoldTheSetupPoints());
  ShowZoom();
  ASSERT_GE(P(0)->GetListItemQuantity(), 2);
  const unsigned char off = static_cast<unsigned char>(P(0)->GetListItemQuantity() - 1);
  EXPECT_EQ(Item(0, off), u"Off");
  EXPECT_EQ(P(0)->GetListSelection(), off);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Display", u"", u"", u"", u"", u""}));

  int position = -1;
  CGScan* ascan = AScan(position);
  ASSERT_NE(ascan, nullptr) << "the A-scan is not in the display list";
  const Ruler whole = AxisOf(ascan, CGScan::eXAxis);
  ASSERT_LT(whole.start, whole.end);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, position));
  EXPECT_EQ(view->Zoom()->GetCurrentScanID(), ascan->GetWndID());
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Display", u"Type", u"Start", u"End", u"Start", u"End"}));
  // The six types of the view; the A-scan follows no cursor, and zooms on its gates.
  ASSERT_EQ(P(1)->GetListItemQuantity(), 6);
  const std::vector<std::u16string> types = {u"Absolute", u"Start", u"Center", u"Cursor", u"Gate A", u"Gate B"};
  for (unsigned char i = 0; i < 6; ++i) {
    EXPECT_EQ(Item(1, i), types[i]);
    EXPECT_EQ(P(1)->GetControlList()->IsListItemLocked(i), i == 3) << i;
  }
  EXPECT_DOUBLE_EQ(P(2)->GetDoubleValue(), whole.start);
  EXPECT_DOUBLE_EQ(P(3)->GetDoubleValue(), whole.end);

  // A part of the axis well inside it, in whole units of the ruler.
  const double span = whole.end - whole.start;
  const double a = std::round(whole.start + span / 4), b = std::round(whole.start + span / 2);
  const double r = std::round(span / 8), c = std::round(whole.start + span / 3);
  ASSERT_GT(r, 0);
  const struct {
    unsigned char type;
    std::vector<std::u16string> captions;
    double first, second;
    Ruler expected;
  } cases[] = {
      {0, {u"Start", u"End"}, a, b, {a, b}},
      {1, {u"Start", u"Range"}, a, r, {a, a + r}},
      {2, {u"Center", u"Range"}, c, r, {c - r / 2, c + r / 2}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.type));
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, k.type));
    EXPECT_EQ(Caption(2), k.captions[0]);
    EXPECT_EQ(Caption(3), k.captions[1]);
    // The range first, so that the start or centre then lands inside the axis.
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(3, std::to_string(static_cast<long>(k.second))));
    ASSERT_NO_FATAL_FAILURE(keys.TypeInto(2, std::to_string(static_cast<long>(k.first))));
    const Ruler shown = RulerOf(ascan, CGScan::eXAxis);
    EXPECT_NEAR(shown.start, k.expected.start, 1e-6);
    EXPECT_NEAR(shown.end, k.expected.end, 1e-6);
    // The page reads back what the ruler took.
    EXPECT_NEAR(P(2)->GetDoubleValue(), k.first, 1e-6);
    EXPECT_NEAR(P(3)->GetDoubleValue(), k.second, 1e-6);
    // The zoomed ruler and the page; the echoes above depend on how many cycles were acquired.
    if (k.type == 1) ExpectGolden(RECT{0, 505, 800, 600}, "ut-zoom-start-range.png");
  }

  // "Off": every ruler shows its whole axis again, and the page is empty beside the list.
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, off));
  const Ruler after = RulerOf(ascan, CGScan::eXAxis);
  EXPECT_DOUBLE_EQ(after.start, whole.start);
  EXPECT_DOUBLE_EQ(after.end, whole.end);
  EXPECT_EQ(view->Zoom()->GetCurrentScanID(), 0u);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Display", u"", u"", u"", u"", u""}));
  run->engine.Resume();
  ExpectNothingReported();
}

// A zoom made on the scan itself, away from the page, shows on the page while it is open.
TEST_F(ZoomSubmenuOnHost, AZoomMadeElsewhereShowsOnThePage) {
  Keypad keys(*driver, *view);
  CGScan* ascan = nullptr;
  ASSERT_NO_FATAL_FAILURE(ZoomTheAScan(keys, ascan));
  const Ruler whole = AxisOf(ascan, CGScan::eXAxis);
  const double start = std::round(whole.start + (whole.end - whole.start) / 4);
  const double end = std::round(whole.start + (whole.end - whole.start) / 2);
  ASSERT_FALSE(PlotcoreFailed(view->Zoom()->SetZoomOnScan(ascan->GetWndID(), CGScan::eXAxis, start, end, true, true)));
  driver->PumpUntilIdle();
  EXPECT_NEAR(P(2)->GetDoubleValue(), start, 1e-6);
  EXPECT_NEAR(P(3)->GetDoubleValue(), end, 1e-6);
  run->engine.Resume();
  ExpectNothingReported();
}

// "Gate A" zooms the A-scan onto gate A at once, the scan staying the zoomed one and the list
// back on "Absolute" with the gate's part of the axis; with gate A synchronised on gate I the
// type is locked.
TEST_F(ZoomSubmenuOnHost, AGateTypeZoomsOnTheGateUnlessTheGateFollowsAnother) {
  Keypad keys(*driver, *view);
  CGScan* ascan = nullptr;
  ASSERT_NO_FATAL_FAILURE(ZoomTheAScan(keys, ascan));
  const Ruler whole = AxisOf(ascan, CGScan::eXAxis);
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(keys.Key("down"));
  ASSERT_NO_FATAL_FAILURE(keys.Key("enter"));
  EXPECT_EQ(view->Zoom()->GetCurrentScanID(), ascan->GetWndID());
  EXPECT_EQ(P(1)->GetListSelection(), 0);
  const Ruler shown = RulerOf(ascan, CGScan::eXAxis);
  EXPECT_GT(shown.end - shown.start, 0);
  EXPECT_LT(shown.end - shown.start, whole.end - whole.start) << "the gate is narrower than the A-scan";
  EXPECT_GE(shown.start, whole.start);
  EXPECT_LE(shown.end, whole.end);
  // The page shows it to its two decimals.
  EXPECT_NEAR(P(2)->GetDoubleValue(), shown.start, 0.005);
  EXPECT_NEAR(P(3)->GetDoubleValue(), shown.end, 0.005);

  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->GetContextValue(0)->GetGateValue(eGate_A)->SetSynchronisation(eGate_I), S_OK);
  ShowZoom();
  EXPECT_TRUE(P(1)->GetControlList()->IsListItemLocked(4)) << "Gate A";
  EXPECT_FALSE(P(1)->GetControlList()->IsListItemLocked(5)) << "Gate B";
  run->engine.Resume();
  ExpectNothingReported();
}

// The depth ruler of a TOFD-calibrated group follows a zoom of its time axis: at the pixel of
// each time the ruler shows the depth whose diffracted signal arrives then,
// t = 2 sqrt(s^2 + z^2) / v, the axis's times counted from the end of the delay before the part.
TEST_F(ZoomSubmenuOnHost, TheTOFDDepthRulerFollowsAZoomOfTheTimeAxis) {
  static constexpr double kVelocity = 5000, kDelay = 1e-6, kSeparation = 0.06;
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  ASSERT_EQ(group->SetProbeCenterSeparation(kSeparation), S_OK);
  ASSERT_EQ(group->SetWedgeDelay(0), S_OK);
  ASSERT_EQ(group->GetContextValue(0)->GetBeamGroupValue()->SetDelayInWedge(kDelay), S_OK);
  view->SetMaterialVelocity(kVelocity, 0, 0, false);
  view->OnHotKey(eMenu_Display, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  ASSERT_EQ(group->GetSoundPathValue(), eTime);
  // What a completed TOFD calibration leaves.
  ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
  ASSERT_NE(group->GetIsTOFDCalibratedValue(), 0);
  ASSERT_TRUE(sonoviews::EnableTOFDRuler(view->m_scanGraphics, 0, true));
  ASSERT_EQ(run->engine.Pause(), 1);
  view->OnHotKey(eMenu_Display, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseInList(0, CUTIHMBaseLayoutManager::eGUILayout_A));
  ASSERT_NO_FATAL_FAILURE(ExpectTheScansHoldTheSetupPoints());

  ShowZoom();
  int position = -1;
  CGScan* ascan = AScan(position);
  ASSERT_NE(ascan, nullptr);
  ASSERT_GE(ascan->GetRulerQty(CGScan::eXAxis), 2) << "no depth ruler beside the time ruler";
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, position));
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, 0));
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(3, "32"));
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(2, "14"));
  const Ruler shown = RulerOf(ascan, CGScan::eXAxis);
  ASSERT_NEAR(shown.start, 14, 1e-6);
  ASSERT_NEAR(shown.end, 32, 1e-6);

  CTickGenerator* time = ascan->GetTickGenerator(CGScan::eXAxis, 0);
  auto* depth = dynamic_cast<CExternalTickGenerator*>(ascan->GetTickGenerator(CGScan::eXAxis, 1));
  ASSERT_NE(time, nullptr);
  ASSERT_NE(depth, nullptr);
  const double pixelTime =
      time->GetFormatInformationPointer()->rulerRange / (time->GetFormatInformationPointer()->rulerLength - 1);
  for (double microseconds : {15.0, 20.0, 30.0}) {
    SCOPED_TRACE(microseconds);
    long pixel = -1;
    ASSERT_EQ(time->PositionToPixel(microseconds, pixel), kPlotcoreDone);
    ASSERT_GE(pixel, 0);
    ASSERT_LT(pixel, time->GetFormatInformationPointer()->rulerLength);
    double at = 0, z = -1;
    ASSERT_EQ(time->PixelToPosition(pixel, at), kPlotcoreDone);
    EXPECT_NEAR(at, microseconds, pixelTime / 2 + 1e-9);
    ASSERT_EQ(depth->PixelToPosition(pixel, z), kPlotcoreDone);
    const double s = kSeparation / 2, metres = z / 1000;
    EXPECT_NEAR(2 * std::sqrt(s * s + metres * metres) / kVelocity * 1e6, at, 1e-6) << z << " mm";
  }
  // 20 us: 50 mm each way at 5 mm/us, 40 mm down.
  long pixel = -1;
  double z = -1;
  ASSERT_EQ(time->PositionToPixel(20.0, pixel), kPlotcoreDone);
  ASSERT_EQ(depth->PixelToPosition(pixel, z), kPlotcoreDone);
  EXPECT_NEAR(z, 40, 0.5);
  // The two rulers and the page.
  ExpectGolden(RECT{0, 482, 800, 600}, "ut-zoom-tofd-depth-ruler.png");
  run->engine.Resume();
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
