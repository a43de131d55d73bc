#include "Platform/Devices/BuiltInDrivers.h"

#include <algorithm>
#include <limits>

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"

namespace platform {

namespace {

struct Candidate {
  std::u16string key;
  DWORD order = 0;
  bool ordered = false;
};

// Whether `key` names a module to load, and its "Order" when it has one.
bool ReadCandidate(HKEY key, Candidate& candidate) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, DEVLOAD_DLLNAME_VALNAME, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  DWORD order = 0, orderSize = sizeof order;
  type = 0;
  if (RegQueryValueEx(key, DEVLOAD_ORDER_VALNAME, nullptr, &type, reinterpret_cast<BYTE*>(&order), &orderSize) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && orderSize == sizeof order) {
    candidate.order = order;
    candidate.ordered = true;
  }
  return true;
}

}  // namespace

std::vector<BuiltInDriverFailure> LoadBuiltInDrivers() {
  std::vector<BuiltInDriverFailure> failures;
  HKEY builtIn = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, DEVLOAD_BUILTIN_KEY, 0, KEY_READ, &builtIn) != ERROR_SUCCESS) return failures;
  std::vector<Candidate> candidates;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256] = {};
    DWORD length = 255;
    LONG result = RegEnumKeyEx(builtIn, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) continue;
    HKEY driver = nullptr;
    if (RegOpenKeyEx(builtIn, name, 0, KEY_READ, &driver) != ERROR_SUCCESS) continue;
    Candidate candidate;
    candidate.key = std::u16string(DEVLOAD_BUILTIN_KEY) + u"\\" + std::u16string(name, length);
    if (ReadCandidate(driver, candidate)) candidates.push_back(std::move(candidate));
    RegCloseKey(driver);
  }
  RegCloseKey(builtIn);
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    DWORD first = a.ordered ? a.order : std::numeric_limits<DWORD>::max();
    DWORD second = b.ordered ? b.order : std::numeric_limits<DWORD>::max();
    return first < second || (first == second && a.ordered && !b.ordered);
  });
  for (const Candidate& candidate : candidates) {
    if (ActivateDeviceEx(candidate.key.c_str(), nullptr, 0, nullptr) == INVALID_HANDLE_VALUE) {
      failures.push_back({candidate.key, GetLastError()});
    }
  }
  return failures;
}

}  // namespace platform
