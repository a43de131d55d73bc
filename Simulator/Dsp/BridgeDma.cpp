/*
 * Holds the DMA registers and carries out a transfer within the register write that starts it.
 * Each write is merged into its 32-bit word, and a command word whose two low bits are then set
 * runs the engine. Run moves the bytes between the board's memory and the local side, which is
 * lent memory or the engine's own staging buffer, and then sets the done bit.
 */
#include "Simulator/Dsp/BridgeDma.h"

#include <cstring>
#include <utility>

#include "Platform/Devices/Board.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/RegisterLanes.h"

namespace sim {
namespace {

constexpr uint32_t kPciAddress = 0x84;
constexpr uint32_t kLocalAddress = 0x88;
constexpr uint32_t kCount = 0x8C;
constexpr uint32_t kDirection = 0x90;
constexpr uint32_t kCommand = 0xA8;
constexpr uint32_t kToPci = 8;
// The largest transfer the engine takes (its byte count register is 23 bits wide).
constexpr uint32_t kMaxCount = 8u << 20;

}  // namespace

BridgeDma::BridgeDma(LocalBoard& board, LocalMemory localMemory)
    : m_board(board), m_localMemory(std::move(localMemory)) {}

uint32_t BridgeDma::ReadDmaRegister(uint32_t offset, unsigned width) {
  if (offset < kFirstRegister || offset > kLastRegister + 3) return AllOnes(width);
  return Lane(m_registers[(offset - kFirstRegister) / 4], offset, width);
}

void BridgeDma::WriteDmaRegister(uint32_t offset, unsigned width, uint32_t value) {
  if (offset < kFirstRegister || offset > kLastRegister + 3) return;
  uint32_t& word = m_registers[(offset - kFirstRegister) / 4];
  word = Merge(word, offset, width, value);
  if ((offset & ~3u) == kCommand && (word & 3) == 3) {
    // The low byte is cleared before the run, so a later write to another lane does not start the
    // transfer again: 0x03 becomes 0x00, and Run makes it 0x10.
    word &= ~0xFFu;
    Run();
  }
}

uint8_t* BridgeDma::Local(uint32_t address, uint32_t size) {
  if (address < kLocalBase) return nullptr;
  uint32_t offset = address - kLocalBase;
  if (m_localMemory) return m_localMemory(offset, size);
  if (static_cast<uint64_t>(offset) + size > kMaxCount) return nullptr;
  if (m_staging.size() < offset + size) m_staging.resize(offset + size);
  // Growing the buffer may move it, so the pointer holds only until the next call.
  return m_staging.data() + offset;
}

void BridgeDma::Run() {
  uint32_t& command = m_registers[(kCommand - kFirstRegister) / 4];
  ++m_transfers;
  if (m_stalled) return;
  uint32_t count = m_registers[(kCount - kFirstRegister) / 4];
  uint32_t pci = m_registers[(kPciAddress - kFirstRegister) / 4];
  uint32_t local = m_registers[(kLocalAddress - kFirstRegister) / 4];
  bool toPci = (m_registers[(kDirection - kFirstRegister) / 4] & kToPci) != 0;
  uint8_t* memory = count <= kMaxCount ? Local(local, count) : nullptr;
  if (count && memory && !m_dropping) {
    AddressSpace& space = m_board.Memory();
    if (!toPci) {
      space.CopyOut(pci, memory, count);
    } else if (!space.CopyIn(pci, memory, count)) {
      // Not RAM: a port that takes the data a word at a time.
      for (uint32_t i = 0; i + 4 <= count; i += 4) {
        uint32_t word;
        std::memcpy(&word, memory + i, 4);
        space.Write(pci, 4, word);
      }
    }
  }
  // Done is set even when nothing moved: a zero or oversized count, an absent local range, or
  // dropping.
  command |= kDone;
}

}  // namespace sim
