#include "Platform/Display/Display.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "Platform/Display/HostWindow.h"
#include "Platform/Gdi/FrameLock.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/SurfacePng.h"

namespace platform {

namespace {

// The framebuffer memory and its surface in one block, so that the memory lives exactly as long
// as the last holder of the surface (the display, a device context, a compatible bitmap).
struct Framebuffer {
  std::vector<BYTE> memory = std::vector<BYTE>(size_t{Display::kPitch} * Display::kHeight);
  SurfacePtr surface;
};

SurfacePtr MakeFramebuffer() {
  auto block = std::make_shared<Framebuffer>();
  block->surface = WrapFramebuffer(block->memory.data());
  if (!block->surface) return nullptr;
  block->surface->EnableFrameLock();  // a host window copies frames out while the system draws
  return SurfacePtr(block, block->surface.get());
}

}  // namespace

DisplayMode DisplayModeFromEnvironment() {
  const char* value = std::getenv("TESSIVOR_DISPLAY");
  return value && std::string_view(value) == "window" ? DisplayMode::Window : DisplayMode::Headless;
}

Display::Display(DisplayMode mode) : m_mode(mode), m_screen(MakeFramebuffer()) {}

std::unique_ptr<Display> Display::Open(DisplayMode mode, std::string* error) {
  std::unique_ptr<Display> display(new Display(mode));
  if (!display->m_screen) {
    if (error) *error = "the framebuffer cannot be made";
    return nullptr;
  }
  if (mode == DisplayMode::Window) {
    std::string why;
    display->m_window = HostWindow::Open(display->m_screen, why);
    if (!display->m_window) {
      if (error) *error = why;
      return nullptr;
    }
  }
  SetScreenSurface(display->m_screen);
  return display;
}

Display::~Display() {
  m_window.reset();
  if (ScreenSurface() == m_screen) SetScreenSurface(nullptr);
}

bool Display::Snapshot(const std::string& hostPath) const {
  std::lock_guard guard(m_screen->GetFrameLock()->mutex);  // other threads may be drawing
  return SavePng(*m_screen, hostPath);
}

bool Display::Presenting() const { return m_window && m_window->Presenting(); }

bool Display::Present() { return m_window && m_window->Present(); }

std::vector<uint32_t> Display::ReadPresented() {
  return m_window ? m_window->ReadPresented() : std::vector<uint32_t>{};
}

void Display::SetKeyRoute(HostKeyRoute route) {
  if (m_window) m_window->SetKeyRoute(std::move(route));
}

}  // namespace platform
