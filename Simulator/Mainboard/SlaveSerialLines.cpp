/*
 * Turns register writes into pin levels and pin levels into configuration bits. Write compares the
 * levels before and after a change and calls Update only when a clock or PROG line moved. Update
 * then applies resets and rising clock edges to each target, gathers bits into bytes for its
 * receiver and reports changes of presence through m_setPresent. INIT flows the other way:
 * PinLevel derives it from the state of the targets.
 */
#include "Simulator/Mainboard/SlaveSerialLines.h"

#include <utility>

#include "Platform/Devices/Board.h"

namespace sim {
namespace {

// The level is low only for an output whose output bit is 0; pins beyond the two banks read high.
bool Level(const uint32_t out[2], const uint32_t output[2], unsigned pin) {
  unsigned bank = pin / 32, bit = pin % 32;
  if (bank > 1) return true;
  return !((output[bank] >> bit) & 1) || ((out[bank] >> bit) & 1);
}

// A pin's level in a pair of level words (pins that are not outputs already set).
bool High(const uint32_t levels[2], unsigned pin) { return pin >= 64 || ((levels[pin / 32] >> (pin % 32)) & 1); }

}  // namespace

SlaveSerialLines::SlaveSerialLines(std::vector<Fpga> fpgas, bool configured,
                                   std::function<void(unsigned, bool)> setPresent)
    : m_setPresent(std::move(setPresent)) {
  for (const Fpga& fpga : fpgas) {
    Target target{fpga, ConfigurationReceiver(fpga.deviceId)};
    // A device without a slot never configures; one that the board brings up configured
    // starts with a frame taken.
    if (configured && fpga.slot) {
      // Feeding a frame brings the receiver to its state without a call to m_setPresent, which
      // reports only later changes.
      for (uint8_t byte : BuildConfigurationFrame(fpga.deviceId, 0, 0, 1)) target.receiver.Feed(byte);
    }
    m_targets.push_back(std::move(target));
    for (unsigned pin : {fpga.cclk, fpga.prog}) {
      // Pins from 64 up have no register bit; High reports them as constantly high, so they need
      // no watching.
      if (pin < 64) m_watched[pin / 32] |= 1u << (pin % 32);
    }
  }
}

RegisterHandlers SlaveSerialLines::Handlers() {
  return RegisterHandlers{[this](uint32_t offset, unsigned width) -> uint32_t {
                            // Only aligned 32-bit accesses count: others read as all ones, and
                            // such writes are dropped.
                            if (width != 4 || (offset & 3)) return AllOnes(width);
                            return Read(offset);
                          },
                          [this](uint32_t offset, unsigned width, uint32_t value) {
                            if (width == 4 && !(offset & 3)) Write(offset, value);
                          }};
}

bool SlaveSerialLines::PinLevel(unsigned pin) const {
  // INIT follows the targets only while it is an input here; as an output it reads back the driven
  // level like the other pins.
  if (pin == kInit && !IsOutput(pin)) {
    for (const Target& t : m_targets) {
      if (t.inReset || t.receiver.GetState() == ConfigurationReceiver::State::Error) return false;
    }
    return true;
  }
  return Level(m_out, m_output, pin);
}

bool SlaveSerialLines::IsOutput(unsigned pin) const {
  return pin < 64 && ((m_output[pin / 32] >> (pin % 32)) & 1);
}

uint32_t SlaveSerialLines::Read(uint32_t offset) {
  switch (offset) {
    case 0x00:
    case 0x10:
      return m_out[offset / 0x10];
    case 0x04:
    case 0x14: {
      unsigned bank = offset / 0x10;
      uint32_t value = 0;
      for (unsigned bit = 0; bit < 32; ++bit) {
        if (PinLevel(bank * 32 + bit)) value |= 1u << bit;
      }
      return value;
    }
    case 0x20:
      return m_select;
    case 0x24: {
      // Select values equal pin numbers in both banks: 0x26 gives 6 + 32 = pin 38.
      unsigned pin = m_select >= 0x20 ? m_select - 0x20 + 32 : m_select;
      return IsOutput(pin) ? 3 : 0;
    }
    default:
      return 0;
  }
}

void SlaveSerialLines::Write(uint32_t offset, uint32_t value) {
  // The old levels must be taken before the switch changes the registers, or no edge could be
  // seen.
  uint32_t previous[2] = {m_out[0], m_out[1]};
  uint32_t previousOutput[2] = {m_output[0], m_output[1]};
  // A pin that is not an output floats high.
  uint32_t levels[2] = {previous[0] | ~previousOutput[0], previous[1] | ~previousOutput[1]};
  switch (offset) {
    case 0x00:
    case 0x10:
      m_out[offset / 0x10] = value;
      break;
    case 0x20:
      m_select = value & 0x3F;
      break;
    case 0x24: {
      unsigned pin = m_select >= 0x20 ? m_select - 0x20 + 32 : m_select;
      if (pin >= 64) return;
      uint32_t bit = 1u << (pin % 32);
      if ((value & 3) == 3) {
        m_output[pin / 32] |= bit;
      } else {
        m_output[pin / 32] &= ~bit;
      }
      break;
    }
    default:
      return;
  }
  // Each FPGA is in reset exactly while its PROG is low, so unless a clock or a PROG line moved
  // there is nothing for any of them to see.
  uint32_t moved = 0;
  for (unsigned bank = 0; bank < 2; ++bank) {
    // Comparing levels rather than registers also catches direction changes. If pin 9 drives low
    // and becomes an input, it floats high and bit 0x200 is set in moved.
    moved |= ((m_out[bank] | ~m_output[bank]) ^ levels[bank]) & m_watched[bank];
  }
  if (moved) Update(levels);
}

void SlaveSerialLines::Update(const uint32_t previous[2]) {
  const uint32_t now[2] = {m_out[0] | ~m_output[0], m_out[1] | ~m_output[1]};
  // DIN is sampled after the write, so one write may set the data bit and raise the clock
  // together.
  bool din = High(now, kDin);
  for (Target& t : m_targets) {
    bool prog = High(now, t.fpga.prog);
    // Entering reset discards a partly received byte, so the next stream starts on a byte
    // boundary. The absence is reported once per reset, even if the device was not configured.
    if (!prog && !t.inReset) {
      t.inReset = true;
      t.receiver.Reset();
      t.edges = 0;
      t.shift = 0;
      t.bitCount = 0;
      t.bits.clear();
      if (t.fpga.slot) m_setPresent(t.fpga.slot, false);
    } else if (prog && t.inReset) {
      t.inReset = false;
    }
    // Release from reset is handled above, so a write that raises PROG and CCLK together already
    // counts as an edge. Only a low-to-high change passes; holding the clock high adds nothing.
    if (t.inReset || !High(now, t.fpga.cclk) || High(previous, t.fpga.cclk)) continue;
    // The log holds the first kBitLog edges since the reset that cleared it.
    if (++t.edges <= kBitLog) t.bits.push_back(din);
    if (!t.fpga.slot) continue;
    // The first bit ends up highest: 1, 0, 1 and five zeros make 0xA0.
    t.shift = static_cast<uint8_t>((t.shift << 1) | (din ? 1 : 0));
    if (++t.bitCount < 8) continue;
    t.bitCount = 0;
    auto before = t.receiver.GetState();
    t.receiver.Feed(t.shift);
    // The state before the byte is compared so that presence is reported on the transition only,
    // not again for bytes that follow while the receiver stays configured.
    if (before != ConfigurationReceiver::State::Configured &&
        t.receiver.GetState() == ConfigurationReceiver::State::Configured) {
      m_setPresent(t.fpga.slot, true);
    }
  }
}

// Returns the first target with this id, or null; the queries below turn null into false, 0 or an
// empty log.
const SlaveSerialLines::Target* SlaveSerialLines::Find(unsigned id) const {
  for (const Target& t : m_targets) {
    if (t.fpga.id == id) return &t;
  }
  return nullptr;
}

bool SlaveSerialLines::IsConfigured(unsigned id) const {
  const Target* t = Find(id);
  return t && t->receiver.GetState() == ConfigurationReceiver::State::Configured;
}

uint64_t SlaveSerialLines::ClockEdges(unsigned id) const {
  const Target* t = Find(id);
  return t ? t->edges : 0;
}

std::vector<bool> SlaveSerialLines::Bits(unsigned id) const {
  const Target* t = Find(id);
  return t ? t->bits : std::vector<bool>{};
}

}  // namespace sim
