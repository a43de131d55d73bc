#include "Simulator/Bus/BarFunction.h"

#include "Simulator/Bus/LocalBoard.h"

namespace sim {

BarFunction::BarFunction(LocalBoard& board, const PciIdentity& identity)
    : PciFunction(identity), m_board(board) {}

BarFunction::~BarFunction() = default;  // the board clears its maps before models go

bool BarFunction::DeclareWindow(unsigned index, uint32_t size, BarKind kind,
                                RegisterHandlers handlers) {
  if (index >= pci::kBarCount || !DeclareBar(index, size, kind)) return false;
  std::lock_guard bus(m_board.Bus());
  m_windows[index].declared = true;
  m_windows[index].kind = kind;
  m_windows[index].handlers = std::move(handlers);
  return true;
}

bool BarFunction::DeclareRamWindow(unsigned index, std::shared_ptr<RamRegion> ram) {
  if (!ram || !DeclareWindow(index, ram->Size(), BarKind::Memory)) return false;
  std::lock_guard bus(m_board.Bus());
  m_windows[index].ram = std::move(ram);
  return true;
}

void BarFunction::SetHandlers(unsigned index, RegisterHandlers handlers) {
  if (index >= pci::kBarCount) return;
  std::lock_guard bus(m_board.Bus());
  m_windows[index].handlers = std::move(handlers);
  if (m_windows[index].mapped) {
    Unmap(index);
    Update(index);
  }
}

bool BarFunction::SetRam(unsigned index, std::shared_ptr<RamRegion> region) {
  if (index >= pci::kBarCount || !region) return false;
  std::lock_guard bus(m_board.Bus());
  Window& window = m_windows[index];
  if (!window.declared || window.kind != BarKind::Memory || region->Size() != BarSize(index))
    return false;
  window.ram = std::move(region);
  if (window.mapped) {
    Unmap(index);
    Update(index);
  }
  return true;
}

void BarFunction::Place(unsigned index, uint32_t address) {
  std::lock_guard bus(m_board.Bus());
  WriteConfig(pci::kBar0 + 4 * index, 4, address);
  uint16_t enable = m_windows[index].kind == BarKind::Io ? pci::kCommandIo : pci::kCommandMemory;
  WriteConfig(pci::kCommand, 2, Command() | enable);
}

void BarFunction::OnConfigWritten(unsigned offset, unsigned width) {
  for (unsigned index = 0; index < pci::kBarCount; ++index) Update(index);
}

void BarFunction::Unmap(unsigned index) {
  Window& window = m_windows[index];
  if (!window.mapped) return;
  if (window.kind == BarKind::Io) {
    m_board.Ports().Unmap(window.base);
  } else {
    m_board.Memory().Unmap(window.base);
  }
  window.mapped = false;
}

void BarFunction::Update(unsigned index) {
  Window& window = m_windows[index];
  if (!window.declared) return;
  uint32_t size = BarSize(index);
  uint32_t base = BarAddress(index);
  bool io = window.kind == BarKind::Io;
  bool enabled = (Command() & (io ? pci::kCommandIo : pci::kCommandMemory)) != 0;
  // While the software sizes the BAR it reads back the size mask, which is no address.
  uint32_t sizing = io ? (~(size - 1) & 0xFFFFFFFCu) : ~(size - 1);
  bool decode = enabled && base != 0 && base != sizing;
  if (window.mapped && (!decode || base != window.base)) Unmap(index);
  if (!decode || window.mapped) return;
  auto handlers = window.handlers;
  bool placed = io           ? m_board.Ports().Map(base, size, handlers)
                : window.ram ? m_board.Memory().MapRam(base, window.ram)
                             : m_board.Memory().MapRegisters(base, size, handlers);
  if (placed) {
    window.mapped = true;
    window.base = base;
  }
}

}  // namespace sim
