// The Super I/O's ACCESS.bus (I2C) master at ports 0x840..0x845 and the devices on its bus.
// The master runs the bus as the real one does: start (or repeated start) makes it master, the
// first byte after a start is the address with the read/write bit, a stall after start holds the
// transfer until the software clears it, a device that does not acknowledge sets NEGACK, bytes
// move through the data register (SDAST when it is ready), the ACK bit answers the next received
// byte with a negative acknowledge, and stop releases the bus. Status bits are cleared by
// writing ones. A data byte written when the master holds no transfer is a bus error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Simulator/Mainboard/SerialEeprom.h"

namespace sim {

class AccessBusController {
 public:
  static constexpr uint32_t kBase = 0x840;
  enum Register : uint32_t { kData = 0, kStatus = 1, kControlStatus = 2, kControl1 = 3, kOwnAddress = 4, kControl2 = 5 };
  // Status bits.
  static constexpr uint8_t kMaster = 0x02, kStall = 0x08, kNegAck = 0x10, kBusError = 0x20,
                           kDataReady = 0x40;
  // Control-status bits.
  static constexpr uint8_t kBusBusy = 0x02, kSdaLevel = 0x10, kToggleScl = 0x20;
  // Control 1 bits.
  static constexpr uint8_t kStart = 0x01, kStop = 0x02, kInterruptEnable = 0x04, kAck = 0x10,
                           kStallAfterStart = 0x80;
  static constexpr uint8_t kEnable = 0x01;

  // Devices by their 7-bit address shifted left (the address byte with the R/W bit clear).
  void Attach(uint8_t address, std::shared_ptr<SerialEeprom> device);
  SerialEeprom* Device(uint8_t address) const;

  uint8_t Read(uint32_t offset);
  void Write(uint32_t offset, uint8_t value);

  // A device holding SDA low for `toggles` SCL pulses (a transfer cut short); ~0u for ever.
  void HoldSda(unsigned toggles) { m_sdaHeld = toggles; }
  // The bus goes back to power-on state (enable cleared, no transfer).
  void Reset();

 private:
  enum class Phase { Idle, Address, Transmit, Receive, Stalled, Dead };
  void Release();
  void Proceed();
  void LoadNextByte();

  std::map<uint8_t, std::shared_ptr<SerialEeprom>> m_devices;
  uint8_t m_status = 0;
  uint8_t m_controlStatus = 0;
  uint8_t m_control1 = 0;
  uint8_t m_ownAddress = 0;
  uint8_t m_control2 = 0;
  uint8_t m_data = 0xFF;
  Phase m_phase = Phase::Idle;
  Phase m_afterStall = Phase::Idle;
  SerialEeprom* m_target = nullptr;
  bool m_lastByte = false;  // the master will not acknowledge the byte now in the data register
  unsigned m_sdaHeld = 0;
};

}  // namespace sim
