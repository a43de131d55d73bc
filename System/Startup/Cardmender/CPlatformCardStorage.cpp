/*
 * Carries out the repair's storage calls on the storage manager, the disk I/O controls and the FAT
 * utilities. Partition calls work on a handle opened from the open store, while sector access has
 * a device handle of its own that is opened and closed separately. Failed system calls go through
 * Done, which keeps their error for LastError; FormatVolume hands its status straight back
 * instead. Opening a store, partition or device first closes the one held before, and the
 * destructor closes what is left.
 */
#include "System/Startup/Cardmender/CPlatformCardStorage.h"

#include "Platform/Devices/StorageManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/WinError.h"
#include "System/Boardservices/CFatFileSystem.h"

namespace {

// Both values mean failure because system calls differ: CreateFile, for one, answers
// INVALID_HANDLE_VALUE and not null.
bool Open(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Clears the caller's handle as well, so closing again does nothing.
void Close(HANDLE& handle) {
  if (Open(handle)) CloseHandle(handle);
  handle = nullptr;
}

// The FAT utilities call plain functions: the progress of the format under way goes to the
// repair's callback through this one.
const std::function<void(DWORD)>* g_formatProgress = nullptr;

BOOL FormatProgress(DWORD percent) {
  if (g_formatProgress && *g_formatProgress) (*g_formatProgress)(percent);
  return TRUE;
}

// The user confirmed the repair before it started: the format's question is answered yes.
BOOL FormatQuestion(LPWSTR, LPWSTR, BOOL) { return TRUE; }

}  // namespace

CPlatformCardStorage::~CPlatformCardStorage() {
  CloseDevice();
  CloseStore();
}

// Must directly follow the system call, since a later call may overwrite the last error. A success
// leaves the earlier error in place.
bool CPlatformCardStorage::Done(bool ok) {
  if (!ok) m_error = GetLastError();
  return ok;
}

bool CPlatformCardStorage::FindStores(std::vector<SStore>& stores) {
  stores.clear();
  STOREINFO info{};
  info.cbSize = sizeof info;
  HANDLE search = FindFirstStore(&info);
  // No stores at all is a success with an empty list; any other error is a failure.
  if (!Open(search)) return Done(GetLastError() == ERROR_NO_MORE_ITEMS);
  // FindFirstStore has already filled `info` with the first store, so it is stored before the next
  // one is asked for.
  do {
    stores.push_back({CString(info.szDeviceName), info.sdi.dwDeviceClass, info.sdi.dwDeviceType,
                      CString(info.sdi.szProfile)});
  } while (FindNextStore(search, &info));
  FindCloseStore(search);
  return true;
}

bool CPlatformCardStorage::OpenStore(const CString& device) {
  // Closes the old partition too, since it belongs to the store being replaced.
  CloseStore();
  HANDLE store = ::OpenStore(device.GetString());
  if (!Open(store)) return Done(false);
  m_store = store;
  return true;
}

bool CPlatformCardStorage::DismountStore() { return Done(::DismountStore(m_store) != FALSE); }

bool CPlatformCardStorage::FormatStore() { return Done(::FormatStore(m_store) != FALSE); }

bool CPlatformCardStorage::GetStoreSectors(ULONGLONG& sectors) {
  STOREINFO info{};
  info.cbSize = sizeof info;
  if (!Done(GetStoreInfo(m_store, &info) != FALSE)) return false;
  // Set only on success; after a failure the caller's value is unchanged.
  sectors = info.snNumSectors;
  return true;
}

bool CPlatformCardStorage::CreatePartition(const CString& name, ULONGLONG sectors) {
  return Done(::CreatePartition(m_store, name.GetString(), sectors) != FALSE);
}

// Needs an open store. m_partition is null after a failure, because the old partition is closed
// first and the new handle is kept only once it is checked.
bool CPlatformCardStorage::OpenPartition(const CString& name) {
  Close(m_partition);
  HANDLE partition = ::OpenPartition(m_store, name.GetString());
  if (!Open(partition)) return Done(false);
  m_partition = partition;
  return true;
}

bool CPlatformCardStorage::GetPartitionFileSystem(CString& fileSystem) {
  PARTINFO info{};
  info.cbSize = sizeof info;
  if (!Done(GetPartitionInfo(m_partition, &info) != FALSE)) return false;
  fileSystem = info.szFileSys;
  return true;
}

bool CPlatformCardStorage::DismountPartition() { return Done(::DismountPartition(m_partition) != FALSE); }

bool CPlatformCardStorage::MountPartition() { return Done(::MountPartition(m_partition) != FALSE); }

bool CPlatformCardStorage::GetDiskInfo(DISK_INFO& info) {
  DWORD returned = 0;
  // The same structure is both the input and the output buffer of the request.
  return Done(DeviceIoControl(m_partition, DISK_IOCTL_GETINFO, &info, sizeof info, &info, sizeof info, &returned,
                              nullptr) != FALSE);
}

DWORD CPlatformCardStorage::FormatVolume(DISK_INFO& info, FMTVOLOPTS& options,
                                         const std::function<void(DWORD)>& progress) {
  // Points at the caller's function, so it is valid only during this call and is cleared right
  // after it. As there is one pointer for the program, only one format can run at a time.
  g_formatProgress = &progress;
  const DWORD result = ::FormatVolume(m_partition, &info, &options, FormatProgress, FormatQuestion);
  g_formatProgress = nullptr;
  return result;
}

void CPlatformCardStorage::CloseStore() {
  // The partition goes first, as it was opened from the store.
  Close(m_partition);
  Close(m_store);
}

bool CPlatformCardStorage::OpenDevice(const CString& device) {
  CloseDevice();
  // Share mode 0 asks for sole use of the device, for both reading and writing.
  HANDLE handle = CreateFile(device.GetString(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (!Open(handle)) return Done(false);
  m_device = handle;
  return true;
}

// Moves one sector through a scatter list with a single entry. The data travels through `buffer`,
// which must hold kSectorSize bytes, and not through the call's output buffer, which is null for
// reads too.
bool CPlatformCardStorage::Transfer(DWORD code, DWORD sector, BYTE* buffer) {
  SG_REQ request{};
  request.sr_start = sector;
  request.sr_num_sec = 1;
  request.sr_num_sg = 1;
  request.sr_sglist[0].sb_buf = buffer;
  request.sr_sglist[0].sb_len = kSectorSize;
  DWORD returned = 0;
  return Done(DeviceIoControl(m_device, code, &request, sizeof request, nullptr, 0, &returned, nullptr) != FALSE);
}

bool CPlatformCardStorage::ReadSector(DWORD sector, BYTE* buffer) { return Transfer(IOCTL_DISK_READ, sector, buffer); }

bool CPlatformCardStorage::WriteSector(DWORD sector, const BYTE* buffer) {
  // The request's buffer is written from only.
  return Transfer(IOCTL_DISK_WRITE, sector, const_cast<BYTE*>(buffer));
}

void CPlatformCardStorage::CloseDevice() { Close(m_device); }
