// Interrupts as the board's kernel gives them to drivers: a logical number (SYSINTR) bound to an
// event. The device models raise lines of the board; line n is SYSINTR_FIRMWARE + n. A raise
// sets the bound event and masks the interrupt until the driver calls InterruptDone; raises in
// between are latched (one pending raise) and set the event again at InterruptDone, never lost.
// Raises of an interrupt nobody has bound are dropped.
#pragma once

#include "Platform/Kernel/WinTypes.h"

#define SYSINTR_NOP 0
#define SYSINTR_RESCHED 1
#define SYSINTR_BREAK 2
#define SYSINTR_DEVICES 8
#define SYSINTR_FIRMWARE (SYSINTR_DEVICES + 8)
#define SYSINTR_MAXIMUM (SYSINTR_DEVICES + 64)
#define SYSINTR_UNDEFINED 0xFFFFFFFF

// Binds `event` (an event handle; the binding keeps its own reference) to `sysintr` and enables
// the interrupt. Fails with ERROR_INVALID_PARAMETER outside SYSINTR_FIRMWARE..SYSINTR_MAXIMUM - 1,
// ERROR_INVALID_HANDLE for a bad event and ERROR_ALREADY_EXISTS when the number is bound.
// `data` and `size` go to the board's interrupt controller on the original; here they are unused.
BOOL InterruptInitialize(DWORD sysintr, HANDLE event, LPVOID data, DWORD size);
// The driver has handled the interrupt: unmasks it, or signals the latched raise at once.
VOID InterruptDone(DWORD sysintr);
// Unbinds and disables; a raise pending is dropped.
VOID InterruptDisable(DWORD sysintr);
