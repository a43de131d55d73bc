// The board's memory: program memory, the object store, and the split between them.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CMemoryInfo {
 public:
  // Bytes, saturated at what 32 bits hold.
  struct SMemoryInfo {
    DWORD memoryLoad;  // percent
    DWORD totalPhysical;
    DWORD availablePhysical;
    DWORD totalVirtual;
    DWORD availableVirtual;
  };

  struct SStorageMemoryInfo {
    DWORD pageSize;
    DWORD ramPages;
    DWORD ramBytes;  // ramPages * pageSize
    DWORD storePages;
    DWORD storeSize;
    DWORD storeFreeSize;
  };

  CMemoryInfo() = default;
  virtual ~CMemoryInfo() = default;

  // False for a null record or a failed query.
  bool GetMemoryInfo(SMemoryInfo* info);
  bool GetMemoryInfo(SStorageMemoryInfo* info);
  // Gives the object store the whole pages that fit in the size; true when the system took the
  // new split.
  bool SetObjectStoreSize(DWORD bytes);
};
