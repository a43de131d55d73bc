#include "Platform/Devices/StorageManager.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Kernel/WinError.h"

namespace {

constexpr DWORD kSectorSize = 512;
constexpr const char16_t* kVolumes[] = {u"Storage Card", u"Flash Disk", u"User", u"Hard Disk", u"Network",
                                        u"System"};

struct Volume {
  std::u16string device;  // "DSK1:"
  std::u16string folder;  // "\Storage Card"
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

std::vector<Volume> Volumes() {
  std::vector<Volume> volumes;
  for (const char16_t* name : kVolumes) {
    std::u16string folder = std::u16string(u"\\") + name;
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    std::u16string device = u"DSK" + std::u16string(1, static_cast<char16_t>(u'1' + volumes.size())) + u":";
    volumes.push_back({device, folder});
  }
  return volumes;
}

ULONGLONG SectorsOf(const std::u16string& folder) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &free)) return 0;
  return total.QuadPart / kSectorSize;
}

template <size_t N>
void CopyName(WCHAR (&field)[N], const std::u16string& text) {
  size_t count = std::min(text.size(), N - 1);
  std::copy_n(text.data(), count, field);
  field[count] = 0;
}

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
  bool done = false;
};

class Partition : public platform::DeviceFile {
 public:
  explicit Partition(Volume volume) : volume(std::move(volume)) {}
  BOOL Read(LPVOID, DWORD, LPDWORD) override { return Refuse(); }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return Refuse(); }
  DWORD Seek(LONG, PLONG, DWORD) override {
    SetLastError(ERROR_INVALID_FUNCTION);
    return INVALID_SET_FILE_POINTER;
  }
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    if (code != DISK_IOCTL_GETINFO) return Refuse();
    // The record may come in either buffer; it is answered in both that are large enough.
    if ((!in || inSize < sizeof(DISK_INFO)) && (!out || outSize < sizeof(DISK_INFO))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    DISK_INFO info{};
    ULONGLONG sectors = SectorsOf(volume.folder);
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
  void Close() override {}

  Volume volume;

 private:
  static BOOL Refuse() {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
};

void FillStore(const Volume& volume, PSTOREINFO info) {
  info->cbSize = sizeof(STOREINFO);
  CopyName(info->szDeviceName, volume.device);
  CopyName(info->szStoreName, volume.folder.substr(1));
  info->snNumSectors = SectorsOf(volume.folder);
  info->dwBytesPerSector = kSectorSize;
  info->dwPartitionCount = 1;
  info->dwMountCount = IsDismounted(volume.folder) ? 0 : 1;
}

void FillPartition(const Volume& volume, PPARTINFO info) {
  info->cbSize = sizeof(PARTINFO);
  CopyName(info->szPartitionName, u"Part00");
  CopyName(info->szFileSys, u"FATFS");
  bool mounted = !IsDismounted(volume.folder);
  CopyName(info->szVolumeName, mounted ? volume.folder : u"");
  info->snNumSectors = SectorsOf(volume.folder);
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
  if (!info || info->cbSize != sizeof(STOREINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (search->next >= search->volumes.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  FillStore(search->volumes[search->next++], info);
  return TRUE;
}

BOOL FindCloseStore(HANDLE handle) { return Lookup<StoreSearch>(handle) ? CloseHandle(handle) : FALSE; }

HANDLE OpenStore(LPCWSTR deviceName) {
  if (deviceName) {
    for (const Volume& volume : Volumes()) {
      if (_wcsicmp(volume.device.c_str(), deviceName) == 0) return Insert(std::make_shared<Store>(volume));
    }
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

BOOL GetStoreInfo(HANDLE handle, PSTOREINFO info) {
  auto store = Lookup<Store>(handle);
  if (!store) return FALSE;
  if (!info || info->cbSize != sizeof(STOREINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FillStore(store->volume, info);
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
  search->done = true;
  FillPartition(search->volume, info);
  return Insert(search);
}

BOOL FindNextPartition(HANDLE handle, PPARTINFO) {
  if (!Lookup<PartitionSearch>(handle)) return FALSE;
  SetLastError(ERROR_NO_MORE_ITEMS);
  return FALSE;
}

BOOL FindClosePartition(HANDLE handle) { return Lookup<PartitionSearch>(handle) ? CloseHandle(handle) : FALSE; }

HANDLE OpenPartition(HANDLE handle, LPCWSTR partitionName) {
  auto store = Lookup<Store>(handle);
  if (!store) return INVALID_HANDLE_VALUE;
  if (!partitionName || _wcsicmp(partitionName, u"Part00") != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return Insert(std::make_shared<Partition>(store->volume));
}

BOOL GetPartitionInfo(HANDLE handle, PPARTINFO info) {
  auto partition = Lookup<Partition>(handle);
  if (!partition) return FALSE;
  if (!info || info->cbSize != sizeof(PARTINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FillPartition(partition->volume, info);
  return TRUE;
}

BOOL DismountPartition(HANDLE handle) {
  auto partition = Lookup<Partition>(handle);
  if (!partition) return FALSE;
  std::lock_guard<std::mutex> hold(Mounts().lock);
  if (!Mounts().dismounted.insert(partition->volume.folder).second) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  return TRUE;
}

BOOL MountPartition(HANDLE handle) {
  auto partition = Lookup<Partition>(handle);
  if (!partition) return FALSE;
  std::lock_guard<std::mutex> hold(Mounts().lock);
  if (Mounts().dismounted.erase(partition->volume.folder) == 0) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  return TRUE;
}

namespace platform {

std::u16string PartitionVolumeFolder(HANDLE handle) {
  auto partition = LookupHandleAs<Partition>(handle);
  return partition ? partition->volume.folder : std::u16string();
}

}  // namespace platform
