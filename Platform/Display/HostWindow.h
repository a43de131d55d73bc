// The host window that presents the framebuffer: its own thread owns everything SDL, as SDL wants
// the thread that made a window to pump its events and draw into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Display/Display.h"

namespace platform {

class Display::HostWindow {
 public:
  // Writes one frame of 800x600 5:6:5 pixels, row by row.
  using FrameSource = std::function<void(uint16_t* out)>;

  // Null when the host has no display to open a window on; `error` says why.
  static std::unique_ptr<HostWindow> Open(FrameSource frames, std::string& error);
  virtual ~HostWindow() = default;

  virtual bool Presenting() const = 0;
  virtual bool Present() = 0;
  virtual std::vector<uint32_t> ReadPresented() = 0;
  virtual void SetKeyRoute(HostKeyRoute route) = 0;
};

}  // namespace platform
