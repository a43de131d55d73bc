#include "System/Boardservices/CMemoryInfo.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemMemory.h"
#include "System/Boardaccess/ModuleIdentification.h"

namespace {

// The RAM fitted does not change while a board is up: its record is read once per board.
uint64_t PresentBoardMemory() {
  static std::mutex lock;
  static std::weak_ptr<sim::Board> known;
  static uint64_t knownBytes = 0;
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  if (!board || !board->IsPoweredOn()) return 0;
  std::lock_guard<std::mutex> hold(lock);
  if (known.lock() == board && knownBytes) return knownBytes;
  tPlatformIdInformation2 record{};
  knownBytes = ReadInfo(&record) == ePlatformID_Success ? SdramSizeBytes(record.sdramSizeCode) : 0;
  known = board;
  return knownBytes;
}

const bool g_boardMemoryInstalled = (platform::SetBoardMemorySource(PresentBoardMemory), true);

// A board with more than 4 GB reports the most a field holds rather than a wrapped figure.
DWORD Saturated(uint64_t value) { return static_cast<DWORD>(std::min<uint64_t>(value, 0xFFFFFFFFu)); }

}  // namespace

bool CMemoryInfo::GetMemoryInfo(SMemoryInfo* info) {
  if (!info) return false;
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  info->memoryLoad = status.dwMemoryLoad;
  info->totalPhysical = Saturated(status.dwTotalPhys);
  info->availablePhysical = Saturated(status.dwAvailPhys);
  info->totalVirtual = Saturated(status.dwTotalVirtual);
  info->availableVirtual = Saturated(status.dwAvailVirtual);
  return true;
}

bool CMemoryInfo::GetMemoryInfo(SStorageMemoryInfo* info) {
  if (!info) return false;
  DWORD storePages = 0, ramPages = 0, pageSize = 0;
  STORE_INFORMATION store{};
  if (!GetSystemMemoryDivision(&storePages, &ramPages, &pageSize) || !GetStoreInformation(&store)) return false;
  info->pageSize = pageSize;
  info->ramPages = ramPages;
  info->ramBytes = Saturated(static_cast<uint64_t>(ramPages) * pageSize);
  info->storePages = storePages;
  info->storeSize = store.dwStoreSize;
  info->storeFreeSize = store.dwFreeSize;
  return true;
}

bool CMemoryInfo::SetObjectStoreSize(DWORD bytes) {
  DWORD storePages = 0, ramPages = 0, pageSize = 0;
  if (!GetSystemMemoryDivision(&storePages, &ramPages, &pageSize) || pageSize == 0) return false;
  return SetSystemMemoryDivision(bytes / pageSize) == SYSMEM_CHANGED;
}
