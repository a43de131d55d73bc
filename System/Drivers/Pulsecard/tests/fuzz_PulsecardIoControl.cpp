// The conventional UT driver's I/O-control entry with random codes, lengths and bytes, on a board of
// the simulator opened afresh for each input.
#include <cstdint>

#include "System/Drivers/Pulsecard/CUTBoard.h"
#include "System/Drivers/Moduledriver/tests/IoControlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static acqdriver::FuzzBench<CUTBoard> bench("platform = Mainboard\nmodule = ConventionalUt\n");
  acqdriver::FuzzIoControl(bench.Fresh(), data, size);
  return 0;
}
