// A module's own driver on a simulated board in this process, installed and opened as the
// instrument's driver initialisation does it: "PHA1:" (16/128 phased array), "UTS1:"
// (conventional UT) or "P321:" (32-channel phased array).
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace setuplinks_test {

enum class ModuleKind { Pha1, Uts1, P321 };

const char* ModuleName(ModuleKind kind);
// The I/O control that sets the module's pulser voltage, as the view gives it to the link.
DWORD VoltageCode(ModuleKind kind);

class SimulatedModule {
 public:
  explicit SimulatedModule(ModuleKind kind);
  ~SimulatedModule();
  SimulatedModule(const SimulatedModule&) = delete;
  SimulatedModule& operator=(const SimulatedModule&) = delete;

  HANDLE handle() const;
  ModuleKind kind() const { return m_kind; }

 private:
  struct State;
  ModuleKind m_kind;
  std::unique_ptr<State> m_state;
};

}  // namespace setuplinks_test
