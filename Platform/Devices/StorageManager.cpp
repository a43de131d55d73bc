#include "Platform/Devices/StorageManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr DWORD kSectorSize = 512;
// The first partition starts after the first track, as on a PC-formatted card.
constexpr DWORD kFirstPartitionSector = 63;
constexpr size_t kEntries = 4;
constexpr size_t kTable = 0x1BE;
constexpr size_t kEntrySize = 16;
constexpr BYTE kFat16Type = 0x06;
constexpr BYTE kFat32LbaType = 0x0C;
constexpr ULONGLONG kFat32FromSectors = (2ull << 30) / kSectorSize;
constexpr DWORD kMaxScatterGather = 8;

struct VolumeSpec {
  const char16_t* name;
  const char16_t* device;
  DWORD deviceClass, deviceType;
  const char16_t* profile;
};
// Stores in the order of the board's volumes, each with its own device name: "DSK1:" is the
// flash disk's, so that a store's device is never another disk's driver.
constexpr VolumeSpec kVolumes[] = {
    {u"Storage Card", u"DSK2:", STORAGE_DEVICE_CLASS_BLOCK, STORAGE_DEVICE_TYPE_CARD, u"HDProfile"},
    {u"Flash Disk", u"DSK1:", STORAGE_DEVICE_CLASS_BLOCK, STORAGE_DEVICE_TYPE_FLASH, u"FlashDisk"},
    {u"User", u"DSK3:", STORAGE_DEVICE_CLASS_BLOCK, STORAGE_DEVICE_TYPE_FLASH, u"FlashDisk"},
    {u"Hard Disk", u"DSK4:", STORAGE_DEVICE_CLASS_BLOCK, STORAGE_DEVICE_TYPE_USB, u"USBHDProfile"},
    {u"Network", u"DSK5:", 0, 0, u""},
    {u"System", u"DSK6:", STORAGE_DEVICE_CLASS_BLOCK, STORAGE_DEVICE_TYPE_FLASH, u"FlashDisk"},
};

struct Volume {
  const VolumeSpec* spec = nullptr;
  std::u16string folder;  // "\Storage Card"
  std::string image;      // host file of its disk image, empty for a folder store
};

// Volume folders that a caller dismounted; mounting again takes them out.
struct MountState {
  std::mutex lock;
  std::set<std::u16string> dismounted;
};
MountState& Mounts() {
  static MountState state;
  return state;
}

bool IsDismounted(const std::u16string& folder) {
  std::lock_guard<std::mutex> hold(Mounts().lock);
  return Mounts().dismounted.count(folder) != 0;
}

void SetDismounted(const std::u16string& folder, bool dismounted) {
  std::lock_guard<std::mutex> hold(Mounts().lock);
  if (dismounted) {
    Mounts().dismounted.insert(folder);
  } else {
    Mounts().dismounted.erase(folder);
  }
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::vector<Volume> Volumes() {
  std::vector<Volume> volumes;
  for (const VolumeSpec& spec : kVolumes) {
    std::u16string folder = std::u16string(u"\\") + spec.name;
    std::string image = platform::DiskImagePath(spec.name);
    if (!IsFile(image)) image.clear();
    DWORD attributes = GetFileAttributesW(folder.c_str());
    bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!isFolder && image.empty()) continue;
    volumes.push_back({&spec, folder, image});
  }
  return volumes;
}

ULONGLONG SectorsOf(const Volume& volume) {
  if (!volume.image.empty()) {
    std::error_code ec;
    auto size = std::filesystem::file_size(volume.image, ec);
    return ec ? 0 : size / kSectorSize;
  }
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(volume.folder.c_str(), &available, &total, &free)) return 0;
  return total.QuadPart / kSectorSize;
}

