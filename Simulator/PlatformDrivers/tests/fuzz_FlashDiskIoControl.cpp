// The flash-disk driver's I/O controls with random codes, lengths and bytes, one after another on
// one opened device (so that a transfer started by one call is seen by the next): every call
// answers within its buffers.
#include <cstdint>
#include <filesystem>

#include "Platform/Devices/FlashDiskIoControl.h"
#include "Platform/Devices/tests/IoControlInput.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Mainboard/FlashDiskState.h"
#include "Simulator/PlatformDrivers/tests/StreamDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  static const bool prepared = std::filesystem::create_directories(sim::FlashDiskFolder());
  (void)prepared;
  static const DWORD codes[] = {FL_IOCTL_GET_INFO,           FL_IOCTL_MOUNT_VOLUME, FL_IOCTL_BDK_OPERATION,
                                FL_IOCTL_FORMAT_PHYSICAL,    FL_IOCTL_NUMBER_OF_PARTITIONS,
                                FL_IOCTL_WRITE_IPL};
  static fuzzing::FlashDiskDriver disk;
  fuzzing::ForEachIoControl(data, size, codes, [](fuzzing::IoControlInput& call, PDWORD returned) {
    return disk.Call(call.code, call.In(), call.InSize(), call.Out(), call.OutSize(), returned);
  });
  return 0;
}
