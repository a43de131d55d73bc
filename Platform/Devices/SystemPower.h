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
