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

BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
  if (returned) *returned = 0;
  if (code != IOCTL_HAL_REBOOT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (in || inSize || out || outSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  sim::Control control;
  if (!control.Connected()) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  if (!control.Restart()) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}
