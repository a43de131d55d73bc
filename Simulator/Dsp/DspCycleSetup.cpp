#include "Simulator/Dsp/DspCycleSetup.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Platform/Devices/AcqContextBlock.h"
#include "Simulator/Mainboard/IdentificationImages.h"

namespace sim {
namespace {

constexpr uint32_t kContextBlocks = 0x4000;
constexpr uint32_t kContextBlockBytes = 64;
constexpr uint32_t kLawBlocks = 0x8000;
constexpr uint32_t kLawBlockBytes = 88;
constexpr uint32_t kChannels = 16;
constexpr uint32_t kGainOffset = 185;  // gain register of 0 dB

uint32_t Bits(uint32_t word, unsigned low, unsigned count) { return (word >> low) & ((1u << count) - 1); }

// Channel delay words hold coarse steps of 100 units and fine steps of 25, a unit 0.1 ns.
uint32_t DelayTenthsNs(uint32_t coarse, uint32_t fine) { return coarse * 100 + fine * 25; }

// A focal-law block (one per channel bank): word 0 the receive (bits 0-15) and transmit (bits
// 16-31) channels on, words 4 down to 1 the element bits (0-31 in word 4), words 5-20 the
// channels' delays. With C channels over all banks, element e is multiplexed onto channel e mod C.
// Transmit channels fire the element marked for them; receive channels listen on the element
// marked for them when the law shares its elements (offset 0), else on the element of their
// channel in the C-element window from the first receive element (first transmit + offset).
void ReadFocalLaw(const ModuleRegisterReader& read, const uint32_t* bases, unsigned banks, int32_t offset,
                  DspContextSetup& setup) {
  const uint32_t count = kChannels * banks;
  int32_t marked[kChannels * 4];
  std::fill(std::begin(marked), std::end(marked), -1);
  for (unsigned b = 0; b < banks; ++b) {
    uint32_t words[4];
    for (uint32_t w = 0; w < 4; ++w) words[w] = read(bases[b] + 4 * (4 - w));
    for (uint32_t element = 0; element < 128; ++element) {
      if (element % count / kChannels != b) continue;
      if (!(words[element / 32] & (1u << (element % 32)))) continue;
      if (marked[element % count] < 0) marked[element % count] = static_cast<int32_t>(element);
    }
  }
  int32_t firstTransmit = -1;
  for (unsigned b = 0; b < banks; ++b) {
    uint32_t channels = read(bases[b]);
    for (uint32_t k = 0; k < kChannels; ++k) {
      if (!(channels & (1u << (16 + k)))) continue;
      // A channel on without a marked element (a context just reset) fires its first element.
      uint32_t n = kChannels * b + k;
      int32_t element = marked[n] >= 0 ? marked[n] : static_cast<int32_t>(n);
      uint32_t delays = read(bases[b] + 4 * (5 + k));
      setup.transmit.push_back({static_cast<uint16_t>(element), DelayTenthsNs(Bits(delays, 0, 10), Bits(delays, 16, 2))});
      if (firstTransmit < 0 || element < firstTransmit) firstTransmit = element;
    }
  }
  int32_t window = std::max(0, firstTransmit) + offset;
  for (unsigned b = 0; b < banks; ++b) {
    uint32_t channels = read(bases[b]);
    for (uint32_t k = 0; k < kChannels; ++k) {
      if (!(channels & (1u << k))) continue;
      uint32_t n = kChannels * b + k;
      int32_t element = marked[n];
      if (offset != 0 || element < 0) {
        if (window < 0) continue;
        element = window + static_cast<int32_t>((n + count - static_cast<uint32_t>(window) % count) % count);
      }
      if (element >= 128) continue;
      uint32_t delays = read(bases[b] + 4 * (5 + k));
      setup.receive.push_back({static_cast<uint16_t>(element), DelayTenthsNs(Bits(delays, 20, 10), Bits(delays, 30, 2))});
    }
  }
  auto byElement = [](const EchoElement& a, const EchoElement& b) { return a.element < b.element; };
  std::sort(setup.transmit.begin(), setup.transmit.end(), byElement);
  std::sort(setup.receive.begin(), setup.receive.end(), byElement);
}

// The 16/128 module: one bank at 0x8000 + 88n, the offset a signed 16-bit word 21, the summed
// gain register 128 x 10^(gain / 200) in context word 12.
void ReadPhasedArrayLaw(const ModuleRegisterReader& read, DspContextSetup& setup) {
  uint32_t base = kLawBlocks + kLawBlockBytes * setup.context;
  ReadFocalLaw(read, &base, 1, static_cast<int16_t>(read(base + 4 * 21) & 0xFFFF), setup);
  // 0 is a law never given one, taken as unity.
  uint32_t summed = Bits(read(kContextBlocks + kContextBlockBytes * setup.context + 4 * 12), 0, 16);
  setup.summedGain = summed ? summed / 128.0 : 1.0;
}

int32_t GainTenthsDb(const uint32_t* word) {
  int32_t gain = static_cast<int32_t>(acqcontext::Get(word, acqcontext::kReceiverGain));
  // Below the knee the register is linear; above it the driver compressed the gain.
  if (!acqcontext::Get(word, acqcontext::kContextType) && gain >= 550) gain = static_cast<int32_t>((gain - 550) * 1.0857763300760044 + 550);
  return gain - static_cast<int32_t>(kGainOffset);
}

// The conventional module's receiver, read from its registers (see DspModuleLayout).
struct ConventionalReceiver {
  explicit ConventionalReceiver(const ModuleRegisterReader& read, const DspModuleLayout& layout) {
    uint32_t scaled = Bits(read(layout.moduleBlock + 4 * 6), 0, 12);
    // The driver scales by 69 from hardware revision 66 on, by 68 before; no 12-bit value is a
    // multiple of both.
    scale = scaled % 69 == 0 ? scaled / 69 : scaled % 68 == 0 ? scaled / 68 : 0;
    subUnits = Bits(read(layout.moduleBlock + 4), 0, 8) <= 66 ? 1 : 2;
  }
  // A module whose driver never set its gain scale acquires at 0 dB.
  int32_t GainTenthsDb(const uint32_t* word) const {
    using namespace acqcontext;
    if (scale == 0) return 0;
    unsigned row = subUnits == 1 ? 0 : (Get(word, kReceiverChannels) & 0xF) ? 0 : 1;
    bool linked = subUnits == 2 && Get(word, kLinked);
    double steps = static_cast<double>(Get(word, kFineGain)) - UtGainConstant(row, Get(word, kFilter), linked);
    return static_cast<int32_t>(170 * Get(word, kGainStage) + std::lround(steps * 10 / scale));
  }
  // The linear TCG of a context (its words 0 to 16) as a table of the DSP's TCG: the rise a
  // sample of 10 ns, in tenths of a dB, up to the largest TCG gain (40 dB), each entry for
  // enough samples that the table reaches it.
  void LinearTcg(const uint32_t* word, DspContextSetup& s) const {
    using namespace acqcontext;
    const uint32_t samples = Get(word, kTcgStep);
    if (scale == 0 || samples == 0) return;
    const double tenthsPerSample = 10.0 * Get(word, kLinearTcgRise) / (128.0 * scale * samples);
    if (!(tenthsPerSample > 0)) return;
    constexpr double kLargestTenths = 400;
    s.tcgStart = Get(word, kLinearTcgStart);
    s.tcgStep = std::max(1u, static_cast<uint32_t>(std::ceil(kLargestTenths / tenthsPerSample / 1023)));
    s.tcgTable.resize(1024);
    for (uint32_t e = 0; e < 1024; ++e) {
      // The middle of the entry's samples.
      const double tenths = std::min(kLargestTenths, tenthsPerSample * (e + 0.5) * s.tcgStep);
      s.tcgTable[e] = static_cast<uint16_t>(std::lround(tenths));
    }
  }
  // Entry i of a curve, in tenths of a dB (13 bits, signed).
  uint16_t Entry(uint32_t pair, unsigned i) const {
    int32_t steps = static_cast<int32_t>(Bits(pair, 16 * (i & 1), 13) << 19) >> 19;
    return static_cast<uint16_t>(static_cast<int16_t>(scale ? std::lround(steps * 10.0 / scale) : 0));
  }
  uint32_t scale = 0;
  unsigned subUnits = 1;
};

}  // namespace

uint32_t DspContextSetup::Points() const {
  if (!ascan) return 0;
  uint32_t n;
  if (compression <= 1) {
    n = range;
  } else if (compressionLimited || compressionIsFactor || rectification != 0) {
    n = static_cast<uint32_t>(static_cast<double>(range) / compression + 0.5);
  } else {
    n = static_cast<uint32_t>(2.0 * range / compression + 0.5);
  }
  return wide ? n & ~1u : n & ~3u;
}

std::vector<DspContextSetup> ReadContextSetups(const ModuleRegisterReader& read,
                                               const std::vector<GainTable>& gainTables,
                                               const DspModuleLayout& layout) {
  using namespace acqcontext;
  uint32_t count = Bits(read(layout.moduleBlock + 4 * 4), 24, 8) + 1;
  size_t firstTable = gainTables.size() >= count ? gainTables.size() - count : gainTables.size();
  std::vector<DspContextSetup> setups(count);
  std::optional<ConventionalReceiver> conventional;
  if (!layout.phasedArray) conventional.emplace(read, layout);
  uint32_t curves = 0;  // curves laid before this context's
  for (uint32_t c = 0; c < count; ++c) {
    uint32_t base = layout.contextBlocks + layout.contextBlockBytes * c;
    // The conventional module's block also holds the linear TCG in word 16.
    uint32_t word[17] = {};
    const uint32_t words = std::min<uint32_t>(17, layout.contextBlockBytes / 4);
    for (uint32_t i = 0; i < words; ++i) word[i] = read(base + 4 * i);
    DspContextSetup& s = setups[c];
    s.context = c;
    for (uint32_t g = 0; g < kGatesPerContext; ++g) {
      DspGateSetup& gate = s.gates[g];
      gate.produced = Get(word, GateProduced(g));
      gate.start = Get(word, GateStart(g));
      gate.level = Get(word, GateLevel(g));
      gate.width = Get(word, GateWidth(g));
      uint32_t flags = Get(word, GateFlags(g));
      gate.reference = (flags & kGateFollowsA) && g == 2 ? 2 : (flags & kGateFollowsI) && g != 0 ? 1 : 0;
    }
    s.ascan = Get(word, kAScanProduced);
    s.wide = word[kListening.word] & (1u << layout.sampleSizeBit);
    uint32_t magnitude = Get(word, kAScanStart);
    s.listening = Get(word, kListening);
    s.start = (word[kAScanStart.word] & (1u << layout.startSignBit)) ? -static_cast<int32_t>(magnitude)
                                                                     : static_cast<int32_t>(magnitude);
    s.startOnGateI = Get(word, kStartOnGateI);
    s.repetitions = Get(word, kRepetitions) + 1;
    s.range = Get(word, kRange);
    s.compression = Get(word, kCompression);
    s.compressionLimited = Get(word, kCompressionLimited);
    s.compressionIsFactor = Get(word, kCompressionIsFactor);
    s.rectification = Get(word, kRectification);
    if (layout.phasedArray) s.gainTenthsDb = GainTenthsDb(word);
    if (conventional) {
      s.gainTenthsDb = conventional->GainTenthsDb(word);
      uint32_t state = Get(word, kTcgState);
      // The driver lays a curve for every context but those on the linear TCG.
      if (state == 1) {
        uint32_t curve = layout.curveMemory + 2048 * curves;
        s.tcgTable.resize(1024);
        for (unsigned i = 0; i < 1024; i += 2) {
          uint32_t pair = read(curve + 2 * i);
          s.tcgTable[i] = conventional->Entry(pair, i);
          s.tcgTable[i + 1] = conventional->Entry(pair, i + 1);
        }
        s.tcgStart = Get(word, kTcgStart);
        s.tcgStep = std::max(1u, Get(word, kTcgStep));
      }
      if (state == 2) conventional->LinearTcg(word, s);
      if (state != 2) ++curves;
    } else if (Get(word, kTcgOn) && firstTable + c < gainTables.size()) {
      const GainTable& table = gainTables[firstTable + c];
      s.tcgTable.assign(table.begin(), table.end());
      s.tcgStart = Get(word, kTcgStart);
      s.tcgStep = std::max(1u, Get(word, kTcgStep));
    }
    uint32_t coarse = Get(word, kPulseCoarse), fine = Get(word, kPulseFine);
    s.pulseWidthNs = coarse || fine ? coarse * 100 + 100 + fine * 25 : 0;
    if (layout.phasedArray) ReadPhasedArrayLaw(read, s);
  }
  return setups;
}

std::vector<DspContextSetup> ReadArray32ContextSetups(const ModuleRegisterReader& read) {
  constexpr uint32_t kGeneral = 0x840000, kRecords = 0x880000, kTcg = 0x900000;
  constexpr uint32_t kBankStride = 0x200000, kBeams = 0x40000, kBeamBytes = 96;
  uint32_t count = Bits(read(kGeneral + 0x08), 12, 8) + 1;
  unsigned banks = 1 + static_cast<unsigned>(std::popcount(Bits(read(kGeneral + 0x1C), 4, 3)));
  std::vector<DspContextSetup> setups(count);
  for (uint32_t c = 0; c < count; ++c) {
    uint32_t word[19];
    for (uint32_t i = 0; i < 19; ++i) word[i] = read(kRecords + 128 * c + 4 * i);
    DspContextSetup& s = setups[c];
    s.context = c;
    s.ascan = word[12] & (1u << 26);
    s.wide = Bits(word[12], 22, 2) != 0;
    // Gate levels count to 2047 in the 16-bit data mode, to 511 otherwise; the program's own
    // levels count to 511 of full scale in 16 bits and twice as much in 8 bits.
    double scale = (word[12] & (1u << 22)) ? 2047.0 : 511.0;
    for (uint32_t g = 0; g < kGatesPerContext; ++g) {
      DspGateSetup& gate = s.gates[g];
      gate.produced = word[12] & (1u << (27 + g));
      gate.start = Bits(word[2 * g], 0, 20);
      gate.width = Bits(word[2 * g + 1], 0, 20);
      double fraction = Bits(word[2 * g], 20, 11) / scale;
      gate.level = static_cast<uint32_t>(std::lround(std::min(1.0, fraction) * (s.wide ? 511 : 255.5)));
      uint32_t source = Bits(word[2 * g + 1], 21, 3);  // 0 the pulse, s gate s - 1
      gate.reference = source >= 1 && source <= 2 && source - 1 < g ? source : 0;
    }
    uint32_t magnitude = Bits(word[10], 0, 20);
    s.start = (word[10] & (1u << 21)) ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    s.startOnGateI = word[10] & (1u << 20);
    s.repetitions = Bits(word[10], 28, 4) + 1;
    s.range = Bits(word[11], 0, 20);
    s.listening = Bits(word[12], 0, 20);
    s.compression = Bits(word[14], 0, 11);
    s.compressionLimited = word[14] & (1u << 11);
    s.compressionIsFactor = word[14] & (1u << 12);
    s.rectification = Bits(word[15], 14, 2);
    s.gainTenthsDb = static_cast<int32_t>(Bits(word[16], 16, 12) / 2);
    // Summed gain register: 64 x 10^(gain / 200).
    uint32_t summed = Bits(word[16], 0, 16);
    s.summedGain = summed ? summed / 64.0 : 1.0;
    if (word[16] & (1u << 30)) {
      // Two entries a word, the earlier low; twice the gain in tenths of a dB.
      s.tcgTable.resize(1024);
      for (uint32_t w = 0; w < 512; ++w) {
        uint32_t pair = read(kTcg + 2048 * c + 4 * w);
        s.tcgTable[2 * w] = static_cast<uint16_t>((pair & 0xFFFF) / 2);
        s.tcgTable[2 * w + 1] = static_cast<uint16_t>((pair >> 16) / 2);
      }
      s.tcgStart = Bits(word[17], 0, 20);
      s.tcgStep = std::max(1u, Bits(word[17], 20, 10));
    }
    // Beam n of every bank; word 21 bits 0-7 the receive element offset, in use with bit 8.
    uint32_t bases[4];
    for (unsigned b = 0; b < banks; ++b) bases[b] = kBankStride * b + kBeams + kBeamBytes * c;
    uint32_t offsetWord = read(bases[0] + 4 * 21);
    int32_t offset = (offsetWord & (1u << 8)) ? static_cast<int8_t>(offsetWord & 0xFF) : 0;
    ReadFocalLaw(read, bases, banks, offset, s);
  }
  return setups;
}

uint32_t DspStorage::PerCycle(const DspRegion& region) const {
  if (!region.Present() || capacity == 0) return 0;
  return (region.half[1] - region.half[0]) / capacity;
}

std::optional<DspStorage> ParseDataStorage(const std::vector<uint32_t>& payload, std::string* error) {
  auto fail = [error](const char* text) -> std::optional<DspStorage> {
    if (error) *error = text;
    return std::nullopt;
  };
  auto at = [&payload](size_t i) { return i < payload.size() ? payload[i] : 0u; };
  DspStorage storage;
  storage.capacity = at(1);
  DspRegion* regions[] = {&storage.counts, &storage.ascan, &storage.cscan, &storage.position};
  for (size_t entry = 0; entry < 4; ++entry) {
    regions[entry]->half[0] = at(5 * entry + 3);
    regions[entry]->half[1] = at(5 * entry + 4);
  }
  if (storage.capacity == 0) return fail("the storage declares no capacity");
  if (!storage.counts.Present()) return fail("the storage declares no cycle counts");
  for (size_t entry = 1; entry < 4; ++entry) {
    const DspRegion& region = *regions[entry];
    if ((region.half[0] == 0) != (region.half[1] == 0)) return fail("a region has one half only");
    if (!region.Present()) continue;
    if (region.half[1] <= region.half[0]) return fail("a region's half B lies before its half A");
    if ((region.half[1] - region.half[0]) % storage.capacity) return fail("a region's halves do not hold whole cycles");
  }
  if (!storage.cscan.Present()) return fail("the storage declares no C-scan region");
  return storage;
}

bool DspAlarmSetup::Empty() const {
  return std::all_of(bindings.begin(), bindings.end(), [](const auto& b) { return b.empty(); });
}

DspAlarmSetup ReadAlarmSetup(const std::map<uint32_t, std::vector<uint32_t>>& alarms,
                             const std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>>& bindings) {
  DspAlarmSetup setup;
  for (const auto& [number, words] : alarms) {
    // Only the conventional form (18 words) carries conditions the program evaluates.
    if (words.size() < 17 || words.size() == 14) continue;
    DspAlarm alarm;
    for (unsigned c = 0; c < 2; ++c) {
      const uint32_t* w = words.data() + 1 + 5 * c;
      alarm.conditions[c] = {w[0] != 0, w[3] != 0, w[4], w[1], w[2]};
    }
    alarm.conjunction = words[16] == 1;
    setup.alarms[number] = alarm;
  }
  for (const auto& [key, words] : bindings) {
    uint32_t output = key.second;
    bool bound = words.size() >= 3 && words[2] != 0;
    if (output < setup.bindings.size() && bound && setup.alarms.count(key.first))
      setup.bindings[output].push_back(key.first);
  }
  return setup;
}

}  // namespace sim
