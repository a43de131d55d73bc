// One window per process onto a range of physical memory (device registers or a board's memory),
// read and written by offset with 8-, 16- and 32-bit accesses, dumped as hexadecimal text, or
// read repeatedly as a FIFO port. Every call on no window, or past the window's end, is refused
// without an access. The state is process-wide and unguarded: one thread maps, uses and unmaps.
#pragma once

#include "Platform/Kernel/WinTypes.h"

// 0, or the system's error code; a window already mapped is released first.
DWORD MapRegisters(DWORD physicalAddress, DWORD size);
// 0 released, 0xFFFFFFFF nothing mapped.
DWORD UnmapRegisters();

int ReadMem(DWORD offset, BYTE* value);
int ReadMem(DWORD offset, WORD* value);
int ReadMem(DWORD offset, DWORD* value);
int WriteMem(DWORD offset, BYTE value);
int WriteMem(DWORD offset, WORD value);
int WriteMem(DWORD offset, DWORD value);

// Gives the range's address in *out (for registers: a copy of the range read at this call) and
// writes its dump to the debug output (trace) and to a new file at `path` (when given).
int DumpMem(LPCWSTR path, int trace, DWORD offset, DWORD length, BYTE** out);
// Reads the word at `offset` `count` times into destination[0..count-1]; the file (when given)
// holds the dump of the words read.
int DumpFIFO(LPCWSTR path, int unused, DWORD offset, DWORD count, DWORD* destination);
