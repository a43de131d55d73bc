// The storage card repair's storage on the platform: the storage manager's stores and partitions,
// the card device's sectors through the disk I/O controls and the FAT utilities' volume format.
#pragma once

#include "System/Startup/Cardmender/ICardStorage.h"

// Owns up to three handles: a store, a partition opened from it, and the device whose sectors are
// read and written.
class CPlatformCardStorage : public ICardStorage {
 public:
  CPlatformCardStorage() = default;
  ~CPlatformCardStorage() override;
  // A copy would hold the same handles, and both destructors would close them.
  CPlatformCardStorage(const CPlatformCardStorage&) = delete;
  CPlatformCardStorage& operator=(const CPlatformCardStorage&) = delete;

  bool FindStores(std::vector<SStore>& stores) override;
  bool OpenStore(const CString& device) override;
  bool DismountStore() override;
  bool FormatStore() override;
  bool GetStoreSectors(ULONGLONG& sectors) override;
  bool CreatePartition(const CString& name, ULONGLONG sectors) override;
  bool OpenPartition(const CString& name) override;
  bool GetPartitionFileSystem(CString& fileSystem) override;
  bool DismountPartition() override;
  bool MountPartition() override;
  bool GetDiskInfo(DISK_INFO& info) override;
  DWORD FormatVolume(DISK_INFO& info, FMTVOLOPTS& options, const std::function<void(DWORD)>& progress) override;
  void CloseStore() override;

  bool OpenDevice(const CString& device) override;
  bool ReadSector(DWORD sector, BYTE* buffer) override;
  bool WriteSector(DWORD sector, const BYTE* buffer) override;
  void CloseDevice() override;

  // Tells nothing about a failed FormatVolume, whose status is its return value.
  DWORD LastError() override { return m_error; }

 private:
  // Passes `ok` through and keeps the system's last error when it is false.
  bool Done(bool ok);
  bool Transfer(DWORD code, DWORD sector, BYTE* buffer);

  // Each handle is null while nothing is open in its place.
  HANDLE m_store = nullptr;
  HANDLE m_partition = nullptr;
  HANDLE m_device = nullptr;
  // The error of the latest failure seen by Done; a success does not reset it.
  DWORD m_error = 0;
};
