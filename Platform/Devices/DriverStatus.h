// The status words that the board's drivers and libraries answer in their replies: 0 on
// success, else 0x800B0000 plus a reason. One number per reason, whichever library answers it.
#pragma once

#include "Platform/Kernel/WinTypes.h"

constexpr DWORD kDriverStatusBase = 0x800B0000;
constexpr DWORD kDriverNotSupported = 0x800B0001;
constexpr DWORD kDriverRequestFailed = 0x800B0002;
constexpr DWORD kDriverRegisterMismatch = 0x800B0003;
constexpr DWORD kDriverOutOfRange = 0x800B0004;
constexpr DWORD kDriverBadContext = 0x800B0005;
constexpr DWORD kDriverBadSmoothing = 0x800B000B;
constexpr DWORD kDriverBadRectification = 0x800B000C;
constexpr DWORD kDriverBadSelection = 0x800B0015;
constexpr DWORD kDriverMappingFailed = 0x800B0016;
constexpr DWORD kDriverStateRefused = 0x800B0018;
// A field, a record or an application kind that the callee does not know.
constexpr DWORD kDriverInvalidField = 0x800B001A;
constexpr DWORD kDriverLinkedSubUnit = 0x800B001B;
constexpr DWORD kDriverBadGate = 0x800B0042;
// A firmware (FPGA or module) of another version than the driver expects.
constexpr DWORD kDriverFirmwareMismatch = 0x800B0046;
constexpr DWORD kDriverBadElement = 0x800B0060;
constexpr DWORD kDriverElementConflict = 0x800B0061;
constexpr DWORD kDriverElementChannelOff = 0x800B0062;
constexpr DWORD kDriverLibraryVersionMismatch = 0x800B009C;
constexpr DWORD kDriverProgramMismatch = 0x800B009D;
constexpr DWORD kDriverLinkLibraryMismatch = 0x800B009E;
