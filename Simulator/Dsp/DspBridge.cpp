/*
 * Presents the DSP to the host through two register windows and a RAM window, and passes what the
 * host does there on to the DspCore. The value in the local-0 base register decides whether window
 * 2 reaches the control register or the boot port. The core hears of three events: the end of a
 * host access to the RAM, a boot word and a change of reset. The window handlers use the shared
 * state without locking, whereas the public accessors take the bus themselves.
 */
#include "Simulator/Dsp/DspBridge.h"

#include <mutex>
#include <stdexcept>

#include "Simulator/Bus/BarFunction.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/RegisterLanes.h"

namespace sim {

DspBridge::DspBridge(LocalBoard& board, BarFunction& function) : m_board(board) {
  m_dspRam = RamRegion::Create(kDspRamSize);
  m_hostWindow = board.MapReservedRam(kHostWindow, kHostWindowSize);
  if (!m_dspRam || !m_hostWindow) throw std::runtime_error("no memory for the DSP bridge");
  function.SetHandlers(0, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadRegister(o, w); },
                                           [this](uint32_t o, unsigned w, uint32_t v) {
                                             WriteRegister(o, w, v);
                                           }});
  function.SetHandlers(2, RegisterHandlers{[this](uint32_t o, unsigned w) { return ReadLocal0(o, w); },
                                           [this](uint32_t o, unsigned w, uint32_t v) {
                                             WriteLocal0(o, w, v);
                                           }});
  if (!function.SetRam(3, m_dspRam)) throw std::runtime_error("the DSP RAM window does not fit");
}

DspBridge::~DspBridge() = default;

void DspBridge::SetCore(DspCore* core) {
  std::lock_guard bus(m_board.Bus());
  m_core = core;
}

void DspBridge::SetDmaChannel(BridgeDmaChannel* channel) {
  std::lock_guard bus(m_board.Bus());
  m_dma = channel;
}

// Gives the stored word, without the DMA forwarding and the handshake value that ReadRegister
// adds.
uint32_t DspBridge::Register(uint32_t offset) const {
  std::lock_guard bus(m_board.Bus());
  return offset < kRegisterSize ? m_registers[offset / 4] : 0;
}

uint32_t DspBridge::ControlRegister() const {
  std::lock_guard bus(m_board.Bus());
  return m_control;
}

// The bit is active low: clear means that the DSP is held in reset, as WriteLocal0 also reads it.
bool DspBridge::InReset() const { return (ControlRegister() & kResetBit) == 0; }

void DspBridge::HoldDspAccess(bool held) {
  std::lock_guard bus(m_board.Bus());
  m_holdDspAccess = held;
}

void DspBridge::HoldBootPortBusy(bool held) {
  std::lock_guard bus(m_board.Bus());
  m_holdBootBusy = held;
}

uint32_t DspBridge::ReadRegister(uint32_t offset, unsigned width) {
  // The + 4 takes in narrow accesses to the upper bytes of the last DMA register.
  if (offset >= kDmaFirst && offset < kDmaLast + 4) {
    return m_dma ? m_dma->ReadDmaRegister(offset, width) : AllOnes(width);
  }
  uint32_t aligned = offset & ~3u;
  uint32_t word = m_registers[aligned / 4];
  // The DSP's side of the RAM handshake: it never holds the flag across a host access here,
  // since it answers the mailbox while the host waits on the bus.
  if (aligned == kDspAccess) word = m_holdDspAccess ? 1 : 0;
  return Lane(word, offset, width);
}

void DspBridge::WriteRegister(uint32_t offset, unsigned width, uint32_t value) {
  if (offset >= kDmaFirst && offset < kDmaLast + 4) {
    if (m_dma) m_dma->WriteDmaRegister(offset, width, value);
    return;
  }
  uint32_t aligned = offset & ~3u;
  if (aligned == kDspAccess) return;
  uint32_t before = m_registers[aligned / 4];
  m_registers[aligned / 4] = Merge(before, offset, width, value);
  // Only the whole word falling to zero ends the access: clearing the low byte of 0x0101 leaves
  // 0x0100 and tells the core nothing.
  if (aligned == kHostAccess && before != 0 && m_registers[aligned / 4] == 0 && m_core) {
    m_core->OnHostAccessDone();
  }
}

uint32_t DspBridge::ReadLocal0(uint32_t offset, unsigned width) {
  if (offset >= 4 || m_registers[kLocal0Base / 4] != kSelectControl) return AllOnes(width);
  uint32_t word = m_control & ~kBootBusyBits;
  if (m_holdBootBusy) word |= kBootBusyBits;
  return Lane(word, offset, width);
}

void DspBridge::WriteLocal0(uint32_t offset, unsigned width, uint32_t value) {
  uint32_t select = m_registers[kLocal0Base / 4];
  if (select == kSelectBootPort) {
    // The DSP reads its boot port only while it runs its boot loader, out of reset.
    if (offset == 0 && width >= 2 && m_core && (m_control & kResetBit)) {
      // Only the low 16 bits are passed on: a 32-bit write of 0x00011234 delivers 0x1234.
      m_core->OnBootWord(static_cast<uint16_t>(value));
    }
    return;
  }
  if (select != kSelectControl || offset >= 4) return;
  uint32_t before = m_control;
  // The busy bits are never stored, so a host writing back what it read cannot set them;
  // ReadLocal0 adds them while busy is held.
  m_control = Merge(m_control, offset, width, value) & ~kBootBusyBits;
  bool wasHeld = (before & kResetBit) == 0;
  bool held = (m_control & kResetBit) == 0;
  // The core is told of changes only, after m_control is updated; writing the same reset level
  // again does not restart it.
  if (m_core && wasHeld != held) m_core->OnReset(held);
}

}  // namespace sim
