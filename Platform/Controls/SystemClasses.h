// System window classes (controls, dialogs). Each control's source registers its class through
// a SystemClassRegistrar at namespace scope; RegisterSystemClasses runs them all once.
#pragma once

#include <vector>

namespace platform {

class SystemClassRegistrar {
 public:
  explicit SystemClassRegistrar(void (*registrar)());
};

// Idempotent; the dialog manager and InitCommonControls call it.
void RegisterSystemClasses();

}  // namespace platform
