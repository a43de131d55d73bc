// Checking a mounted FAT volume with the platform's FAT utilities, and the utilities themselves
// as the system calls them: "FATUTIL.DLL" is loaded for each call and freed after it.
#pragma once

#include "Platform/Devices/FatUtilities.h"
#include "Platform/Kernel/CString.h"

// ERROR_NOT_SUPPORTED when the library or its function is missing; else the utility's result.
DWORD FormatVolume(HANDLE volume, PDISK_INFO info, PFMTVOLOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message);
DWORD ScanVolume(HANDLE volume, PDISK_INFO info, PSCANVOLOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message);
DWORD DefragVolume(HANDLE volume, PDISK_INFO info, PDEFRAGOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message);

class CFatFileSystem {
 public:
  enum ScanErrors {
    eSuccess = 0,
    eNoPartitionMounted = 1,
    eCannotDismount = 2,
    eCannotReadDiskInfo = 3,
    eScanFailed = 4,
    eCannotMount = 5,
  };

  CFatFileSystem() = default;
  virtual ~CFatFileSystem() = default;

  // Checks the volume mounted at `folder` ("\Storage Card"), dismounted for the time of the
  // scan; with the flag set, the lost-chain files "FILE????.CHK" of the folder are deleted after.
  ScanErrors Scan(const CString& folder, BOOL deleteCheckFiles, PFN_PROGRESS progress, PFN_MESSAGE message);

 private:
  HANDLE GetDiskPartitionHandle(const CString& folder);

};
