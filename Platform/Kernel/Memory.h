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

// Global memory: the blocks that travel through the clipboard. A GMEM_MOVEABLE block is reached
// through its handle and GlobalLock; a fixed one's handle is its address.
typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE GMEM_DDESHARE
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// GMEM_DDESHARE is accepted and means nothing here; other unknown flags fail.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success, the handle when it was not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's memory; each lock of a moveable block wants its GlobalUnlock.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with NO_ERROR once it is unlocked.
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// The handle of a block from the address GlobalLock gave.
HGLOBAL GlobalHandle(LPCVOID memory);
