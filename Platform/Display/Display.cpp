#include "Platform/Display/Display.h"

#include <cstring>
#include <mutex>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/RamRegion.h"
#include "Platform/Display/Composition.h"
#include "Platform/Display/HostWindow.h"
#include "Platform/Gdi/FrameLock.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/SurfacePng.h"

namespace platform {

namespace {

// The framebuffer memory and its surface in one block, so that the memory lives exactly as long
// as the last holder of the surface (the display, a device context, a compatible bitmap): the
// board's graphics memory, or memory of our own on a board without one.
struct Framebuffer {
  std::shared_ptr<sim::RamRegion> graphics;
  std::vector<BYTE> memory;
  SurfacePtr surface;
};

SurfacePtr MakeFramebuffer(std::shared_ptr<sim::RamRegion> graphics) {
  auto block = std::make_shared<Framebuffer>();
  block->graphics = std::move(graphics);
  BYTE* pixels;
  if (block->graphics) {
    pixels = block->graphics->Data();
  } else {
    block->memory.resize(size_t{Display::kPitch} * Display::kHeight);
    pixels = block->memory.data();
  }
  block->surface = WrapFramebuffer(pixels);
  if (!block->surface) return nullptr;
  block->surface->EnableFrameLock();  // a host window copies frames out while the system draws
  return SurfacePtr(block, block->surface.get());
}

}  // namespace

Display::Display(DisplayMode mode, std::shared_ptr<sim::Board> board)
    : m_mode(mode), m_graphics(board ? FindGraphicsMemory(*board) : nullptr), m_screen(MakeFramebuffer(m_graphics)) {
  if (m_graphics) m_board = std::move(board);
}

std::unique_ptr<Display> Display::Open(DisplayMode mode, std::string* error) {
  std::unique_ptr<Display> display(new Display(mode, CurrentBoard()));
  if (!display->m_screen) {
    if (error) *error = "the framebuffer cannot be made";
    return nullptr;
  }
  if (mode == DisplayMode::Window) {
    std::string why;
    Display* shown = display.get();
    display->m_window = HostWindow::Open([shown](uint16_t* out) { shown->Compose(out); }, why);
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

void Display::Compose(uint16_t* out) const {
  // The registers first: the frame lock is held only while the desktop is copied out.
  OverlayState overlay;
  bool composed = m_board && ReadOverlay(*m_board, m_graphics, overlay);
  std::lock_guard guard(m_screen->GetFrameLock()->mutex);  // other threads may be drawing
  ComposeFrame(m_screen->Row(0), m_screen->Pitch(), composed ? &overlay : nullptr, out, kWidth);
}

bool Display::Snapshot(const std::string& hostPath) const {
  SurfacePtr shown = Surface::Create(kWidth, kHeight, PixelFormat::Rgb565);
  if (!shown) return false;
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  Compose(frame.data());
  for (int y = 0; y < kHeight; ++y) std::memcpy(shown->Row(y), &frame[size_t{kWidth} * y], kWidth * 2);
  return SavePng(*shown, hostPath);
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
