#include "System/Boardservices/CFatFileSystem.h"

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/WinError.h"

namespace {

// Loads the utilities, calls one of them by name and frees them again.
template <typename Function, typename Options>
DWORD CallUtility(const char* name, HANDLE volume, PDISK_INFO info, Options options, PFN_PROGRESS progress,
                  PFN_MESSAGE message) {
  HMODULE library = LoadLibrary(u"FATUTIL.DLL");
  if (!library) return ERROR_NOT_SUPPORTED;
  auto function = reinterpret_cast<Function>(GetProcAddress(library, name));
  DWORD result = function ? function(volume, info, options, progress, message) : ERROR_NOT_SUPPORTED;
  FreeLibrary(library);
  return result;
}

// The folder as the storage manager names volumes: one leading backslash, none trailing.
CString VolumeName(const CString& folder) {
  CString name = folder;
  if (name.IsEmpty() || name[0] != u'\\') name = CString(u"\\") + name;
  while (name.GetLength() > 1 && name[name.GetLength() - 1] == u'\\') name = name.Left(name.GetLength() - 1);
  return name;
}

void DeleteCheckFiles(const CString& folder) {
  CString base = VolumeName(folder) + u"\\";
  WIN32_FIND_DATA found;
  HANDLE search = FindFirstFile(base + u"FILE????.CHK", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFile(base + found.cFileName);
  } while (FindNextFile(search, &found));
  FindClose(search);
}

}  // namespace

DWORD FormatVolume(HANDLE volume, PDISK_INFO info, PFMTVOLOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message) {
  return CallUtility<PFN_FORMATVOLUME>("FormatVolume", volume, info, options, progress, message);
}

DWORD ScanVolume(HANDLE volume, PDISK_INFO info, PSCANVOLOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message) {
  return CallUtility<PFN_SCANVOLUME>("ScanVolume", volume, info, options, progress, message);
}

DWORD DefragVolume(HANDLE volume, PDISK_INFO info, PDEFRAGOPTS options, PFN_PROGRESS progress, PFN_MESSAGE message) {
  return CallUtility<PFN_DEFRAGVOLUME>("DefragVolume", volume, info, options, progress, message);
}

HANDLE CFatFileSystem::GetDiskPartitionHandle(const CString& folder) {
  CString wanted = VolumeName(folder);
  STOREINFO store{};
  store.cbSize = sizeof store;
  HANDLE stores = FindFirstStore(&store);
  if (stores == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  HANDLE partition = INVALID_HANDLE_VALUE;
  do {
    HANDLE opened = OpenStore(store.szDeviceName);
    if (opened == INVALID_HANDLE_VALUE) continue;
    PARTINFO part{};
    part.cbSize = sizeof part;
    HANDLE parts = FindFirstPartition(opened, &part);
    if (parts != INVALID_HANDLE_VALUE) {
      do {
        if (part.szVolumeName[0] && VolumeName(part.szVolumeName).CompareNoCase(wanted) == 0) {
          partition = OpenPartition(opened, part.szPartitionName);
        }
      } while (partition == INVALID_HANDLE_VALUE && FindNextPartition(parts, &part));
      FindClosePartition(parts);
    }
    CloseHandle(opened);
  } while (partition == INVALID_HANDLE_VALUE && FindNextStore(stores, &store));
  FindCloseStore(stores);
  return partition;
}

CFatFileSystem::ScanErrors CFatFileSystem::Scan(const CString& folder, BOOL deleteCheckFiles, PFN_PROGRESS progress,
                                                PFN_MESSAGE message) {
  HANDLE partition = GetDiskPartitionHandle(folder);
  if (partition == INVALID_HANDLE_VALUE) return eNoPartitionMounted;
  ScanErrors result = eSuccess;
  DISK_INFO info{};
  DWORD returned = 0;
  if (!DismountPartition(partition)) {
    result = eCannotDismount;
  } else {
    SCANVOLOPTS options{0, 0};
    if (!DeviceIoControl(partition, DISK_IOCTL_GETINFO, &info, sizeof info, &info, sizeof info, &returned, nullptr)) {
      result = eCannotReadDiskInfo;
    } else if (ScanVolume(partition, &info, &options, progress, message) != ERROR_SUCCESS) {
      result = eScanFailed;
    }
    // The volume comes back whatever the scan found.
    if (!MountPartition(partition) && result == eSuccess) result = eCannotMount;
  }
  if (result == eSuccess && deleteCheckFiles) DeleteCheckFiles(folder);
  CloseHandle(partition);
  return result;
}
