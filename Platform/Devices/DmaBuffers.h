// DMA common buffers: memory that the devices reach by a 32-bit physical address and the driver
// by a pointer. The board gives them out from its DMA memory; they stay valid until freed.
#pragma once

#include "Platform/Devices/PhysicalMemory.h"
#include "Platform/Kernel/WinTypes.h"

typedef enum _INTERFACE_TYPE {
  InterfaceTypeUndefined = -1,
  Internal,
  Isa,
  Eisa,
  MicroChannel,
  TurboChannel,
  PCIBus,
  VMEBus,
  NuBus,
  PCMCIABus,
  CBus,
  MPIBus,
  MPSABus,
  ProcessorInternal,
  InternalPowerBus,
  PNPISABus,
  PNPBus,
  MaximumInterfaceType
} INTERFACE_TYPE,
    *PINTERFACE_TYPE;

// The driver fills ObjectSize with sizeof(DMA_ADAPTER_OBJECT) and names its bus.
typedef struct _DMA_ADAPTER_OBJECT {
  USHORT ObjectSize;
  INTERFACE_TYPE InterfaceType;
  ULONG BusNumber;
} DMA_ADAPTER_OBJECT, *PDMA_ADAPTER_OBJECT;

static_assert(sizeof(DMA_ADAPTER_OBJECT) == 12);

// Zeroed memory of at least `length` bytes; its physical address goes to *logicalAddress. Null
// with ERROR_INVALID_PARAMETER for a missing or wrongly sized adapter, no length or no address
// to fill, ERROR_NOT_ENOUGH_MEMORY when the board has none left (or is off).
PVOID HalAllocateCommonBuffer(PDMA_ADAPTER_OBJECT adapter, ULONG length,
                              PPHYSICAL_ADDRESS logicalAddress, BOOLEAN cacheEnabled);
// Frees a buffer given by HalAllocateCommonBuffer; a pointer and address that do not belong
// together are ignored.
VOID HalFreeCommonBuffer(PDMA_ADAPTER_OBJECT adapter, ULONG length, PHYSICAL_ADDRESS logicalAddress,
                         PVOID virtualAddress, BOOLEAN cacheEnabled);
