// The acquisition module's PCI bridge (bus 0, device 15) between the host and the module's DSP.
//
//   BAR0  256 bytes: the bridge's local configuration registers
//         0x00 local space 0 range, 0x04 local space 0 base (0xE0000001 shows the DSP control
//         register in the local-space-0 window, 0xC0000001 the DSP's serial boot port),
//         0x48 host-access flag (the host sets it around its DSP RAM accesses), 0x4C DSP-access
//         flag (read-only: the DSP holds it while it touches its RAM), 0x6C a control word kept
//         for the programming tools, 0xF0/0xF4 local space 1 range and base; 0x80..0xA8 the DMA
//         channel, answered by the channel delegate when one is set
//   BAR2  4 MB: local space 0, word 0: the DSP control register (bit 3 0 holds the DSP in
//         reset, its rise ends the reset; bits 28..31 the boot port's busy bits) or the 16-bit
//         boot port
//   BAR3  4 MB: DSP RAM from local address 0x80000000, plain shared memory
//
// The DSP also shares 128 KB of host memory at physical 0x01BE0000 with the host (the host
// window), kept out of the DMA buffers.
//
// What runs on the DSP (the program model) sees the bridge through DspCore: reset edges, the
// boot-port words and the end of each host access to its RAM (the host clearing its flag), which
// is when it looks at its mailbox. Every callback runs with the board's bus held.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Devices/RamRegion.h"

namespace sim {

class BarFunction;
class LocalBoard;

class DspCore {
 public:
  // Bit 3 of the control register fell (held) or rose (released).
  virtual void OnReset(bool held) = 0;
  virtual void OnBootWord(uint16_t word) = 0;
  // The host cleared its access flag: what it wrote to DSP RAM is in place.
  virtual void OnHostAccessDone() = 0;

 protected:
  ~DspCore() = default;
};

// The bridge's DMA channel (registers 0x80..0xA8), built by the DMA engine's model. Offsets are
// those of the register window; called with the bus held.
class BridgeDmaChannel {
 public:
  virtual uint32_t ReadDmaRegister(uint32_t offset, unsigned width) = 0;
  virtual void WriteDmaRegister(uint32_t offset, unsigned width, uint32_t value) = 0;

 protected:
  ~BridgeDmaChannel() = default;
};

class DspBridge {
 public:
  static constexpr uint32_t kRegisterSize = 0x100;
  static constexpr uint32_t kLocalWindowSize = 0x400000;
  static constexpr uint32_t kDspRamSize = kLocalWindowSize;
  static constexpr uint32_t kHostWindow = 0x01BE0000;
  static constexpr uint32_t kHostWindowSize = 0x20000;

  static constexpr uint32_t kLocal0Range = 0x00;
  static constexpr uint32_t kLocal0Base = 0x04;
  static constexpr uint32_t kHostAccess = 0x48;
  static constexpr uint32_t kDspAccess = 0x4C;
  static constexpr uint32_t kControl6C = 0x6C;
  static constexpr uint32_t kDmaFirst = 0x80;
  static constexpr uint32_t kDmaLast = 0xA8;
  static constexpr uint32_t kLocal1Range = 0xF0;
  static constexpr uint32_t kLocal1Base = 0xF4;

  static constexpr uint32_t kSelectControl = 0xE0000001;
  static constexpr uint32_t kSelectBootPort = 0xC0000001;
  static constexpr uint32_t kResetBit = 1u << 3;
  static constexpr uint32_t kBootBusyBits = 0xF0000000;

  // Gives the bridge function's windows their meaning; the board must be building its models.
  DspBridge(LocalBoard& board, BarFunction& function);
  ~DspBridge();
  DspBridge(const DspBridge&) = delete;
  DspBridge& operator=(const DspBridge&) = delete;

  // Null to detach. The core and the channel outlive their registration.
  void SetCore(DspCore* core);
  void SetDmaChannel(BridgeDmaChannel* channel);

  LocalBoard& Board() { return m_board; }
  // The DSP's RAM (local space 1) and the host window, for the DSP's side and for tests.
  const std::shared_ptr<RamRegion>& DspRam() const { return m_dspRam; }
  const std::shared_ptr<RamRegion>& HostWindow() const { return m_hostWindow; }

  // Register contents (taken under the bus).
  uint32_t Register(uint32_t offset) const;
  uint32_t ControlRegister() const;
  bool InReset() const;

  // Test handles: the DSP keeps its access flag, or the boot port its busy bits, set.
  void HoldDspAccess(bool held);
  void HoldBootPortBusy(bool held);

 private:
  uint32_t ReadRegister(uint32_t offset, unsigned width);
  void WriteRegister(uint32_t offset, unsigned width, uint32_t value);
  uint32_t ReadLocal0(uint32_t offset, unsigned width);
  void WriteLocal0(uint32_t offset, unsigned width, uint32_t value);

  LocalBoard& m_board;
  std::shared_ptr<RamRegion> m_dspRam;
  std::shared_ptr<RamRegion> m_hostWindow;
  uint32_t m_registers[kRegisterSize / 4] = {};
  uint32_t m_control = 0;
  bool m_holdDspAccess = false;
  bool m_holdBootBusy = false;
  DspCore* m_core = nullptr;
  BridgeDmaChannel* m_dma = nullptr;
};

}  // namespace sim
