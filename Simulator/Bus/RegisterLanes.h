// Narrow accesses to 32-bit registers: the byte lanes that an access of `width` bytes at
// `offset` covers within its aligned word.
#pragma once

#include <cstdint>

namespace sim {

inline uint32_t Lane(uint32_t word, uint32_t offset, unsigned width) {
  uint32_t shifted = word >> (8 * (offset & 3));
  return width >= 4 ? shifted : shifted & ((1u << (8 * width)) - 1);
}

inline uint32_t Merge(uint32_t word, uint32_t offset, unsigned width, uint32_t value) {
  if (width >= 4) return value;
  unsigned shift = 8 * (offset & 3);
  uint32_t mask = ((1u << (8 * width)) - 1) << shift;
  return (word & ~mask) | ((value << shift) & mask);
}

}  // namespace sim
