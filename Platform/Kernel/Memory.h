// Local memory: the heap blocks that system calls hand to their caller (FormatMessage with
// FORMAT_MESSAGE_ALLOCATE_BUFFER) and that the caller gives back with LocalFree.
#pragma once

#include "Platform/Kernel/WinTypes.h"

// Page protections and region states of every memory call (VirtualAlloc, VirtualCopy,
// VirtualQuery, CreateFileMapping), with the board's values.
#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_DECOMMIT 0x00004000
#define MEM_RELEASE 0x00008000
#define MEM_FREE 0x00010000
#define MEM_PRIVATE 0x00020000
#define MEM_MAPPED 0x00040000
#define MEM_IMAGE 0x01000000

#define PAGE_NOACCESS 0x01
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define PAGE_EXECUTE 0x10
#define PAGE_EXECUTE_READ 0x20
#define PAGE_EXECUTE_READWRITE 0x40
#define PAGE_EXECUTE_WRITECOPY 0x80
#define PAGE_GUARD 0x100
#define PAGE_NOCACHE 0x200
// One bit, two names: VirtualCopy reads it as a physical source; the memory maps that the
// system writes name it PAGE_WRITECOMBINE in a region's protection.
#define PAGE_PHYSICAL 0x400
#define PAGE_WRITECOMBINE PAGE_PHYSICAL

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

// Hands the free pages of every heap of the process back to the system when some megabytes lie
// free; blocks in use stay where they are. Called after a large structure is dropped: the heap
// otherwise keeps what a fragmented top or another thread's pool holds, which a board without
// swap cannot reclaim.
void CompactAllHeaps();
// The same for a caller that knows how much it has just let go: the heap is not measured, and
// nothing is done when that is less than some megabytes.
void CompactAllHeapsAfter(SIZE_T freedBytes);

// The size of a large page, to which memory that may be backed by large pages is aligned; 0 where
// the system backs no memory with large pages.
SIZE_T GetLargePageMinimum();

namespace platform {

// Asks the system to back the whole large pages that lie in [at, at + bytes) with large pages
// where it can: a large page then costs one fault where its small pages cost one each. The memory
// stays the caller's and keeps its bytes; what the system cannot do leaves it as it was. FALSE
// with ERROR_INVALID_PARAMETER for a null range.
BOOL PreferLargePages(LPVOID at, SIZE_T bytes);

}  // namespace platform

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
