// Whatever the layout file of the flash disk holds (its last format wrote it, but it is a file of
// the root), the driver starts on it and answers its information requests within their records.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Devices/FlashDiskIoControl.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Mainboard/FlashDiskState.h"
#include "Simulator/PlatformDrivers/tests/StreamDriver.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::TemporaryRoot root;
  std::filesystem::create_directories(sim::FlashDiskFolder());
  std::ofstream(sim::FlashDiskFile("layout.txt"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  fuzzing::FlashDiskDriver disk;
  BYTE info[sizeof(VolumeInfoRecord) + 4];
  DWORD returned = 0;
  Check(disk.Call(FL_IOCTL_GET_INFO, nullptr, 0, info, sizeof info, &returned));
  BYTE partitions[8];
  Check(disk.Call(FL_IOCTL_NUMBER_OF_PARTITIONS, nullptr, 0, partitions, sizeof partitions, &returned));
  for (uint8_t partition : {0, 1}) {
    for (const char* signature : {"BIOS", "BOOT"}) {
      flBDKOperationInput request{};
      request.partition = partition;
      request.operation = BDK_GET_INFO;
      std::memcpy(request.signature, signature, 4);
      BYTE answer[sizeof request + 4];
      disk.Call(FL_IOCTL_BDK_OPERATION, reinterpret_cast<PBYTE>(&request), sizeof request, answer, sizeof answer,
                &returned);
      request.operation = BDK_START_READ;
      request.length = 512;
      disk.Call(FL_IOCTL_BDK_OPERATION, reinterpret_cast<PBYTE>(&request), sizeof request, answer, sizeof answer,
                &returned);
    }
  }
  return 0;
}
