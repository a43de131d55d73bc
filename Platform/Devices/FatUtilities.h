// The entry points of the platform's FAT utilities ("FATUTIL.DLL"), which the system loads by name
// and looks up by these names. Each works on a partition handle of the storage manager
// (StorageManager.h) with the disk information read from it, calls the progress function with a
// percentage and asks the message function (a yes/no question when the flag is set, where FALSE
// means no). Each answers ERROR_SUCCESS or a Win32 error.
#pragma once

#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/WinTypes.h"

typedef BOOL (*PFN_PROGRESS)(DWORD percent);
typedef BOOL (*PFN_MESSAGE)(LPWSTR message, LPWSTR caption, BOOL yesNo);

typedef struct _FMTVOLOPTS {
  DWORD dwClusSize;
  DWORD dwRootEntries;
  DWORD dwFatVersion;
  DWORD dwNumFats;
  DWORD dwFlags;
} FMTVOLOPTS, *PFMTVOLOPTS;

typedef struct _SCANVOLOPTS {
  DWORD dwFatToUse;
  DWORD dwFlags;
} SCANVOLOPTS, *PSCANVOLOPTS;

typedef struct _DEFRAGOPTS {
  DWORD dwFatToUse;
  DWORD dwFlags;
} DEFRAGOPTS, *PDEFRAGOPTS;

// Formatting empties the volume, and only after the message function answered yes
// (ERROR_CANCELLED otherwise); with FAT version 32 the partition of a disk image also gets its
// FAT32 boot sector, file-system information, FATs and empty root directory (options that no
// FAT32 volume can have: ERROR_INVALID_PARAMETER, before anything is touched). A scan reports every item of the volume it cannot read through
// the message function and fails with ERROR_NOT_READY when the volume itself cannot be read.
typedef DWORD (*PFN_FORMATVOLUME)(HANDLE volume, PDISK_INFO info, PFMTVOLOPTS options, PFN_PROGRESS progress,
                                  PFN_MESSAGE message);
typedef DWORD (*PFN_SCANVOLUME)(HANDLE volume, PDISK_INFO info, PSCANVOLOPTS options, PFN_PROGRESS progress,
                                PFN_MESSAGE message);
typedef DWORD (*PFN_DEFRAGVOLUME)(HANDLE volume, PDISK_INFO info, PDEFRAGOPTS options, PFN_PROGRESS progress,
                                  PFN_MESSAGE message);
