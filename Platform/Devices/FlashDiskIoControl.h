// The extended I/O controls of the flash-disk driver ("DSK1:") and the records they exchange.
// Shared by the driver of the simulated board and its clients. Every record is little-endian and
// packed; a field that carried a pointer carries the key of a caller buffer (CallerBuffers.h).
// Every control answers a 32-bit driver status, 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>

#define FL_IOCTL_GET_INFO 3000           // out: VolumeInfoRecord + status (60 bytes)
#define FL_IOCTL_MOUNT_VOLUME 3003       // in: 1 byte, 0 mount, 1 dismount; out: status
#define FL_IOCTL_BDK_OPERATION 3005      // in/out: flBDKOperationInput; out: status
#define FL_IOCTL_FORMAT_PHYSICAL 3009    // in: FlashFormatRequest; out: status
#define FL_IOCTL_NUMBER_OF_PARTITIONS 3016  // out: count byte, status at offset 4
#define FL_IOCTL_WRITE_IPL 3026          // in: FlashIplWriteInput; out: status

// Operations of a binary partition.
enum : uint8_t {
  BDK_START_READ = 0,
  BDK_READ = 1,
  BDK_START_WRITE = 2,
  BDK_WRITE = 3,
  BDK_ERASE = 4,
  BDK_GET_INFO = 6,
};

// Driver statuses.
enum : uint32_t {
  FL_STATUS_OK = 0,
  FL_STATUS_BAD_FUNCTION = 1,
  FL_STATUS_BAD_PARAMETER = 2,
  FL_STATUS_NO_SPACE = 3,
  FL_STATUS_SEQUENCE = 4,
  FL_STATUS_BAD_SIGNATURE = 5,
  FL_STATUS_WRITE_FAULT = 6,
};

constexpr uint32_t kFlashIplSize = 1024;
constexpr uint32_t kFlashIplPhysical = 0xCA000;

#pragma pack(push, 1)

struct VolumeInfoRecord {
  uint32_t logicalSectors;
  uint32_t bootAreaSize;
  uint32_t baseAddress;
  uint16_t flashType;
  uint16_t reserved0;
  uint32_t physicalSize;
  uint16_t physicalUnitSize;  // the erase unit in bytes, the unit of binary partitions
  uint8_t chipType;
  uint8_t lifeTime;
  char driverVersion[10];
  char firmwareVersion[10];
  uint32_t cylinders;
  uint16_t heads;
  uint16_t sectors;
  uint32_t reserved1;
};
static_assert(sizeof(VolumeInfoRecord) == 56);
static_assert(offsetof(VolumeInfoRecord, physicalUnitSize) == 20);

struct flBDKOperationInput {
  uint8_t partition;
  uint8_t operation;
  uint8_t reserved0[2];
  uint8_t signature[4];
  uint32_t reserved1;
  uint8_t flags;  // 8
  uint8_t reserved2[3];
  uint32_t startUnit;   // an information request answers the size in bytes here
  uint32_t length;      // bytes to read or write, units to erase; the second size value
  uint8_t transfer;     // 0 start request, 8 data; the partition state on information
  uint8_t reserved3[3];
  uint32_t dataKey;     // caller buffer of the data
};
static_assert(sizeof(flBDKOperationInput) == 32);
static_assert(offsetof(flBDKOperationInput, signature) == 4);
static_assert(offsetof(flBDKOperationInput, flags) == 12);
static_assert(offsetof(flBDKOperationInput, startUnit) == 16);
static_assert(offsetof(flBDKOperationInput, length) == 20);
static_assert(offsetof(flBDKOperationInput, transfer) == 24);
static_assert(offsetof(flBDKOperationInput, dataKey) == 28);

// The three values an information request answers, over the offsets 16, 20 and 24.
struct FlashBinaryInfo {
  uint32_t sizeBytes;
  uint32_t usedBytes;
  uint32_t state;
};
constexpr uint32_t kFlashBinaryStateFormatted = 2;

struct FlashFormatRequest {
  uint8_t reserved0;  // 0
  uint8_t reserved1[3];
  uint8_t percentUse;        // 98
  uint8_t dataPartitions;    // count of FlashDataPartitionEntry
  uint8_t binaryPartitions;  // count of FlashBinaryPartitionEntry
  uint8_t reserved2;
  uint32_t dataTableKey;     // caller buffer of the data-partition table
  uint32_t binaryTableKey;   // caller buffer of the binary-partition table
  uint8_t reserved3[2];
  uint8_t reserved4[2];
  uint32_t reserved5;
  uint32_t vmAddressingLimit;  // 0x10000
  uint32_t progressKey;        // 0
  uint32_t reserved6;
};
static_assert(sizeof(FlashFormatRequest) == 36);
static_assert(offsetof(FlashFormatRequest, percentUse) == 4);
static_assert(offsetof(FlashFormatRequest, dataPartitions) == 5);
static_assert(offsetof(FlashFormatRequest, binaryPartitions) == 6);
static_assert(offsetof(FlashFormatRequest, dataTableKey) == 8);
static_assert(offsetof(FlashFormatRequest, binaryTableKey) == 12);
static_assert(offsetof(FlashFormatRequest, vmAddressingLimit) == 24);

struct FlashBinaryPartitionEntry {
  uint32_t size;
  uint8_t signature[4];
  uint8_t flags;  // 8
  uint8_t protectionKey[8];
  uint8_t protectionType;  // 0
  uint8_t reserved[2];
};
static_assert(sizeof(FlashBinaryPartitionEntry) == 20);
static_assert(offsetof(FlashBinaryPartitionEntry, protectionKey) == 9);

struct FlashDataPartitionEntry {
  uint32_t size;  // 0: the rest of the disk
  uint8_t spareUnits;     // 2
  uint8_t reserved0[3];
  uint8_t fatCopies;      // 2
  uint32_t reserved1;     // 0
  uint8_t reserved2[3];
  uint8_t reserved3;      // 0
  uint8_t reserved4[3];
  uint8_t flags;          // 2
  uint8_t protectionKey[8];
  uint8_t protectionType;  // 0
  uint8_t reserved5[2];
};
static_assert(sizeof(FlashDataPartitionEntry) == 32);
static_assert(offsetof(FlashDataPartitionEntry, fatCopies) == 8);
static_assert(offsetof(FlashDataPartitionEntry, reserved1) == 9);
static_assert(offsetof(FlashDataPartitionEntry, reserved3) == 16);
static_assert(offsetof(FlashDataPartitionEntry, flags) == 20);
static_assert(offsetof(FlashDataPartitionEntry, protectionKey) == 21);
static_assert(offsetof(FlashDataPartitionEntry, protectionType) == 29);

struct FlashIplWriteInput {
  uint32_t imageKey;  // caller buffer of the 1024-byte image
  uint16_t flags;     // 0
  uint16_t length;    // 1024
};
static_assert(sizeof(FlashIplWriteInput) == 8);

#pragma pack(pop)
