// Stream drivers and services as the device manager and the services host keep them: the
// module and its entry points, the contexts the driver gave, the open files, and the gate that
// keeps removal from running into calls. Not part of the interface of Platform/Devices.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/WinTypes.h"

namespace platform::devices {

enum class DeviceKind { Driver, Service };

using DriverInitEntry = DWORD (*)(LPCWSTR activeKey, LPCVOID busContext);
using ServiceInitEntry = DWORD (*)(DWORD info);
using DeinitEntry = BOOL (*)(DWORD deviceContext);
using OpenEntry = DWORD (*)(DWORD deviceContext, DWORD access, DWORD shareMode);
using CloseEntry = BOOL (*)(DWORD openContext);
using ReadEntry = DWORD (*)(DWORD openContext, LPVOID buffer, DWORD count);
using WriteEntry = DWORD (*)(DWORD openContext, LPCVOID buffer, DWORD count);
using SeekEntry = DWORD (*)(DWORD openContext, long amount, WORD type);  // long, as drivers declare it
using IoControlEntry = BOOL (*)(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                                DWORD outSize, PDWORD returned);
using PowerEntry = void (*)(DWORD deviceContext);

struct StreamEntries {
  FARPROC init = nullptr;  // DriverInitEntry or ServiceInitEntry, by kind
  DeinitEntry deinit = nullptr;
  OpenEntry open = nullptr;
  CloseEntry close = nullptr;
  ReadEntry read = nullptr;
  WriteEntry write = nullptr;
  SeekEntry seek = nullptr;
  IoControlEntry ioControl = nullptr;
  PowerEntry powerUp = nullptr;
  PowerEntry powerDown = nullptr;
};

class StreamFile;

class StreamDevice : public std::enable_shared_from_this<StreamDevice> {
 public:
  // Loads the module by its platform name and resolves "<prefix>_Init" and the others. Drivers
  // need Init, Deinit, Open, Close and IOControl, services Init, Deinit and IOControl. Null with
  // ERROR_FILE_NOT_FOUND when the module cannot be loaded, ERROR_INVALID_FUNCTION when an entry
  // it needs is missing.
  static std::shared_ptr<StreamDevice> Load(DeviceKind kind, std::u16string_view prefix,
                                            DWORD index, LPCWSTR dll);
  ~StreamDevice();
  StreamDevice(const StreamDevice&) = delete;
  StreamDevice& operator=(const StreamDevice&) = delete;

  DeviceKind Kind() const { return m_kind; }
  // "PHA1:", as the driver's prefix spells it.
  const std::u16string& Name() const { return m_name; }
  const std::u16string& Dll() const { return m_dll; }
  const StreamEntries& Entries() const { return m_entries; }

  // Set by the device manager between loading and starting.
  std::atomic<DWORD> handleKey{0};
  std::u16string activeKey;
  // The board that was current when the driver was activated (null without one): its drivers
  // end with it.
  const void* board = nullptr;

  // After a successful XXX_Init: from now on the device takes calls.
  void Start(DWORD deviceContext);
  bool Started() const { return m_started; }
  // Ends the calls: waits for those under way, closes the files still open and calls
  // XXX_Deinit. False (ERROR_BUSY) when the calling thread is inside a call of this device.
  bool Stop();
  bool IsInCallOnThisThread() const;

  // CreateFile: null with the last error set when the device is gone or XXX_Open refuses.
  std::shared_ptr<DeviceFile> Open(DWORD access, DWORD shareMode);
  // XXX_IOControl with the device context (ServiceIoControl).
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);
  void Power(bool up);

 private:
  friend class StreamFile;
  StreamDevice(DeviceKind kind, std::u16string name, std::u16string dll, HMODULE module,
               StreamEntries entries);
  BOOL FileRead(StreamFile& file, LPVOID buffer, DWORD size, LPDWORD read);
  BOOL FileWrite(StreamFile& file, LPCVOID buffer, DWORD size, LPDWORD written);
  DWORD FileSeek(StreamFile& file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
  BOOL FileIoControl(StreamFile& file, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                     DWORD outSize, LPDWORD returned);
  void FileClose(StreamFile& file);

  class Call;  // a call under way: holds the gate shared

  const DeviceKind m_kind;
  const std::u16string m_name;
  const std::u16string m_dll;
  const HMODULE m_module;
  const StreamEntries m_entries;
  DWORD m_deviceContext = 0;

  std::shared_mutex m_gate;  // calls hold it shared, Stop exclusively
  bool m_alive = false;      // guarded by m_gate
  std::atomic<bool> m_started{false};

  std::mutex m_filesLock;
  std::vector<std::weak_ptr<StreamFile>> m_files;
};

// The names of drivers and services ("PHA1:", "DIA0:"), one namespace for both, and the handles
// that ActivateDevice and RegisterService give out.
namespace table {

// Claims the device's name; false when another device holds it. Installs the opener of device
// names into CreateFile on first use.
bool Claim(const std::shared_ptr<StreamDevice>& device);
bool IsClaimed(std::u16string_view name);
void Release(const StreamDevice& device);
// A handle for the device (0 when the table is full).
DWORD AddHandle(const std::shared_ptr<StreamDevice>& device);
std::shared_ptr<StreamDevice> FindHandle(HANDLE handle, DeviceKind kind);
void RemoveHandle(DWORD key);
std::shared_ptr<StreamDevice> FindName(std::u16string_view name);
std::vector<std::shared_ptr<StreamDevice>> All();

}  // namespace table

// Whether a prefix is an ASCII letter followed by two ASCII letters or digits.
bool IsValidPrefix(std::u16string_view prefix);

}  // namespace platform::devices
