// Block cipher and check sum of the probe identification record. The functions know nothing of
// the record: the caller owns its layout and brings the key, which is provisioned with the
// image and never written into the code.
#pragma once

#include <cstddef>
#include <cstdint>

// One block of two 32-bit words, enciphered or deciphered with a 128-bit key; input and output
// may be the same words.
void TEA_encipher(const uint32_t* input, uint32_t* output, const uint32_t* key);
void TEA_decipher(const uint32_t* input, uint32_t* output, const uint32_t* key);

// The reflected CRC-16 of polynomial 0x8005 over `length` bytes, continued from `start`. A
// matching check sum says the record is intact, not that it is genuine.
uint16_t CalcCRC16(uint16_t start, const uint8_t* buffer, uint32_t length);
