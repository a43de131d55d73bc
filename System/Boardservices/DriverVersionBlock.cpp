#include "System/Boardservices/DriverVersionBlock.h"

#include <cstring>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DriverStatus.h"
#include "Platform/Kernel/DeviceIo.h"

namespace {

constexpr DWORD kVersionBlockSize = 2068;
constexpr DWORD kFpgaMismatch = kDriverFirmwareMismatch;

DWORD Word(const BYTE* block, size_t offset) {
  DWORD value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

}  // namespace

bool DriverVersionBlock::FpgaMismatch() const { return status == kFpgaMismatch; }

bool ReadDriverVersionBlock(HANDLE ioControl, DriverVersionBlock& block) {
  std::vector<BYTE> bytes(kVersionBlockSize, 0);
  DWORD returned = 0;
  if (!DeviceIoControl(ioControl, kAcqIoVersionCheck, nullptr, 0, bytes.data(), kVersionBlockSize, &returned,
                       nullptr)) {
    return false;
  }
  block.status = Word(bytes.data(), 0);
  block.driverVersion = Word(bytes.data(), 4);
  block.fpgaIdentifier = Word(bytes.data(), 8);
  block.fpgaVersion = Word(bytes.data(), 12);
  block.fpgaExpectedVersion = Word(bytes.data(), 16);
  return true;
}

const char16_t* FpgaNameOf(DWORD identifier) {
  switch (identifier) {
    case 1000:
      return u"GFRW419";
    case 1001:
      return u"GFRW651";
    case 1002:
      return u"GFRW652";
    case 1003:
      return u"GFRW538";
    case 1004:
      return u"GFRN419";
    default:
      return nullptr;
  }
}
