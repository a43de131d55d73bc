#include "Simulator/BeamSetup.h"

#include <cmath>

namespace sim {
namespace {

constexpr unsigned kChannels = 16;
constexpr unsigned kElements = 128;

uint32_t Bits(uint32_t word, unsigned first, unsigned count) {
  return (word >> first) & ((1u << count) - 1);
}

bool ElementOn(const uint32_t (&law)[22], int element) {
  if (element < 0 || element >= static_cast<int>(kElements)) return false;
  // Word 4 holds elements 0-31, word 1 elements 96-127.
  return (law[4 - element / 32] >> (element % 32)) & 1;
}

}  // namespace

double BeamSetup::TcgDb(double ns) const {
  if (!tcg) return 0;
  double since = ns - static_cast<double>(tcgStartNs);
  if (since < 0) return 0;
  double index = std::floor(since / static_cast<double>(tcgStepNs));
  uint16_t entry = tcgTable[index >= kTcgEntries - 1 ? kTcgEntries - 1 : static_cast<unsigned>(index)];
  // Falling segments wrap below zero in the 10-bit entries.
  int value = entry & 0x3FF;
  if (value >= 512) value -= 1024;
  return value / 10.0;
}

BeamSetup BeamSetup::FromRegisters(const uint32_t (&context)[16], const uint32_t (&focalLaw)[22],
                                   const std::array<uint16_t, kTcgEntries>* tcgTable) {
  BeamSetup beam;
  uint32_t receiveChannels = Bits(focalLaw[0], 0, 16);
  uint32_t transmitChannels = Bits(focalLaw[0], 16, 16);
  int offset = static_cast<int16_t>(focalLaw[21] & 0xFFFF);
  for (unsigned k = 0; k < kChannels; ++k) {
    uint32_t word = focalLaw[5 + k];
    // The element bits mark the transmit aperture; the receive aperture is that aperture moved
    // by the receive element offset.
    if ((transmitChannels >> k) & 1) {
      for (int e = static_cast<int>(k); e < static_cast<int>(kElements); e += kChannels) {
        if (ElementOn(focalLaw, e)) {
          beam.transmit.push_back({static_cast<uint16_t>(e), Bits(word, 0, 10) * 100 + Bits(word, 16, 2) * 25});
          break;
        }
      }
    }
    if ((receiveChannels >> k) & 1) {
      for (int e = static_cast<int>(k); e < static_cast<int>(kElements); e += kChannels) {
        if (ElementOn(focalLaw, e - offset)) {
          beam.receive.push_back({static_cast<uint16_t>(e), Bits(word, 20, 10) * 100 + Bits(word, 30, 2) * 25});
          break;
        }
      }
    }
  }

  // The driver lowers gains above 55 dB on contexts of type 0 because the receiver gives more
  // there; the receiver's real gain undoes that correction.
  double tenths = static_cast<double>(Bits(context[12], 16, 10)) - 185;
  if (Bits(context[6], 27, 1) == 0 && tenths >= 550) tenths = 550 + (tenths - 550) / 0.921;
  beam.gainDb = tenths / 10;
  beam.summedGain = Bits(context[12], 0, 16) / 128.0;

  int64_t start = static_cast<int64_t>(Bits(context[6], 0, 20)) * 10;
  beam.startNs = Bits(context[6], 21, 1) ? -start : start;
  beam.samples = Bits(context[7], 0, 20);

  beam.tcg = Bits(context[12], 30, 1) != 0 && tcgTable != nullptr;
  if (beam.tcg) {
    bool follow = Bits(context[13], 30, 1) != 0;
    beam.tcgStartNs = Bits(context[13], 0, 20) * 10 + (follow ? kTcgLatencyFollowNs : kTcgLatencyNs);
    uint32_t step = Bits(context[13], 20, 10) * 10;
    beam.tcgStepNs = step ? step : 10;
    beam.tcgTable = *tcgTable;
  }
  return beam;
}

}  // namespace sim
