// The 1-Wire bus master of the module's interface FPGA (a 32-bit register in its configuration
// window) and the identification memory of the probe plugged into the module's connector.
//
// Register: bits 0-7 byte to send, 8-15 byte received, 16 start sending, 17 start receiving,
// 18 reset pulse with presence detection, 19 mode bit, 24 done (read-only), 25 presence
// (read-only). The start bits clear themselves; every operation completes at once.
//
// The probe memory answers a reset with its presence, read ROM (0x33) with its 8-byte ROM id
// (family code first, 1-Wire CRC-8 last), skip ROM (0xCC) and, after a ROM command, read memory
// (0xF0) with a two-byte address (low byte first), then its bytes from there on. A receive that no
// device drives reads 0xFF.
//
// It is written through its 32-byte scratchpad: write scratchpad (0x0F) with the target address
// (low byte first) and data up to the end of the target's 32-byte page; read scratchpad (0xAA)
// gives the target address, the ending offset byte (bits 0-4 the offset of the last byte written,
// bit 5 a partial last byte, never set here, bit 7 the copy done) and the bytes from the target's
// offset to the ending offset; copy scratchpad (0x55) with the address and the ending offset byte
// as read copies those bytes into the memory and then answers 0xAA, and any other authorisation
// copies nothing.
//
// Controls (registered on the board):
//   onewire.probe    1 plugged, 0 unplugged
//   onewire.rom      14 hex digits: family code and the six serial bytes, in bus order; the CRC
//                    is computed. 16 digits (as shown) carry the CRC, which must match
//   onewire.memory   hex bytes written into the memory from address 0
//   onewire.hang     1: the master never signals done (a broken bus master)
//   onewire.protected  1: the memory is write-protected; a copy of the scratchpad leaves it as it is
//   onewire.unanswered  N: the next N reset pulses find no presence although the probe is
//                    plugged (a probe still settling in its connector)
// Profile key "onewire.probe = plugged" plugs a probe at power-on.
#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class LocalBoard;

class OneWireMaster {
 public:
  static constexpr uint32_t kDone = 1u << 24;
  static constexpr uint32_t kPresence = 1u << 25;
  static constexpr uint32_t kMemorySize = 1024;

  // Registers the controls on the board.
  explicit OneWireMaster(LocalBoard& board);

  uint32_t Read() const { return m_register; }
  void Write(uint32_t value);

  // The control side (the board's bus held).
  void Plug(bool plugged) { m_plugged = plugged; }
  // Called after the control plugs or unplugs the probe (a change only).
  void SetPlugListener(std::function<void(bool)> listener) { m_plugListener = std::move(listener); }
  bool Plugged() const { return m_plugged; }
  // Family code and serial; the CRC is added.
  void SetRom(const std::array<uint8_t, 7>& familyAndSerial);
  const std::array<uint8_t, 8>& Rom() const { return m_rom; }
  void Fill(uint32_t address, const std::vector<uint8_t>& bytes);
  void SetHang(bool hang) { m_hang = hang; }
  void SetProtected(bool writeProtected) { m_protected = writeProtected; }
  void SetUnansweredResets(unsigned count) { m_unanswered = count; }

  // The 1-Wire CRC-8 (x^8 + x^5 + x^4 + 1, least significant bit first).
  static uint8_t Crc8(const uint8_t* data, size_t length);

 private:
  enum class State {
    Idle, RomCommand, ReadRom, Function, AddressLow, AddressHigh, ReadMemory,
    ScratchLow, ScratchHigh, WriteScratch, ReadScratch, CopyLow, CopyHigh, CopyEnding, Copied
  };
  static constexpr unsigned kPageSize = 32;
  // A function command that ended a ROM command.
  void Function(uint8_t byte);
  void CopyScratchpad(uint8_t ending);
  bool Reset();
  void Send(uint8_t byte);
  uint8_t Receive();
  void RegisterControls(LocalBoard& board);

  std::function<void(bool)> m_plugListener;

  uint32_t m_register = 0;
  bool m_plugged = false;
  bool m_hang = false;
  bool m_protected = false;
  unsigned m_unanswered = 0;
  State m_state = State::Idle;
  unsigned m_romIndex = 0;
  uint16_t m_address = 0;
  std::array<uint8_t, 8> m_rom{};
  std::vector<uint8_t> m_memory = std::vector<uint8_t>(kMemorySize, 0xFF);
  std::array<uint8_t, kPageSize> m_scratchpad{};
  uint16_t m_target = 0;
  uint8_t m_ending = 0;  // the ending offset byte of the scratchpad
  unsigned m_scratchIndex = 0;
  uint16_t m_copyTarget = 0;
};

}  // namespace sim
