#include "Platform/Display/Composition.h"

#include <algorithm>
#include <cstring>

#include "Platform/Devices/Board.h"
#include "Platform/Devices/RamRegion.h"
#include "Platform/Gdi/Rgb565.h"
#include "Platform/Kernel/VectorPaths.h"

namespace platform {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr unsigned kCompanionSlot = 18;
constexpr unsigned kVideoFunction = 4;
constexpr uint32_t kGraphicsMemoryBytes = 4u << 20;
constexpr uint32_t kProcessorFromMemory = 0x800000;  // graphics memory lies at the GX base + 8 MB
constexpr uint32_t kDisplayController = 0x8000;
constexpr uint32_t kRgbBits = 0xF8FCF8;  // the bits a 5:6:5 pixel reaches when widened

uint32_t Bar(sim::Board& board, unsigned reg) {
  uint32_t value = board.ReadConfig(0, kCompanionSlot, kVideoFunction, reg, 4);
  return value == 0xFFFFFFFFu ? 0 : value & ~0xFu;
}

// The 5:6:5 bits that a 24-bit key or mask names.
uint16_t To565(uint32_t rgb) {
  return Rgb565(rgb >> 16, rgb >> 8, rgb);
}

// A timing field as the video library reads it.
int TimingField(sim::Board& board, uint32_t controller, uint32_t offset) {
  return static_cast<int>((board.ReadMemory(controller + offset, 4) >> 16) & 0x7F8);
}

// The inner loops stand alone so that their pointers are known apart and they run as vectors.
// Four source pixels a store: the loads are independent, the stores a quarter as many.
void Gather(const uint16_t* __restrict source, const uint32_t* __restrict columns, uint16_t* __restrict into,
            size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t four = uint64_t{source[columns[i]]} | uint64_t{source[columns[i + 1]]} << 16 |
                    uint64_t{source[columns[i + 2]]} << 32 | uint64_t{source[columns[i + 3]]} << 48;
    std::memcpy(into + i, &four, 8);
  }
  for (; i < count; ++i) into[i] = source[columns[i]];
}

// Video in YUYV words (U, Y0, V, Y1 from the low byte: two pixels a word), as the input port
// captures it, to 5:6:5 with the studio-range conversion.
uint16_t YuvPixel(const uint8_t* words, uint32_t column) {
  const uint8_t* word = words + 4 * size_t(column / 2);
  int y = word[(column & 1) ? 3 : 1] - 16, u = word[0] - 128, v = word[2] - 128;
  auto channel = [](int value) { return std::clamp((value + 128) >> 8, 0, 255); };
  int red = channel(298 * y + 409 * v);
  int green = channel(298 * y - 100 * u - 208 * v);
  int blue = channel(298 * y + 516 * u);
  return Rgb565(red, green, blue);
}

void GatherYuv(const uint8_t* source, const uint32_t* columns, uint16_t* into, size_t count) {
  for (size_t i = 0; i < count; ++i) into[i] = YuvPixel(source, columns[i]);
}

// The desktop, or the video where the desktop shows the key; whether it showed it anywhere.
[[gnu::always_inline]] inline bool SelectSpan(const uint16_t* __restrict desktop, const uint16_t* __restrict video,
                                             uint16_t* __restrict into, size_t count, uint16_t mask, uint16_t key) {
  uint16_t keyed = 0;
  for (size_t i = 0; i < count; ++i) {
    uint16_t pixel = desktop[i];
    uint16_t take = static_cast<uint16_t>(-static_cast<int>((pixel & mask) == key));
    into[i] = static_cast<uint16_t>((video[i] & take) | (pixel & ~take));
    keyed |= take;
  }
  return keyed != 0;
}

using SelectFunction = bool (*)(const uint16_t*, const uint16_t*, uint16_t*, size_t, uint16_t, uint16_t);

bool SelectDefault(const uint16_t* desktop, const uint16_t* video, uint16_t* into, size_t count, uint16_t mask,
                   uint16_t key) {
  return SelectSpan(desktop, video, into, count, mask, key);
}

TESSIVOR_WIDE_VECTORS bool SelectAvx2(const uint16_t* desktop, const uint16_t* video, uint16_t* into, size_t count,
                                      uint16_t mask, uint16_t key) {
  return SelectSpan(desktop, video, into, count, mask, key);
}

// Wider vectors where the processor has them.
bool Select(const uint16_t* desktop, const uint16_t* video, uint16_t* into, size_t count, uint16_t mask,
            uint16_t key) {
  static const SelectFunction chosen = ChooseVectorPath<SelectFunction>(SelectAvx2, SelectDefault);
  return chosen(desktop, video, into, count, mask, key);
}

}  // namespace

std::shared_ptr<sim::RamRegion> FindGraphicsMemory(sim::Board& board) {
  uint32_t base = Bar(board, 0x10);
  if (base == 0) return nullptr;
  sim::RamView view = board.FindRam(base, kGraphicsMemoryBytes);
  if (!view || view.offset != 0) return nullptr;
  return view.region;
}

