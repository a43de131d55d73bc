#include "Platform/Devices/DmaBuffers.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/WinError.h"

namespace {

struct Given {
  std::shared_ptr<sim::Board> board;
  sim::DmaBuffer buffer;
};

struct Buffers {
  std::mutex lock;
  std::map<void*, Given> given;
};

Buffers& TheBuffers() {
  static auto* buffers = new Buffers;
  return *buffers;
}

// Whether two regions are the same memory: a board of the device host maps its buffers anew
// each time they are found.
bool SameStorage(const std::shared_ptr<sim::RamRegion>& a, const std::shared_ptr<sim::RamRegion>& b) {
  if (!a || !b) return false;
  if (a == b) return true;
  struct stat first {}, second {};
  return ::fstat(a->Fd(), &first) == 0 && ::fstat(b->Fd(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

PVOID HalAllocateCommonBuffer(PDMA_ADAPTER_OBJECT adapter, ULONG length,
                              PPHYSICAL_ADDRESS logicalAddress, BOOLEAN) {
  if (!adapter || adapter->ObjectSize != sizeof(DMA_ADAPTER_OBJECT) || length == 0 ||
      !logicalAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  sim::DmaBuffer buffer = board ? board->AllocateDmaBuffer(length) : sim::DmaBuffer{};
  if (!buffer) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* pointer = buffer.region->Data();
  logicalAddress->QuadPart = buffer.physical;
  Buffers& buffers = TheBuffers();
  std::lock_guard guard(buffers.lock);
  buffers.given[pointer] = Given{std::move(board), std::move(buffer)};
  return pointer;
}

VOID HalFreeCommonBuffer(PDMA_ADAPTER_OBJECT, ULONG, PHYSICAL_ADDRESS logicalAddress,
                         PVOID virtualAddress, BOOLEAN) {
  Given given;
  {
    Buffers& buffers = TheBuffers();
    std::lock_guard guard(buffers.lock);
    auto it = buffers.given.find(virtualAddress);
    if (it == buffers.given.end() || logicalAddress.QuadPart != it->second.buffer.physical) return;
    given = std::move(it->second);
    buffers.given.erase(it);
  }
  // After a power cycle the address may belong to somebody else's buffer: leave that alone.
  sim::RamView ram = given.board->FindRam(given.buffer.physical, 1);
  if (SameStorage(ram.region, given.buffer.region)) given.board->FreeDmaBuffer(given.buffer.physical);
}
