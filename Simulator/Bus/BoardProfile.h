// The board profile: which platform and which acquisition module are plugged, and settings for
// their device models. A small text file, read at power-on:
//
//   # comment (also ';'); blank lines are ignored
//   platform = <platform type>        required: the model factory that builds the platform
//   module = <module type> | none     optional: the model factory of the acquisition module
//   <key> = <value>                   anything else: a setting that models look up
//
// Keys are letters, digits, '.', '_' and '-', start with a letter and compare without case
// (they are kept in lower case); each appears once. Values are printable ASCII, trimmed, not
// empty; type names are letters, digits, '.', '_' and '-'. A file holds at most 64 KiB, 256
// entries and lines of 512 characters. Anything else is refused with the line it is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

class BoardProfile {
 public:
  static constexpr size_t kMaxFileSize = 64 * 1024;
  static constexpr size_t kMaxEntries = 256;
  static constexpr size_t kMaxLine = 512;
  static constexpr size_t kMaxKey = 64;
  static constexpr size_t kMaxValue = 256;

  static std::optional<BoardProfile> Parse(std::string_view text, std::string* error = nullptr);
  static std::optional<BoardProfile> Load(const std::string& path, std::string* error = nullptr);

  const std::string& PlatformType() const { return m_platform; }
  // Empty when no module is plugged.
  const std::string& ModuleType() const { return m_module; }
  // The value of a key (any case); null when absent.
  const std::string* Find(std::string_view key) const;
  std::string Get(std::string_view key, std::string_view fallback = {}) const;
  // The value read whole as an unsigned number in `base`; the fallback when absent or not one.
  uint32_t Number(std::string_view key, int base, uint32_t fallback) const;
  // Every entry, keys in lower case, in file order.
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return m_entries; }

 private:
  std::string m_platform;
  std::string m_module;
  std::vector<std::pair<std::string, std::string>> m_entries;
};

}  // namespace sim
