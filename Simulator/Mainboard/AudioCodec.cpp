/*
 * Maps a register window on the board and runs codec commands within the write that starts them. A
 * word without the start bit is only staged; the word with the start bit then becomes a register
 * write or a read, depending on what was staged. Reads leave their result in m_reply, which
 * software fetches from offset 8.
 */
#include "Simulator/Mainboard/AudioCodec.h"

#include <algorithm>
#include <iterator>

#include "Simulator/Bus/AddressSpace.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim {
namespace {

constexpr uint32_t kStart = 1u << 31;
constexpr uint32_t kBusy = 1u << 16;
constexpr uint32_t kArrived = 3u << 16;

}  // namespace

AudioCodec::AudioCodec(LocalBoard& board) {
  Reset();
  board.Memory().MapRegisters(kAudioCodecWindow, 256,
                              RegisterHandlers{[this](uint32_t o, unsigned w) { return Read(o, w); },
                                               [this](uint32_t o, unsigned w, uint32_t v) { Write(o, w, v); }});
}

// Only the codec's registers go back to defaults; the reply, the busy fault and the write count
// stay.
void AudioCodec::Reset() {
  std::fill(std::begin(m_registers), std::end(m_registers), 0);
  for (unsigned index : {0x02u, 0x04u, 0x06u, 0x1Cu}) SetRegister(index, 0x8000);
  SetRegister(0x0E, 0x8008);
  for (unsigned index : {0x0Cu, 0x10u, 0x12u, 0x14u, 0x16u, 0x18u}) SetRegister(index, 0x8808);
  SetRegister(0x26, 0x000F);  // every section ready
  SetRegister(0x7C, 0x5453);
  SetRegister(0x7E, 0x4D01);
}

uint32_t AudioCodec::Read(uint32_t offset, unsigned width) const {
  if (width != 4) return AllOnes(width);
  if (offset == 8) return m_reply;
  if (offset == 12) return (m_hasStaged ? m_staged & ~kStart : 0) | (m_stuckBusy ? kBusy : 0);
  return 0;
}

void AudioCodec::Write(uint32_t offset, unsigned width, uint32_t value) {
  if (width != 4 || offset != 12 || m_stuckBusy) return;
  if (!(value & kStart)) {
    m_staged = value;
    m_hasStaged = true;
    return;
  }
  m_reply &= ~kArrived;
  unsigned index = (value >> 24) & 0x7F;
  // Staging 0x02000808 and then sending 0x82000808 writes 0x0808 to register 2. Sending 0x82000000
  // with nothing staged reads it, and with the default 0x8000 the reply is 0x02038000.
  bool write = m_hasStaged && (m_staged | kStart) == value;
  // A staged word serves one command, so repeating the same start word reads.
  m_hasStaged = false;
  if (write) {
    ++m_writes;
    if (index == 0) {
      Reset();
    } else {
      SetRegister(index, static_cast<uint16_t>(value));
    }
    return;
  }
  m_reply = static_cast<uint32_t>(index) << 24 | kArrived | Register(index);
}

}  // namespace sim
