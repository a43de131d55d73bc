// The connector an acquisition module plugs into: the main board's module interface function on
// the PCI bus. The main board offers it; a module's factory finds it among the board's models.
#pragma once

namespace sim {

class BarFunction;

class ModuleSlot {
 public:
  virtual BarFunction& ModuleInterface() = 0;

 protected:
  ~ModuleSlot() = default;
};

}  // namespace sim
