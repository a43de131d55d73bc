// What the simulator's small line-based text files (the board profile, the scene file) share:
// errors that name the line, and values trimmed of blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim::text {

// False, with the message in `error` after "line N: " when the line is known (not 0).
inline bool Fail(std::string* error, size_t line, const std::string& message) {
  if (error) *error = line ? "line " + std::to_string(line) + ": " + message : message;
  return false;
}

// Without the spaces and tabs at either end.
inline std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace sim::text
