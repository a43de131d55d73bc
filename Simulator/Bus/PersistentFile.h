// Battery-backed and non-volatile contents of the board's devices, kept in files beside the board
// profile. A file is replaced whole, never left half-written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Writes `size` bytes to "<file>.new" and renames it over `file`; false when that failed (the
// old file then stays as it was).
bool ReplaceFile(const std::string& file, const uint8_t* data, size_t size);

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& file);

}  // namespace sim
