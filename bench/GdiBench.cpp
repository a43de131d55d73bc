// Drawing speed on the board's screen layout: 800x600, 5:6:5, rows 2048 bytes apart. Every
// raster path runs beside one memcpy or one memset of the same number of destination bytes, its
// yardstick: a copy row by row is slower than the single call, and slower than the blits it
// would judge.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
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

// The yardstick for fills: the destination bytes set with one memset.
void BM_FullScreenMemset(benchmark::State& state) {
  std::vector<BYTE> to(static_cast<size_t>(kWidth) * kHeight * 2);
  int value = 0;
  for (auto _ : state) {
    std::memset(to.data(), ++value & 0xFF, to.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(to.size()));
}
BENCHMARK(BM_FullScreenMemset);

// A screen-sized blit with each raster operation that reads the source.
void BM_FullScreenBitBltRop(benchmark::State& state) {
  Screen screen;
  const auto rop = static_cast<DWORD>(state.range(0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
  HGDIOBJ oldBrush = SelectObject(screen.dc, brush);
  for (auto _ : state) {
    BitBlt(screen.dc, 0, 0, kWidth, kHeight, screen.memory, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  SelectObject(screen.dc, oldBrush);
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_FullScreenBitBltRop)
    ->ArgName("rop")
    ->Arg(SRCAND)
    ->Arg(SRCPAINT)
    ->Arg(SRCINVERT)
    ->Arg(NOTSRCCOPY)
    ->Arg(MERGECOPY);

// A bitmap of `scale` percent of the screen stretched over the whole screen, in the screen DC's
// stretch mode (range(1); the default, BLACKONWHITE, when there is none).
void BM_FullScreenStretchBlt(benchmark::State& state) {
  Screen screen;
  if (state.range(1)) SetStretchBltMode(screen.dc, static_cast<int>(state.range(1)));
  const int width = static_cast<int>(kWidth * state.range(0) / 100);
  const int height = static_cast<int>(kHeight * state.range(0) / 100);
  HDC memory = CreateCompatibleDC(screen.dc);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PatBlt(memory, 0, 0, width, height, WHITENESS);
  for (auto _ : state) {
    StretchBlt(screen.dc, 0, 0, kWidth, kHeight, memory, 0, 0, width, height, SRCCOPY);
    benchmark::ClobberMemory();
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_FullScreenStretchBlt)
    ->ArgNames({"scale", "mode"})
    ->Args({50, 0})
    ->Args({200, 0})
    ->Args({200, COLORONCOLOR});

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

// PatBlt over the screen with the brush-only raster operations.
void BM_FullScreenPatBlt(benchmark::State& state) {
  Screen screen;
  const auto rop = static_cast<DWORD>(state.range(0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
  HGDIOBJ oldBrush = SelectObject(screen.dc, brush);
  for (auto _ : state) {
    PatBlt(screen.dc, 0, 0, kWidth, kHeight, rop);
    benchmark::ClobberMemory();
  }
  SelectObject(screen.dc, oldBrush);
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_FullScreenPatBlt)->ArgName("rop")->Arg(PATCOPY)->Arg(DSTINVERT)->Arg(PATINVERT)->Arg(BLACKNESS)->Arg(WHITENESS);

// Rectangles filled with a mixing pen mode, as rubber-band selections draw.
void BM_FullScreenXorRectangle(benchmark::State& state) {
  Screen screen;
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(screen.dc, brush);
  HGDIOBJ oldPen = SelectObject(screen.dc, GetStockObject(NULL_PEN));
  SetROP2(screen.dc, R2_XORPEN);
  for (auto _ : state) {
    Rectangle(screen.dc, 0, 0, kWidth + 1, kHeight + 1);
    benchmark::ClobberMemory();
  }
  SetROP2(screen.dc, R2_COPYPEN);
  SelectObject(screen.dc, oldPen);
  SelectObject(screen.dc, oldBrush);
  DeleteObject(brush);
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}
BENCHMARK(BM_FullScreenXorRectangle);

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

// Glyphs already in the cache: lines of 80 characters, antialiased on 5:6:5.
void BM_CachedGlyphs(benchmark::State& state) {
  Screen screen;
  LOGFONT lf{};
  lf.lfHeight = -13;
  const char16_t face[] = u"Tahoma";
  std::copy(face, face + 7, lf.lfFaceName);
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(screen.dc, font);
  SetBkMode(screen.dc, TRANSPARENT);
  const std::u16string line = u"Gain 42.0 dB  Range 100.0 mm  Velocity 5920 m/s  Probe 5L64  Gate A 12.5%";
  const int count = static_cast<int>(line.size());
  for (auto _ : state) {
    for (int y = 0; y < 40; ++y) ExtTextOut(screen.dc, 4, y * 15, 0, nullptr, line.data(), count, nullptr);
    benchmark::ClobberMemory();
  }
  SelectObject(screen.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  state.SetItemsProcessed(state.iterations() * 40 * count);
}
BENCHMARK(BM_CachedGlyphs);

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

// Long one-pixel lines in every direction, as grids and cursors draw them; counted in pixels.
void BM_CosmeticLines(benchmark::State& state) {
  Screen screen;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  SelectObject(screen.dc, pen);
  SetROP2(screen.dc, static_cast<int>(state.range(0)));
  int64_t pixels = 0;
  for (auto _ : state) {
    pixels = 0;
    for (int k = 0; k <= 40; ++k) {
      const int x = k * 20, y = k * 15;
      MoveToEx(screen.dc, x, 0, nullptr);
      LineTo(screen.dc, kWidth - 1 - x, kHeight - 1);
      MoveToEx(screen.dc, 0, y, nullptr);
      LineTo(screen.dc, kWidth - 1, kHeight - 1 - y);
      pixels += std::max(std::abs(kWidth - 1 - 2 * x), kHeight - 1) + std::max(kWidth - 1, std::abs(kHeight - 1 - 2 * y));
    }
    benchmark::ClobberMemory();
  }
  SetROP2(screen.dc, R2_COPYPEN);
  SelectObject(screen.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_CosmeticLines)->ArgName("rop2")->Arg(R2_COPYPEN)->Arg(R2_XORPEN);

}  // namespace
