// Device files: names of the form "COM1:" or "P321:" (a three-character prefix, one digit, a
// colon) name stream devices, not files. CreateFile hands such a name to the opener that the
// device manager installs; the handle it gets back refers to a DeviceFile, to which ReadFile,
// WriteFile, SetFilePointer, DeviceIoControl and CloseHandle are passed on. The kernel itself knows no
// device: without an opener, or for a name the opener does not know, CreateFile fails with
// ERROR_FILE_NOT_FOUND.
#pragma once

#include <memory>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinTypes.h"

// I/O-control codes: device type, required access, function and buffering method.
#define CTL_CODE(DeviceType, Function, Method, Access) \
  (((DWORD)(DeviceType) << 16) | ((DWORD)(Access) << 14) | ((DWORD)(Function) << 2) | (DWORD)(Method))
#define METHOD_BUFFERED 0
#define METHOD_IN_DIRECT 1
#define METHOD_OUT_DIRECT 2
#define METHOD_NEITHER 3
#define FILE_ANY_ACCESS 0
#define FILE_READ_ACCESS 0x0001
#define FILE_WRITE_ACCESS 0x0002
#define FILE_DEVICE_UNKNOWN 0x00000022
#define FILE_DEVICE_HAL 0x00000101
#define FILE_DEVICE_SERVICE 0x00000104

namespace platform {

// An open device. The calls get the caller's arguments as they are and answer as the Win32
// calls do, setting the last error themselves when they fail.
class DeviceFile : public KernelObject {
 public:
  virtual BOOL Read(LPVOID buffer, DWORD size, LPDWORD read) = 0;
  virtual BOOL Write(LPCVOID buffer, DWORD size, LPDWORD written) = 0;
  virtual DWORD Seek(LONG distance, PLONG distanceHigh, DWORD moveMethod) = 0;
  virtual BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                         LPDWORD returned) = 0;
  // Called once, when the last handle of the open device is closed.
  virtual void Close() = 0;

  void OnLastHandleClosed() final { Close(); }
};

// Opens a device by name for CreateFile; null with the last error set when it cannot.
using DeviceNameOpener = std::shared_ptr<DeviceFile> (*)(LPCWSTR name, DWORD desiredAccess,
                                                         DWORD shareMode);

// Installs the opener of device names and returns the one it replaces (null for none).
DeviceNameOpener SetDeviceNameOpener(DeviceNameOpener opener);

// Installs the opener of the process's own devices, used whenever no opener of device names is
// installed: a process that stops using another opener (the device host's) opens its own again.
void SetOwnDeviceOpener(DeviceNameOpener opener);

// Installs the opener of the storage manager's disk devices, which live in the calling process
// whoever else opens devices: it is asked first, and a name it does not know (null with
// ERROR_FILE_NOT_FOUND) goes on to the other opener.
void SetStorageDeviceOpener(DeviceNameOpener opener);

// Whether CreateFile takes the name for a device: an ASCII letter, two ASCII letters or digits,
// a digit and ':'.
bool IsDeviceName(LPCWSTR name);

// For CreateFile: opens the device and gives a handle to it, or INVALID_HANDLE_VALUE.
HANDLE OpenDeviceFile(LPCWSTR name, DWORD desiredAccess, DWORD shareMode);

}  // namespace platform

// Passes the request to the device behind the handle with the caller's buffers and sizes, and
// answers what the device answers. The board has no overlapped I/O: lpOverlapped is ignored.
// Other handles fail with ERROR_INVALID_FUNCTION, bad ones with ERROR_INVALID_HANDLE.
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped);
