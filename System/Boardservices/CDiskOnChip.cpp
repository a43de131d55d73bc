#include "System/Boardservices/CDiskOnChip.h"

#include <cstring>
#include <new>
#include <vector>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Platform/Devices/CallerBuffers.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Mfc/StringArray.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/WholeFile.h"

namespace {

using CResult = CDiskOnChip::CResult;

constexpr DWORD kChunk = 1024;
constexpr DWORD kBiosSize = 0x20000;
constexpr DWORD kBootSize = 0xF40000;
constexpr ULONGLONG kSystemVolumeMin = 11222192;
constexpr ULONGLONG kSystemVolumeMax = 11322192;
constexpr DWORD kFirstDataPartitionSize = 0xAC0000;
// The protection key of every partition the format makes; the disk is not protected by it.
constexpr BYTE kProtectionKey[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
constexpr BYTE kMultiFileMark = 'U';
constexpr DWORD kDirectoryHeader = 8;
constexpr DWORD kDirectoryEntry = 8;

CResult Result(DWORD code, DWORD status = 0) {
  CResult result;
  result.m_code = code;
  result.m_status = status;
  return result;
}

// The driver's device, open for one operation.
class Disk {
 public:
  explicit Disk(const CString& name = CString(u"DSK1:"))
      : m_handle(CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Disk() {
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
  }
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;
  bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

  // Sends a control whose answer holds the driver status at `statusAt`; a status gives
  // `statusCode` with the status kept.
  CResult Control(DWORD code, void* in, DWORD inSize, BYTE* out, DWORD outSize, DWORD statusAt, DWORD statusCode) {
    DWORD returned = 0;
    if (!DeviceIoControl(m_handle, code, in, inSize, out, outSize, &returned, nullptr)) {
      return Result(CDiskOnChip::kIoControlRefused);
    }
    DWORD status;
    std::memcpy(&status, out + statusAt, 4);
    return status == 0 ? Result(CDiskOnChip::kSuccess) : Result(statusCode, status);
  }
  CResult Binary(flBDKOperationInput& input, DWORD statusCode) {
    BYTE status[4] = {};
    return Control(FL_IOCTL_BDK_OPERATION, &input, sizeof input, status, sizeof status, 0, statusCode);
  }

 private:
  HANDLE m_handle;
};

// The size of a file; false when it cannot be opened.
bool FileSize(const CString& path, DWORD& size) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return size != INVALID_FILE_SIZE;
}

DWORD Units(DWORD bytes, DWORD unit) { return unit == 0 ? 0 : (bytes + unit - 1) / unit; }

void Report(CDiskOnChip::BinProgress progress, const CString& text, DWORD percent) {
  if (progress) progress(text, percent);
}

DWORD Percent(ULONGLONG done, ULONGLONG total) {
  return total == 0 ? 100 : static_cast<DWORD>(done * 100 / total);
}

}  // namespace

CResult CDiskOnChip::GetInfo(VolumeInfoRecord& info) {
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  BYTE out[sizeof(VolumeInfoRecord) + 4] = {};
  CResult result = disk.Control(FL_IOCTL_GET_INFO, nullptr, 0, out, sizeof out, sizeof(VolumeInfoRecord), kInfoStatus);
  if (result.IsOk()) std::memcpy(&info, out, sizeof info);
  return result;
}

CResult CDiskOnChip::ReadIPL(BYTE* buffer) {
  if (!buffer || !CSystemUtil::ReadPhysicalMemory(kFlashIplPhysical, buffer, kFlashIplSize)) {
    return Result(kIplReadFailed);
  }
  return Result(kSuccess);
}

CResult CDiskOnChip::CompareIPLToFile(const CString& path, bool& same) {
  same = false;
  std::vector<BYTE> file;
  if (!ReadWholeFile(path, file)) return Result(kCannotReadFile);
  BYTE ipl[kFlashIplSize];
  CResult result = ReadIPL(ipl);
  if (!result.IsOk()) return result;
  same = file.size() == kFlashIplSize && std::memcmp(file.data(), ipl, kFlashIplSize) == 0;
  return result;
}

CResult CDiskOnChip::WriteIPL(const CString& path, bool onlyIfDifferent, bool* written) {
  if (onlyIfDifferent) {
    bool same = false;
    CResult compared = CompareIPLToFile(path, same);
    if (compared.IsOk() && same) return compared;
  }
  std::vector<BYTE> image;
  if (!ReadWholeFile(path, image)) return Result(kCannotReadFile);
  if (image.size() != kFlashIplSize) return Result(kBadIplLength);
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  platform::CallerBufferLoan loan(image.data(), kFlashIplSize);
  FlashIplWriteInput input{loan.Key(), 0, static_cast<uint16_t>(kFlashIplSize)};
  BYTE status[4] = {};
  CResult result = disk.Control(FL_IOCTL_WRITE_IPL, &input, sizeof input, status, sizeof status, 0, kIplWriteStatus);
  if (result.IsOk() && written) *written = true;
  return result;
}

CResult CDiskOnChip::UpdateBinPartitionID(int partition, flBDKOperationInput& input) {
  if (partition != 0 && partition != 1) return Result(kBadPartition);
  input.partition = static_cast<uint8_t>(partition);
  std::memcpy(input.signature, partition == 0 ? "BIOS" : "BOOT", 4);
  return Result(kSuccess);
}

CResult CDiskOnChip::WriteFileBin(const CString& path, int partition, DWORD startUnit, BinProgress progress) {
  Report(progress, path, 0);
  flBDKOperationInput input{};
  CResult result = UpdateBinPartitionID(partition, input);
  if (!result.IsOk()) return result;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Result(kCannotReadFile);
  DWORD size = GetFileSize(file, nullptr);
  Disk disk;
  if (size == INVALID_FILE_SIZE) {
    result = Result(kCannotReadFile);
  } else if (!disk.IsOpen()) {
    result = Result(kCannotOpenDevice);
  } else {
    input.operation = BDK_START_WRITE;
    input.flags = 8;
    input.startUnit = startUnit;
    input.length = size;
    input.transfer = 0;
    result = disk.Binary(input, kBinaryWriteStatus);
    BYTE chunk[kChunk];
    platform::CallerBufferLoan loan(chunk, kChunk);
    ULONGLONG done = 0;
    for (DWORD read = kChunk; result.IsOk() && read == kChunk;) {
      if (!ReadFile(file, chunk, kChunk, &read, nullptr)) {
        result = Result(kCannotReadFile);
        break;
      }
      if (read == 0) break;
      input.operation = BDK_WRITE;
      input.length = read;
      input.transfer = 8;
      input.dataKey = loan.Key();
      result = disk.Binary(input, kBinaryWriteStatus);
      done += read;
      if (result.IsOk()) Report(progress, path, Percent(done, size));
    }
  }
  CloseHandle(file);
  if (result.IsOk()) Report(progress, path, 100);
  return result;
}

CResult CDiskOnChip::WriteBufferBin(const BYTE* data, DWORD length, int partition, DWORD startUnit) {
  flBDKOperationInput input{};
  CResult result = UpdateBinPartitionID(partition, input);
  if (!result.IsOk()) return result;
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  input.operation = BDK_START_WRITE;
  input.flags = 8;
  input.startUnit = startUnit;
  input.length = length;
  result = disk.Binary(input, kBinaryWriteStatus);
  BYTE chunk[kChunk];
  platform::CallerBufferLoan loan(chunk, kChunk);
  for (DWORD at = 0; result.IsOk() && at < length; at += kChunk) {
    DWORD count = std::min(kChunk, length - at);
    std::memcpy(chunk, data + at, count);
    input.operation = BDK_WRITE;
    input.length = count;
    input.transfer = 8;
    input.dataKey = loan.Key();
    result = disk.Binary(input, kBinaryWriteStatus);
  }
  return result;
}

CResult CDiskOnChip::ReadBin(int partition, BYTE* buffer, DWORD length, DWORD startUnit) {
  flBDKOperationInput input{};
  CResult result = UpdateBinPartitionID(partition, input);
  if (!result.IsOk()) return result;
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  input.operation = BDK_START_READ;
  input.flags = 8;
  input.startUnit = startUnit;
  input.length = length;
  result = disk.Binary(input, kBinaryReadStatus);
  for (DWORD at = 0; result.IsOk() && at < length; at += kChunk) {
    DWORD count = std::min(kChunk, length - at);
    platform::CallerBufferLoan loan(buffer + at, count);
    input.operation = BDK_READ;
    input.length = count;
    input.transfer = 8;
    input.dataKey = loan.Key();
    result = disk.Binary(input, kBinaryReadStatus);
  }
  return result;
}

CResult CDiskOnChip::ReadBin(int partition, int fileIndex, BYTE* buffer, DWORD length) {
  DWORD size = 0, start = 0;
  CResult result = GetBinMultiFileInfo(partition, fileIndex, &size, &start);
  if (!result.IsOk()) return result;
  return ReadBin(partition, buffer, std::min(length, size), start);
}

CResult CDiskOnChip::GetInfoBin(int partition, DWORD* size, DWORD* secondSize, DWORD* state) {
  flBDKOperationInput input{};
  CResult result = UpdateBinPartitionID(partition, input);
  if (!result.IsOk()) return result;
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  input.operation = BDK_GET_INFO;
  input.flags = 8;
  result = disk.Binary(input, kBinaryInfoStatus);
  if (!result.IsOk()) return result;
  if (size) *size = input.startUnit;
  if (secondSize) *secondSize = input.length;
  if (state) std::memcpy(state, &input.transfer, 4);
  return result;
}

CResult CDiskOnChip::GetBinMultiFileQuantity(int partition, DWORD& count) {
  BYTE header[kDirectoryHeader] = {};
  CResult result = ReadBin(partition, header, sizeof header, 0);
  if (!result.IsOk()) return result;
  if (header[0] != kMultiFileMark || header[1] != 1) return Result(kNoDirectory);
  count = header[2] | (header[3] << 8);
  return result;
}

CResult CDiskOnChip::GetBinMultiFileInfo(int partition, int fileIndex, DWORD* size, DWORD* startUnit) {
  DWORD count = 0;
  CResult result = GetBinMultiFileQuantity(partition, count);
  if (!result.IsOk()) return result;
  if (fileIndex < 0 || static_cast<DWORD>(fileIndex) >= count) return Result(kBadFileIndex);
  BYTE entry[kDirectoryEntry];
  DWORD at = kDirectoryHeader + kDirectoryEntry * static_cast<DWORD>(fileIndex);
  // The entry is read with the directory before it, from unit 0.
  std::vector<BYTE> directory(at + kDirectoryEntry);
  result = ReadBin(partition, directory.data(), static_cast<DWORD>(directory.size()), 0);
  if (!result.IsOk()) return result;
  std::memcpy(entry, directory.data() + at, sizeof entry);
  if (startUnit) std::memcpy(startUnit, entry, 4);
  if (size) std::memcpy(size, entry + 4, 4);
  return result;
}

CResult CDiskOnChip::GetBinMultiFileSize(int partition, int fileIndex, DWORD& size) {
  return GetBinMultiFileInfo(partition, fileIndex, &size, nullptr);
}

CResult CDiskOnChip::GetBinMultiFileOffset(int partition, int fileIndex, DWORD& startUnit) {
  return GetBinMultiFileInfo(partition, fileIndex, nullptr, &startUnit);
}

CResult CDiskOnChip::EraseBin(int partition) {
  VolumeInfoRecord info{};
  CResult result = GetInfo(info);
  if (!result.IsOk()) return result;
  DWORD size = 0;
  result = GetInfoBin(partition, &size, nullptr, nullptr);
  if (!result.IsOk()) return result;
  flBDKOperationInput input{};
  UpdateBinPartitionID(partition, input);
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  input.operation = BDK_ERASE;
  input.flags = 8;
  input.startUnit = 0;
  input.length = info.physicalUnitSize ? size / info.physicalUnitSize : 0;
  return disk.Binary(input, kEraseStatus);
}

CResult CDiskOnChip::CompareBinToFile(const CString& path, int partition, DWORD startUnit, DWORD length, bool& same,
                                      BinProgress progress) {
  same = false;
  Report(progress, path, 0);
  flBDKOperationInput input{};
  CResult result = UpdateBinPartitionID(partition, input);
  if (!result.IsOk()) return result;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Result(kCannotReadFile);
  DWORD size = GetFileSize(file, nullptr);
  Disk disk;
  if (size == INVALID_FILE_SIZE) {
    result = Result(kCannotReadFile);
  } else if (size > length) {
    result = Result(kSuccess);  // longer than what the partition holds: different
  } else if (!disk.IsOpen()) {
    result = Result(kCannotOpenDevice);
  } else {
    input.operation = BDK_START_READ;
    input.flags = 8;
    input.startUnit = startUnit;
    input.length = size;
    result = disk.Binary(input, kBinaryReadStatus);
    BYTE stored[kChunk], fromFile[kChunk];
    platform::CallerBufferLoan loan(stored, kChunk);
    bool equal = true;
    for (DWORD at = 0; result.IsOk() && equal && at < size; at += kChunk) {
      DWORD count = std::min(kChunk, size - at), read = 0;
      if (!ReadFile(file, fromFile, count, &read, nullptr) || read != count) {
        result = Result(kCannotReadFile);
        break;
      }
      input.operation = BDK_READ;
      input.length = count;
      input.transfer = 8;
      input.dataKey = loan.Key();
      result = disk.Binary(input, kBinaryReadStatus);
      equal = result.IsOk() && std::memcmp(stored, fromFile, count) == 0;
      if (result.IsOk()) Report(progress, path, Percent(at + count, size));
    }
    same = result.IsOk() && equal;
  }
  CloseHandle(file);
  if (result.IsOk()) Report(progress, path, 100);
  return result;
}

CResult CDiskOnChip::CompareBinToFile(const CString& path, int partition, bool& same, BinProgress progress) {
  same = false;
  DWORD secondSize = 0;
  CResult result = GetInfoBin(partition, nullptr, &secondSize, nullptr);
  if (!result.IsOk()) return result;
  return CompareBinToFile(path, partition, 0, secondSize, same, progress);
}

CResult CDiskOnChip::CompareBinToFile(const CString& path, int partition, int fileIndex, bool& same,
                                      BinProgress progress) {
  same = false;
  DWORD size = 0, start = 0;
  CResult result = GetBinMultiFileInfo(partition, fileIndex, &size, &start);
  if (!result.IsOk()) return result;
  return CompareBinToFile(path, partition, start, size, same, progress);
}

CResult CDiskOnChip::WriteBin(const CString& path, int partition, bool onlyIfDifferent, bool* written,
                              BinProgress progress) {
  if (partition != 0 && partition != 1) return Result(kBadPartition);
  if (onlyIfDifferent) {
    bool same = false;
    CResult compared = CompareBinToFile(path, partition, same, progress);
    if (compared.IsOk() && same) return compared;
  }
  CResult result = EraseBin(partition);
  if (result.IsOk()) result = WriteFileBin(path, partition, 0, progress);
  if (result.IsOk() && written) *written = true;
  return result;
}

CResult CDiskOnChip::WriteBin(const CStringArray& paths, int partition, bool onlyIfDifferent, bool* written,
                              BinProgress progress) {
  if (partition != 0 && partition != 1) return Result(kBadPartition);
  DWORD files = static_cast<DWORD>(paths.GetSize());
  if (onlyIfDifferent) {
    DWORD count = 0;
    bool same = GetBinMultiFileQuantity(partition, count).IsOk() && count == files;
    for (DWORD i = 0; same && i < files; ++i) {
      // A file of another size is a new image even when the stored one begins with it.
      DWORD stored = 0, size = 0;
      same = GetBinMultiFileSize(partition, static_cast<int>(i), stored).IsOk() && FileSize(paths[i], size) &&
             size == stored && CompareBinToFile(paths[i], partition, static_cast<int>(i), same, progress).IsOk() &&
             same;
    }
    if (same) return Result(kSuccess);
  }
  VolumeInfoRecord info{};
  CResult result = GetInfo(info);
  if (!result.IsOk()) return result;
  DWORD unit = info.physicalUnitSize;
  DWORD directoryLength = kDirectoryHeader + kDirectoryEntry * files;
  if (files > 0xFFFF || unit == 0 || directoryLength > unit) return Result(kOutOfMemory);
  std::vector<BYTE> directory;
  try {
    directory.assign(directoryLength, 0);
  } catch (const std::bad_alloc&) {
    return Result(kOutOfMemory);
  }
  directory[0] = kMultiFileMark;
  directory[1] = 1;
  directory[2] = static_cast<BYTE>(files);
  directory[3] = static_cast<BYTE>(files >> 8);
  result = EraseBin(partition);
  DWORD start = 1;
  for (DWORD i = 0; result.IsOk() && i < files; ++i) {
    DWORD size = 0;
    if (!FileSize(paths[i], size)) return Result(kCannotReadFile);
    std::memcpy(&directory[kDirectoryHeader + kDirectoryEntry * i], &start, 4);
    std::memcpy(&directory[kDirectoryHeader + kDirectoryEntry * i + 4], &size, 4);
    result = WriteFileBin(paths[i], partition, start, progress);
    start += Units(size, unit);
  }
  // The directory goes last, so that a failure never leaves one that names missing images.
  if (result.IsOk()) result = WriteBufferBin(directory.data(), directoryLength, partition, 0);
  if (result.IsOk() && written) *written = true;
  return result;
}

CResult CDiskOnChip::Mount(bool dismount, const CString& deviceName) {
  Disk disk(deviceName);
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  BYTE request = dismount ? 1 : 0;
  BYTE status[4] = {};
  return disk.Control(FL_IOCTL_MOUNT_VOLUME, &request, 1, status, sizeof status, 0, kMountStatus);
}

CResult CDiskOnChip::GetNumberOfBDTLPartitions(DWORD& count) {
  Disk disk;
  if (!disk.IsOpen()) return Result(kCannotOpenDevice);
  BYTE out[8] = {};
  CResult result = disk.Control(FL_IOCTL_NUMBER_OF_PARTITIONS, nullptr, 0, out, sizeof out, 4, kPartitionCountStatus);
  if (result.IsOk()) count = out[0];
  return result;
}

CResult CDiskOnChip::IsFormatNeeded(bool& needed, int platformType) {
  needed = true;
  VolumeInfoRecord info{};
  CResult result = GetInfo(info);
  if (!result.IsOk()) return result;
  DWORD unit = info.physicalUnitSize;
  DWORD size = 0, state = 0;
  if (!GetInfoBin(0, &size, nullptr, &state).IsOk() || Units(size, unit) != Units(kBiosSize, unit) ||
      state != kFlashBinaryStateFormatted) {
    return Result(kSuccess);
  }
  if (!GetInfoBin(1, &size, nullptr, nullptr).IsOk() || Units(size, unit) != Units(kBootSize, unit)) {
    return Result(kSuccess);
  }
  DWORD partitions = 0;
  result = GetNumberOfBDTLPartitions(partitions);
  if (!result.IsOk()) return result;
  if (platformType == 1) {
    needed = partitions != 1;
    return result;
  }
  if (partitions != 2) return result;
  ULARGE_INTEGER available{}, total{}, free{};
  needed = !GetDiskFreeSpaceEx(u"\\System", &available, &total, &free) || total.QuadPart < kSystemVolumeMin ||
           total.QuadPart > kSystemVolumeMax;
  return result;
}

CResult CDiskOnChip::Format(bool onlyIfNeeded, FormatProgress progress, bool* formatted, int platformType) {
  if (onlyIfNeeded) {
    bool needed = true;
    CResult check = IsFormatNeeded(needed, platformType);
    // A check that could not be made is no reason to format, nor a success.
    if (!check.IsOk() || !needed) return check;
  }
  // The driver reports no progress of its own (the request carries no progress key), so the
  // format is reported at its start and its end.
  if (progress) progress(0);
  FlashBinaryPartitionEntry binary[2] = {};
  const DWORD binarySizes[2] = {kBiosSize, kBootSize};
  for (int i = 0; i < 2; ++i) {
    binary[i].size = binarySizes[i];
    std::memcpy(binary[i].signature, i == 0 ? "BIOS" : "BOOT", 4);
    binary[i].flags = 8;
    std::memcpy(binary[i].protectionKey, kProtectionKey, 8);
  }
  BYTE dataCount = platformType == 1 ? 1 : 2;
  FlashDataPartitionEntry data[2] = {};
  for (int i = 0; i < dataCount; ++i) {
    data[i].size = i + 1 == dataCount ? 0 : kFirstDataPartitionSize;
    data[i].spareUnits = 2;
    data[i].fatCopies = 2;
    data[i].flags = 2;
    std::memcpy(data[i].protectionKey, kProtectionKey, 8);
  }
  platform::CallerBufferLoan dataLoan(data, sizeof(FlashDataPartitionEntry) * dataCount);
  platform::CallerBufferLoan binaryLoan(binary, sizeof binary);
  FlashFormatRequest request{};
  request.percentUse = 98;
  request.dataPartitions = dataCount;
  request.binaryPartitions = 2;
  request.dataTableKey = dataLoan.Key();
  request.binaryTableKey = binaryLoan.Key();
  request.vmAddressingLimit = 0x10000;
  CResult result;
  {
    Disk disk;
    if (!disk.IsOpen()) return Result(kCannotOpenDevice);
    BYTE status[4] = {};
    result = disk.Control(FL_IOCTL_FORMAT_PHYSICAL, &request, sizeof request, status, sizeof status, 0, kFormatStatus);
  }
  if (!result.IsOk()) return result;
  if (formatted) *formatted = true;
  result = Mount(false, u"DSK1:");
  if (result.IsOk()) result = EraseBin(0);
  if (result.IsOk() && progress) progress(100);
  return result;
}

CResult CDiskOnChip::ReloadDriver(const CString& deviceName, const CString& driverKey) {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  registry.DeleteEntry(HKEY_LOCAL_MACHINE, driverKey, u"Flags");
  CStringArray active;
  registry.ListKey(HKEY_LOCAL_MACHINE, DEVLOAD_ACTIVE_KEY, active);
  HANDLE device = nullptr;
  for (INT_PTR i = 0; i < active.GetSize() && !device; ++i) {
    CString key = CString(DEVLOAD_ACTIVE_KEY) + u"\\" + active[i];
    if (registry.Read(HKEY_LOCAL_MACHINE, key, DEVLOAD_DEVNAME_VALNAME, CString()) == deviceName) {
      DWORD handle = registry.Read(HKEY_LOCAL_MACHINE, key, DEVLOAD_HANDLE_VALNAME, DWORD{0});
      if (handle != 0) device = platform::HandleFromKey(handle);
    }
  }
  if (!device || !DeactivateDevice(device)) return Result(kNoActiveDriver);
  if (ActivateDeviceEx(driverKey, nullptr, 0, nullptr) == INVALID_HANDLE_VALUE) return Result(kActivationFailed);
  return Result(kSuccess);
}

CResult CDiskOnChip::VerifyVolume() { return Result(kNotSupported); }

CResult CDiskOnChip::GetExtendedEnvironmentVariables(DWORD&) { return Result(kNotSupported); }
