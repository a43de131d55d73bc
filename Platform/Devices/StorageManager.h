// The storage manager: the stores (disks) of the board and the partitions on them, each
// partition mounted as a volume of the root ("\Storage Card", "\Flash Disk" ...). Here every
// volume mount point that exists is one store with one partition. A partition handle answers
// DISK_IOCTL_GETINFO and is what the FAT utilities work on.
#pragma once

#include <string>

#include "Platform/Kernel/WinTypes.h"

#define DISK_IOCTL_GETINFO 1

typedef struct _DISK_INFO {
  DWORD di_total_sectors;
  DWORD di_bytes_per_sect;
  DWORD di_cylinders;
  DWORD di_heads;
  DWORD di_sectors;
  DWORD di_flags;
} DISK_INFO, *PDISK_INFO;
static_assert(sizeof(DISK_INFO) == 24);

#define DEVICENAMESIZE 8
#define STORENAMESIZE 32
#define PARTITIONNAMESIZE 32
#define FILESYSNAMESIZE 32
#define VOLUMENAMESIZE 64

typedef struct _STOREINFO {
  DWORD cbSize;
  WCHAR szDeviceName[DEVICENAMESIZE];
  WCHAR szStoreName[STORENAMESIZE];
  ULONGLONG snNumSectors;
  DWORD dwBytesPerSector;
  DWORD dwPartitionCount;
  DWORD dwMountCount;
} STOREINFO, *PSTOREINFO;

typedef struct _PARTINFO {
  DWORD cbSize;
  WCHAR szPartitionName[PARTITIONNAMESIZE];
  WCHAR szFileSys[FILESYSNAMESIZE];
  WCHAR szVolumeName[VOLUMENAMESIZE];  // "" while dismounted
  ULONGLONG snNumSectors;
  DWORD dwAttributes;
} PARTINFO, *PPARTINFO;

#define PARTITION_ATTRIBUTE_MOUNTED 0x00000004

// Stores in the order of the board's volumes; INVALID_HANDLE_VALUE with ERROR_NO_MORE_ITEMS
// when there is none. cbSize must be sizeof(STOREINFO) (ERROR_INVALID_PARAMETER).
HANDLE FindFirstStore(PSTOREINFO info);
BOOL FindNextStore(HANDLE search, PSTOREINFO info);
BOOL FindCloseStore(HANDLE search);
// A store by its device name ("DSK1:"); INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND.
HANDLE OpenStore(LPCWSTR deviceName);
BOOL GetStoreInfo(HANDLE store, PSTOREINFO info);
HANDLE FindFirstPartition(HANDLE store, PPARTINFO info);
BOOL FindNextPartition(HANDLE search, PPARTINFO info);
BOOL FindClosePartition(HANDLE search);
HANDLE OpenPartition(HANDLE store, LPCWSTR partitionName);
BOOL GetPartitionInfo(HANDLE partition, PPARTINFO info);
// A dismounted volume keeps its folder but is out of the volume list until mounted again;
// dismounting twice fails with ERROR_NOT_READY, as does mounting a mounted one.
BOOL DismountPartition(HANDLE partition);
BOOL MountPartition(HANDLE partition);

namespace platform {
// The volume folder ("\Storage Card") of a partition handle; empty for anything else.
std::u16string PartitionVolumeFolder(HANDLE partition);
}  // namespace platform
