// The view's user-interface thread: one tick of the 30 ms display pump (the timer message through
// the view's window procedure, the derived view's refresh of its four readings and the scan
// container's repaint), with the heap allocations it makes; a front-panel key on a parameter
// control up to the control repainted; a full-screen JPEG capture beside the library's own
// compression; and a setup opened through the compatibility check beside the open alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application/Fileformats/JpegScreenFile.h"
#include "Application/Foundation/Basekit/CSTScreenBuffer.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/HXTiff/Setupmodel/SaveDocument.h"
#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/CAnalogOutputUltrasound.h"
#include "Application/MainApp/Docframe/CVQDUTDocClass.h"
#include "Application/Setupcheck/Sonosetupcheck/CSonosetupcheck.h"
#include "Platform/Kernel/CStreams.h"
#include "Platform/Kernel/Files.h"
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

// ---- A full-screen JPEG capture beside the library's own compression ----------------------------
//
// The capture's writer takes the 24-bit screen image and compresses it row by row; beside it, in
// the same run, libjpeg compresses the same pixels, already in its red-green-blue rows, with the
// same settings (baseline, quality 100) into the same kind of file.

constexpr int kScreenWidth = 800, kScreenHeight = 600;

void PaintScreen(CSTScreenBuffer& screen) {
  screen.Create(kScreenWidth, kScreenHeight, 0x000000);
  // Menus, ramps and a flat area, as a capture of the instrument shows them.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (x < 109)
        screen.SetPoint(x, y, 0x3C, 0x9A, 0x6E);
      else if (y < 300)
        screen.SetPoint(x, y, static_cast<BYTE>(x), static_cast<BYTE>(y), static_cast<BYTE>(x ^ y));
      else
        screen.SetPoint(x, y, 0x10, 0x10, 0x10);
    }
}

void BM_JpegCaptureFullScreen(benchmark::State& state) {
  platform::TemporaryRoot root;
  CSTScreenBuffer screen;
  PaintScreen(screen);
  for (auto _ : state) {
    if (WriteBitmapIntoJpegFileLineByLine(u"\\Temp\\capture.jpg", screen.GetHBitmap()) != 1)
      return state.SkipWithError("the capture failed");
  }
  state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_JpegCaptureFullScreen)->Unit(benchmark::kMillisecond);

void BM_JpegLibraryFloor(benchmark::State& state) {
  platform::TemporaryRoot root;
  CSTScreenBuffer screen;
  PaintScreen(screen);
  std::vector<JSAMPLE> rows(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const BGRColor colour = screen.GetPoint(x, y);
      JSAMPLE* p = &rows[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
      p[0] = colour.red;
      p[1] = colour.green;
      p[2] = colour.blue;
    }
  for (auto _ : state) {
    FILE* file = _wfopen(u"\\Temp\\floor.jpg", u"wb");
    if (!file) return state.SkipWithError("no file");
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    jpeg_stdio_dest(&compressor, file);
    compressor.image_width = kScreenWidth;
    compressor.image_height = kScreenHeight;
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 100, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
      JSAMPROW row = &rows[static_cast<size_t>(compressor.next_scanline) * kScreenWidth * 3];
      jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::fclose(file);
  }
  state.SetItemsProcessed(state.iterations() * kScreenWidth * kScreenHeight);
}
BENCHMARK(BM_JpegLibraryFloor)->Unit(benchmark::kMillisecond);

// ---- A setup opened through the whole compatibility check, beside the open alone ----------------
//
// The open is the one a user does: the file opened, then copied into the memory document the view
// edits. The checked open adds the ultrasound check of the copy with the instrument's alarm and
// output objects and the limits of a conventional module.

constexpr char16_t kSetupPath[] = u"\\User\\Bench.tus";

class CBenchUTDocument : public CVQDUTDocClass {};

IHXTIFF50Ptr OpenIntoMemory() {
  IHXTIFF50Ptr opened;
  if (FAILED(opened.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  opened->InitHXTIFF(0x01080004, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  if (opened->OpenFile(_bstr_t(kSetupPath)) != S_OK) return nullptr;
  IHXTIFF50Ptr copy;
  if (FAILED(copy.CreateInstance(CLSID_HXTIFF50))) return nullptr;
  copy->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  return opened->Transfert(copy, 0x01080004) == S_OK ? copy : nullptr;
}

bool SaveBenchSetup() {
  IHXTIFF50Ptr root;
  if (FAILED(root.CreateInstance(CLSID_HXTIFF50))) return false;
  root->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  root->CreateStandardTree();
  ::CreateDirectoryW(u"\\User", nullptr);
  hxtiff::SaveRequest request;
  request.fileName = kSetupPath;
  request.version = 0x01080004;
  return SUCCEEDED(hxtiff::SaveDocument(root, request));
}

void SetupOpen(benchmark::State& state, bool check) {
  ServedRoot served;
  if (!served.Ready() || !SaveBenchSetup()) return state.SkipWithError("no setup to open");
  CBenchUTDocument table;
  SModuleCapabilities module;
  module.maximumGroups = 255;
  module.maximumElements = 1;
  module.maximumEmittersAndReceivers = 2;
  module.minimumTcgTimeNs = 100;
  module.minimumTcgTimeSynchronisedNs = 400;
  module.smoothing = true;
  module.voltages = {50, 100, 200, 300};
  module.minimumPulseWidthNs = 30;
  module.maximumPulseWidthNs = 1000;
  module.minimumGateRangeNs = 320;
  module.maximumGateRangeNs = 9900800;
  for (auto _ : state) {
    IHXTIFF50Ptr document = OpenIntoMemory();
    if (!document) return state.SkipWithError("the open failed");
    if (!check) continue;
    CAlarmUltrasound alarm;
    CAlarmOutputUltrasound outputs;
    CAnalogOutputUltrasound analog;
    alarm.Initialize(document);
    outputs.Initialize(16, document, &alarm);
    analog.Initialize(2, document);
    CSonosetupcheck holder(u"\\User\\Templates\\", u"\\User\\Templates\\");
    holder.Initialize(&alarm, &outputs, &analog, &table);
    holder.SetModuleCapabilities(module);
    CCompatibilityResults results;
    if (!holder.IsSetupCompatible(document, u"TSVR-M-UT-8C", u".tus", results))
      return state.SkipWithError("the check did not run");
    benchmark::DoNotOptimize(results.GetSize());
  }
}

void BM_SetupOpen(benchmark::State& state) { SetupOpen(state, false); }
BENCHMARK(BM_SetupOpen)->Unit(benchmark::kMillisecond);

void BM_SetupOpenThroughTheCheck(benchmark::State& state) { SetupOpen(state, true); }
BENCHMARK(BM_SetupOpenThroughTheCheck)->Unit(benchmark::kMillisecond);
