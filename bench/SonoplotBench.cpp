// The FFT window's work on every new A-scan: a 4096-sample gate transformed, normalised and turned
// into the points of its curve (goal: at most 100 us, a third of a percent of the 30 ms refresh).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/LinearTickGenerator.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Wnd.h"

namespace {

// A failure report ends the measurement instead of waiting in its message box.
struct ReportCounter {
  ReportCounter() { SetFatalErrorSink(&ReportCounter::Count, this); }
  ~ReportCounter() { SetFatalErrorSink(nullptr, nullptr); }
  static void Count(void* context, const WCHAR*, unsigned long line, const CException*) {
    ReportCounter* self = static_cast<ReportCounter*>(context);
    if (self->reports++ == 0) self->firstLine = line;
  }
  int reports = 0;
  unsigned long firstLine = 0;
};

struct BenchRuler {
  BenchRuler(CWnd& parent, CViewportManager& manager, const RECT& rect, bool vertical, uint32_t id, double range) {
    axis.Create(1, id);
    axis.SetAxisLimits(0, range, false, true, false, 0);
    axis.SetRulerLimits(0, range, true, true, false, 0);
    axis.SetDataType(CAxis::eDataSample, false, 0);
    axis.SetAxisType(0, false, 0);
    axis.SetUnitType(0, false, 0);
    ruler.Create(rect, &parent, id, CGWndObject::eDeviceContextWindow, &manager);
    ruler.SetTickGeneratorPointer(&generator, eLinearTickGenerator, false);
    if (vertical) ruler.SetOrientation(1, false);
    ruler.SetAxis(&axis, true);
    ruler.Update(true);
  }
  CAxis axis;
  CLinearTickGenerator generator;
  CGRulerZoombar ruler;
};

void BM_FFTOf4096SampleGateWithItsCurve(benchmark::State& state) {
  platform::TemporaryRoot root;
  ReportCounter reports;
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CViewportManager manager;
  manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  {
    BenchRuler x(parent, manager, RECT{0, 560, 640, 580}, false, 3003, 50);
    BenchRuler y(parent, manager, RECT{660, 0, 680, 400}, true, 3000, 100);
    CGCurveObjUTFFT curve(x.ruler.GetDrawingInterface(), 100);
    curve.Create(nullptr, 0, &x.ruler, &y.ruler);
    curve.SetContRect(RECT{0, 0, 640, 400}, false);
    curve.SetAscanDataQty(8192);
    curve.SetFFTStart(1000);
    curve.SetFFTRange(4096);
    // An echo of a few cycles in noise-free samples, as a gate over a back wall would hold.
    std::vector<uint8_t> ascan(8192, 0);
    for (uint32_t i = 0; i < 200; ++i) {
      const double envelope = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / 200);
      ascan[2000 + i] = static_cast<uint8_t>(static_cast<int8_t>(
          std::lround(110 * envelope * std::sin(2 * std::numbers::pi * i / 20))));
    }
    if (curve.GetFFTSize() != 4096 || curve.SetYData(ascan.data(), false) != kPlotcoreDone || reports.reports) {
      state.SkipWithError(("the curve could not be set up, report at line " + std::to_string(reports.firstLine)).c_str());
    } else {
      for (auto _ : state) {
        benchmark::DoNotOptimize(curve.SetYData(ascan.data(), false));
        benchmark::ClobberMemory();
      }
      state.SetItemsProcessed(state.iterations());
      state.counters["index_of_max"] = curve.GetFFTIndexOfMax();
    }
  }
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
}
BENCHMARK(BM_FFTOf4096SampleGateWithItsCurve)->Unit(benchmark::kMicrosecond);

}  // namespace
