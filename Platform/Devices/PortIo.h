// Port I/O as the board's HAL gives it: the port number travels in a pointer, each access goes
// to the device model that decodes the port on the current board. Ports nothing decodes (and
// numbers beyond 64 K) read all ones; writes to them are dropped. The buffer forms repeat the
// access at the same port `count` times (a FIFO), holding the bus for the whole run.
#pragma once

#include "Platform/Kernel/WinTypes.h"

UCHAR READ_PORT_UCHAR(PUCHAR port);
USHORT READ_PORT_USHORT(PUSHORT port);
ULONG READ_PORT_ULONG(PULONG port);
VOID WRITE_PORT_UCHAR(PUCHAR port, UCHAR value);
VOID WRITE_PORT_USHORT(PUSHORT port, USHORT value);
VOID WRITE_PORT_ULONG(PULONG port, ULONG value);

VOID READ_PORT_BUFFER_UCHAR(PUCHAR port, PUCHAR buffer, ULONG count);
VOID READ_PORT_BUFFER_USHORT(PUSHORT port, PUSHORT buffer, ULONG count);
VOID READ_PORT_BUFFER_ULONG(PULONG port, PULONG buffer, ULONG count);
VOID WRITE_PORT_BUFFER_UCHAR(PUCHAR port, PUCHAR buffer, ULONG count);
VOID WRITE_PORT_BUFFER_USHORT(PUSHORT port, PUSHORT buffer, ULONG count);
VOID WRITE_PORT_BUFFER_ULONG(PULONG port, PULONG buffer, ULONG count);
