/*
 * Accepts one I/O control and appends its value to a list under m_lock; the other operations fail
 * through the last-error code.
 */
#include "Simulator/Mainboard/VoltageControl.h"

#include <cstring>

#include "Platform/Kernel/WinError.h"

namespace sim {

BOOL VoltageControl::Read(LPVOID, DWORD, LPDWORD) {
  SetLastError(ERROR_INVALID_FUNCTION);
  return FALSE;
}

BOOL VoltageControl::Write(LPCVOID, DWORD, LPDWORD) {
  SetLastError(ERROR_INVALID_FUNCTION);
  return FALSE;
}

DWORD VoltageControl::Seek(LONG, PLONG, DWORD) {
  SetLastError(ERROR_INVALID_FUNCTION);
  return 0xFFFFFFFF;
}

BOOL VoltageControl::IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID, DWORD, LPDWORD returned) {
  if (code != kSetVoltage || !in || inSize < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint32_t volts;
  // Copying bytes puts no alignment demand on the caller's buffer; input beyond four bytes is
  // ignored.
  std::memcpy(&volts, in, 4);
  {
    std::lock_guard guard(m_lock);
    m_voltages.push_back(volts);
  }
  if (returned) *returned = 0;
  return TRUE;
}

std::vector<uint32_t> VoltageControl::Voltages() const {
  // The copy is made under the lock, so a concurrent IoControl cannot disturb it.
  std::lock_guard guard(m_lock);
  return m_voltages;
}

}  // namespace sim
