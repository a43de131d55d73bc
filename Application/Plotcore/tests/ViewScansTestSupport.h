// A small concrete scans container for the tests: two axes (X of 100 units, Y of 50) shared by
// every scan, a colour axis Z (0 to 255) and a running axis T (40 points); two scans A and B of
// one scan class over X and Y, a C-scan C over X, Y and Z coloured blue to green to red, and a
// strip chart S of three curves over X and T. Four layouts: A alone; A over the top half and B
// below; C on the left two thirds and S beside it; and all four in quarters. The derived steps
// it is asked to run are written to a log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCurveObj.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/tests/CScanTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"
#include "Application/Plotcore/tests/StripChartTestSupport.h"

namespace plotcoretest {

constexpr uint32_t kViewX = 101, kViewY = 102, kViewZ = 103, kViewT = 104;
constexpr UINT kScanA = 301, kScanB = 302, kScanC = 311, kScanS = 312;
constexpr uint32_t kLayoutA = 1, kLayoutAB = 2, kLayoutMaps = 4, kLayoutAll = 5;
constexpr uint32_t kChartCurves = 3, kChartPoints = 40;

class CTestView : public CGViewScans {
 public:
  PLOTCORE_STATUS ClearScreen() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetPaletteEntries() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetSpecialColors() override { return kPlotcoreDone; }
  // The container keeps the patch counts; its C-scan draws that many cells.
  PLOTCORE_STATUS SetPatchSize(double a, double b, double c, double d, uint32_t countA, uint32_t countB) override {
    const PLOTCORE_STATUS status = CGViewScans::SetPatchSize(a, b, c, d, countA, countB);
    if (status != kPlotcoreDone) return status;
    return cscan->SetPatchSize(countA, countB);
  }

  CAxis* x = nullptr;
  CAxis* y = nullptr;
  CAxis* z = nullptr;
  CAxis* t = nullptr;
  CTestScan* a = nullptr;
  CTestScan* b = nullptr;
  CPatchCScan* cscan = nullptr;
  CTestStripChart* chart = nullptr;
  CGdiLayout* layoutA = nullptr;
  CGdiLayout* layoutAB = nullptr;
  CGdiLayout* layoutMaps = nullptr;
  CGdiLayout* layoutAll = nullptr;
  std::vector<std::string> log;
  RECT scanRect{0, 0, 151, 91};

