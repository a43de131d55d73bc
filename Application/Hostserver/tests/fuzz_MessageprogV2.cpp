// Arguments of every procedure of "MESSAGEPROG" version 2, as a client could send them.
#include "Application/Hostserver/tests/RpcDecoderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hostserver::FuzzDecodeArgument(hostserver::kMessageProgram, 2, data, size);
}
