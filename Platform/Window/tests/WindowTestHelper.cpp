// A second program of the same system root for the window manager's cross-process tests.
//
//   register NAME...             prints the number of each registered message, one per line
//   serve CLASS TITLE READY      shows a top-level window, sets the named event READY, then
//                                prints "message <number> <wParam> <lParam>" for each message of
//                                WM_USER and above it gets (answering lParam + 1), and
//                                "destroyed" when it is closed;
//                                exit 0, or 2 when nobody closed it within 30 s
//   post CLASS MESSAGE WPARAM LPARAM
//                                finds a window by class and posts to it; exit 0, 3 when not
//                                found, 4 when the post failed
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Win32.h"
#include "Platform/Window/WindowManager.h"

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;

std::u16string Wide(const char* text) { return platform::FromUtf8(text); }

LRESULT ServeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    std::printf("message %u %" PRIu64 " %" PRId64 "\n", message, static_cast<uint64_t>(wParam),
                static_cast<int64_t>(lParam));
    std::fflush(stdout);
    return lParam + 1;
  }
  switch (message) {
    case WM_TIMER:
      if (wParam == kGiveUpTimer) PostQuitMessage(2);
      return 0;
    case WM_DESTROY:
      std::printf("destroyed\n");
      std::fflush(stdout);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

int Serve(const char* className, const char* title, const char* ready) {
  std::u16string name = Wide(className);
  WNDCLASS wc{};
  wc.lpfnWndProc = &ServeProc;
  wc.lpszClassName = name.c_str();
  if (!RegisterClass(&wc)) return 5;
  HWND hwnd = CreateWindow(name.c_str(), Wide(title).c_str(), WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
  HANDLE readyEvent = CreateEvent(nullptr, TRUE, FALSE, Wide(ready).c_str());
  if (!hwnd || !readyEvent) return 5;
  SetTimer(hwnd, kGiveUpTimer, 30000, nullptr);
  SetEvent(readyEvent);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  CloseHandle(readyEvent);
  return static_cast<int>(msg.wParam);
}

int Post(const char* className, const char* message, const char* wParam, const char* lParam) {
  HWND hwnd = FindWindow(Wide(className).c_str(), nullptr);
  if (!hwnd) return 3;
  BOOL ok = PostMessage(hwnd, static_cast<UINT>(std::strtoul(message, nullptr, 0)),
                        static_cast<WPARAM>(std::strtoull(wParam, nullptr, 0)),
                        static_cast<LPARAM>(std::strtoll(lParam, nullptr, 0)));
  return ok ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "register") == 0) {
    for (int i = 2; i < argc; ++i) std::printf("%u\n", RegisterWindowMessage(Wide(argv[i]).c_str()));
    return 0;
  }
  if (argc == 5 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[2], argv[3], argv[4]);
  if (argc == 6 && std::strcmp(argv[1], "post") == 0) return Post(argv[2], argv[3], argv[4], argv[5]);
  return 64;
}
