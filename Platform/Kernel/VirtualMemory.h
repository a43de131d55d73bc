// The calling process's address space, region by region, as VirtualQuery describes it.
//
// The answer comes from the host's own map of the process (/proc/self/maps):
// - a mapped range is MEM_COMMIT; a range mapped without any access ("---p", how reservations
//   and guard gaps are made here) is MEM_RESERVE with protection 0;
// - r/w/x give PAGE_READONLY, PAGE_READWRITE, PAGE_EXECUTE, PAGE_EXECUTE_READ and
//   PAGE_EXECUTE_READWRITE; a private writable mapping of a file is copy-on-write
//   (PAGE_WRITECOPY, PAGE_EXECUTE_WRITECOPY); no access at all is PAGE_NOACCESS;
// - anonymous memory (no name, "[heap]", "[stack...]", "[anon...]") is MEM_PRIVATE, its own
//   allocation per range; the adjacent ranges of one named mapping form one allocation (its base
//   and the protection of its first range), MEM_IMAGE when one of them is executable (programs,
//   libraries, "[vdso]"), MEM_MAPPED otherwise;
// - an unmapped address below the end of the application's address space is MEM_FREE up to the
//   next mapping; above it (the kernel's half) the query fails with ERROR_INVALID_PARAMETER,
//   unless the host lists a mapping there ("[vsyscall]").
// As on the board, the answer starts at the address's page and runs over the following pages of
// the same allocation that have the same state, protection and type.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Kernel/Memory.h"
#include "Platform/Kernel/WinTypes.h"

typedef struct _MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;

// The size of the record on success, 0 on failure: ERROR_INVALID_PARAMETER for an address
// outside the application's space, ERROR_BAD_LENGTH for a record too small.
SIZE_T VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength);

namespace platform {

// End of the application's half of the address space on the host (47-bit user addresses).
constexpr uintptr_t kApplicationAddressLimit = uintptr_t{1} << 47;

// Makes VirtualQuery read the given map (in the host's /proc/<pid>/maps form) with the given end
// of the application's space instead of the process's own map, so that a layout can be set up
// exactly. UseHostProcessMap goes back to the real one.
void UseProcessMap(std::string mapsText, uintptr_t applicationLimit);
void UseHostProcessMap();

// Bytes of the application's space that are mapped (committed or reserved) now.
uint64_t MappedApplicationBytes();

}  // namespace platform
