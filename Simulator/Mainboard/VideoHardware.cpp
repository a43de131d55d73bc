#include "Simulator/Mainboard/VideoHardware.h"

#include <cstring>
#include <stdexcept>

#include "Platform/Kernel/Clock.h"
#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim {
namespace video {

namespace {

// Colour bars in Y, U, V (white, yellow, cyan, green, magenta, red, blue, black).
constexpr uint8_t kBars[8][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                 {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};
constexpr unsigned kBarPairs = 45;  // 90 pixels a bar
constexpr unsigned kPairsPerField = 2;

}  // namespace

uint32_t TestPatternWord(unsigned line, unsigned pair, uint64_t field) {
  (void)line;  // every line of a field is the same; the bars move from field to field
  uint64_t position = pair + field * kPairsPerField;
  const uint8_t* bar = kBars[(position / kBarPairs) % 8];
  uint32_t y = bar[0], u = bar[1], v = bar[2];
  return u | (y << 8) | (v << 16) | (y << 24);
}

}  // namespace video

namespace {

uint64_t Microseconds() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<uint64_t>(now.QuadPart);
}

uint32_t ReadWord(const uint32_t* words, uint32_t offset, unsigned width) {
  uint32_t word = words[offset / 4];
  return (word >> (8 * (offset & 3))) & AllOnes(width);
}

// The word after a write of `width` bytes at `offset`; accesses never cross a word.
uint32_t Merge(uint32_t word, uint32_t offset, unsigned width, uint32_t value) {
  unsigned shift = 8 * (offset & 3);
  uint32_t mask = AllOnes(width) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

bool InWord(uint32_t offset, unsigned width) { return (offset & 3) + width <= 4; }

constexpr uint32_t kTimingShift = 16;

}  // namespace

VideoHardware::VideoHardware(LocalBoard& board, BarFunction& function4, uint32_t gxBase,
                             uint32_t graphicsBase, uint32_t videoProcessor, uint32_t videoInputPort)
    : m_graphicsBase(graphicsBase), m_memory(RamRegion::Create(video::kGraphicsMemorySize)) {
  if (!m_memory) throw std::runtime_error("no storage for the graphics memory");
  using namespace video;
  // 800x600: active 800 (bits 10..0, less one) and the totals and sync ends the window position
  // is computed from (bits 26..16).
  m_displayController[0x330 / 4] = (kHorizontalTotal << kTimingShift) | 799;
  m_displayController[0x338 / 4] = (kHorizontalSyncEnd << kTimingShift) | 839;
  m_displayController[0x340 / 4] = (kVerticalTotal << kTimingShift) | 599;
  m_displayController[0x348 / 4] = (kVerticalSyncEnd << kTimingShift) | 600;

  function4.DeclareRamWindow(0, m_memory);
  function4.DeclareWindow(1, kVideoProcessorSize, BarKind::Memory,
                          RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadVideoProcessor(o, w); },
                                           [this](uint32_t o, unsigned w, uint32_t v) {
                                             WriteVideoProcessor(o, w, v);
                                           }});
  function4.DeclareWindow(2, kVideoInputPortSize, BarKind::Memory,
                          RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadVideoInputPort(o, w); },
                                           [this](uint32_t o, unsigned w, uint32_t v) {
                                             WriteVideoInputPort(o, w, v);
                                           }});
  function4.Place(0, graphicsBase);
  function4.Place(1, videoProcessor);
  function4.Place(2, videoInputPort);
  board.Memory().MapRegisters(
      gxBase + kDisplayControllerOffset, kDisplayControllerSize,
      RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadDisplayController(o, w); },
                       [this](uint32_t o, unsigned w, uint32_t v) { WriteDisplayController(o, w, v); }});
}

VideoHardware::~VideoHardware() = default;  // the board takes the windows off before models go

uint32_t VideoHardware::DisplayController(uint32_t offset) const {
  return m_displayController[(offset / 4) % (video::kDisplayControllerSize / 4)];
}

uint32_t VideoHardware::VideoProcessor(uint32_t offset) const {
  return m_videoProcessor[(offset / 4) % (video::kVideoProcessorSize / 4)];
}

uint32_t VideoHardware::VideoInputPort(unsigned word) const {
  return m_videoInputPort[word % (video::kVideoInputPortSize / 4)];
}

