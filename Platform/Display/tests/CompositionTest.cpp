// Composing the screen: the desktop, and inside the overlay window the scaled video buffer
// wherever the desktop matches the colour key under its mask.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Display/Composition.h"

namespace {

// Drives ComposeFrame over a hand-built desktop and a 4 x 4 video buffer and checks single pixels
// of the result. A fresh Frame holds a desktop filled with the key colour and an overlay showing
// the whole buffer; a case changes one aspect of it and lists the pixels that must follow. The
// video pixels are numbered 1 to 16, so a wrong source position shows up as a wrong number.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Bytes per desktop line, of which the pixels fill 800 * 2 = 1600. The composed output has no such
// gap: its lines follow each other every 800 pixels.
constexpr size_t kPitch = 2048;
constexpr uint16_t kMagenta = 0xF81F;
constexpr uint16_t kGrey = 0x8410;

struct Frame {
  std::vector<uint8_t> desktop = std::vector<uint8_t>(kPitch * kHeight);
  std::vector<uint16_t> video = std::vector<uint16_t>(16);  // 4 x 4, pixel y * 4 + x + 1
  std::vector<uint16_t> out = std::vector<uint16_t>(size_t{kWidth} * kHeight);
  platform::OverlayState overlay;

  Frame() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetDesktop(x, y, kMagenta);
    for (size_t i = 0; i < video.size(); ++i) video[i] = static_cast<uint16_t>(i + 1);
    overlay.enabled = true;
    overlay.left = 10;
    overlay.top = 20;
    overlay.width = 8;
    overlay.height = 8;
    overlay.scaleX = overlay.scaleY = 0x1000;  // each source pixel twice
    // The desktop's 0xF81F widens to red 0xF8, green 0, blue 0xF8, which is this key, so the
    // untouched desktop lets the video through everywhere in the overlay window.
    overlay.key = 0xF800F8;
    overlay.mask = 0xFFFFFF;
    // Points into this Frame's own vector, so `video` must not be reallocated, and a copied Frame
    // would still point at the first one's pixels.
    overlay.buffer = reinterpret_cast<const uint8_t*>(video.data());
    overlay.bufferBytes = video.size() * 2;
    overlay.pitch = 8;
  }
  void SetDesktop(int x, int y, uint16_t pixel) {
    reinterpret_cast<uint16_t*>(&desktop[kPitch * y])[x] = pixel;
  }
  uint16_t Out(int x, int y) const { return out[size_t(y) * kWidth + x]; }
};

TEST(CompositionTest, OverlayThroughTheKey) {
  struct Case {
    const char* name;
    std::function<void(Frame&)> change;
    std::vector<std::array<int, 3>> shown;  // x, y, pixel
  } cases[] = {
      {"enlarged twice", [](Frame&) {},
       {{10, 20, 1}, {11, 20, 1}, {12, 20, 2}, {10, 22, 5}, {17, 27, 16}, {9, 20, kMagenta},
        {18, 20, kMagenta}, {10, 28, kMagenta}, {10, 19, kMagenta}}},
      {"desktop that is not the key", [](Frame& f) { f.SetDesktop(12, 20, kGrey); },
       {{12, 20, kGrey}, {13, 20, 2}}},
      {"a line without the key, then lines with it",
       [](Frame& f) {
         for (int x = 0; x < kWidth; ++x) f.SetDesktop(x, 22, kGrey);
       },
       {{10, 22, kGrey}, {10, 23, 5}, {11, 23, 5}, {12, 23, 6}, {10, 24, 9}}},
      {"the mask leaves low bits out",
       [](Frame& f) {
         f.overlay.mask = 0xF000F0;
         f.SetDesktop(10, 20, 0xF01E);  // red and blue 0xF0
         f.SetDesktop(11, 20, 0xE01C);
       },
       {{10, 20, 1}, {11, 20, 0xE01C}}},
      {"a key with bits no pixel has", [](Frame& f) { f.overlay.key = 0xF900F8; }, {{10, 20, kMagenta}}},
      {"overlay off", [](Frame& f) { f.overlay.enabled = false; }, {{10, 20, kMagenta}}},
      {"window past the right edge", [](Frame& f) { f.overlay.left = 796; },
       {{796, 20, 1}, {799, 20, 2}, {0, 21, kMagenta}}},
      {"window above the screen", [](Frame& f) { f.overlay.top = -2; }, {{10, 0, 5}, {10, 5, 13}, {10, 6, kMagenta}}},
      {"lines past the buffer show the desktop", [](Frame& f) { f.overlay.bufferBytes = 16; },
       {{10, 21, 1}, {10, 23, 5}, {10, 24, kMagenta}}},
      {"captured YUYV words",
       [](Frame& f) {
         // From the lowest byte, a word holds U, the first Y, V and the second Y, so two words
         // make the four pixels of the first source row.
         f.overlay.yuv = true;
         const uint32_t words[] = {128u | 235u << 8 | 128u << 16 | 16u << 24,  // white, black
                                   90u | 81u << 8 | 240u << 16 | 81u << 24};   // red, red
         std::memcpy(f.video.data(), words, sizeof words);
       },
       {{10, 20, 0xFFFF}, {12, 20, 0x0000}, {14, 20, 0xF800}, {17, 20, 0xF800}}},
      {"panned two pixels", [](Frame& f) { f.overlay.panX = 2; f.overlay.width = 4; }, {{10, 20, 3}, {13, 20, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Frame for each case keeps one case's changes out of the next.
    Frame frame;
    c.change(frame);
    platform::ComposeFrame(frame.desktop.data(), kPitch, &frame.overlay, frame.out.data(), kWidth);
    for (const auto& s : c.shown) EXPECT_EQ(frame.Out(s[0], s[1]), s[2]) << s[0] << "," << s[1];
  }
}

TEST(CompositionTest, WithoutAnOverlayTheDesktopAlone) {
  Frame frame;
  frame.SetDesktop(799, 599, kGrey);
  platform::ComposeFrame(frame.desktop.data(), kPitch, nullptr, frame.out.data(), kWidth);
  EXPECT_EQ(frame.Out(10, 20), kMagenta);
  EXPECT_EQ(frame.Out(799, 599), kGrey);
}

}  // namespace
