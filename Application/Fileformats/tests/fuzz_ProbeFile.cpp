// Probe files from outside: both readers take any bytes, and what they accept reads back through
// every accessor.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"

// Gives the same input to two independent readers in turn, so a refusal by the first does not keep
// the second from running. A broken limit ends in a trap, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUT_PAProbeInformation pa;
  if (pa.ReadBytes(data, size) == 1) {
    // The volatile sum keeps the compiler from dropping the accessor calls as unused.
    volatile double sum = pa.GetProbeFrequency() + pa.GetElementPitch() + pa.GetReferencePoint() + pa.GetElementQty() +
                          pa.GetProbeType() + pa.GetYear() + pa.GetMonth() + pa.GetDay();
    (void)sum;
    if (pa.GetProbeModel().GetLength() > 20 || pa.GetProbeSerialNumber().GetLength() > 20) __builtin_trap();
  }
  CUT_UTProbeInformation ut;
  if (ut.ReadBytes(data, size) == 1) {
    volatile double sum = ut.GetProbeFrequency() + ut.GetElementSize() + ut.GetProbeType() + ut.GetYear();
    (void)sum;
    if (ut.GetProbeModel().GetLength() > 20 || ut.GetProbeSerialNumber().GetLength() > 20) __builtin_trap();
  }
  return 0;
}
