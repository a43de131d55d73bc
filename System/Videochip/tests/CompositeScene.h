// One screen for the composite tests: GDI paints a grey desktop with a magenta hole crossed by a
// grey bar, the video window lies over part of the hole, and a layout of 200 x 150 (green left half, blue right half,
// a red bottom band) is shown there enlarged to 400 x 300 where the desktop is magenta.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Gdi.h"
#include "System/Videochip/CGxLayout.h"
#include "System/Videochip/Videochip.h"

namespace testing_video {

struct ScenePixel {
  int x, y;
  uint16_t pixel;  // what the screen shows, 5:6:5
  const char* why;
};

constexpr uint16_t kGrey = 0x8410;  // RGB(128, 128, 128)
constexpr uint16_t kMagenta = 0xF81F;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kRed = 0xF800;

// Draws the scene on the current screen surface and into the video buffer.
inline void DrawCompositeScene(CGxLayout& layout) {
  HDC dc = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  RECT screen{0, 0, 800, 600}, hole{150, 100, 650, 500}, bar{250, 100, 270, 500};
  FillRect(dc, &screen, grey);
  FillRect(dc, &hole, magenta);
  FillRect(dc, &bar, grey);
  DeleteObject(grey);
  DeleteObject(magenta);
  DeleteDC(dc);

  ASSERT_TRUE(CreateVideoWindow(200, 150, 400, 300));
  SetZoom(200, 150, 400, 300);
  SetVideoColorKey(0xF800F8, 0xFFFFFF);
  ASSERT_TRUE(layout.SetPosition(RECT{0, 0, 199, 149}));
  layout.SetColor(kGreen);
  layout.Fill();
  layout.Clear(-1, -1, 100, 198, 0x00FF0000);  // blue: the range operations stop one short
  for (int y = 0; y < 150; ++y) layout.SetPixels(199, 1, y, kBlue);
  for (int y = 120; y < 150; ++y) layout.SetPixels(0, 200, y, kRed);
}

// Where the scene shows what. The zoom is 4,085/8,192 across and 4,082/8,192 down, so desktop
// column 200 + d shows layout column d * 4085 >> 13 and line 150 + d line d * 4082 >> 13.
inline std::vector<ScenePixel> CompositeExpectations() {
  return {
      {0, 0, kGrey, "desktop outside the hole"},
      {160, 300, kMagenta, "hole outside the video window"},
      {199, 300, kMagenta, "one left of the window"},
      {200, 300, kGreen, "the window's first column"},
      {260, 300, kGrey, "desktop that is not the key, inside the window"},
      {270, 300, kGreen, "the key again right of the bar"},
      {400, 300, kGreen, "layout column 99"},
      {401, 300, kBlue, "layout column 100"},
      {599, 300, kBlue, "the window's last column"},
      {600, 300, kMagenta, "one right of the window"},
      {300, 149, kMagenta, "one above the window"},
      {300, 150, kGreen, "the window's first line"},
      {300, 390, kGreen, "layout line 119"},
      {300, 391, kRed, "layout line 120"},
      {500, 449, kRed, "the last line of the enlarged layout"},
      {300, 451, kMagenta, "one below the window"},
      {300, 520, kGrey, "desktop below the hole"},
  };
}

}  // namespace testing_video
