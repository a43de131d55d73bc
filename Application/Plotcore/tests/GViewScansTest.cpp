// The scans container: its creation steps, registration of scans, axes, components and
// layouts, placement by quadrant fractions, showing and hiding, and colours.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Plotcore/GGrid.h"
#include "Application/Plotcore/ZoomManager.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"

namespace {

using plotcoretest::CRecordingComponent;
using plotcoretest::CTestScan;
using plotcoretest::CTestView;
using plotcoretest::kScanA;
using plotcoretest::kScanB;

class GViewScansTest : public plotcoretest::ViewScansTest {};

TEST_F(GViewScansTest, CreateRunsTheDerivedStepsInOrderAndStaysHidden) {
  auto view = MakeView(300, 200);
  EXPECT_EQ(view->log, (std::vector<std::string>{"CreateAxis", "SetPosQtyToAxis 101 0", "InitAxis 101 0",
                                                 "SetPosQtyToAxis 102 0", "InitAxis 102 0", "SetPosQtyToAxis 103 0",
                                                 "InitAxis 103 0", "SetPosQtyToAxis 104 0", "InitAxis 104 0",
                                                 "CreateScans", "InitScans 0", "CreateLayouts", "InitAxisLinks 0"}));
  EXPECT_EQ(view->GetGroupQty(), 1);
  EXPECT_EQ(view->GetCurrentGroup(), 0);
  EXPECT_FALSE(view->CWnd::IsWindowVisible());
  EXPECT_EQ(view->GetHideCounter(), 1);
  // The zoom manager knows every scan, in the order they were added.
  std::vector<CZoomManager::SScanInfo> scans;
  view->GetZoomManagerPtr()->GetScanInfos(scans);
  ASSERT_EQ(scans.size(), 4u);
  EXPECT_EQ(scans[0].scanId, kScanA);
  EXPECT_EQ(scans[1].scanId, kScanB);
  EXPECT_EQ(scans[2].scanId, plotcoretest::kScanC);
  EXPECT_EQ(scans[3].scanId, plotcoretest::kScanS);
  EXPECT_EQ(view->GetAxisPtr(101), view->x);
  EXPECT_EQ(view->GetAxisPtr(7), nullptr);
  // Scheme set 1, index 0: the scans' data zone is black and their border blue.
  EXPECT_EQ(view->a->GetDataZoneBackgroundColor(CGScan::eBackgroundStyle0), 0x000000u);
  EXPECT_EQ(view->a->GetDataZoneBackgroundColor(CGScan::eBackgroundStyle1), 0x646464u);
  // Every scan draws its tables from the container's pool, which has no limit and lives on the heap.
  EXPECT_EQ(view->a->GetLUTPoolPointer(), view->GetSHORTLUTPool());
  EXPECT_EQ(view->b->GetLUTPoolPointer(), view->GetSHORTLUTPool());
  EXPECT_EQ(view->GetSHORTLUTPool()->GetMemoryLimit(), 0xFFFFFFFFu);

  CTestView unmanaged;
  EXPECT_EQ(unmanaged.Create(RECT{0, 0, 10, 10}, &m_parent, 401, CGWndObject::eDeviceContextWindow, nullptr),
            kPlotcoreBadArgument);
}

TEST_F(GViewScansTest, QuadrantFractionsPlaceTheScansOfTheAppliedLayout) {
  auto view = MakeView(690, 440);
  view->ShowGDI(true);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  // Index 7 is one half: 220 of 440.
  EXPECT_EQ(PlaceInParent(*view->a), (RECT{0, 0, 690, 220}));
  EXPECT_EQ(PlaceInParent(*view->b), (RECT{0, 220, 690, 440}));
  EXPECT_TRUE(view->a->CWnd::IsWindowVisible());
  EXPECT_TRUE(view->b->CWnd::IsWindowVisible());
  EXPECT_EQ(view->a->GetViewportID(), 0u);
  EXPECT_EQ(view->b->GetViewportID(), 1u);

  RECT rect{};
  ASSERT_EQ(view->GetFormatedRect(SQuadRect{5, 0, 16, 16}, rect), kPlotcoreDone);
  EXPECT_EQ(rect, (RECT{0, 147, 690, 440}));  // 440 x 0.33333 + 0.5 = 147.2
  EXPECT_EQ(view->GetFormatedRect(SQuadRect{0, 0, 17, 16}, rect), kPlotcoreBadArgument);
  EXPECT_EQ(rect, (RECT{0, 0, 0, 0}));

  // The other layout hides B; the same id again changes nothing.
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutA), kPlotcoreLayoutApplied);
  EXPECT_EQ(view->SetLayout(plotcoretest::kLayoutA), kPlotcoreUnchanged);
  EXPECT_FALSE(view->layoutAB->IsApplied());
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  EXPECT_EQ(PlaceInParent(*view->a), (RECT{0, 0, 690, 440}));
  EXPECT_FALSE(view->b->CWnd::IsWindowVisible());
  EXPECT_EQ(view->b->GetViewportID(), 0xFFFFFFFFu);

  // No layout with that id: every scan inactive, all hidden by the next re-layout.
  EXPECT_EQ(view->SetLayout(77), kPlotcoreDone);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  EXPECT_FALSE(view->a->CWnd::IsWindowVisible());
  EXPECT_FALSE(view->b->CWnd::IsWindowVisible());
}

