// File mappings: views of a file or of page-file memory, shared with other processes by name.
//
// A named page-file mapping is POSIX shared memory of the system root, so that every program of
// the same root meets the same memory; it goes when the last handle and view of every process
// has gone. A named mapping of a file is known by its name inside this process only. Views stay
// valid after their mapping handle is closed.
#pragma once

#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/WinTypes.h"

#define SEC_COMMIT 0x08000000

#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

// Answers null on failure; with ERROR_ALREADY_EXISTS set when a mapping of that name existed
// (it is then that mapping, whatever size was asked). hFile INVALID_HANDLE_VALUE maps page-file
// memory of the given size; a file handle maps that file, grown to the size when it is larger.
HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                          DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCWSTR lpName);
HANDLE OpenFileMappingW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// Offsets are multiples of 64 KiB, the board's allocation granularity; 0 bytes maps to the end.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap);
BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

namespace platform {

// A writable view of a whole file mapping that can grow in place. `reserveBytes` of address space
// are set aside behind its base when it is made; GrowViewOfFile then lengthens the file, its
// mapping and the view into that space, so that the base and every address handed out from it
// stay valid. UnmapViewOfFile releases the view with its reservation.
LPVOID MapGrowableViewOfFile(HANDLE hFileMappingObject, SIZE_T reserveBytes);
// Grows the file behind a growable view, and the view, to `newSize` bytes; a size the view
// already has changes nothing. FALSE with ERROR_INVALID_ADDRESS (not the base of a growable
// view), ERROR_NOT_ENOUGH_MEMORY (beyond the reservation) or ERROR_DISK_FULL.
BOOL GrowViewOfFile(LPVOID base, ULONGLONG newSize);

}  // namespace platform

#define CreateFileMapping CreateFileMappingW
#define OpenFileMapping OpenFileMappingW
