// The SPI master of the general I/O FPGA (device 13, register 0x50) that reaches the keyboard
// microcontroller's programming interface.
//
// A written word: bits 31..29 the programming interface's lines (31 connects the master to the
// controller, 30 with 31 holds the controller in reset), bit 28 the access strobe, bits 23..16
// the byte written, bits 15..14 the sub-register (0 control, 1 status, 2 data, 3 extension),
// bits 13..12 the access kind (1 read, 3 write). A strobed read latches the sub-register's value
// into the low byte of the word read back; bits 31..29 read back as last written.
// Control 0x40 enables the master, 0x10 makes it the master; a byte written to the data
// sub-register while both are set is exchanged at once and its answer queued for reading.
// Status: bit 0 the receive queue is empty, bit 2 the transmit queue is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace sim {

class AvrIsp;

class SpiMaster {
 public:
  static constexpr uint32_t kOffset = 0x50;
  static constexpr size_t kQueueDepth = 16;

  explicit SpiMaster(AvrIsp& controller) : m_controller(controller) {}

  uint32_t Read() const;
  void Write(uint32_t value);

  // The control side: a stalled master never sends what it was given.
  void SetStalled(bool stalled);
  // A byte the controller sent on its own, left in the receive queue.
  void InjectReceived(uint8_t byte);
  uint8_t Control() const { return m_control; }

 private:
  uint8_t ReadSubRegister(unsigned which);
  void Pump();

  AvrIsp& m_controller;
  uint32_t m_lines = 0;
  uint8_t m_latched = 0;
  uint8_t m_control = 0;
  uint8_t m_extension = 0;
  bool m_stalled = false;
  std::deque<uint8_t> m_transmit;
  std::deque<uint8_t> m_receive;
};

}  // namespace sim
