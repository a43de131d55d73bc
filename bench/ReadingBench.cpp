// The readings where the display refresh meets them: the 64 readings of one refresh converted and
// formatted with their units, and a reading control's best-fit font found for a new value.
#include <benchmark/benchmark.h>

#include "Application/Control/Reading/CReadingControl.h"
#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/WindowManager.h"

namespace {

void BM_SixtyFourReadingsFormatted(benchmark::State& state) {
  platform::TemporaryRoot root;
  const CUTReadingUtil util;
  const CCScanDataProcessorUltrasound::SReferenceSource references[3] = {};
  CString text;
  for (auto _ : state) {
    for (int reading = 0; reading < eReading_Qty; ++reading) {
      util.FormatValueForDisplay(12.5e-6 + reading * 1e-7, static_cast<EReading>(reading), false, 1000.0, 2e-6,
                                 5920.0, 45.0, false, eHalfPath, references, eAWSD_WeldTypeCompressive, 0.025, text);
      util.AddUnitToDisplayedValue(static_cast<EReading>(reading), u"mm", u"us", false, text);
      benchmark::DoNotOptimize(text.GetString());
    }
  }
  state.SetItemsProcessed(state.iterations() * eReading_Qty);
}
BENCHMARK(BM_SixtyFourReadingsFormatted);

void BM_ReadingControlBestFit(benchmark::State& state) {
  platform::TemporaryRoot root;
  platform::SetScreenSurface(platform::Surface::Create(800, 600, platform::PixelFormat::Rgb565));
  CWnd parent;
  parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr);
  CReadingControl control;
  control.Create(CRect(0, 0, 150, 40), &parent, 1);
  LOGFONT font{};
  font.lfHeight = -36;
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Tahoma", 7);
  HFONT handle = ::CreateFontIndirect(&font);
  control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(handle), 0);
  control.SetCaption(u"DA^");
  control.SetUnit(u"mm");
  const CString values[2] = {u"12.35", u"123.57"};
  int i = 0;
  for (auto _ : state) {
    // Values of alternating widths make the search shrink and grow the font each time.
    benchmark::DoNotOptimize(control.SetValue(values[i++ & 1]));
  }
  ::DeleteObject(handle);
}
BENCHMARK(BM_ReadingControlBestFit);

}  // namespace

BENCHMARK_MAIN();
