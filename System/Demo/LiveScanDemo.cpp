// Shows the first live picture: the board brought up as at start-up, the default phased-array
// setup pushed to the module's driver, the acquisition running, and the DSP drawing a live A-scan
// and S-scan into the captured video, which shows through the black of the desktop. It runs from
// the staged system root as "\Windows\LiveScanDemo.exe", on the device host. It ends on the power
// button, or after the number of seconds its command line gives (none or 0: only on the power
// button). Eight more numbers place the A-scan and the S-scan view ports (left, top, right, bottom
// of each, in the DSP's pixels).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Application/Livescan/LiveScan.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/KeyboardIoControl.h"
#include "Platform/Display/Display.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Window/WindowManager.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Videochip/Videochip.h"

namespace {

constexpr const char16_t* kImages = u"\\Storage Card\\App\\UT\\Hardware";
constexpr UINT_PTR kEndTimer = 1, kFieldTimer = 2;
constexpr const char16_t* kDriverKey = u"Drivers\\Demo\\Keyboard";

// The two view ports, in the DSP's pixels (its origin lies 20 pixels into the captured frame).
RECT g_ascanRect{10, 10, 630, 130};
RECT g_sscanRect{170, 145, 470, 395};

// The desktop: black wherever the video shows through (the colour key the capture set-up chooses),
// a title above.
LRESULT CALLBACK Screen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      RECT all;
      GetClientRect(hwnd, &all);
      HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
      FillRect(dc, &all, black);
      DeleteObject(black);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      RECT text{20, 520, all.right - 20, all.bottom - 10};
      DrawText(dc, u"Live A-scan (top) and S-scan of the simulated scene. Pause ends.", -1, &text, DT_LEFT | DT_TOP);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_TIMER:
      // The capture engine writes a field as the port is read: waiting for the end of one paces it.
      if (wParam == kFieldTimer) {
        WaitForEndOfVideoCapture();
        return 0;
      }
      DestroyWindow(hwnd);
      return 0;
    case WM_KBD_SHUTDOWN_REQUEST: DestroyWindow(hwnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// The keypad's driver, for the power button.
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

int Show(HANDLE driver, unsigned seconds) {
  std::string error;
  auto screen = platform::Display::Open(platform::DisplayMode::Headless, &error);
  if (!screen) {
    std::fprintf(stderr, "LiveScanDemo: no screen: %s\n", error.c_str());
    return 1;
  }
  LiveScan scans;
  if (!scans.Start(driver, g_ascanRect, g_sscanRect)) return 1;
  const unsigned long beams = scans.Beams();

  HANDLE activation = StartKeypad();
  HANDLE keypad = activation == INVALID_HANDLE_VALUE
                      ? INVALID_HANDLE_VALUE
                      : CreateFile(u"TKB1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = Screen;
  wc.lpszClassName = u"LiveScanDemo";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, u"LiveScanDemo", u"Live scans", WS_POPUP | WS_VISIBLE, 0, 0, platform::Display::kWidth,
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
  SetTimer(hwnd, kFieldTimer, 30, nullptr);
  std::printf("LiveScanDemo: %lu beams acquired, A-scan and S-scan on the screen (%s)\n",
              static_cast<unsigned long>(beams),
              seconds ? (std::to_string(seconds) + " s").c_str() : "until the power button, Pause");
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  scans.Stop();
  if (keypad != INVALID_HANDLE_VALUE) CloseHandle(keypad);
  if (activation != INVALID_HANDLE_VALUE) DeactivateDevice(activation);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  const std::string words = platform::ToUtf8(commandLine);
  unsigned seconds = 0;
  int r[8];
  const int read = std::sscanf(words.c_str(), "%u %d %d %d %d %d %d %d %d", &seconds, &r[0], &r[1], &r[2], &r[3],
                               &r[4], &r[5], &r[6], &r[7]);
  if (read == 9) {
    g_ascanRect = RECT{r[0], r[1], r[2], r[3]};
    g_sscanRect = RECT{r[4], r[5], r[6], r[7]};
  }
  CHardwareInitialisation init;
  CArray<CHardwareInitialisationResult> results;
  if (!init.Init(kImages, &results)) {
    std::fprintf(stderr, "LiveScanDemo: the hardware initialisation failed\n");
    for (INT_PTR i = 0; i < results.GetSize(); ++i)
      std::fprintf(stderr, "  %u %s\n", static_cast<unsigned>(results[i].GetCode()),
                   platform::ToUtf8(results[i].GetText().GetString()).c_str());
    return 1;
  }
  // The general I/O's pace follows its enable bit from here on.
  StartStop(1);
  int status = Show(init.GetAcquisitionDriverIOControlHandle(), seconds);
  if (HANDLE device = init.GetAcquisitionDriverIOControlHandle()) CloseHandle(device);
  if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
  init.Uninit();
  return status;
}
