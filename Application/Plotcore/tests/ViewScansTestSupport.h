// A small concrete scans container for the tests: two axes (X of 100 units, Y of 50), two scans
// of one scan class over them, and two layouts, the first showing scan A alone, the second A over
// the top half and B below. The derived steps it is asked to run are written to a log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace plotcoretest {

constexpr uint32_t kViewX = 101, kViewY = 102;
constexpr UINT kScanA = 301, kScanB = 302;
constexpr uint32_t kLayoutA = 1, kLayoutAB = 2;

class CTestView : public CGViewScans {
 public:
  PLOTCORE_STATUS ClearScreen() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetPaletteEntries() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetSpecialColors() override { return kPlotcoreDone; }

  CAxis* x = nullptr;
  CAxis* y = nullptr;
  CTestScan* a = nullptr;
  CTestScan* b = nullptr;
  CGdiLayout* layoutA = nullptr;
  CGdiLayout* layoutAB = nullptr;
  std::vector<std::string> log;
  RECT scanRect{0, 0, 151, 91};

 protected:
  PLOTCORE_STATUS CreateAxis() override {
    log.push_back("CreateAxis");
    for (auto [axis, id, range] : {std::tuple{&x, kViewX, 100.0}, std::tuple{&y, kViewY, 50.0}}) {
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
    const double range = axisId == kViewX ? 100 : 50;
    PLOTCORE_STATUS status = axis->SetAxisLimits(0, range, false, true, false, group);
    if (PlotcoreFailed(status)) return status;
    status = axis->SetRulerLimits(0, range, true, true, false, group);
    if (PlotcoreFailed(status)) return status;
    axis->SetDataType(CAxis::eDataSample, false, group);
    axis->SetAxisType(0, false, group);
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
      PLOTCORE_STATUS status = (*scan)->Create(scanRect, this, id, eDeviceContextWindow, m_viewportManager);
      if (PlotcoreFailed(status)) return status;
      (*scan)->SetName(id == kScanA ? u"A" : u"B");
      (*scan)->SetFormatTitleString(u"%s");
      (*scan)->ShowCoderPositionInTitleBar(false);
      status = AddScanOwner(new SScanOwner{*scan, 1}, false);
      if (PlotcoreFailed(status)) return status;
    }
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS InitScans(uint8_t group) override {
    log.push_back("InitScans " + std::to_string(group));
    return kPlotcoreDone;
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
    m_layouts.push_back(new SLayoutRecord{layoutA, 1});
    m_layouts.push_back(new SLayoutRecord{layoutAB, 1});
    return kPlotcoreDone;
  }
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t, uint8_t, uint32_t& type) override {
    type = 0;
    return kPlotcoreDone;
  }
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

