// The driver's I/O-control entry with random codes, lengths and bytes, on a board of the
// simulator opened afresh for each input.
#include <cstdint>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Array32card/CPA32DriverContext.h"
#include "System/Drivers/Moduledriver/tests/IoControlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static acqdriver::FuzzBench<CPA32DriverContext> bench("platform = Mainboard\nmodule = PhasedArray32\nplatform.type = 4\n");
  if (size < 8) return 0;
  // Mostly the driver's own code ranges, sometimes any code at all.
  static const DWORD families[4] = {0x80020800, 0x800E0800, 0x800A0800, kAcqIoSetRepetitionLimit};
  DWORD code = families[data[0] & 3] | (data[1] & 0xFF);
  if ((data[0] & 0xC0) == 0xC0) std::memcpy(&code, data + 1, 3), code |= 0x80000000;
  // With the pace running every update waits for the sequence to settle, up to seconds for long
  // sequences: the pace stays off so that runs stay short.
  if (code == kAcqIoStartPace) code = kAcqIoStopPace;
  acqdriver::FuzzIoControlBuffers(bench.Fresh(), code, data, size);
  return 0;
}
