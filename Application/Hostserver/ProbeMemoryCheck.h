// The test of the probe identification memory that a PC asks the server for: every byte of the
// memory's first 256 written with 0xAA through its scratchpad, page by page, then read back. The
// probe's own content (its identification record) is read first and written back afterwards, so
// that a test never leaves the probe unidentified.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace hostserver {

enum EProbeMemoryTest : DWORD {
  eProbeMemoryGood = 0,
  eProbeMemoryNoBus = 1,         // the bus cannot be opened, or stopped answering
  eProbeMemoryScratchpad = 3,    // a page read back from the scratchpad is not what was written
  eProbeMemoryContent = 4,       // the memory does not hold the pattern after the copies
  eProbeMemoryNotRestored = 5,   // the probe's own content could not be written back, whatever
                                 // the test found
};

inline constexpr DWORD kProbeMemoryTestBytes = 256;
inline constexpr BYTE kProbeMemoryPattern = 0xAA;

// Runs the test on device 0 of the probe connector's bus; the bus is released afterwards.
DWORD TestProbeIdMemory();

}  // namespace hostserver