TEST_F(GViewScansTest, TheMapsAreShownAndHiddenByTheirLayouts) {
  auto view = MakeView(690, 440);
  m_reports.Clear();  // no video window off the board
  view->ShowGDI(true);
  plotcoretest::FiringCounter unapplied;
  unapplied.RegisterOn(view->layoutMaps->UnAppliedEvent);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutMaps), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  // Index 11 is 0.66666: 690 x 0.66666 + 0.5 = 460.5, so the C-scan ends at 460.
  EXPECT_EQ(PlaceInParent(*view->cscan), (RECT{0, 0, 460, 440}));
  EXPECT_EQ(PlaceInParent(*view->chart), (RECT{460, 0, 690, 440}));
  EXPECT_TRUE(view->cscan->CWnd::IsWindowVisible());
  EXPECT_TRUE(view->chart->CWnd::IsWindowVisible());
  EXPECT_FALSE(view->a->CWnd::IsWindowVisible());
  EXPECT_FALSE(view->b->CWnd::IsWindowVisible());
  EXPECT_EQ(view->cscan->GetViewportID(), 0u);
  EXPECT_EQ(view->chart->GetViewportID(), 1u);
  EXPECT_EQ(view->a->GetViewportID(), 0xFFFFFFFFu);

  // The C-scan: 10 x 5 cells through the container, its tables from the container's pool. Its
  // data area is 460 less the Y ruler (20), the palette strip (10) and the Z ruler (20): X 0 to
  // 100 spans 410 pixels, 41 a cell.
  EXPECT_EQ(view->cscan->GetLUTPoolPointer(), view->GetSHORTLUTPool());
  ASSERT_EQ(view->SetPatchSize(0, 0, 0, 0, 10, 5), kPlotcoreDone);
  EXPECT_EQ(view->cscan->GetPatchSizeX(), 10u);
  view->cscan->Render();
  ASSERT_NE(view->cscan->GetXLUTIndex(), CGCScan::kNoTable);
  ASSERT_NE(view->cscan->GetYLUTIndex(), CGCScan::kNoTable);
  const TLookUpTable<int16_t>* xs =
      view->GetSHORTLUTPool()->GetLUT(static_cast<unsigned long>(view->cscan->GetXLUTIndex()));
  ASSERT_NE(xs, nullptr);
  EXPECT_EQ(xs->GetParameters().cellCount, 10u);
  EXPECT_DOUBLE_EQ(xs->GetParameters().spanLength, 410);
  EXPECT_DOUBLE_EQ(xs->GetPixelsPerCell(), 41);
  EXPECT_EQ(view->cscan->FrameWidth(), 410);
  // The strip chart's curves fill its data area (230 less 20 and 30 for its rulers) and it
  // starts over when shown.
  for (uint32_t i = 0; i < plotcoretest::kChartCurves; ++i) {
    const RECT curve = view->chart->GetCurve(i)->GetContRect();
    EXPECT_EQ(curve.right - curve.left, 180) << i;
  }
  EXPECT_TRUE(view->chart->IsRedrawAll());

  // Scan A alone: the maps go, their layout announces it once.
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutA), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  EXPECT_FALSE(view->cscan->CWnd::IsWindowVisible());
  EXPECT_FALSE(view->chart->CWnd::IsWindowVisible());
  EXPECT_EQ(PlaceInParent(*view->a), (RECT{0, 0, 690, 440}));
  EXPECT_EQ(unapplied.count, 1);
  EXPECT_FALSE(view->cscan->IsActive());
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansTest, WithoutAVideoWindowTheScansArePlacedAnyway) {
  // Off the board there is no video window to open: reported where it failed and where the
  // placement went on without it.
  auto view = MakeView(690, 440);
  EXPECT_EQ(m_reports.Tags(), (std::vector<std::u16string>{u"GViewScans", u"GViewScans"}));
  EXPECT_EQ(view->CreateOverlayWindow(), kPlotcoreNoOverlayWindow);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  EXPECT_EQ(PlaceInParent(*view->b), (RECT{0, 220, 690, 440}));
}

