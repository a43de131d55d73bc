#include "Simulator/Bus/BoardControls.h"

#include <algorithm>

namespace sim {
namespace {

bool IsValidName(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

}  // namespace

bool BoardControls::Register(const std::string& name, std::string description, ControlSetter setter,
                             ControlGetter getter) {
  if (!IsValidName(name) || !setter || !getter) return false;
  std::lock_guard bus(m_bus);
  return m_entries.emplace(name, Entry{std::move(description), std::move(setter), std::move(getter)}).second;
}

void BoardControls::Unregister(const std::string& name) {
  std::lock_guard bus(m_bus);
  m_entries.erase(name);
}

void BoardControls::Clear() {
  std::lock_guard bus(m_bus);
  m_entries.clear();
}

bool BoardControls::Set(std::string_view name, std::string_view value, std::string* error) {
  std::lock_guard bus(m_bus);
  auto it = m_entries.find(name);
  if (it == m_entries.end()) {
    if (error) *error = "no control named '" + std::string(name) + "'";
    return false;
  }
  std::string reason;
  if (it->second.setter(value, &reason)) return true;
  if (error) *error = reason.empty() ? "the value '" + std::string(value) + "' is refused" : reason;
  return false;
}

std::optional<std::string> BoardControls::Get(std::string_view name) {
  std::lock_guard bus(m_bus);
  auto it = m_entries.find(name);
  if (it == m_entries.end()) return std::nullopt;
  return it->second.getter();
}

std::vector<std::pair<std::string, std::string>> BoardControls::List() {
  std::lock_guard bus(m_bus);
  std::vector<std::pair<std::string, std::string>> list;
  for (const auto& [name, entry] : m_entries) list.emplace_back(name, entry.description);
  return list;
}

}  // namespace sim
