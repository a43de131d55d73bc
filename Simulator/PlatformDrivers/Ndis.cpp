// The network stack's device, prefix NDS: one device, NDS0:, with the board's one Ethernet
// adapter "DP838151". It lists the adapters and rebinds one, which makes it take the TCP/IP
// settings of its registry key again.
#include <cstring>
#include <memory>
#include <string>

#include "Platform/Devices/StreamDriverContexts.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

#define IOCTL_NDIS_REBIND_ADAPTER 0x17002E
#define IOCTL_NDIS_GET_ADAPTER_NAMES 0x17003A

namespace {

constexpr const char16_t* kAdapter = u"DP838151";

struct Device {};

platform::StreamDriverContexts<Device>& Contexts() {
  static platform::StreamDriverContexts<Device> contexts;
  return contexts;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The adapter names, each with its NUL, and one more NUL after the last.
BOOL AdapterNames(PBYTE out, DWORD outSize, PDWORD returned) {
  std::u16string list = std::u16string(kAdapter) + u'\0' + u'\0';
  DWORD bytes = static_cast<DWORD>(list.size() * sizeof(char16_t));
  if (returned) *returned = bytes;
  if (!out || outSize < bytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(out, list.data(), bytes);
  return TRUE;
}

// The input is the adapter's name and its NUL, exactly.
BOOL Rebind(PBYTE in, DWORD inSize) {
  if (!in || inSize < sizeof(char16_t) || inSize % sizeof(char16_t) != 0) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string name(reinterpret_cast<const char16_t*>(in), inSize / sizeof(char16_t));
  if (name.back() != u'\0' || name.find(u'\0') != name.size() - 1) return Fail(ERROR_INVALID_PARAMETER);
  name.pop_back();
  if (_wcsicmp(name.c_str(), kAdapter) != 0) return Fail(ERROR_FILE_NOT_FOUND);
  // The adapter takes what its key holds now; a key that does not exist leaves it unbound.
  HKEY key;
  std::u16string path = u"Comm\\PCI\\" + name + u"\\Parms\\TCPIP";
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  RegCloseKey(key);
  return TRUE;
}

}  // namespace

EXPORT DWORD NDS_Init(LPCWSTR, LPCVOID) { return Contexts().Init(std::make_shared<Device>()); }

EXPORT BOOL NDS_Deinit(DWORD deviceContext) { return Contexts().Deinit(deviceContext); }

EXPORT DWORD NDS_Open(DWORD deviceContext, DWORD, DWORD) { return Contexts().Open(deviceContext); }

EXPORT BOOL NDS_Close(DWORD openContext) { return Contexts().Close(openContext); }

EXPORT BOOL NDS_IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                          PDWORD returned) {
  if (!Contexts().IsOpen(openContext)) return Fail(ERROR_INVALID_HANDLE);
  switch (code) {
    case IOCTL_NDIS_GET_ADAPTER_NAMES:
      return AdapterNames(out, outSize, returned);
    case IOCTL_NDIS_REBIND_ADAPTER:
      if (returned) *returned = 0;
      return Rebind(in, inSize);
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
}

EXPORT void NDS_PowerUp(DWORD) {}
EXPORT void NDS_PowerDown(DWORD) {}