uint32_t VideoHardware::ReadDisplayController(uint32_t offset, unsigned width) {
  if (!InWord(offset, width)) return AllOnes(width);
  if ((offset & ~3u) == 0x354) {
    uint64_t line = Microseconds() * 1000 / video::kLineNanoseconds % video::kTotalLines;
    return (static_cast<uint32_t>(line) >> (8 * (offset & 3))) & AllOnes(width);
  }
  return ReadWord(m_displayController, offset, width);
}

void VideoHardware::WriteDisplayController(uint32_t offset, unsigned width, uint32_t value) {
  if (!InWord(offset, width)) return;
  uint32_t reg = offset & ~3u;
  // The timing registers and the scan line are the display's own; everything but the unlock
  // register is locked until the unlock value is written there.
  if (reg == 0x330 || reg == 0x338 || reg == 0x340 || reg == 0x348 || reg == 0x354) return;
  if (reg != 0x300 && m_displayController[0x300 / 4] != video::kUnlockValue) return;
  m_displayController[reg / 4] = Merge(m_displayController[reg / 4], offset, width, value);
}

uint32_t VideoHardware::ReadVideoProcessor(uint32_t offset, unsigned width) {
  if (!InWord(offset, width)) return AllOnes(width);
  // The overlay shows the newest field: whoever reads the processor, the screen's composition
  // among them, finds the capture caught up with the field clock.
  Capture();
  return ReadWord(m_videoProcessor, offset, width);
}

void VideoHardware::WriteVideoProcessor(uint32_t offset, unsigned width, uint32_t value) {
  if (!InWord(offset, width)) return;
  uint32_t reg = offset & ~3u;
  m_videoProcessor[reg / 4] = Merge(m_videoProcessor[reg / 4], offset, width, value);
  // Palette data goes to the entry the index register names, and the index moves on.
  if (reg == 0x20 && width == 4) {
    uint32_t& index = m_videoProcessor[0x1C / 4];
    m_palette[index & 0xFF] = value;
    index = (index & ~0xFFu) | ((index + 1) & 0xFF);
  }
}

uint32_t VideoHardware::ReadVideoInputPort(uint32_t offset, unsigned width) {
  if (!InWord(offset, width)) return AllOnes(width);
  Capture();
  uint32_t reg = offset & ~3u;
  if (reg == 8) {
    uint32_t status = m_videoInputPort[2] & ~(1u << 8);
    if (m_videoInputPort[1] & (1u << 8)) status |= ((Microseconds() / video::kFieldMicroseconds) & 1) << 8;
    return (status >> (8 * (offset & 3))) & AllOnes(width);
  }
  return ReadWord(m_videoInputPort, offset, width);
}

void VideoHardware::WriteVideoInputPort(uint32_t offset, unsigned width, uint32_t value) {
  if (!InWord(offset, width)) return;
  uint32_t reg = offset & ~3u;
  m_videoInputPort[reg / 4] = Merge(m_videoInputPort[reg / 4], offset, width, value);
  Capture();
}

void VideoHardware::Capture() {
  using namespace video;
  if (!(m_videoInputPort[1] & (1u << 8))) return;
  uint64_t field = Microseconds() / kFieldMicroseconds;
  if (field == m_lastField) return;
  m_lastField = field;
  uint64_t start = uint64_t{m_videoInputPort[8]};
  if (start < m_graphicsBase) return;
  uint64_t offset = start - m_graphicsBase;
  uint64_t bytes = uint64_t{kCaptureLines} * kCaptureLineBytes;
  // A storage address outside graphics memory captures nowhere.
  if (offset + bytes > m_memory->Size()) return;
  uint8_t* line = m_memory->Data() + offset;
  if (m_source && m_source(line, kCaptureLines, kCaptureLineBytes)) {
    ++m_capturedFields;
    return;
  }
  for (unsigned y = 0; y < kCaptureLines; ++y, line += kCaptureLineBytes) {
    for (unsigned pair = 0; pair < kCaptureLineBytes / 4; ++pair) {
      uint32_t word = TestPatternWord(y, pair, field);
      std::memcpy(line + 4 * pair, &word, 4);
    }
  }
  ++m_capturedFields;
}

}  // namespace sim
