// The screen: the desktop framebuffer that GDI draws into, shown headless (snapshots to PNG on
// request) or in a window of the host. On a board with graphics memory the desktop is the start
// of that memory, and what is shown is the composite of the video processor (Composition.h): the
// desktop with the colour-keyed video overlay.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Gdi/Surface.h"

namespace sim {
class Board;
class RamRegion;
}  // namespace sim

namespace platform {

enum class DisplayMode { Headless, Window };

// A key of the host keyboard (its SDL keycode) pressed or released in the display window.
// The default route presses the front-panel key it stands for (KeypadKeyOfHostKey) on the
// keyboard controller of the board this process reaches, whose driver delivers the keypad's
// codes; a key with no front-panel key, or with no keyboard controller to take it, is injected
// as the mapped virtual key of a desktop keyboard (VirtualKeyOfHostKey).
using HostKeyRoute = std::function<void(int32_t hostKey, bool down)>;

class Display {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kPitch = 2048;

  // Makes the framebuffer (black; the current board's graphics memory when it has one, as it is),
  // installs it as the screen surface and, for Window, opens the host window that presents it. Null when the window cannot be opened (`error` says why).
  // One display at a time: the host window belongs to the process.
  static std::unique_ptr<Display> Open(DisplayMode mode, std::string* error = nullptr);
  // Closes the window and uninstalls the screen surface if it is still ours. Windows that keep a
  // device context keep the framebuffer memory alive, so late drawing lands nowhere visible.
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  DisplayMode Mode() const { return m_mode; }
  const SurfacePtr& Screen() const { return m_screen; }

  // Writes what the screen shows now (the framebuffer, with the overlay composed in) as a PNG on
  // the host. False when it cannot be written.
  bool Snapshot(const std::string& hostPath) const;
  // What the screen shows now: 800x600 5:6:5 pixels, row by row.
  void Compose(uint16_t* out) const;

  // Whether the host window shows the framebuffer. Closing the window ends the presentation only:
  // the system keeps running headless (the instrument has no close box; powering off is the
  // keyboard controller's business).
  bool Presenting() const;
  // Shows the framebuffer now and returns once the window shows it (bounded wait); the window
  // also refreshes by itself every 30 ms. False when nothing is presented.
  bool Present();
  // What the window shows, read back from its renderer after a fresh frame: 0x00RRGGBB, row by
  // row, kWidth * kHeight entries. Empty when nothing is presented.
  std::vector<uint32_t> ReadPresented();

  // Replaces the route of host keys (null restores the default). Called on the display's thread.
  void SetKeyRoute(HostKeyRoute route);

  // The host window's presenter, private to the library.
  class HostWindow;

 private:
  Display(DisplayMode mode, std::shared_ptr<sim::Board> board);

  DisplayMode m_mode;
  std::shared_ptr<sim::Board> m_board;  // the board whose graphics memory is the screen
  std::shared_ptr<sim::RamRegion> m_graphics;
  SurfacePtr m_screen;
  std::unique_ptr<HostWindow> m_window;
};

// The virtual key of a host key (an SDL keycode), or 0 for keys the system does not know.
uint8_t VirtualKeyOfHostKey(int32_t hostKey);
// The front-panel key that a host key stands for (a name of Platform/Devices/KeypadLayout.h), or empty.
std::string_view KeypadKeyOfHostKey(int32_t hostKey);

}  // namespace platform
