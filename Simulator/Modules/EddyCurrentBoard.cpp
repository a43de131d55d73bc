/*
 * Answers the register window from a byte array, the configuration window from a word array and
 * the acquisition port, and the memory window from a second byte array. The constructor connects
 * these to the interface through handlers that capture this. A configuration load crosses two
 * windows: setting bit 0 of the control word resets the receiver, BAR0 writes then feed it, and
 * the status word shows the outcome.
 */
#include "Simulator/Modules/EddyCurrentBoard.h"

#include <memory>
#include <mutex>

#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/MemoryWindow.h"
#include "Simulator/Bus/RegisterLanes.h"
#include "Simulator/Modules/ModuleSlot.h"

namespace sim {

EddyCurrentBoard::EddyCurrentBoard(LocalBoard& board, BarFunction& moduleInterface)
    : m_board(board),
      m_registers(kRegisterWindowSize),
      m_memory(kMemoryWindowSize),
      m_acquisition(kAcquisitionDesign, board.Profile().Get("mainboard.fpgas", "placed") != "absent") {
  // Stored straight into the array, since WriteRegisters would refuse this word.
  WriteWindow(m_registers, kVersionRegister, 4, board.Profile().Number("module.fpga_version", 16, kFpgaVersion));
  moduleInterface.SetHandlers(
      0, RegisterHandlers{{}, [this](uint32_t, unsigned w, uint32_t v) { m_acquisition.WriteData(v, w); }});
  moduleInterface.SetHandlers(
      1, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadRegisters(o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteRegisters(o, w, v); }});
  // Plain memory needs no special cases, so the handlers go directly to the window helpers.
  moduleInterface.SetHandlers(
      2, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadWindow(m_memory, o, w); },
                          [this](uint32_t o, unsigned w, uint32_t v) { WriteWindow(m_memory, o, w, v); }});
}

EddyCurrentBoard::~EddyCurrentBoard() = default;

uint32_t EddyCurrentBoard::ReadRegisters(uint32_t offset, unsigned width) {
  if (offset >= kConfigWindowOffset && offset < kConfigWindowOffset + kConfigWindowSize) {
    // Clearing the low two bits makes a byte access select its whole word; Lane then gets the
    // original offset to pick the bytes.
    uint32_t config = (offset & ~3u) - kConfigWindowOffset;
    uint32_t word = config == 0   ? m_acquisition.Status()
                    : config == 4 ? m_acquisition.Control()
                                  : m_config[config / 4];
    return Lane(word, offset, width);
  }
  return ReadWindow(m_registers, offset, width);
}

void EddyCurrentBoard::WriteRegisters(uint32_t offset, unsigned width, uint32_t value) {
  uint32_t aligned = offset & ~3u;
  if (offset >= kConfigWindowOffset && offset < kConfigWindowOffset + kConfigWindowSize) {
    uint32_t config = aligned - kConfigWindowOffset;
    // Control goes through the port, not m_config, because a rising bit 0 has to reset the
    // receiver. The port may also clear that bit itself when a load completes, so a stored copy
    // would go stale.
    if (config == 4) {
      m_acquisition.WriteControl(Merge(m_acquisition.Control(), offset, width, value));
    } else if (config != 0) {
      m_config[config / 4] = Merge(m_config[config / 4], offset, width, value);
    }
    return;
  }
  // Compares the aligned offset, so a byte write at 0x425 is ignored too.
  if (aligned == kVersionRegister) return;
  WriteWindow(m_registers, offset, width, value);
}

// Takes the bus lock, so callers must not already hold it unless that lock can be taken again by
// its owner.
bool EddyCurrentBoard::AcquisitionConfigured() const {
  std::lock_guard guard(m_board.Bus());
  return m_acquisition.Configured();
}

namespace {
ModelRegistration g_registration("EddyCurrent", MakeInModuleSlot<EddyCurrentBoard>);
}  // namespace

}  // namespace sim
