// Plain memory behind a window of a module: an access that would leave it reads all ones and
// writes nothing, as where no device answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Devices/Board.h"

namespace sim {

inline uint32_t ReadWindow(const std::vector<uint8_t>& memory, uint32_t offset, unsigned width) {
  if (size_t{offset} + width > memory.size()) return AllOnes(width);
  uint32_t value = 0;
  std::memcpy(&value, memory.data() + offset, width);
  return value;
}

inline void WriteWindow(std::vector<uint8_t>& memory, uint32_t offset, unsigned width, uint32_t value) {
  if (size_t{offset} + width > memory.size()) return;
  std::memcpy(memory.data() + offset, &value, width);
}

}  // namespace sim
