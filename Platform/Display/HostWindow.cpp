// The display window on the host, drawn with SDL2. Everything SDL happens on the window's own
// thread: it made the window, so it pumps the window's events and draws into it. Other threads
// talk to it through a small request record and wake it with an SDL user event.
//
// Each refresh composes the screen (Display::Compose copies the framebuffer out under its frame
// lock, which every drawing call holds, and lays the video overlay in) and hands it to the texture: a frame shows the screen between two drawing calls, never
// memory in the middle of being written. A frame may still show half of a window's painting, as
// the board's display controller scanning out graphics memory would; the next refresh shows the
// rest.
#include "Platform/Display/HostWindow.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "Platform/Devices/BoardControl.h"
#include "Platform/Gdi/FrameLock.h"
#include "Platform/Window/InputInjection.h"
#include "Platform/Window/WindowMessages.h"

namespace platform {

namespace {

constexpr Uint64 kRefreshMilliseconds = 30;
constexpr auto kReplyBound = std::chrono::seconds(10);
constexpr int kWidth = Display::kWidth;
constexpr int kHeight = Display::kHeight;

// SDL's video belongs to the process: one window at a time.
std::atomic<bool> g_windowOpen{false};

void InjectMappedKey(int32_t hostKey, bool down) {
  std::string_view keypadKey = KeypadKeyOfHostKey(hostKey);
  if (!keypadKey.empty() &&
      SetBoardControl("keyboard.key", std::string(keypadKey) + (down ? ":down" : ":up"))) {
    return;
  }
  if (uint8_t vk = VirtualKeyOfHostKey(hostKey)) InjectKey(vk, down);
}

class SdlWindow final : public Display::HostWindow {
 public:
  explicit SdlWindow(FrameSource frames) : m_frames(std::move(frames)) {}

  ~SdlWindow() override {
    {
      std::lock_guard guard(m_lock);
      m_stop = true;
    }
    Wake();
    if (m_thread.joinable()) m_thread.join();
    g_windowOpen = false;
  }

  bool Start(std::string& error) {
    m_thread = std::thread([this] { Run(); });
    std::unique_lock lock(m_lock);
    // The thread always answers: SDL's own connection attempts are bounded.
    m_changed.wait(lock, [this] { return m_started; });
    if (!m_presenting) error = m_error;
    return m_presenting;
  }

  bool Presenting() const override {
    std::lock_guard guard(m_lock);
    return m_presenting;
  }

  bool Present() override { return Request(false); }

  std::vector<uint32_t> ReadPresented() override {
    if (!Request(true)) return {};
    std::lock_guard guard(m_lock);
    return m_readBack;
  }

  void SetKeyRoute(HostKeyRoute route) override {
    std::lock_guard guard(m_lock);
    m_keyRoute = route ? std::move(route) : HostKeyRoute(InjectMappedKey);
  }

 private:
  // Asks for a frame drawn after this call and waits until it is on the window.
  bool Request(bool readBack) {
    std::unique_lock lock(m_lock);
    if (!m_presenting) return false;
    uint64_t ticket = ++m_requested;
    if (readBack) m_readWanted = true;
    lock.unlock();
    Wake();
    lock.lock();
    bool answered =
        m_changed.wait_for(lock, kReplyBound, [&] { return m_drawn >= ticket || !m_presenting; });
    return answered && m_drawn >= ticket;
  }

  void Wake() {
    if (m_wakeEvent == 0) return;
    SDL_Event event{};
    event.type = m_wakeEvent;
    SDL_PushEvent(&event);
  }

  void Run() {
    bool opened = OpenWindow();
    {
      std::lock_guard guard(m_lock);
      m_started = true;
      m_presenting = opened;
      if (!opened) m_error = SDL_GetError();
    }
    m_changed.notify_all();
    if (opened) Loop();
    CloseWindow();
  }

  bool OpenWindow() {
    // The host process keeps its own signal handling; touches are handled here as the left
    // button, so SDL must not make mouse events of them as well.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    m_sdl = true;
    m_wakeEvent = SDL_RegisterEvents(1);
    if (m_wakeEvent == static_cast<Uint32>(-1)) return false;
    m_window = SDL_CreateWindow("Tessivor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                SDL_WINDOW_SHOWN);
    if (!m_window) return false;
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) return false;
    m_texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!m_texture) return false;
    // Characters come from the keys through the window manager, not from the host's input method.
    SDL_StopTextInput();
    return true;
  }

  void CloseWindow() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    m_wakeEvent = 0;
    if (m_sdl) SDL_Quit();
    m_sdl = false;
  }

