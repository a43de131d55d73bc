// The video path at memory speed: composing a full screen with an enlarged, colour-keyed overlay
// next to a memcpy of the frame (goal: at most 4 times), and a layout's Fill of 800x600 next to a
// memset of the same bytes (goal: at most 5 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Display/Composition.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"
#include "bench/LocalVideoBoard.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kPitch = 2048;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;

// A desktop whose every other band of 16 lines is the key, and a 400x300 video buffer shown
// enlarged over the whole screen.
void BM_ComposeKeyedOverlay(benchmark::State& state) {
  std::vector<uint8_t> desktop(kPitch * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(&desktop[kPitch * y]);
    for (int x = 0; x < kWidth; ++x) row[x] = ((y / 16) % 2) ? 0xF81F : static_cast<uint16_t>(x);
  }
  std::vector<uint16_t> video(400 * 300);
  for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<uint16_t>(i * 7);
  platform::OverlayState overlay;
  overlay.enabled = true;
  overlay.width = kWidth;
  overlay.height = kHeight;
  overlay.scaleX = 399 * 8192 / 799;
  overlay.scaleY = 299 * 8192 / 599;
  overlay.key = 0xF800F8;
  overlay.mask = 0xFFFFFF;
  overlay.buffer = reinterpret_cast<const uint8_t*>(video.data());
  overlay.bufferBytes = video.size() * 2;
  overlay.pitch = 800;
  std::vector<uint16_t> out(size_t{kWidth} * kHeight);
  for (auto _ : state) {
    platform::ComposeFrame(desktop.data(), kPitch, &overlay, out.data(), kWidth);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_ComposeKeyedOverlay);

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kFrameBytes, 1), to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy);

// The main board with a full-screen video window.
struct VideoBoard : LocalVideoBoard {
  VideoBoard() : LocalVideoBoard(0, 0, kWidth, kHeight) {}
};

void BM_LayoutFill(benchmark::State& state) {
  VideoBoard video;
  CGxLayout layout;
  if (!layout.SetPosition(RECT{0, 0, kWidth - 1, kHeight - 1})) {
    state.SkipWithError("the layout cannot be placed");
    return;
  }
  layout.SetColor(0x1234);
  for (auto _ : state) {
    layout.Fill();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_LayoutFill);

void BM_FrameMemset(benchmark::State& state) {
  std::vector<uint8_t> to(kFrameBytes);
  for (auto _ : state) {
    std::memset(to.data(), 0x12, to.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrameBytes);
}
BENCHMARK(BM_FrameMemset);

}  // namespace
