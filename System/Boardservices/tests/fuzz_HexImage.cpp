// Keyboard controller images and EEPROM dumps are outside input: whatever the text holds, the
// parser stays inside it and inside the buffer, and what it accepts lays into the memory or is
// refused as too large.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "System/Boardservices/HexImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A capacity from the input's first byte, so that small buffers are tried too.
  uint32_t capacity = size ? 1u + data[0] * 257u : 0;
  std::vector<uint8_t> buffer(capacity);
  uint16_t start = 0;
  uint32_t length = 0;
  int result = hexfile::ParseImage(reinterpret_cast<const char*>(data), size, buffer.data(), capacity, &start, &length);
  if (result != hexfile::eOk) {
    if (result != hexfile::eBadContent && result != hexfile::eTooLarge) std::abort();
    return 0;
  }
  if (length > capacity || length % 2) std::abort();
  std::vector<uint8_t> cells(4096);
  if (hexfile::LayCells(start, buffer.data(), length, cells.data(), 4096)) {
    for (uint32_t i = 0; i < length; ++i) {
      if (cells[start + i] != buffer[i]) std::abort();
    }
  }
  return 0;
}
