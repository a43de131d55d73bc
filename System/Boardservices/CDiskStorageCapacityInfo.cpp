#include "System/Boardservices/CDiskStorageCapacityInfo.h"

#include "Platform/Kernel/Files.h"

BOOL CDiskStorageCapacityInfo::GetDiskStorageCapacityInfo(const CString& folder, SDiskStorage* storage) {
  if (!storage) return FALSE;
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(folder.GetString(), &available, &total, &free)) return FALSE;
  storage->freeBytesAvailableToCaller = available.QuadPart;
  storage->totalBytes = total.QuadPart;
  storage->totalFreeBytes = free.QuadPart;
  return TRUE;
}
