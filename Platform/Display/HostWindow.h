// The host window that presents the framebuffer: its own thread owns everything SDL, as SDL wants
// the thread that made a window to pump its events and draw into it.
#pragma once

#include <memory>
#include <string>

#include "Platform/Display/Display.h"

namespace platform {

class Display::HostWindow {
 public:
  // Null when the host has no display to open a window on; `error` says why.
  static std::unique_ptr<HostWindow> Open(SurfacePtr screen, std::string& error);
  virtual ~HostWindow() = default;

  virtual bool Presenting() const = 0;
  virtual bool Present() = 0;
  virtual std::vector<uint32_t> ReadPresented() = 0;
  virtual void SetKeyRoute(HostKeyRoute route) = 0;
};

}  // namespace platform
