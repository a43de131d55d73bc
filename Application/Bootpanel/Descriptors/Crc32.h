// The one CRC of the descriptors: CRC-32 with the reflected IEEE 802.3 polynomial, register
// starting at all ones. Check files store the standard form (final complement); wrapped
// descriptors keep the register as it is (the complement of the standard form).
#pragma once

#include <cstddef>

#include "Platform/Kernel/WinTypes.h"

constexpr DWORD kCrc32Start = 0xFFFFFFFF;

// Runs the register over more bytes; a file is checked block by block with the same result as
// in one piece.
DWORD Crc32Update(DWORD reg, const void* data, size_t size);
inline DWORD Crc32Standard(const void* data, size_t size) { return ~Crc32Update(kCrc32Start, data, size); }
inline DWORD Crc32Jam(const void* data, size_t size) { return Crc32Update(kCrc32Start, data, size); }

// The standard CRC-32 of a whole file, read in 4096-byte blocks. Returns 0, or the system error
// when the file cannot be opened or read (the CRC is then 0).
DWORD ComputeFileCrc32(LPCWSTR path, DWORD& crc);
