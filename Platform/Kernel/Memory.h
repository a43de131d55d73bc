// Local memory: the heap blocks that system calls hand to their caller (FormatMessage with
// FORMAT_MESSAGE_ALLOCATE_BUFFER) and that the caller gives back with LocalFree.
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef HANDLE HLOCAL;

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define NONZEROLPTR LMEM_FIXED
#define NONZEROLHND LMEM_MOVEABLE

// Blocks never move: the handle is the block's address, also for LMEM_MOVEABLE (the board
// gave fixed blocks only). Unknown flags fail with ERROR_INVALID_PARAMETER.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Returns null on success and the block on failure, as the original does.
HLOCAL LocalFree(HLOCAL block);
// The size asked for when the block was made; 0 for a null block.
SIZE_T LocalSize(HLOCAL block);
