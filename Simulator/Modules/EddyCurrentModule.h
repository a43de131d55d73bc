// The eddy-current module as its driver programs it and its DSP program sees it: the generator
// settings of each context (frequency, bandwidth, drive level, multiplexer), the context
// quantity, the generators, the enabled entries and their hardware gains, the selected input,
// the probe connection, the pace generation and the balance. The probe's own unbalance is a
// fixed property of the module, so that a balance answers the same figures every time.
//
// Slot = context x 4 + entry (16 contexts, 4 entries).
#pragma once

#include <cstdint>
#include <mutex>

namespace sim {

struct EddyCurrentContext {
  uint32_t frequency = 0;   // Hz
  double bandwidth = 0;
  double doubleLevel = 0;   // twice the drive level
  uint8_t positiveEntry = 0;
  uint8_t negativeEntry = 0;
  uint8_t transmitter = 0;
};

struct EddyCurrentSettings {
  static constexpr unsigned kContexts = 16;
  static constexpr unsigned kEntries = 4;
  static constexpr unsigned kSlots = kContexts * kEntries;

  EddyCurrentContext contexts[kContexts];
  uint16_t contextQuantity = 0;
  uint32_t generator = 0;
  uint32_t secondGenerator = 0;
  uint16_t entryMask = 0;
  double entryGain[kEntries] = {};  // dB
  uint8_t input = 0;
  uint8_t probeConnection = 0;
  bool paceOn = false;
  bool balanced = false;
  // Bumped by every change, so that a reader sees when to look again.
  uint64_t generation = 0;

  bool SlotUsed(unsigned slot) const {
    return slot / kEntries < contextQuantity && (entryMask >> (slot % kEntries) & 1);
  }
};

// A pair of 16-bit DSP units (the balance offsets and the noise table).
struct EddyCurrentPair {
  int16_t real = 0;
  int16_t imaginary = 0;
};

class EddyCurrentModule {
 public:
  EddyCurrentSettings Settings() const;
  // Replaces the settings; the generation moves on.
  void Apply(EddyCurrentSettings settings);

  // The probe's unbalance of a slot before any balance: the ratio of its level to the drive
  // and its phase in radians.
  static double UnbalanceRatio(unsigned slot);
  static double UnbalancePhase(unsigned slot);
  // The slot's offset from the origin in DSP units: the unbalance itself, or what a hardware
  // balance leaves of it.
  static EddyCurrentPair Offset(unsigned slot, bool balanced);
  // The noise a balance measures on the slot.
  static EddyCurrentPair Noise(unsigned slot);

 private:
  mutable std::mutex m_lock;
  EddyCurrentSettings m_settings;
};

}  // namespace sim
