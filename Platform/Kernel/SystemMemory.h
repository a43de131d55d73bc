// The board's memory as the system sees it: the RAM split between programs and the object store
// (the RAM file system), the operating system's version.
//
// How the figures come from the host and the system root:
// - the RAM that the store and programs share is the host's physical memory, in whole pages of
//   the host's page size (also with a board present: the split is the host's);
// - the object store takes a number of those pages, kept in the root's platform state so that
//   every program of the root sees the same split; a root that never set it gives the store a
//   quarter of the RAM; the rest is program memory;
// - the object store's content is every file of the root outside the mounted volumes ("\",
//   "\Windows", "\Temp" ...); its free size is its size less those files;
// - GlobalMemoryStatus reports the program memory as physical memory, available in the same
//   proportion as the host's available memory, and the memory load from the two; when a board is
//   present and its platform record can be read, the physical memory is instead the board's RAM
//   as the record's SDRAM size code gives it ('Q' 64 MB, 'R' 128 MB, 'S' 256 MB, 'T' 512 MB),
//   available in the same proportion; the host's figure stays where no board answers; the virtual
//   figures are those of the calling process's application space (VirtualMemory.h); there is no
//   page file.
#pragma once

#include <cstdint>

#include "Platform/Kernel/WinTypes.h"

typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

typedef struct _STORE_INFORMATION {
  DWORD dwStoreSize;
  DWORD dwFreeSize;
} STORE_INFORMATION, *LPSTORE_INFORMATION;

// Sizes in bytes, saturated at what 32 bits hold. FALSE with ERROR_INVALID_PARAMETER for a null
// record.
BOOL GetStoreInformation(LPSTORE_INFORMATION lpsi);

// Pages of the object store, pages of program memory, and the page size.
BOOL GetSystemMemoryDivision(LPDWORD lpdwStorePages, LPDWORD lpdwRamPages, LPDWORD lpdwPageSize);

#define SYSMEM_CHANGED 0
#define SYSMEM_MUSTREBOOT 1
#define SYSMEM_REBOOTPENDING 2
#define SYSMEM_FAILED 3

// Gives the object store that many pages at once. SYSMEM_FAILED when the store would not hold its
// files, when nothing would be left for programs, or without a system root.
DWORD SetSystemMemoryDivision(DWORD dwStorePages);

#define VER_PLATFORM_WIN32_CE 3

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW, OSVERSIONINFO, *LPOSVERSIONINFO;

// The board's operating system: the numbers below, whatever the host runs. FALSE with
// ERROR_INSUFFICIENT_BUFFER when dwOSVersionInfoSize is smaller than the record.
BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
#define GetVersionEx GetVersionExW

namespace platform {

// The bytes of RAM the present board's platform record gives, 0 when no board is present or its
// record cannot be read. The board services install it; without one the host's figure holds.
using BoardMemorySource = uint64_t (*)();
void SetBoardMemorySource(BoardMemorySource source);

// The board's operating system version: 5.0, build 1400, no service pack.
constexpr DWORD kOsMajorVersion = 5;
constexpr DWORD kOsMinorVersion = 0;
constexpr DWORD kOsBuildNumber = 1400;

}  // namespace platform
