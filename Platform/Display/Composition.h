// What the board's video processor puts on the screen: the desktop (the first 600 lines of
// graphics memory) and, inside the overlay window, the video buffer the display controller names,
// scaled, wherever the desktop pixel matches the colour key under its mask. The buffer holds 5:6:5
// pixels, or captured YUYV words while the processor's RGB conversion is on.
//
// The overlay is read from the board's registers as the display hardware sees them each frame:
// the companion's video function (bus 0, device 18, function 4) gives graphics memory (BAR 0x10)
// and the video processor (BAR 0x14); the display controller lies at graphics memory − 0x800000 +
// 0x8000. The window position is the one the timing registers say (the same adjustment the video
// library applies).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sim {
class Board;
class RamRegion;
}  // namespace sim

namespace platform {

struct OverlayState {
  bool enabled = false;
  int left = 0, top = 0, width = 0, height = 0;  // the window on the desktop
  uint32_t scaleX = 0x2000, scaleY = 0x2000;     // 0x2000 = 1.0
  uint32_t key = 0, mask = 0;                    // 24-bit colour key and mask
  const uint8_t* buffer = nullptr;               // the video buffer shown, in graphics memory
  size_t bufferBytes = 0;                        // from `buffer` to the end of graphics memory
  size_t pitch = 0;                              // bytes per buffer line
  unsigned panX = 0;                             // pixels
  bool yuv = false;                              // the buffer holds YUYV words, not 5:6:5
  std::shared_ptr<sim::RamRegion> memory;        // keeps `buffer` alive
};

// The board's graphics memory when it has one (the desktop at offset 0); null otherwise.
std::shared_ptr<sim::RamRegion> FindGraphicsMemory(sim::Board& board);

// Reads the overlay from the board, whose graphics memory (FindGraphicsMemory) is `memory`. False
// (and no overlay) when the video function is missing.
bool ReadOverlay(sim::Board& board, std::shared_ptr<sim::RamRegion> memory, OverlayState& state);

// Composes one frame: 800x600 5:6:5 pixels into `out` (rows `outPitch` pixels apart) from the
// desktop rows (`desktopPitch` bytes apart) and, when given and enabled, the overlay.
void ComposeFrame(const uint8_t* desktop, ptrdiff_t desktopPitch, const OverlayState* overlay,
                  uint16_t* out, size_t outPitch);

}  // namespace platform
