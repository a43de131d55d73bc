#include "Platform/Devices/PhysicalWindow.h"

#include <cstring>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/WinError.h"

namespace platform {

PhysicalWindow::PhysicalWindow(std::shared_ptr<sim::Board> board, DWORD base, DWORD size)
    : m_board(std::move(board)), m_base(base), m_size(size) {
  sim::RamView ram = m_board->FindRam(base, size);
  if (ram) {
    m_pointer = ram.Data();
    m_ram = std::move(ram.region);
  }
}

DWORD PhysicalWindow::Read(DWORD offset, unsigned width) const {
  if (offset > m_size || m_size - offset < width) return sim::AllOnes(width);
  if (m_pointer) {
    DWORD value = 0;
    std::memcpy(&value, m_pointer + offset, width);
    return value;
  }
  return m_board->ReadMemory(m_base + offset, width);
}

void PhysicalWindow::Write(DWORD offset, unsigned width, DWORD value) {
  if (offset > m_size || m_size - offset < width) return;
  if (m_pointer) {
    std::memcpy(m_pointer + offset, &value, width);
    return;
  }
  m_board->WriteMemory(m_base + offset, width, value);
}

BYTE PhysicalWindow::Read8(DWORD offset) const { return static_cast<BYTE>(Read(offset, 1)); }
WORD PhysicalWindow::Read16(DWORD offset) const { return static_cast<WORD>(Read(offset, 2)); }
DWORD PhysicalWindow::Read32(DWORD offset) const { return Read(offset, 4); }
void PhysicalWindow::Write8(DWORD offset, BYTE value) { Write(offset, 1, value); }
void PhysicalWindow::Write16(DWORD offset, WORD value) { Write(offset, 2, value); }
void PhysicalWindow::Write32(DWORD offset, DWORD value) { Write(offset, 4, value); }

std::shared_ptr<PhysicalWindow> MapPhysicalWindow(DWORD physicalAddress, DWORD size) {
  if (size == 0 || uint64_t{physicalAddress} + size > (uint64_t{1} << 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<sim::Board> board = CurrentBoard();
  if (!board) {
    SetLastError(ERROR_NOT_READY);
    return nullptr;
  }
  return std::shared_ptr<PhysicalWindow>(new PhysicalWindow(std::move(board), physicalAddress, size));
}

}  // namespace platform