// Sector transfers on an image file; false with the last error set.
bool TransferSectors(const std::string& image, ULONGLONG first, DWORD count, BYTE* data, bool write) {
  int fd = ::open(image.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(write ? ERROR_WRITE_FAULT : ERROR_READ_FAULT);
    return false;
  }
  const size_t bytes = size_t{count} * kSectorSize;
  const off_t offset = static_cast<off_t>(first * kSectorSize);
  ssize_t done = write ? ::pwrite(fd, data, bytes, offset) : ::pread(fd, data, bytes, offset);
  bool ok = done == static_cast<ssize_t>(bytes) && (!write || ::fsync(fd) == 0);
  ::close(fd);
  if (!ok) SetLastError(write ? ERROR_WRITE_FAULT : ERROR_READ_FAULT);
  return ok;
}

DWORD Dword(const BYTE* p) { return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24; }
void PutDword(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

struct Entry {
  BYTE type = 0;
  DWORD start = 0, count = 0;
};

// The master boot record of a disk image as the storage manager sees it.
struct Table {
  bool read = false;    // sector 0 could be read
  bool signed_ = false;  // it carries the 0x55 0xAA signature: the store was formatted
  bool sound = true;    // every entry lies inside the store
  std::array<Entry, kEntries> entries{};
  std::array<BYTE, kSectorSize> sector{};
};

Table ReadTable(const Volume& volume) {
  Table table;
  table.read = TransferSectors(volume.image, 0, 1, table.sector.data(), false);
  if (!table.read) return table;
  table.signed_ = table.sector[510] == 0x55 && table.sector[511] == 0xAA;
  if (!table.signed_) return table;
  const ULONGLONG sectors = SectorsOf(volume);
  for (size_t i = 0; i < kEntries; ++i) {
    const BYTE* e = table.sector.data() + kTable + i * kEntrySize;
    Entry& entry = table.entries[i];
    entry.type = e[4];
    entry.start = Dword(e + 8);
    entry.count = Dword(e + 12);
    if (entry.type != 0 && (entry.start == 0 || entry.count == 0 || ULONGLONG{entry.start} + entry.count > sectors)) {
      table.sound = false;
    }
  }
  return table;
}

std::u16string PartitionName(size_t index) {
  return u"Part" + std::u16string(1, static_cast<char16_t>(u'0' + index / 10)) +
         std::u16string(1, static_cast<char16_t>(u'0' + index % 10));
}

template <size_t N>
void CopyName(WCHAR (&field)[N], const std::u16string& text) {
  size_t count = std::min(text.size(), N - 1);
  std::copy_n(text.data(), count, field);
  field[count] = 0;
}

// A partition of a store: for a folder store the one over the whole volume.
struct PartitionPlace {
  size_t index = 0;
  ULONGLONG sectors = 0;
  ULONGLONG start = 0;  // a disk image's partition: its first sector in the image
};

// The partitions the store has: a folder store always one; a disk image the entries of a
// formatted, sound boot record.
std::vector<PartitionPlace> PartitionsOf(const Volume& volume) {
  if (volume.image.empty()) return {{0, SectorsOf(volume)}};
  Table table = ReadTable(volume);
  std::vector<PartitionPlace> places;
  if (!table.read || !table.signed_ || !table.sound) return places;
  for (size_t i = 0; i < kEntries; ++i) {
    if (table.entries[i].type != 0) places.push_back({i, table.entries[i].count, table.entries[i].start});
  }
  return places;
}

// Only the first partition is the volume's; the others have no folder to be mounted at.
bool IsMounted(const Volume& volume, size_t index) { return index == 0 && !IsDismounted(volume.folder); }

class Store : public platform::KernelObject {
 public:
  explicit Store(Volume volume) : volume(std::move(volume)) {}
  Volume volume;
};

class StoreSearch : public platform::KernelObject {
 public:
  std::vector<Volume> volumes;
  size_t next = 0;
};

class PartitionSearch : public platform::KernelObject {
 public:
  Volume volume;
  std::vector<PartitionPlace> places;
  size_t next = 0;
};

BOOL Refuse(DWORD error = ERROR_INVALID_FUNCTION) {
  SetLastError(error);
  return FALSE;
}

BOOL AnswerDiskInfo(ULONGLONG sectors, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
  // The record may come in either buffer; it is answered in both that are large enough.
  if ((!in || inSize < sizeof(DISK_INFO)) && (!out || outSize < sizeof(DISK_INFO))) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  DISK_INFO info{};
  info.di_total_sectors = static_cast<DWORD>(std::min<ULONGLONG>(sectors, 0xFFFFFFFFu));
  info.di_bytes_per_sect = kSectorSize;
  info.di_heads = 1;
  info.di_sectors = 1;
  info.di_cylinders = info.di_total_sectors;
  if (in && inSize >= sizeof(info)) std::memcpy(in, &info, sizeof(info));
  if (out && outSize >= sizeof(info)) std::memcpy(out, &info, sizeof(info));
  if (returned) *returned = sizeof(info);
  return TRUE;
}

// A storage device answers I/O controls only; it has no stream of bytes.
class ControlOnlyDevice : public platform::DeviceFile {
 public:
  BOOL Read(LPVOID, DWORD, LPDWORD) override { return Refuse(); }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return Refuse(); }
  DWORD Seek(LONG, PLONG, DWORD) override {
    SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_SET_FILE_POINTER;
  }
  void Close() override {}
};

