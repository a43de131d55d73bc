// Drawing speed on the board's screen layout: 800x600, 5:6:5, rows 2048 bytes apart.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gdi.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPitch = 2048;

// A framebuffer, a DC over it and a memory DC with a screen-sized off-screen bitmap.
struct Screen {
  std::vector<BYTE> framebuffer = std::vector<BYTE>(static_cast<size_t>(kPitch) * kHeight, 0);
  HDC dc = nullptr;
  HDC memory = nullptr;
  HBITMAP offscreen = nullptr;
  HGDIOBJ old = nullptr;

  Screen() {
    platform::SetScreenSurface(platform::WrapFramebuffer(framebuffer.data()));
    dc = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    memory = CreateCompatibleDC(dc);
    offscreen = CreateCompatibleBitmap(dc, kWidth, kHeight);
    old = SelectObject(memory, offscreen);
    PatBlt(memory, 0, 0, kWidth, kHeight, WHITENESS);
  }
  ~Screen() {
    SelectObject(memory, old);
    DeleteObject(offscreen);
    DeleteDC(memory);
    DeleteDC(dc);
    platform::SetScreenSurface(nullptr);
  }
};

void BM_FullScreenBitBlt(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    BitBlt(screen.dc, 0, 0, kWidth, kHeight, screen.memory, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_FullScreenBitBlt);

// The yardstick for the blit: the same bytes with one memcpy.
void BM_FullScreenMemcpy(benchmark::State& state) {
  std::vector<BYTE> from(static_cast<size_t>(kWidth) * kHeight * 2, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_FullScreenMemcpy);

void BM_FullScreenFillRect(benchmark::State& state) {
  Screen screen;
  HBRUSH brush = CreateSolidBrush(RGB(0, 64, 128));
  RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    FillRect(screen.dc, &all, brush);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_FullScreenFillRect);

// A thousand short labels, as a full redraw of the instrument's readings does.
void BM_ThousandDrawTexts(benchmark::State& state) {
  Screen screen;
  LOGFONT lf{};
  lf.lfHeight = -13;
  const char16_t face[] = u"Tahoma";
  std::copy(face, face + 7, lf.lfFaceName);
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(screen.dc, font);
  SetBkMode(screen.dc, TRANSPARENT);
  const char16_t* labels[] = {u"Gain 42.0 dB", u"Range 100 mm", u"Gate A", u"Velocity", u"Probe 5 MHz"};
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      RECT rect{(i % 8) * 100, (i / 8 % 40) * 15, (i % 8) * 100 + 100, (i / 8 % 40) * 15 + 15};
      DrawText(screen.dc, labels[i % 5], -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  SelectObject(screen.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandDrawTexts);

// An A-scan trace: 640 points across the screen.
void BM_Polyline640(benchmark::State& state) {
  Screen screen;
  std::vector<POINT> trace(640);
  for (int i = 0; i < 640; ++i) {
    trace[static_cast<size_t>(i)] = POINT{80 + i, 300 + static_cast<LONG>(250 * std::sin(i * 0.07) * std::exp(-i / 400.0))};
  }
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  SelectObject(screen.dc, pen);
  for (auto _ : state) {
    Polyline(screen.dc, trace.data(), static_cast<int>(trace.size()));
    benchmark::ClobberMemory();
  }
  SelectObject(screen.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(BM_Polyline640);

}  // namespace
