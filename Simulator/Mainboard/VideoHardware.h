// The main board's display path: the graphics memory of the companion chip (function 4, BAR 0x10),
// the processor's display controller (GX base + 0x8000), the companion's video processor (BAR
// 0x14) and its video input port (BAR 0x18).
//
// Graphics memory is the screen: the desktop is its first 600 lines of 2,048 bytes (800 pixels of
// 5:6:5 shown), and the video buffers lie higher up. The display controller says which buffer the
// overlay shows (0x320) and how large it is (0x328); its timing registers are those of 800x600 at
// 60 Hz and its scan line (0x354) runs with the kernel clock. The video processor keeps what the
// software writes (window, scale, colour key, palette, gamma, formats); Platform/Display reads it
// back through the bus to compose what the screen shows. The video input port toggles its capture
// status (word 2 bit 8) once per field while capture is enabled (word 1 bit 8) and writes a moving
// test pattern of YUYV words from its storage address whenever a field has passed since the port
// or the video processor was last touched: the screen's composition reads the processor on every
// refresh, so what the overlay shows keeps up with the field clock whether or not a program reads
// the port. The first 13 captured lines (0x4920 bytes) are the signal's top border: the
// picture that software reads back starts after them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Platform/Devices/RamRegion.h"

namespace sim {

class BarFunction;
class LocalBoard;

namespace video {

constexpr uint32_t kGraphicsMemorySize = 4u << 20;
constexpr uint32_t kDisplayControllerOffset = 0x8000;  // from the GX base
constexpr uint32_t kDisplayControllerSize = 4096;
constexpr uint32_t kVideoProcessorSize = 4096;
constexpr uint32_t kVideoInputPortSize = 4096;
constexpr uint32_t kUnlockValue = 0x4758;
// Where the captured picture begins, after the field's top border, from the storage address.
constexpr uint32_t kPictureOffset = 0x4920;
constexpr unsigned kCaptureLines = 480;
constexpr unsigned kCaptureLineBytes = 1440;  // 720 pixels of YUYV
constexpr uint64_t kFieldMicroseconds = 16683;  // 59.94 fields a second
constexpr uint64_t kLineNanoseconds = 26400;
constexpr unsigned kTotalLines = 628;

// The display timing of 800x600 at 60 Hz, as the timing registers hold it (bits 26..16).
constexpr uint32_t kHorizontalTotal = 1056;
constexpr uint32_t kHorizontalSyncEnd = 968;
constexpr uint32_t kVerticalTotal = 628;
constexpr uint32_t kVerticalSyncEnd = 605;

// The moving test pattern: the YUYV word of pixel pair `pair` of line `line` in field `field`.
uint32_t TestPatternWord(unsigned line, unsigned pair, uint64_t field);

}  // namespace video

class VideoHardware {
 public:
  // Puts graphics memory on `function4` (BAR 0, placed at `graphicsBase`), the video processor
  // and the input port on its BARs 1 and 2 (placed at the addresses given), and the display
  // controller at gxBase + 0x8000.
  VideoHardware(LocalBoard& board, BarFunction& function4, uint32_t gxBase, uint32_t graphicsBase,
                uint32_t videoProcessor, uint32_t videoInputPort);
  ~VideoHardware();
  VideoHardware(const VideoHardware&) = delete;
  VideoHardware& operator=(const VideoHardware&) = delete;

  const std::shared_ptr<RamRegion>& GraphicsMemory() const { return m_memory; }
  // Register words as the hardware holds them (for tests); offsets in bytes.
  uint32_t DisplayController(uint32_t offset) const;
  uint32_t VideoProcessor(uint32_t offset) const;
  uint32_t VideoInputPort(unsigned word) const;
  uint32_t PaletteEntry(unsigned index) const { return m_palette[index & 0xFF]; }
  // Fields the capture engine has written since power-on.
  uint64_t CapturedFields() const { return m_capturedFields; }
  // What the port captures: a source that fills a field's lines (and answers true) replaces the
  // test pattern. Runs with the bus held.
  using CaptureSource = std::function<bool(uint8_t* field, unsigned lines, unsigned lineBytes)>;
  void SetCaptureSource(CaptureSource source) { m_source = std::move(source); }

 private:
  uint32_t ReadDisplayController(uint32_t offset, unsigned width);
  void WriteDisplayController(uint32_t offset, unsigned width, uint32_t value);
  uint32_t ReadVideoProcessor(uint32_t offset, unsigned width);
  void WriteVideoProcessor(uint32_t offset, unsigned width, uint32_t value);
  uint32_t ReadVideoInputPort(uint32_t offset, unsigned width);
  void WriteVideoInputPort(uint32_t offset, unsigned width, uint32_t value);
  // Writes the current field's picture when capture runs and a field has passed.
  void Capture();

  uint32_t m_graphicsBase;
  std::shared_ptr<RamRegion> m_memory;
  uint32_t m_displayController[video::kDisplayControllerSize / 4] = {};
  uint32_t m_videoProcessor[video::kVideoProcessorSize / 4] = {};
  uint32_t m_videoInputPort[video::kVideoInputPortSize / 4] = {};
  uint32_t m_palette[256] = {};
  uint64_t m_lastField = ~uint64_t{0};
  uint64_t m_capturedFields = 0;
  CaptureSource m_source;
};

}  // namespace sim
