// The graphic library where the display refresh meets it: drawing a 400-pixel ruler with its
// labels into a shared view port, moving a position that four groups share while a subscriber
// records every message, and one step of a strip chart of 16 curves of 749 points (goal: at most
// 0.5 ms) drawing into a video layout. The C-scan's full redraw is timed on the instrument's own
// C-scan window, with the scan graphics.
#include <benchmark/benchmark.h>

#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/tests/StripChartTestSupport.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/Notification.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/WindowManager.h"
#include "bench/LocalVideoBoard.h"

namespace {

class CBenchRuler : public CGRuler {
 public:
  using CGRuler::Draw;
};

void BM_DrawRuler400WithLabels(benchmark::State& state) {
  platform::TemporaryRoot root;
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CViewportManager manager;
  manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  CAxis axis;
  axis.Create(1, 1);
  axis.SetPosInputLockedState(0, false, 0);
  axis.SetPosInputLockedState(1, false, 0);
  axis.SetAxisLimits(0, 100, false, true, false, 0);
  axis.SetDataType(CAxis::eDataMillimeter, false, 0);
  axis.SetAxisType(0, false, 0);
  axis.SetUnitType(0, false, 0);
  CLinearTickGenerator generator;
  CBenchRuler ruler;
  ruler.Create(RECT{100, 500, 500, 530}, &parent, 1, CGWndObject::eDeviceContextWindow, &manager);
  ruler.SetTickGeneratorPointer(&generator, eLinearTickGenerator, false);
  ruler.SetAxis(&axis, true);
  ruler.Update(true);
  ruler.EnableMemoryBuffer(CGWndObject::eDrawingBuffer, CGWndObject::eSharedViewport,
                           CGraphicMemoryBuffer::eNoAllocation, nullptr);
  CDrawingInterface* drawing = ruler.GetViewportInterface(CGWndObject::eDrawingBuffer);
  if (!drawing) {
    state.SkipWithError("no view port");
    return;
  }
  for (auto _ : state) {
    drawing->DIBeginDraw(nullptr);
    benchmark::DoNotOptimize(ruler.Draw(*drawing));
    drawing->DIEndDraw();
  }
  state.SetItemsProcessed(state.iterations());
  ruler.DestroyWindow();
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
}
BENCHMARK(BM_DrawRuler400WithLabels);

class Recorder : public IEventHandler<CNotification::SNotification, long> {
 public:
  void Invoke(CNotification::SNotification n, long) override {
    const auto* info = reinterpret_cast<const SAxisMessageInfo*>(n.wParam);
    seen.push_back({n.code, info->group, info->position});
  }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }
  struct Seen {
    uint32_t code;
    uint8_t group;
    int32_t position;
  };
  std::vector<Seen> seen;
};

void BM_AxisPositionWithFourLinkedGroups(benchmark::State& state) {
  CNotification::Event event;
  auto* recorder = new Recorder;
  event.Register(recorder);
  recorder->seen.reserve(64);
  CNotification notification(&event);
  CAxis axis;
  axis.Create(4, 1);
  axis.SetNotification(&notification);
  for (uint8_t g = 0; g < 4; ++g) axis.SetAxisLimits(0, 100, false, true, false, g);
  axis.SendTypeMessage(0);
  for (uint8_t g = 1; g < 4; ++g) axis.LinkPos(2, 0, 2, g, false);
  double value = 10;
  for (auto _ : state) {
    recorder->seen.clear();
    value = value == 10 ? 20 : 10;
    benchmark::DoNotOptimize(axis.SetPos(2, value, true, true, 3));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AxisPositionWithFourLinkedGroups);

// Axes of 0 to `range` for the scan windows below.
void ScanAxis(CAxis& axis, uint32_t id, double range, int32_t type) {
  axis.Create(1, id);
  axis.SetPosQty(6, 0);
  for (uint32_t i = 0; i < 6; ++i) axis.SetPosInputLockedState(i, false, 0);
  axis.SetAxisLimits(0, range, false, true, false, 0);
  axis.SetRulerLimits(0, range, true, true, false, 0);
  axis.SetDataType(CAxis::eDataSample, false, 0);
  axis.SetAxisType(type, false, 0);
  axis.SetUnitType(0, false, 0);
}

// A scan window's surroundings: the video over its place, the screen, a parent and the view
// ports. The place gives `width` x `height` data pixels with one ruler each side, the title
// and, with a palette, its strip.
struct ScanScreen {
  ScanScreen(LONG width, LONG height, bool palette)
      : place{0, 0, 20 + width + (palette ? 30 : 2), 20 + height + 20}, video(0, 0, place.right, place.bottom) {
    platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
    manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  }
  RECT place;
  LocalVideoBoard video;
  CViewportManager manager;
  CWnd parent;
};

void BM_StripChartStep16Curves749Points(benchmark::State& state) {
  ScanScreen screen(640, 400, false);
  CAxis x, y;
  ScanAxis(x, 101, 100, 0);
  ScanAxis(y, 102, 748, CStripChartScan::kRunningAxisType);
  plotcoretest::CTestStripChart chart(&x, &y, 16, 749);
  chart.Create(screen.place, &screen.parent, 50, CGWndObject::eDeviceContextWindow, &screen.manager);
  chart.SetActive(true);
  chart.SizeChanged();
  for (size_t i = 0; i < chart.GetCurveCount(); ++i) {
    if (chart.GetCurve(i)) chart.GetCurve(i)->ShowObj(true);
  }
  const bool none = false;
  chart.UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
  if (chart.GetCurveCount() != 16 || chart.IsRedrawAll() || !chart.GetLayout().IsCreated()) {
    state.SkipWithError("no chart of 16 curves on a layout");
    return;
  }
  for (auto _ : state) {
    chart.UpdateSignal(none, none, POINT{0, 0}, POINT{0, 0});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StripChartStep16Curves749Points)->Unit(benchmark::kMicrosecond);

}  // namespace
