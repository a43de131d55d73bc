#include "Simulator/Bus/ConfigurationFrame.h"

#include <array>

namespace sim {
namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

void PutWord(std::vector<uint8_t>& out, uint32_t value, unsigned bytes = 4) {
  for (unsigned i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> BuildConfigurationFrame(uint16_t deviceId, uint32_t version,
                                             uint32_t payloadLength, uint32_t seed) {
  std::vector<uint8_t> frame;
  frame.reserve(kFrameHeaderSize + payloadLength + kFrameTrailerSize);
  PutWord(frame, kFrameSync);
  PutWord(frame, deviceId, 2);
  PutWord(frame, 0, 2);
  PutWord(frame, payloadLength);
  PutWord(frame, version);
  uint32_t state = seed | 1;
  for (uint32_t i = 0; i < payloadLength; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    frame.push_back(static_cast<uint8_t>(state));
  }
  PutWord(frame, Crc32(frame.data(), frame.size()));
  return frame;
}

void ConfigurationReceiver::Reset() {
  m_state = State::Receiving;
  m_header.clear();
  m_payload = m_received = m_crc = m_version = 0;
  m_taken = 0;
}

uint32_t ConfigurationReceiver::Word(uint32_t offset) const {
  return m_header[offset] | (m_header[offset + 1] << 8) | (m_header[offset + 2] << 16) |
         (static_cast<uint32_t>(m_header[offset + 3]) << 24);
}

void ConfigurationReceiver::Feed(uint8_t byte) {
  if (m_state != State::Receiving) return;
  ++m_taken;
  if (m_header.size() < kFrameHeaderSize) {
    m_header.push_back(byte);
    m_crc = Crc32(&byte, 1, m_crc);
    if (m_header.size() == 4 && Word(0) != kFrameSync) m_state = State::Error;
    if (m_header.size() == kFrameHeaderSize) {
      uint16_t device = static_cast<uint16_t>(m_header[4] | (m_header[5] << 8));
      m_payload = Word(8);
      m_version = Word(12);
      // A design for another device, or a length no FPGA of the board could hold.
      if (device != m_deviceId || m_payload > kMaxFramePayload) m_state = State::Error;
    }
    return;
  }
  if (m_received < m_payload) {
    ++m_received;
    m_crc = Crc32(&byte, 1, m_crc);
    return;
  }
  m_header.push_back(byte);
  if (m_header.size() == kFrameHeaderSize + kFrameTrailerSize) {
    m_state = Word(kFrameHeaderSize) == m_crc ? State::Configured : State::Error;
  }
}

}  // namespace sim
