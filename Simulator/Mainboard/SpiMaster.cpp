/*
 * A written word sets the interface lines and, if strobed, reads or writes one sub-register. Data
 * bytes wait in m_transmit until Pump exchanges them with the controller and queues the answers in
 * m_receive.
 */
#include "Simulator/Mainboard/SpiMaster.h"

#include "Simulator/Mainboard/AvrIsp.h"

namespace sim {
namespace {

constexpr uint32_t kStrobe = 1u << 28;
constexpr uint8_t kEnabled = 0x40;
constexpr uint8_t kMaster = 0x10;

}  // namespace

uint32_t SpiMaster::Read() const { return m_lines << 29 | m_latched; }

void SpiMaster::Write(uint32_t value) {
  m_lines = value >> 29;
  // The lines take effect even without a strobe; 0xC0000000 gives 6 and holds the controller in
  // reset.
  m_controller.SetHeldInReset((m_lines & 6) == 6);
  if (!(value & kStrobe)) return;
  unsigned which = (value >> 14) & 3;
  unsigned kind = (value >> 12) & 3;
  uint8_t byte = static_cast<uint8_t>(value >> 16);
  if (kind == 1) {
    // The queue is popped here, not in Read, so reading the word repeatedly returns the same byte.
    m_latched = ReadSubRegister(which);
    return;
  }
  if (kind != 3) return;
  switch (which) {
    case 0: m_control = byte; break;
    case 1: break;  // writing the status clears its flags; the queues are not flags
    case 2:
      if (m_transmit.size() < kQueueDepth) m_transmit.push_back(byte);
      break;
    default: m_extension = byte; break;
  }
  Pump();
}

uint8_t SpiMaster::ReadSubRegister(unsigned which) {
  switch (which) {
    case 0: return m_control;
    case 1: return static_cast<uint8_t>((m_receive.empty() ? 1 : 0) | (m_transmit.empty() ? 4 : 0));
    case 2: {
      if (m_receive.empty()) return 0xFF;
      uint8_t byte = m_receive.front();
      m_receive.pop_front();
      return byte;
    }
    default: return m_extension;
  }
}

void SpiMaster::Pump() {
  // Bytes queued too early are kept; the control write that sets both bits, or the end of a stall,
  // sends them.
  if (m_stalled || (m_control & (kEnabled | kMaster)) != (kEnabled | kMaster)) return;
  while (!m_transmit.empty()) {
    uint8_t answer = m_controller.Exchange(m_transmit.front());
    m_transmit.pop_front();
    // With 16 answers waiting, the byte is still exchanged but its answer is lost.
    if (m_receive.size() < kQueueDepth) m_receive.push_back(answer);
  }
}

void SpiMaster::SetStalled(bool stalled) {
  m_stalled = stalled;
  Pump();
}

void SpiMaster::InjectReceived(uint8_t byte) {
  if (m_receive.size() < kQueueDepth) m_receive.push_back(byte);
}

}  // namespace sim
