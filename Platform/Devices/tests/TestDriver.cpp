// A stream driver of the test image: four gain channels behind I/O controls, 64 bytes of storage
// to read, write and seek, and a journal of its entry points.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "Platform/Devices.h"
#include "Platform/Devices/tests/TestDevices.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Device {
  std::mutex lock;
  TestIdentity identity{};
  LONG gains[kTestChannels] = {};
  BYTE storage[kTestStorage] = {};
  DWORD used = 0;
};

struct Open {
  std::shared_ptr<Device> device;
  DWORD position = 0;
};

platform::ContextTable<Device> g_devices;
platform::ContextTable<Open> g_opens;
std::atomic<DWORD> g_inits{0};
std::mutex g_journalLock;
std::string g_journal;

void Note(const std::string& event) {
  std::lock_guard guard(g_journalLock);
  if (!g_journal.empty()) g_journal += ';';
  g_journal += event;
}

DWORD QueryDword(HKEY key, LPCWSTR name) {
  DWORD value = 0, size = sizeof value;
  RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
  return value;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

EXPORT DWORD TestDriverTakeEvents(char* out, DWORD size) {
  std::lock_guard guard(g_journalLock);
  DWORD length = static_cast<DWORD>(std::min<size_t>(g_journal.size(), size ? size - 1 : 0));
  if (size) {
    std::memcpy(out, g_journal.data(), length);
    out[length] = 0;
  }
  g_journal.clear();
  return length;
}

EXPORT DWORD TST_Init(LPCTSTR activeKey, LPCVOID busContext) {
  Note("init " + platform::ToUtf8(activeKey));
  ++g_inits;
  HKEY driverKey = OpenDeviceKey(activeKey);
  if (!driverKey) return 0;
  DWORD failInit = QueryDword(driverKey, u"FailInit");
  RegCloseKey(driverKey);
  if (failInit) return 0;

  auto device = std::make_shared<Device>();
  HKEY active = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, activeKey, 0, KEY_READ, &active) != ERROR_SUCCESS) return 0;
  DWORD size = sizeof device->identity.name;
  RegQueryValueEx(active, DEVLOAD_DEVNAME_VALNAME, nullptr, nullptr,
                  reinterpret_cast<BYTE*>(device->identity.name), &size);
  device->identity.clientInfo = QueryDword(active, DEVLOAD_CLIENTINFO_VALNAME);
  device->identity.activeHandle = QueryDword(active, DEVLOAD_HANDLE_VALNAME);
  RegCloseKey(active);
  if (busContext) device->identity.busValue = *static_cast<const DWORD*>(busContext);
  return g_devices.Insert(device);
}

EXPORT BOOL TST_Deinit(DWORD context) {
  Note("deinit");
  return g_devices.Remove(context) != nullptr;
}

EXPORT DWORD TST_Open(DWORD context, DWORD access, DWORD share) {
  std::shared_ptr<Device> device = g_devices.Find(context);
  if (!device) return 0;
  if (access & GENERIC_EXECUTE) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  Note("open");
  auto open = std::make_shared<Open>();
  open->device = device;
  return g_opens.Insert(open);
}

EXPORT BOOL TST_Close(DWORD openContext) {
  Note("close");
  return g_opens.Remove(openContext) != nullptr;
}

EXPORT DWORD TST_Read(DWORD openContext, LPVOID buffer, DWORD count) {
  std::shared_ptr<Open> open = g_opens.Find(openContext);
  if (!open) return Fail(ERROR_INVALID_HANDLE), static_cast<DWORD>(-1);
  Device& device = *open->device;
  std::lock_guard guard(device.lock);
  DWORD n = open->position < device.used ? std::min(count, device.used - open->position) : 0;
  std::memcpy(buffer, device.storage + open->position, n);
  open->position += n;
  return n;
}

EXPORT DWORD TST_Write(DWORD openContext, LPCVOID buffer, DWORD count) {
  std::shared_ptr<Open> open = g_opens.Find(openContext);
  if (!open) return Fail(ERROR_INVALID_HANDLE), static_cast<DWORD>(-1);
  Device& device = *open->device;
  std::lock_guard guard(device.lock);
  DWORD n = std::min(count, kTestStorage - open->position);
  if (count && n == 0) return Fail(ERROR_DISK_FULL), static_cast<DWORD>(-1);
  std::memcpy(device.storage + open->position, buffer, n);
  open->position += n;
  device.used = std::max(device.used, open->position);
  return n;
}

