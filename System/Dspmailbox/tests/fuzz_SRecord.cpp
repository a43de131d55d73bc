/*
 * Hands each libFuzzer input to ParseSRecord through the shared FuzzImage harness.
 */
#include <cstddef>
#include <cstdint>

#include "System/Dspmailbox/tests/DspImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dspimagefuzz::FuzzImage(ParseSRecord, data, size);
  return 0;
}
