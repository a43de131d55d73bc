// What the DSP's acquisition works from, read where the real program reads it: the contexts from
// the module's register window as its driver left them (phased-array module: module block at
// 0x2000, context blocks at 0x4000 + 64n, focal-law blocks at 0x8000 + 88n; conventional module:
// context blocks at 0x4000 + 128n), the buffers from the storage declaration (command 0x11) and
// the alarms from commands 0x401 and 0x403.
//
// Storage declaration, payload words from message offset 8: 20-byte entries of kind, value,
// value, half A address, half B address. Entry 0 (kind 1, capacity in cycles, 50) holds the two
// cycle-count slots, entry 1 (kind 1) the A-scan halves, entry 2 (kind 3) the C-scan halves,
// entry 3 (kind 4) the position halves; an absent region is all zero. A region's bytes per cycle
// are the distance of its halves over the capacity.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Simulator/Scene/EchoSource.h"

namespace sim {

// A 32-bit word of the module's register window, by byte offset.
using ModuleRegisterReader = std::function<uint32_t(uint32_t offset)>;

constexpr uint32_t kCScanRecordBytes = 36;
constexpr uint32_t kGatesPerContext = 3;
constexpr uint32_t kMaxContexts = 256;

struct DspGateSetup {
  bool produced = false;
  uint32_t start = 0;      // 10 ns units, from the pulse or from the reference gate's edge
  uint32_t width = 0;      // 10 ns units
  uint32_t level = 0;      // 9-bit level register
  unsigned reference = 0;  // 0 the pulse, 1 gate I's detection, 2 gate A's detection
  bool operator==(const DspGateSetup&) const = default;
};

// What a cycle's gates of one context detected: each gate's first threshold crossing, in 10 ns
// units from the pulse. A gate synchronised on another, and an A-scan started on gate I, count
// from these.
struct DspGateEdges {
  bool detected[kGatesPerContext] = {};
  uint32_t edge[kGatesPerContext] = {};
};

struct DspContextSetup {
  uint32_t context = 0;        // hardware context index
  bool ascan = false;          // A-scan produced
  bool wide = false;           // 16-bit samples
  unsigned rectification = 0;  // register: 0 bipolar, 2 full wave, 3 positive, 1 negative half-wave
  uint32_t compression = 1;    // register value
  bool compressionLimited = false;
  bool compressionIsFactor = false;
  int32_t start = 0;           // A-scan start, 10 ns units (negative before the pulse)
  bool startOnGateI = false;   // A-scan start counted from gate I's detection
  uint32_t range = 0;          // 10 ns units
  uint32_t listening = 0;      // listening length, 10 ns units
  uint32_t repetitions = 1;
  int32_t gainTenthsDb = 0;
  // Time-corrected gain, when on: entries in tenths of a dB, each for `tcgStep` x 10 ns from
  // `tcgStart` (10 ns units); the last entry holds to the end.
  std::vector<uint16_t> tcgTable;
  uint32_t tcgStart = 0, tcgStep = 1;
  std::array<DspGateSetup, kGatesPerContext> gates;
  // Focal law: the elements that fire and those that listen, with their delays (0.1 ns); both
  // empty on a module without focal laws. The summed gain is the linear factor on the sum over
  // the receive aperture.
  std::vector<EchoElement> transmit;
  std::vector<EchoElement> receive;
  double summedGain = 1;
  uint32_t pulseWidthNs = 0;

  // Points of the A-scan as the driver derives them, and the bytes they take.
  uint32_t Points() const;
  uint32_t AScanBytes() const { return Points() * (wide ? 2 : 1); }
  bool Rectified() const { return rectification != 0; }
  bool operator==(const DspContextSetup&) const = default;
};

using GainTable = std::array<uint16_t, 1024>;

// Where a module keeps what the common context engine of its driver writes. The word layout of
// a context is the same on every module; its place, its size and two flag bits differ.
struct DspModuleLayout {
  uint32_t moduleBlock = 0x2000;
  uint32_t contextBlocks = 0x4000;
  uint32_t contextBlockBytes = 64;
  unsigned startSignBit = 21;   // word 6
  unsigned sampleSizeBit = 27;  // word 8
  // The phased-array module: focal laws at 0x8000 + 88n, the summed gain, and the receiver gain
  // in word 12 bits 16-25 (tenths of a dB over 185). Without them a context is one element, with
  // the conventional module's receiver: a coarse stage of 17 dB and a fine register of P steps a
  // dB over the receiver's offset (UtGainConstant), P the gain scale that the module block's
  // word 6 holds times 68 or 69, and a TCG curve of 1024 13-bit entries in steps of the fine
  // register from `curveMemory`, one 2048-byte curve per context that has one, in order; a
  // context on the linear TCG has no curve but a ramp from context word 16.
  bool phasedArray = true;
  uint32_t curveMemory = 0;
};
constexpr DspModuleLayout kPhasedArrayLayout{};
// The conventional module's sub-unit 0.
constexpr DspModuleLayout kConventionalUtLayout{0x2000, 0x4000, 128, 22, 22, false, 0x100000};

// The contexts of the module's firing sequence (module word 4 bits 24-31 + 1 of them). The gain
// tables are those the module's gain port took, oldest first: the last pass holds one table per
// context, in context order.
std::vector<DspContextSetup> ReadContextSetups(const ModuleRegisterReader& read,
                                               const std::vector<GainTable>& gainTables = {},
                                               const DspModuleLayout& layout = kPhasedArrayLayout);

// The 32-channel module's contexts: general registers at 0x840000 (0x08 bits 12-19 the context
// quantity less one, 0x1C bits 4-6 the channel banks beyond the first), context records at
// 0x880000 + 128n, TCG tables at 0x900000 + 2048n, beam records at 0x40000 + 96n in every bank's
// block (bank b at b x 0x200000).
std::vector<DspContextSetup> ReadArray32ContextSetups(const ModuleRegisterReader& read);

struct DspRegion {
  uint32_t half[2] = {};  // physical addresses of half A and half B, 0 when absent
  bool Present() const { return half[0] != 0 && half[1] != 0; }
};

struct DspStorage {
  uint32_t capacity = 0;  // cycles per half
  DspRegion counts, ascan, cscan, position;

  // Bytes per cycle of a region, 0 when absent.
  uint32_t PerCycle(const DspRegion& region) const;
};

// The storage declaration, or an error when it cannot be used (no capacity, a half B below its
// half A, a count slot pair missing, a region that does not divide into the capacity).
std::optional<DspStorage> ParseDataStorage(const std::vector<uint32_t>& payload, std::string* error);

// One alarm of the conventional form (0x401): two conditions on a context range each.
struct DspAlarmCondition {
  bool enabled = false;
  bool negated = false;
  uint32_t code = 0;  // 0 thickness above, 1 thickness below, 2 gate A, 3 gate B, 4 gate I
  uint32_t firstContext = 0, lastContext = 0;
};
struct DspAlarm {
  DspAlarmCondition conditions[2];
  bool conjunction = false;  // AND; OR otherwise
};

struct DspAlarmSetup {
  std::map<uint32_t, DspAlarm> alarms;
  // Per alarm output (0-15), the alarms bound to it.
  std::array<std::vector<uint32_t>, 16> bindings;
  bool Empty() const;
};

DspAlarmSetup ReadAlarmSetup(const std::map<uint32_t, std::vector<uint32_t>>& alarms,
                             const std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>>& bindings);

}  // namespace sim
