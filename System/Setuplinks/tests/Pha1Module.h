// The phased-array module's own driver, "PHA1:", on a simulated board in this process, installed
// and opened as the instrument's driver initialisation does it.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace setuplinks_test {

class Pha1Module {
 public:
  Pha1Module();
  ~Pha1Module();
  Pha1Module(const Pha1Module&) = delete;
  Pha1Module& operator=(const Pha1Module&) = delete;

  HANDLE handle() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace setuplinks_test