EXPORT DWORD TST_Seek(DWORD openContext, long amount, WORD type) {
  std::shared_ptr<Open> open = g_opens.Find(openContext);
  if (!open) return Fail(ERROR_INVALID_HANDLE), static_cast<DWORD>(-1);
  Device& device = *open->device;
  std::lock_guard guard(device.lock);
  long base = type == FILE_BEGIN ? 0 : type == FILE_CURRENT ? static_cast<long>(open->position)
            : type == FILE_END   ? static_cast<long>(device.used) : -1;
  if (base < 0) return Fail(ERROR_INVALID_PARAMETER), static_cast<DWORD>(-1);
  long target = base + amount;
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK), static_cast<DWORD>(-1);
  if (target > static_cast<long>(kTestStorage)) return Fail(ERROR_INVALID_PARAMETER), static_cast<DWORD>(-1);
  open->position = static_cast<DWORD>(target);
  return open->position;
}

EXPORT BOOL TST_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                          DWORD outSize, PDWORD returned) {
  std::shared_ptr<Open> open = g_opens.Find(openContext);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  Device& device = *open->device;
  switch (code) {
    case IOCTL_TEST_SET_GAIN: {
      TestGain gain;
      if (!in || inSize != sizeof gain) return Fail(ERROR_INVALID_PARAMETER);
      std::memcpy(&gain, in, sizeof gain);
      if (gain.channel >= kTestChannels) return Fail(ERROR_INVALID_PARAMETER);
      std::lock_guard guard(device.lock);
      device.gains[gain.channel] = gain.centiDecibels;
      if (returned) *returned = 0;
      return TRUE;
    }
    case IOCTL_TEST_GET_GAIN: {
      TestGain gain;
      if (!in || inSize != sizeof gain.channel) return Fail(ERROR_INVALID_PARAMETER);
      std::memcpy(&gain.channel, in, sizeof gain.channel);
      if (gain.channel >= kTestChannels) return Fail(ERROR_INVALID_PARAMETER);
      if (!out || outSize < sizeof gain) return Fail(ERROR_INSUFFICIENT_BUFFER);
      {
        std::lock_guard guard(device.lock);
        gain.centiDecibels = device.gains[gain.channel];
      }
      std::memcpy(out, &gain, sizeof gain);
      if (returned) *returned = sizeof gain;
      return TRUE;
    }
    case IOCTL_TEST_GET_IDENTITY:
      if (!out || outSize < sizeof device.identity) return Fail(ERROR_INSUFFICIENT_BUFFER);
      std::memcpy(out, &device.identity, sizeof device.identity);
      if (returned) *returned = sizeof device.identity;
      return TRUE;
    case IOCTL_TEST_GET_COUNTS: {
      TestCounts counts{g_inits.load(), g_opens.Count()};
      if (!out || outSize < sizeof counts) return Fail(ERROR_INSUFFICIENT_BUFFER);
      std::memcpy(out, &counts, sizeof counts);
      if (returned) *returned = sizeof counts;
      return TRUE;
    }
    case IOCTL_TEST_ECHO: {
      DWORD n = std::min(inSize, outSize);
      if (n && (!in || !out)) return Fail(ERROR_INVALID_PARAMETER);
      if (n) std::memcpy(out, in, n);
      if (returned) *returned = n;
      return TRUE;
    }
    case IOCTL_TEST_DEACTIVATE_SELF: {
      DWORD result[2];
      if (!out || outSize < sizeof result) return Fail(ERROR_INSUFFICIENT_BUFFER);
      SetLastError(0);
      result[0] = static_cast<DWORD>(DeactivateDevice(platform::HandleFromKey(device.identity.activeHandle)));
      result[1] = GetLastError();
      std::memcpy(out, result, sizeof result);
      if (returned) *returned = sizeof result;
      return TRUE;
    }
    default:
      return Fail(ERROR_NOT_SUPPORTED);
  }
}

EXPORT void TST_PowerUp(DWORD) { Note("powerup"); }
EXPORT void TST_PowerDown(DWORD) { Note("powerdown"); }
