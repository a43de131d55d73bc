// A scans container with nothing of its own, on the board's screen, hosting the videoscope
// component; and a frame the size of the screen that the tests can recognise anywhere.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Scopeplot/GVideoscopeScan.h"
#include "Application/Plotcore/Scopeplot/ScopeplotComponent.h"
#include "Application/Plotcore/tests/BoardScreenTestSupport.h"

namespace scopeplottest {

// Each override reports success without building anything, so the axes, scans and layouts that a
// test meets come from the component added in SetUp.
class CHostView : public CGViewScans {
 public:
  PLOTCORE_STATUS ClearScreen() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetPaletteEntries() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetSpecialColors() override { return kPlotcoreDone; }

 protected:
  PLOTCORE_STATUS CreateAxis() override { return kPlotcoreDone; }
  PLOTCORE_STATUS InitAxis(uint32_t, uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetPosQtyToAxis(uint32_t, uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS InitAxisLinks(uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS RemoveAxisLinks(uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS CreateScans() override { return kPlotcoreDone; }
  PLOTCORE_STATUS InitScans(uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS CreateLayouts() override { return kPlotcoreDone; }
  // The type is an output, so it must be written even here: every axis gets palette type 0.
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t, uint8_t, uint32_t& type) override {
    type = 0;
    return kPlotcoreDone;
  }
};

// Records (first, second) of every firing.
class CRecorder {
 public:
  void On(uint32_t first, uint32_t second) { fired.emplace_back(first, second); }
  // The recorder keeps no pointer to the new handler, so whoever receives it has to own it. The
  // handler holds a plain pointer back to the recorder, which must therefore outlive every firing.
  IEventHandler<uint32_t, uint32_t>* Handler() {
    return new TMemberEventHandler<CRecorder, uint32_t, uint32_t>(this, &CRecorder::On);
  }
  std::vector<std::pair<uint32_t, uint32_t>> fired;
};

// Blocks of consecutive identifiers: SetUp passes each base to Initialise with a count, so two
// layouts from 8000 give 8000 and 8001. A count must not run into the next base.
constexpr unsigned long kFirstAxisId = 5000, kFirstScanId = 6000, kScanTypeId = 7000, kFullLayout = 8000,
                        kSplitLayout = 8001;
constexpr RECT kViewPlace{100, 100, 420, 340};

// A screen-sized frame: 40-pixel squares whose colour tells their column and row.
inline HBITMAP MakeFrame(HDC reference) {
  HBITMAP frame = CreateCompatibleBitmap(reference, 800, 600);
  HDC dc = CreateCompatibleDC(reference);
  HGDIOBJ previous = SelectObject(dc, frame);
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 20; ++column) {
      // Red peaks at 19 * 12 = 228 and green at 14 * 17 = 238, so neither overflows a byte. Column
      // 3, row 2 gives (36, 34, 200), and blue alternates so that neighbouring squares differ
      // strongly.
      HBRUSH brush = CreateSolidBrush(RGB(column * 12, row * 17, (row + column) % 2 ? 200 : 40));
      RECT square{column * 40, row * 40, column * 40 + 40, row * 40 + 40};
      FillRect(dc, &square, brush);
      DeleteObject(brush);
    }
  }
  // The bitmap has to leave this device context before it is returned, because a bitmap can be
  // selected into only one context at a time.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return frame;
}

class VideoScopeTest : public plotcoretest::BoardScreenTest {
 protected:
  void SetUp() override {
    BoardScreenTest::SetUp();
    // Recording starts before the view exists, so messages sent to the parent during creation are
    // logged too.
    ownerLog = driver->Record(parent.m_hWnd);
    view = std::make_unique<CHostView>();
    ASSERT_EQ(view->Create(kViewPlace, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(view->SetGroupQty(2)));
    component = std::make_unique<CGraphicVideoScope>(1114);
    ASSERT_EQ(component->Initialise(view.get(), &parent, CGWndObject::eDeviceContextWindow, &manager, kFirstAxisId, 3,
                                    kFirstScanId, 2, kScanTypeId, 1, kFullLayout, 2),
              kPlotcoreDone);
    // The component has to be in the view before a layout is chosen, since the layout identifiers
    // are the ones it was initialised with.
    ASSERT_EQ(view->AddGraphicComponent(component.get()), kPlotcoreDone);
    ASSERT_EQ(view->SetLayout(kFullLayout), kPlotcoreLayoutApplied);
    ASSERT_EQ(view->UpdateLayout(), kPlotcoreDone);
    view->ShowGDI(true);
    driver->PumpUntilIdle();
  }
  void TearDown() override {
    // The component is taken down while its view still exists, and the view before the base
    // fixture. The checks matter because TearDown also runs after an ASSERT has stopped SetUp
    // halfway.
    if (component && component->IsInitialised()) component->Uninitialise();
    component.reset();
    view.reset();
    BoardScreenTest::TearDown();
  }
  CGVideoscopeScan* Scan(int index) {
    return component->GetVideoScanWnd(static_cast<CGraphicVideoScope::eScanIndex>(index));
  }
  CAxis* Axis(int index) { return component->GetAxis(static_cast<CGraphicVideoScope::eAxisIndex>(index)); }
  // The status is dropped, so a test that expects a failure has to call GetPos itself.
  double Pos(CAxis* axis, uint32_t position, uint8_t group) {
    PLOTCORE_STATUS status = 0;
    return axis->GetPos(position, status, group);
  }
  double Range(CAxis* axis, uint8_t group) {
    double range = 0;
    axis->GetAxisRange(range, group);
    return range;
  }

  plotcoretest::ReportRecorder reports;
  std::shared_ptr<platform::MessageLog> ownerLog;
  std::unique_ptr<CHostView> view;
  std::unique_ptr<CGraphicVideoScope> component;
};

}  // namespace scopeplottest
