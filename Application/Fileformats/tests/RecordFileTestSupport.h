// Raw file bytes for the probe and wedge file tests: vectors are built by hand, byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"

namespace recordtest {

// Builds and inspects little-endian file images in memory and moves them to and from disk. The Put
// functions share one growing vector: PutLE zero-fills any gap up to the field it writes, and
// PutDouble and PutWide go through it, so fields may be set in any order.
inline void PutLE(std::vector<uint8_t>& bytes, size_t at, uint64_t value, size_t width) {
  if (bytes.size() < at + width) bytes.resize(at + width, 0);
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void PutDouble(std::vector<uint8_t>& bytes, size_t at, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  PutLE(bytes, at, bits, 8);
}
inline void PutWide(std::vector<uint8_t>& bytes, size_t at, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) PutLE(bytes, at + 2 * i, text[i], 2);
}
// Reading past the end throws through at(), so a file that is too short fails the test. The result
// is never sign-extended.
inline uint64_t GetLE(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint64_t>(bytes.at(at + i)) << (8 * i);
  return value;
}

// A partial write counts as failure too.
inline bool WriteBytes(const char16_t* path, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}
// Returns at most 8192 bytes. A file that cannot be opened gives an empty vector, which the
// callers' size checks catch.
inline std::vector<uint8_t> ReadBytes(const char16_t* path) {
  std::vector<uint8_t> bytes(8192);
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

}  // namespace recordtest
