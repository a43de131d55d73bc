// The configuration stream that our FPGA images carry, as the board's FPGAs take it: through the
// slave-serial lines (the body of a bit file) or through the interface FPGA's configuration port
// (a deciphered DMA image). Little-endian:
//
//   0   u32  sync word 0x5AC3E10F
//   4   u16  PCI device id the FPGA answers with once configured
//   6   u16  0
//   8   u32  payload length n (at most kMaxFramePayload)
//   12  u32  version word of the design
//   16  n    payload
//   16+n u32 CRC-32 of bytes 0 .. 16+n-1
//
// Bytes after a complete frame are ignored (the loaders clock a few more, and pad to blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

constexpr uint32_t kFrameSync = 0x5AC3E10F;
constexpr uint32_t kFrameHeaderSize = 16;
constexpr uint32_t kFrameTrailerSize = 4;
constexpr uint32_t kMaxFramePayload = 4u << 20;

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

// A frame for `deviceId` with a payload of `payloadLength` bytes that `seed` makes up.
std::vector<uint8_t> BuildConfigurationFrame(uint16_t deviceId, uint32_t version,
                                             uint32_t payloadLength, uint32_t seed);

// Takes a stream byte by byte and says whether it configured the FPGA of `deviceId`.
class ConfigurationReceiver {
 public:
  enum class State { Receiving, Configured, Error };

  explicit ConfigurationReceiver(uint16_t deviceId) : m_deviceId(deviceId) {}

  void Reset();
  void Feed(uint8_t byte);
  State GetState() const { return m_state; }
  uint32_t Version() const { return m_version; }
  uint64_t BytesTaken() const { return m_taken; }

 private:
  uint32_t Word(uint32_t offset) const;

  uint16_t m_deviceId;
  State m_state = State::Receiving;
  std::vector<uint8_t> m_header;  // the header, then the trailer
  uint32_t m_payload = 0;
  uint32_t m_received = 0;  // payload bytes so far
  uint32_t m_crc = 0;
  uint32_t m_version = 0;
  uint64_t m_taken = 0;
};

}  // namespace sim