bool ReadOverlay(sim::Board& board, std::shared_ptr<sim::RamRegion> memory, OverlayState& state) {
  state = OverlayState{};
  uint32_t memoryBase = Bar(board, 0x10);
  uint32_t processor = Bar(board, 0x14);
  if (memoryBase < kProcessorFromMemory || processor == 0 || !memory) return false;
  state.memory = std::move(memory);
  uint32_t controller = memoryBase - kProcessorFromMemory + kDisplayController;
  auto vp = [&](uint32_t offset) { return board.ReadMemory(processor + offset, 4); };

  uint32_t control = vp(0x00);
  bool shown = (board.ReadMemory(controller + 0x304, 4) >> 28) & 1;
  // Only the 5:6:5 format is composed; the capture formats show the desktop alone.
  // The RGB conversion turns captured YUYV words into pixels; without it the 5:6:5 format shows.
  state.yuv = (vp(0x4C) >> 10) & 1;
  state.enabled = (control & 1) && shown && (state.yuv || ((control >> 2) & 3) == 0);
  int horizontal = static_cast<int16_t>(TimingField(board, controller, 0x330) -
                                        TimingField(board, controller, 0x338) - 14);
  int vertical = static_cast<int16_t>(TimingField(board, controller, 0x340) -
                                      TimingField(board, controller, 0x348) + 1);
  uint32_t across = vp(0x08), down = vp(0x0C);
  state.left = static_cast<int>(across & 0x7FF) - horizontal;
  state.width = static_cast<int>((across >> 16) & 0x7FF) - static_cast<int>(across & 0x7FF);
  state.top = static_cast<int>(down & 0x7FF) - vertical;
  state.height = static_cast<int>((down >> 16) & 0x7FF) - static_cast<int>(down & 0x7FF);
  uint32_t scale = vp(0x10);
  state.scaleX = scale & 0x3FFF;
  state.scaleY = (scale >> 16) & 0x3FFF;
  state.key = vp(0x14) & 0xFFFFFF;
  state.mask = vp(0x18) & 0xFFFFFF;
  unsigned lineSize = ((control >> 8) & 0xFF) * 2 + (((control >> 27) & 1) ? 512 : 0);
  state.pitch = size_t{lineSize} * 2;
  state.panX = ((control >> 16) & 0xFF) * 2;
  uint32_t offset = board.ReadMemory(controller + 0x320, 4);
  if (offset >= state.memory->Size() || (offset & 1)) {
    state.enabled = false;
    return true;
  }
  state.buffer = state.memory->Data() + offset;
  state.bufferBytes = state.memory->Size() - offset;
  return true;
}

void ComposeFrame(const uint8_t* desktop, ptrdiff_t desktopPitch, const OverlayState* overlay,
                  uint16_t* out, size_t outPitch) {
  constexpr size_t kRowBytes = size_t{kWidth} * 2;
  bool on = overlay && overlay->enabled && overlay->buffer && overlay->width > 0 && overlay->height > 0 &&
            overlay->scaleX && overlay->scaleY;
  // A key with bits that no widened pixel has never matches.
  on = on && ((overlay->key & overlay->mask) & ~kRgbBits) == 0;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  uint16_t key = 0, mask = 0;
  // Source columns of the window, and the current source line scaled across it.
  std::vector<uint32_t> columns;
  std::vector<uint16_t> scaled;
  size_t reach = 0;
  if (on) {
    x0 = std::clamp(overlay->left, 0, kWidth);
    x1 = std::clamp(overlay->left + overlay->width, 0, kWidth);
    y0 = std::clamp(overlay->top, 0, kHeight);
    y1 = std::clamp(overlay->top + overlay->height, 0, kHeight);
    key = To565(overlay->key & overlay->mask);
    mask = To565(overlay->mask);
    columns.resize(size_t(std::max(x1 - x0, 0)));
    scaled.resize(columns.size());
    for (int x = x0; x < x1; ++x) {
      uint64_t source = (uint64_t(x - overlay->left) * overlay->scaleX >> 13) + overlay->panX;
      columns[size_t(x - x0)] = static_cast<uint32_t>(source);
      reach = std::max<size_t>(reach, overlay->yuv ? (source / 2 + 1) * 4 : (source + 1) * 2);
    }
    on = x0 < x1 && y0 < y1 && reach <= overlay->pitch;
  }
  const size_t span = columns.size();
  const uint32_t* sourceColumn = columns.data();
  uint16_t* video = scaled.data();
  uint64_t scaledLine = ~uint64_t{0};
  bool keyedAbove = true;
  for (int y = 0; y < kHeight; ++y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(desktop + y * desktopPitch);
    uint16_t* target = out + size_t(y) * outPitch;
    uint64_t line = on && y >= y0 && y < y1 ? uint64_t(y - overlay->top) * overlay->scaleY >> 13 : 0;
    if (!on || y < y0 || y >= y1 || line * overlay->pitch + reach > overlay->bufferBytes) {
      std::memcpy(target, row, kRowBytes);
      continue;
    }
    // A line is composed with the video line already scaled, and again with the right one only
    // when the desktop shows the key there: lines without the key never scale video.
    auto scale = [&] {
      const uint8_t* source = overlay->buffer + line * overlay->pitch;
      if (overlay->yuv) {
        GatherYuv(source, sourceColumn, video, span);
      } else {
        Gather(reinterpret_cast<const uint16_t*>(source), sourceColumn, video, span);
      }
      scaledLine = line;
    };
    const uint16_t* shown = row + x0;
    std::memcpy(target, row, size_t(x0) * 2);
    if (line != scaledLine && keyedAbove) scale();
    keyedAbove = Select(shown, video, target + x0, span, mask, key);
    if (keyedAbove && line != scaledLine) {
      scale();
      Select(shown, video, target + x0, span, mask, key);
    }
    std::memcpy(target + x1, row + x1, size_t(kWidth - x1) * 2);
  }
}

}  // namespace platform
