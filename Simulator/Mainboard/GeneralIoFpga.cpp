/*
 * Models a pulse generator whose paces sample encoder positions into a FIFO. Nothing runs in the
 * background: Advance works out from the kernel clock how many paces fell since the last call.
 * Reads, writes and encoder moves call it first, so that elapsed time is counted with the settings
 * and positions that held during it. Registers live in a sparse map, and the device kind selects
 * offsets and bit layouts. Encoder moves can also produce paces themselves, through a divider.
 */
#include "Simulator/Mainboard/GeneralIoFpga.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Kernel/Clock.h"

namespace sim {
namespace {

constexpr uint32_t kEnabled = 1u << 0;
constexpr uint32_t kStarted = 1u << 7;
constexpr uint32_t kProducerEncoder0 = 1u << 17;
constexpr uint32_t kProducerEncoder1 = 1u << 18;
// Encoder moves longer than this are followed in one step.
constexpr int64_t kStepwiseCounts = 1 << 16;

// A clock of 64000000 gives 1000000 Hz for n = 0 and 20000 Hz for n = 98; the division drops
// fractions.
uint32_t PaceHz(uint32_t clock, uint32_t n) { return clock / ((n + 2) * 32); }

}  // namespace

GeneralIoFpga::GeneralIoFpga(Kind kind, GeneralIoPins& pins, std::function<uint32_t()> clockHz)
    : m_kind(kind), m_pins(pins), m_clockHz(std::move(clockHz)) {
  // Keeps the first Advance from counting the time before this object existed.
  m_lastAdvance = platform::KernelMilliseconds();
  // The generator comes up started: no program of the instrument starts it, and its pace then
  // follows the enable bit alone until a stop.
  m_registers[ControlOffset()] = kStarted;
}

// A register never written reads as 0, and looking it up does not add it to the map.
uint32_t GeneralIoFpga::Register(uint32_t offset) const {
  auto it = m_registers.find(offset);
  return it == m_registers.end() ? 0 : it->second;
}

uint32_t GeneralIoFpga::PositionOffset(unsigned encoder) const {
  if (m_kind == Kind::Device13) return encoder ? 0x10 : 0x0C;
  return encoder ? 0x24 : 0x1C;
}

uint32_t GeneralIoFpga::PresetOffset(unsigned encoder) const {
  if (m_kind == Kind::Device13) return encoder ? 0x34 : 0x30;
  return encoder ? 0x28 : 0x20;
}

uint32_t GeneralIoFpga::ReferenceClockHz() const { return m_clockHz(); }

// Control bits 17, 18 and 16 become bits 0, 1 and 2: with bits 16 and 17 set the result is 5.
uint8_t GeneralIoFpga::DataProducers() const {
  uint32_t control = Control();
  return static_cast<uint8_t>(((control >> 17) & 1) | (((control >> 18) & 1) << 1) | (((control >> 16) & 1) << 2));
}

int32_t GeneralIoFpga::EncoderPosition(unsigned encoder) const {
  return encoder < 2 ? static_cast<int32_t>(Register(PositionOffset(encoder))) : 0;
}

uint32_t GeneralIoFpga::InputsRegister() {
  uint32_t live = 0;
  // Each input shows twice, its level at bit 20 + i and the inverse at 24 + i. With only input 1
  // high, bit 21 is set and bit 25 is clear; with all low, bits 24 to 27 are set.
  for (unsigned i = 0; i < 4; ++i) {
    live |= (m_pins.digitalInputs[i] ? 1u : 0u) << (20 + i);
    live |= (m_pins.digitalInputs[i] ? 0u : 1u) << (24 + i);
  }
  uint32_t gated = (m_pins.gatedInputs[0] ? 1u : 0u) | (m_pins.gatedInputs[1] ? 2u : 0u);
  uint32_t flags = m_pins.statusFlags & 0xF;
  if (m_kind == Kind::Device13) {
    uint32_t stored = Register(0x04) & 0x0000F0F0;
    return stored | gated | (m_pins.acquisitionEnable ? 4u : 0u) | (flags << 8) | live;
  }
  uint32_t stored = Register(0x38) & 0x000F00F0;
  return stored | gated | live | (flags << 28);
}

void GeneralIoFpga::Push(uint32_t value) {
  // When the FIFO is full the new word is dropped and the oldest ones stay.
  if (m_fifo.size() < kFifoCapacity) m_fifo.push_back(value);
}

// Counts even when no producer is enabled. Encoder 0 is pushed before encoder 1, which is the
// order in which a reader gets the words.
void GeneralIoFpga::OnePace() {
  ++m_paceCount;
  uint32_t control = Control();
  if (control & kProducerEncoder0) Push(Register(PositionOffset(0)));
  if (control & kProducerEncoder1) Push(Register(PositionOffset(1)));
}

double GeneralIoFpga::PaceFrequencyHz() {
  Advance();
  uint32_t control = Control();
  if ((control & (kEnabled | kStarted)) != (kEnabled | kStarted)) return 0;
  if (((control >> 2) & 3) != 2) return 0;  // the other modes pace from encoders or outside
  uint32_t clock = ReferenceClockHz();
  uint32_t pace = m_kind == Kind::Device13 ? Register(0x28) & 0xFFFFFF : Register(0x14);
  uint32_t limiter = (m_kind == Kind::Device13 ? Register(0x2C) : Register(0x18)) & 0xFFFFFF;
  // The slower of the two rates wins, so the limiter caps the pace.
  return std::min(PaceHz(clock, pace), PaceHz(clock, limiter));
}

void GeneralIoFpga::Advance() {
  uint64_t now = platform::KernelMilliseconds();
  uint64_t elapsed = now - m_lastAdvance;
  // Moved on before the early returns, so that time spent stopped is not turned into paces after a
  // later start.
  m_lastAdvance = now;
  if (elapsed == 0) return;
  uint32_t control = Control();
  if ((control & (kEnabled | kStarted)) != (kEnabled | kStarted) || ((control >> 2) & 3) != 2)
    return;
  uint32_t clock = ReferenceClockHz();
  uint32_t pace = m_kind == Kind::Device13 ? Register(0x28) & 0xFFFFFF : Register(0x14);
  uint32_t limiter = (m_kind == Kind::Device13 ? Register(0x2C) : Register(0x18)) & 0xFFFFFF;
  double hz = std::min(PaceHz(clock, pace), PaceHz(clock, limiter));
  // The leftover fraction is carried over: 300 Hz for 5 ms is 1.5 paces, so one is made now and
  // 0.5 is added next time.
  double paces = hz * static_cast<double>(elapsed) / 1000.0 + m_paceFraction;
  uint64_t whole = static_cast<uint64_t>(paces);
  m_paceFraction = paces - static_cast<double>(whole);
  // Positions do not move between these paces: the FIFO gets the same words, at most full.
  uint64_t sampled = std::min<uint64_t>(whole, kFifoCapacity);
  for (uint64_t i = 0; i < sampled; ++i) OnePace();
  // Paces beyond the FIFO's capacity could store nothing more; they are only counted, which bounds
  // the loop after a long gap.
  m_paceCount += whole - sampled;
}

uint64_t GeneralIoFpga::PaceCount() {
  Advance();
  return m_paceCount;
}

void GeneralIoFpga::MoveEncoder(unsigned encoder, int32_t counts) {
  if (encoder > 1) return;
  // Paces already due must sample the position from before this move.
  Advance();
  // Widened before the sign change, since the negative of the lowest 32-bit value does not fit in
  // 32 bits.
  int64_t moved = m_pins.encoderInverted[encoder] ? -static_cast<int64_t>(counts) : counts;
  uint32_t control = Control();
  // Source 1 or 2 paces on its own encoder, source 3 on a divider step of either one.
  const uint32_t source = (control >> 28) & 3;
  bool encoderPaces = (control & (kEnabled | kStarted)) == (kEnabled | kStarted) &&
                      ((control >> 2) & 3) == 0 && (source == encoder + 1 || source == 3);
  uint32_t position = PositionOffset(encoder);
  uint32_t dividerRegister = m_kind == Kind::Device13 ? 0x24 : 0x2C;
  // The register holds the divider less one, 16 bits per encoder: 0x00030000 means 1 for encoder 0
  // and 4 for encoder 1.
  int64_t divider = ((Register(dividerRegister) >> (16 * encoder)) & 0xFFFF) + 1;
  if (!encoderPaces || std::llabs(moved) > kStepwiseCounts) {
    // Unsigned addition wraps, so moving backwards past zero gives the bit pattern of a negative
    // position.
    m_registers[position] = Register(position) + static_cast<uint32_t>(moved);
    if (encoderPaces) {
      // Steps add up in either direction. A move of 70500 with a divider of 1000 and no steps left
      // over gives 70 paces and leaves 500. Here the samples all hold the final position.
      m_encoderSteps[encoder] += std::llabs(moved);
      uint64_t paces = static_cast<uint64_t>(m_encoderSteps[encoder] / divider);
      m_encoderSteps[encoder] %= divider;
      uint64_t sampled = std::min<uint64_t>(paces, kFifoCapacity);
      for (uint64_t i = 0; i < sampled; ++i) OnePace();
      m_paceCount += paces - sampled;
    }
    return;
  }
  int32_t step = moved < 0 ? -1 : 1;
  for (int64_t i = 0; i < std::llabs(moved); ++i) {
    // The position moves before the pace is made, so the sample includes this step: 10 counts from
    // 0 with a divider of 4 sample 4 and 8 and leave 2 steps.
    m_registers[position] = Register(position) + static_cast<uint32_t>(step);
    if (++m_encoderSteps[encoder] >= divider) {
      m_encoderSteps[encoder] = 0;
      OnePace();
    }
  }
}

// Loads the preset into the position and counts the turn, after the paces due at the old position
// have been made.
void GeneralIoFpga::TopTurn(unsigned encoder) {
  if (encoder > 1) return;
  Advance();
  ++m_topTurns[encoder];
  ResetEncoder(encoder, true);
}

// The divider starts afresh too, so the next pace needs a full set of steps. A preset never
// written loads 0.
void GeneralIoFpga::ResetEncoder(unsigned encoder, bool loadPreset) {
  m_registers[PositionOffset(encoder)] = loadPreset ? Register(PresetOffset(encoder)) : 0;
  m_encoderSteps[encoder] = 0;
}

void GeneralIoFpga::SetDigitalInput(unsigned input, bool level) {
  if (input > 3 || m_pins.digitalInputs[input] == level) {
    if (input <= 3) m_pins.digitalInputs[input] = level;
    return;
  }
  m_pins.digitalInputs[input] = level;
  // Rising edges latch in bits 0 to 3 and falling ones in bits 4 to 7, so input 2 going low sets
  // bit 6. Setting the level it already has latches nothing.
  m_latched |= static_cast<uint8_t>(level ? (1u << input) : (1u << (4 + input)));
}

uint8_t GeneralIoFpga::DigitalOutputs() const {
  return static_cast<uint8_t>(Register(m_kind == Kind::Device13 ? 0x54 : 0x3C) & 0xF);
}

bool GeneralIoFpga::WatchdogEnabled() const {
  return m_kind == Kind::Device11 && (Register(0x5C) & (1u << 12));
}

void GeneralIoFpga::DisableWatchdog() {
  m_registers[0x5C] = Register(0x5C) & ~(1u << 12);
  m_watchdogDeadline = 0;
}

uint32_t GeneralIoFpga::ReadFifo(uint32_t offset) {
  Advance();
  // An empty FIFO reads as 0, just as a sampled position of 0 does; the level register tells them
  // apart. Other offsets take nothing out.
  if (offset != 0 || m_fifo.empty()) return 0;
  uint32_t value = m_fifo.front();
  m_fifo.pop_front();
  return value;
}

// Handles the offsets with live or fixed values; the rest give back what was stored.
uint32_t GeneralIoFpga::Read(uint32_t offset) {
  Advance();
  uint32_t level = static_cast<uint32_t>(m_fifo.size());
  if (m_kind == Kind::Device13) {
    switch (offset) {
      case 0x04: return InputsRegister();
      case 0x08: return level << 16;
      case 0x14: return m_pins.moreStatusFlags;
      case 0x18: return Register(0x18) & 0x30;
      case 0x44: return kVersion13;
      case 0x68: return m_latched;
      default: return Register(offset);
    }
  }
  switch (offset) {
    case 0x00: return kVersion11;
    case 0x34: return level;
    case 0x38: return InputsRegister();
    case 0x3C: return (Register(0x3C) & 0xFFFF) | (static_cast<uint32_t>(m_pins.moreStatusFlags) << 16);
    case 0x5C:
      // Bits 16 and 17 come from the pins at the time of the read; Write keeps them out of the
      // stored value.
      return (Register(0x5C) & ~0x30000u) | (m_pins.deadDevices[0] ? 1u << 16 : 0) |
             (m_pins.deadDevices[1] ? 1u << 17 : 0);
    case 0x70: return m_latched;
    default: return Register(offset);
  }
}

void GeneralIoFpga::Write(uint32_t offset, uint32_t value) {
  Advance();
  if (m_kind == Kind::Device13) {
    switch (offset) {
      case 0x04:
        m_registers[0x04] = value & 0x0000F0F0;
        return;
      case 0x08: case 0x14: case 0x44:
        return;  // read-only
      case 0x18:
        for (unsigned e = 0; e < 2; ++e) {
          // Bits 0 and 1 load the presets, bits 2 and 3 zero the positions. With both set for one
          // encoder, zero wins because it comes second.
          if (value & (1u << e)) ResetEncoder(e, true);
          if (value & (4u << e)) ResetEncoder(e, false);
        }
        if (value & (1u << 6)) m_encoderSteps[0] = m_encoderSteps[1] = 0;
        if (value & (1u << 8)) Purge();
        if (value & (1u << 9)) {
          Purge();
          m_paceCount = 0;
        }
        m_registers[0x18] = value & 0x30;
        return;
      case 0x20:
        // A non-zero write makes one pace whether or not the generator is enabled and started.
        if (value) OnePace();
        return;
      case 0x28: case 0x2C:
        m_registers[offset] = value & 0xFFFFFF;
        return;
      case 0x68:
        // Bits 16 to 19 of the value clear rising latches and bits 20 to 23 falling ones:
        // 0x00400000 clears bit 6, the falling edge of input 2.
        m_latched &= static_cast<uint8_t>(~(((value >> 16) & 0xF) | (((value >> 20) & 0xF) << 4)));
        return;
      default:
        m_registers[offset] = value;
        return;
    }
  }
  switch (offset) {
    case 0x00: case 0x34:
      return;
    case 0x04:
      for (unsigned e = 0; e < 2; ++e) {
        // Encoder 0 uses bits 0 and 1, encoder 1 bits 4 and 5, which together are the mask 0x33
        // below.
        if (value & (1u << (4 * e))) ResetEncoder(e, true);
        if (value & (2u << (4 * e))) ResetEncoder(e, false);
      }
      // The reset bits act when written and clear themselves, as those of device 13 do; the
      // gated-input enables (bits 2 and 6) are kept.
      m_registers[0x04] = value & ~0x33u;
      return;
    case 0x08:
      if (value & (1u << 30)) Purge();
      if (value & (1u << 31)) {
        Purge();
        m_paceCount = 0;
      }
      m_registers[0x08] = value & 0x3FFFFFFF;  // purge and reset are strobes
      return;
    case 0x0C:
      if (value) OnePace();
      return;
    case 0x38:
      m_registers[0x38] = value & 0x000F00F0;
      return;
    case 0x3C:
      m_registers[0x3C] = value & 0xFFFF;
      return;
    case 0x5C: {
      // Read before the register changes, to tell a new enable from a write that leaves the
      // watchdog on.
      bool wasEnabled = WatchdogEnabled();
      uint64_t now = platform::KernelMilliseconds();
      m_registers[0x5C] = value & ~((1u << 14) | 0x30000u);  // feed is a strobe
      if (!WatchdogEnabled()) {
        m_watchdogDeadline = 0;
      } else if (!wasEnabled || (value & (1u << 14))) {
        m_watchdogDeadline = now + kWatchdogPeriodMilliseconds;
      }
      return;
    }
    case 0x70:
      m_latched &= static_cast<uint8_t>(~(((value >> 16) & 0xF) | (((value >> 20) & 0xF) << 4)));
      return;
    default:
      m_registers[offset] = value;
      return;
  }
}

}  // namespace sim
