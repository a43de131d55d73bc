// What the plugged acquisition module offers, as the ultrasound check compares a file with it.
// Everything is read from the module's own driver: its module information, its phased-array
// information when it has some, and whether it answers smoothing requests.
#pragma once

#include <vector>

#include "Platform/Kernel/WinTypes.h"

struct SModuleCapabilities {
  DWORD minimumGroups = 1;
  DWORD maximumGroups = 0;
  DWORD minimumElements = 1;
  DWORD maximumElements = 0;
  // Emitting plus receiving elements of one focal law.
  DWORD maximumEmittersAndReceivers = 0;
  DWORD minimumTcgTimeNs = 0;
  // When gate A or B is synchronised on gate I.
  DWORD minimumTcgTimeSynchronisedNs = 0;
  bool smoothing = false;
  std::vector<DWORD> voltages;  // whole volts, lowest first
  DWORD minimumPulseWidthNs = 0;
  DWORD maximumPulseWidthNs = 0;
  DWORD minimumGateRangeNs = 0;
  DWORD maximumGateRangeNs = 0;
};

// False when the driver gives no module information.
bool ReadModuleCapabilities(HANDLE driver, SModuleCapabilities& capabilities);
