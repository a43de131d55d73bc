// PCI configuration space through the HAL's bus-data calls, and the layout of the standard
// header. (Software may also use mechanism 1 itself, through ports 0xCF8 and 0xCFC.)
#pragma once

#include "Platform/Kernel/WinTypes.h"

typedef enum _BUS_DATA_TYPE {
  ConfigurationSpaceUndefined = -1,
  Cmos,
  EisaConfiguration,
  Pos,
  CbusConfiguration,
  PCIConfiguration,
  VMEConfiguration,
  NuBusConfiguration,
  PCMCIAConfiguration,
  MPIConfiguration,
  MPSAConfiguration,
  PNPISAConfiguration,
  SgiInternalConfiguration,
  MaximumBusDataType
} BUS_DATA_TYPE;

// The slot argument of the bus-data calls: device and function on the bus.
typedef struct _PCI_SLOT_NUMBER {
  union {
    struct {
      ULONG DeviceNumber : 5;
      ULONG FunctionNumber : 3;
      ULONG Reserved : 24;
    } bits;
    ULONG AsULONG;
  } u;
} PCI_SLOT_NUMBER, *PPCI_SLOT_NUMBER;

#define PCI_TYPE0_ADDRESSES 6
#define PCI_INVALID_VENDORID 0xFFFF
#define PCI_MAX_DEVICES 32
#define PCI_MAX_FUNCTION 8

#pragma pack(push, 1)
typedef struct _PCI_COMMON_CONFIG {
  USHORT VendorID;
  USHORT DeviceID;
  USHORT Command;
  USHORT Status;
  UCHAR RevisionID;
  UCHAR ProgIf;
  UCHAR SubClass;
  UCHAR BaseClass;
  UCHAR CacheLineSize;
  UCHAR LatencyTimer;
  UCHAR HeaderType;
  UCHAR BIST;
  union {
    struct _PCI_HEADER_TYPE_0 {
      ULONG BaseAddresses[PCI_TYPE0_ADDRESSES];
      ULONG CIS;
      USHORT SubVendorID;
      USHORT SubSystemID;
      ULONG ROMBaseAddress;
      UCHAR CapabilitiesPtr;
      UCHAR Reserved1[3];
      ULONG Reserved2;
      UCHAR InterruptLine;
      UCHAR InterruptPin;
      UCHAR MinimumGrant;
      UCHAR MaximumLatency;
    } type0;
  } u;
  UCHAR DeviceSpecific[192];
} PCI_COMMON_CONFIG, *PPCI_COMMON_CONFIG;
#pragma pack(pop)

#define PCI_COMMON_HDR_LENGTH (offsetof(PCI_COMMON_CONFIG, DeviceSpecific))

#define PCI_ENABLE_IO_SPACE 0x0001
#define PCI_ENABLE_MEMORY_SPACE 0x0002
#define PCI_ENABLE_BUS_MASTER 0x0004
#define PCI_MULTIFUNCTION 0x80
#define PCI_ADDRESS_IO_SPACE 0x00000001
#define PCI_ADDRESS_MEMORY_PREFETCHABLE 0x00000008
#define PCI_ADDRESS_IO_ADDRESS_MASK 0xFFFFFFFC
#define PCI_ADDRESS_MEMORY_ADDRESS_MASK 0xFFFFFFF0

static_assert(sizeof(PCI_SLOT_NUMBER) == 4);
static_assert(sizeof(PCI_COMMON_CONFIG) == 256);
static_assert(offsetof(PCI_COMMON_CONFIG, Command) == 0x04);
static_assert(offsetof(PCI_COMMON_CONFIG, RevisionID) == 0x08);
static_assert(offsetof(PCI_COMMON_CONFIG, BaseClass) == 0x0B);
static_assert(offsetof(PCI_COMMON_CONFIG, HeaderType) == 0x0E);
static_assert(offsetof(PCI_COMMON_CONFIG, u.type0.BaseAddresses) == 0x10);
static_assert(offsetof(PCI_COMMON_CONFIG, u.type0.SubVendorID) == 0x2C);
static_assert(offsetof(PCI_COMMON_CONFIG, u.type0.ROMBaseAddress) == 0x30);
static_assert(offsetof(PCI_COMMON_CONFIG, u.type0.CapabilitiesPtr) == 0x34);
static_assert(offsetof(PCI_COMMON_CONFIG, u.type0.InterruptLine) == 0x3C);
static_assert(offsetof(PCI_COMMON_CONFIG, u.type0.MaximumLatency) == 0x3F);
static_assert(offsetof(PCI_COMMON_CONFIG, DeviceSpecific) == 0x40);

// Copies `length` bytes of configuration space from `offset` into `buffer`. PCIConfiguration on
// bus 0 only; other bus types and buses give 0. An empty slot gives 2, with PCI_INVALID_VENDORID
// in the buffer. Otherwise the number of bytes copied, which stops at the end of the 256 bytes.
ULONG HalGetBusDataByOffset(BUS_DATA_TYPE busDataType, ULONG busNumber, ULONG slotNumber,
                            PVOID buffer, ULONG offset, ULONG length);
// Writes `length` bytes from `buffer` at `offset`; the number written, 0 for an empty slot.
ULONG HalSetBusDataByOffset(BUS_DATA_TYPE busDataType, ULONG busNumber, ULONG slotNumber,
                            PVOID buffer, ULONG offset, ULONG length);
