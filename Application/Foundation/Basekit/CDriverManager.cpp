#include "Application/Foundation/Basekit/CDriverManager.h"

#include "Application/Foundation/Basekit/BasekitResources.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Mfc/StringArray.h"

namespace {

constexpr UINT kKeyboardDriverText = 1;
constexpr UINT kUnknownErrorText = 2;
constexpr UINT kDeviceDriverText = 5;

bool IsValid(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }

CString WithoutTrailingSeparators(CString key) {
  key.TrimRight(u'\\');
  return key;
}

}  // namespace

CDriverManager::CDriverManager() = default;

CDriverManager::~CDriverManager() = default;

CDriverManager::EError CDriverManager::IsDriverActived(const CString& driverKey, HANDLE* deviceHandle) {
  HANDLE found = nullptr;
  if (deviceHandle) *deviceHandle = nullptr;
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  CStringArray active;
  if (!registry.ListKey(HKEY_LOCAL_MACHINE, DEVLOAD_ACTIVE_KEY, active)) return eDriverNotActive;

  const CString key = WithoutTrailingSeparators(driverKey);
  CString deviceName;
  deviceName.Format(u"%s%d:", registry.Read(HKEY_LOCAL_MACHINE, key, DEVLOAD_PREFIX_VALNAME, CString()).GetString(),
                    static_cast<int>(registry.Read(HKEY_LOCAL_MACHINE, key, DEVLOAD_INDEX_VALNAME, DWORD{0})));
  for (INT_PTR i = 0; i < active.GetSize() && !found; ++i) {
    CString activeKey = CString(DEVLOAD_ACTIVE_KEY) + u"\\" + active[i];
    if (registry.Read(HKEY_LOCAL_MACHINE, activeKey, DEVLOAD_DEVNAME_VALNAME, CString()) != deviceName) continue;
    // The handle is kept in the active key as its 32-bit key.
    found = platform::HandleFromKey(registry.Read(HKEY_LOCAL_MACHINE, activeKey, DEVLOAD_HANDLE_VALNAME, DWORD{0}));
    CString owner = WithoutTrailingSeparators(registry.Read(HKEY_LOCAL_MACHINE, activeKey, DEVLOAD_DEVKEY_VALNAME, CString()));
    if (owner.CompareNoCase(key) != 0) {
      // Another driver holds the name this one needs.
      DeactivateDeviceWrapper(&found);
      found = nullptr;
    }
  }
  if (!found) return eDriverNotActive;
  if (deviceHandle) *deviceHandle = found;
  return eSuccess;
}

CDriverManager::EError CDriverManager::ActivateDeviceWrapper(const CString& driverKey, HANDLE* deviceHandle) {
  HANDLE device = ActivateDeviceEx(driverKey, nullptr, 0, nullptr);
  if (!IsValid(device)) {
    if (deviceHandle) *deviceHandle = nullptr;
    return eCannotActivate;
  }
  if (deviceHandle) *deviceHandle = device;
  return eSuccess;
}

CDriverManager::EError CDriverManager::DeactivateDeviceWrapper(HANDLE* deviceHandle) {
  if (!deviceHandle || !IsValid(*deviceHandle) || !DeactivateDevice(*deviceHandle)) return eCannotDeactivate;
  *deviceHandle = nullptr;
  return eSuccess;
}

CDriverManager::EError CDriverManager::CreateFileWrapper(const CString& deviceName, HANDLE* file) {
  HANDLE opened = CreateFile(deviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file) *file = opened;
  return IsValid(opened) ? eSuccess : eCannotOpenDevice;
}

CDriverManager::EError CDriverManager::CloseHandleWrapper(HANDLE* handle) {
  if (!handle || !IsValid(*handle)) return eSuccess;
  if (!CloseHandle(*handle)) return eCannotCloseHandle;
  *handle = nullptr;
  return eSuccess;
}

CString CDriverManager::GetErrorMessage(const EError& error) {
  switch (error) {
    case eSuccess:
    case eDriverNotActive:
    case eCannotDeactivate:
    case eCannotCloseHandle: return CString();
    case eCannotActivate:
    case eCannotOpenDevice: return basekit::LoadLibraryString(kDeviceDriverText);
    default: return basekit::LoadLibraryString(kUnknownErrorText);
  }
}

CString CDriverManager::GetKeyboardDriverErrorMessage(const EError& error) {
  switch (error) {
    case eSuccess:
    case eDriverNotActive:
    case eCannotDeactivate:
    case eCannotCloseHandle: return CString();
    case eCannotActivate:
    case eCannotOpenDevice: return basekit::LoadLibraryString(kKeyboardDriverText);
    default: return basekit::LoadLibraryString(kUnknownErrorText);
  }
}
