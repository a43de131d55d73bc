// Shows the front panel at work on the instrument's screen: a full-screen window that names the
// last key the keypad driver ("TKB1:") delivered. It runs from the staged system root as
// "\Windows\PanelDemo.exe", on the device host, which shows the screen. It ends on the power
// button, or after the number of seconds its command line gives (none: only on the power button).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Devices/KeypadLayout.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"

namespace {

constexpr const char16_t* kDriverKey = u"Drivers\\Demo\\Keyboard";
constexpr UINT_PTR kEndTimer = 1;

CString g_lastKey = _T("none yet");
unsigned g_keys = 0;

CString NameOfCode(WPARAM code) {
  for (const sim::KeypadKey& key : sim::kKeypadKeys) {
    if (key.virtualKey != 0 && key.virtualKey == code) return CString(platform::FromUtf8(std::string(key.name)).c_str());
  }
  return _T("a key of a desktop keyboard");
}

void Paint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  RECT all;
  GetClientRect(hwnd, &all);
  HBRUSH background = CreateSolidBrush(RGB(16, 32, 64));
  FillRect(dc, &all, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  CString text;
  text.Format(_T("Tessivor front panel\n\n")
              _T("Press the keys of the front-panel key table (digits, arrows, Enter, F1-F12 ...).\n")
              _T("Pause is the power button: it ends this program.\n\n")
              _T("Last key: %s\nKeys pressed: %u"),
              g_lastKey.GetString(), g_keys);
  RECT box{40, 40, all.right - 40, all.bottom - 40};
  DrawText(dc, text.GetString(), -1, &box, DT_LEFT | DT_TOP | DT_WORDBREAK);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK Panel(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_KEYDOWN:
      g_lastKey.Format(_T("code %u (%s)"), static_cast<unsigned>(wParam), NameOfCode(wParam).GetString());
      ++g_keys;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_KBD_SHUTDOWN_REQUEST:
    case WM_TIMER: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// The keypad's driver, loaded as the instrument's start-up loads it.
HANDLE StartKeypad() {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string dll = u"Windows\\Keyboard.dll", prefix = u"TKB";
  RegSetValueEx(key, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
  RegSetValueEx(key, u"Prefix", 0, REG_SZ, reinterpret_cast<const BYTE*>(prefix.c_str()),
                static_cast<DWORD>((prefix.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return ActivateDeviceEx(kDriverKey, nullptr, 0, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  unsigned seconds = static_cast<unsigned>(std::strtoul(platform::ToUtf8(commandLine).c_str(), nullptr, 10));
  std::string error;
  // This program's screen is the board's graphics memory, which the device host shows.
  auto screen = platform::Display::Open(platform::DisplayMode::Headless, &error);
  if (!screen) {
    std::fprintf(stderr, "PanelDemo: no screen: %s\n", error.c_str());
    return 1;
  }
  HANDLE activation = StartKeypad();
  HANDLE keypad = activation == INVALID_HANDLE_VALUE
                      ? INVALID_HANDLE_VALUE
                      : CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (keypad == INVALID_HANDLE_VALUE) std::fprintf(stderr, "PanelDemo: the keypad driver does not answer\n");

  WNDCLASS wc{};
  wc.lpfnWndProc = Panel;
  wc.lpszClassName = u"PanelDemo";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, u"PanelDemo", u"Front panel", WS_POPUP | WS_VISIBLE, 0, 0, platform::Display::kWidth,
                             platform::Display::kHeight, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  SetFocus(hwnd);
  if (keypad != INVALID_HANDLE_VALUE) {
    uint32_t windowKey = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    DWORD returned = 0;
    DeviceIoControl(keypad, IOCTL_KBD_ADD_CLIENT_NOTIFICATION, &windowKey, sizeof windowKey, nullptr, 0, &returned,
                    nullptr);
  }
  if (seconds) SetTimer(hwnd, kEndTimer, seconds * 1000, nullptr);
  std::printf("PanelDemo: the front panel is on the screen (%s)\n",
              seconds ? (std::to_string(seconds) + " s").c_str() : "until the power button, Pause");
  std::fflush(stdout);

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (keypad != INVALID_HANDLE_VALUE) CloseHandle(keypad);
  if (activation != INVALID_HANDLE_VALUE) DeactivateDevice(activation);
  return 0;
}
