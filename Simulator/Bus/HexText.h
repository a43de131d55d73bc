// Byte strings as hex text, the form in which controls take and show memory contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// False for an odd length or a character that is not a hex digit.
bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& bytes);
std::string HexBytes(const uint8_t* data, size_t length);

}  // namespace sim
