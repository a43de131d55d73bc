// The connector an acquisition module plugs into: the main board's module interface function on
// the PCI bus. The main board offers it; a module's factory finds it among the board's models.
#pragma once

#include <memory>

#include "Simulator/Bus/DeviceModel.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim {

class BarFunction;

class ModuleSlot {
 public:
  virtual BarFunction& ModuleInterface() = 0;

 protected:
  ~ModuleSlot() = default;
};

// A module model's factory: the module sits in the main board's slot, and without a slot there
// is no module.
template <class Module>
std::unique_ptr<DeviceModel> MakeInModuleSlot(LocalBoard& board) {
  ModuleSlot* slot = board.FindModel<ModuleSlot>();
  if (!slot) return nullptr;
  return std::make_unique<Module>(board, slot->ModuleInterface());
}

}  // namespace sim
