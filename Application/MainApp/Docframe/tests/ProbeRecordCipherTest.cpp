// The probe-record cipher against the published TEA vectors and the check sum against the
// published CRC-16/ARC check value and single-bit table entries.
#include <gtest/gtest.h>

#include <cstring>

#include "Application/MainApp/Docframe/ProbeRecordCipher.h"

namespace {

TEST(ProbeRecordCipherTest, PublishedTeaVectors) {
  // The all-zero vector published with the algorithm, and one worked by a separate script of
  // the algorithm's published definition (32 cycles, delta 0x9E3779B9).
  struct Case {
    uint32_t key[4];
    uint32_t plain[2];
    uint32_t cipher[2];
  } cases[] = {
      {{0, 0, 0, 0}, {0, 0}, {0x41EA3A0Au, 0x94BAA940u}},
      {{0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u}, {0xDEADBEEFu, 0x00C0FFEEu}, {0x0653B49Fu, 0x6D867B2Bu}},
  };
  for (const Case& c : cases) {
    uint32_t out[2] = {};
    TEA_encipher(c.plain, out, c.key);
    EXPECT_EQ(out[0], c.cipher[0]);
    EXPECT_EQ(out[1], c.cipher[1]);
    TEA_decipher(c.cipher, out, c.key);
    EXPECT_EQ(out[0], c.plain[0]);
    EXPECT_EQ(out[1], c.plain[1]);
  }
}

TEST(ProbeRecordCipherTest, InPlaceRoundTripWithAnyKey) {
  const uint32_t key[4] = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};
  uint32_t block[2] = {0xDEADBEEFu, 0x00C0FFEEu};
  TEA_encipher(block, block, key);
  EXPECT_FALSE(block[0] == 0xDEADBEEFu && block[1] == 0x00C0FFEEu);
  TEA_decipher(block, block, key);
  EXPECT_EQ(block[0], 0xDEADBEEFu);
  EXPECT_EQ(block[1], 0x00C0FFEEu);
}

TEST(ProbeRecordCipherTest, CrcCheckValueAndTableEntries) {
  const char* check = "123456789";
  EXPECT_EQ(CalcCRC16(0, reinterpret_cast<const uint8_t*>(check), 9), 0xBB3D);
  EXPECT_EQ(CalcCRC16(0x1234, nullptr, 0), 0x1234) << "no bytes: the start value";
  // With start 0 one byte b gives the table entry of b: the single-bit entries are published.
  const uint16_t singleBits[8] = {0xC0C1, 0xC181, 0xC301, 0xC601, 0xCC01, 0xD801, 0xF001, 0xA001};
  for (int bit = 0; bit < 8; ++bit) {
    const uint8_t byte = static_cast<uint8_t>(1u << bit);
    EXPECT_EQ(CalcCRC16(0, &byte, 1), singleBits[bit]) << bit;
  }
  // Continuing from a start value equals one pass over the whole buffer.
  const uint16_t first = CalcCRC16(0, reinterpret_cast<const uint8_t*>(check), 4);
  EXPECT_EQ(CalcCRC16(first, reinterpret_cast<const uint8_t*>(check) + 4, 5), 0xBB3D);
}

}  // namespace
