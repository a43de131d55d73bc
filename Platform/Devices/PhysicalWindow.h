// A window on the board's physical address space. Device registers have side effects, so a
// driver never gets a plain pointer to them: it maps a window and reads and writes through it,
// each access reaching the device model that owns the address, one at a time. Reading where no
// device answers gives all ones; writing there is dropped. An access that would leave the window
// is treated the same way. Windows that lie wholly in RAM-like memory (DSP memory, DMA buffers,
// graphics memory) also give a plain pointer to that memory.
//
//   auto regs = platform::MapPhysicalWindow(barAddress, 0x1000);
//   regs->Write32(kControl, kReset);
//   DWORD status = regs->Read32(kStatus);
//
// A window keeps the board it was mapped on; unmapping is letting go of it.
#pragma once

#include <memory>

#include "Platform/Kernel/WinTypes.h"

namespace sim {
class Board;
class RamRegion;
}  // namespace sim

namespace platform {

class PhysicalWindow {
 public:
  PhysicalWindow(const PhysicalWindow&) = delete;
  PhysicalWindow& operator=(const PhysicalWindow&) = delete;

  DWORD PhysicalAddress() const { return m_base; }
  DWORD Size() const { return m_size; }

  BYTE Read8(DWORD offset) const;
  WORD Read16(DWORD offset) const;
  DWORD Read32(DWORD offset) const;
  void Write8(DWORD offset, BYTE value);
  void Write16(DWORD offset, WORD value);
  void Write32(DWORD offset, DWORD value);

  // The memory itself for a RAM-like window; null for registers.
  BYTE* Pointer() const { return m_pointer; }

 private:
  friend std::shared_ptr<PhysicalWindow> MapPhysicalWindow(DWORD, DWORD);
  PhysicalWindow(std::shared_ptr<sim::Board> board, DWORD base, DWORD size);
  DWORD Read(DWORD offset, unsigned width) const;
  void Write(DWORD offset, unsigned width, DWORD value);

  std::shared_ptr<sim::Board> m_board;
  std::shared_ptr<sim::RamRegion> m_ram;
  BYTE* m_pointer = nullptr;
  DWORD m_base;
  DWORD m_size;
};

// Maps `size` bytes at `physicalAddress` of the current board. Null with ERROR_INVALID_PARAMETER
// for an empty window or one that passes 4 GiB, ERROR_NOT_READY when there is no board.
std::shared_ptr<PhysicalWindow> MapPhysicalWindow(DWORD physicalAddress, DWORD size);

}  // namespace platform
