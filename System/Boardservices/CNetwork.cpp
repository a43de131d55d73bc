#include "System/Boardservices/CNetwork.h"

#include <vector>

#include "Application/Foundation/Basekit/CNullSeparatedStringList.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Devices/NetworkConnections.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/WinError.h"

#define IOCTL_NDIS_REBIND_ADAPTER 0x17002E
#define IOCTL_NDIS_GET_ADAPTER_NAMES 0x17003A

namespace {

constexpr const char16_t* kTcpIpKey = u"Comm\\PCI\\DP838151\\Parms\\TCPIP";
constexpr long kAdapterListCharacters = 500;

}  // namespace

CString CNetwork::GetIPAddress() {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, kTcpIpKey, u"IpAddress", CString(u"192.168.0.2"));
}

CString CNetwork::GetSubnetMask() {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, kTcpIpKey, u"Subnetmask", CString(u"255.255.255.0"));
}

DWORD CNetwork::GetDHCPState() {
  CWindowsRegistry registry;
  return registry.Read(HKEY_LOCAL_MACHINE, kTcpIpKey, u"EnableDHCP", DWORD{0});
}

BOOL CNetwork::ChangeIPAddress(const CString& address) {
  CWindowsRegistry registry;
  return registry.Write(HKEY_LOCAL_MACHINE, kTcpIpKey, u"IpAddress", address);
}

BOOL CNetwork::ChangeSubnetMask(const CString& mask) {
  CWindowsRegistry registry;
  return registry.Write(HKEY_LOCAL_MACHINE, kTcpIpKey, u"Subnetmask", mask);
}

BOOL CNetwork::EnableDHCP(BOOL enable) {
  CWindowsRegistry registry;
  return registry.Write(HKEY_LOCAL_MACHINE, kTcpIpKey, u"EnableDHCP", DWORD{enable ? 1u : 0u});
}

bool CNetwork::ReloadTCPSettings() {
  HANDLE device = CreateFile(u"NDS0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return true;
  CNullSeparatedStringList adapters(kAdapterListCharacters);
  DWORD returned = 0;
  BOOL result = DeviceIoControl(device, IOCTL_NDIS_GET_ADAPTER_NAMES, nullptr, 0, static_cast<WCHAR*>(adapters),
                                static_cast<DWORD>(adapters.GetSize() * sizeof(WCHAR)), &returned, nullptr);
  CString name;
  for (BOOL more = adapters.FindFirstString(&name); more; more = adapters.FindNextString(&name)) {
    // The name with its NUL.
    DWORD bytes = static_cast<DWORD>((name.GetLength() + 1) * sizeof(WCHAR));
    std::vector<WCHAR> input(static_cast<const WCHAR*>(name), static_cast<const WCHAR*>(name) + name.GetLength() + 1);
    result = DeviceIoControl(device, IOCTL_NDIS_REBIND_ADAPTER, input.data(), bytes, nullptr, 0, &returned, nullptr);
  }
  CloseHandle(device);
  return result != FALSE;
}

DWORD CNetwork::MapNetworkShare(const CString& localName, const CString& computer, const CString& share,
                                const CString& userName, const CString& password) {
  CString remote = CString(u"\\\\") + computer + u"\\" + share;
  CString local = localName;
  NETRESOURCE resource{};
  resource.dwType = RESOURCETYPE_DISK;
  resource.lpLocalName = local.GetBuffer(0);
  resource.lpRemoteName = remote.GetBuffer(0);
  DWORD result = WNetAddConnection3(nullptr, &resource, password, userName, CONNECT_UPDATE_PROFILE);
  local.ReleaseBuffer();
  remote.ReleaseBuffer();
  return result;
}

DWORD CNetwork::UnmapNetworkShare(const CString& localName, BOOL force) {
  return WNetCancelConnection2(localName, CONNECT_UPDATE_PROFILE, force);
}

bool CNetwork::IsMapped(const CString& localName) {
  DWORD length = 256;
  std::vector<WCHAR> remote(length);
  DWORD result = WNetGetConnection(localName, remote.data(), &length);
  while (result == ERROR_MORE_DATA) {
    length = static_cast<DWORD>(remote.size() * 2);
    remote.resize(length);
    result = WNetGetConnection(localName, remote.data(), &length);
  }
  if (result != ERROR_SUCCESS) WNetCancelConnection2(localName, CONNECT_UPDATE_PROFILE, FALSE);
  return result == ERROR_SUCCESS;
}
