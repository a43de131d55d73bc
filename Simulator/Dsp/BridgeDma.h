// The DMA channel of the module's PCI bridge (registers 0x80..0xA8 of its register window):
//   0x80 mode, 0x84 PCI address, 0x88 local address, 0x8C byte count, 0x90 direction
//   (0 PCI to local, 8 local to PCI), 0xA8 command and status byte (3 starts, bit 4 done).
// A transfer runs at once when started. Reading from the PCI side takes RAM (a DMA buffer);
// writing to it fills RAM, or feeds a register window 32 bits at a time at the one address
// given (a port, such as the interface FPGA's configuration data port). Local addresses from
// 0x80000000 are the bridge's local memory, which the bridge model lends (the DSP's RAM).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Simulator/Dsp/DspBridge.h"

namespace sim {

class LocalBoard;

class BridgeDma final : public BridgeDmaChannel {
 public:
  static constexpr uint32_t kFirstRegister = 0x80;
  static constexpr uint32_t kLastRegister = 0xA8;
  static constexpr uint32_t kLocalBase = 0x80000000;
  static constexpr uint8_t kDone = 0x10;

  // `localMemory(offset, size)`: the bridge's local memory from kLocalBase + offset, or null
  // when the range is not there. Without it the engine stages through a buffer of its own.
  using LocalMemory = std::function<uint8_t*(uint32_t offset, uint32_t size)>;
  explicit BridgeDma(LocalBoard& board, LocalMemory localMemory = {});

  uint32_t ReadDmaRegister(uint32_t offset, unsigned width) override;
  void WriteDmaRegister(uint32_t offset, unsigned width, uint32_t value) override;

  // A channel that never reports done, or one that reports done without moving the data, for
  // tests of the loaders' time-outs.
  void SetStalled(bool stalled) { m_stalled = stalled; }
  void SetDropping(bool dropping) { m_dropping = dropping; }
  // Transfers started since power-on.
  uint64_t Transfers() const { return m_transfers; }

 private:
  void Run();
  uint8_t* Local(uint32_t address, uint32_t size);

  LocalBoard& m_board;
  LocalMemory m_localMemory;
  std::vector<uint8_t> m_staging;
  uint32_t m_registers[(kLastRegister - kFirstRegister) / 4 + 1] = {};
  bool m_stalled = false;
  bool m_dropping = false;
  uint64_t m_transfers = 0;
};

}  // namespace sim
