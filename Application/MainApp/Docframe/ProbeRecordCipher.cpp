#include "Application/MainApp/Docframe/ProbeRecordCipher.h"

#include <array>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 32;

// The table entry of i is the xor of the entries of its set bits.
constexpr std::array<uint16_t, 256> BuildTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = 0;
    uint16_t value = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = ((crc ^ value) & 1u) != 0;
      crc = static_cast<uint16_t>((crc >> 1) ^ (low ? 0xA001u : 0u));
      value = static_cast<uint16_t>(value >> 1);
    }
    table[i] = crc;
  }
  return table;
}

// Computed at compile time: concurrent first calls have nothing to race for.
constexpr std::array<uint16_t, 256> kTable = BuildTable();

}  // namespace

void TEA_encipher(const uint32_t* input, uint32_t* output, const uint32_t* key) {
  uint32_t y = input[0];
  uint32_t z = input[1];
  uint32_t sum = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    sum += kDelta;
    y += ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
    z += ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
  }
  output[0] = y;
  output[1] = z;
}

void TEA_decipher(const uint32_t* input, uint32_t* output, const uint32_t* key) {
  uint32_t y = input[0];
  uint32_t z = input[1];
  uint32_t sum = kDelta * kCycles;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    z -= ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
    y -= ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
    sum -= kDelta;
  }
  output[0] = y;
  output[1] = z;
}

uint16_t CalcCRC16(uint16_t start, const uint8_t* buffer, uint32_t length) {
  uint16_t crc = start;
  for (uint32_t i = 0; buffer && i < length; ++i) {
    crc = static_cast<uint16_t>(kTable[(crc ^ buffer[i]) & 0xFFu] ^ (crc >> 8));
  }
  return crc;
}
