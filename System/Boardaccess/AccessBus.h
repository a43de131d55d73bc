// The ACCESS.bus (I2C) master of the Super I/O and the bytes of the memories on it. Device is
// the address byte (read/write bit clear), register the memory or register address. Every
// transaction holds the board's ACCESS.bus lock, shared by all programs, and every wait on the
// controller is bounded; a wait that runs out fails the transaction.
#pragma once

#include "Platform/Kernel/WinTypes.h"

bool InitAccessBus();
bool WriteByteAddress(BYTE device, BYTE reg, DWORD value);
bool WriteWordAddress(BYTE device, WORD reg, DWORD value);
bool ReadByteAddress(BYTE device, BYTE reg, BYTE* buffer, DWORD count);
bool ReadWordAddress(BYTE device, WORD reg, BYTE* buffer, DWORD count);
