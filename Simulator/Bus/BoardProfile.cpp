#include "Simulator/Bus/BoardProfile.h"

#include <cstdlib>
#include <fstream>

#include "Simulator/Bus/TextLines.h"

namespace sim {
namespace {

using text::Fail;
using text::IsPrintable;
using text::NextLine;
using text::Trim;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '-'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool IsTypeName(std::string_view value) {
  if (value.empty()) return false;
  for (char c : value) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

bool ParseInto(std::string_view text, std::vector<std::pair<std::string, std::string>>& entries,
               std::string* error) {
  if (text.size() > BoardProfile::kMaxFileSize) return Fail(error, 0, "the profile is too large");
  size_t number = 0;
  while (!text.empty()) {
    ++number;
    std::string_view line = NextLine(text);
    if (line.size() > BoardProfile::kMaxLine) return Fail(error, number, "line too long");
    if (!IsPrintable(line)) return Fail(error, number, "only printable ASCII is allowed");
    line = Trim(line);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;

    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fail(error, number, "expected 'key = value'");
    std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty() || key.size() > BoardProfile::kMaxKey || !IsLetter(key.front())) {
      return Fail(error, number, "bad key");
    }
    for (char c : key) {
      if (!IsNameChar(c)) return Fail(error, number, "bad key");
    }
    if (value.empty() || value.size() > BoardProfile::kMaxValue ||
        value.find('\t') != std::string_view::npos) {
      return Fail(error, number, "bad value for '" + std::string(key) + "'");
    }
    std::string lowered = LowerCase(key);
    for (const auto& entry : entries) {
      if (entry.first == lowered) return Fail(error, number, "'" + lowered + "' given twice");
    }
    if (entries.size() >= BoardProfile::kMaxEntries) return Fail(error, number, "too many entries");
    entries.emplace_back(std::move(lowered), std::string(value));
  }
  return true;
}

}  // namespace

std::optional<BoardProfile> BoardProfile::Parse(std::string_view text, std::string* error) {
  BoardProfile profile;
  if (!ParseInto(text, profile.m_entries, error)) return std::nullopt;
  const std::string* platform = profile.Find("platform");
  if (!platform) {
    Fail(error, 0, "no platform type");
    return std::nullopt;
  }
  if (!IsTypeName(*platform)) {
    Fail(error, 0, "bad platform type '" + *platform + "'");
    return std::nullopt;
  }
  profile.m_platform = *platform;
  if (const std::string* module = profile.Find("module")) {
    if (!IsTypeName(*module)) {
      Fail(error, 0, "bad module type '" + *module + "'");
      return std::nullopt;
    }
    if (LowerCase(*module) != "none") profile.m_module = *module;
  }
  return profile;
}

std::optional<BoardProfile> BoardProfile::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail(error, 0, "cannot read the board profile " + path);
    return std::nullopt;
  }
  // One byte more than allowed tells an oversized file without reading all of it.
  std::string text(kMaxFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  std::string message;
  std::optional<BoardProfile> profile = Parse(text, &message);
  if (!profile) Fail(error, 0, path + ": " + message);
  return profile;
}

const std::string* BoardProfile::Find(std::string_view key) const {
  std::string lowered = LowerCase(key);
  for (const auto& entry : m_entries) {
    if (entry.first == lowered) return &entry.second;
  }
  return nullptr;
}

std::string BoardProfile::Get(std::string_view key, std::string_view fallback) const {
  const std::string* value = Find(key);
  return value ? *value : std::string(fallback);
}

uint32_t BoardProfile::Number(std::string_view key, int base, uint32_t fallback) const {
  const std::string* value = Find(key);
  if (!value) return fallback;
  char* end = nullptr;
  unsigned long parsed = std::strtoul(value->c_str(), &end, base);
  return end && *end == 0 ? static_cast<uint32_t>(parsed) : fallback;
}

}  // namespace sim
