// The flash disk the platform boots from: its IPL, the two binary partitions with the boot
// images (several images in one partition behind a small directory of our own), its layout
// check and format, and the reloading of its driver. Every operation opens the driver, talks to
// it with its extended I/O controls and closes it again.
#pragma once

#include "Platform/Devices/FlashDiskIoControl.h"
#include "Platform/Kernel/CString.h"

class CStringArray;

class CDiskOnChip {
 public:
  struct CResult {
    DWORD m_code = 0;
    DWORD m_status = 0;
    CString m_text;
    bool IsOk() const { return m_code == 0; }
  };

  enum : DWORD {
    kSuccess = 0,
    kCannotOpenDevice = 1,
    kCannotReadFile = 2,
    kIoControlRefused = 3,
    kBadIplLength = 4,
    kIplWriteStatus = 5,
    kBadPartition = 6,
    kBinaryWriteStatus = 7,
    kBinaryReadStatus = 8,
    kIplReadFailed = 9,
    kInfoStatus = 10,
    kMountStatus = 11,
    kBinaryInfoStatus = 12,
    kEraseStatus = 13,
    kFormatStatus = 14,
    kPartitionCountStatus = 15,
    kNoActiveDriver = 16,
    kActivationFailed = 17,
    kOutOfMemory = 18,
    kNoDirectory = 22,
    kBadFileIndex = 23,
    kNotSupported = 25,
  };

  // Progress of a binary transfer: the file and the percentage done.
  using BinProgress = void (*)(const CString& text, DWORD percent);
  using FormatProgress = void (*)(DWORD percent);

  CDiskOnChip() = default;
  virtual ~CDiskOnChip() = default;

  CResult GetInfo(VolumeInfoRecord& info);
  CResult ReadIPL(BYTE* buffer);
  CResult CompareIPLToFile(const CString& path, bool& same);
  CResult WriteIPL(const CString& path, bool onlyIfDifferent, bool* written);

  CResult ReadBin(int partition, BYTE* buffer, DWORD length, DWORD startUnit);
  CResult ReadBin(int partition, int fileIndex, BYTE* buffer, DWORD length);
  CResult WriteBin(const CString& path, int partition, bool onlyIfDifferent, bool* written, BinProgress progress);
  CResult WriteBin(const CStringArray& paths, int partition, bool onlyIfDifferent, bool* written,
                   BinProgress progress);
  CResult GetInfoBin(int partition, DWORD* size, DWORD* secondSize, DWORD* state);
  CResult GetBinMultiFileQuantity(int partition, DWORD& count);
  CResult GetBinMultiFileSize(int partition, int fileIndex, DWORD& size);
  CResult EraseBin(int partition);
  CResult CompareBinToFile(const CString& path, int partition, bool& same, BinProgress progress);
  CResult CompareBinToFile(const CString& path, int partition, int fileIndex, bool& same, BinProgress progress);

  CResult Mount(bool dismount, const CString& deviceName);
  CResult GetNumberOfBDTLPartitions(DWORD& count);
  CResult IsFormatNeeded(bool& needed, int platformType);
  CResult Format(bool onlyIfNeeded, FormatProgress progress, bool* formatted, int platformType);
  CResult ReloadDriver(const CString& deviceName, const CString& driverKey);

  CResult VerifyVolume();
  CResult GetExtendedEnvironmentVariables(DWORD& value);

 protected:
  CResult UpdateBinPartitionID(int partition, flBDKOperationInput& input);
  CResult WriteFileBin(const CString& path, int partition, DWORD startUnit, BinProgress progress);
  CResult WriteBufferBin(const BYTE* data, DWORD length, int partition, DWORD startUnit);
  CResult GetBinMultiFileInfo(int partition, int fileIndex, DWORD* size, DWORD* startUnit);
  CResult GetBinMultiFileOffset(int partition, int fileIndex, DWORD& startUnit);
  CResult CompareBinToFile(const CString& path, int partition, DWORD startUnit, DWORD length, bool& same,
                           BinProgress progress);
};