class Partition : public ControlOnlyDevice {
 public:
  Partition(Volume volume, PartitionPlace place) : volume(std::move(volume)), place(place) {}
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    if (code != DISK_IOCTL_GETINFO) return Refuse();
    return AnswerDiskInfo(Sectors(), in, inSize, out, outSize, returned);
  }

  ULONGLONG Sectors() const { return volume.image.empty() ? SectorsOf(volume) : place.sectors; }

  Volume volume;
  PartitionPlace place;
};

// The sectors of a disk image, opened by the store's device name.
class SectorDevice : public ControlOnlyDevice {
 public:
  SectorDevice(Volume volume, bool writable) : volume(std::move(volume)), writable(writable) {}
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    if (code == IOCTL_DISK_GETINFO) {
      if (!out || outSize < sizeof(DISK_INFO)) return Refuse(ERROR_INVALID_PARAMETER);
      return AnswerDiskInfo(SectorsOf(volume), nullptr, 0, out, outSize, returned);
    }
    if (code != IOCTL_DISK_READ && code != IOCTL_DISK_WRITE) return Refuse();
    const bool write = code == IOCTL_DISK_WRITE;
    if (write && !writable) return Refuse(ERROR_ACCESS_DENIED);
    constexpr size_t kHead = offsetof(SG_REQ, sr_sglist);
    if (!in || inSize < kHead + sizeof(SG_BUF)) return Refuse(ERROR_INVALID_PARAMETER);
    auto* request = static_cast<PSG_REQ>(in);
    const DWORD buffers = request->sr_num_sg;
    if (buffers == 0 || buffers > kMaxScatterGather || inSize < kHead + buffers * sizeof(SG_BUF)) {
      return Fail(request, ERROR_INVALID_PARAMETER);
    }
    ULONGLONG bytes = 0;
    for (DWORD i = 0; i < buffers; ++i) {
      if (!request->sr_sglist[i].sb_buf || request->sr_sglist[i].sb_len % kSectorSize != 0) {
        return Fail(request, ERROR_INVALID_PARAMETER);
      }
      bytes += request->sr_sglist[i].sb_len;
    }
    if (request->sr_num_sec == 0 || bytes != ULONGLONG{request->sr_num_sec} * kSectorSize ||
        ULONGLONG{request->sr_start} + request->sr_num_sec > SectorsOf(volume)) {
      return Fail(request, ERROR_INVALID_PARAMETER);
    }
    ULONGLONG sector = request->sr_start;
    for (DWORD i = 0; i < buffers; ++i) {
      const DWORD count = request->sr_sglist[i].sb_len / kSectorSize;
      if (!TransferSectors(volume.image, sector, count, request->sr_sglist[i].sb_buf, write)) {
        return Fail(request, GetLastError());
      }
      sector += count;
    }
    request->sr_status = ERROR_SUCCESS;
    if (returned) *returned = 0;
    return TRUE;
  }

  Volume volume;
  bool writable;

 private:
  static BOOL Fail(PSG_REQ request, DWORD error) {
    request->sr_status = error;
    return Refuse(error);
  }
};