TEST_F(GViewScansTest, LockedLayoutUpdatesWaitForTheUnlock) {
  auto view = MakeView(690, 440);
  ASSERT_EQ(view->SetLayout(plotcoretest::kLayoutAB), kPlotcoreLayoutApplied);
  view->SetLayoutUpdateLockedState(true);
  ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
  EXPECT_TRUE(view->IsLayoutUpdateMessagesIntercepted());
  EXPECT_EQ(PlaceInParent(*view->a), (RECT{0, 0, 151, 91})) << "not moved while locked";
  view->SetLayoutUpdateLockedState(false);
  EXPECT_FALSE(view->IsLayoutUpdateMessagesIntercepted());
  EXPECT_EQ(PlaceInParent(*view->a), (RECT{0, 0, 690, 220}));
}

TEST_F(GViewScansTest, HidingNestsAndGDIInitMutesBothKindsOfMessages) {
  auto view = MakeView(300, 200);
  view->ShowGDI(false);  // the second hide
  view->ShowGDI(true);
  EXPECT_FALSE(view->CWnd::IsWindowVisible());
  view->ShowGDI(true);
  EXPECT_TRUE(view->CWnd::IsWindowVisible());
  view->ShowGDI(true);  // never below 0
  EXPECT_EQ(view->GetHideCounter(), 0);

  view->ActivateOutRulerMessages(false);
  bool owner = false, ruler = true;
  ASSERT_EQ(view->BeginGDIInit(owner, ruler), kPlotcoreDone);
  EXPECT_TRUE(owner);
  EXPECT_FALSE(ruler);
  EXPECT_FALSE(view->IsOutMessagesActive());
  EXPECT_FALSE(view->CWnd::IsWindowVisible());
  ASSERT_EQ(view->EndGDIInit(true, true), kPlotcoreDone);
  EXPECT_TRUE(view->IsOutMessagesActive());
  EXPECT_TRUE(view->IsOutRulerMessagesActive());
  EXPECT_TRUE(view->CWnd::IsWindowVisible());
}

