// The simulator's controls: inputs that the real instrument gets from the world (encoder
// positions, digital inputs, battery level, temperatures, plugged probe memories, front-panel
// keys), set by tests and by a person running the simulated instrument. A device model registers
// its controls on the board when it is built; the board drops them all at power-off.
//
//   board.Controls().Register("io.din0", "digital input 0 (0 or 1)",
//       [this](std::string_view value, std::string* error) { return SetInput(0, value, error); },
//       [this] { return std::to_string(Input(0)); });
//
// Values are text; a setter refuses what it cannot take with a message and changes nothing.
// Setters and getters are called one at a time, with the board's bus held.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

using ControlSetter = std::function<bool(std::string_view value, std::string* error)>;
using ControlGetter = std::function<std::string()>;

class BoardControls {
 public:
  explicit BoardControls(std::recursive_mutex& bus) : m_bus(bus) {}

  // Names are letters, digits, '.', '_' and '-', at most 64; false when invalid or taken.
  bool Register(const std::string& name, std::string description, ControlSetter setter,
                ControlGetter getter);
  void Unregister(const std::string& name);
  void Clear();

  // False with a message for an unknown control or a value its model refuses.
  bool Set(std::string_view name, std::string_view value, std::string* error = nullptr);
  std::optional<std::string> Get(std::string_view name);
  // Name and description of every control, by name.
  std::vector<std::pair<std::string, std::string>> List();

 private:
  struct Entry {
    std::string description;
    ControlSetter setter;
    ControlGetter getter;
  };
  std::recursive_mutex& m_bus;
  std::map<std::string, Entry, std::less<>> m_entries;
};

}  // namespace sim
