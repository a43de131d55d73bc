// What the storage card repair needs of the platform's storage: the storage manager's stores and
// partitions, the card device's sectors and the FAT utilities' volume format. Each call answers
// success; the error of a failure is the system's last error, or the status it returns.
#pragma once

#include <functional>
#include <vector>

#include "Platform/Devices/FatUtilities.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class ICardStorage {
 public:
  struct SStore {
    CString device;  // "DSK1:"
    DWORD deviceClass = 0;
    DWORD deviceType = 0;
    CString profile;
  };
  static constexpr DWORD kSectorSize = 512;

  virtual ~ICardStorage() = default;

  // The stores in the storage manager's order.
  virtual bool FindStores(std::vector<SStore>& stores) = 0;
  virtual bool OpenStore(const CString& device) = 0;
  virtual bool DismountStore() = 0;
  virtual bool FormatStore() = 0;
  virtual bool GetStoreSectors(ULONGLONG& sectors) = 0;
  // A partition of the open store over `sectors`, its type chosen by the platform.
  virtual bool CreatePartition(const CString& name, ULONGLONG sectors) = 0;
  virtual bool OpenPartition(const CString& name) = 0;
  virtual bool GetPartitionFileSystem(CString& fileSystem) = 0;
  virtual bool DismountPartition() = 0;
  virtual bool MountPartition() = 0;
  virtual bool GetDiskInfo(DISK_INFO& info) = 0;
  // The FAT utilities' answer, ERROR_SUCCESS when the volume was formatted.
  virtual DWORD FormatVolume(DISK_INFO& info, FMTVOLOPTS& options, const std::function<void(DWORD)>& progress) = 0;
  // Closes the partition and the store, whichever is open.
  virtual void CloseStore() = 0;

  // The card device itself, for its sectors.
  virtual bool OpenDevice(const CString& device) = 0;
  virtual bool ReadSector(DWORD sector, BYTE* buffer) = 0;
  virtual bool WriteSector(DWORD sector, const BYTE* buffer) = 0;
  virtual void CloseDevice() = 0;

  // The detail of the last failure.
  virtual DWORD LastError() = 0;
};