  void Loop() {
    Uint64 next = SDL_GetTicks64() + kRefreshMilliseconds;
    uint64_t done = 0;
    for (;;) {
      Uint64 now = SDL_GetTicks64();
      SDL_Event event;
      bool open = true;
      if (SDL_WaitEventTimeout(&event, now < next ? static_cast<int>(next - now) : 0)) {
        open = Handle(event);
        while (open && SDL_PollEvent(&event)) open = Handle(event);
      }
      uint64_t wanted;
      bool readBack;
      {
        std::lock_guard guard(m_lock);
        if (m_stop) open = false;
        wanted = m_requested;
        readBack = m_readWanted;
        m_readWanted = false;
      }
      if (!open) break;
      now = SDL_GetTicks64();
      if (now < next && wanted == done) continue;
      std::vector<uint32_t> pixels = Draw(readBack);
      next = now + kRefreshMilliseconds;
      done = wanted;
      {
        std::lock_guard guard(m_lock);
        m_drawn = done;
        if (readBack) m_readBack = std::move(pixels);
      }
      m_changed.notify_all();
    }
    {
      std::lock_guard guard(m_lock);
      m_presenting = false;
    }
    m_changed.notify_all();
  }

  void CopyFrame() {
    m_frame.resize(size_t{kWidth} * kHeight);
    m_frames(m_frame.data());
  }

  std::vector<uint32_t> Draw(bool readBack) {
    std::vector<uint32_t> pixels;
    CopyFrame();
    SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), kWidth * 2);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    if (readBack) {
      // Read before presenting: after a present the back buffer's content is undefined.
      pixels.resize(size_t{kWidth} * kHeight);
      if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), kWidth * 4) != 0) {
        pixels.clear();
      }
      for (uint32_t& p : pixels) p &= 0xFFFFFF;
    }
    SDL_RenderPresent(m_renderer);
    return pixels;
  }

  static POINT TouchPoint(float x, float y) {
    auto scale = [](float v, int side) { return std::clamp(static_cast<int>(v * side), 0, side - 1); };
    return POINT{scale(x, kWidth), scale(y, kHeight)};
  }

  // False when the window was closed: that ends the presentation (see Display::Presenting).
  bool Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT: return event.window.event != SDL_WINDOWEVENT_CLOSE;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        HostKeyRoute route;
        {
          std::lock_guard guard(m_lock);
          route = m_keyRoute;
        }
        // A held host key repeats as the keyboard's typematic does: presses of a key that is down.
        route(event.key.keysym.sym, event.type == SDL_KEYDOWN);
        return true;
      }
      case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) InjectMouseMove(POINT{event.motion.x, event.motion.y});
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return true;
        MouseButton button;
        switch (event.button.button) {
          case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
          case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
          case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
          default: return true;
        }
        InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN, POINT{event.button.x, event.button.y});
        return true;
      }
      case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0) return true;
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        InjectMouseWheel(notches * WHEEL_DELTA, POINT{x, y});
        return true;
      }
      // One finger is the left button; further fingers are ignored while it is down.
      case SDL_FINGERDOWN:
        if (!m_touching) {
          m_touching = true;
          m_finger = event.tfinger.fingerId;
          POINT at = TouchPoint(event.tfinger.x, event.tfinger.y);
          InjectMouseMove(at);
          InjectMouseButton(MouseButton::Left, true, at);
        }
        return true;
      case SDL_FINGERMOTION:
        if (m_touching && event.tfinger.fingerId == m_finger) {
          InjectMouseMove(TouchPoint(event.tfinger.x, event.tfinger.y));
        }
        return true;
      case SDL_FINGERUP:
        if (m_touching && event.tfinger.fingerId == m_finger) {
          m_touching = false;
          InjectMouseButton(MouseButton::Left, false, TouchPoint(event.tfinger.x, event.tfinger.y));
        }
        return true;
      default: return true;
    }
  }

  FrameSource m_frames;
  std::thread m_thread;

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_started = false;
  bool m_presenting = false;
  bool m_stop = false;
  std::string m_error;
  uint64_t m_requested = 0;  // frames asked for by Present and ReadPresented
  uint64_t m_drawn = 0;      // the last of them on the window
  bool m_readWanted = false;
  std::vector<uint32_t> m_readBack;
  HostKeyRoute m_keyRoute = InjectMappedKey;
  std::atomic<Uint32> m_wakeEvent{0};  // zero while SDL is not up

  // The window's thread alone.
  bool m_sdl = false;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  bool m_touching = false;
  SDL_FingerID m_finger = 0;
  std::vector<uint16_t> m_frame;  // the last frame composed
};

}  // namespace

std::unique_ptr<Display::HostWindow> Display::HostWindow::Open(FrameSource frames, std::string& error) {
  if (g_windowOpen.exchange(true)) {
    error = "a display window is already open";
    return nullptr;
  }
  auto window = std::make_unique<SdlWindow>(std::move(frames));
  if (!window->Start(error)) return nullptr;  // the destructor lets the next one open
  return window;
}

}  // namespace platform
