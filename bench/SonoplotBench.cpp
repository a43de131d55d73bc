// The FFT window's work on every new A-scan: a 4096-sample gate transformed, normalised, its curve
// drawn and its title's frequencies shown (goal: at most 100 us, a third of a percent of the 30 ms
// refresh; the memcpy of 640 x 400 pixels below is its yardstick).
// The C-scan's work at a display refresh: one new line of 256 cells (goal: at most 50 us), and
// the whole 640 x 400 picture of a 256 x 256 patch drawn again (goal: at most 2 ms, and at most
// 20 times one memcpy of its 16-bit pixels, timed beside it).
// The whole live view's redraw in one pass: the DSP's scans, the field, the C-scan and the screen
// blit (goal: at most 3 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GCurveObjUTFFT.h"
#include "Application/Plotcore/Sonoplot/GFFTScan.h"
#include "Application/Plotcore/tests/CScanTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Gdi.h"
#include "bench/DisplayDspLive.h"
#include "bench/LocalVideoBoard.h"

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

void FFTAxis(CAxis& axis, uint32_t id, double range, int32_t type, uint32_t positions) {
  axis.Create(1, id);
  axis.SetPosQty(positions, 0);
  for (uint32_t i = 0; i < positions; ++i) axis.SetPosInputLockedState(i, false, 0);
  axis.SetAxisLimits(0, range, false, true, false, 0);
  axis.SetRulerLimits(0, range, true, true, false, 0);
  axis.SetDataType(CAxis::eDataSample, false, 0);
  axis.SetAxisType(type, false, 0);
  axis.SetUnitType(1, false, 0);
}

// The FFT window on the video as the view shows it: each new A-scan of 8192 samples clears the
// data zone, transforms its 4096-sample gate, draws the spectrum's curve in 640 x 400 and formats
// the title's peak and cut-off frequencies, whose repaint the message pump then makes.
void BM_FFTOf4096SampleGateDrawn(benchmark::State& state) {
  constexpr RECT kPlace{0, 0, 20 + 640 + 30, 60 + 400 + 15};
  platform::TemporaryRoot root;
  ReportCounter reports;
  LocalVideoBoard video(0, 0, kPlace.right, kPlace.bottom);
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CViewportManager manager;
  manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  {
    CAxis frequency, amplitude, palette;
    FFTAxis(frequency, 3003, 50, 5, 6);
    FFTAxis(amplitude, 3000, 100, CGScanUT::kAmplitudeAxisType, 8);
    FFTAxis(palette, 3005, 100, CGScanUT::kAmplitudePaletteAxisType, 6);
    CAScanDataProcessorUltrasound processor;
    processor.SetDataPercentLimit(100);
    CGFFTScan scan(CGFFTScan::kScanTypeId, &frequency, &amplitude, &palette, nullptr, &processor);
    scan.Create(kPlace, &parent, 204000, CGWndObject::eDeviceContextWindow, &manager);
    scan.SetActive(true);
    scan.SizeChanged();
    scan.SetDataQty(8192);
    scan.SetFFTLimits(1000, 4096);
    // An echo of a few cycles in noise-free samples, as a gate over a back wall would hold.
    std::vector<uint8_t> ascan(8192, 0);
    for (uint32_t i = 0; i < 200; ++i) {
      const double envelope = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / 200);
      ascan[2000 + i] = static_cast<uint8_t>(static_cast<int8_t>(
          std::lround(110 * envelope * std::sin(2 * std::numbers::pi * i / 20))));
    }
    auto pump = [] {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    };
    const RECT area = scan.GetClientDataRect();
    pump();
    if (area.right - area.left != 640 || area.bottom - area.top != 400 || scan.GetCurve()->GetFFTSize() != 4096 ||
        scan.UpdateSignal(ascan.data(), ascan.size()) != kPlotcoreDone || !scan.AreResultsValid() ||
        reports.reports) {
      state.SkipWithError(("no 640x400 FFT window, report at line " + std::to_string(reports.firstLine)).c_str());
    } else {
      for (auto _ : state) {
        benchmark::DoNotOptimize(scan.UpdateSignal(ascan.data(), ascan.size()));
        pump();
        benchmark::ClobberMemory();
      }
      state.SetItemsProcessed(state.iterations());
      // 5 MHz: the echo's period is 20 samples at 100 MHz.
      state.counters["peak_MHz"] = scan.GetPeakFrequency();
    }
  }
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
}
BENCHMARK(BM_FFTOf4096SampleGateDrawn)->Unit(benchmark::kMicrosecond);

// A 640 x 400 C-scan over a 256 x 256 patch of one context, gate A detected everywhere with
// amplitudes that vary from cell to cell, on the video of the board.
struct CScanBench {
  static constexpr DWORD kCells = 256;
  static constexpr RECT kPlace{0, 0, 20 + 640 + 30, 20 + 400 + 20};

