#include "Platform/Kernel/DeviceIo.h"

#include <atomic>

#include "Platform/Kernel/WinError.h"

namespace platform {
namespace {

std::atomic<DeviceNameOpener> g_opener{nullptr};
std::atomic<DeviceNameOpener> g_ownOpener{nullptr};
std::atomic<DeviceNameOpener> g_storageOpener{nullptr};

bool IsAsciiLetter(WCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

}  // namespace

DeviceNameOpener SetDeviceNameOpener(DeviceNameOpener opener) { return g_opener.exchange(opener); }

void SetOwnDeviceOpener(DeviceNameOpener opener) { g_ownOpener = opener; }

void SetStorageDeviceOpener(DeviceNameOpener opener) { g_storageOpener = opener; }

bool IsDeviceName(LPCWSTR name) {
  if (!name) return false;
  // A letter, then letters or digits: "P321:" is the 32-channel module's driver.
  if (!IsAsciiLetter(name[0])) return false;
  for (int i = 1; i < 3; ++i) {
    if (!IsAsciiLetter(name[i]) && !IsAsciiDigit(name[i])) return false;
  }
  return name[3] >= u'0' && name[3] <= u'9' && name[4] == u':' && name[5] == 0;
}

HANDLE OpenDeviceFile(LPCWSTR name, DWORD desiredAccess, DWORD shareMode) {
  std::shared_ptr<DeviceFile> device;
  if (DeviceNameOpener storage = g_storageOpener.load()) {
    device = storage(name, desiredAccess, shareMode);
    if (!device && GetLastError() != ERROR_FILE_NOT_FOUND) return INVALID_HANDLE_VALUE;
  }
  DeviceNameOpener opener = g_opener.load();
  if (!opener) opener = g_ownOpener.load();
  if (!device && !opener) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!device) device = opener(name, desiredAccess, shareMode);
  if (!device) return INVALID_HANDLE_VALUE;
  HANDLE handle = InsertHandle(device);
  if (!handle) {
    // The open succeeded, so the device hears of its end.
    device->Close();
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace platform

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED) {
  platform::KernelObjectPtr object = platform::LookupHandle(hDevice);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto device = std::dynamic_pointer_cast<platform::DeviceFile>(object);
  if (!device) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  return device->IoControl(dwIoControlCode, lpInBuffer, nInBufferSize, lpOutBuffer,
                           nOutBufferSize, lpBytesReturned);
}
