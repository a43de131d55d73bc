// The capacity of the volume that holds a storage folder.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CDiskStorageCapacityInfo {
 public:
  struct SDiskStorage {
    ULONGLONG freeBytesAvailableToCaller;
    ULONGLONG totalBytes;
    ULONGLONG totalFreeBytes;
  };

  CDiskStorageCapacityInfo() = default;
  virtual ~CDiskStorageCapacityInfo() = default;

  // Non-zero on success; the record is left alone otherwise.
  BOOL GetDiskStorageCapacityInfo(const CString& folder, SDiskStorage* storage);
};
