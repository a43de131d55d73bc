// The frozen B-scan where the view redraws it while the user moves a cursor or a zoom: 400
// stored A-scans of 512 samples painted over a 400 x 400 data area through the window's tables
// (goal: at most 5 ms, and at most 10 times one memcpy of its 16-bit pixels, timed beside it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Platform/Mfc/GdiObject.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Mfc/Wnd.h"
#include "bench/LocalVideoBoard.h"

namespace {

// The stored data is 400 x 512 = 204800 one-byte samples; kSize is the side in pixels of the
// square data area, which the setup below must produce exactly.
constexpr DWORD kAScans = 400;
constexpr DWORD kSamples = 512;
constexpr LONG kSize = 400;

// Axis limits and ruler limits both span 0 to `range`, so the ruler shows the axis whole, with no
// zoom.
void Axis(CAxis& axis, uint32_t id, double range, int32_t type) {
  axis.Create(1, id);
  axis.SetPosQty(11, 0);
  axis.SetAxisLimits(0, range, false, true, false, 0);
  axis.SetRulerLimits(0, range, true, true, false, 0);
  axis.SetDataType(CAxis::eDataSample, false, 0);
  axis.SetAxisType(type, false, 0);
  axis.SetUnitType(1, false, 0);
}

void BM_FrozenBScan400AScansOf512Samples(benchmark::State& state) {
  // The margins around the data area are 20 left and top, 30 right and 20 bottom, giving a window
  // of 450 x 440.
  const RECT place{0, 0, 20 + kSize + 30, 20 + kSize + 20};
  LocalVideoBoard video(0, 0, place.right, place.bottom);
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CViewportManager manager;
  manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  {
    // One group of one context over a patch of 400 x 1 cells.
    std::vector<BYTE> samples(size_t{kAScans} * kSamples);
    // The second term makes neighbouring A-scans differ: 512 * 37 = 18944 is a multiple of 256, so
    // without it every A-scan would hold the same bytes. With it, each is one higher, modulo 256,
    // than the one before.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<BYTE>(i * 37 + i / kSamples);
    std::vector<short> alignment(kAScans, 0);
    CAScanDataProcessorUltrasound processor;
    CDWordArray contexts, points;
    contexts.Add(1);
    points.Add(kSamples);
    processor.SetDataPercentLimit(100);
    processor.SetDataArrayDimensions(kAScans, 1);
    processor.SetContextQuantities(contexts);
    processor.SetDataQuantities(points);
    // The processor gets raw pointers; both vectors are declared before it and so outlive it.
    processor.SetDataArrayPointer(samples.data());
    processor.SetAlignmentArrayPointer(alignment.data());
    CAxis scanAxis, ultrasound, palette;
    Axis(scanAxis, 3008, kAScans, 13);
    Axis(ultrasound, 3010, kSamples, 16);
    Axis(palette, 3005, 100, 8);
    TLUTPool<int16_t> pool;
    pool.SetMemoryLimit(TLUTPool<int16_t>::kNoLimit);
    pool.SetMemoryType(SLUTParameters::eHeap);
    // LOGPALETTE already ends in one entry, so this holds the 256 entries with one to spare.
    std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
    auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    // A ramp from pure blue at entry 0 to pure red at entry 255.
    for (int i = 0; i < 256; ++i) log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
    auto colours = std::make_unique<CPalette>();
    colours->CreatePalette(log);
    // Declared after the axes, processor, pool and palette it is given by pointer, so it is
    // destroyed before them.
    CGBScan scan(201000, &scanAxis, &ultrasound, &palette, nullptr, &processor);
    scan.SetLUTPoolPointer(&pool);
    scan.Create(place, &parent, 50, CGWndObject::eDeviceContextWindow, &manager);
    scan.SetActive(true);
    scan.SizeChanged();
    scan.SetType(ePlotcore_BScan);
    scan.SetPalette(colours.get());
    scan.SetPatchSize(kAScans, 1);
    scan.SetDataQty(static_cast<uint16_t>(kSamples));
    scan.SetAcceleratedParsingState(state.range(0) != 0);
    uint32_t cut = 0;
    POINT first{0, 0};
    // One paint outside the timing, before the check of the area, layout and tables.
    scan.UpdateBScanTypeSignal(cut, first);
    const RECT area = scan.GetClientDataRect();
    // Another size would spoil the comparison with the 400 x 400 memcpy. A failed check skips the
    // loop but still runs the teardown below.
    if (area.right - area.left != kSize || area.bottom - area.top != kSize || !scan.GetLayout().IsCreated() ||
        scan.GetXLUTInfo().index == CGBScan::kNoTable || scan.GetYLUTInfo().index == CGBScan::kNoTable) {
      state.SkipWithError("no 400x400 data area with its tables and layout");
    } else {
      for (auto _ : state) {
        scan.UpdateBScanTypeSignal(cut, first);
        benchmark::ClobberMemory();
      }
      // Counts stored samples in both modes, so the item rates of arguments 0 and 1 compare
      // directly.
      state.SetItemsProcessed(state.iterations() * kAScans * kSamples);
    }
    // The child window goes while its parent and everything it draws from still exist.
    scan.DestroyWindow();
  }
  parent.DestroyWindow();
  CWnd::DeleteTempMap();
}
// 0 every sample, 1 every second sample along the ultrasound path.
BENCHMARK(BM_FrozenBScan400AScansOf512Samples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick for the redraw: its 400 x 400 pixels of 16 bits copied with one memcpy.
void BM_Memcpy400x400Pixels(benchmark::State& state) {
  // Both buffers are written here, so first-touch page faults stay out of the timed loop.
  std::vector<uint16_t> from(size_t{kSize} * kSize, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint16_t));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(uint16_t)));
}
// Reported in microseconds but the redraw in milliseconds: convert before checking the factor of
// 10.
BENCHMARK(BM_Memcpy400x400Pixels)->Unit(benchmark::kMicrosecond);

}  // namespace

