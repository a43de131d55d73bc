// The FAT utilities of the platform ("FATUTIL.DLL"), on the volumes of the root (FatUtilities.h).
#include <array>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Devices/FatUtilities.h"
#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace fs = std::filesystem;

// The host folder of the partition's volume; empty for a bad handle or a missing volume.
fs::path VolumeFolder(HANDLE volume, DWORD& error) {
  std::u16string folder = platform::PartitionVolumeFolder(volume);
  if (folder.empty()) {
    error = ERROR_INVALID_HANDLE;
    return {};
  }
  std::string host;
  std::error_code ec;
  if (platform::ResolvePath(folder.c_str(), host) != ERROR_SUCCESS || !fs::is_directory(host, ec)) {
    error = ERROR_NOT_READY;
    return {};
  }
  error = ERROR_SUCCESS;
  return host;
}

void Progress(PFN_PROGRESS progress, DWORD percent) {
  if (progress) progress(percent);
}

void Tell(PFN_MESSAGE message, const std::u16string& text, const char16_t* caption) {
  if (!message) return;
  std::u16string body = text, title = caption;
  message(body.data(), title.data(), FALSE);
}

// Visits every entry of the folder's tree; `visit(entry, readable)` for each, with the
// percentage of top-level entries done reported after each.
template <typename Visit>
DWORD Walk(const fs::path& folder, PFN_PROGRESS progress, Visit visit) {
  std::error_code ec;
  std::vector<fs::path> top;
  for (const auto& entry : fs::directory_iterator(folder, ec)) top.push_back(entry.path());
  if (ec) return ERROR_NOT_READY;
  Progress(progress, 0);
  for (size_t i = 0; i < top.size(); ++i) {
    std::error_code entryError;
    bool directory = fs::is_directory(fs::symlink_status(top[i], entryError));
    visit(top[i], !entryError);
    if (directory) {
      fs::recursive_directory_iterator it(top[i], entryError), end;
      if (entryError) visit(top[i], false);
      for (; !entryError && it != end; it.increment(entryError)) {
        std::error_code statusError;
        it->symlink_status(statusError);
        visit(it->path(), !statusError);
      }
      if (entryError) visit(top[i], false);
    }
    Progress(progress, static_cast<DWORD>((i + 1) * 100 / top.size()));
  }
  Progress(progress, 100);
  return ERROR_SUCCESS;
}

// The FAT32 structure a format lays at the start of a disk image's partition: the boot sector
// and its copy, the file-system information sector and its copy, both FATs and the root
// directory's cluster.
constexpr DWORD kSector = 512;
constexpr DWORD kReservedSectors = 32;
constexpr DWORD kInformationSector = 1;
constexpr DWORD kBackupBootSector = 6;
constexpr DWORD kRootCluster = 2;
constexpr BYTE kFixedDiskMedia = 0xF8;

using SectorBytes = std::array<BYTE, kSector>;

