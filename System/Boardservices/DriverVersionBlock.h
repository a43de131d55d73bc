// The version block of an acquisition module's driver: the driver's own version and, when the
// loaded FPGA does not match what the driver expects, that FPGA's identifier and both versions.
#pragma once

#include "Platform/Kernel/WinTypes.h"

struct DriverVersionBlock {
  DWORD status = 0;
  DWORD driverVersion = 0;
  DWORD fpgaIdentifier = 0;
  DWORD fpgaVersion = 0;
  DWORD fpgaExpectedVersion = 0;

  bool FpgaMismatch() const;
};

// False when the driver refuses the request; the block is then left as it was.
bool ReadDriverVersionBlock(HANDLE ioControl, DriverVersionBlock& block);

// The part name of a known FPGA identifier, or nullptr.
const char16_t* FpgaNameOf(DWORD identifier);
