// The view's user-interface thread: one tick of the 30 ms display pump (the timer message through
// the view's window procedure, the derived view's refresh of its four readings and the scan
// container's repaint), with the heap allocations it makes; and a front-panel key on a parameter
// control up to the control repainted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/tests/TestMainView.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Com.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "bench/AllocationCount.h"
#include "bench/ServedRoot.h"

namespace {

using menuframetest::CTestMainView;

// The container of the setup alone: the board's alarms and inputs are not what a tick reads.
class CDocumentHolder : public CInstrumentContainer {
 public:
  void SetHxtiffFileVersion() override {}
  uint32_t GetAppFileVersion() override { return 0x01080004; }
  void UpdateInspectionFile() override {}
  bool CreateAlarm() override { return true; }
  bool CreateAlarmOutput() override { return true; }
  bool CreateAnalogOutput() override { return true; }
  bool CreateDigitalInput() override { return true; }
  bool CreateUserMenu() override { return true; }
};

// A view on the instrument's default setup, on a 5:6:5 screen like the board's.
struct SViewBench {
  ServedRoot root;
  bool ready = false;
  std::string error;
  IHXTIFF50Ptr document;
  std::unique_ptr<CDocumentHolder> instrument;
  CAScanDataProcessorUltrasound ascans;
  CCScanDataProcessorUltrasound cscans;
  std::unique_ptr<platform::WindowTestDriver> driver;
  CTestMainView* view = nullptr;
  int reports = 0;

  SViewBench() {
    if (!root.Ready()) {
      error = "the setup servers are not staged";
      return;
    }
    if (FAILED(document.CreateInstance(CLSID_HXTIFF50))) {
      error = "no setup document";
      return;
    }
    document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
    document->CreateStandardTree();
    // Without a board the scans have no video window to lay over; the container says so, and
    // the benchmark notes it instead of opening the box of a fatal error.
    SetFatalErrorSink([](void* context, const WCHAR*, unsigned long, const CException*) { ++*static_cast<int*>(context); },
                      &reports);
    instrument = std::make_unique<CDocumentHolder>();
    instrument->SetInspectionFile(document);
    platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
    driver = std::make_unique<platform::WindowTestDriver>();
    view = new CTestMainView(&ascans, &cscans);
    view->logging = false;
    view->CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    view->SetInstrumentContainer(instrument.get());
    view->Init();
    driver->PumpUntilIdle();
    ready = true;
  }
  ~SViewBench() {
    if (view) {
      view->Uninit();
      view->DestroyWindow();
    }
    driver.reset();
    instrument.reset();
    platform::SetScreenSurface(nullptr);
    SetFatalErrorSink(nullptr, nullptr);
  }
};

// What the ultrasound view does on a tick: the scans and the four readings repainted, with or
// without new reading values.
void RepaintScansAndReadings(CTestMainView& view) {
  for (int i = 4; i < 8; ++i) view.GetReading(static_cast<EReadingControl>(i))->UpdateWindow();
  if (CGViewScans* scans = view.Scans()) scans->UpdateWindow();
}
void RefreshFourReadings(CTestMainView& view) {
  static const CString values[2][4] = {{u"12.50", u"-3.2", u"41.0", u"7.85"}, {u"12.75", u"-3.1", u"40.5", u"7.90"}};
  static int phase = 0;
  phase ^= 1;
  for (int i = 0; i < 4; ++i) view.GetReading(static_cast<EReadingControl>(4 + i))->SetValue(values[phase][i]);
  RepaintScansAndReadings(view);
}

void PumpTicks(benchmark::State& state, void (*work)(CTestMainView&)) {
  SViewBench bench;
  if (!bench.ready) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  bench.view->onDisplay = work;
  // The first ticks make what the later ones reuse.
  for (int i = 0; i < 4; ++i) bench.view->SendMessage(WM_TIMER, CVQDViewClass::kTimerDisplay, 0);
  const unsigned long long before = HeapAllocations();
  for (auto _ : state) bench.view->SendMessage(WM_TIMER, CVQDViewClass::kTimerDisplay, 0);
  state.counters["allocations_per_tick"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(state.iterations());
}

// The view's share: the timer message through its window procedure and its suspension check to
// the derived view's refresh, which repaints the scans and the readings.
void BM_DisplayPumpTick(benchmark::State& state) { PumpTicks(state, &RepaintScansAndReadings); }
BENCHMARK(BM_DisplayPumpTick)->Unit(benchmark::kMicrosecond);

// The same tick with four new reading values.
void BM_DisplayPumpTickWithFourNewReadings(benchmark::State& state) { PumpTicks(state, &RefreshFourReadings); }
BENCHMARK(BM_DisplayPumpTickWithFourNewReadings)->Unit(benchmark::kMicrosecond);

// Up and down on a numeric parameter control in edition: its value steps, the view hears of it
// and the box repaints.
void BM_KeyToRepaintedParameter(benchmark::State& state) {
  SViewBench bench;
  if (!bench.ready) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  CVQDControl* count = bench.view->GetParamControl(2);
  double steps[2] = {1, 10};
  count->SetControl(u"Count,1", 10011);
  count->InitControl(1, 100, 2, steps, 0, 0, CString());
  count->SetValue(50.0);
  count->SetFocus();
  bench.driver->PumpUntilIdle();
  bool up = true;
  for (auto _ : state) {
    count->SendMessage(WM_KEYDOWN, up ? VK_UP : VK_DOWN, 1);
    count->SendMessage(WM_KEYUP, up ? VK_UP : VK_DOWN, 1u | (1u << 30) | (1u << 31));
    bench.view->UpdateWindow();
    count->UpdateWindow();
    up = !up;
  }
}
BENCHMARK(BM_KeyToRepaintedParameter)->Unit(benchmark::kMicrosecond);

}  // namespace
