// The system power state a program asks for: the board's power belongs to the device host, so
// switching the system off switches the hosted board off.
#pragma once

#include "Platform/Kernel/WinTypes.h"

inline constexpr DWORD POWER_STATE_ON = 0x00010000;
inline constexpr DWORD POWER_STATE_OFF = 0x00020000;

// POWER_STATE_OFF without a state name switches the board off (every program of the root ends)
// and answers ERROR_SUCCESS, also when it is off already; any other request answers
// ERROR_NOT_SUPPORTED, and a host that refuses ERROR_GEN_FAILURE.
DWORD SetSystemPowerState(LPCWSTR state, DWORD flags, DWORD options);

// The kernel's I/O control for a restart of the platform, made without buffers.
inline constexpr DWORD IOCTL_HAL_REBOOT = 0x0101003C;

// IOCTL_HAL_REBOOT restarts the board (every other program of the root ends, the caller goes on
// with the new boot) and returns TRUE once it has booted again; with buffers it fails with
// ERROR_INVALID_PARAMETER, without a host serving the root with ERROR_NOT_READY, and a host that
// refuses gives ERROR_GEN_FAILURE. Any other code fails with ERROR_NOT_SUPPORTED.
BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned);
