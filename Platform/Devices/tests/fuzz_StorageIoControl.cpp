// A partition's I/O controls with random codes, lengths and bytes, on every store of the root: the
// disk information fits the buffers it was given, and the names the store answers for a device
// name or a partition name stay within their records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Devices/StorageManager.h"
#include "Platform/Devices/tests/IoControlInput.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  static const bool sized = [] {
    platform::SetVolumeSize(u"Storage Card", 64u << 20, 32u << 20);
    return true;
  }();
  (void)sized;
  static const DWORD codes[] = {DISK_IOCTL_GETINFO};
  fuzzing::IoControlInput call;
  if (!fuzzing::TakeIoControl(data, size, codes, call)) return 0;

  // The store: DSK1: to DSK9: from the second byte, or the input's text as the device name.
  std::u16string input(call.in.size() / 2, u'\0');
  if (!input.empty()) std::memcpy(input.data(), call.in.data(), input.size() * 2);
  std::u16string device = u"DSK" + std::u16string(1, static_cast<char16_t>(u'1' + data[1] % 9)) + u":";
  if (data[2] & 1) device = input;
  HANDLE store = OpenStore(device.c_str());
  if (store == INVALID_HANDLE_VALUE) store = OpenStore(u"DSK1:");
  if (store == INVALID_HANDLE_VALUE) __builtin_trap();
  std::u16string name = data[2] & 2 ? input : std::u16string(u"Part00");
  HANDLE partition = OpenPartition(store, name.c_str());
  if (partition == INVALID_HANDLE_VALUE) partition = OpenPartition(store, u"Part00");
  if (partition == INVALID_HANDLE_VALUE) __builtin_trap();

  DWORD returned = 0;
  BOOL done = DeviceIoControl(partition, call.code, call.In(), call.InSize(), call.Out(), call.OutSize(),
                              call.noReturned ? nullptr : &returned, nullptr);
  if (done && !call.noReturned && returned > std::max(call.InSize(), call.OutSize())) __builtin_trap();
  CloseHandle(partition);
  CloseHandle(store);
  return 0;
}
