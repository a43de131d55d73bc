// The board's screen seen from outside the board: in a window on the host's desktop when there is
// one, else as PNG snapshots in a folder. The device host owns the board's graphics memory, so it
// shows the screen for every program of the root; each frame is composed as the video processor
// composes it (the desktop, and the video wherever the desktop shows the colour key).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim {
class Board;
}  // namespace sim

namespace platform {

enum class ScreenShow { Nothing, Window, Snapshots };

// What TESSIVOR_DISPLAY (`setting`) asks for, given whether the host has a desktop to open a
// window on (DISPLAY or WAYLAND_DISPLAY): "window" is the window on a desktop and snapshots
// without one, "snapshots" (or "headless") is always snapshots; anything else, or nothing, shows
// nothing.
ScreenShow ChooseScreenShow(std::string_view setting, bool hostDesktop);
// The same from this process's environment.
ScreenShow ScreenShowFromEnvironment();
// Where the snapshots of the current root's screen go: screen/ in the root's platform state
// (.platform/screen); empty without a root.
std::string ScreenSnapshotFolder();

// The screen of `board` as its video processor composes it: 800x600 5:6:5 pixels, row by row.
// False (and `out` untouched) when the board has no graphics memory.
bool ComposeBoardScreen(sim::Board& board, uint16_t* out);

class ScreenViewer {
 public:
  // Writes one frame of 800x600 5:6:5 pixels; false when there is no screen now (the board is
  // off), which keeps what was shown.
  using FrameSource = std::function<bool(uint16_t* out)>;

  static constexpr unsigned kSnapshotMilliseconds = 1000;
  // Numbered snapshots kept beside the latest; older ones are removed as new ones come.
  static constexpr unsigned kKeptSnapshots = 300;
  static constexpr const char* kLatest = "screen.png";

  // Window falls back to snapshots when the host has no desktop or no window opens (`note` says
  // why). Snapshots go to
  // `folder` (made when missing; the snapshots of an earlier viewer there are removed): each
  // frame that changed, at most one every `intervalMilliseconds`, as screen.png (replaced when
  // the new one is complete) and as a numbered file (000001.png ...). Null for Nothing, or when
  // the folder cannot be made.
  static std::unique_ptr<ScreenViewer> Open(ScreenShow show, FrameSource frames, const std::string& folder,
                                            std::string* note = nullptr,
                                            unsigned intervalMilliseconds = kSnapshotMilliseconds);
  // Takes a last snapshot when the screen changed since the previous one.
  ~ScreenViewer();
  ScreenViewer(const ScreenViewer&) = delete;
  ScreenViewer& operator=(const ScreenViewer&) = delete;

  // Window or Snapshots: what this viewer does.
  ScreenShow Showing() const;
  // Whether it showed a window that has been closed on the host's desktop.
  bool WindowClosed() const;
  // Snapshots: writes the screen now if it changed since the last snapshot; true when one was
  // written. Window: nothing (the window refreshes by itself).
  bool Capture();
  // Window: what it shows after a fresh frame, 0x00RRGGBB row by row (Display::ReadPresented).
  // Empty for snapshots.
  std::vector<uint32_t> ReadPresented();

  class Impl;

 private:
  explicit ScreenViewer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