std::shared_ptr<platform::DeviceFile> OpenSectorDevice(LPCWSTR name, DWORD access, DWORD) {
  // Every device name of the process comes here first: only a store's name looks for its image.
  for (const VolumeSpec& spec : kVolumes) {
    if (_wcsicmp(spec.device, name) != 0) continue;
    std::string image = platform::DiskImagePath(spec.name);
    if (!IsFile(image)) break;
    Volume volume{&spec, std::u16string(u"\\") + spec.name, image};
    return std::make_shared<SectorDevice>(volume, (access & GENERIC_WRITE) != 0);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

const bool g_sectorDevices = (platform::SetStorageDeviceOpener(OpenSectorDevice), true);

void FillStore(const Volume& volume, PSTOREINFO info) {
  info->cbSize = sizeof(STOREINFO);
  CopyName(info->szDeviceName, volume.spec->device);
  CopyName(info->szStoreName, volume.folder.substr(1));
  info->snNumSectors = SectorsOf(volume);
  info->dwBytesPerSector = kSectorSize;
  std::vector<PartitionPlace> places = PartitionsOf(volume);
  info->dwPartitionCount = static_cast<DWORD>(places.size());
  info->dwMountCount = 0;
  for (const PartitionPlace& place : places) info->dwMountCount += IsMounted(volume, place.index) ? 1 : 0;
  info->sdi = {};
  info->sdi.cbSize = sizeof(STORAGEDEVICEINFO);
  CopyName(info->sdi.szProfile, volume.spec->profile);
  info->sdi.dwDeviceClass = volume.spec->deviceClass;
  info->sdi.dwDeviceType = volume.spec->deviceType;
}

void FillPartition(const Volume& volume, const PartitionPlace& place, PPARTINFO info) {
  info->cbSize = sizeof(PARTINFO);
  CopyName(info->szPartitionName, PartitionName(place.index));
  CopyName(info->szFileSys, u"FATFSD.DLL");
  bool mounted = IsMounted(volume, place.index);
  CopyName(info->szVolumeName, mounted ? volume.folder : u"");
  info->snNumSectors = volume.image.empty() ? SectorsOf(volume) : place.sectors;
  info->dwAttributes = mounted ? PARTITION_ATTRIBUTE_MOUNTED : 0;
}

template <typename T>
std::shared_ptr<T> Lookup(HANDLE handle) {
  auto object = platform::LookupHandleAs<T>(handle);
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

HANDLE Insert(platform::KernelObjectPtr object) {
  HANDLE handle = platform::InsertHandle(std::move(object));
  return handle ? handle : INVALID_HANDLE_VALUE;
}

// Empties the volume's folder (the files its partitions held); false with the last error set.
bool EmptyVolume(const std::u16string& folder) {
  std::string host;
  if (platform::ResolvePath(folder.c_str(), host) != ERROR_SUCCESS) return true;  // no folder, no files
  std::error_code ec;
  if (!std::filesystem::is_directory(host, ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator(host, ec)) {
    std::error_code removeError;
    std::filesystem::remove_all(entry.path(), removeError);
    if (removeError) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
  }
  if (ec) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

}  // namespace

HANDLE FindFirstStore(PSTOREINFO info) {
  if (!info || info->cbSize != sizeof(STOREINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<StoreSearch>();
  search->volumes = Volumes();
  if (search->volumes.empty()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return INVALID_HANDLE_VALUE;
  }
  FillStore(search->volumes[0], info);
  search->next = 1;
  return Insert(search);
}

BOOL FindNextStore(HANDLE handle, PSTOREINFO info) {
  auto search = Lookup<StoreSearch>(handle);
  if (!search) return FALSE;
  if (!info || info->cbSize != sizeof(STOREINFO)) return Refuse(ERROR_INVALID_PARAMETER);
  if (search->next >= search->volumes.size()) return Refuse(ERROR_NO_MORE_ITEMS);
  FillStore(search->volumes[search->next++], info);
  return TRUE;
}

BOOL FindCloseStore(HANDLE handle) { return Lookup<StoreSearch>(handle) ? CloseHandle(handle) : FALSE; }

HANDLE OpenStore(LPCWSTR deviceName) {
  if (deviceName) {
    for (const Volume& volume : Volumes()) {
      if (_wcsicmp(volume.spec->device, deviceName) == 0) return Insert(std::make_shared<Store>(volume));
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL GetStoreInfo(HANDLE handle, PSTOREINFO info) {
  auto store = Lookup<Store>(handle);
  if (!store) return FALSE;
  if (!info || info->cbSize != sizeof(STOREINFO)) return Refuse(ERROR_INVALID_PARAMETER);
  FillStore(store->volume, info);
  return TRUE;
}

BOOL DismountStore(HANDLE handle) {
  auto store = Lookup<Store>(handle);
  if (!store) return FALSE;
  SetDismounted(store->volume.folder, true);
  return TRUE;
}

BOOL FormatStore(HANDLE handle) {
  auto store = Lookup<Store>(handle);
  if (!store) return FALSE;
  const Volume& volume = store->volume;
  if (volume.image.empty()) return Refuse(ERROR_NOT_SUPPORTED);
  Table table = ReadTable(volume);
  if (!table.read) return FALSE;
  if (table.signed_ && !table.sound) return Refuse(ERROR_FILE_CORRUPT);
  if (table.signed_ && table.entries[0].type != 0 && !IsDismounted(volume.folder)) {
    return Refuse(ERROR_DEVICE_IN_USE);
  }
  std::array<BYTE, kSectorSize> empty{};
  empty[510] = 0x55;
  empty[511] = 0xAA;
  if (!TransferSectors(volume.image, 0, 1, empty.data(), true)) return FALSE;
  return EmptyVolume(volume.folder) ? TRUE : FALSE;
}

BOOL CreatePartition(HANDLE handle, LPCWSTR partitionName, ULONGLONG sectors) {
  auto store = Lookup<Store>(handle);
  if (!store) return FALSE;
  const Volume& volume = store->volume;
  if (volume.image.empty()) return Refuse(ERROR_NOT_SUPPORTED);
  Table table = ReadTable(volume);
  if (!table.read) return FALSE;
  if (!table.signed_) return Refuse(ERROR_NOT_READY);
  if (!table.sound) return Refuse(ERROR_FILE_CORRUPT);
  size_t index = 0;
  ULONGLONG start = kFirstPartitionSector;
  while (index < kEntries && table.entries[index].type != 0) {
    start = std::max<ULONGLONG>(start, ULONGLONG{table.entries[index].start} + table.entries[index].count);
    ++index;
  }
  if (!partitionName || index == kEntries || _wcsicmp(partitionName, PartitionName(index).c_str()) != 0) {
    return Refuse(index == kEntries ? ERROR_DISK_FULL : ERROR_INVALID_NAME);
  }
  const ULONGLONG total = SectorsOf(volume);
  const ULONGLONG count = std::min<ULONGLONG>({sectors, total > start ? total - start : 0, 0xFFFFFFFFull});
  if (count == 0) return Refuse(ERROR_DISK_FULL);
  BYTE* entry = table.sector.data() + kTable + index * kEntrySize;
  std::memset(entry, 0, kEntrySize);  // not bootable, no cylinder-head-sector addresses
  entry[4] = count >= kFat32FromSectors ? kFat32LbaType : kFat16Type;
  PutDword(entry + 8, static_cast<DWORD>(start));
  PutDword(entry + 12, static_cast<DWORD>(count));
  if (!TransferSectors(volume.image, 0, 1, table.sector.data(), true)) return FALSE;
  // A new first partition is mounted at the volume's folder at once.
  if (index == 0) SetDismounted(volume.folder, false);
  return TRUE;
}

HANDLE FindFirstPartition(HANDLE handle, PPARTINFO info) {
  auto store = Lookup<Store>(handle);
  if (!store) return INVALID_HANDLE_VALUE;
  if (!info || info->cbSize != sizeof(PARTINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<PartitionSearch>();
  search->volume = store->volume;
  search->places = PartitionsOf(store->volume);
  if (search->places.empty()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return INVALID_HANDLE_VALUE;
  }
  FillPartition(search->volume, search->places[0], info);
  search->next = 1;
  return Insert(search);
}

BOOL FindNextPartition(HANDLE handle, PPARTINFO info) {
  auto search = Lookup<PartitionSearch>(handle);
  if (!search) return FALSE;
  if (search->next >= search->places.size()) return Refuse(ERROR_NO_MORE_ITEMS);
  if (!info || info->cbSize != sizeof(PARTINFO)) return Refuse(ERROR_INVALID_PARAMETER);
  FillPartition(search->volume, search->places[search->next++], info);
  return TRUE;
}

BOOL FindClosePartition(HANDLE handle) { return Lookup<PartitionSearch>(handle) ? CloseHandle(handle) : FALSE; }

HANDLE OpenPartition(HANDLE handle, LPCWSTR partitionName) {
  auto store = Lookup<Store>(handle);
  if (!store) return INVALID_HANDLE_VALUE;
  if (partitionName) {
    for (const PartitionPlace& place : PartitionsOf(store->volume)) {
      if (_wcsicmp(partitionName, PartitionName(place.index).c_str()) == 0) {
        return Insert(std::make_shared<Partition>(store->volume, place));
      }
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL GetPartitionInfo(HANDLE handle, PPARTINFO info) {
  auto partition = Lookup<Partition>(handle);
  if (!partition) return FALSE;
  if (!info || info->cbSize != sizeof(PARTINFO)) return Refuse(ERROR_INVALID_PARAMETER);
  FillPartition(partition->volume, partition->place, info);
  return TRUE;
}

BOOL DismountPartition(HANDLE handle) {
  auto partition = Lookup<Partition>(handle);
  if (!partition) return FALSE;
  if (!IsMounted(partition->volume, partition->place.index)) return Refuse(ERROR_NOT_READY);
  SetDismounted(partition->volume.folder, true);
  return TRUE;
}

BOOL MountPartition(HANDLE handle) {
  auto partition = Lookup<Partition>(handle);
  if (!partition) return FALSE;
  if (partition->place.index != 0) return Refuse(ERROR_NOT_SUPPORTED);
  if (IsMounted(partition->volume, 0)) return Refuse(ERROR_NOT_READY);
  SetDismounted(partition->volume.folder, false);
  return TRUE;
}

namespace platform {

std::u16string PartitionVolumeFolder(HANDLE handle) {
  auto partition = LookupHandleAs<Partition>(handle);
  return partition && partition->place.index == 0 ? partition->volume.folder : std::u16string();
}

bool PartitionStart(HANDLE handle, ULONGLONG& first) {
  auto partition = LookupHandleAs<Partition>(handle);
  if (!partition || partition->volume.image.empty()) return Refuse(ERROR_NOT_SUPPORTED);
  first = partition->place.start;
  return true;
}

bool WritePartitionSectors(HANDLE handle, ULONGLONG first, DWORD count, const BYTE* data) {
  auto partition = LookupHandleAs<Partition>(handle);
  if (!partition || partition->volume.image.empty()) return Refuse(ERROR_NOT_SUPPORTED);
  if (!data || count == 0 || first + count > partition->place.sectors) return Refuse(ERROR_INVALID_PARAMETER);
  return TransferSectors(partition->volume.image, partition->place.start + first, count, const_cast<BYTE*>(data),
                         true);
}

std::string DiskImagePath(std::u16string_view volume) {
  return PlatformStateDir() + "/disks/" + ToUtf8(std::u16string(volume)) + ".img";
}

bool CreateDiskImage(std::u16string_view volume, DWORD sectors) {
  const std::string path = DiskImagePath(volume);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(ULONGLONG{sectors} * kSectorSize)) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace platform