 protected:
  // Range and axis type of each axis.
  static std::pair<double, int32_t> AxisShape(uint32_t id) {
    switch (id) {
      case kViewX: return {100, 0};
      case kViewY: return {50, 0};
      case kViewZ: return {255, kPaletteAxisType};
      default: return {kChartPoints - 1, CStripChartScan::kRunningAxisType};
    }
  }
  PLOTCORE_STATUS CreateAxis() override {
    log.push_back("CreateAxis");
    for (auto [axis, id] : {std::pair{&x, kViewX}, std::pair{&y, kViewY}, std::pair{&z, kViewZ}, std::pair{&t, kViewT}}) {
      *axis = new CAxis;
      PLOTCORE_STATUS status = (*axis)->Create(1, id);
      if (PlotcoreFailed(status)) return status;
      status = AddOwnedAxis(*axis);
      if (PlotcoreFailed(status)) return status;
    }
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS SetPosQtyToAxis(uint32_t axisId, uint8_t group) override {
    log.push_back("SetPosQtyToAxis " + std::to_string(axisId) + " " + std::to_string(group));
    CAxis* axis = GetAxisPtr(axisId);
    const PLOTCORE_STATUS status = axis->SetPosQty(6, group);
    for (uint32_t i = 0; i < 6; ++i) axis->SetPosInputLockedState(i, false, group);
    return status;
  }
  PLOTCORE_STATUS InitAxis(uint32_t axisId, uint8_t group) override {
    log.push_back("InitAxis " + std::to_string(axisId) + " " + std::to_string(group));
    CAxis* axis = GetAxisPtr(axisId);
    const auto [range, type] = AxisShape(axisId);
    PLOTCORE_STATUS status = axis->SetAxisLimits(0, range, false, true, false, group);
    if (PlotcoreFailed(status)) return status;
    status = axis->SetRulerLimits(0, range, true, true, false, group);
    if (PlotcoreFailed(status)) return status;
    axis->SetDataType(CAxis::eDataSample, false, group);
    axis->SetAxisType(type, false, group);
    axis->SetUnitType(0, false, group);
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS InitAxisLinks(uint8_t group) override {
    log.push_back("InitAxisLinks " + std::to_string(group));
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS RemoveAxisLinks(uint8_t group) override {
    log.push_back("RemoveAxisLinks " + std::to_string(group));
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS CreateScans() override {
    log.push_back("CreateScans");
    for (auto [scan, id] : {std::pair{&a, kScanA}, std::pair{&b, kScanB}}) {
      *scan = new CTestScan(7, x, y, nullptr, nullptr);
      PLOTCORE_STATUS status = Own(*scan, id, id == kScanA ? u"A" : u"B");
      if (PlotcoreFailed(status)) return status;
    }
    cscan = new CPatchCScan(9, x, y, z, nullptr);
    PLOTCORE_STATUS status = Own(cscan, kScanC, u"C");
    if (PlotcoreFailed(status)) return status;
    chart = new CTestStripChart(x, t, kChartCurves, kChartPoints);
    status = Own(chart, kScanS, u"S");
    if (PlotcoreFailed(status)) return status;
    const COLORREF colours[kChartCurves] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
    for (uint32_t i = 0; i < kChartCurves; ++i) {
      CGCurveObj* curve = chart->GetCurve(i);
      if (!curve) return kPlotcoreMissingObject;
      curve->SetColor(colours[i]);
      curve->ShowObj(true);
    }
    // Palette type 0 is the only one: blue through green to red.
    m_palette = MakePalette({PALETTEENTRY{0, 0, 255, 0}, PALETTEENTRY{0, 255, 0, 0}, PALETTEENTRY{255, 0, 0, 0}});
    m_palettes.assign(1, m_palette.get());
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS InitScans(uint8_t group) override {
    log.push_back("InitScans " + std::to_string(group));
    return UpdatePaletteFromAxisType(cscan);
  }
  PLOTCORE_STATUS CreateLayouts() override {
    log.push_back("CreateLayouts");
    layoutA = new CGdiLayout(kLayoutA);
    layoutA->AddScan(a);
    layoutAB = new CGdiLayout(kLayoutAB);
    layoutAB->AddScan(a);
    layoutAB->AddScan(b);
    layoutAB->SetScanPosition(kScanA, SQuadRect{0, 0, 7, 16});
    layoutAB->SetScanPosition(kScanB, SQuadRect{7, 0, 16, 16});
    // Index 11 is two thirds.
    layoutMaps = new CGdiLayout(kLayoutMaps);
    layoutMaps->AddScan(cscan);
    layoutMaps->AddScan(chart);
    layoutMaps->SetScanPosition(kScanC, SQuadRect{0, 0, 16, 11});
    layoutMaps->SetScanPosition(kScanS, SQuadRect{0, 11, 16, 16});
    layoutAll = new CGdiLayout(kLayoutAll);
    const std::tuple<CGScan*, UINT, SQuadRect> quarters[] = {{a, kScanA, SQuadRect{0, 0, 7, 7}},
                                                             {b, kScanB, SQuadRect{0, 7, 7, 16}},
                                                             {cscan, kScanC, SQuadRect{7, 0, 16, 7}},
                                                             {chart, kScanS, SQuadRect{7, 7, 16, 16}}};
    for (const auto& [scan, id, quad] : quarters) {
      layoutAll->AddScan(scan);
      layoutAll->SetScanPosition(id, quad);
    }
    for (CGdiLayout* layout : {layoutA, layoutAB, layoutMaps, layoutAll}) m_layouts.push_back(new SLayoutRecord{layout, 1});
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t, uint8_t, uint32_t& type) override {
    type = 0;
    return kPlotcoreDone;
  }

 private:
  // A scan created on the container, titled by its name alone, owned by the container.
  PLOTCORE_STATUS Own(CGScan* scan, UINT id, const std::u16string& name) {
    PLOTCORE_STATUS status = scan->Create(scanRect, this, id, eDeviceContextWindow, m_viewportManager);
    if (PlotcoreFailed(status)) return status;
    scan->SetName(name);
    scan->SetFormatTitleString(u"%s");
    scan->ShowCoderPositionInTitleBar(false);
    return AddScanOwner(new SScanOwner{scan, 1}, false);
  }

  std::unique_ptr<CPalette> m_palette;
};

// Counts the firings of the events it is registered on.
struct FiringCounter {
  void On(long, long) { ++count; }
  void RegisterOn(IMultiCastEvent<long, long>* event) {
    event->Register(new TMemberEventHandler<FiringCounter, long, long>(this, &FiringCounter::On));
  }
  int count = 0;
};

// A component that records every message the container offers it.
class CRecordingComponent : public CGraphicComponent {
 public:
  using CGraphicComponent::CGraphicComponent;
  PLOTCORE_STATUS Uninitialise() override { return kPlotcoreDone; }
  PLOTCORE_STATUS GetScanIDFromScanIndex(const unsigned long&, const unsigned long&, unsigned long&) override {
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS GetScanTypeIDFromScanTypeIndex(const unsigned long&, unsigned long&) override {
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS GetLayoutIDFromLayoutIndex(const unsigned long&, unsigned long&) override { return kPlotcoreDone; }
  PLOTCORE_STATUS CreateAxis() override { return Step("CreateAxis"); }
  PLOTCORE_STATUS CreateScans() override { return Step("CreateScans"); }
  PLOTCORE_STATUS CreateLayouts() override { return Step("CreateLayouts"); }
  PLOTCORE_STATUS InitAxis() override { return Step("InitAxis"); }
  PLOTCORE_STATUS InitAxisLink() override { return Step("InitAxisLink"); }
  PLOTCORE_STATUS InitScans() override { return Step("InitScans"); }
  bool IsValidComponentLayout(const unsigned long&) override { return false; }
  PLOTCORE_STATUS HandleMessage(UINT message, WPARAM, LPARAM) override {
    messages.push_back(message);
    return kPlotcoreDone;
  }
  unsigned long GetAxisQuantity() const override { return quantity; }
  PLOTCORE_STATUS Step(const std::string& name) {
    steps.push_back(name);
    return name == failing ? kPlotcoreNotApplicable : kPlotcoreDone;
  }
  std::vector<UINT> messages;
  std::vector<std::string> steps;
  std::string failing;
  unsigned long quantity = 0;
};

// Where a window lies; the parents of the tests lie at the screen's origin.
inline RECT PlaceInParent(CWnd& window) {
  RECT rect{};
  window.GetWindowRect(&rect);
  return rect;
}

// The test view created over (0, 0, width, height) of the recorded parent.
class ViewScansTest : public GraphicWindowTest {
 protected:
  std::unique_ptr<CTestView> MakeView(LONG width, LONG height) {
    auto view = std::make_unique<CTestView>();
    EXPECT_EQ(view->Create(RECT{0, 0, width, height}, &m_parent, 400, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    return view;
  }
  static RECT PlaceInParent(CWnd& window) { return plotcoretest::PlaceInParent(window); }
};

}  // namespace plotcoretest

