// Physical memory the way the board's drivers map it: reserve a range of virtual addresses and
// copy a physical window into it, or map I/O space directly.
//
//   void* dsp = VirtualAlloc(0, size, MEM_RESERVE, PAGE_NOACCESS);
//   VirtualCopy(dsp, (void*)(physical >> 8), size, PAGE_READWRITE | PAGE_NOCACHE | PAGE_PHYSICAL);
//
// Here a plain pointer can only stand for memory without side effects: VirtualCopy and
// MmMapIoSpace work for RAM-like regions of the board (DSP memory, DMA buffers, graphics
// memory), which they map as shared memory, and fail with ERROR_INVALID_PARAMETER for device
// registers or for nothing. Registers are reached through platform::PhysicalWindow. VirtualCopy
// takes physical sources only (PAGE_PHYSICAL, the address in 256-byte units), page-aligned.
#pragma once

#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/WinTypes.h"

typedef LARGE_INTEGER PHYSICAL_ADDRESS, *PPHYSICAL_ADDRESS;

// Reserves (PAGE_NOACCESS until committed or copied into) or commits zeroed private memory,
// with a null address; commits pages of an earlier reservation with its address. Placing a new
// reservation at a given address is not supported (ERROR_INVALID_ADDRESS).
LPVOID VirtualAlloc(LPVOID address, DWORD size, DWORD allocationType, DWORD protect);
// Maps the physical RAM-like range at `source` (PAGE_PHYSICAL: physical address >> 8) onto
// pages of a reservation made by VirtualAlloc.
BOOL VirtualCopy(LPVOID destination, LPVOID source, DWORD size, DWORD protect);
// MEM_RELEASE with size 0 and the reservation's address frees it all; MEM_DECOMMIT drops pages.
BOOL VirtualFree(LPVOID address, DWORD size, DWORD freeType);

// A pointer to physical RAM-like memory; null (ERROR_INVALID_PARAMETER) for anything else.
PVOID MmMapIoSpace(PHYSICAL_ADDRESS physicalAddress, ULONG numberOfBytes, BOOLEAN cacheEnable);
VOID MmUnmapIoSpace(PVOID baseAddress, ULONG numberOfBytes);
