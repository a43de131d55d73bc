#include "System/Startup/Cardmender/CCardRepair.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// FAT32 with 512-byte clusters, 512 root entries and two FATs.
constexpr DWORD kClusterSize = 512;
constexpr DWORD kRootEntries = 512;
constexpr DWORD kFatVersion = 32;
constexpr DWORD kFatCount = 2;
constexpr DWORD kFormatFlags = 1;

}  // namespace

int CCardRepair::Fail(int result) {
  m_LastError = static_cast<int>(m_storage.LastError());
  return result;
}

int CCardRepair::Repair(const StepCallback& step, const ProgressCallback& progress) {
  m_LastError = 0;
  auto report = [&](int number) {
    if (step) step(number);
  };
  report(0);
  report(1);
  int result = Find();
  if (result != eRepaired) return result;
  report(2);
  result = Clear();
  if (result == eRepaired) {
    report(3);
    result = Structure();
  }
  if (result == eRepaired) {
    report(4);
    result = Format(progress);
  }
  m_storage.CloseStore();
  if (result != eRepaired) return result;
  report(5);
  return eRepaired;
}

int CCardRepair::Find() {
  std::vector<ICardStorage::SStore> stores;
  if (m_storage.FindStores(stores)) {
    for (const ICardStorage::SStore& store : stores) {
      if (store.deviceClass == kBlockDevice && store.deviceType == kCompactFlash &&
          store.profile.CompareNoCase(kCardProfile) == 0) {
        m_device = store.device;
        return eRepaired;
      }
    }
  }
  return Fail(eNoCard);
}

int CCardRepair::Clear() {
  if (!m_storage.OpenStore(m_device)) return Fail(eStoreNotOpened);
  if (!m_storage.DismountStore()) return Fail(eStoreNotDismounted);
  if (m_storage.FormatStore()) return eRepaired;

  // The store cannot be formatted as it is: a first sector of zeros leaves nothing for the next
  // run (after a restart) to stumble on.
  std::vector<BYTE> zeros;
  try {
    zeros.assign(ICardStorage::kSectorSize, 0);
  } catch (const std::bad_alloc&) {
    return Fail(eNoMemory);
  }
  if (!m_storage.OpenDevice(m_device)) return Fail(eDeviceNotOpened);
  const bool written = m_storage.WriteSector(0, zeros.data());
  const int result = written ? eFirstSectorCleared : Fail(eSectorNotWritten);
  m_storage.CloseDevice();
  return result;
}

int CCardRepair::Structure() {
  ULONGLONG sectors = 0;
  if (!m_storage.GetStoreSectors(sectors)) return Fail(eStoreInfoNotRead);
  if (!m_storage.CreatePartition(kPartitionName, sectors)) return Fail(ePartitionNotCreated);
  return eRepaired;
}

int CCardRepair::Format(const ProgressCallback& progress) {
  if (!m_storage.OpenPartition(kPartitionName)) return Fail(ePartitionNotOpened);
  CString fileSystem;
  if (!m_storage.GetPartitionFileSystem(fileSystem)) return Fail(ePartitionInfoNotRead);
  if (!m_storage.DismountPartition()) return Fail(ePartitionNotDismounted);
  if (fileSystem.CompareNoCase(kFileSystem) != 0) return Fail(eUnsupportedFileSystem);
  DISK_INFO info{};
  if (!m_storage.GetDiskInfo(info)) return Fail(eDiskInfoNotRead);
  FMTVOLOPTS options{kClusterSize, kRootEntries, kFatVersion, kFatCount, kFormatFlags};
  const DWORD formatted = m_storage.FormatVolume(info, options, progress);
  if (formatted != 0) {
    m_LastError = static_cast<int>(formatted);
    return eVolumeNotFormatted;
  }
  if (options.dwFatVersion == kFatVersion) {
    const int corrected = CorrectBootRecord();
    if (corrected != eRepaired) return corrected;
  }
  if (!m_storage.MountPartition()) return Fail(ePartitionNotMounted);
  return eRepaired;
}

int CCardRepair::CorrectBootRecord() {
  if (!m_storage.OpenDevice(m_device)) return Fail(eBootRecordNotRead);
  BYTE sector[ICardStorage::kSectorSize] = {};
  int result = eRepaired;
  DWORD number = 0;
  if (!m_storage.ReadSector(0, sector)) {
    result = Fail(eBootRecordNotRead);
  } else if (sector[kFirstEntryType] == kExtendedType) {
    std::memcpy(&number, sector + kFirstEntryStart, sizeof number);
    if (!m_storage.ReadSector(number, sector)) result = Fail(eExtendedRecordNotRead);
  }
  if (result == eRepaired) {
    sector[kFirstEntryType] = kFat32Type;
    if (!m_storage.WriteSector(number, sector)) result = Fail(eBootRecordNotWritten);
  }
  m_storage.CloseDevice();
  return result;
}
