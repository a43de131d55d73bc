// The storage manager: the stores (disks) of the board and the partitions on them, each
// partition mounted as a volume of the root ("\Storage Card", "\Flash Disk" ...). Every volume
// mount point that exists is one store with one partition, named by a device of its own ("DSK2:"
// for the card; "DSK1:" is the flash disk, whose driver answers that name).
// A store may also be a disk image in the platform's state (CreateDiskImage): then it has the
// sectors of the image, its partitions are the entries of the image's master boot record (the
// first one mounted at the volume's folder, which keeps the files), it can be formatted and
// partitioned, and its device name opens the image's sectors (IOCTL_DISK_READ/WRITE) in the
// calling process. A partition handle answers DISK_IOCTL_GETINFO and is what the FAT utilities
// work on.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

#define DISK_IOCTL_GETINFO 1
// The disk I/O controls of a store's device. Read and write take an SG_REQ as input; the
// information answers a DISK_INFO as output.
#define IOCTL_DISK_GETINFO 0x00071C00
#define IOCTL_DISK_READ 0x00075C08
#define IOCTL_DISK_WRITE 0x00079C0C

typedef struct _DISK_INFO {
  DWORD di_total_sectors;
  DWORD di_bytes_per_sect;
  DWORD di_cylinders;
  DWORD di_heads;
  DWORD di_sectors;
  DWORD di_flags;
} DISK_INFO, *PDISK_INFO;
static_assert(sizeof(DISK_INFO) == 24);

// A sector request: sr_num_sec sectors from sr_start, spread over sr_num_sg buffers whose
// lengths add up to the sectors' bytes. sr_status gets the outcome as well.
typedef DWORD (*PFN_REQDONE)(struct _SG_REQ*);
typedef struct _SG_BUF {
  PUCHAR sb_buf;
  DWORD sb_len;
} SG_BUF, *PSG_BUF;
typedef struct _SG_REQ {
  DWORD sr_start;
  DWORD sr_num_sec;
  DWORD sr_num_sg;
  DWORD sr_status;
  PFN_REQDONE sr_callback;
  SG_BUF sr_sglist[1];
} SG_REQ, *PSG_REQ;

#define DEVICENAMESIZE 8
#define STORENAMESIZE 32
#define PARTITIONNAMESIZE 32
#define FILESYSNAMESIZE 32
#define VOLUMENAMESIZE 64

#define PROFILENAMESIZE 32
#define STORAGE_DEVICE_CLASS_BLOCK 0x1
#define STORAGE_DEVICE_TYPE_FLASH 0x2
#define STORAGE_DEVICE_TYPE_CARD 0x5  // PC card and CompactFlash card
#define STORAGE_DEVICE_TYPE_USB 0x10

typedef struct _STORAGEDEVICEINFO {
  DWORD cbSize;
  WCHAR szProfile[PROFILENAMESIZE];  // "HDProfile" for the card slot
  DWORD dwDeviceClass;
  DWORD dwDeviceType;
  DWORD dwDeviceFlags;
} STORAGEDEVICEINFO, *PSTORAGEDEVICEINFO;

typedef struct _STOREINFO {
  DWORD cbSize;
  WCHAR szDeviceName[DEVICENAMESIZE];
  WCHAR szStoreName[STORENAMESIZE];
  ULONGLONG snNumSectors;
  DWORD dwBytesPerSector;
  DWORD dwPartitionCount;
  DWORD dwMountCount;
  STORAGEDEVICEINFO sdi;
} STOREINFO, *PSTOREINFO;

typedef struct _PARTINFO {
  DWORD cbSize;
  WCHAR szPartitionName[PARTITIONNAMESIZE];
  WCHAR szFileSys[FILESYSNAMESIZE];  // "FATFSD.DLL"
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
// A store by its device name ("DSK2:"); INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND.
HANDLE OpenStore(LPCWSTR deviceName);
BOOL GetStoreInfo(HANDLE store, PSTOREINFO info);
// Dismounts every mounted partition of the store (none mounted is no fault).
BOOL DismountStore(HANDLE store);
// A disk image only (ERROR_NOT_SUPPORTED otherwise), with no partition mounted
// (ERROR_DEVICE_IN_USE): writes an empty master boot record and empties the volume. A store whose
// boot record is damaged (an entry outside the store) cannot be formatted (ERROR_FILE_CORRUPT)
// until its first sector is cleared.
BOOL FormatStore(HANDLE store);
// A disk image's next partition, named by its entry ("Part00" for the first, ERROR_INVALID_NAME
// otherwise), after the last one or from sector 63, over at most `sectors`; its type is chosen by
// size (FAT16 under 2 GiB, FAT32 from there). ERROR_NOT_READY on a store never formatted,
// ERROR_DISK_FULL without room or a free entry.
BOOL CreatePartition(HANDLE store, LPCWSTR partitionName, ULONGLONG sectors);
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
// The sector of its disk image at which a partition begins; false with ERROR_NOT_SUPPORTED for a
// partition of a store that is no disk image.
bool PartitionStart(HANDLE partition, ULONGLONG& first);
// Writes `count` sectors at sector `first` of a disk image's partition, counted from the
// partition's own first sector. False with ERROR_NOT_SUPPORTED for a partition of a store that is
// no disk image (its files are all there is), ERROR_INVALID_PARAMETER beyond the partition.
bool WritePartitionSectors(HANDLE partition, ULONGLONG first, DWORD count, const BYTE* data);

// Makes the volume's store ("Storage Card") a disk image of `sectors` zero sectors, replacing
// any image it had; false when it cannot be written.
bool CreateDiskImage(std::u16string_view volume, DWORD sectors);
// The host file of the volume's disk image, whether it exists or not.
std::string DiskImagePath(std::u16string_view volume);
}  // namespace platform
