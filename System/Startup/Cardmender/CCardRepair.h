// The storage card repair's work: it finds the CompactFlash card among the platform's stores,
// formats the store (or, when that fails, clears its first sector so that the next run after a
// restart can), creates one partition over it, formats it as FAT32 and sets the FAT32 type in
// the partition entry of its boot record, then mounts it again. Four steps, reported as they go.
#pragma once

#include <functional>

#include "Platform/Kernel/CString.h"
#include "System/Startup/Cardmender/ICardStorage.h"

class CCardRepair {
 public:
  enum eResult : int {
    eRepaired = 0,
    eNoCard = 1,
    eStoreNotOpened = 3,
    eStoreNotDismounted = 4,
    eSectorNotWritten = 5,
    eNoMemory = 6,
    eDeviceNotOpened = 7,
    eStoreInfoNotRead = 8,
    ePartitionNotCreated = 9,
    eFirstSectorCleared = 10,
    ePartitionNotOpened = 11,
    ePartitionInfoNotRead = 12,
    ePartitionNotDismounted = 13,
    eUnsupportedFileSystem = 14,
    eDiskInfoNotRead = 15,
    eVolumeNotFormatted = 16,
    ePartitionNotMounted = 17,
    eBootRecordNotRead = 18,
    eExtendedRecordNotRead = 19,
    eBootRecordNotWritten = 20,
  };
  // The card's storage-device information.
  static constexpr DWORD kBlockDevice = 1;
  static constexpr DWORD kCompactFlash = 5;
  static constexpr const char16_t* kCardProfile = u"HDProfile";
  static constexpr const char16_t* kPartitionName = u"Part00";
  static constexpr const char16_t* kFileSystem = u"FATFSD.DLL";
  // The first partition entry's type byte and the extended partition's first sector.
  static constexpr size_t kFirstEntryType = 0x1C2;
  static constexpr size_t kFirstEntryStart = 0x1C6;
  static constexpr BYTE kExtendedType = 0x05;
  static constexpr BYTE kFat32Type = 0x0B;

  using StepCallback = std::function<void(int step)>;
  using ProgressCallback = std::function<void(DWORD percent)>;

  explicit CCardRepair(ICardStorage& storage) : m_storage(storage) {}

  // Steps 0 to 5 are reported as they start; the result of the table.
  int Repair(const StepCallback& step, const ProgressCallback& progress);
  int LastError() const { return m_LastError; }
  const CString& CardDevice() const { return m_device; }

 private:
  int Find();
  int Clear();
  int Structure();
  int Format(const ProgressCallback& progress);
  int CorrectBootRecord();
  int Fail(int result);

  ICardStorage& m_storage;
  CString m_device;
  int m_LastError = 0;
};
