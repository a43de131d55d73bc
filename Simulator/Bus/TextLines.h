// What the simulator's small line-based text files (the board profile, the scene file) share:
// errors that name the line, lines taken one at a time, and values trimmed of blanks.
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

// Takes the next line off `text`, without its line end ("\n" or "\r\n").
inline std::string_view NextLine(std::string_view& text) {
  size_t cut = text.find('\n');
  std::string_view line = text.substr(0, cut);
  text.remove_prefix(cut == std::string_view::npos ? text.size() : cut + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Printable ASCII and tabs only.
inline bool IsPrintable(std::string_view line) {
  for (char c : line) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

}  // namespace sim::text
