// The graphic library where the display refresh meets it: drawing a 400-pixel ruler with its
// labels into a shared view port, and moving a position that four groups share while a
// subscriber records every message.
#include <benchmark/benchmark.h>

#include <vector>

#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Foundation/Events/IEventHandler.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/AxisMessageInfo.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/Notification.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/WindowManager.h"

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

}  // namespace
