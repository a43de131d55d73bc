// Wedge files from outside: both readers take any bytes, and what they accept reads back through
// every accessor.
#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"

// Runs one input through both wedge readers, each with its own object, and traps when an accepted
// record breaks a rule. Refused input is a normal outcome and simply moves on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CUT_PAWedgeInformation pa;
  bool shortRecord = false;
  if (pa.ReadBytes(data, size, &shortRecord) == 1) {
    // Acceptance and a report of a short record exclude each other.
    if (shortRecord) __builtin_trap();
    volatile double sum = pa.GetAngle() + pa.GetVelocity() + pa.GetPrimaryOffset() + pa.GetSecondaryOffset() +
                          pa.GetHeight() + static_cast<int>(pa.GetOrientation());
    (void)sum;
    // The text fields are 20 bytes wide and may lack a terminator, so a longer result means
    // reading ran into the next field.
    if (pa.GetModel().GetLength() > 20 || pa.GetSerialNumber().GetLength() > 20) __builtin_trap();
  }
  CUT_UTWedgeInformation ut;
  if (ut.ReadBytes(data, size) == 1) {
    volatile double sum = ut.GetAngle() + ut.GetProbeDelay() + ut.GetReferencePoint() + static_cast<int>(ut.GetWaveType());
    (void)sum;
    if (ut.GetModel().GetLength() > 20 || ut.GetSerialNumber().GetLength() > 20) __builtin_trap();
  }
  return 0;
}
