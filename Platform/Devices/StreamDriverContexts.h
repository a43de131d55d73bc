// The contexts behind a stream driver's entry points: its devices (XXX_Init) and the files open
// on them (XXX_Open), each file keeping its device's key and whatever it holds of its own:
//
//   platform::StreamDriverContexts<Device>& Contexts() { static ... ; return contexts; }
//   extern "C" DWORD PHA_Open(DWORD device, DWORD, DWORD) { return Contexts().Open(device); }
//   extern "C" BOOL PHA_IOControl(DWORD open, ...) {
//     auto [file, device] = Contexts().Resolve(open);  // ERROR_INVALID_HANDLE when gone
//     if (!device) return FALSE;
//     ...
//   }
#pragma once

#include <memory>
#include <utility>

#include "Platform/Devices/DriverContexts.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/WinTypes.h"

namespace platform {

struct NoFileState {};

template <typename Device, typename FileState = NoFileState>
class StreamDriverContexts {
 public:
  struct File {
    DWORD device;
    FileState state;
  };

  // 0 for a null device (one that failed to start) or a full table.
  DWORD Init(std::shared_ptr<Device> device) { return m_devices.Insert(std::move(device)); }
  BOOL Deinit(DWORD deviceContext) { return m_devices.Remove(deviceContext) != nullptr; }

  // 0 when the device is not there.
  DWORD Open(DWORD deviceContext) {
    if (!m_devices.Find(deviceContext)) return 0;
    return m_files.Insert(std::make_shared<File>(File{deviceContext, {}}));
  }
  BOOL Close(DWORD openContext) { return m_files.Remove(openContext) != nullptr; }
  // The device of an XXX_Init context (what XXX_PowerUp and XXX_PowerDown are given); null when
  // it is gone.
  std::shared_ptr<Device> DeviceOf(DWORD deviceContext) const { return m_devices.Find(deviceContext); }
  bool IsOpen(DWORD openContext) const { return m_files.Find(openContext) != nullptr; }

  // The open file and its device; both null, with ERROR_INVALID_HANDLE set, when the file or
  // its device is gone.
  std::pair<std::shared_ptr<File>, std::shared_ptr<Device>> Resolve(DWORD openContext) const {
    std::shared_ptr<File> file = m_files.Find(openContext);
    std::shared_ptr<Device> device = file ? m_devices.Find(file->device) : nullptr;
    if (!device) {
      SetLastError(ERROR_INVALID_HANDLE);
      return {};
    }
    return {std::move(file), std::move(device)};
  }

  // The device's own call for an open file, FALSE with ERROR_INVALID_HANDLE when it is gone.
  BOOL IoControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                 PDWORD returned) const {
    std::shared_ptr<Device> device = Resolve(openContext).second;
    if (!device) return FALSE;
    return device->IoControl(code, in, inSize, out, outSize, returned);
  }

 private:
  ContextTable<Device> m_devices;
  ContextTable<File> m_files;
};

}  // namespace platform
