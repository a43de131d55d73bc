// What a program sends the device host is hostile until checked: no stream of bytes may crash
// the request decoder, make it read past what arrived or take more than the stream holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Devices/HostProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copied so that a read past the end is caught by the sanitizers, as it would be in the host.
  std::vector<uint8_t> stream(data, data + size);
  size_t start = 0;
  while (start < stream.size()) {
    sim::host::Request request;
    size_t consumed = 0;
    sim::host::Decoded decoded =
        sim::host::DecodeRequest(stream.data() + start, stream.size() - start, request, consumed);
    if (decoded != sim::host::Decoded::Complete) break;
    if (consumed < sizeof(sim::host::RequestHeader) || consumed > stream.size() - start ||
        request.size != consumed - sizeof(sim::host::RequestHeader)) {
      __builtin_trap();
    }
    if (request.op == sim::host::Op::Activate) {
      std::u16string key;
      std::vector<sim::host::RegistryEntry> entries;
      if (sim::host::ReadActivation(request, key, entries) &&
          (key.empty() || entries.size() != request.header.b || key.size() != request.header.a)) {
        __builtin_trap();
      }
    }
    if (request.op == sim::host::Op::IoControlWithBuffers) {
      // The decoder let through only what holds the input, the output and a count.
      size_t at = size_t{request.header.c} + request.header.d;
      if (at + 4 > request.size) __builtin_trap();
      std::vector<sim::host::CallerBufferBytes> buffers;
      if (sim::host::ReadCallerBuffers(request.payload + at, request.size - at, buffers)) {
        const uint8_t* end = request.payload + request.size;
        for (const auto& buffer : buffers) {
          if (buffer.key == 0 || buffer.data < request.payload + at || buffer.size > size_t(end - buffer.data)) {
            __builtin_trap();
          }
        }
      }
    }
    start += consumed;
  }
  return 0;
}