  CScanBench() : video(0, 0, kPlace.right, kPlace.bottom) {
    platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
    manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
    parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    words.assign(size_t{kCells} * kCells * 9, 0);
    for (size_t cell = 0; cell < size_t{kCells} * kCells; ++cell) {
      words[cell * 9 + 5] = (1u << 24) | (1u << 30) | static_cast<DWORD>((cell * 37 + cell / 256) % 512);
    }
    CDWordArray contexts;
    contexts.Add(1);
    processor.SetDataPercentLimit(100);
    processor.SetCScanRAWDataGateDataSize(12);
    processor.SetCScanRAWDataGateQuantity(3);
    processor.SetDataArrayDimensions(kCells, kCells);
    processor.SetContextQuantities(contexts);
    processor.SetDataArrayPointer(words.data());
    Axis(scanAxis, CGCScanUT::kScanAxisId, kCells, 13);
    Axis(indexAxis, CGCScanUT::kIndexAxisId, kCells, 7);
    Axis(paletteAxis, 3005, 100, 8);
    scan = std::make_unique<CGCScanUT>(201001, &scanAxis, &indexAxis, &paletteAxis, nullptr, &processor);
    scan->SetLUTPoolPointer(&pool.pool);
    scan->Create(kPlace, &parent, 50, CGWndObject::eDeviceContextWindow, &manager);
    scan->SetActive(true);
    scan->SizeChanged();
    scan->SetContextNamesAndQuantity(nullptr, 1);
    scan->SetGroupFirstContext(SContextIndexs{0, 0});
    scan->SetPatchSize(kCells, kCells);
  }
  ~CScanBench() {
    scan.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  static void Axis(CAxis& axis, uint32_t id, double range, int32_t type) {
    axis.Create(1, id);
    axis.SetPosQty(8, 0);
    axis.SetAxisLimits(0, range, false, true, false, 0);
    axis.SetRulerLimits(0, range, true, true, false, 0);
    axis.SetDataType(CAxis::eDataSample, false, 0);
    axis.SetAxisType(type, false, 0);
    axis.SetUnitType(1, false, 0);
  }
  bool Ready() {
    const RECT area = scan->GetClientDataRect();
    const CDataZone::SZone zone{RECT{0, 0, 0, 0}, POINT{0, 0}, POINT{0, 0}};
    return area.right - area.left == 640 && area.bottom - area.top == 400 && scan->GetLayout().IsCreated() &&
           scan->UpdateSignal(&zone, false, POINT{0, 0}, false) == kPlotcoreDone && reports.reports == 0;
  }

  platform::TemporaryRoot root;
  ReportCounter reports;
  LocalVideoBoard video;
  CViewportManager manager;
  CWnd parent;
  std::vector<DWORD> words;
  CCScanDataProcessorUltrasound processor;
  CAxis scanAxis, indexAxis, paletteAxis;
  plotcoretest::CScanPoolOwner pool;
  std::unique_ptr<CGCScanUT> scan;
};

void BM_CScanNewLineOf256Cells(benchmark::State& state) {
  CScanBench bench;
  if (!bench.Ready()) {
    state.SkipWithError(("no 640x400 C-scan, report at line " + std::to_string(bench.reports.firstLine)).c_str());
    return;
  }
  LONG column = 0;
  for (auto _ : state) {
    const CDataZone::SZone zone{RECT{column, 255, column, 0}, POINT{column, 0}, POINT{column, 255}};
    benchmark::DoNotOptimize(bench.scan->UpdateSignal(&zone, false, POINT{0, 0}, false));
    column = (column + 1) % 256;
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_CScanNewLineOf256Cells)->Unit(benchmark::kMicrosecond);

void BM_CScanFullRedraw640x400(benchmark::State& state) {
  CScanBench bench;
  if (!bench.Ready()) {
    state.SkipWithError(("no 640x400 C-scan, report at line " + std::to_string(bench.reports.firstLine)).c_str());
    return;
  }
  const CDataZone::SZone zone{RECT{0, 255, 255, 0}, POINT{0, 0}, POINT{255, 255}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.scan->UpdateSignal(&zone, true, POINT{0, 0}, true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 640 * 400);
}
BENCHMARK(BM_CScanFullRedraw640x400)->Unit(benchmark::kMicrosecond);

// The whole live view a user waits for at each 30 ms refresh, in one pass: the display DSP takes
// the cycle's A-scans and draws its A-scan, B-scan and 128-beam S-scan, its field goes to the
// video input, the 640 x 400 C-scan is drawn again, and the 800 x 600 screen is blitted from its
// off-screen copy (goal: at most 3 ms, a tenth of the refresh).
void BM_LiveViewRedraw(benchmark::State& state) {
  CScanBench cscan;
  livedsp::Acquisition acquisition;
  if (!cscan.Ready() || !livedsp::TakeLiveView(acquisition.display)) {
    state.SkipWithError("no C-scan or no live view on the DSP");
    return;
  }
  std::vector<uint8_t> field(size_t{livedsp::kFieldLines} * livedsp::kFieldLineBytes);
  HDC screen = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP offscreen = CreateCompatibleBitmap(screen, 800, 600);
  HGDIOBJ old = SelectObject(memory, offscreen);
  PatBlt(memory, 0, 0, 800, 600, WHITENESS);
  const CDataZone::SZone zone{RECT{0, 255, 255, 0}, POINT{0, 0}, POINT{255, 255}};
  for (auto _ : state) {
    acquisition.Step();
    acquisition.display.CopyField(field.data(), livedsp::kFieldLines, livedsp::kFieldLineBytes);
    benchmark::DoNotOptimize(cscan.scan->UpdateSignal(&zone, true, POINT{0, 0}, true));
    BitBlt(screen, 0, 0, 800, 600, memory, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(field.data());
    benchmark::ClobberMemory();
  }
  if (cscan.reports.reports != 0) state.SkipWithError("the C-scan reported a failure");
  SelectObject(memory, old);
  DeleteObject(offscreen);
  DeleteDC(memory);
  DeleteDC(screen);
}
BENCHMARK(BM_LiveViewRedraw)->Unit(benchmark::kMicrosecond);

// The yardstick for the full redraw: its 640 x 400 pixels of 16 bits copied with one memcpy.
void BM_Memcpy640x400Pixels(benchmark::State& state) {
  std::vector<uint16_t> from(640 * 400, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_Memcpy640x400Pixels)->Unit(benchmark::kMicrosecond);

}  // namespace