void Put16(SectorBytes& s, size_t at, DWORD v) {
  s[at] = static_cast<BYTE>(v);
  s[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(SectorBytes& s, size_t at, DWORD v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

// Whether the options ask for a FAT32 volume that can be made: clusters of a power of two of
// sectors up to 64, one or two FATs.
bool Fat32Asked(const FMTVOLOPTS* options) { return options && options->dwFatVersion == 32; }
bool Fat32Possible(const FMTVOLOPTS& options) {
  const DWORD size = options.dwClusSize;
  return size >= kSector && size <= 64 * kSector && (size & (size - 1)) == 0 && options.dwNumFats >= 1 &&
         options.dwNumFats <= 2;
}

// Lays the structure on the partition's sectors. ERROR_NOT_SUPPORTED when the partition is no
// disk image's (its files are all the volume has).
DWORD WriteFat32(HANDLE volume, const FMTVOLOPTS& options) {
  ULONGLONG hidden = 0;
  if (!platform::PartitionStart(volume, hidden)) return GetLastError();
  DISK_INFO info{};
  DWORD returned = 0;
  if (!DeviceIoControl(volume, DISK_IOCTL_GETINFO, nullptr, 0, &info, sizeof info, &returned, nullptr)) {
    return ERROR_NOT_READY;
  }
  const DWORD total = info.di_total_sectors;
  const DWORD perCluster = options.dwClusSize / kSector;
  const DWORD fats = options.dwNumFats;
  // The FAT's size in sectors, rounded up so that it maps every cluster the rest leaves.
  const DWORD pairs = (256 * perCluster + fats) / 2;
  if (total <= kReservedSectors + fats + perCluster) return ERROR_DISK_FULL;
  const DWORD fatSectors = (total - kReservedSectors + pairs - 1) / pairs;
  const DWORD firstData = kReservedSectors + fats * fatSectors;
  if (ULONGLONG{firstData} + perCluster > total) return ERROR_DISK_FULL;
  const DWORD clusters = (total - firstData) / perCluster;

  SectorBytes boot{};
  const BYTE jump[3] = {0xEB, 0x58, 0x90};
  std::memcpy(boot.data(), jump, 3);
  std::memcpy(boot.data() + 3, "TESSIVOR", 8);
  Put16(boot, 11, kSector);
  boot[13] = static_cast<BYTE>(perCluster);
  Put16(boot, 14, kReservedSectors);
  boot[16] = static_cast<BYTE>(fats);
  boot[21] = kFixedDiskMedia;
  Put16(boot, 24, info.di_sectors);
  Put16(boot, 26, info.di_heads);
  Put32(boot, 28, static_cast<DWORD>(hidden));
  Put32(boot, 32, total);
  Put32(boot, 36, fatSectors);
  Put32(boot, 44, kRootCluster);
  Put16(boot, 48, kInformationSector);
  Put16(boot, 50, kBackupBootSector);
  boot[64] = 0x80;  // the first fixed drive
  boot[66] = 0x29;  // the serial number, label and type follow
  const std::time_t now = std::time(nullptr);
  Put32(boot, 67, static_cast<DWORD>(now));
  std::memcpy(boot.data() + 71, "NO NAME    FAT32   ", 19);
  boot[510] = 0x55;
  boot[511] = 0xAA;

  SectorBytes information{};
  Put32(information, 0, 0x41615252);
  Put32(information, 484, 0x61417272);
  Put32(information, 488, clusters - 1);  // the root directory has the first
  Put32(information, 492, kRootCluster + 1);
  Put32(information, 508, 0xAA550000);

  SectorBytes firstFat{};
  Put32(firstFat, 0, 0x0FFFFF00 | kFixedDiskMedia);
  Put32(firstFat, 4, 0x0FFFFFFF);
  Put32(firstFat, 8, 0x0FFFFFFF);  // the root directory: one cluster, the end of its chain
  const SectorBytes empty{};

  auto write = [&](ULONGLONG sector, const SectorBytes& bytes) {
    return platform::WritePartitionSectors(volume, sector, 1, bytes.data());
  };
  bool ok = write(0, boot) && write(kInformationSector, information) && write(kBackupBootSector, boot) &&
            write(kBackupBootSector + kInformationSector, information);
  for (DWORD fat = 0; ok && fat < fats; ++fat) {
    for (DWORD i = 0; ok && i < fatSectors; ++i) ok = write(kReservedSectors + fat * fatSectors + i, i ? empty : firstFat);
  }
  for (DWORD i = 0; ok && i < perCluster; ++i) ok = write(firstData + i, empty);
  return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace

EXPORT DWORD FormatVolume(HANDLE volume, PDISK_INFO, PFMTVOLOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message) {
  DWORD error;
  fs::path folder = VolumeFolder(volume, error);
  if (folder.empty()) return error;
  if (Fat32Asked(options) && !Fat32Possible(*options)) return ERROR_INVALID_PARAMETER;
  std::u16string question = u"All data on " + platform::PartitionVolumeFolder(volume) + u" will be lost. Format it?";
  std::u16string caption = u"Format";
  if (!message || !message(question.data(), caption.data(), TRUE)) return ERROR_CANCELLED;
  Progress(progress, 0);
  std::error_code ec;
  std::vector<fs::path> entries;
  for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry.path());
  for (size_t i = 0; i < entries.size(); ++i) {
    fs::remove_all(entries[i], ec);
    if (ec) return ERROR_ACCESS_DENIED;
    Progress(progress, static_cast<DWORD>((i + 1) * 100 / entries.size()));
  }
  if (Fat32Asked(options)) {
    const DWORD laid = WriteFat32(volume, *options);
    if (laid != ERROR_SUCCESS && laid != ERROR_NOT_SUPPORTED) return laid;
  }
  Progress(progress, 100);
  return ERROR_SUCCESS;
}

EXPORT DWORD ScanVolume(HANDLE volume, PDISK_INFO, PSCANVOLOPTS, PFN_PROGRESS progress, PFN_MESSAGE message) {
  DWORD error;
  fs::path folder = VolumeFolder(volume, error);
  if (folder.empty()) return error;
  return Walk(folder, progress, [&](const fs::path& entry, bool readable) {
    if (!readable) Tell(message, u"Cannot read " + platform::FromUtf8(entry.filename().string()), u"Scan");
  });
}

EXPORT DWORD DefragVolume(HANDLE volume, PDISK_INFO, PDEFRAGOPTS, PFN_PROGRESS progress, PFN_MESSAGE) {
  DWORD error;
  fs::path folder = VolumeFolder(volume, error);
  if (folder.empty()) return error;
  // Files of the root's volumes are never fragmented: there is nothing to move.
  return Walk(folder, progress, [](const fs::path&, bool) {});
}
