// What tests of programs on the device host share: a board of a given profile powered by the
// host of the current root, used by this process; and a program of the image run to its end.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Win32.h"

namespace host_test {

// Writes `profile` into `root` (the system root's host folder), starts the host program `host`
// on it and uses it. False with the reason in `error`.
inline bool UseHostedBoard(const std::string& root, const std::string& profile, const char* host,
                           std::string* error) {
  std::string path = root + "/board-profile.txt";
  std::ofstream(path) << profile;
  return platform::StartDeviceHost(host, {"--profile", path, "--close-wait", "300"}, error) &&
         platform::UseDeviceHost(host, error);
}

// A key under "Services" that names `dll`, as the image's registry names the services that the
// host may load; false when it cannot be written.
inline bool WriteServiceKey(const std::u16string& name, const std::u16string& dll) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, (u"Services\\" + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return false;
  LONG written = RegSetValueEx(key, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                               static_cast<DWORD>((dll.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return written == ERROR_SUCCESS;
}

// Makes the board's power-on start `commandLine` (a program of the image, its path quoted), as
// the platform starts its first program; false when the registry cannot be written.
inline bool StartAtPowerOn(const std::u16string& commandLine) {
  HKEY init = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Init", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &init, nullptr) !=
      ERROR_SUCCESS)
    return false;
  LONG written = RegSetValueEx(init, u"Launch50", 0, REG_SZ, reinterpret_cast<const BYTE*>(commandLine.c_str()),
                               static_cast<DWORD>((commandLine.size() + 1) * sizeof(char16_t)));
  RegCloseKey(init);
  return written == ERROR_SUCCESS;
}

// Whether the condition comes true within `seconds` of real time, asked every tenth of a second.
inline bool Eventually(const std::function<bool()>& condition, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// What the test image's child program noted of its start ("module path|command line"); empty
// when it has not run.
inline std::u16string ChildRecord() {
  HANDLE h = CreateFile(u"\\Temp\\child.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  char16_t text[512] = {};
  DWORD got = 0;
  ReadFile(h, text, sizeof text - 2, &got, nullptr);
  CloseHandle(h);
  return std::u16string(text, got / 2);
}

// The device host's log of the root at `root` (its host folder), for a case that failed.
inline void PrintHostLog(const std::string& root) {
  std::ifstream log(root + "/.platform/host/log");
  std::string line;
  while (std::getline(log, line)) std::printf("host: %s\n", line.c_str());
}

// Powers the hosted board off and lets go of the host.
inline void ReleaseHostedBoard() {
  {
    sim::Control control;
    if (control.Connected()) control.PowerOff();
  }
  platform::StopUsingDeviceHost();
}

// Runs a program of the image with its command line; its exit code, or `failed` when it could
// not start or did not end within 180 s. The bound only ends a program that hangs: a sanitised
// program starting on a machine with dozens of runnable processes has taken more than 20 s, so
// the bound is far above that and still well below the case's own limit (600 s).
inline DWORD RunProgram(const std::u16string& commandLine, DWORD failed) {
  std::vector<WCHAR> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(0);
  PROCESS_INFORMATION info{};
  if (!CreateProcess(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    return failed;
  }
  CloseHandle(info.hThread);
  DWORD code = failed;
  if (WaitForSingleObject(info.hProcess, 180000) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  return code;
}

// Whether the screen `b` shows the picture `a` on every pixel; false without `a`.
inline bool Same(const platform::SurfacePtr& a, const platform::Surface& b) {
  if (!a) return false;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*a, b);
  return difference.sameSize && difference.pixels == 0;
}
// The same on the pixels inside `part` only.
inline bool SameIn(const platform::SurfacePtr& a, const platform::Surface& b, const RECT& part) {
  if (!a || a->Width() != b.Width() || a->Height() != b.Height()) return false;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      if (a->ColorOf(a->Value(x, y)) != b.ColorOf(b.Value(x, y))) return false;
  return true;
}

}  // namespace host_test
