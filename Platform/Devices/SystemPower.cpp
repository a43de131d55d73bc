#include "Platform/Devices/SystemPower.h"

#include "Platform/Devices/Control.h"
#include "Platform/Kernel/WinError.h"

DWORD SetSystemPowerState(LPCWSTR state, DWORD flags, DWORD) {
  if (state || flags != POWER_STATE_OFF) return ERROR_NOT_SUPPORTED;
  sim::Control control;
  // No host serves the root: its board is off already.
  if (!control.Connected()) return ERROR_SUCCESS;
  return control.PowerOff() ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
}
