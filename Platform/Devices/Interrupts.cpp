#include "Platform/Devices/Interrupts.h"

#include <mutex>

#include "Platform/Devices/Board.h"
#include "Platform/Devices/DevicesInternal.h"
#include "Platform/Devices/RemoteBoard.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/WinError.h"

static_assert(SYSINTR_MAXIMUM - SYSINTR_FIRMWARE == sim::kInterruptLines);

namespace {

struct Binding {
  HANDLE event = nullptr;  // our own handle of the driver's event
  bool inService = false;  // raised and not yet done: masked
  bool pending = false;    // raised again meanwhile
};

struct Controller {
  std::mutex lock;
  Binding lines[sim::kInterruptLines];
};

Controller& TheController() {
  static auto* controller = new Controller;  // lines may be raised until the process ends
  return *controller;
}

bool LineOf(DWORD sysintr, unsigned& line) {
  if (sysintr < SYSINTR_FIRMWARE || sysintr >= SYSINTR_MAXIMUM) return false;
  line = sysintr - SYSINTR_FIRMWARE;
  return true;
}

}  // namespace

namespace platform::devices {

void DeliverInterrupt(unsigned line) {
  if (line >= sim::kInterruptLines) return;
  Controller& controller = TheController();
  std::lock_guard guard(controller.lock);
  Binding& binding = controller.lines[line];
  if (!binding.event) return;
  if (binding.inService) {
    binding.pending = true;
    return;
  }
  binding.inService = true;
  SetEvent(binding.event);
}

}  // namespace platform::devices

BOOL InterruptInitialize(DWORD sysintr, HANDLE event, LPVOID, DWORD) {
  unsigned line;
  if (!LineOf(sysintr, line)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE own = nullptr;
  if (!platform::LookupHandle(event) ||
      !DuplicateHandle(nullptr, event, nullptr, &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Controller& controller = TheController();
  {
    std::lock_guard guard(controller.lock);
    Binding& binding = controller.lines[line];
    if (!binding.event) {
      binding = Binding{own, false, false};
      own = nullptr;
    }
  }
  if (own) {
    CloseHandle(own);
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // Through the device host the line is this program's alone, until it unbinds or ends.
  auto remote = platform::devices::Remote();
  if (remote && !remote->BindInterrupt(line)) {
    DWORD error = GetLastError();
    InterruptDisable(sysintr);
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

VOID InterruptDone(DWORD sysintr) {
  unsigned line;
  if (!LineOf(sysintr, line)) return;
  Controller& controller = TheController();
  std::lock_guard guard(controller.lock);
  Binding& binding = controller.lines[line];
  if (!binding.event) return;
  if (binding.pending) {
    binding.pending = false;
    SetEvent(binding.event);
  } else {
    binding.inService = false;
  }
}

VOID InterruptDisable(DWORD sysintr) {
  unsigned line;
  if (!LineOf(sysintr, line)) return;
  HANDLE event;
  {
    Controller& controller = TheController();
    std::lock_guard guard(controller.lock);
    event = controller.lines[line].event;
    controller.lines[line] = Binding{};
  }
  if (!event) return;
  CloseHandle(event);
  if (auto remote = platform::devices::Remote()) remote->UnbindInterrupt(line);
}
