// The companion chip's AC'97 codec controller and the codec behind it: a 256-byte register
// window at physical kAudioCodecWindow.
//
//   offset 8   reply    bits 0..15 the value read, 16 and 17 set once a reply arrived,
//                       24..31 the index of the codec register it belongs to
//   offset 12  command  bits 0..15 the value, 24..30 the codec register index, 31 start;
//                       bit 16 reads as busy
// A command word written without the start bit is staged; the start bit then sends the staged
// word as a write when it names the same word, else reads the register it names. Starting a
// command clears the reply's arrival bits; a read's reply arrives at once.
//
// The codec keeps 64 16-bit registers (even indexes 0x00..0x7E) with the AC'97 defaults;
// writing register 0 resets them.
#pragma once

#include <cstdint>

namespace sim {

class LocalBoard;

constexpr uint32_t kAudioCodecWindow = 0x40011000;

class AudioCodec {
 public:
  explicit AudioCodec(LocalBoard& board);

  // The control side.
  uint16_t Register(unsigned index) const { return m_registers[(index / 2) % 64]; }
  void SetRegister(unsigned index, uint16_t value) { m_registers[(index / 2) % 64] = value; }
  unsigned Writes() const { return m_writes; }
  // A controller that stays busy (the codec link is down).
  void SetStuckBusy(bool stuck) { m_stuckBusy = stuck; }

 private:
  uint32_t Read(uint32_t offset, unsigned width) const;
  void Write(uint32_t offset, unsigned width, uint32_t value);
  void Reset();

  uint16_t m_registers[64] = {};
  uint32_t m_reply = 0;
  uint32_t m_staged = 0;
  bool m_hasStaged = false;
  bool m_stuckBusy = false;
  unsigned m_writes = 0;
};

}  // namespace sim
