#include "Platform/Devices/Services.h"

#include <cstring>

#include "Platform/Devices/RemoteBoard.h"
#include "Platform/Devices/StreamDevice.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

using namespace platform::devices;

namespace {

template <typename T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

}  // namespace

HANDLE RegisterService(LPCWSTR prefix, DWORD index, LPCWSTR module, DWORD info) {
  if (auto remote = Remote()) return remote->RegisterService(prefix, index, module, info);
  if (!prefix || wcsnlen(prefix, 4) != 3 || !IsValidPrefix(prefix) || index > 9 || !module ||
      wcsnlen(module, MAX_PATH) >= MAX_PATH) {
    return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  }
  std::shared_ptr<StreamDevice> device = StreamDevice::Load(DeviceKind::Service, prefix, index, module);
  if (!device) return nullptr;
  if (!table::Claim(device)) return Fail<HANDLE>(ERROR_DEVICE_IN_USE, nullptr);
  DWORD handleKey = table::AddHandle(device);
  if (handleKey == 0) {
    table::Release(*device);
    return Fail<HANDLE>(ERROR_TOO_MANY_OPEN_FILES, nullptr);
  }
  device->handleKey = handleKey;
  DWORD context = reinterpret_cast<ServiceInitEntry>(device->Entries().init)(info);
  if (context == 0) {
    table::RemoveHandle(handleKey);
    table::Release(*device);
    return Fail<HANDLE>(ERROR_OPEN_FAILED, nullptr);
  }
  device->Start(context);
  SetLastError(ERROR_SUCCESS);
  return platform::HandleFromKey(handleKey);
}

BOOL DeregisterService(HANDLE service) {
  if (auto remote = Remote()) return remote->DeregisterService(service);
  std::shared_ptr<StreamDevice> device = table::FindHandle(service, DeviceKind::Service);
  if (!device || !device->Started()) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  if (device->IsInCallOnThisThread()) return Fail<BOOL>(ERROR_BUSY, FALSE);
  table::RemoveHandle(device->handleKey);
  table::Release(*device);
  device->Stop();
  return TRUE;
}

HANDLE GetServiceHandle(LPCWSTR prefixWithIndex, LPWSTR dllName, LPDWORD dllNameBytes) {
  if (auto remote = Remote()) return remote->GetServiceHandle(prefixWithIndex, dllName, dllNameBytes);
  if (!platform::IsDeviceName(prefixWithIndex) || (dllName && !dllNameBytes)) {
    return Fail<HANDLE>(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  }
  std::shared_ptr<StreamDevice> device = table::FindName(prefixWithIndex);
  if (!device || device->Kind() != DeviceKind::Service || !device->Started()) {
    return Fail<HANDLE>(ERROR_NOT_FOUND, INVALID_HANDLE_VALUE);
  }
  if (dllNameBytes) {
    const std::u16string& name = device->Dll();
    auto needed = static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR));
    DWORD available = *dllNameBytes;
    *dllNameBytes = needed;
    if (dllName) {
      if (available < needed) return Fail<HANDLE>(ERROR_INSUFFICIENT_BUFFER, INVALID_HANDLE_VALUE);
      std::memcpy(dllName, name.c_str(), needed);
    }
  }
  SetLastError(ERROR_SUCCESS);
  return platform::HandleFromKey(device->handleKey);
}

BOOL ServiceIoControl(HANDLE service, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                      DWORD outSize, LPDWORD returned, LPOVERLAPPED) {
  if (auto remote = Remote()) return remote->ServiceIoControl(service, code, in, inSize, out, outSize, returned);
  std::shared_ptr<StreamDevice> device = table::FindHandle(service, DeviceKind::Service);
  if (!device) return Fail<BOOL>(ERROR_INVALID_HANDLE, FALSE);
  return device->IoControl(code, in, inSize, out, outSize, returned);
}