TEST_F(GViewScansTest, RegistrationRefusesDuplicatesAndWindowlessScans) {
  CTestView uncreated;
  CAxis extra;
  ASSERT_EQ(extra.Create(1, 120), kPlotcoreDone);
  EXPECT_EQ(uncreated.AddAxis(&extra), kPlotcoreMissingObject) << "no zoom manager before Create";

  auto view = MakeView(300, 200);
  CTestScan unborn(7, view->x, view->y, nullptr, nullptr);
  EXPECT_EQ(view->AddScan(&unborn, false), kPlotcoreBadArgument);
  EXPECT_EQ(view->AddScan(view->a, false), kPlotcoreUnchanged);
  CTestScan other(7, view->x, view->y, nullptr, nullptr);
  ASSERT_EQ(other.Create(RECT{0, 0, 151, 91}, view.get(), 303, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  ASSERT_EQ(view->AddScan(&other, true), kPlotcoreDone);
  ASSERT_EQ(view->GetScansQuantity(), 5u);
  EXPECT_EQ(view->GetScan(4)->owned, 0);
  EXPECT_EQ(view->GetScan(5), nullptr);
  EXPECT_EQ(other.GetDataZoneBackgroundColor(CGScan::eBackgroundStyle1), 0x646464u) << "given the scheme";
  ASSERT_EQ(view->RemoveScan(&other), kPlotcoreDone);
  EXPECT_EQ(view->RemoveScan(&other), kPlotcoreUnchanged);
  EXPECT_NE(other.m_hWnd, nullptr) << "removal destroys nothing";
  EXPECT_EQ(view->RemoveAtScan(4), kPlotcoreBadArgument);

  // Axes: the same id twice is refused; removal takes exactly that axis, owned ones stay.
  CAxis second;
  ASSERT_EQ(second.Create(1, 121), kPlotcoreDone);
  ASSERT_EQ(view->AddAxis(&extra), kPlotcoreDone);
  ASSERT_EQ(view->AddAxis(&second), kPlotcoreDone);
  EXPECT_EQ(view->AddAxis(&extra), kPlotcoreUnchanged);
  ASSERT_EQ(view->RemoveAxis(&extra), kPlotcoreDone);
  EXPECT_EQ(view->GetAxisPtr(120), nullptr);
  EXPECT_EQ(view->GetAxisPtr(121), &second);
  EXPECT_EQ(view->RemoveAxis(view->x), kPlotcoreUnchanged);
  EXPECT_EQ(view->GetAxisPtr(101), view->x);
  ASSERT_EQ(view->RemoveAxis(&second), kPlotcoreDone);

  // Components must be initialised first; one id once.
  CRecordingComponent component(9);
  EXPECT_EQ(view->AddGraphicComponent(&component), kPlotcoreUnchanged);
  ASSERT_EQ(component.Initialise(view.get(), &m_parent, CGWndObject::eDeviceContextWindow, &m_manager, 1, 2, 3, 4, 5,
                                 6, 7, 8),
            kPlotcoreDone);
  ASSERT_EQ(view->AddGraphicComponent(&component), kPlotcoreDone);
  CRecordingComponent twin(9);
  twin.Initialise(view.get(), nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(view->AddGraphicComponent(&twin), kPlotcoreUnchanged);
  ASSERT_EQ(view->RemoveGraphicComponent(&component), kPlotcoreDone);
  EXPECT_EQ(view->RemoveGraphicComponent(&component), kPlotcoreUnchanged);
  EXPECT_TRUE(component.IsInitialised());

  // Layouts by id; removing one does not un-apply it.
  CGdiLayout layout(plotcoretest::kLayoutA);
  EXPECT_EQ(view->AddLayout(&layout), kPlotcoreUnchanged);
  CGdiLayout third(3);
  ASSERT_EQ(view->AddLayout(&third), kPlotcoreDone);
  ASSERT_EQ(view->SetLayout(3), kPlotcoreLayoutApplied);
  ASSERT_EQ(view->RemoveLayout(&third), kPlotcoreDone);
  EXPECT_TRUE(third.IsApplied());
  EXPECT_EQ(view->RemoveLayout(&third), kPlotcoreUnchanged);
}

// A scan whose operations throw once armed, as a failing allocation inside one would.
class CThrowingScan : public CTestScan {
 public:
  using CTestScan::CTestScan;
  PLOTCORE_STATUS Clear() override { return armed ? Throw() : CTestScan::Clear(); }
  PLOTCORE_STATUS SetColorScheme(const int32_t& set, const uint8_t& index) override {
    return armed ? Throw() : CTestScan::SetColorScheme(set, index);
  }
  PLOTCORE_STATUS SetGridColor(long color) override { return armed ? Throw() : CTestScan::SetGridColor(color); }
  PLOTCORE_STATUS SetCurrentScan(double position) override {
    return armed ? Throw() : CTestScan::SetCurrentScan(position);
  }
  PLOTCORE_STATUS SetUpdateState(ePlotcore_Update_State state) override {
    return armed ? Throw() : CTestScan::SetUpdateState(state);
  }
  bool armed = false;

 private:
  static PLOTCORE_STATUS Throw() { throw std::runtime_error("no memory"); }
};

TEST_F(GViewScansTest, AnExceptionInsideAnOperationIsReportedAndAnswered) {
  auto view = MakeView(300, 200);
  CThrowingScan thrower(7, view->x, view->y, nullptr, nullptr);
  ASSERT_EQ(thrower.Create(RECT{0, 0, 151, 91}, view.get(), 330, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  ASSERT_EQ(view->AddScan(&thrower, true), kPlotcoreDone);
  thrower.armed = true;
  const std::pair<const char*, std::function<PLOTCORE_STATUS()>> operations[] = {
      {"ClearScans", [&] { return view->ClearScans(); }},
      {"SetColorScheme", [&] { return view->SetColorScheme(0, 1); }},
      {"SetGridColor", [&] { return view->SetGridColor(RGB(1, 2, 3)); }},
      {"SetCurrentScan", [&] { return view->SetCurrentScan(12, false); }},
      {"SetUpdateState", [&] { return view->SetUpdateState(ePlotcore_Update_Acquisition); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    m_reports.Clear();
    EXPECT_EQ(operation(), kPlotcoreExceptionCaught);
    // Where the exception was caught, and again by each caller it was passed to.
    const std::vector<std::u16string> tags = m_reports.Tags();
    EXPECT_FALSE(tags.empty());
    for (const std::u16string& tag : tags) EXPECT_EQ(tag, u"GViewScans");
  }
  thrower.armed = false;
  ASSERT_EQ(view->RemoveScan(&thrower), kPlotcoreDone);
}

TEST_F(GViewScansTest, ColourSchemesReachEveryScanAndFireTheirEvent) {
  auto view = MakeView(300, 200);
  struct Seen {
    void On(long index, long set) { calls.push_back({index, set}); }
    std::vector<std::pair<long, long>> calls;
  } seen;
  view->ColorSchemeChangeEvent->Register(new TMemberEventHandler<Seen, long, long>(&seen, &Seen::On));
  EXPECT_EQ(view->SetColorScheme(0, 2), kPlotcoreBadArgument);
  ASSERT_EQ(view->SetColorScheme(1, 1), kPlotcoreDone);
  EXPECT_EQ(view->b->GetDataZoneBackgroundColor(CGScan::eBackgroundStyle0), 0xFFFFFFu);
  EXPECT_EQ(view->b->GetDataZoneBackgroundColor(CGScan::eBackgroundStyle1), 0xC8C8C8u);
  EXPECT_EQ(seen.calls, (std::vector<std::pair<long, long>>{{1, 1}}));
}

TEST_F(GViewScansTest, RulerColoursFollowTheAxisType) {
  auto view = MakeView(300, 200);
  COLORREF color = 0;
  ASSERT_EQ(view->GetRulerColor(plotcoretest::kViewX, 0, color), kPlotcoreDone);
  EXPECT_EQ(color, 0x53FFCFu) << "axis type 0";
  ASSERT_FALSE(PlotcoreFailed(view->y->SetAxisType(5, false, 0)));
  ASSERT_EQ(view->GetRulerColor(plotcoretest::kViewY, 0, color), kPlotcoreDone);
  EXPECT_EQ(color, 0xFF64FFu) << "axis type 5";
  EXPECT_EQ(view->GetRulerColor(999, 0, color), kPlotcoreUnknownAxis);
}

TEST_F(GViewScansTest, TheGridColourFollowsTheFirstScan) {
  auto view = MakeView(300, 200);
  ASSERT_EQ(view->SetGridColor(RGB(1, 2, 3)), kPlotcoreDone);
  long color = 0;
  ASSERT_EQ(view->GetGridColor(color), kPlotcoreDone);
  EXPECT_EQ(color, static_cast<long>(RGB(1, 2, 3)));
  ASSERT_EQ(view->SetGridColor(-1), kPlotcoreDone);
  ASSERT_EQ(view->GetGridColor(color), kPlotcoreDone);
  EXPECT_EQ(color, -1);
  EXPECT_FALSE(view->b->GetGrid()->IsVisible());
}

}  // namespace
