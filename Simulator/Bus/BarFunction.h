// A PCI function whose base address registers open windows on the board: each declared BAR is
// decoded (memory windows in the address space, I/O windows in the port space) at the address
// the software programmed, while the command word enables that kind of decoding, and is taken
// off the bus when the BAR moves, is being sized or decoding is turned off. What a window does
// is given by its handlers, which a model may set (or change) at any time.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Devices/RamRegion.h"
#include "Simulator/Bus/AddressSpace.h"
#include "Simulator/Bus/PciFunction.h"

namespace sim {

class LocalBoard;

class BarFunction : public PciFunction {
 public:
  BarFunction(LocalBoard& board, const PciIdentity& identity);
  ~BarFunction() override;

  // Declares BAR `index` (see PciFunction::DeclareBar) with the handlers of its window.
  bool DeclareWindow(unsigned index, uint32_t size, BarKind kind, RegisterHandlers handlers = {});
  // Declares memory BAR `index` over RAM-like storage (graphics memory): the window is plain
  // memory of the region's size, which keeps its contents while the BAR moves.
  bool DeclareRamWindow(unsigned index, std::shared_ptr<RamRegion> ram);
  void SetHandlers(unsigned index, RegisterHandlers handlers);
  // Backs memory BAR `index` with RAM-like storage in place of handlers, so that the platform
  // reaches the window as shared memory. False unless the region is exactly the BAR's size.
  bool SetRam(unsigned index, std::shared_ptr<RamRegion> region);
  // Programs a BAR and turns decoding on, as the board's firmware does for fixed devices.
  void Place(unsigned index, uint32_t address);
  // Whether BAR `index` decodes now, and where.
  bool IsDecoded(unsigned index) const { return m_windows[index].mapped; }
  uint32_t DecodedAt(unsigned index) const { return m_windows[index].base; }

 protected:
  void OnConfigWritten(unsigned offset, unsigned width) override;
  LocalBoard& Board() { return m_board; }

 private:
  struct Window {
    bool declared = false;
    BarKind kind = BarKind::Memory;
    RegisterHandlers handlers;
    std::shared_ptr<RamRegion> ram;
    bool mapped = false;
    uint32_t base = 0;
  };
  void Update(unsigned index);
  void Unmap(unsigned index);

  LocalBoard& m_board;
  Window m_windows[pci::kBarCount];
};

}  // namespace sim
